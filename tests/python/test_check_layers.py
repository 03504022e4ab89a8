"""The layer check over #include lines: it passes the tree as it is and fails on an include
that runs upward or sideways."""
import os
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, 'scripts', 'check_layers.py')


def run(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


def test_the_tree_runs_downward():
    r = run(ROOT)
    assert r.returncode == 0, r.stdout


def plant(tmp_path, files):
    for path, text in files.items():
        p = tmp_path / path
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_text(text)
    return str(tmp_path)


@pytest.mark.parametrize('path, include, ok', [
    ('src/reader/core/a.cpp', 'store/entity_store.h', True),   # down
    ('src/reader/core/a.cpp', 'reader/groups/b.h', True),      # own folder, other subfolder
    ('src/model/a.cpp', 'carvelo/kwd_types.h', True),          # public records at the bottom
    ('src/store/a.cpp', 'model/model.h', False),               # up
    ('src/writer/core/a.cpp', 'reader/core/subsys.h', False),  # sideways
    ('src/params/a.cpp', 'geometry/tables.h', False),          # sideways
    ('src/schema/a.cpp', 'util/line_file.h', False),           # up
    ('include/carvelo/a.h', 'schema/utility.h', False),        # public header reaching in
])
def test_planted_include(tmp_path, path, include, ok):
    root = plant(tmp_path, {path: '#include <vector>\n#include "%s"\n' % include})
    r = run(root)
    assert (r.returncode == 0) == ok, r.stdout
    if not ok:
        assert path + ':2:' in r.stdout
