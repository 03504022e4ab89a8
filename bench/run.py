#!/usr/bin/env python3
"""Load and write benchmark of the carvelo Python module.

    run.py DECK [--out DIR] [--only load,write] [--cold] [--json FILE]
    run.py --scale 10MB,100MB,500MB --work DIR

Measures, through the module: the load of DECK (with its includes), queries
(counts, node coordinates, shell connectivity, the fields of a few entities), a
merged write and a write by input file, and the reading of the written decks.
Each step gives its wall time, MB/s and the peak resident memory of the process
during the step (VmHWM: file pages mapped by the process count too). Beside
them, measured in the same run on the same files: a plain sequential read of
the deck files (the I/O floor of a load) and a plain write of as many bytes as
the library wrote (the floor of a write); each step is also given as a
multiple of its floor.

Steps whose call the module does not offer (yet) are skipped with a note. MB
are 10^6 bytes. This is a benchmark, not a test: it asserts nothing about time.
"""
import argparse
import contextlib
import gc
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
STEPS = ['load', 'counts', 'nodes', 'shells', 'fields', 'write', 'write_files', 'reread', 'reread_files']
CHUNK = 8 << 20
MB = 1e6


# ---------------------------------------------------------------------------
# Process memory and the page cache

def cpu_seconds():
    """User and system time of the process so far: a measure that other work on the machine disturbs little."""
    r = resource.getrusage(resource.RUSAGE_SELF)
    return r.ru_utime + r.ru_stime


def status_kb(field):
    """A field of /proc/self/status in kB (VmRSS, VmHWM), or None."""
    try:
        with open('/proc/self/status') as f:
            for line in f:
                if line.startswith(field + ':'):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def reset_peak():
    """Restarts the VmHWM peak at the present RSS; False where the kernel refuses."""
    try:
        with open('/proc/self/clear_refs', 'w') as f:
            f.write('5')
        return True
    except OSError:
        return False


def drop_cache(paths):
    """Evicts the files' pages from the page cache (no privileges needed)."""
    for p in paths:
        try:
            fd = os.open(p, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.fdatasync(fd)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        except OSError:
            pass
        finally:
            os.close(fd)


def read_floor(paths):
    """Reads the files whole, sequentially, into one buffer: (bytes, seconds)."""
    buf = bytearray(CHUNK)
    view = memoryview(buf)
    total = 0
    t0 = time.perf_counter()
    for p in paths:
        with open(p, 'rb', buffering=0) as f:
            while True:
                n = f.readinto(view)
                if not n:
                    break
                total += n
    return total, time.perf_counter() - t0


def write_floor(nbytes, folder):
    """Writes nbytes to a scratch file in folder in large chunks: seconds."""
    buf = b'x' * min(CHUNK, max(nbytes, 1))
    fd, path = tempfile.mkstemp(prefix='floor_', dir=folder)
    try:
        t0 = time.perf_counter()
        left = nbytes
        with os.fdopen(fd, 'wb', buffering=0) as f:
            while left > 0:
                left -= f.write(buf[:min(left, len(buf))])
        return time.perf_counter() - t0
    finally:
        os.unlink(path)


@contextlib.contextmanager
def quiet_stdout():
    """Sends fd 1 to /dev/null: the field fetch prints each entity's keyword text."""
    sys.stdout.flush()
    saved = os.dup(1)
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 1)
    try:
        yield
    finally:
        sys.stdout.flush()
        os.dup2(saved, 1)
        os.close(saved)
        os.close(null)


# ---------------------------------------------------------------------------
# Deck files

def deck_files(main):
    """The deck and the files its *INCLUDE keywords name, in reading order.

    Include names are taken beside the main deck, as the reader does."""
    folder = os.path.dirname(os.path.abspath(main))
    seen, order = set(), []

    def walk(path):
        path = os.path.abspath(path)
        if path in seen or not os.path.isfile(path):
            return
        seen.add(path)
        order.append(path)
        want = False
        with open(path, 'rb') as f:
            for raw in f:
                if raw.startswith(b'$'):
                    continue
                if raw.startswith(b'*'):
                    word = raw[1:].split(None, 1)[0].upper() if raw[1:].strip() else b''
                    want = word.startswith(b'INCLUDE') and word not in (b'INCLUDE_PATH', b'INCLUDE_PATH_RELATIVE')
                    continue
                if want:
                    want = False
                    name = raw.decode('latin-1').strip()
                    if name:
                        walk(name if os.path.isabs(name) else os.path.join(folder, name))

    walk(main)
    return order


