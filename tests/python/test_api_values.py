"""Value classes and vector classes."""
import pytest

ELEMENTS = [('KWD_Solid', 'kwd_solid_vector', 10), ('KWD_Tshell', 'kwd_tshell_vector', 10),
            ('KWD_Beam', 'kwd_beam_vector', 3), ('KWD_Shell', 'kwd_shell_vector', 4)]


def test_node_defaults_and_methods(carvelo):
    n = carvelo.KWD_Node()
    assert (n.id(), n.x(), n.X(), n.y(), n.Y(), n.z(), n.Z()) == (0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)
    assert not hasattr(n, 'Id')


@pytest.mark.parametrize('cls, vector, nodes', ELEMENTS)
def test_element_defaults_and_node_range(carvelo, cls, vector, nodes):
    e = getattr(carvelo, cls)()
    assert (e.id(), e.Id(), e.mat(), e.Mat()) == (0, 0, 0, 0)
    assert [e.node(i) for i in range(nodes)] == [0] * nodes
    assert e.Node(nodes - 1) == 0
    for bad in (nodes, -1):
        with pytest.raises(IndexError):
            e.node(bad)


def test_sph_has_no_nodes(carvelo):
    s = carvelo.KWD_Sph()
    assert (s.id(), s.Id(), s.mat(), s.Mat()) == (0, 0, 0, 0)
    assert not hasattr(s, 'node')


def test_value_classes_have_no_attributes_or_other_constructors(carvelo):
    for cls in ['KWD_Node', 'KWD_Solid', 'KWD_Shell', 'KWD_PartProp']:
        v = getattr(carvelo, cls)()
        assert not hasattr(v, 'x_') and not hasattr(v, 'secid_')
        with pytest.raises(TypeError):
            getattr(carvelo, cls)(1)


def test_part_prop_getters_and_setters(carvelo):
    p = carvelo.KWD_PartProp()
    names = ['secid', 'mid', 'eosid', 'hgid', 'grav', 'adopt', 'tmid']
    assert [getattr(p, n)() for n in names] == [0] * 7
    for i, n in enumerate(names):
        getattr(p, 'set' + n)(i + 1)
    assert [getattr(p, n)() for n in names] == [1, 2, 3, 4, 5, 6, 7]
    p.setsecid(2 ** 40)
    assert p.secid() == 2 ** 40


@pytest.mark.parametrize('cls, vector', [('KWD_Node', 'node_vec'), ('KWD_Sph', 'kwd_sph_vector')] +
                         [(c, v) for c, v, _ in ELEMENTS])
def test_vectors_are_sequences(carvelo, cls, vector):
    v = getattr(carvelo, vector)()
    assert len(v) == 0
    a, b = getattr(carvelo, cls)(), getattr(carvelo, cls)()
    v.append(a)
    v.extend([b, a])
    assert len(v) == 3
    assert v[-1].id() == 0
    assert len(v[0:2]) == 2 and isinstance(v[0:2], getattr(carvelo, vector))
    v[1] = a
    del v[0]
    assert len(v) == 2
    assert len(list(iter(v))) == 2
    assert a in v


def test_vector_membership_follows_record_equality(mesh, T, carvelo):
    nodes = mesh.get_data(T.KWD_NODE_COORDINATES)
    probe = nodes[0]
    assert probe in nodes
    assert carvelo.KWD_Node() not in nodes
    beams = mesh.get_data(T.KWD_BEAM_CONNECTIVITY_THIRD_MAT)
    assert beams[0] in beams


def test_indexing_gives_the_element_inside_the_vector(mesh, T):
    nodes = mesh.get_data(T.KWD_NODE_COORDINATES)
    first = nodes[0]
    del nodes[0]
    # The proxy detached with its own copy when its element left the vector.
    assert first.id() == 3
    assert nodes[0].id() == 7
