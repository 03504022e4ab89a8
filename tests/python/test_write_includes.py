"""Writing a deck with nested include files one file per input file through the module: include
names relative to the deck's output folder, the *KEYWORD line, parameters and titles."""
import os
import shutil

import pytest

NESTED = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'data', 'writer2', 'nested')


@pytest.fixture
def nested(carvelo, tmp_path):
    shutil.copytree(NESTED, str(tmp_path / 'in'))
    c = carvelo.Carvelo()
    assert c.read(str(tmp_path / 'in' / 'main.k')) == 1
    return c


def lines(path):
    return [l for l in open(path).read().splitlines() if not l.startswith('$# Created on')]


def names_after_include(path):
    text = lines(path)
    return [text[i + 1] for i, l in enumerate(text) if l == '*INCLUDE']


def test_nested_includes_written_by_input_file_read_back(carvelo, nested, T, tmp_path):
    out = tmp_path / 'out'
    (out / 'sub' / 'inner').mkdir(parents=True)
    files = {1: str(out / 'main.k'), 2: str(out / 'sub' / 'part.k'), 3: str(out / 'sub' / 'inner' / 'elems.k')}
    assert nested.write(files) == 1
    assert names_after_include(files[1]) == ['sub/part.k']
    # Relative to the deck's folder, where the reader looks, not to the including file's.
    assert names_after_include(files[2]) == ['sub/inner/elems.k']
    again = carvelo.Carvelo()
    assert again.read(files[1]) == 1
    assert again.get_data(T.KWD_GET_SUBSYSINFO) == files
    for selector in ('KWD_NUM_NODES', 'KWD_NUM_SHELL', 'KWD_NUM_PARTS'):
        assert again.get_data(getattr(T, selector)) == nested.get_data(getattr(T, selector)), selector
    assert again.get_data(T.KWD_NODE_ID_COORDINATES) == nested.get_data(T.KWD_NODE_ID_COORDINATES)
    ext = T.KWD_DETAILDATA_EXTERNALID
    for mid in (1, 2):
        assert again.get_data(ext, 'MAT_ELASTIC', mid) == nested.get_data(ext, 'MAT_ELASTIC', mid)


def test_absolute_names_when_asked_for_or_outside_the_deck_folder(carvelo, nested, S, tmp_path):
    (tmp_path / 'out').mkdir()
    (tmp_path / 'elsewhere').mkdir()
    main, part, elems = str(tmp_path / 'out' / 'main.k'), str(tmp_path / 'out' / 'p.k'), str(tmp_path / 'elsewhere' / 'e.k')
    assert nested.write({1: main, 2: part, 3: elems}) == 1
    assert names_after_include(main) == ['p.k']
    assert names_after_include(part) == [elems]
    nested.set(S.KWD_SET_OUTABSOLUTEPATH, 1)
    assert nested.write({1: main, 2: part, 3: elems}) == 1
    assert names_after_include(main) == [part]


def test_keyword_line_and_parameters_follow_the_settings(carvelo, nested, S, tmp_path):
    out = str(tmp_path / 'merged.k')
    assert nested.write(out) == 1
    text = lines(out)
    assert text[0] == '$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020'
    assert '*KEYWORD MEMORY=20M NCPU=4' in text
    assert '*PARAMETER' in text and '*INCLUDE' not in text
    assert any('&modulus' in l for l in text) and any('-&thick' in l for l in text)
    nested.set(S.KWD_SET_OUTLONGFMT, 1)
    # Parameter and title output are settings of the process: put back afterwards.
    nested.set(S.KWD_SET_OUTPARAMETER, 0)
    nested.set(S.KWD_SET_OUTTITLE, 0)
    try:
        assert nested.write(out) == 1
    finally:
        nested.set(S.KWD_SET_OUTPARAMETER, 1)
        nested.set(S.KWD_SET_OUTTITLE, 1)
    text = lines(out)
    assert '*KEYWORD MEMORY=20M NCPU=4 LONG=Y' in text
    assert not any(l.startswith('*PARAMETER') or l == '*TITLE' or '&' in l for l in text)
