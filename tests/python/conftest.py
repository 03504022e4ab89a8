"""Shared fixtures of the API tests: the module, its enums and decks copied to a private folder."""
import os
import shutil

import pytest

DATA = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'data', 'api')


@pytest.fixture(scope='session')
def carvelo():
    import carvelo as module
    return module


@pytest.fixture(scope='session')
def T(carvelo):
    return carvelo.KWD_GetDataType


@pytest.fixture(scope='session')
def S(carvelo):
    return carvelo.KWD_SetDataType


@pytest.fixture
def deck(tmp_path):
    """Copies fixture decks of tests/data/api into a private folder; returns the first one's path."""
    def copy(*names):
        for name in names:
            shutil.copy(os.path.join(DATA, name), tmp_path / name)
        return str(tmp_path / names[0])
    return copy


@pytest.fixture
def mesh(carvelo, deck):
    """A Carvelo with the mesh fixture loaded."""
    c = carvelo.Carvelo()
    assert c.read(deck('mesh.k')) == 1
    return c
