#!/usr/bin/env python3
"""Writes a synthetic keyword deck for the load and write benchmark.

The deck looks like a vehicle model cut down to its bulk: shell panels, foam
blocks and beam lines over many parts, a handful of sections, materials and
curves, node and part sets, one contact, the usual controls, parameters used as
&name in a few fields, and comments; spread over a main deck and includes:

    main.k        *KEYWORD, title, parameters, controls, *INCLUDE lines
    props.k       materials, sections, parts; includes curves.k
    curves.k      *DEFINE_CURVE
    mesh_NN.k     *NODE, *ELEMENT_SHELL, *ELEMENT_SOLID, *ELEMENT_BEAM
    sets.k        *SET_NODE_LIST, *SET_PART_LIST, *CONTACT_...

Every file starts with *KEYWORD and ends with *END. The same arguments and seed
give the same bytes. A manifest.json beside the deck lists the files and the
entity counts, for bench/run.py to compare the module's answers with.

    make_deck.py OUTDIR --size 120MB
    make_deck.py OUTDIR --nodes 1000000 --shells 1000000
"""
import argparse
import json
import math
import os
import random
import re
import time

# Bytes per node of the default mix (one shell per node, a solid per 20 and a
# beam per 100 nodes, half the mesh files with TC/RC columns); measured.
BYTES_PER_NODE = 118.6

SHELLS_PER_PART = 2500
SOLIDS_PER_PART = 2000
BEAMS_PER_PART = 400
MAX_ID = 99999999          # 8-column id fields
CHUNK = 4 << 20            # characters buffered before a write

# Shell sections: (secid, thickness or parameter name, elform or parameter name)
SHELL_SECTIONS = [(1, '&tsh1', '&elfsh'), (2, '&tsh2', '&elfsh'), (3, 0.7, 2), (4, 0.8, 2),
                  (5, 1.0, 16), (6, 1.5, 16), (7, 2.0, 16), (8, 3.0, 2)]
SOLID_SECTIONS = [(11, 1), (12, 2)]
BEAM_SECTIONS = [(21, 1, 30.0, 2.0), (22, 1, 20.0, 1.5)]

# Materials: (mid, type, title); curves of the plastic ones are 1000 + mid.
MATERIALS = [
    (1, 'PIECEWISE_LINEAR_PLASTICITY', 'mild steel'),
    (2, 'PIECEWISE_LINEAR_PLASTICITY', 'high strength steel'),
    (3, 'PIECEWISE_LINEAR_PLASTICITY', 'dual phase steel'),
    (4, 'PIECEWISE_LINEAR_PLASTICITY', 'aluminium sheet'),
    (5, 'PLASTIC_KINEMATIC', 'cast aluminium'),
    (11, 'ELASTIC', 'foam'),
    (12, 'ELASTIC', 'beam steel'),
    (21, 'RIGID', 'rigid fixture'),
]
SHELL_MATS = [1, 2, 3, 4, 5, 21]
SOLID_MATS = [11]
BEAM_MATS = [12]

PARAMETERS = [('R', 'endtim', '0.12'), ('R', 'tsh1', '1.2'), ('R', 'tsh2', '0.9'),
              ('I', 'elfsh', '16'), ('I', 'nip', '5'), ('R', 'e_st', '210000.0'),
              ('R', 'ro_st', '7.85E-9'), ('R', 'dt2ms', '1.0E-6'),
              ('R', 'e_al', '70000.0'), ('R', 'ro_al', '2.7E-9'), ('I', 'npltc', '40')]

UNITS = {'': 1, 'B': 1, 'K': 10**3, 'KB': 10**3, 'M': 10**6, 'MB': 10**6, 'G': 10**9, 'GB': 10**9,
         'KIB': 2**10, 'MIB': 2**20, 'GIB': 2**30}


