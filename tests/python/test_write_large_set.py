"""A set of 50,000 node ids is written back whole and in its input order, and reads back the same."""
import random


def set_ids(path):
    ids, inside = [], False
    for line in open(path).read().splitlines():
        if line.startswith('*'):
            inside = line.startswith('*SET_NODE_LIST')
            first = True
            continue
        if not inside or line.startswith('$'):
            continue
        if first:          # the card with SID and its attributes
            first = False
            continue
        ids.extend(int(line[i:i + 10]) for i in range(0, len(line), 10) if line[i:i + 10].strip())
    return ids


def test_large_node_set_round_trip(carvelo, T, tmp_path):
    ids = list(range(1, 50001))
    random.Random(7).shuffle(ids)
    cards = [''.join('%10d' % n for n in ids[i:i + 8]) for i in range(0, len(ids), 8)]
    deck = tmp_path / 'deck.k'
    deck.write_text('*KEYWORD\n*SET_NODE_LIST\n%10d\n%s\n*END\n' % (5, '\n'.join(cards)))
    c = carvelo.Carvelo()
    assert c.read(str(deck)) == 1
    out = tmp_path / 'out.k'
    assert c.write(str(out)) == 1
    assert set_ids(str(out)) == ids
    again = carvelo.Carvelo()
    assert again.read(str(out)) == 1
    assert again.write(str(tmp_path / 'again.k')) == 1
    assert set_ids(str(tmp_path / 'again.k')) == ids


def test_set_fields_cover_every_data_card(carvelo, T, tmp_path):
    deck = tmp_path / 'deck.k'
    deck.write_text('*KEYWORD\n*SET_NODE_LIST\n         7\n' + ''.join('%10d' % n for n in range(1, 9)) +
                    '\n        21        22\n*END\n')
    c = carvelo.Carvelo()
    assert c.read(str(deck)) == 1
    fields = c.get_data(T.KWD_DETAILDATA_EXTERNALID, '*SET_NODE_LIST', 7)
    ids = [f['val'] for f in fields.values() if f['name'].startswith('NID') and f['val']]
    assert sorted(ids) == list(range(1, 9)) + [21, 22]
