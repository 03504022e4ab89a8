"""A hand-written crash deck keeps every keyword active through a load, a write and a reload."""
import os
import shutil

import pytest

DECK = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'data', 'crash', 'crash.k')

# What the deck holds, counted by hand.
EXPECTED = {
    'KEYWORD_KEYWORD': 1, 'TITLE': 1,
    'CONTROL_TERMINATION': 1, 'CONTROL_TIMESTEP': 1, 'CONTROL_DYNAMIC_RELAXATION': 1, 'CONTROL_SUBCYCLE': 1,
    'DATABASE_GLSTAT': 1, 'DATABASE_BINARY_D3PLOT': 1, 'DATABASE_HISTORY_NODE_ID': 1,
    'DATABASE_CROSS_SECTION_PLANE': 1, 'DATABASE_CROSS_SECTION_SET': 1,
    'NODE': 10, 'SET_NODE_LIST': 1, 'PART': 2, 'SECTION_SHELL': 1, 'MAT_ELASTIC': 1, 'ELEMENT_SHELL': 2,
    'CONTACT_AUTOMATIC_SURFACE_TO_SURFACE': 1, 'CONTACT_AUTOMATIC_SINGLE_SURFACE': 1,
    'CONTACT_AUTOMATIC_NODES_TO_SURFACE': 1,
    'CONSTRAINED_JOINT_REVOLUTE': 1, 'CONSTRAINED_SPOTWELD': 4, 'CONSTRAINED_NODAL_RIGID_BODY': 1,
    'BOUNDARY_PRESCRIBED_MOTION_NODE': 2, 'BOUNDARY_SPC_NODE': 1, 'DEFINE_CURVE': 1,
    'LOAD_SEGMENT': 1, 'LOAD_SEGMENT_SET': 1, 'SET_SEGMENT': 1,
    'AIRBAG_SIMPLE_AIRBAG_MODEL': 1, 'SET_PART_LIST': 1, 'SENSOR_CONTROL': 1,
}


def fields(c, T, keyword, entity):
    """Field name -> value of one entity, card by card (the first field of a name wins)."""
    out = {}
    d = c.get_data(T.KWD_DETAILDATA_EXTERNALID, keyword, entity)
    for k in sorted(d, key=lambda k: tuple(int(x) for x in k.split('_'))):
        out.setdefault(d[k]['name'], d[k]['val'])
    return out


def ids(c, T, keyword):
    return sorted(c.get_data(T.KWD_ENTITY_EXTERNALIDS, keyword))


def check_deck(c, T):
    assert c.info(T.KWD_INFO_LISTMODEL, main=None, sub=None) == EXPECTED
    welds = [fields(c, T, 'CONSTRAINED_SPOTWELD', i) for i in ids(c, T, 'CONSTRAINED_SPOTWELD')]
    assert sorted((w.get('ID', 0), w['N1'], w['N2']) for w in welds) == [(0, 1, 5), (0, 2, 6), (0, 3, 7), (44, 4, 8)]
    motions = [fields(c, T, 'BOUNDARY_PRESCRIBED_MOTION_NODE', i) for i in ids(c, T, 'BOUNDARY_PRESCRIBED_MOTION_NODE')]
    assert [(m['NID'], m['DOF'], m['LCID'], m['SF'], m['DEATH']) for m in motions] == \
        [(9, 3, 1, 1.0, 1e28), (10, 3, 1, 2.0, 1e28)]
    contact = fields(c, T, 'CONTACT_AUTOMATIC_SURFACE_TO_SURFACE', ids(c, T, 'CONTACT_AUTOMATIC_SURFACE_TO_SURFACE')[0])
    assert (contact['SURFA'], contact['SURFB'], contact['FS'], contact['FD']) == (1, 2, 0.2, 0.1)
    section = fields(c, T, 'DATABASE_CROSS_SECTION_SET', ids(c, T, 'DATABASE_CROSS_SECTION_SET')[0])
    assert (section['CSID'], section['NSID']) == (77, 11)
    load = fields(c, T, 'LOAD_SEGMENT', ids(c, T, 'LOAD_SEGMENT')[0])
    assert (load['LCID'], load['SF'], load['N1'], load['N4']) == (1, 1.0, 1, 4)
    bag = fields(c, T, 'AIRBAG_SIMPLE_AIRBAG_MODEL', ids(c, T, 'AIRBAG_SIMPLE_AIRBAG_MODEL')[0])
    assert (bag['SID'], bag['CV'], bag['LCID'], bag['RO']) == (13, 1000.0, 1, 1.2e-9)
    sub = fields(c, T, 'CONTROL_SUBCYCLE', ids(c, T, 'CONTROL_SUBCYCLE')[0])
    assert (sub['K'], sub['L']) == (4, 16)


def test_crash_deck_survives_a_write(carvelo, T, tmp_path):
    src = tmp_path / 'crash.k'
    shutil.copy(DECK, src)
    c = carvelo.Carvelo(str(src))
    check_deck(c, T)
    out = tmp_path / 'out.k'
    assert c.write(str(out)) == 1
    text = out.read_text()
    assert 'Unrecognized' not in text
    assert not [line for line in text.splitlines() if line.startswith('$*')]
    again = carvelo.Carvelo(str(out))
    check_deck(again, T)
