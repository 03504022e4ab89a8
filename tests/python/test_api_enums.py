"""The four enums: names, values, order of registration, and what they are not."""
import pytest

OUT_VERSIONS = ['OV960', 'OV970', 'OV971', 'OV971_R4', 'OV971_R5', 'OV971_R6', 'OV971_R7', 'OV971_R8',
                'OV971_R9', 'OV971_R10', 'OV971_R11', 'OV971_R12', 'OV971_R13', 'OVDEV']

SET_TYPES = ['KWD_SET_SWITCHMODEL', 'KWD_SET_RESETOUTSUBSYSFILENAME', 'KWD_SET_OUTVERSION',
             'KWD_SET_OUTABSOLUTEPATH', 'KWD_SET_OUTLONGFMT', 'KWD_SET_OUTI10FMT', 'KWD_SET_OUTPARAMETER',
             'KWD_SET_OUTTITLE', 'KWD_SET_OUTCOMMENT', 'KWD_SET_OUTVNAME', 'KWD_SET_OUTEXACTIO']

OUT_TYPES = [('KWD_OUT_NORMAL', 0), ('KWD_OUT_BYSUBSYSTEM', 1), ('KWD_OUT_SPECIALSUBSYS', 2)]

# In the order the module registers them.
GET_TYPES = [
    ('KWD_NUM_MODELS', 3), ('KWD_CUR_MODELNO', 4), ('KWD_INFO_LISTALL', 0), ('KWD_INFO_LISTMODEL', 1),
    ('KWD_INFO_KWDDEFINITION', 2), ('KWD_NUM_NODES', 5), ('KWD_NUM_BEAM', 6), ('KWD_NUM_SHELL', 7),
    ('KWD_NUM_SOLID', 8), ('KWD_NUM_TSHELL', 9), ('KWD_NUM_SPH', 10), ('KWD_NUM_PARTS', 11),
    ('KWD_NUM_ICFD_VOL_PARTS', 12), ('KWD_NODE_COORDINATES', 13), ('KWD_NODE_ID_COORDINATES', 14),
    ('KWD_DETAILDATA_INTERNALID', 27), ('KWD_DETAILDATA_EXTERNALID', 28), ('KWD_DETAILDATA_LABELID', 29),
    ('KWD_GET_SUBSYSINFO', 35), ('KWD_GET_LONGFMT', 36), ('KWD_GET_BIGID', 37),
    ('KWD_BEAM_CONNECTIVITY_THIRD_MAT', 15), ('KWD_BEAM_ID_CONNECTIVITY_MAT', 16),
    ('KWD_SHELL_CONNECTIVITY_MAT', 17), ('KWD_SHELL_ID_CONNECTIVITY_MAT', 18),
    ('KWD_SOLID_CONNECTIVITY_MAT', 19), ('KWD_SOLID_ID_CONNECTIVITY_MAT', 20),
    ('KWD_TSHELL_CONNECTIVITY_MAT', 21), ('KWD_TSHELL_ID_CONNECTIVITY_MAT', 22), ('KWD_SPH_NODE_MAT', 23),
    ('KWD_ENTITY_INTERNALIDS', 30), ('KWD_ENTITY_EXTERNALIDS', 31),
    ('KWD_PARTSET_LASTID', 38), ('KWD_PART_LASTID', 39), ('KWD_ALE_STRUCTURED_MESH_LASTID', 40),
    ('KWD_ALE_STRUCTURED_MESH_CONTROL_POINTS_LASTID', 41), ('KWD_EOS_LASTID', 42), ('KWD_MAT_LASTID', 43),
    ('KWD_NODESET_LASTID', 44), ('KWD_SEGMENTSET_LASTID', 45), ('KWD_SECTION_LASTID', 46),
    ('KWD_DEFINE_BOX_LASTID', 48), ('KWD_DEFINE_CURVE_LASTID', 49), ('KWD_DEFINE_TRANSFORMATION_LASTID', 50),
    ('KWD_DEFINE_FUNCTION_LASTID', 51), ('KWD_HOURGLASS_LASTID', 47), ('KWD_ICFD_PART_LASTID', 52),
    ('KWD_ICFD_PART_VOL_LASTID', 53), ('KWD_ICFD_MAT_LASTID', 54), ('KWD_MESH_VOLUME_LASTID', 55),
    ('KWD_CIRCUIT_LASTID', 56), ('KWD_EM_LASTID', 57), ('KWD_EM_EOS_LASTID', 58), ('KWD_MAT_THERMAL_LASTID', 63),
    ('KWD_EM_ISOPOTENTIAL_LASTID', 59), ('KWD_EM_ISOPOTCONNECT_LASTID', 60), ('KWD_EM_ISOPOT_ROGO_LASTID', 61),
    ('KWD_EM_RANDLES_LASTID', 62),
]

