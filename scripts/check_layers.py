#!/usr/bin/python3
"""Checks that every #include in src/ and include/ runs down the layers of src/README.md.

A source may include its own folder (subfolders count as the folder: reader/core and
reader/groups are both the reader) and any folder on a lower layer; never a folder
on its own layer or above. Exit status 1 with one line per upward include.
Usage: check_layers.py [ROOT]
"""
import os
import re
import sys

# Lower number = lower layer. Folders on one layer do not include each other.
LAYERS = {
    'carvelo': 0,              # include/carvelo: the public records and the facade
    'schema': 1, 'interp': 1,
    'util': 2,
    'store': 3,
    'params': 4, 'geometry': 4,
    'reader': 5, 'writer': 5, 'refcheck': 5,
    'model': 6,
    'api': 7,
}
# Headers of the build folder (generated tables) belong to the schema.
GENERATED = {'schema'}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    """Top folder of a path relative to src/ or include/ ('reader' for reader/core/x.h)."""
    return path.split('/', 1)[0] if '/' in path else None


def main(root):
    bad = []
    for base in ('src', 'include'):
        for dirpath, _, files in os.walk(os.path.join(root, base)):
            for name in files:
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, os.path.join(root, base))
                me = folder_of(rel)
                if me is None or me not in LAYERS:
                    continue
                # The public facade header is implemented by the api; its records sit at the bottom.
                text = open(path, encoding='utf-8', errors='replace').read()
                for lineno, m in ((text.count('\n', 0, m.start()) + 1, m) for m in INCLUDE.finditer(text)):
                    target = folder_of(m.group(1))
                    if target is None or target == me or target not in LAYERS:
                        continue
                    if LAYERS[target] >= LAYERS[me]:
                        bad.append('%s:%d: %s (layer %d) includes %s (layer %d)' %
                                   (os.path.join(base, rel), lineno, me, LAYERS[me], m.group(1), LAYERS[target]))
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
