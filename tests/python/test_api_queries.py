"""Counts, largest ids, arrays, id lists, inventories and card definitions of a loaded deck."""
import pytest

# Selector: answer for the mesh fixture (tests/data/api/mesh.k).
COUNTS_AND_LARGEST_IDS = {
    'KWD_NUM_NODES': 10, 'KWD_NUM_BEAM': 1, 'KWD_NUM_SHELL': 2, 'KWD_NUM_SOLID': 1, 'KWD_NUM_TSHELL': 1,
    'KWD_NUM_SPH': 2, 'KWD_NUM_PARTS': 5, 'KWD_NUM_ICFD_VOL_PARTS': 0,
    'KWD_PART_LASTID': 200, 'KWD_MAT_LASTID': 4, 'KWD_NODESET_LASTID': 8, 'KWD_DEFINE_CURVE_LASTID': 12,
    'KWD_DEFINE_BOX_LASTID': 6, 'KWD_HOURGLASS_LASTID': 4, 'KWD_PARTSET_LASTID': 0, 'KWD_EOS_LASTID': 0,
    'KWD_SEGMENTSET_LASTID': 0, 'KWD_DEFINE_TRANSFORMATION_LASTID': 0, 'KWD_DEFINE_FUNCTION_LASTID': 0,
    'KWD_ICFD_PART_LASTID': 0, 'KWD_MAT_THERMAL_LASTID': 0, 'KWD_EM_RANDLES_LASTID': 0,
    'KWD_GET_LONGFMT': 0, 'KWD_GET_BIGID': 0, 'KWD_NUM_MODELS': 1, 'KWD_CUR_MODELNO': 0,
}


@pytest.mark.parametrize('selector, expected', sorted(COUNTS_AND_LARGEST_IDS.items()))
def test_counts_and_largest_ids(mesh, T, selector, expected):
    assert mesh.get_data(getattr(T, selector)) == expected


def test_flat_lists(mesh, T):
    nodes = mesh.get_data(T.KWD_NODE_ID_COORDINATES)
    assert nodes[:8] == [3, 1.0, 2.0, 3.0, 7, 0.0, 0.0, 1.0]
    assert len(nodes) == 4 * 10
    # Parts in id order 5, 17, 30, 40, 200 are 1 to 5; nodes 3, 7, 10, 11, ... are 1, 2, 3, 4, ...
    assert mesh.get_data(T.KWD_SHELL_ID_CONNECTIVITY_MAT) == [20, 1, 3, 4, 5, 6, 21, 1, 1, 2, 3, 4]
    assert mesh.get_data(T.KWD_BEAM_ID_CONNECTIVITY_MAT) == [41, 5, 1, 2]
    assert mesh.get_data(T.KWD_SOLID_ID_CONNECTIVITY_MAT) == [31, 2] + list(range(3, 11))
    tshells = mesh.get_data(T.KWD_TSHELL_ID_CONNECTIVITY_MAT)
    assert type(tshells) is list and tshells == [51, 3] + list(range(3, 11))


def test_vectors(mesh, T, carvelo):
    nodes = mesh.get_data(T.KWD_NODE_COORDINATES)
    assert isinstance(nodes, carvelo.node_vec)
    assert [n.id() for n in nodes] == [3, 7, 10, 11, 12, 13, 14, 15, 16, 17]
    assert (nodes[0].x(), nodes[0].y(), nodes[0].z()) == (1.0, 2.0, 3.0)
    beams = mesh.get_data(T.KWD_BEAM_CONNECTIVITY_THIRD_MAT)
    assert isinstance(beams, carvelo.kwd_beam_vector)
    assert (beams[0].id(), beams[0].mat(), beams[0].node(0), beams[0].node(1), beams[0].node(2)) == (41, 5, 1, 2, 0)
    shells = mesh.get_data(T.KWD_SHELL_CONNECTIVITY_MAT)
    assert [s.id() for s in shells] == [20, 21]
    solids = mesh.get_data(T.KWD_SOLID_CONNECTIVITY_MAT)
    assert [solids[0].node(i) for i in range(10)] == list(range(3, 11)) + [0, 0]
    assert isinstance(mesh.get_data(T.KWD_TSHELL_CONNECTIVITY_MAT), carvelo.kwd_tshell_vector)
    sph = mesh.get_data(T.KWD_SPH_NODE_MAT)
    assert [(p.id(), p.mat()) for p in sph] == [(16, 4), (17, 4)]