def parse_size(text):
    """'120MB' -> 120000000 (decimal units; KiB, MiB, GiB binary)."""
    m = re.fullmatch(r'\s*([0-9]*\.?[0-9]+)\s*([A-Za-z]*)\s*', text)
    if not m or m.group(2).upper() not in UNITS:
        raise argparse.ArgumentTypeError('size like 120MB, 1.5GB or 800KB expected: %r' % text)
    return int(float(m.group(1)) * UNITS[m.group(2).upper()])


def f10(x):
    """A real right-aligned in 10 columns, as preprocessors write them."""
    if isinstance(x, str):
        return '%10s' % x
    if x and not 1e-3 <= abs(x) < 1e7:
        s = '%.3E' % x
    elif x == int(x):
        s = '%.1f' % x
    else:
        s = '%.6g' % x
    return '%10s' % s


def i10(x):
    return '%10s' % x


def card(*fields):
    return ''.join(f if isinstance(f, str) and len(f) == 10 else
                   (i10(f) if isinstance(f, int) else f10(f)) for f in fields) + '\n'


class Writer:
    """A deck file written in large chunks."""

    def __init__(self, path):
        self.path = path
        self.f = open(path, 'w', encoding='ascii', newline='\n')
        self.buf = []
        self.size = 0

    def put(self, text):
        self.buf.append(text)
        self.size += len(text)
        if self.size >= CHUNK:
            self.flush()

    def lines(self, lines):
        self.buf.extend(lines)
        self.size += sum(map(len, lines))
        if self.size >= CHUNK:
            self.flush()

    def flush(self):
        self.f.write(''.join(self.buf))
        self.buf = []
        self.size = 0

    def close(self):
        self.flush()
        self.f.close()


# ---------------------------------------------------------------------------
# Plan: counts, parts, id ranges. Everything the writers need, decided first.

