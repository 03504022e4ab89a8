"""The benchmark's deck generator writes a well-formed, complete, repeatable deck."""
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAKE = os.path.join(ROOT, 'bench', 'make_deck.py')
DATA = os.path.join(ROOT, 'src', 'schema', 'data')


def make(folder, *args):
    subprocess.run([sys.executable, MAKE, str(folder)] + list(args), check=True, capture_output=True)
    with open(os.path.join(folder, 'manifest.json')) as f:
        return json.load(f)


def read_deck(folder, main):
    """Follows the *INCLUDE lines from main: {file: lines} in reading order."""
    files = {}

    def walk(name):
        with open(os.path.join(folder, name)) as f:
            lines = f.read().split('\n')
        files[name] = lines
        for i, line in enumerate(lines):
            if line == '*INCLUDE':
                walk(lines[i + 1].strip())

    walk(main)
    return files


def blocks(lines):
    """(keyword, data lines) for each keyword of a file; comment lines dropped."""
    out = []
    for line in lines:
        if line.startswith('*'):
            out.append((line[1:], []))
        elif line and not line.startswith('$'):
            out[-1][1].append(line)
    return out


def known(keyword):
    group, _, option = keyword.partition('_')
    path = os.path.join(DATA, group.lower() + '.kwd')
    if not os.path.isfile(path):
        return False
    with open(path) as f:
        return re.search(r'^variant\s+%s\s' % re.escape(option or group), f.read(), re.M) is not None


def test_deck_structure_counts_and_references(tmp_path):
    m = make(tmp_path, '--nodes', '900', '--shells', '800', '--solids', '30', '--beams', '6', '--includes', '3')
    files = read_deck(tmp_path, 'main.k')
    assert sorted(files) == sorted(m['files'])
    assert [f for f in files if f.startswith('mesh_')] == ['mesh_01.k', 'mesh_02.k', 'mesh_03.k']

    nodes, refs, elements, pids, part_cards, params, used = set(), [], {}, set(), set(), set(), set()
    for name, lines in files.items():
        assert lines[0] == '*KEYWORD' and lines[-2:] == ['*END', ''], name
        assert all(len(line) <= 80 for line in lines), name
        for keyword, data in blocks(lines):
            assert keyword == 'END' or known(keyword), keyword
            used.update(re.findall(r'&(\w+)', ''.join(data)))
            if keyword == 'NODE':
                for d in data:
                    assert int(d[:8]) not in nodes
                    nodes.add(int(d[:8]))
                    [float(d[c:c + 16]) for c in (8, 24, 40)]
            elif keyword.startswith('ELEMENT_'):
                for d in data:
                    f = [int(d[c:c + 8]) for c in range(0, len(d), 8)]
                    elements[keyword] = elements.get(keyword, 0) + 1
                    pids.add(f[1])
                    refs.extend(f[2:])
            elif keyword == 'PART':
                part_cards.add(int(data[1][:10]))
            elif keyword == 'PARAMETER':
                params.update(d[c:c + 10].split()[1] for d in data for c in range(0, len(d), 20))
    assert len(nodes) == m['counts']['nodes'] == 900
    assert elements == {'ELEMENT_SHELL': 800, 'ELEMENT_SOLID': 30, 'ELEMENT_BEAM': 6}
    assert set(refs) <= nodes
    assert pids == part_cards and len(pids) == m['counts']['parts']
    assert used and used <= params


def test_same_seed_same_bytes_and_size_option(tmp_path):
    a = make(tmp_path / 'a', '--size', '100KB', '--seed', '7')
    b = make(tmp_path / 'b', '--size', '100KB', '--seed', '7')
    assert a == b
    for name in a['files']:
        assert (tmp_path / 'a' / name).read_bytes() == (tmp_path / 'b' / name).read_bytes()
    assert 80e3 < a['bytes'] < 120e3