NATIVE_ONLY = ['KWD_NODE_IDS', 'KWD_PART_INFO', 'KWD_MODEL_TITLE', 'KWD_DB_FILENAMES', 'KWD_NUM_SUBSYSTEMS',
               'KWD_GET_OUTVERSION']


@pytest.mark.parametrize('enum, expected', [
    ('KWD_OutVersion', [(n, v) for v, n in enumerate(OUT_VERSIONS)]),
    ('KWD_SetDataType', [(n, v) for v, n in enumerate(SET_TYPES)]),
    ('KWD_OutType', OUT_TYPES),
    ('KWD_GetDataType', GET_TYPES),
])
def test_names_values_and_order(carvelo, enum, expected):
    cls = getattr(carvelo, enum)
    assert list(cls.names.items()) == [(n, getattr(cls, n)) for n, _ in expected]
    for name, value in expected:
        member = getattr(cls, name)
        assert isinstance(member, int) and isinstance(member, cls)
        assert int(member) == value
    assert len(cls.values) == len(expected)


def test_get_data_type_offers_58_names_without_the_native_only_ones(carvelo):
    names = carvelo.KWD_GetDataType.names
    assert len(names) == 58
    for name in NATIVE_ONLY:
        assert name not in names


def test_values_are_not_exported_to_the_module(carvelo):
    for name in ['OV960', 'KWD_NUM_NODES', 'KWD_SET_OUTVERSION', 'KWD_OUT_NORMAL']:
        assert not hasattr(carvelo, name)


def test_module_shape(carvelo):
    assert carvelo.__doc__ is None
    for name in ['Carvelo', 'KWD_Node', 'node_vec', 'KWD_Solid', 'kwd_solid_vector', 'KWD_Tshell',
                 'kwd_tshell_vector', 'KWD_Beam', 'kwd_beam_vector', 'KWD_Shell', 'kwd_shell_vector', 'KWD_Sph',
                 'kwd_sph_vector', 'KWD_PartProp', 'KWD_OutVersion', 'KWD_GetDataType', 'KWD_SetDataType',
                 'KWD_OutType']:
        assert hasattr(carvelo, name), name


def test_help_documents_every_method(carvelo):
    import pydoc
    text = pydoc.render_doc(carvelo.Carvelo, renderer=pydoc.plaintext)
    methods = ['read', 'get_data', 'set', 'info', 'write', 'newkeyword', 'setpartproperty',
               'get_data_nodearray', 'get_data_solidarray', 'get_data_shellarray', 'set_kwd_data1',
               'set_kwd_data2', 'set_kwd_data3', 'del_kwd', 'deletemodel']
    for name in methods:
        doc = getattr(carvelo.Carvelo, name).__doc__
        assert doc and name + '(' in doc, name
        assert '->' in doc, name  # says what it returns
    # Each overload of a name is described: the forms of get_data, info, write and del_kwd.
    for form in ['get_data(type)', 'get_data(type, kwd, id)', 'get_data(type, kwd)',
                 'info(type, name)', 'write(path)', 'write({input file id: path})', 'del_kwd(type, kwd, (id, ...))',
                 'Carvelo(path)', 'Carvelo()']:
        assert form in text, form
    # Failures are named: a 0 answer, {} or a Python error.
    assert '0 when the file cannot be read' in carvelo.Carvelo.read.__doc__
    assert 'TypeError' in carvelo.Carvelo.write.__doc__
    assert 'IndexError' in carvelo.Carvelo.setpartproperty.__doc__
