"""The fields of one entity, field changes, part properties, deletions and keywords added as text."""
import os

import pytest

PART_CARD2 = ['PID', 'SECID', 'MID', 'EOSID', 'HGID', 'GRAV', 'ADPOPT', 'TMID']


def key(card, field):
    return '%10d_%2d' % (card, field)


def test_entity_dict_of_a_part(mesh, T, capfd):
    d = mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5)
    assert list(d) == sorted(d)
    heading = d[key(1, 1)]
    assert list(heading) == ['name', 'type', 'datapos', 'val', 'help']
    assert (heading['name'], heading['type'], heading['val']) == ('TITLE', 'string', 'part five')
    assert heading['datapos'] == 2  # after the two header words
    card2 = [d[key(2, i + 1)] for i in range(8)]
    assert [f['name'] for f in card2] == PART_CARD2
    # The part identifier starts the second card, after the 80-column heading (20 slots) and its mask.
    assert [f['datapos'] for f in card2] == list(range(23, 31))
    assert [f['val'] for f in card2][:3] == [5, 1, 1]
    assert all(f['type'] == 'int' and isinstance(f['help'], str) for f in card2)
    # The same entity by internal id and by the name with a '*'.
    assert mesh.get_data(T.KWD_DETAILDATA_INTERNALID, 'PART', 1) == d
    assert mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, '*PART', 5) == d


def test_entity_dict_misses(mesh, T, capfd):
    capfd.readouterr()
    assert mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 99) == {}
    assert 'PART (id = 99) is not fount!' in capfd.readouterr().out
    assert mesh.get_data(T.KWD_DETAILDATA_INTERNALID, 'PART', 6) == {}
    assert mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'part', 5) == {}
    assert mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 'label') == {}


def test_entity_dict_types(mesh, T):
    m = mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'MAT_ELASTIC', 4)
    assert m[key(1, 1)]['val'] == 4 and m[key(1, 1)]['type'] == 'int'
    assert m[key(1, 2)]['name'] == 'RO' and m[key(1, 2)]['type'] == 'float'
    assert m[key(1, 2)]['val'] == pytest.approx(2.7e-9)
    node = mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'NODE', 3)
    assert [node[key(1, i)]['val'] for i in (1, 2, 3, 4)] == [3, 1.0, 2.0, 3.0]


def test_field_changes(mesh, T):
    ext = T.KWD_DETAILDATA_EXTERNALID
    part = mesh.get_data(ext, 'PART', 5)
    secid = part[key(2, 2)]['datapos']
    assert mesh.set_kwd_data1(ext, 'PART', 5, secid, 7) == 1
    assert mesh.set_kwd_data3(ext, 'PART', 5, 2, 'renamed') == 1
    ro = mesh.get_data(ext, 'MAT_ELASTIC', 4)[key(1, 2)]['datapos']
    assert mesh.set_kwd_data2(ext, 'MAT_ELASTIC', 4, ro, 2.8e-9) == 1
    assert mesh.set_kwd_data1(T.KWD_DETAILDATA_INTERNALID, 'MAT_ELASTIC', 2, ro, 3) == 1  # whole number, real field
    part = mesh.get_data(ext, 'PART', 5)
    assert part[key(2, 2)]['val'] == 7
    assert part[key(1, 1)]['val'] == 'renamed'
    assert mesh.get_data(ext, 'MAT_ELASTIC', 4)[key(1, 2)]['val'] == 3.0


@pytest.mark.parametrize('call', [
    lambda c, t: c.set_kwd_data1(t, 'PART', 5, 0, 1),             # header slot
    lambda c, t: c.set_kwd_data1(t, 'PART', 5, 22, 1),            # the heading card's mask slot
    lambda c, t: c.set_kwd_data3(t, 'PART', 5, 3, 'x'),           # inside the heading
    lambda c, t: c.set_kwd_data3(t, 'PART', 5, 2, '  $title'),    # would be read back as a comment line
    lambda c, t: c.set_kwd_data3(t, 'PART', 5, 2, '*PART'),       # would be read back as a keyword line
    lambda c, t: c.set_kwd_data3(t, 'PART', 5, 2, 'one\ntwo'),    # two lines
    lambda c, t: c.set_kwd_data1(t, 'PART', 5, 23, 6),            # the part's id
    lambda c, t: c.set_kwd_data2(t, 'PART', 5, 23, 6.0),
    lambda c, t: c.set_kwd_data3(t, 'PART', 5, 24, 'x'),          # text into a number
    lambda c, t: c.set_kwd_data1(t, 'PART', 5, 31, 1),            # the last slot
    lambda c, t: c.set_kwd_data1(t, 'PART', 5, -1, 1),
    lambda c, t: c.set_kwd_data1(t, 'PART', 99, 24, 1),           # no such part
    lambda c, t: c.set_kwd_data1(t, 'ELEMENT_SOLID', 20, 3, 1),   # the shell 20 is no solid
    lambda c, t: c.set_kwd_data1(t, 'MAT_NOSUCH', 4, 2, 1),
])
def test_refused_field_changes(mesh, T, call):
    before = mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5)
    assert call(mesh, T.KWD_DETAILDATA_EXTERNALID) == 0
    assert mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5) == before


