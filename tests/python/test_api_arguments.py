"""Overload resolution and argument errors of every method."""
import pytest


def test_overloads_reached(carvelo, T, mesh):
    # get_data: one selector, a name, a name and an id, a name and a label.
    assert mesh.get_data(T.KWD_NUM_NODES) == 10
    assert mesh.get_data(T.KWD_ENTITY_EXTERNALIDS, 'PART') == [5, 17, 30, 40, 200]
    assert mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 'five') == {}
    assert mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', None) == {}
    assert isinstance(mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5), dict)
    # info: keywords reach the list and the inventory; two positional arguments the cards.
    assert isinstance(mesh.info(T.KWD_INFO_LISTALL, main=None), list)
    assert isinstance(mesh.info(type=T.KWD_INFO_LISTALL, main='PART'), list)
    assert mesh.info(T.KWD_INFO_LISTMODEL, main='ELEMENT', sub='SHELL') == {'*ELEMENT_SHELL': 2}
    assert mesh.info(T.KWD_INFO_LISTMODEL, 'ELEMENT', 'SHELL') == {'*ELEMENT_SHELL': 2}
    assert isinstance(mesh.info(T.KWD_INFO_LISTALL, 'PART'), dict)


def test_plain_ints_are_not_enums(carvelo, T, S):
    c = carvelo.Carvelo()
    calls = [
        lambda: c.get_data(5),
        lambda: c.get_data(28, 'PART', 5),
        lambda: c.set(2, 1),
        lambda: c.info(0, main=None),
        lambda: c.setpartproperty(28, 5, []),
        lambda: c.set_kwd_data1(28, 'PART', 5, 24, 1),
        lambda: c.del_kwd(28, 'NODE', 1),
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()


@pytest.mark.parametrize('call, error', [
    (lambda c, T, S: c.info(T.KWD_INFO_LISTALL), TypeError),
    (lambda c, T, S: c.info(T.KWD_INFO_LISTALL, sub='x'), TypeError),
    (lambda c, T, S: c.get_data(), TypeError),
    (lambda c, T, S: c.get_data(T.KWD_NUM_NODES, 'PART', 5, 6), TypeError),
    (lambda c, T, S: c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 2 ** 64), OverflowError),
    (lambda c, T, S: c.write(5), TypeError),
    (lambda c, T, S: c.write([1]), TypeError),
    (lambda c, T, S: c.write({'one': 'a.k'}), TypeError),
    (lambda c, T, S: c.write({1: 5}), TypeError),
    (lambda c, T, S: c.write({1: None}), TypeError),
    (lambda c, T, S: c.write({2 ** 40: 'a.k'}), OverflowError),
    (lambda c, T, S: c.write('x' * 2048), ValueError),
    (lambda c, T, S: c.write({1: 'x' * 2048}), ValueError),
    (lambda c, T, S: c.setpartproperty(T.KWD_DETAILDATA_EXTERNALID, 5, (1, 2, 3, 4, 5, 6, 7)), TypeError),
    (lambda c, T, S: c.setpartproperty(T.KWD_DETAILDATA_EXTERNALID, 5, [1, 2, 3]), IndexError),
    (lambda c, T, S: c.setpartproperty(T.KWD_DETAILDATA_EXTERNALID, 5, [1, 2, 3, 4, 5, 6]), IndexError),
    (lambda c, T, S: c.setpartproperty(T.KWD_DETAILDATA_EXTERNALID, 5, [1, 'a', 3]), TypeError),
    (lambda c, T, S: c.setpartproperty(T.KWD_DETAILDATA_EXTERNALID, 5, [1.0] * 7), TypeError),
    (lambda c, T, S: c.setpartproperty(T.KWD_DETAILDATA_EXTERNALID, 5, [2 ** 64] * 7), OverflowError),
    (lambda c, T, S: c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', [1, 2]), TypeError),
    (lambda c, T, S: c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', ('a',)), TypeError),
    (lambda c, T, S: c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', (2 ** 64,)), OverflowError),
    (lambda c, T, S: c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', 1.5), TypeError),
    (lambda c, T, S: c.set(S.KWD_SET_OUTVERSION, 2.5), TypeError),
    (lambda c, T, S: c.set(S.KWD_SET_OUTVERSION, '3'), TypeError),
    (lambda c, T, S: c.set(S.KWD_SET_OUTTITLE, 2 ** 40), OverflowError),
    (lambda c, T, S: c.set(S.KWD_SET_SWITCHMODEL, None), TypeError),
    (lambda c, T, S: c.deletemodel('1'), TypeError),
    (lambda c, T, S: c.deletemodel(2 ** 40), OverflowError),
    (lambda c, T, S: c.set_kwd_data1(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5, 2 ** 40, 1), OverflowError),
    (lambda c, T, S: c.set_kwd_data1(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5, 24, 1.5), TypeError),
    (lambda c, T, S: c.set_kwd_data2(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5, 24, 'x'), TypeError),
    (lambda c, T, S: c.set_kwd_data3(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5, 2, 7), TypeError),
    (lambda c, T, S: c.set_kwd_data3(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5, 2, None), RuntimeError),
    (lambda c, T, S: c.read(None), RuntimeError),
    (lambda c, T, S: c.read(5), TypeError),
    (lambda c, T, S: c.newkeyword(5), TypeError),
])
def test_argument_errors(carvelo, T, S, call, error):
    with pytest.raises(error):
        call(carvelo.Carvelo(), T, S)


def test_null_path_to_the_constructor(carvelo):
    with pytest.raises(RuntimeError):
        carvelo.Carvelo(None)
    with pytest.raises(TypeError):
        carvelo.Carvelo(1)


def test_ids_are_64_bit(carvelo, T, S):
    c = carvelo.Carvelo()
    big = 2 ** 40
    assert c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', (big, -big)) == 0
    assert c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', big) == 0
    assert c.setpartproperty(T.KWD_DETAILDATA_EXTERNALID, big, [big] * 7) == 0
    assert c.set_kwd_data1(T.KWD_DETAILDATA_EXTERNALID, 'PART', big, 24, big) == 0


def test_none_names_act_as_empty_names(mesh, T, S):
    assert mesh.get_data(T.KWD_ENTITY_EXTERNALIDS, None) == []
    assert mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, None, 5) == {}
    assert mesh.del_kwd(T.KWD_DETAILDATA_EXTERNALID, None, 5) == 0
    assert mesh.del_kwd(T.KWD_DETAILDATA_EXTERNALID, None, (5,)) == 0
    assert mesh.set_kwd_data1(T.KWD_DETAILDATA_EXTERNALID, None, 5, 24, 1) == 0
    assert mesh.info(T.KWD_INFO_KWDDEFINITION, None) == {}
    assert mesh.set(S.KWD_SET_RESETOUTSUBSYSFILENAME, 'any value') is None
    assert mesh.set(S.KWD_SET_RESETOUTSUBSYSFILENAME, None) is None
    mesh.newkeyword(None)
    assert mesh.get_data(T.KWD_NUM_NODES) == 10
