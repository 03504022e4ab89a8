#!/usr/bin/env python3
"""Load time of decks that stress the parameter table, the expressions and the include machinery.

Each case writes its deck into a temporary folder and loads it in a fresh process (so that one
case's memory never counts for the next), through the Python module of ./build (or --build DIR).
Nothing here is a test: the figures go into bench/README.md.

    /usr/bin/python3 bench/load_limits.py                  # every case at its default size
    /usr/bin/python3 bench/load_limits.py --only params --scale 10000,100000
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def deck_params(folder, n):
    """`n` real parameters, four pairs to a card."""
    lines = ['*KEYWORD', '*PARAMETER']
    names = ['p%07d' % i for i in range(n)]
    for i in range(0, n, 4):
        lines.append(''.join('R%-9s%10s' % (nm, '%d.5' % (j % 1000)) for j, nm in enumerate(names[i:i + 4], i)))
    lines += ['*NODE', '       1', '*END']
    write(folder, 'main.k', lines)


def deck_expressions(folder, n):
    """One plain parameter and `n` expressions, each naming the one before it."""
    lines = ['*KEYWORD', '*PARAMETER', 'Rbase     1.0', '*PARAMETER_EXPRESSION']
    prev = 'base'
    for i in range(n):
        nm = 'e%06d' % i
        lines.append('R%-9s%s*1.0+1' % (nm, prev))
        prev = nm
    lines.append('*END')
    write(folder, 'main.k', lines)


def deck_chain(folder, depth):
    """A chain of `depth` files, each including the next (the last includes none)."""
    for i in range(depth):
        body = ['*KEYWORD', '*NODE', '%8d' % (i + 1)]
        if i + 1 < depth:
            body += ['*INCLUDE', 'f%05d.k' % (i + 1)]
        body.append('*END')
        write(folder, 'main.k' if i == 0 else 'f%05d.k' % i, body)


def deck_twice(folder, depth):
    """Every level includes the next one twice: 2^depth reads unless a load caps them."""
    for i in range(depth):
        body = ['*KEYWORD', '*NODE', '%8d' % (i + 1)]
        if i + 1 < depth:
            body += ['*INCLUDE', 'f%05d.k' % (i + 1), 'f%05d.k' % (i + 1)]
        body.append('*END')
        write(folder, 'main.k' if i == 0 else 'f%05d.k' % i, body)


def deck_siblings(folder, n):
    """One deck that includes `n` small files side by side, each with a node."""
    lines = ['*KEYWORD', '*INCLUDE'] + ['s%05d.k' % i for i in range(n)] + ['*END']
    write(folder, 'main.k', lines)
    for i in range(n):
        write(folder, 's%05d.k' % i, ['*KEYWORD', '*NODE', '%8d' % (i + 1), '*END'])


CASES = {
    'params': (deck_params, '100000', '*PARAMETER names'),
    'expressions': (deck_expressions, '10000', '*PARAMETER_EXPRESSION lines'),
    'chain': (deck_chain, '100,3000', 'include chain depth (files)'),
    'twice': (deck_twice, '40', 'levels, each included twice'),
    'siblings': (deck_siblings, '1000,9000', 'sibling include files'),
}


def write(folder, name, lines):
    with open(os.path.join(folder, name), 'w') as f:
        f.write('\n'.join(lines) + '\n')


CHILD = r'''
import json, resource, sys, time
sys.path.insert(0, sys.argv[1])
import carvelo
T = carvelo.KWD_GetDataType
c = carvelo.Carvelo()
t0 = time.perf_counter(); c0 = time.process_time()
ok = c.read(sys.argv[2])
t1 = time.perf_counter(); c1 = time.process_time()
files = len(c.get_data(T.KWD_GET_SUBSYSINFO) or {})
print(json.dumps({"ok": ok, "time": t1 - t0, "cpu": c1 - c0, "files": files,
                  "peak_mb": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1000.0}))
'''


def run_case(build, name, size, keep):
    make, _, what = CASES[name]
    folder = tempfile.mkdtemp(prefix='cvlimits_%s_' % name)
    try:
        make(folder, size)
        out = subprocess.run([sys.executable, '-c', CHILD, build, os.path.join(folder, 'main.k')],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, universal_newlines=True,
                             timeout=3600)
        row = json.loads(out.stdout.strip().splitlines()[-1])
    finally:
        if not keep:
            shutil.rmtree(folder, ignore_errors=True)
    row.update(case=name, size=size, what=what)
    return row


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--build', default=os.path.join(os.path.dirname(HERE), 'build'))
    ap.add_argument('--only', help='comma-separated cases: ' + ','.join(CASES))
    ap.add_argument('--scale', help='comma-separated sizes for the chosen cases')
    ap.add_argument('--keep', action='store_true', help='keep the generated decks')
    ap.add_argument('--json', help='write the rows to this file')
    a = ap.parse_args()
    names = a.only.split(',') if a.only else list(CASES)
    rows = []
    print('%-12s %8s %9s %9s %7s %9s  %s' % ('case', 'size', 'time s', 'cpu s', 'files', 'peak MB', 'what'))
    for name in names:
        sizes = a.scale or CASES[name][1]
        for size in (int(s) for s in sizes.split(',')):
            r = run_case(os.path.abspath(a.build), name, size, a.keep)
            rows.append(r)
            print('%-12s %8d %9.3f %9.3f %7d %9.1f  %s%s' % (
                name, size, r['time'], r['cpu'], r['files'], r['peak_mb'], r['what'],
                '' if r['ok'] == 1 else '  (read returned %r)' % r['ok']), flush=True)
    if a.json:
        with open(a.json, 'w') as f:
            json.dump(rows, f, indent=1)


if __name__ == '__main__':
    main()
