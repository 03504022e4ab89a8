"""Parameter expressions through the module: values in the fields that use them, the written deck
keeping the expressions, and hostile expressions refused with their log line while the load goes on."""
import os
import shutil

import pytest

DATA = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'data', 'expressions')


@pytest.fixture
def folder(tmp_path):
    for name in os.listdir(DATA):
        shutil.copy(os.path.join(DATA, name), str(tmp_path / name))
    return tmp_path


def load(carvelo, path):
    c = carvelo.Carvelo()
    assert c.read(str(path)) == 1
    return c


def log_text(folder):
    logs = [f for f in os.listdir(str(folder / 'CVDATA')) if f.endswith('.log')]
    return ''.join(open(str(folder / 'CVDATA' / f)).read() for f in logs)


def close(a, b):
    return len(a) == len(b) and all(x == pytest.approx(y, abs=1e-6) for x, y in zip(a, b))


# node 1: &area, -&half, <w+1>; node 2: &late2, &sine, &locx
COORDINATES = [1, 3.0, -3.0, 3.0, 2, 11.0, 0.5, 6.0]


def test_fields_take_the_values_of_expressions(carvelo, T, folder):
    c = load(carvelo, folder / 'main.k')
    assert close(c.get_data(T.KWD_NODE_ID_COORDINATES), COORDINATES)
    assert 'refused' not in log_text(folder)


def test_written_deck_keeps_the_expressions(carvelo, T, folder):
    c = load(carvelo, folder / 'main.k')
    out = folder / 'written.k'
    assert c.write(str(out)) == 1
    text = out.read_text()
    for part in ('*PARAMETER_EXPRESSION\n', 'Rarea     t*w\n', 'Rdiag     sqrt(t**2 + w**2)\n',
                 'Rsine     sin(ang*pi/180)\n', '*PARAMETER_EXPRESSION_LOCAL\n', 'Rpexp3    t*4\n',
                 'Ipexp5    ny-1\n', '&area', '-&half', '&pexp4', '&chain'):
        assert part in text, part
    again = load(carvelo, out)
    assert close(again.get_data(T.KWD_NODE_ID_COORDINATES), COORDINATES)


def test_hostile_expressions_are_refused_and_run_nothing(carvelo, T, folder, monkeypatch):
    monkeypatch.chdir(str(folder))
    c = load(carvelo, folder / 'hostile.k')
    assert not (folder / 'carvelo_expression_ran').exists()
    text = log_text(folder)
    for line in ("Error - Expression of parameter sys refused: call of 'system' is not allowed",
                 "Error - Expression of parameter semi refused: ';' is not allowed",
                 "Error - Expression of parameter inc refused: '#' is not allowed",
                 "Error - Expression of parameter long refused: expression longer than 985 characters",
                 "Error - Expression of parameter pexp1 refused: ';' is not allowed"):
        assert line in text, line
    # The refused ones read 0; the others are computed; the load went on to the end.
    assert c.get_data(T.KWD_NODE_ID_COORDINATES) == [1, 0.0, 4.0, 0.0, 2, 0.0, 6.0, 0.0]
