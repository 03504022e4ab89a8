"""Node, element and part arrays through the module: internal node and part numbers, parts made
for elements that name a missing part, parts split by element family, and the arrays right
after edits."""
import os
import shutil

import pytest

carvelo = pytest.importorskip('carvelo')
T = carvelo.KWD_GetDataType

DATA = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'data', 'geometry')


def key(card, field):
    return '%10d_%2d' % (card, field)


@pytest.fixture
def load(tmp_path):
    """Loads a fixture deck of tests/data/geometry from a private folder."""
    def _load(name):
        shutil.copy(os.path.join(DATA, name), tmp_path / name)
        c = carvelo.Carvelo()
        assert c.read(str(tmp_path / name)) == 1
        return c
    return _load


def shells(c):
    return [(s.id(), [s.node(i) for i in range(4)], s.mat()) for s in c.get_data(T.KWD_SHELL_CONNECTIVITY_MAT)]


def beams(c):
    return [(b.id(), [b.node(i) for i in range(3)], b.mat()) for b in c.get_data(T.KWD_BEAM_CONNECTIVITY_THIRD_MAT)]


def part_ids(c):
    return c.get_data(T.KWD_ENTITY_EXTERNALIDS, 'PART')


def test_internal_numbers_and_connectivity(load):
    c = load('elements.k')
    # Nodes 5, 30, 40, 50, 60, 70, 80, 90, 100, 200, 210, 220 are 1..12; parts 1, 2, 3, 6, 8 are 1..5.
    nodes = c.get_data(T.KWD_NODE_COORDINATES)
    assert [n.id() for n in nodes] == [5, 30, 40, 50, 60, 70, 80, 90, 100, 200, 210, 220]
    assert (nodes[8].x(), nodes[8].y(), nodes[8].z()) == (9.0, 0.0, 0.0)
    assert shells(c) == [(11, [10, 11, 12, 12], 3), (12, [1, 2, 3, 4], 3)]
    solids = c.get_data_solidarray()
    assert [(s.id(), [s.node(i) for i in range(10)], s.mat()) for s in solids] == [
        (21, [1, 2, 3, 4, 5, 6, 7, 8, 0, 0], 1),
        (22, [1, 2, 3, 4, 0, 0, 0, 0, 0, 0], 1)]
    assert beams(c) == [(31, [9, 10, 0], 5), (32, [9, 0, 0], 5)]
    tshells = c.get_data(T.KWD_TSHELL_CONNECTIVITY_MAT)
    assert [(t.id(), [t.node(i) for i in range(10)], t.mat()) for t in tshells] == [
        (41, [5, 6, 7, 8, 9, 10, 11, 12, 0, 0], 2)]
    assert [(p.id(), p.mat()) for p in c.get_data(T.KWD_SPH_NODE_MAT)] == [(210, 4), (220, 4)]
    assert c.get_data(T.KWD_SHELL_ID_CONNECTIVITY_MAT) == [11, 3, 10, 11, 12, 12, 12, 3, 1, 2, 3, 4]
    assert c.get_data(T.KWD_NUM_PARTS) == 5  # nothing to split, nothing made


def test_elements_naming_a_missing_part_make_it(load):
    c = load('missing_parts.k')
    assert part_ids(c) == [7, 9]
    assert c.get_data(T.KWD_NUM_PARTS) == 2
    for pid in (7, 9):
        assert c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', pid)[key(1, 1)]['val'] == 'auto created'
    assert [s[2] for s in shells(c)] == [1, 1]
    assert [b[2] for b in beams(c)] == [2]


def test_part_holding_beams_and_shells_is_split(load):
    c = load('mixed_part.k')
    # Beams are entered first and keep part 10; its shells go to part 21, the largest id plus one.
    assert part_ids(c) == [10, 20, 21]
    assert c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 21)[key(1, 1)]['val'] == 'auto created'
    assert [b[2] for b in beams(c)] == [1, 1]
    assert shells(c) == [(3, [1, 2, 3, 4], 3), (4, [4, 3, 2, 1], 3), (5, [1, 2, 3, 4], 2)]
    # The stored shells keep the part they were read with.
    assert c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'ELEMENT_SHELL', 3)[key(1, 2)]['val'] == 10


def test_arrays_after_deleting_a_node(load):
    c = load('elements.k')
    assert c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', 30) == 1
    nodes = c.get_data_nodearray()
    assert len(nodes) == c.get_data(T.KWD_NUM_NODES) == 11
    assert [n.id() for n in nodes][:3] == [5, 40, 50]
    # The node is gone from every element; the numbers after it move down by one.
    assert shells(c) == [(11, [9, 10, 11, 11], 3), (12, [1, 0, 2, 3], 3)]
    assert [s.node(i) for s in c.get_data_solidarray()[:1] for i in range(8)] == [1, 0, 2, 3, 4, 5, 6, 7]
    assert beams(c) == [(31, [8, 9, 0], 5), (32, [8, 0, 0], 5)]


def test_arrays_after_adding_elements(load):
    c = load('elements.k')
    c.newkeyword('*NODE\n     300             2.0             2.0             2.0\n'
                 '*ELEMENT_SHELL\n      13       3     300       5      30      40\n')
    assert c.get_data(T.KWD_NUM_SHELL) == 3
    assert shells(c)[-1] == (13, [13, 1, 2, 3], 3)
    assert c.get_data(T.KWD_NODE_COORDINATES)[12].id() == 300
    # A beam added to the shell part: beams are entered first, so the part keeps the beam and
    # its shells move to a part made for them (the largest id plus one).
    c.newkeyword('*ELEMENT_BEAM\n      33       3       5      30\n')
    assert [(b[0], b[2]) for b in beams(c)] == [(31, 5), (32, 5), (33, 3)]
    assert part_ids(c) == [1, 2, 3, 6, 8, 9]
    assert [s[2] for s in shells(c)] == [6, 6, 6]
    assert c.get_data(T.KWD_NUM_PARTS) == 6
    # Asking again builds nothing new.
    assert [s[2] for s in shells(c)] == [6, 6, 6]
    assert part_ids(c) == [1, 2, 3, 6, 8, 9]