def folder_bytes(folder):
    total = 0
    for dirpath, _, names in os.walk(folder):
        for n in names:
            with contextlib.suppress(OSError):
                total += os.path.getsize(os.path.join(dirpath, n))
    return total


# ---------------------------------------------------------------------------
# The module

class Skip(Exception):
    """The module does not offer what a step needs."""


def need(obj, name):
    if not hasattr(obj, name):
        raise Skip('module has no %s' % name)
    return getattr(obj, name)


def selector(cv, name):
    enum = need(cv, 'KWD_GetDataType')
    if not hasattr(enum, name):
        raise Skip('KWD_GetDataType has no %s' % name)
    return getattr(enum, name)


def import_module(build):
    if build and os.path.isdir(build) and build not in sys.path:
        sys.path.insert(0, build)
    try:
        import carvelo
    except ImportError as e:
        return None, 'module carvelo not importable from %s (%s)' % (build, e)
    return carvelo, getattr(carvelo, '__file__', '?')


def load_model(cv, path):
    cls = need(cv, 'Carvelo')
    obj = cls()
    if hasattr(obj, 'read'):
        n = obj.read(path)
        if not n:
            raise RuntimeError('read returned %r' % (n,))
        return obj
    return cls(path)


def count_of(cv, obj, name):
    return obj.get_data(selector(cv, name))


# ---------------------------------------------------------------------------
# Runner

