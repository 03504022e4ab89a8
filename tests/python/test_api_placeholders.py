"""Every method of an object without a model answers its placeholder."""
import pytest

from test_api_enums import GET_TYPES

VECTORS = {13: 'node_vec', 15: 'kwd_beam_vector', 17: 'kwd_shell_vector', 19: 'kwd_solid_vector',
           21: 'kwd_tshell_vector', 23: 'kwd_sph_vector'}
FLAT_LISTS = {14, 16, 18, 20, 22}
NONE = {0, 1, 2, 27, 28, 29, 30, 31, 35}


@pytest.mark.parametrize('name, value', GET_TYPES)
def test_get_data_by_selector(carvelo, T, name, value):
    got = carvelo.Carvelo().get_data(getattr(T, name))
    if value in VECTORS:
        assert isinstance(got, getattr(carvelo, VECTORS[value])) and len(got) == 0
    elif value in FLAT_LISTS:
        assert got == []
    elif value in NONE:
        assert got is None
    else:
        assert got == 0 and type(got) is int


def test_queries_and_edits_without_a_model(carvelo, T, S):
    c = carvelo.Carvelo()
    cases = [
        (lambda: c.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE'), [0]),
        (lambda: c.get_data(T.KWD_ENTITY_INTERNALIDS, 'PART'), [0]),
        (lambda: c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5),
         {'0_0': {'name': '', 'type': 'int', 'datapos': 0, 'val': 0, 'help': ''}}),
        (lambda: c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 'abc'), {}),
        (lambda: c.info(T.KWD_INFO_LISTMODEL, 'PART', 'PART'), {'': -1}),
        (lambda: c.info(T.KWD_INFO_LISTMODEL, main=None, sub=None), {'': -1}),
        (lambda: c.set(S.KWD_SET_OUTVERSION, 3), None),
        (lambda: c.set(S.KWD_SET_SWITCHMODEL, 1), None),
        (lambda: c.write(None), 0),
        (lambda: c.write('never_written.k'), 0),
        (lambda: c.write({}), 0),
        (lambda: c.write({1: 'never_written.k'}), 0),
        (lambda: c.setpartproperty(T.KWD_DETAILDATA_EXTERNALID, 5, []), 1),
        (lambda: c.setpartproperty(T.KWD_DETAILDATA_EXTERNALID, 5, [1, 2, 3, 4, 5, 6, 7]), 0),
        (lambda: c.get_data_nodearray(), []),
        (lambda: c.get_data_solidarray(), []),
        (lambda: c.get_data_shellarray(), []),
        (lambda: c.set_kwd_data1(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5, 24, 1), 0),
        (lambda: c.set_kwd_data2(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5, 24, 1.0), 0),
        (lambda: c.set_kwd_data3(T.KWD_DETAILDATA_EXTERNALID, 'PART', 5, 2, 'x'), 0),
        (lambda: c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', 1), 0),
        (lambda: c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', (1, 2)), 0),
        (lambda: c.del_kwd(T.KWD_DETAILDATA_EXTERNALID, 'NODE', ()), 0),
        (lambda: c.deletemodel(1), 0),
        (lambda: c.deletemodel(0), 0),
    ]
    for call, expected in cases:
        assert call() == expected
    assert c.get_data(T.KWD_NUM_MODELS) == 0
    assert c.get_data(T.KWD_CUR_MODELNO) == 0


def test_schema_answers_without_a_model(carvelo, T):
    c = carvelo.Carvelo()
    groups = c.info(T.KWD_INFO_LISTALL, main=None)
    assert 'PART' in groups and 'NODE' in groups and len(groups) == 60
    assert c.info(T.KWD_INFO_LISTALL, main='') == groups
    assert c.info(type=T.KWD_INFO_LISTALL, main=None) == groups
    variants = c.info(T.KWD_INFO_LISTALL, main='SECTION')
    assert 'SECTION_SHELL' in variants or 'SHELL' in variants
    # Two positional arguments always give card definitions, whatever the selector.
    cards = c.info(T.KWD_NUM_NODES, 'SECTION_SHELL')
    assert cards == c.info(T.KWD_INFO_KWDDEFINITION, 'SECTION_SHELL')
    assert c.info(T.KWD_INFO_KWDDEFINITION, 'NO_SUCH_KEYWORD') == {}
    assert c.info(T.KWD_INFO_KWDDEFINITION, None) == {}
