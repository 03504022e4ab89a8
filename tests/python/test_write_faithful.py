"""What a deck says survives a load and a write: blank comma fields, long format, keywords newer
than the rest of the deck, negative beam nodes, the digits of reals and ids out of range.

Every fixture's values are stated here as the deck text gives them, then checked again on the
deck written from it."""
import pytest

MOTION = 'BOUNDARY_PRESCRIBED_MOTION_NODE'


def key(card, field):
    return '%10d_%2d' % (card, field)


def load(carvelo, path):
    c = carvelo.Carvelo()
    assert c.read(path) == 1
    return c


def written(carvelo, c, path):
    assert c.write(path) == 1
    return open(path).read(), load(carvelo, path)


def fields(c, T, keyword, id, *wanted):
    data = c.get_data(T.KWD_DETAILDATA_EXTERNALID, keyword, id)
    return tuple(data[key(card, f)]['val'] for card, f in wanted)


def test_blank_comma_fields_take_their_defaults(carvelo, deck, T, tmp_path):
    c = load(carvelo, deck('free_format.k'))
    # NID DOF VAD LCID SF DEATH: "2,1,0,9", "2,2,0,9,,,5.0" and a fixed line with SF 2.5.
    want = [(2, 1, 0, 9, 1.0, 1e28), (2, 2, 0, 9, 1.0, 5.0), (2, 3, 0, 9, 2.5, 1e28)]
    cells = [(1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (1, 7)]
    for model in (c, written(carvelo, c, str(tmp_path / 'out.k'))[1]):
        ids = model.get_data(T.KWD_ENTITY_EXTERNALIDS, MOTION)
        assert sorted(fields(model, T, MOTION, id, *cells) for id in ids) == want


def test_a_long_deck_is_written_long(carvelo, deck, T, tmp_path):
    c = load(carvelo, deck('long_format.k'))
    coords = [1, 1.2345678901234567, 0.0, 0.0, 2, 94967296.0, -0.3333333333333333, 0.0]
    assert c.get_data(T.KWD_NODE_ID_COORDINATES) == coords
    text, again = written(carvelo, c, str(tmp_path / 'out.k'))
    assert '*KEYWORD LONG=Y' in text
    assert again.get_data(T.KWD_NODE_ID_COORDINATES) == coords


def test_a_long_include_makes_the_write_long(carvelo, deck, T, tmp_path):
    c = load(carvelo, deck('long_main.k', 'long_inc.k'))
    coords = [1, 0.0, 0.0, 0.0, 7, 1.2345678901234567, 0.0, 0.0]
    assert c.get_data(T.KWD_NODE_ID_COORDINATES) == coords
    text, again = written(carvelo, c, str(tmp_path / 'out.k'))
    assert 'LONG=Y' in text
    assert again.get_data(T.KWD_NODE_ID_COORDINATES) == coords


def test_the_callers_format_holds_over_the_decks(carvelo, deck, S, tmp_path):
    c = load(carvelo, deck('long_format.k'))
    c.set(S.KWD_SET_OUTLONGFMT, 0)
    text = written(carvelo, c, str(tmp_path / 'short.k'))[0]
    assert 'LONG=Y' not in text


def test_keywords_newer_than_the_deck_are_written_as_read(carvelo, deck, S, T, tmp_path):
    c = load(carvelo, deck('version_gate.k'))
    intfor = [(1, 1), (1, 2)]                 # DT LCDT of the card after the file-name card
    boundary = [(1, 1), (1, 2), (1, 3)]       # NSID AD AS
    for model in (c, written(carvelo, c, str(tmp_path / 'out.k'))[1]):
        [intforId] = model.get_data(T.KWD_ENTITY_EXTERNALIDS, 'DATABASE_BINARY_INTFOR')
        assert fields(model, T, 'DATABASE_BINARY_INTFOR', intforId, *intfor) == (0.1, 0)
        [boundaryId] = model.get_data(T.KWD_ENTITY_EXTERNALIDS, 'BOUNDARY_NON_REFLECTING_2D')
        assert fields(model, T, 'BOUNDARY_NON_REFLECTING_2D', boundaryId, *boundary) == (10, 1.0, 1.0)
    # An output version the caller chose still cuts the fields it does not know; the
    # *DATABASE_BINARY_INTFOR record holds no card newer than that version.
    c.set(S.KWD_SET_OUTVERSION, carvelo.KWD_OutVersion.OV971_R8)
    old = written(carvelo, c, str(tmp_path / 'old.k'))[1]
    assert len(old.get_data(T.KWD_ENTITY_EXTERNALIDS, 'DATABASE_BINARY_INTFOR')) == 1
    [boundaryId] = old.get_data(T.KWD_ENTITY_EXTERNALIDS, 'BOUNDARY_NON_REFLECTING_2D')
    assert fields(old, T, 'BOUNDARY_NON_REFLECTING_2D', boundaryId, *boundary) == (10, 0.0, 0.0)


def test_a_negative_second_beam_node_comes_back_negative(carvelo, deck, T, tmp_path):
    c = load(carvelo, deck('beam_n2.k'))
    nodes = [(1, 3), (1, 4), (1, 5)]          # N1 N2 N3
    first, text = None, None
    for round in range(2):
        text, c = written(carvelo, c, str(tmp_path / ('out%d.k' % round)))
        assert '       1       1       1      -1       3\n' in text
        assert '       2       1       1       3       3\n' in text
        assert fields(c, T, 'ELEMENT_BEAM', 2, *nodes) == (1, 3, 3)
        first = first or text
    assert text.split('\n')[2:] == first.split('\n')[2:]  # the same deck again, the date aside


@pytest.mark.parametrize('card, value, text, again', [
    # A node coordinate (16 columns) that the 16-column format would write as 9.496730e+07.
    ('*NODE\n       1        94967296             0.0             0.0\n', 94967296.0, '      94967296.0', None),
    ('*NODE\n       1-0.3333333333333             0.0             0.0\n', -0.3333333333333, '-0.3333333333333', None),
    # RO read from a comma card: no 10-column text reads back, so the most digits that fit.
    ('*MAT_ELASTIC\n1,1.234567890123,210000.0,0.3\n', 1.234567890123, '1.23456789', 1.23456789),
])
def test_reals_keep_their_digits(carvelo, T, tmp_path, card, value, text, again):
    path = tmp_path / 'deck.k'
    path.write_text('*KEYWORD\n' + card + '*END\n')
    keyword = 'NODE' if card.startswith('*NODE') else 'MAT_ELASTIC'
    c = load(carvelo, str(path))
    assert fields(c, T, keyword, 1, (1, 2)) == (value,)
    out, back = written(carvelo, c, str(tmp_path / 'out.k'))
    assert text in out.split('\n')[-3]  # the card line, just before *END
    assert fields(back, T, keyword, 1, (1, 2)) == (again if again is not None else value,)


def test_ids_beyond_64_bits_are_refused_and_their_lines_kept(carvelo, deck, T, tmp_path):
    c = load(carvelo, deck('big_ids.k'))
    # 1e400, 99999999999999999999 and -9223372036854775808 are no ids; -5 is node 5.
    for model in (c, written(carvelo, c, str(tmp_path / 'out.k'))[1]):
        assert model.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE') == [1, 5, 6]
        assert model.get_data(T.KWD_NUM_NODES) == 3
        assert model.get_data(T.KWD_NODE_ID_COORDINATES) == [1, 0.0, 0.0, 0.0, 5, 4.0, 0.0, 0.0, 6, 5.0, 0.0, 0.0]
        assert fields(model, T, 'NODE', 5, (1, 1), (1, 2)) == (5, 4.0)
    text = open(str(tmp_path / 'out.k')).read()
    for line in ('   1e400             1.0             0.0             0.0',
                 '99999999999999999999,2.0,0.0,0.0', '-9223372036854775808,3.0,0.0,0.0'):
        assert line in text
    assert '      -5' not in text
