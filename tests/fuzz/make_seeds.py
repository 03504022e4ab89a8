#!/usr/bin/env python3
"""Seed corpus of the load fuzz target from the fixture decks: every .k file under the given
folder becomes one input; a deck whose *INCLUDE names files that exist beside it carries its first
two includes with it, renamed inc1.k and inc2.k (the target's layout, see load_fuzz.cpp).

    make_seeds.py tests/data OUTDIR
"""
import hashlib
import os
import re
import sys

SEPARATOR = b'\n*%%\n'
INCLUDE = re.compile(rb'^\*INCLUDE[^\n]*\n((?:[^*$\n][^\n]*\n)+)', re.M | re.I)


def included_names(text):
    for block in INCLUDE.findall(text):
        for line in block.splitlines():
            name = line.strip()
            if name:
                yield name


def seed_of(path):
    with open(path, 'rb') as f:
        main = f.read()
    folder = os.path.dirname(path)
    parts = []
    for name in included_names(main):
        target = os.path.join(folder, name.decode('latin-1'))
        if len(parts) == 2:
            break
        if os.path.isfile(target) and os.path.abspath(target) != os.path.abspath(path):
            with open(target, 'rb') as f:
                parts.append((name, f.read()))
    for i, (name, _) in enumerate(parts):
        main = main.replace(name, b'inc%d.k' % (i + 1))
    return SEPARATOR.join([main.rstrip(b'\n')] + [body.rstrip(b'\n') for _, body in parts]) + b'\n'


def main():
    src, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    n = 0
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith('.k'):
                data = seed_of(os.path.join(root, name))
                with open(os.path.join(out, hashlib.sha1(data).hexdigest()), 'wb') as f:
                    f.write(data)
                n += 1
    print('%d seeds in %s' % (n, out))


if __name__ == '__main__':
    main()