def test_ids_are_not_changed_through_fields(mesh, T, tmp_path):
    ext = T.KWD_DETAILDATA_EXTERNALID
    nid = mesh.get_data(ext, 'NODE', 3)[key(1, 1)]['datapos']
    # Node 3 renamed 7 would have given two nodes 7, one of them lost on the next read.
    assert mesh.set_kwd_data1(ext, 'NODE', 3, nid, 7) == 0
    assert mesh.get_data(ext, 'NODE', 3)[key(1, 1)]['val'] == 3
    out = str(tmp_path / 'ids.k')
    assert mesh.write(out) == 1
    again = type(mesh)()
    assert again.read(out) == 1
    assert again.get_data(T.KWD_NODE_ID_COORDINATES)[0::4] == [3, 7, 10, 11, 12, 13, 14, 15, 16, 17]


def test_titles_are_cut_to_their_field(mesh, T, tmp_path):
    ext = T.KWD_DETAILDATA_EXTERNALID
    assert mesh.set_kwd_data3(ext, 'PART', 5, 2, 'a' * 70 + 'b' * 20) == 1
    assert mesh.get_data(ext, 'PART', 5)[key(1, 1)]['val'] == 'a' * 70 + 'b' * 10
    out = str(tmp_path / 'title.k')
    assert mesh.write(out) == 1
    lines = open(out).read().splitlines()
    assert 'a' * 70 + 'b' * 10 in lines
    again = type(mesh)()
    assert again.read(out) == 1
    part = again.get_data(ext, 'PART', 5)
    assert part[key(1, 1)]['val'] == 'a' * 70 + 'b' * 10
    assert part[key(2, 1)]['val'] == 5


def test_part_properties(mesh, T):
    ext, internal = T.KWD_DETAILDATA_EXTERNALID, T.KWD_DETAILDATA_INTERNALID
    assert mesh.setpartproperty(ext, 200, [11, 12, 13, 14, 15, 16, 17, 99]) == 1  # items after seven ignored
    d = mesh.get_data(ext, 'PART', 200)
    assert [d[key(2, i)]['val'] for i in range(2, 9)] == [11, 12, 13, 14, 15, 16, 17]
    assert mesh.setpartproperty(internal, 1, [1, 1, 0, 0, 0, 0, 2 ** 40]) == 1  # part 5
    assert mesh.get_data(ext, 'PART', 5)[key(2, 8)]['val'] == 2 ** 40
    assert mesh.setpartproperty(ext, 6, [1] * 7) == 0
    assert mesh.setpartproperty(internal, 6, [1] * 7) == 0
    assert mesh.setpartproperty(T.KWD_NUM_NODES, 0, [1] * 7) == 0
    assert mesh.setpartproperty(ext, 6, []) == 1


def test_deletions(mesh, T):
    ext, internal = T.KWD_DETAILDATA_EXTERNALID, T.KWD_DETAILDATA_INTERNALID
    assert mesh.del_kwd(ext, 'ELEMENT_SHELL', 21) == 1
    assert mesh.del_kwd(ext, 'ELEMENT_SHELL', 21) == 0
    assert mesh.get_data(T.KWD_NUM_SHELL) == 1
    assert mesh.get_data(T.KWD_SHELL_ID_CONNECTIVITY_MAT) == [20, 1, 3, 4, 5, 6]
    assert mesh.del_kwd(ext, 'NODE', (7, 3, 7)) == 3   # 7 twice: three handed over
    assert mesh.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE') == list(range(10, 18))
    assert mesh.del_kwd(ext, 'NODE', (1000, 2000)) == 0
    assert mesh.del_kwd(internal, 'NODE', (1, 2)) == 2
    assert mesh.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE')[:2] == [12, 13]
    assert mesh.del_kwd(internal, 'PART', 5) == 1      # part 200
    assert mesh.get_data(T.KWD_ENTITY_EXTERNALIDS, 'PART')[-1] == 40
    # Counts and largest ids answer after the table build the edits deferred, which makes the
    # beam's part again, so that a buffer sized by a count holds the rows that follow.
    assert mesh.get_data(T.KWD_PART_LASTID) == 200
    assert mesh.del_kwd(ext, 'PART_NOSUCH', 5) == 0
    assert mesh.del_kwd(ext, 'NODE', ()) == 0
    assert mesh.del_kwd(ext, 'NODE', 0) == 0
    # The arrays follow: the shell lost its first two nodes and stays on part 5; the beam's
    # part is made again by the table build the edits deferred.
    assert mesh.get_data(T.KWD_SHELL_ID_CONNECTIVITY_MAT) == [20, 1, 0, 0, 1, 2]
    assert mesh.get_data(T.KWD_BEAM_ID_CONNECTIVITY_MAT) == [41, 5, 0, 0]
    assert mesh.get_data(T.KWD_PART_LASTID) == 200
    assert mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 200)[key(1, 1)]['val'] == 'auto created'