class Patch:
    """A shell panel: `n` nodes on rows of `nx`; the last row may be short."""

    def __init__(self, pid, n, nx):
        self.pid, self.n, self.nx = pid, n, nx
        self.rows = -(-n // nx)
        self.last = n - (self.rows - 1) * nx

    def quads(self):
        if self.rows < 2:
            return 0
        return (self.rows - 2) * (self.nx - 1) + max(0, self.last - 1)


class Block:
    """A solid block of nx * ny * nz nodes; `hexes` of its cells are meshed."""

    def __init__(self, pid, hexes):
        self.pid, self.hexes = pid, hexes
        self.nz = 5
        layer = -(-hexes // (self.nz - 1))
        self.nx = max(2, int(math.sqrt(layer))) + 1
        self.ny = -(-layer // (self.nx - 1)) + 1
        self.n = self.nx * self.ny * self.nz


class Line:
    """A beam line of `beams` beams, plus one orientation node."""

    def __init__(self, pid, beams):
        self.pid, self.beams = pid, beams
        self.n = beams + 2


def split(total, parts):
    """`total` split into `parts` near-equal positive shares (fewer when total is small)."""
    parts = max(1, min(parts, total)) if total else 0
    return [total * (i + 1) // parts - total * i // parts for i in range(parts)]


class Plan:
    def __init__(self, nodes, shells, solids, beams, includes, seed):
        self.seed = seed
        self.nodes, self.shells, self.solids, self.beams = nodes, shells, solids, beams
        rng = random.Random(seed)
        k = includes
        # Solid blocks and beam lines first; the shell panels take the nodes left.
        blocks = [Block(0, h) for h in split(solids, -(-solids // SOLIDS_PER_PART))]
        lines = [Line(0, b) for b in split(beams, -(-beams // BEAMS_PER_PART))]
        shell_nodes = nodes - sum(b.n for b in blocks) - sum(l.n for l in lines)
        nparts = max(1, min(max(k, -(-shells // SHELLS_PER_PART)), shell_nodes // 16))
        if shell_nodes < 16 * nparts or (shells and shell_nodes < 8):
            raise SystemExit('make_deck: %d nodes are too few for %d shells, %d solids and %d beams'
                             % (nodes, shells, solids, beams))
        patches = []
        for n in split(shell_nodes, nparts):
            nx = max(3, min(int(math.sqrt(n * 1.6)), n // 3))
            patches.append(Patch(0, n, nx))
        quads = sum(p.quads() for p in patches)
        if shells > 2 * quads:
            raise SystemExit('make_deck: %d shells need more than %d nodes' % (shells, nodes))
        self.quads = quads
        # Quads split in two triangles (more shells than quads) or left out
        # (openings; fewer shells than quads), spread evenly over the mesh.
        self.split_tri = max(0, shells - quads)
        self.dropped = max(0, quads - shells)

        # Spread the meshes over the include files; id ranges per file in a
        # seeded order, so that the files are not read in id order.
        self.files = []
        order = list(range(k))
        rng.shuffle(order)

        def chunk(items, i):
            return items[len(items) * i // k:len(items) * (i + 1) // k]

        for i in range(k):
            self.files.append({'name': 'mesh_%02d.k' % (i + 1), 'slot': order[i], 'long': i % 2 == 0,
                               'patches': chunk(patches, i), 'blocks': chunk(blocks, i), 'lines': chunk(lines, i)})
        # Ids of one file: nodes from its base, shells from its base, solids and
        # beams each from the next thousand after the previous kind.
        span = 0
        for f in self.files:
            q = sum(p.quads() for p in f['patches'])
            span = max(span, sum(p.n for p in f['patches']) + sum(b.n for b in f['blocks'])
                       + sum(l.n for l in f['lines']),
                       (2 * q if self.split_tri else q) + sum(b.hexes for b in f['blocks'])
                       + sum(l.beams for l in f['lines']) + 3000)
        self.stride = 10 ** len(str(int(span * 1.1)))
        if self.stride * k > MAX_ID:
            raise SystemExit('make_deck: ids do not fit 8 columns; use fewer nodes or fewer --includes')
        parts_per_file = max(len(f['patches']) + len(f['blocks']) + len(f['lines']) for f in self.files)
        self.pstride = 10 ** len(str(parts_per_file + 10))

        # Part ids, sections and materials.
        self.parts = []
        for f in self.files:
            pid = (f['slot'] + 1) * self.pstride
            for kind, items in (('shell', f['patches']), ('solid', f['blocks']), ('beam', f['lines'])):
                for item in items:
                    pid += 1
                    item.pid = pid
                    if kind == 'shell':
                        sec = rng.choice(SHELL_SECTIONS)[0]
                        mid = rng.choice(SHELL_MATS)
                    elif kind == 'solid':
                        sec, mid = rng.choice(SOLID_SECTIONS)[0], rng.choice(SOLID_MATS)
                    else:
                        sec, mid = rng.choice(BEAM_SECTIONS)[0], rng.choice(BEAM_MATS)
                    self.parts.append((pid, kind, sec, mid, f['name']))


# ---------------------------------------------------------------------------
# Mesh files

NODE_FMT = '%8d%16.6f%16.6f%16.6f\n'
NODE_FMT_LONG = '%8d%16.6f%16.6f%16.6f       0       0\n'
SHELL_FMT = '%8d%8d%8d%8d%8d%8d\n'
SOLID_FMT = '%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n'
BEAM_FMT = '%8d%8d%8d%8d%8d\n'


def write_mesh(w, plan, f, counts, rng):
    base = f['slot'] * plan.stride
    fmt = NODE_FMT_LONG if f['long'] else NODE_FMT
    w.put('*KEYWORD\n$\n$ Assembly %s: %d shell, %d solid and %d beam parts\n$\n'
          % (f['name'][:-2], len(f['patches']), len(f['blocks']), len(f['lines'])))

    # Nodes: panels (gently curved), then blocks, then beam lines.
    if f['patches'] or f['blocks'] or f['lines']:
        w.put('*NODE\n$#   nid               x               y               z' +
              ('      tc      rc\n' if f['long'] else '\n'))
    nid = base
    starts = []
    for p in f['patches']:
        starts.append(nid + 1)
        h = 4.0 + rng.random() * 4.0
        x0, y0, z0 = rng.uniform(-2500, 2500), rng.uniform(-900, 900), rng.uniform(0, 1400)
        a, kx, ky = rng.uniform(5, 60), rng.uniform(0.002, 0.02), rng.uniform(0.002, 0.02)
        xs = [x0 + i * h + 0.37 * math.sin(i * 1.7) for i in range(p.nx)]
        zs = [z0 + a * math.cos(i * h * kx) for i in range(p.nx)]
        w.put('$ part %d\n' % p.pid)
        for j in range(p.rows):
            y = y0 + j * h
            zr = a * math.sin(j * h * ky)
            cnt = p.nx if j < p.rows - 1 else p.last
            w.lines([fmt % (nid + i + 1, xs[i], y, zs[i] + zr) for i in range(cnt)])
            nid += cnt
    bstarts = []
    for b in f['blocks']:
        bstarts.append(nid + 1)
        h = 6.0 + rng.random() * 4.0
        x0, y0, z0 = rng.uniform(-2500, 2500), rng.uniform(-900, 900), rng.uniform(0, 1400)
        w.put('$ part %d\n' % b.pid)
        for kz in range(b.nz):
            for j in range(b.ny):
                y, z = y0 + j * h, z0 + kz * h * 0.8
                w.lines([fmt % (nid + i + 1, x0 + i * h, y, z) for i in range(b.nx)])
                nid += b.nx
    lstarts = []
    for l in f['lines']:
        lstarts.append(nid + 1)
        h = 10.0 + rng.random() * 10.0
        x0, y0, z0 = rng.uniform(-2500, 2500), rng.uniform(-900, 900), rng.uniform(0, 1400)
        w.lines([fmt % (nid + i + 1, x0 + i * h, y0, z0) for i in range(l.beams + 1)])
        w.put(fmt % (nid + l.beams + 2, x0, y0 + 100.0, z0))   # orientation node
        nid += l.n
    counts['nodes'] += nid - base
    counts.setdefault('_first_node', base + 1)

    eid = base
    if f['patches']:
        w.put('*ELEMENT_SHELL\n$#   eid     pid      n1      n2      n3      n4\n')
        q = counts['_quad']
        Q, D, E = plan.quads, plan.split_tri, plan.dropped
        for p, s0 in zip(f['patches'], starts):
            pid = p.pid
            lines = []
            for j in range(p.rows - 1):
                r0 = s0 + j * p.nx
                r1 = r0 + p.nx
                width = p.nx if j + 1 < p.rows - 1 else p.last
                for i in range(width - 1):
                    n1, n2, n3, n4 = r0 + i, r0 + i + 1, r1 + i + 1, r1 + i
                    if E and (q + 1) * E // Q > q * E // Q:
                        pass                                    # opening
                    elif D and (q + 1) * D // Q > q * D // Q:
                        lines.append(SHELL_FMT % (eid + 1, pid, n1, n2, n3, n3))
                        lines.append(SHELL_FMT % (eid + 2, pid, n1, n3, n4, n4))
                        eid += 2
                    else:
                        eid += 1
                        lines.append(SHELL_FMT % (eid, pid, n1, n2, n3, n4))
                    q += 1
            w.lines(lines)
        counts['_quad'] = q
        counts['shells'] += eid - base
        if eid > base:
            counts.setdefault('_first_shell', base + 1)

    if f['blocks']:
        eid = base + -(-(eid - base + 1) // 1000) * 1000
        first = eid
        w.put('*ELEMENT_SOLID\n$#   eid     pid      n1      n2      n3      n4      n5      n6      n7      n8\n')
        for b, s0 in zip(f['blocks'], bstarts):
            lines = []
            left = b.hexes
            lay, row = b.nx * b.ny, b.nx
            for kz in range(b.nz - 1):
                for j in range(b.ny - 1):
                    for i in range(b.nx - 1):
                        if not left:
                            break
                        n1 = s0 + kz * lay + j * row + i
                        n4 = n1 + row
                        eid += 1
                        lines.append(SOLID_FMT % (eid, b.pid, n1, n1 + 1, n4 + 1, n4,
                                                  n1 + lay, n1 + 1 + lay, n4 + 1 + lay, n4 + lay))
                        left -= 1
            w.lines(lines)
        counts['solids'] += eid - first
        counts.setdefault('_first_solid', first + 1)

    if f['lines']:
        eid = base + -(-(eid - base + 1) // 1000) * 1000
        first = eid
        w.put('*ELEMENT_BEAM\n$#   eid     pid      n1      n2      n3\n')
        for l, s0 in zip(f['lines'], lstarts):
            orient = s0 + l.beams + 1
            w.lines([BEAM_FMT % (eid + i + 1, l.pid, s0 + i, s0 + i + 1, orient) for i in range(l.beams)])
            eid += l.beams
        counts['beams'] += eid - first
        counts.setdefault('_first_beam', first + 1)
    w.put('*END\n')
    f['starts'] = starts


# ---------------------------------------------------------------------------
# Properties, curves, sets, main deck

def write_curves(w, counts):
    w.put('*KEYWORD\n$\n$ Yield curves: effective plastic strain against true stress\n$\n')
    for mid, typ, title in MATERIALS:
        if typ != 'PIECEWISE_LINEAR_PLASTICITY':
            continue
        sy = {1: 180.0, 2: 340.0, 3: 500.0, 4: 120.0}[mid]
        w.put('*DEFINE_CURVE\n$ %s\n$#    lcid      sidr       sfa       sfo      offa      offo    dattyp     lcint\n'
              % title)
        w.put(card(1000 + mid, 0, 1.0, 1.0, 0.0, 0.0, 0, 0))
        w.put('$#                a1                  o1\n')
        for i in range(12):
            eps = 0.02 * i * i
            w.put('%20.6f%20.4f\n' % (eps, sy * (1.0 + 2.2 * eps) ** 0.22))
        counts['curves'] += 1
    w.put('*END\n')


def write_props(w, plan, counts):
    w.put('*KEYWORD\n$\n$ Materials, sections and parts\n$\n*INCLUDE\ncurves.k\n')
    for mid, typ, title in MATERIALS:
        w.put('*MAT_%s\n$ %s\n' % (typ, title))
        al = mid in (4, 5)
        ro, e = ('&ro_al', '&e_al') if al else ('&ro_st', '&e_st')
        if typ == 'PIECEWISE_LINEAR_PLASTICITY':
            w.put('$#     mid        ro         e        pr      sigy      etan      fail      tdel\n')
            w.put(card(mid, f10(ro), f10(e), 0.3, 0.0, 0.0, 1.0e21, 0.0))
            w.put('$#       c         p      lcss      lcsr        vp       lcf\n')
            w.put(card(0.0, 0.0, 1000 + mid, 0, 0.0, 0))
            w.put('$#    eps1      eps2      eps3      eps4      eps5      eps6      eps7      eps8\n')
            w.put(card(*[0.0] * 8))
            w.put('$#     es1       es2       es3       es4       es5       es6       es7       es8\n')
            w.put(card(*[0.0] * 8))
        elif typ == 'PLASTIC_KINEMATIC':
            w.put('$#     mid        ro         e        pr      sigy      etan      beta\n')
            w.put(card(mid, f10(ro), f10(e), 0.33, 160.0, 700.0, 0.0))
            w.put('$#     src       srp        fs        vp\n')
            w.put(card(0.0, 0.0, 0.25, 0.0))
        elif typ == 'ELASTIC':
            w.put('$#     mid        ro         e        pr        da        db  not used\n')
            if mid == 11:
                w.put(card(mid, 3.0e-11, 12.0, 0.05, 0.0, 0.0, 0.0))
            else:
                w.put(card(mid, f10('&ro_st'), f10('&e_st'), 0.3, 0.0, 0.0, 0.0))
        elif typ == 'RIGID':
            w.put('$#     mid        ro         e        pr         n    couple         m  alias/re\n')
            w.put(card(mid, 7.85e-9, 210000.0, 0.3, 0.0, 0.0, 0.0, 0.0))
            w.put('$#     cmo      con1      con2\n')
            w.put(card(1.0, 7, 7))
            w.put('$#lco or a1       a2        a3        v1        v2        v3\n')
            w.put(card(0.0, 0.0, 0.0, 0.0, 0.0, 0.0))
        counts['materials'] += 1
    for secid, t, elform in SHELL_SECTIONS:
        w.put('*SECTION_SHELL\n$#   secid    elform      shrf       nip     propt   qr/irid     icomp     setyp\n')
        nip = '      &nip' if secid == 2 else 5
        w.put(card(secid, elform if isinstance(elform, int) else f10(elform), 0.8333, nip, 1.0, 0, 0, 1))
        w.put('$#      t1        t2        t3        t4      nloc     marea      idof    edgset\n')
        w.put(card(*([t if isinstance(t, float) else f10(t)] * 4), 0.0, 0.0, 0.0, 0))
        counts['sections'] += 1
    for secid, elform in SOLID_SECTIONS:
        w.put('*SECTION_SOLID\n$#   secid    elform       aet\n')
        w.put(card(secid, elform, 0))
        counts['sections'] += 1
    for secid, elform, ts, tt in BEAM_SECTIONS:
        w.put('*SECTION_BEAM\n$#   secid    elform      shrf   qr/irid       cst     scoor       nsm\n')
        w.put(card(secid, elform, 0.8333, 2, 1.0, 0.0, 0.0))
        w.put('$#     ts1       ts2       tt1       tt2     nsloc     ntloc\n')
        w.put(card(ts, ts, tt, tt, 0.0, 0.0))
        counts['sections'] += 1
    for pid, kind, sec, mid, fname in plan.parts:
        w.put('*PART\n$#                                                                         title\n')
        w.put('%s %s part %d\n' % (fname[:-2], kind, pid))
        w.put('$#     pid     secid       mid     eosid      hgid      grav    adpopt      tmid\n')
        w.put(card(pid, sec, mid, 0, 0, 0, 0, 0) if pid % 3 else card(pid, sec, mid))
        counts['parts'] += 1
    w.put('*END\n')


def id_cards(ids):
    return ['%10d%10d%10d%10d%10d%10d%10d%10d\n' % tuple(ids[i:i + 8]) if len(ids) - i >= 8 else
            ''.join('%10d' % v for v in ids[i:]) + '\n' for i in range(0, len(ids), 8)]


def write_sets(w, plan, counts):
    w.put('*KEYWORD\n$\n$ Sets and contact\n$\n')
    shell_pids = [p[0] for p in plan.parts if p[1] == 'shell']
    solid_pids = [p[0] for p in plan.parts if p[1] == 'solid']
    for sid, title, pids in ((1, 'all shell parts', shell_pids), (2, 'all solid parts', solid_pids),
                             (3, 'all parts', [p[0] for p in plan.parts])):
        if not pids:
            continue
        w.put('*SET_PART_LIST\n$ %s\n$#     sid       da1       da2       da3       da4    solver\n' % title)
        w.put(card(sid, 0.0, 0.0, 0.0, 0.0, '      MECH'))
        w.put('$#    pid1      pid2      pid3      pid4      pid5      pid6      pid7      pid8\n')
        w.lines(id_cards(pids))
        counts['part_sets'] += 1
    # One node set per mesh file: the first row of each of its panels (clamped edges).
    for i, f in enumerate(plan.files):
        ids = []
        for p, s0 in zip(f['patches'], f['starts']):
            ids.extend(range(s0, s0 + p.nx))
        if not ids:
            continue
        w.put('*SET_NODE_LIST\n$ clamped edges of %s\n$#     sid       da1       da2       da3       da4    solver\n'
              % f['name'])
        w.put(card(100 + i + 1, 0.0, 0.0, 0.0, 0.0, '      MECH'))
        w.lines(id_cards(ids))
        counts['node_sets'] += 1
        counts['node_set_ids'] += len(ids)
    w.put('*CONTACT_AUTOMATIC_SINGLE_SURFACE\n$ body in white self contact\n')
    w.put('$#   surfa     surfb  surfatyp  surfbtyp   saboxid   sbboxid      sapr      sbpr\n')
    w.put(card(1, 0, 2, 0, 0, 0, 1, 0))
    w.put('$#      fs        fd        dc        vc       vdc    penchk        bt        dt\n')
    w.put(card(0.2, 0.15, 0.0, 0.0, 10.0, 0, 0.0, 1.0e20))
    w.put('$#    sfsa      sfsb      sast      sbst     sfsat     sfsbt       fsf       vsf\n')
    w.put(card(1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0))
    counts['contacts'] += 1
    w.put('*END\n')


def write_main(w, plan, names, counts):
    w.put('*KEYWORD\n$\n$ Synthetic deck for the load and write benchmark (seed %d)\n'
          '$ %d nodes, %d shells, %d solids, %d beams in %d parts\n$\n'
          % (plan.seed, plan.nodes, plan.shells, plan.solids, plan.beams, len(plan.parts)))
    w.put('*TITLE\nBenchmark vehicle, %d nodes\n' % plan.nodes)
    w.put('*PARAMETER\n$#  prmr1      val1     prmr2      val2     prmr3      val3     prmr4      val4\n')
    for i in range(0, len(PARAMETERS), 4):
        w.put(''.join('%-10s%10s' % (t + ' ' + n, v) for t, n, v in PARAMETERS[i:i + 4]) + '\n')
    counts['parameters'] = len(PARAMETERS)
    w.put('$\n$ Run controls\n$\n')
    w.put('*CONTROL_TERMINATION\n$#  endtim    endcyc     dtmin    endeng    endmas     nosol\n')
    w.put(card(f10('&endtim'), 0, 0.0, 0.0, 1.0e8, 0))
    w.put('*CONTROL_TIMESTEP\n$#  dtinit    tssfac      isdo    tslimt     dt2ms      lctm     erode     ms1st\n')
    w.put(card(0.0, 0.9, 0, 0.0, f10('-&dt2ms'), 0, 1, 0))
    w.put('*CONTROL_ENERGY\n$#    hgen      rwen    slnten     rylen     irgen     maten     drlen     disen\n')
    w.put(card(2, 2, 2, 2, 2, 1, 1, 1))
    w.put('*CONTROL_SHELL\n$#  wrpang     esort     irnxx    istupd    theory       bwc     miter      proj\n')
    w.put(card(20.0, 1, -1, 1, 2, 2, 1, 0))
    w.put('*CONTROL_HOURGLASS\n$#     ihq        qh\n')
    w.put(card(4, 0.05))
    w.put('*CONTROL_CONTACT\n$#  slsfac    rwpnal    islchk    shlthk    penopt    thkchg     orien    enmass\n')
    w.put(card(0.1, 0.0, 2, 1, 1, 0, 1, 0))
    w.put('*DATABASE_GLSTAT\n$#      dt    binary      lcur     ioopt\n')
    w.put(card(1.0e-4, 3, 0, 1))
    w.put('*DATABASE_BINARY_D3PLOT\n$#      dt      lcdt      beam     npltc    psetid\n')
    w.put(card(0.0, 0, 0, f10('&npltc'), 0))
    w.put('$\n$ Model\n$\n')
    for name in names:
        w.put('*INCLUDE\n%s\n' % name)
    w.put('*END\n')


def make_deck(outdir, nodes, shells, solids, beams, includes=None, seed=1, main='main.k', quiet=False):
    """Writes the deck; returns the manifest (also written as manifest.json)."""
    t0 = time.time()
    if includes is None:
        includes = max(2, min(12, round(nodes / 125000)))
    os.makedirs(outdir, exist_ok=True)
    plan = Plan(nodes, shells, solids, beams, includes, seed)
    rng = random.Random(seed * 7919 + 1)
    counts = dict.fromkeys(['nodes', 'shells', 'solids', 'beams', 'parts', 'materials', 'sections',
                            'curves', 'part_sets', 'node_sets', 'node_set_ids', 'contacts', '_quad'], 0)
    files = []

    def write(name, fn, *args):
        w = Writer(os.path.join(outdir, name))
        fn(w, *args)
        w.close()
        files.append(name)

    mesh = [f['name'] for f in plan.files]
    write(main, write_main, plan, ['props.k'] + mesh + ['sets.k'], counts)
    write('props.k', write_props, plan, counts)
    write('curves.k', write_curves, counts)
    for f in plan.files:
        write(f['name'], write_mesh, plan, f, counts, rng)
    write('sets.k', write_sets, plan, counts)
    sample = {k[7:]: counts.pop(k) for k in list(counts) if k.startswith('_first_')}
    sample.update(part=plan.parts[0][0], shell_section=SHELL_SECTIONS[0][0], material=MATERIALS[0][0],
                  curve=1000 + MATERIALS[0][0])
    del counts['_quad']
    assert (counts['nodes'], counts['shells'], counts['solids'], counts['beams']) == (nodes, shells, solids, beams), counts
    sizes = {n: os.path.getsize(os.path.join(outdir, n)) for n in files}
    manifest = {'main': main, 'seed': seed, 'files': files, 'bytes': sum(sizes.values()),
                'file_bytes': sizes, 'counts': counts, 'sample': sample}
    with open(os.path.join(outdir, 'manifest.json'), 'w') as fh:
        json.dump(manifest, fh, indent=1)
    if not quiet:
        dt = time.time() - t0
        print('%s: %.1f MB in %d files, %d nodes, %d shells, %d solids, %d beams, %d parts; %.1f s (%.0f MB/s)'
              % (os.path.join(outdir, main), manifest['bytes'] / 1e6, len(files), nodes, shells, solids, beams,
                 counts['parts'], dt, manifest['bytes'] / 1e6 / max(dt, 1e-9)))
    return manifest


def counts_for(args):
    nodes, shells = args.nodes, args.shells
    if args.size is not None:
        if nodes or shells:
            raise SystemExit('make_deck: give --size or --nodes/--shells, not both')
        nodes = shells = max(200, int(args.size / BYTES_PER_NODE))
    nodes = nodes or shells
    shells = shells if shells is not None else nodes
    if not nodes:
        raise SystemExit('make_deck: give --size, or --nodes and/or --shells')
    solids = args.solids if args.solids is not None else max(8, shells // 20)
    beams = args.beams if args.beams is not None else max(4, shells // 100)
    return nodes, shells, solids, beams


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('outdir', help='folder to write the deck into (made when missing)')
    ap.add_argument('--size', type=parse_size, help='approximate deck size, e.g. 120MB (1MB to 500MB)')
    ap.add_argument('--nodes', type=int, help='number of nodes (exact)')
    ap.add_argument('--shells', type=int, help='number of shells (exact; default: as many as nodes)')
    ap.add_argument('--solids', type=int, help='number of solids (default: shells / 20)')
    ap.add_argument('--beams', type=int, help='number of beams (default: shells / 100)')
    ap.add_argument('--includes', type=int, help='number of mesh include files (default by size, 2 to 12)')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--main', default='main.k', help='file name of the main deck')
    args = ap.parse_args(argv)
    if args.includes is not None and args.includes < 1:
        ap.error('--includes must be at least 1')
    make_deck(args.outdir, *counts_for(args), includes=args.includes, seed=args.seed, main=args.main)


if __name__ == '__main__':
    main()