class Bench:
    def __init__(self, args):
        self.args = args
        self.rows = []
        self.notes = []
        self.deck = os.path.abspath(args.deck)
        self.files = deck_files(self.deck)
        self.deck_bytes = sum(os.path.getsize(p) for p in self.files)
        self.out = os.path.abspath(args.out or os.path.join(os.path.dirname(self.deck), 'bench_out'))
        self.manifest = {}
        mpath = os.path.join(os.path.dirname(self.deck), 'manifest.json')
        if os.path.isfile(mpath):
            with open(mpath) as f:
                self.manifest = json.load(f)
        self.peak_ok = reset_peak()
        self.floor = {}

    def measure(self, name, fn, floor=None, pre=None):
        """Runs one step. fn returns a dict (bytes: handled, note, files: what a
        read floor reads instead of the deck) or raises Skip; pre runs untimed first."""
        row = {'step': name}
        try:
            if pre:
                pre()
            gc.collect()
            reset_peak()
            row['rss_before_mb'] = (status_kb('VmRSS') or 0) / 1000.0
            c0 = cpu_seconds()
            t0 = time.perf_counter()
            try:
                got = fn() or {}
            finally:
                row['seconds'] = time.perf_counter() - t0
                row['cpu_seconds'] = cpu_seconds() - c0
                row['peak_mb'] = (status_kb('VmHWM') or 0) / 1000.0
            row.update(status='ok', bytes=got.get('bytes'), note=got.get('note', ''))
        except Skip as e:
            row.update(status='skipped', note=str(e))
            row.pop('seconds', None)
        except Exception as e:          # a failing step must not end the run
            row.update(status='failed', note='%s: %s' % (type(e).__name__, e))
        if floor and row['status'] == 'ok':
            fl = self.floor_for(floor, row.get('bytes'), got.get('files'))
            if fl:
                row['floor'] = floor
                row['floor_seconds'] = fl
                row['x_floor'] = row['seconds'] / fl
        self.rows.append(row)
        return row

    def read_floor(self, files):
        """Best of three plain reads: warm, or each after evicting the files (--cold)."""
        best = None
        if not self.args.cold:
            read_floor(files)
        for _ in range(3):
            if self.args.cold:
                drop_cache(files)
            nb, t = read_floor(files)
            best = t if best is None else min(best, t)
        return nb, best

    def floor_for(self, kind, nbytes, files):
        if kind == 'read':
            return self.read_floor(files)[1] if files else self.floor.get('read')
        if kind == 'write' and nbytes:
            os.makedirs(self.out, exist_ok=True)
            return min(write_floor(nbytes, self.out) for _ in range(3))
        return None

    def run(self):
        a = self.args
        steps = STEPS if not a.only else [s.strip() for s in a.only.split(',') if s.strip()]
        for s in steps:
            if s not in STEPS:
                raise SystemExit('run.py: unknown step %r (steps: %s)' % (s, ', '.join(STEPS)))

        # I/O floor: the same files the load reads, warm (or evicted with --cold).
        nb, t = self.read_floor(self.files)
        self.floor['read'] = t
        self.rows.append({'step': 'read floor', 'status': 'ok', 'seconds': t, 'bytes': nb, 'x_floor': 1.0,
                          'floor': 'read', 'peak_mb': (status_kb('VmHWM') or 0) / 1000.0,
                          'note': 'plain sequential read of the %d deck files%s'
                                  % (len(self.files), ', cold cache' if a.cold else ', warm cache')})

        rss = status_kb('VmRSS')
        cv, where = import_module(a.build)
        self.module = where
        self.baseline_mb = (status_kb('VmRSS') or 0) / 1000.0
        if cv is None:
            self.notes.append(where)
            for s in steps:
                self.rows.append({'step': s, 'status': 'skipped', 'note': 'module carvelo not built yet'})
            return
        self.notes.append('module: %s (import added %.1f MB of RSS)' % (where, self.baseline_mb - (rss or 0) / 1000.0))

        expect = self.manifest.get('counts', {})
        sample = self.manifest.get('sample', {})
        state = {'obj': None}
        merged = os.path.join(self.out, 'merged', os.path.basename(self.deck))
        byfile = os.path.join(self.out, 'by_file')

        def load():
            if a.cold:
                drop_cache(self.files)
            state['obj'] = load_model(cv, self.deck)
            db = folder_bytes(os.path.join(os.path.dirname(self.deck), 'CVDATA'))
            return {'bytes': self.deck_bytes, 'note': 'database files %.1f MB' % (db / MB)}

        def model():
            if state['obj'] is None:
                raise Skip('no model loaded')
            return state['obj']

        def counts():
            obj = model()
            need(obj, 'get_data')
            got, bad = {}, []
            for sel, key in (('KWD_NUM_NODES', 'nodes'), ('KWD_NUM_SHELL', 'shells'), ('KWD_NUM_SOLID', 'solids'),
                             ('KWD_NUM_BEAM', 'beams'), ('KWD_NUM_PARTS', 'parts')):
                got[key] = count_of(cv, obj, sel)
                if key in expect and got[key] != expect[key]:
                    bad.append('%s %s, deck has %s' % (key, got[key], expect[key]))
            for sel in ('KWD_PART_LASTID', 'KWD_MAT_LASTID', 'KWD_SECTION_LASTID', 'KWD_DEFINE_CURVE_LASTID',
                        'KWD_NODESET_LASTID', 'KWD_PARTSET_LASTID'):
                with contextlib.suppress(Skip):
                    got[sel] = count_of(cv, obj, sel)
            return {'note': ('MISMATCH: ' + '; '.join(bad)) if bad else
                    '%(nodes)d nodes, %(shells)d shells, %(solids)d solids, %(beams)d beams, %(parts)d parts' % got}

        def nodes():
            obj = model()
            arr = need(obj, 'get_data_nodearray')()
            n = len(arr)
            note = '%d KWD_Node' % n
            if n and hasattr(arr[0], 'id'):
                note += ', ids %d..%d' % (arr[0].id(), arr[-1].id())
            del arr
            with contextlib.suppress(Skip):
                flat = obj.get_data(selector(cv, 'KWD_NODE_ID_COORDINATES'))
                note += '; id+xyz list of %d items' % len(flat)
                del flat
            return {'note': note}

        def shells():
            obj = model()
            arr = need(obj, 'get_data_shellarray')()
            note = '%d KWD_Shell' % len(arr)
            del arr
            with contextlib.suppress(Skip):
                flat = obj.get_data(selector(cv, 'KWD_SHELL_ID_CONNECTIVITY_MAT'))
                note += '; id+part+nodes list of %d items' % len(flat)
                del flat
            return {'note': note}

        def fields():
            obj = model()
            need(obj, 'get_data')
            sel = selector(cv, 'KWD_DETAILDATA_EXTERNALID')
            asks = [('PART', sample.get('part')), ('SECTION_SHELL', sample.get('shell_section')),
                    ('MAT_PIECEWISE_LINEAR_PLASTICITY', sample.get('material')),
                    ('DEFINE_CURVE', sample.get('curve')), ('NODE', sample.get('node')),
                    ('ELEMENT_SHELL', sample.get('shell')), ('CONTROL_TERMINATION', 1)]
            asks = [(k, i) for k, i in asks if i is not None]
            found, t1 = 0, None
            with quiet_stdout():
                for kwd, ident in asks:
                    d = obj.get_data(sel, kwd, ident)
                    found += bool(d)
                    if kwd == 'SECTION_SHELL':
                        t1 = next((v.get('val') for v in d.values() if v.get('name') == 'T1'), None)
            note = '%d of %d entities found' % (found, len(asks))
            if t1 is not None:
                note += '; SECTION_SHELL %s T1 = %r (&tsh1 is 1.2)' % (sample.get('shell_section'), t1)
            return {'note': note}

        def write():
            obj = model()
            fn = need(obj, 'write')
            os.makedirs(os.path.dirname(merged), exist_ok=True)
            if not fn(merged):
                raise RuntimeError('write returned 0')
            return {'bytes': os.path.getsize(merged), 'note': 'merged deck %s' % merged}

        def write_files():
            obj = model()
            need(obj, 'write')
            info = obj.get_data(selector(cv, 'KWD_GET_SUBSYSINFO'))
            if not info:
                raise RuntimeError('no input files listed (KWD_GET_SUBSYSINFO gave %r)' % (info,))
            os.makedirs(byfile, exist_ok=True)
            names, used = {}, set()
            for sid, name in info.items():
                base = os.path.basename(name) or 'file_%d.k' % sid
                if base in used:
                    base = '%d_%s' % (sid, base)
                used.add(base)
                names[sid] = os.path.join(byfile, base)
            obj.write(names)
            written = [p for p in names.values() if os.path.isfile(p)]
            state['byfile_main'] = names.get(1)
            return {'bytes': sum(os.path.getsize(p) for p in written),
                    'note': '%d of %d files written' % (len(written), len(names))}

        def written(path_key):
            return merged if path_key == 'merged' else state.get('byfile_main')

        def drop_model():
            state['obj'] = None             # the first model goes before the next is read
            gc.collect()

        def reread(path_key):
            def step():
                path = written(path_key)
                if not path or not os.path.isfile(path):
                    raise Skip('no written deck to read')
                files = deck_files(path)
                if a.cold:
                    drop_cache(files)
                obj = load_model(cv, path)
                state['obj'] = obj
                note = ''
                with contextlib.suppress(Skip):
                    got = {k: count_of(cv, obj, s) for s, k in (('KWD_NUM_NODES', 'nodes'), ('KWD_NUM_SHELL', 'shells'))}
                    bad = [k for k in got if k in expect and got[k] != expect[k]]
                    note = ('MISMATCH: %r, deck has %r' % (got, {k: expect[k] for k in bad})) if bad else \
                        '%(nodes)d nodes, %(shells)d shells' % got
                return {'bytes': sum(os.path.getsize(p) for p in files), 'note': note, 'files': files}
            return step

        table = {'load': (load, 'read'), 'counts': (counts, None), 'nodes': (nodes, None),
                 'shells': (shells, None), 'fields': (fields, None), 'write': (write, 'write'),
                 'write_files': (write_files, 'write'), 'reread': (reread('merged'), 'read'),
                 'reread_files': (reread('byfile'), 'read')}
        for s in steps:
            fn, floor = table[s]
            self.measure(s, fn, floor, pre=drop_model if s.startswith('reread') else None)
        state['obj'] = None
        gc.collect()

    def report(self):
        print('deck  %s: %d files, %.1f MB' % (self.deck, len(self.files), self.deck_bytes / MB))
        for n in self.notes:
            print('      ' + n)
        if not self.peak_ok:
            print('      peak memory is the process peak so far (the kernel refused to reset VmHWM)')
        print()
        print('%-13s %8s %7s %8s %8s %8s %9s %9s  %s' % ('step', 'time s', 'cpu s', 'MB', 'MB/s', 'x floor',
                                                         'peak MB', 'peak/deck', 'note'))
        for r in self.rows:
            if r['status'] != 'ok':
                print('%-13s %8s %7s %8s %8s %8s %9s %9s  %s: %s' % (r['step'], '-', '-', '-', '-', '-', '-', '-',
                                                                     r['status'], r.get('note', '')))
                continue
            t, b = r['seconds'], r.get('bytes')
            print('%-13s %8.3f %7s %8s %8s %8s %9.1f %9s  %s' % (
                r['step'], t, '%.3f' % r['cpu_seconds'] if 'cpu_seconds' in r else '-', '%.1f' % (b / MB) if b else '-', '%.0f' % (b / MB / t) if b and t > 0 else '-',
                '%.2f' % r['x_floor'] if 'x_floor' in r else '-', r['peak_mb'],
                '%.2f' % (r['peak_mb'] * 1000 / (self.deck_bytes / 1000)) if r['step'] != 'read floor' else '-',
                r.get('note', '')))
        rus = resource.getrusage(resource.RUSAGE_SELF)
        print('\nprocess peak RSS (ru_maxrss) %.1f MB; %.2f x deck' % (rus.ru_maxrss / 1000.0,
                                                                    rus.ru_maxrss * 1000.0 / self.deck_bytes))

    def as_dict(self):
        return {'deck': self.deck, 'files': len(self.files), 'deck_bytes': self.deck_bytes,
                'notes': self.notes, 'rows': self.rows,
                'ru_maxrss_mb': resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1000.0}


