"""Include files and parameters through the module: decks of several files, id offsets, refused and
missing includes, parameter references and their write-back."""
import os
import shutil

import pytest

DATA = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'data', 'includes')


def key(card, field):
    return '%10d_%2d' % (card, field)


@pytest.fixture
def fixture(tmp_path):
    """Copies the fixture folder NAME of tests/data/includes; returns the path of its main.k."""
    def copy(name):
        shutil.copytree(os.path.join(DATA, name), str(tmp_path / name))
        return str(tmp_path / name / 'main.k')
    return copy


def load(carvelo, path):
    c = carvelo.Carvelo()
    assert c.read(path) == 1
    return c


def test_includes_beside_the_deck_and_through_paths(carvelo, T, fixture):
    main = fixture('tree')
    c = load(carvelo, main)
    top = os.path.dirname(main)
    assert c.get_data(T.KWD_GET_SUBSYSINFO) == {
        1: main, 2: os.path.join(top, 'beside.k'), 3: os.path.join(top, 'a/child.k'),
        4: os.path.join(top, 'top.k'), 5: os.path.join(top, 'lib/inlib.k'), 6: os.path.join(top, 'lib2/deep.k')}
    # a/grand.k lies beside its including file only.
    assert c.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE') == [1, 2, 3, 4, 10, 11]


def test_id_offsets_of_a_transformed_include(carvelo, T, fixture):
    c = load(carvelo, fixture('offsets'))
    ids = lambda name: c.get_data(T.KWD_ENTITY_EXTERNALIDS, name)
    assert ids('NODE') == [1, 2, 50, 1001, 1002, 1003, 1004, 1009]
    assert ids('ELEMENT_SHELL') == [2001, 2003]
    assert ids('PART') == [11]
    part = c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 11)
    assert [part[key(2, i)]['val'] for i in (1, 2, 3, 7)] == [11, 8, 21, -45]
    assert c.get_data(T.KWD_SHELL_ID_CONNECTIVITY_MAT)[:6] == [2001, 1, 4, 5, 6, 7]


def test_self_include_and_missing_include_leave_the_load_going(carvelo, T, tmp_path):
    (tmp_path / 'other.k').write_text('*KEYWORD\n*NODE\n       2\n*END\n')
    main = tmp_path / 'main.k'
    main.write_text('*KEYWORD\n*NODE\n       1\n*INCLUDE\n./main.k\nmissing.k\nother.k\n*END\n')
    c = load(carvelo, str(main))
    assert c.get_data(T.KWD_GET_SUBSYSINFO) == {1: str(main), 2: str(tmp_path / 'other.k')}
    assert c.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE') == [1, 2]
    logs = [f for f in os.listdir(str(tmp_path / 'CVDATA')) if f.endswith('.log')]
    text = ''.join(open(str(tmp_path / 'CVDATA' / f)).read() for f in logs)
    assert 'Can not include parent file: \nat line 8 of file %s/./main.k' % tmp_path in text
    assert 'Error - Include File %s Not open' % (tmp_path / 'missing.k') in text


def test_parameters_are_written_back_by_input_file(carvelo, T, fixture, tmp_path):
    c = load(carvelo, fixture('params'))
    out_main, out_sub = str(tmp_path / 'o_main.k'), str(tmp_path / 'o_sub.k')
    assert c.write({1: out_main, 2: out_sub}) == 1
    main_text, sub_text = open(out_main).read(), open(out_sub).read()
    for part in ('*PARAMETER_LOCAL', 'Rexpr     2*t+1', '&nel', '-&t', '-&big', '&pid1'):
        assert part in main_text, part
    assert '&late' in sub_text and '&nel' in sub_text
    # The include, whose name was built around a parameter, names the file its content went to.
    assert '*INCLUDE\no_sub.k\n' in main_text
    merged = str(tmp_path / 'merged.k')
    assert c.write(merged) == 1
    again = load(carvelo, merged)
    assert again.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE') == [5, 12]
    assert again.get_data(T.KWD_NODE_ID_COORDINATES)[4:8] == [12, 2.5, -2.5, 3.0]