def test_text_added_to_a_loaded_model(mesh, T):
    mesh.newkeyword('*NODE\n     100             1.0             1.0             1.0\n'
                    '*ELEMENT_SHELL\n      22       5     100      16      17      15\n')
    assert mesh.get_data(T.KWD_NUM_NODES) == 11
    assert mesh.get_data(T.KWD_NUM_SHELL) == 3
    assert mesh.get_data(T.KWD_SHELL_ID_CONNECTIVITY_MAT)[-6:] == [22, 1, 11, 9, 10, 8]
    assert len(mesh.get_data(T.KWD_NODE_COORDINATES)) == 11
    assert mesh.info(T.KWD_INFO_LISTMODEL, main='ELEMENT', sub='SHELL') == {'*ELEMENT_SHELL': 3}
    mesh.newkeyword('no keyword here\n')
    assert mesh.get_data(T.KWD_NUM_NODES) == 11


def test_message_of_an_edit_is_on_disk_at_once_and_outlives_the_model(carvelo, T, deck, tmp_path):
    c = carvelo.Carvelo(deck('mesh.k'))
    data = tmp_path / 'CVDATA'

    def logs():
        return {f: (data / f).read_text() for f in os.listdir(str(data)) if f.endswith('.log')}

    # A node id of nine digits does not fit the 8-column field: one warning, no write needed.
    c.newkeyword('*NODE\n123456789,1.0,2.0,3.0\n')
    warned = [f for f, text in logs().items() if 'ID(123456789) is more than 8 digits' in text]
    assert len(warned) == 1
    assert c.deletemodel(1) == 1
    del c
    assert 'ID(123456789) is more than 8 digits' in logs()[warned[0]]


def test_text_added_to_an_empty_object(carvelo, T, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    c = carvelo.Carvelo()
    c.newkeyword('*PART\nadded part\n         8         1         1\n')
    assert c.get_data(T.KWD_NUM_PARTS) == 1
    assert c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 8)[key(1, 1)]['val'] == 'added part'


def test_texts_that_are_not_utf8_raise(carvelo, T, deck):
    c = carvelo.Carvelo(deck('latin1.k'))
    assert c.get_data(T.KWD_NUM_PARTS) == 1
    with pytest.raises(UnicodeDecodeError):
        c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 1)
    # Changed to UTF-8 text, the heading reads back.
    assert c.set_kwd_data3(T.KWD_DETAILDATA_EXTERNALID, 'PART', 1, 2, 'pi\u00e8ce') == 1
    assert c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 1)[key(1, 1)]['val'] == 'pi\u00e8ce'


def test_a_long_deck_title_is_cut_to_its_field(carvelo, tmp_path):
    deck = tmp_path / 'title.k'
    deck.write_text('*KEYWORD\n*TITLE\n' + 't' * 75 + 'u' * 25 + '\n*END\n')
    c = carvelo.Carvelo()
    assert c.read(str(deck)) == 1
    out = tmp_path / 'out.k'
    assert c.write(str(out)) == 1
    lines = [line for line in out.read_text().splitlines() if not line.startswith('$')]
    assert lines[lines.index('*TITLE') + 1] == 't' * 75 + 'u' * 5


def test_entity_dict_shows_the_values_of_parameter_fields(carvelo, T, tmp_path):
    """Fields that name a parameter are handed over with its value, in the field's own type; the
    written deck still names the parameters."""
    path = tmp_path / 'params.k'
    path.write_text('*KEYWORD\n*PARAMETER\nIpid      7         Rrho      7.85E-9\n'
                    '*PART\nplate\n&pid, 1, 1\n*MAT_ELASTIC\n1, &rho, 210000.0, 0.3\n*END\n')
    c = carvelo.Carvelo()
    assert c.read(str(path)) == 1
    part = c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 7)
    assert [part[key(2, i)]['val'] for i in (1, 2, 3)] == [7, 1, 1]
    assert part[key(2, 1)]['name'] == 'PID' and part[key(2, 1)]['type'] == 'int'
    assert c.get_data(T.KWD_DETAILDATA_INTERNALID, 'PART', 1) == part
    ro = c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'MAT_ELASTIC', 1)[key(1, 2)]
    assert ro['name'] == 'RO' and ro['type'] == 'float' and ro['val'] == pytest.approx(7.85e-9)
    out = str(tmp_path / 'out.k')
    assert c.write(out) == 1
    text = open(out).read()
    assert '&pid' in text and '&rho' in text