# ---------------------------------------------------------------------------
# Scaling: load time against deck size, one fresh process per deck

def scale(args):
    sys.path.insert(0, HERE)
    import make_deck
    res = []
    for text in args.scale.split(','):
        size = make_deck.parse_size(text)
        folder = os.path.join(args.work, 'deck_%s' % text.strip())
        nodes = max(200, int(size / make_deck.BYTES_PER_NODE))
        t0 = time.perf_counter()
        make_deck.make_deck(folder, nodes, nodes, max(8, nodes // 20), max(4, nodes // 100), seed=args.seed,
                            quiet=True)
        gen = time.perf_counter() - t0
        out = os.path.join(folder, 'run.json')
        cmd = [sys.executable, os.path.abspath(__file__), os.path.join(folder, 'main.k'), '--only', 'load',
               '--json', out, '--build', args.build] + (['--cold'] if args.cold else [])
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        with open(out) as f:
            r = json.load(f)
        rows = {x['step']: x for x in r['rows']}
        res.append((text.strip(), r['deck_bytes'], gen, rows.get('read floor'), rows.get('load')))
        if not args.keep:
            for name in os.listdir(folder):
                if name.endswith('.k'):
                    os.unlink(os.path.join(folder, name))
    print('%-8s %9s %9s %10s %10s %9s %9s %11s %9s %9s' % ('deck', 'MB', 'make s', 'floor s', 'floor MB/s',
                                                           'load s', 'load MB/s', 's per 100MB', 'peak MB',
                                                           'peak/deck'))
    for name, nb, gen, fl, ld in res:
        ok = ld and ld.get('status') == 'ok'
        print('%-8s %9.1f %9.2f %10.3f %10.0f %9s %9s %11s %9s %9s' % (
            name, nb / MB, gen, fl['seconds'], nb / MB / fl['seconds'],
            '%.2f' % ld['seconds'] if ok else '-', '%.0f' % (nb / MB / ld['seconds']) if ok else '-',
            '%.2f' % (ld['seconds'] / (nb / 1e8)) if ok else '-',
            '%.1f' % ld['peak_mb'] if ok else '-', '%.2f' % (ld['peak_mb'] * MB / nb) if ok else '-'))
        if ld and not ok:
            print('         load %s: %s' % (ld.get('status'), ld.get('note')))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('deck', nargs='?', help='main deck file (its includes are found from it)')
    ap.add_argument('--out', help='folder for the written decks (default: bench_out beside the deck)')
    ap.add_argument('--build', default=os.path.join(ROOT, 'build'), help='folder holding the built module')
    ap.add_argument('--only', help='comma-separated steps: ' + ','.join(STEPS))
    ap.add_argument('--cold', action='store_true', help='evict the deck files from the page cache before the '
                                                        'floor read and before the load')
    ap.add_argument('--json', help='also write the figures to this file')
    ap.add_argument('--scale', help='comma-separated deck sizes: make each deck and time its load')
    ap.add_argument('--work', default=os.path.join(tempfile.gettempdir(), 'carvelo_bench'),
                    help='folder for the decks of --scale')
    ap.add_argument('--keep', action='store_true', help='keep the decks of --scale')
    ap.add_argument('--seed', type=int, default=1)
    args = ap.parse_args(argv)
    if args.scale:
        return scale(args)
    if not args.deck:
        ap.error('a deck, or --scale, is needed')
    b = Bench(args)
    b.run()
    b.report()
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(b.as_dict(), f, indent=1)


if __name__ == '__main__':
    main()