def test_array_methods_give_new_value_objects(mesh, carvelo):
    nodes = mesh.get_data_nodearray()
    assert type(nodes) is list and all(isinstance(n, carvelo.KWD_Node) for n in nodes)
    assert [n.id() for n in nodes][:2] == [3, 7]
    assert [s.id() for s in mesh.get_data_shellarray()] == [20, 21]
    assert [s.mat() for s in mesh.get_data_solidarray()] == [2]


def test_id_lists(mesh, T):
    ext, internal = T.KWD_ENTITY_EXTERNALIDS, T.KWD_ENTITY_INTERNALIDS
    assert mesh.get_data(ext, 'NODE') == [3, 7, 10, 11, 12, 13, 14, 15, 16, 17]
    assert mesh.get_data(internal, 'NODE') == list(range(1, 11))
    assert mesh.get_data(T.KWD_NUM_NODES, 'NODE') == list(range(1, 11))  # any other selector: internal
    assert mesh.get_data(ext, 'PART') == [5, 17, 30, 40, 200]
    assert mesh.get_data(ext, '*ELEMENT_SHELL') == [20, 21]
    assert mesh.get_data(ext, 'MAT_ELASTIC') == [1, 4]
    assert mesh.get_data(ext, '*MAT_ELASTIC') == [1, 4]
    assert mesh.get_data(ext, 'part') == []
    assert mesh.get_data(ext, 'ELEMENT_NOSUCH') == []


def test_inventories(mesh, T):
    everything = mesh.info(T.KWD_INFO_LISTMODEL, main=None, sub=None)
    expected = {'NODE': 10, 'PART': 5, 'MAT_ELASTIC': 2, 'ELEMENT_SHELL': 2, 'ELEMENT_SOLID': 1,
                'ELEMENT_BEAM': 1, 'ELEMENT_TSHELL': 1, 'ELEMENT_SPH': 2, 'SET_NODE_LIST': 1,
                'DEFINE_CURVE': 1, 'DEFINE_BOX': 1, 'TITLE': 1}
    for name, count in expected.items():
        assert everything[name] == count, name
    assert mesh.info(T.KWD_INFO_LISTMODEL, main='ELEMENT', sub=None) == {
        'ELEMENT_SHELL': 2, 'ELEMENT_SOLID': 1, 'ELEMENT_BEAM': 1, 'ELEMENT_TSHELL': 1, 'ELEMENT_SPH': 2}
    assert mesh.info(T.KWD_INFO_LISTMODEL, main='ELEMENT', sub='SHELL') == {'*ELEMENT_SHELL': 2}
    assert mesh.info(T.KWD_INFO_LISTMODEL, main='PART', sub='PART') == {'*PART': 5}
    assert mesh.info(T.KWD_INFO_LISTMODEL, main='ELEMENT', sub='DISCRETE') == {}
    assert mesh.info(T.KWD_INFO_LISTMODEL, main='NOSUCH', sub=None) == {}


def test_input_files(mesh, T, deck):
    assert mesh.get_data(T.KWD_GET_SUBSYSINFO) == {1: deck('mesh.k')}


def test_card_definitions(mesh, T):
    cards = mesh.info(T.KWD_INFO_KWDDEFINITION, '*ELEMENT_SHELL')
    first = cards[' 1_ 1']
    assert list(first) == ['name', 'type', 'len', 'link', 'def', 'help']
    assert first['name'] == 'EID' and first['type'] == 'int' and first['len'] == 8
    assert cards[' 1_ 2']['name'] == 'PID' and cards[' 1_ 2']['link'] != '0'
    section = mesh.info(T.KWD_INFO_KWDDEFINITION, 'SECTION_SHELL')
    assert section == mesh.info(T.KWD_INFO_KWDDEFINITION, '*SECTION_SHELL')
    assert any(v.get('type') == 'float' for v in section.values())
    assert list(section) == sorted(section)
