"""Several models in one object: numbering, switching, failed loads and deletions."""
import os

import pytest

NODES = {'mesh.k': 10, 'small.k': 2, 'three.k': 3}


@pytest.fixture
def held(carvelo, deck, T, S):
    """An object holding the three decks in load order; returns it and a probe of its state."""
    deck('mesh.k', 'small.k', 'three.k', 'notadeck.txt')
    base = deck('mesh.k').rsplit('/', 1)[0]
    c = carvelo.Carvelo()

    def load(name):
        return c.read(base + '/' + name)

    def state():
        return (c.get_data(T.KWD_NUM_MODELS), c.get_data(T.KWD_CUR_MODELNO), c.get_data(T.KWD_NUM_NODES))

    def switch(n):
        c.set(S.KWD_SET_SWITCHMODEL, n)

    return c, load, state, switch


def test_loads_number_models_but_do_not_choose_them(held):
    c, load, state, switch = held
    assert load('mesh.k') == 1
    assert load('small.k') == 2
    assert state() == (2, 0, NODES['small.k'])  # the last load is current, number 0
    switch(1)
    assert state() == (2, 1, NODES['mesh.k'])
    switch(3)  # no such model: nothing changes
    assert state() == (2, 1, NODES['mesh.k'])
    switch(0)
    assert state() == (2, 1, NODES['mesh.k'])


def test_failed_load_changes_nothing(held):
    c, load, state, switch = held
    assert load('mesh.k') == 1
    assert load('notadeck.txt') == 0
    assert load('missing.k') == 0
    assert state() == (1, 0, NODES['mesh.k'])
    assert load('small.k') == 2
    assert state() == (2, 0, NODES['small.k'])


@pytest.mark.parametrize('chosen, deleted, after', [
    # three models, one chosen, one deleted: (models, current number, nodes of the current model)
    (2, 2, (2, 2, NODES['three.k'])),   # the one after it takes its place
    (3, 3, (2, 2, NODES['small.k'])),   # the last one: the one before it
    (3, 1, (2, 2, NODES['three.k'])),   # one before the current: the number follows its model
    (2, 1, (2, 1, NODES['small.k'])),
    (1, 3, (2, 1, NODES['mesh.k'])),    # one after the current: nothing moves
])
def test_deleting_models(held, chosen, deleted, after):
    c, load, state, switch = held
    for name in ('mesh.k', 'small.k', 'three.k'):
        load(name)
    switch(chosen)
    assert c.deletemodel(deleted) == 1
    assert state() == after


def test_deleting_the_last_model_leaves_none_current(held, T):
    c, load, state, switch = held
    load('mesh.k')
    switch(1)
    assert c.deletemodel(1) == 1
    assert state() == (0, 0, 0)
    assert c.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE') == [0]


def test_deleting_the_unchosen_current_model(held):
    c, load, state, switch = held
    load('mesh.k')
    load('small.k')
    assert c.deletemodel(2) == 1
    assert state() == (1, 0, 0)  # nothing current until a switch
    switch(1)
    assert state() == (1, 1, NODES['mesh.k'])


@pytest.mark.parametrize('n', [0, -1, 3])
def test_deleting_a_model_that_is_not_there(held, n):
    c, load, state, switch = held
    load('mesh.k')
    load('small.k')
    assert c.deletemodel(n) == 0
    assert state() == (2, 0, NODES['small.k'])


def test_constructor_with_a_path_loads(carvelo, deck, T):
    c = carvelo.Carvelo(deck('small.k'))
    assert c.get_data(T.KWD_NUM_MODELS) == 1
    assert c.get_data(T.KWD_NUM_NODES) == 2
    assert carvelo.Carvelo(deck('notadeck.txt')).get_data(T.KWD_NUM_MODELS) == 0


def test_objects_hold_their_own_models(carvelo, deck, T):
    a = carvelo.Carvelo(deck('mesh.k'))
    b = carvelo.Carvelo(deck('small.k'))
    assert (a.get_data(T.KWD_NUM_NODES), b.get_data(T.KWD_NUM_NODES)) == (10, 2)
    del a
    assert b.get_data(T.KWD_NUM_NODES) == 2


def test_text_on_a_fresh_object_makes_a_model(carvelo, T, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    c = carvelo.Carvelo()
    c.newkeyword('*NODE\n       1             0.0             0.0             0.0\n')
    assert c.get_data(T.KWD_NUM_MODELS) == 1
    assert c.get_data(T.KWD_CUR_MODELNO) == 0
    assert c.get_data(T.KWD_NUM_NODES) == 1
    subsys = c.get_data(T.KWD_GET_SUBSYSINFO)
    assert list(subsys) == [1] and 'temp_' in subsys[1]
    c2 = carvelo.Carvelo()
    c2.newkeyword(None)  # adds nothing, but the model stays
    assert c2.get_data(T.KWD_NUM_MODELS) == 1


def test_database_files_grow_with_what_is_stored(carvelo, deck, T, tmp_path):
    # A deck of under 2 KB: its database files take well under a megabyte, in length and on disk.
    c = carvelo.Carvelo(deck('mesh.k'))
    assert c.get_data(T.KWD_NUM_NODES) == NODES['mesh.k']
    folder = tmp_path / 'CVDATA'
    stats = [os.stat(str(folder / f)) for f in os.listdir(str(folder)) if f.endswith('.db')]
    assert stats
    assert sum(st.st_size for st in stats) <= 6 * 64 * 1024
    assert sum(st.st_blocks * 512 for st in stats) <= 6 * 64 * 1024
    # Growing from there keeps every record: a thousand nodes more.
    c.newkeyword('*NODE\n' + ''.join('%8d%16.1f%16.1f%16.1f\n' % (1000 + i, i, 0, 0) for i in range(1000)))
    assert c.get_data(T.KWD_NUM_NODES) == NODES['mesh.k'] + 1000
    coords = c.get_data(T.KWD_NODE_ID_COORDINATES)
    at = coords[::4].index(1999) * 4
    assert coords[at:at + 4] == [1999, 999.0, 0.0, 0.0]
