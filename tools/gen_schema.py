#!/usr/bin/env python3
"""Compile the keyword schema data (src/schema/data) into static C++ tables.

The data format is described in src/schema/data/README.md. Usage:

    gen_schema.py --data DIR --out DIR     generate (files are rewritten only when changed)
    gen_schema.py --data DIR --check       validate only

Output in --out (the build's gen/schema): k_<group>.cpp per group file,
keyword.cpp (directory and the other tables), kwdregistry.cpp (name -> object
lookup), kwdtables.h (included as "schema/kwdtables.h") and kinds.h (kinds and
keyword codes by name, included as "schema/kinds.h").

A broken invariant stops the build: every error is printed as
"file:line: error: ..." and the exit status is 1. Irregularities that the data
keeps on purpose are printed as warnings.
"""

import argparse
import os
import re
import sys

# --------------------------------------------------------------------------
# constants of the tables

TYPE_CODES = {'int': 1, 'real': 2, 'text': 0, 'int_from_real': -1, 'kept_text': -2}
ALLOWED_WIDTHS = {8, 9, 10, 16, 20, 40, 60, 70, 80, 256, 512}
DEAD_LINKS = {168, 169, 170, 190}      # stored as 0: name no kind link row
MAX_LINK_ROW = 167
MAX_RECORD_SLOTS = 10000
MAX_VERSION = 14
NUM_KINDS = 1447
PLACEHOLDER = 'placeholder'
PLACEHOLDER_FIELDS = 'placeholder_fields'
PLACEHOLDER_CARDS = 'placeholder_cards'
# Sizes that code declares; the data must produce exactly these.
FIXED_SIZES = {'keywordbt_status': 63, 'kindlinktable': 169, 'set_general_part': 5,
               'bigid_array': 124}
EXPECTED_VARIANTS = 2945
EXPECTED_ALIASES = 530
# The one conditional link whose controlling field lies on the card before.
CROSS_CARD_LINK = ('el_seatbelt_pretensioner2', 0)
PART_OR_PART_SET_LINK = -41


class Loc:
    __slots__ = ('file', 'line')

    def __init__(self, file, line):
        self.file, self.line = file, line

    def __str__(self):
        return '%s:%d' % (self.file, self.line)


class Diag:
    def __init__(self):
        self.errors = []
        self.warnings = []

    def error(self, loc, msg):
        self.errors.append('%s: error: %s' % (loc, msg))

    def warn(self, loc, msg):
        self.warnings.append('%s: warning: %s' % (loc, msg))


D = Diag()

# --------------------------------------------------------------------------
# lexer

TOKEN_RE = re.compile(r'(?:[^\s"#]|"(?:[^"\\]|\\.)*")+|#.*')


def unquote(s):
    out = []
    i = 0
    while i < len(s):
        c = s[i]
        if c == '"':
            j = i + 1
            while s[j] != '"':
                if s[j] == '\\':
                    nxt = s[j + 1]
                    out.append('\n' if nxt == 'n' else nxt)
                    j += 2
                else:
                    out.append(s[j])
                    j += 1
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def tokenize(text, loc):
    toks = []
    pos = 0
    for m in TOKEN_RE.finditer(text):
        if text[pos:m.start()].strip():
            D.error(loc, 'unterminated quote')
            return None
        pos = m.end()
        t = m.group(0)
        if t.startswith('#'):
            break
        toks.append(t)
    else:
        if text[pos:].strip():
            D.error(loc, 'unterminated quote')
            return None
    return toks


def split_opt(tok):
    """'key=value' -> (key, unquoted value); anything else -> (None, unquoted)."""
    m = re.match(r'^([A-Za-z_][A-Za-z0-9_]*)=(.*)$', tok, re.S)
    if m and not tok.startswith('"'):
        return m.group(1), unquote(m.group(2))
    return None, unquote(tok)


def read_lines(path, rel):
    """Yields (loc, indented, tokens) for every non-empty line."""
    with open(path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            raw = raw.rstrip('\n')
            loc = Loc(rel, no)
            toks = tokenize(raw, loc)
            if not toks:
                continue
            yield loc, raw[:1] in (' ', '\t'), toks


def parse_int(tok, loc, what):
    try:
        return int(tok, 0)
    except ValueError:
        D.error(loc, '%s: not an integer: %r' % (what, tok))
        return None


# --------------------------------------------------------------------------
# schema objects

class Field:
    __slots__ = ('loc', 'name', 'type', 'width', 'column', 'link', 'tc', 'defval', 'help')


class FieldArray:
    def __init__(self, name, loc, placeholder=False):
        self.name, self.loc, self.placeholder = name, loc, placeholder
        self.fields = []
        self.file = None


class CardEntry:
    __slots__ = ('loc', 'fields', 'nfield', 'version', 'extra')


class CardList:
    def __init__(self, name, loc, placeholder=False):
        self.name, self.loc, self.placeholder = name, loc, placeholder
        self.cards = []
        self.file = None

    def base_count(self):
        return sum(1 for c in self.cards if not c.extra)


class Row:
    __slots__ = ('loc', 'option', 'opcode', 'cards', 'ncard', 'flags', 'target', 'target_op', 'resolved')


class GroupFile:
    def __init__(self, path, rel, stem):
        self.path, self.rel, self.stem = path, rel, stem
        self.word = None
        self.loc = None
        self.rows = []
        self.aliases = []
        self.objects = []      # FieldArray / CardList in file order
        self.helps = {}


class Schema:
    def __init__(self):
        self.groups = []           # GroupFile, by directory order after linking
        self.fields = {}           # name -> FieldArray
        self.cards = {}            # name -> CardList
        self.second_names = []     # (alias, target, loc)
        self.title_file = None     # GroupFile-like holder of tables/titles.kwd objects
        self.directory = []
        self.kinds = []
        self.links = []
        self.set_general = {}      # name -> [(code, word)]
        self.set_general_order = []
        self.layouts = {}          # name -> dict
        self.bigid = []
        self.keyword_list2 = []
        self.named = []            # (sort, name, loc)
        self.listed = {}           # group word -> (loc, [(loc, option, opcode)], [(loc, spelling, target)])


# --------------------------------------------------------------------------
# parsing of group files and object blocks

def define(schema, obj, table, loc):
    other = schema.fields.get(obj.name) or schema.cards.get(obj.name)
    if other is not None or obj.name in (PLACEHOLDER, PLACEHOLDER_FIELDS, PLACEHOLDER_CARDS):
        D.error(loc, 'name %s is defined twice (first at %s)' % (obj.name, other.loc if other else 'generator'))
        return False
    table[obj.name] = obj
    return True


def parse_field_row(toks, loc, helps, prev):
    if len(toks) < 4:
        D.error(loc, 'field row needs: name type width column [options]')
        return None
    f = Field()
    f.loc = loc
    f.name = unquote(toks[0])
    t = toks[1]
    if t in TYPE_CODES:
        f.type = TYPE_CODES[t]
    else:
        f.type = parse_int(t, loc, 'field type')
        if f.type is None:
            return None
        if f.type not in TYPE_CODES.values():
            D.error(loc, 'unknown field type %s' % t)
            return None
    f.width = parse_int(toks[2], loc, 'width')
    if toks[3] == '+':
        f.column = (prev.column + prev.width) if prev else 0
    else:
        f.column = parse_int(toks[3], loc, 'column')
    if f.width is None or f.column is None:
        return None
    f.link, f.tc, f.defval, f.help = 0, 0, None, None
    for tok in toks[4:]:
        key, val = split_opt(tok)
        if key == 'link':
            v = parse_int(val, loc, 'link')
            if v is None:
                return None
            if val.lower().startswith('0x') and v >= 0x8000:
                v -= 0x10000
            f.link = v
        elif key == 'tc':
            f.tc = parse_int(val, loc, 'transform class')
            if f.tc is None:
                return None
        elif key == 'def':
            f.defval = val
        elif key == 'help':
            if val.startswith('@'):
                if val[1:] not in helps:
                    D.error(loc, 'unknown help text @%s' % val[1:])
                    return None
                f.help = helps[val[1:]]
            else:
                f.help = val
        else:
            D.error(loc, 'unknown field option %r' % tok)
            return None
    return f


def parse_card_row(toks, loc):
    c = CardEntry()
    c.loc = loc
    c.extra = False
    if toks[0] == 'extra':
        c.extra = True
        toks = toks[1:]
        if not toks:
            D.error(loc, 'extra without a card')
            return None
    c.fields = None if toks[0] == '-' else toks[0]
    c.nfield = None
    c.version = 0
    for tok in toks[1:]:
        key, val = split_opt(tok)
        if key == 'n':
            c.nfield = parse_int(val, loc, 'field count')
        elif key == 'v':
            c.version = parse_int(val, loc, 'version')
        else:
            D.error(loc, 'unknown card option %r' % tok)
            return None
    if c.fields is None and c.nfield:
        D.error(loc, 'a card without fields cannot have a field count')
    return c


def parse_data_file(schema, gf, allow_rows):
    """Parses a group file (allow_rows) or tables/titles.kwd (objects only)."""
    block = None     # FieldArray, CardList or None
    for loc, indented, toks in read_lines(gf.path, gf.rel):
        if indented:
            if isinstance(block, FieldArray):
                if block.placeholder:
                    D.error(loc, 'placeholder %s cannot have rows' % block.name)
                    continue
                f = parse_field_row(toks, loc, gf.helps, block.fields[-1] if block.fields else None)
                if f:
                    block.fields.append(f)
            elif isinstance(block, CardList):
                if block.placeholder:
                    D.error(loc, 'placeholder %s cannot have rows' % block.name)
                    continue
                c = parse_card_row(toks, loc)
                if c:
                    block.cards.append(c)
            else:
                D.error(loc, 'indented row outside a cards or fields block')
            continue
        block = None
        d = toks[0]
        if d == 'group' and allow_rows:
            if gf.word is not None or len(toks) != 2:
                D.error(loc, 'one "group WORD" directive per file')
                continue
            gf.word = unquote(toks[1])
            gf.loc = loc
        elif d in ('variant', 'alias') and allow_rows:
            if gf.word is None:
                D.error(loc, 'group directive must come first')
                continue
            parse_row(gf, d, toks, loc)
        elif d in ('cards', 'fields'):
            if len(toks) not in (2, 3) or (len(toks) == 3 and toks[2] != PLACEHOLDER):
                D.error(loc, '%s NAME [placeholder]' % d)
                continue
            name = toks[1]
            if not re.match(r'^[a-z_][a-z0-9_]*$', name):
                D.error(loc, 'object name %r is not a lower-case C++ identifier' % name)
                continue
            ph = len(toks) == 3
            obj = FieldArray(name, loc, ph) if d == 'fields' else CardList(name, loc, ph)
            obj.file = gf
            if define(schema, obj, schema.fields if d == 'fields' else schema.cards, loc):
                gf.objects.append(obj)
                block = obj
        elif d == 'help':
            if len(toks) != 3:
                D.error(loc, 'help ID "text"')
                continue
            if toks[1] in gf.helps:
                D.error(loc, 'help text %s defined twice' % toks[1])
            gf.helps[toks[1]] = unquote(toks[2])
        elif d == 'name':
            if len(toks) != 4 or toks[2] != '=':
                D.error(loc, 'name ALIAS = OBJECT')
                continue
            schema.second_names.append((toks[1], toks[3], loc, gf))
        else:
            D.error(loc, 'unknown directive %r' % d)


def parse_row(gf, d, toks, loc):
    r = Row()
    r.loc = loc
    r.flags = set()
    r.ncard = None
    r.cards = None
    r.target = r.target_op = r.resolved = r.opcode = None
    rest = []
    for tok in toks[1:]:
        if tok.startswith('!'):
            r.flags.add(tok[1:])
        else:
            rest.append(tok)
    for fl in r.flags:
        if fl not in ('shared-opcode', 'repeated-row', 'bare-not-first'):
            D.error(loc, 'unknown row flag !%s' % fl)
    if d == 'variant':
        if len(rest) < 3:
            D.error(loc, 'variant OPTION OPCODE CARDS [n=N]')
            return
        r.option = unquote(rest[0])
        r.opcode = parse_int(rest[1], loc, 'opcode')
        r.cards = rest[2]
        opts = rest[3:]
    else:
        if len(rest) < 2:
            D.error(loc, 'alias SPELLING TARGET [cards=NAME] [n=N]')
            return
        r.option = unquote(rest[0])
        key, val = split_opt(rest[1])
        if key == 'op':
            r.target_op = parse_int(val, loc, 'opcode')
        else:
            r.target = val
        opts = rest[2:]
    for tok in opts:
        key, val = split_opt(tok)
        if key == 'n':
            r.ncard = parse_int(val, loc, 'card count')
        elif key == 'cards' and d == 'alias':
            r.cards = val
        else:
            D.error(loc, 'unknown row option %r' % tok)
    (gf.rows if d == 'variant' else gf.aliases).append(r)


# --------------------------------------------------------------------------
# parsing of the table files

def table_blocks(path, rel):
    """Yields (name, loc, [(loc, indented, toks) ...]) per 'table NAME' block."""
    cur = None
    for loc, indented, toks in read_lines(path, rel):
        if not indented and toks[0] == 'table':
            if cur:
                yield cur
            cur = (toks[1] if len(toks) > 1 else '', loc, [])
            continue
        if cur is None:
            D.error(loc, 'row before any "table NAME"')
            continue
        cur[2].append((loc, indented, toks))
    if cur:
        yield cur


def parse_tables(schema, path, rel):
    listed = path.endswith('variant_rows.kwd')
    for name, loc, rows in table_blocks(path, rel):
        if listed:
            opts, aliases = [], []
            for l, _, t in rows:
                if t[0] == 'alias' and len(t) == 3:
                    aliases.append((l, unquote(t[1]), unquote(t[2])))
                elif len(t) == 2:
                    opts.append((l, unquote(t[0]), parse_int(t[1], l, 'opcode')))
                else:
                    D.error(l, 'OPTION OPCODE or alias SPELLING TARGET')
            schema.listed[name] = (loc, opts, aliases)
        elif name == 'keywordbt_status':
            parse_directory(schema, rows)
        elif name == 'kwdkind_info':
            parse_kinds(schema, rows)
        elif name == 'kindlinktable':
            parse_links(schema, rows)
        elif name.startswith('set_general'):
            rs = []
            for l, _, t in rows:
                if len(t) != 2:
                    D.error(l, 'code word')
                    continue
                rs.append((parse_int(t[0], l, 'code'), unquote(t[1])))
            schema.set_general[name] = rs
            schema.set_general_order.append(name)
        elif name.startswith('kwdform'):
            parse_layout(schema, name, loc, rows)
        elif name == 'bigid_array':
            for l, _, t in rows:
                for tok in t:
                    schema.bigid.extend(expand_run(tok, l))
        elif name == 'keyword_list2':
            for l, _, t in rows:
                if len(t) != 4:
                    D.error(l, 'word abbr kgroup GROUP')
                    continue
                schema.keyword_list2.append((l, t[0], t[1], parse_int(t[2], l, 'kgroup'), t[3]))
        elif name == 'named_objects':
            for l, _, t in rows:
                if len(t) != 2 or t[0] not in ('fields', 'cards'):
                    D.error(l, 'fields|cards NAME')
                    continue
                schema.named.append((t[0], t[1], l))
        else:
            D.error(loc, 'unknown table %r' % name)


def expand_run(tok, loc):
    if '..' in tok:
        a, b = tok.split('..', 1)
        a, b = parse_int(a, loc, 'opcode'), parse_int(b, loc, 'opcode')
        if a is None or b is None or b < a:
            D.error(loc, 'bad run %s' % tok)
            return []
        return list(range(a, b + 1))
    v = parse_int(tok, loc, 'opcode')
    return [] if v is None else [v]


def parse_directory(schema, rows):
    for loc, _, t in rows:
        if len(t) != 8:
            D.error(loc, 'word abbr kgroup kinds writeorder variants aliases extra')
            continue
        word, abbr, kg, kinds, wo, nv, na, extra = t
        e = {'loc': loc, 'word': word, 'abbr': abbr, 'kgroup': parse_int(kg, loc, 'kgroup')}
        if kinds == '-':
            e['first'], e['last'] = 0, 0
        elif '..' in kinds:
            a, b = kinds.split('..')
            e['first'], e['last'] = parse_int(a, loc, 'kind'), parse_int(b, loc, 'kind')
        else:
            e['first'], e['last'] = parse_int(kinds, loc, 'kind'), 0
        e['writeorder'] = 0 if wo == '-' else parse_int(wo, loc, 'write order')
        e['variants'] = None if nv == '-' else parse_int(nv, loc, 'variants')
        e['aliases'] = None if na == '-' else parse_int(na, loc, 'aliases')
        if extra not in ('yes', 'no', 'first-use', '-'):
            D.error(loc, 'extra must be yes, no, first-use or -')
        e['extra'] = extra
        if len(abbr) != 2:
            D.error(loc, 'abbreviation must have two letters')
        schema.directory.append(e)


def parse_kinds(schema, rows):
    for loc, _, t in rows:
        if len(t) not in (5, 6):
            D.error(loc, 'kind header idslot title name [flag=N]')
            continue
        k, h, i, ti = (parse_int(x, loc, 'kind column') for x in t[:4])
        name = unquote(t[4])
        flag = 0
        if len(t) == 6:
            key, val = split_opt(t[5])
            if key != 'flag':
                D.error(loc, 'unknown kind option %r' % t[5])
            flag = parse_int(val, loc, 'flag')
        schema.kinds.append((loc, k, h, i, ti, flag, name))


def parse_links(schema, rows):
    for loc, _, t in rows:
        if len(t) not in (3, 4):
            D.error(loc, 'row kind[/kind2] "text" [group=WORD]')
            continue
        row = parse_int(t[0], loc, 'row')
        ks = t[1].split('/')
        kind = parse_int(ks[0], loc, 'kind')
        kind2 = parse_int(ks[1], loc, 'kind2') if len(ks) > 1 else 0
        text = unquote(t[2])
        grp = None
        if len(t) == 4:
            key, val = split_opt(t[3])
            if key != 'group':
                D.error(loc, 'unknown option %r' % t[3])
            grp = val
        schema.links.append((loc, row, kind, kind2, text, grp))


def parse_layout(schema, name, loc, rows):
    lay = {'loc': loc, 'columns': [], 'layout': 0, 'first': None, 'end': None, 'rows': []}
    last = None
    for l, indented, t in rows:
        if not indented:
            if t[0] == 'columns':
                lay['columns'] = [parse_int(x, l, 'column') for x in t[1:]]
                if any(c is None or not 8 <= c <= 23 for c in lay['columns']):
                    D.error(l, 'layout columns are 8..23')
                    lay['columns'] = []
            elif t[0] == 'layout' and len(t) == 2:
                lay['layout'] = parse_int(t[1], l, 'layout')
            elif t[0] == 'first' and len(t) == 2:
                lay['first'] = (parse_int(t[1], l, 'opcode'), l)
            elif t[0] == 'end' and len(t) == 2:
                lay['end'] = parse_int(t[1], l, 'layout')
            else:
                D.error(l, 'unknown layout directive %r' % t[0])
            continue
        # "<values>: opcode opcode a..b ..." where the values end with ':'
        vals = []
        i = 0
        while i < len(t) and not t[i].endswith(':'):
            vals.append(t[i])
            i += 1
        if i == len(t):
            # a continuation line: more opcodes with the values of the line above
            if last is None:
                D.error(l, 'layout row needs "values: opcodes"')
                continue
            vals, i = last, -1
        else:
            vals.append(t[i][:-1])
            vals = [parse_int(v, l, 'layout value') for v in vals if v != '']
            if len(vals) != len(lay['columns']):
                D.error(l, 'expected %d values, got %d' % (len(lay['columns']), len(vals)))
                continue
            for v in vals:
                if v is None or not -128 <= v <= 127:
                    D.error(l, 'layout value out of signed-char range')
            last = vals
        for tok in t[i + 1:]:
            for op in expand_run(tok, l):
                lay['rows'].append((l, op, vals))
    schema.layouts[name] = lay


# --------------------------------------------------------------------------
# checks

def stored_len(width):
    if width < 20:
        return 20
    if width in (20, 60, 70, 80):
        return 2 * width
    return width


def field_slots(f):
    if f.type in (0, -2):
        return ((stored_len(f.width) - 1) >> 3) + 1
    if f.type in (1, 2, -1):
        return 1
    return 0


def resolve_cards(schema, name, loc):
    if name == PLACEHOLDER:
        return PLACEHOLDER
    cl = schema.cards.get(name)
    if cl is None:
        D.error(loc, 'unknown card list %s' % name)
    return cl


def card_fields(schema, c):
    """Field rows a card entry uses (list), or None when it has no fields."""
    if c.fields is None:
        return None
    fa = schema.fields.get(c.fields)
    if fa is None:
        return None
    if fa.placeholder:
        return PH_FIELD_ROWS
    return fa.fields


def make_placeholder_rows():
    rows = []
    for i in range(8):
        f = Field()
        f.loc = Loc('<placeholder>', 0)
        f.name = 'F%d' % (i + 1)
        f.type, f.width, f.column, f.link, f.tc = -2, 10, 10 * i, 0, 0
        f.defval = None
        f.help = 'Field of a card whose layout is not entered yet; the value is kept as text.'
        rows.append(f)
    return rows


PH_FIELD_ROWS = make_placeholder_rows()


def check_field_array(schema, fa):
    if fa.placeholder:
        return
    if not fa.fields:
        D.error(fa.loc, 'field array %s has no fields' % fa.name)
        return
    fl = fa.fields
    for i, f in enumerate(fl):
        if f.width not in ALLOWED_WIDTHS:
            D.error(f.loc, '%s: width %d is not a table width' % (f.name, f.width))
        if not 0 <= f.column <= 65535:
            D.error(f.loc, '%s: column out of range' % f.name)
        if not 0 <= f.tc <= 12:
            D.error(f.loc, '%s: transform class %d out of 0..12' % (f.name, f.tc))
        elif f.tc > 8:
            D.warn(f.loc, '%s: transform class %d means nothing' % (f.name, f.tc))
        if not -32768 <= f.link <= 32767:
            D.error(f.loc, '%s: link code out of 16 bits' % f.name)
        check_link(schema, fa, i, f)
        if f.defval is not None:
            check_default(f)
    spans = sorted((f.column, f.column + f.width, f) for f in fl)
    for (a0, a1, fa_), (b0, b1, fb) in zip(spans, spans[1:]):
        if b0 < a1:
            D.error(fb.loc, '%s (columns %d..%d) overlaps %s (columns %d..%d)'
                    % (fb.name, b0, b1 - 1, fa_.name, a0, a1 - 1))


def split_choices(defval):
    """(choices, link rows or None)."""
    head, bar, tail = defval.partition('|')
    return head.split('/'), (tail.split(',') if bar else None)


def check_default(f):
    if '/' not in f.defval and '|' not in f.defval:
        return
    choices, rows = split_choices(f.defval)
    first = choices[0]
    fits = len(first) <= f.width
    if f.type in (1, -1):
        fits = fits and re.fullmatch(r'[+-]?\d+', first.strip()) is not None
    elif f.type == 2:
        try:
            float(first)
        except ValueError:
            fits = False
    if not fits:
        D.error(f.loc, '%s: first choice %r does not fit the field' % (f.name, first))
    if rows is not None:
        if len(rows) != len(choices):
            D.error(f.loc, '%s: %d choices but %d link rows in %r'
                    % (f.name, len(choices), len(rows), f.defval))
        for r in rows:
            if not re.fullmatch(r'\d+', r.strip()) or int(r) > MAX_LINK_ROW:
                D.error(f.loc, '%s: link row %r names no kind link row' % (f.name, r))


def check_link(schema, fa, i, f):
    L = f.link
    if L == 0:
        return
    if L > 0:
        if L in DEAD_LINKS:
            D.warn(f.loc, '%s: link code %d names no kind link row; stored as 0' % (f.name, L))
        elif L > MAX_LINK_ROW:
            D.error(f.loc, '%s: link code %d names no kind link row' % (f.name, L))
        return
    if L >= -255:
        d = -L if L >= -9 else L + 10
        j = i + d
        if L == PART_OR_PART_SET_LINK or (fa.name, i) == CROSS_CARD_LINK:
            return
        if not 0 <= j < len(fa.fields):
            D.error(f.loc, '%s: conditional link %d: controlling field %d lies outside the card'
                    % (f.name, L, j + 1))
            return
        ctl = fa.fields[j]
        if ctl.defval is None or '|' not in ctl.defval:
            D.error(f.loc, '%s: conditional link %d: controlling field %s has no "choices|rows" default'
                    % (f.name, L, ctl.name))
        return
    if L & 0xFF or L == -256:
        D.error(f.loc, '%s: link code %d is neither conditional nor a negative-id code' % (f.name, L))
        return
    row = -(L >> 8)
    if not 1 <= row <= MAX_LINK_ROW:
        D.error(f.loc, '%s: negative-id link %d names row %d' % (f.name, L, row))


def check_card_list(schema, cl):
    if cl.placeholder:
        return
    if not cl.cards:
        D.error(cl.loc, 'card list %s has no cards' % cl.name)
    seen_extra = False
    for c in cl.cards:
        if c.extra:
            seen_extra = True
        elif seen_extra:
            D.error(c.loc, 'extra entries must come after the counted cards')
        if c.version is None or not 0 <= c.version <= MAX_VERSION:
            D.error(c.loc, 'minimum version must be 0..%d' % MAX_VERSION)
        if c.fields is None:
            c.nfield = 0
            continue
        fa = schema.fields.get(c.fields)
        if fa is None:
            D.error(c.loc, 'unknown field array %s' % c.fields)
            continue
        n = len(PH_FIELD_ROWS) if fa.placeholder else len(fa.fields)
        if c.nfield is None:
            c.nfield = n
        elif not 0 <= c.nfield <= n:
            D.error(c.loc, 'field count %d exceeds field array %s (%d fields)' % (c.nfield, fa.name, n))
            c.nfield = min(max(c.nfield, 0), n)
        elif c.nfield < n and not fa.placeholder:
            # A conditional link whose controlling field lies past the card's
            # field count never resolves on this card.
            for i, f in enumerate(fa.fields[:c.nfield]):
                if -255 <= f.link < 0 and f.link != PART_OR_PART_SET_LINK:
                    j = i + (-f.link if f.link >= -9 else f.link + 10)
                    if j >= c.nfield:
                        D.warn(c.loc, '%s: on this %d-field card the conditional link of %s has no controlling field'
                               % (fa.name, c.nfield, f.name))


def card_slots(schema, c):
    rows = card_fields(schema, c)
    if rows is None:
        return 0
    return sum(field_slots(f) for f in rows[:c.nfield])


def check_groups(schema):
    dirmap = {e['word']: e for e in schema.directory}
    kindinfo = {}
    for loc, k, h, i, ti, flag, name in schema.kinds:
        kindinfo.setdefault(k, h)
    seen_words = {}
    for gf in schema.groups:
        if gf.word is None:
            D.error(Loc(gf.rel, 1), 'no "group WORD" directive')
            continue
        if gf.word in seen_words:
            D.error(gf.loc, 'group %s also in %s' % (gf.word, seen_words[gf.word]))
        seen_words[gf.word] = gf.rel
        e = dirmap.get(gf.word)
        if e is None or e['variants'] is None:
            D.error(gf.loc, 'group %s has no directory row with tables' % gf.word)
            continue
        if gf.stem != gf.word.lower():
            D.error(gf.loc, 'group %s belongs in %s.kwd' % (gf.word, gf.word.lower()))
        gf.dir = e
        check_listed_rows(schema, gf)
        if len(gf.rows) != e['variants']:
            D.error(gf.loc, '%s has %d option rows, the directory says %d' % (gf.word, len(gf.rows), e['variants']))
        if len(gf.aliases) != e['aliases']:
            D.error(gf.loc, '%s has %d alias rows, the directory says %d' % (gf.word, len(gf.aliases), e['aliases']))
        first, last = e['first'], e['last'] or e['first']
        by_opcode = {}
        by_row = set()
        for idx, r in enumerate(gf.rows):
            if r.opcode is None:
                continue
            kind, num = divmod(r.opcode, 1000)
            if not first <= kind <= last:
                D.error(r.loc, '%s: opcode %d: kind %d outside the group kinds %d..%d'
                        % (r.option, r.opcode, kind, first, last))
            if len(r.option) > 63 or len(re.split(r'[_ ]+', r.option.split(' ')[0])) > 9:
                D.error(r.loc, 'option text %r is longer than the lookups take' % r.option)
            key = (r.option, r.opcode)
            if key in by_row:
                if 'repeated-row' not in r.flags:
                    D.error(r.loc, 'row %s %d repeated' % key)
                else:
                    D.warn(r.loc, 'row %s %d repeated (kept)' % key)
            elif r.opcode in by_opcode:
                if 'shared-opcode' not in r.flags:
                    D.error(r.loc, 'opcode %d already on row %s' % (r.opcode, by_opcode[r.opcode].option))
                else:
                    D.warn(r.loc, '%s shares opcode %d with %s (kept)' % (r.option, r.opcode, by_opcode[r.opcode].option))
            elif r.flags & {'repeated-row', 'shared-opcode'}:
                D.error(r.loc, 'row flagged as repeated but it is not')
            by_row.add(key)
            by_opcode.setdefault(r.opcode, r)
            if r.option == gf.word and idx != 0:
                if 'bare-not-first' in r.flags:
                    D.warn(r.loc, 'bare keyword row %s is not the first row (kept)' % r.option)
                else:
                    D.error(r.loc, 'bare keyword row %s must be the first row' % r.option)
            resolve_row_cards(schema, gf, r, kindinfo.get(kind, 0))
        by_text = {}
        for r in gf.rows:
            by_text.setdefault(r.option, r)
        for a in gf.aliases:
            if a.target_op is not None:
                t = by_opcode.get(a.target_op)
                what = 'opcode %d' % a.target_op
            else:
                t = by_text.get(a.target)
                what = a.target
            if t is None:
                D.error(a.loc, 'alias %s: no row %s in %s' % (a.option, what, gf.word))
                continue
            a.opcode = t.opcode
            if a.cards is None:
                a.cards = t.cards
                a.resolved = t.resolved
                if a.ncard is None:
                    a.ncard = t.ncard
            else:
                resolve_row_cards(schema, gf, a, kindinfo.get(t.opcode // 1000, 0))
    for e in schema.directory:
        if e['variants'] is not None and e['word'] not in seen_words:
            D.error(e['loc'], 'group %s has no data file %s.kwd' % (e['word'], e['word'].lower()))


def check_listed_rows(schema, gf):
    """The group file's rows must be the listed rows, in the listed order."""
    listed = schema.listed.get(gf.word)
    if listed is None:
        D.error(gf.loc, 'group %s is missing from tables/variant_rows.kwd' % gf.word)
        return
    _, opts, aliases = listed
    for i in range(max(len(opts), len(gf.rows))):
        want = opts[i][1:] if i < len(opts) else None
        r = gf.rows[i] if i < len(gf.rows) else None
        have = (r.option, r.opcode) if r else None
        if want != have:
            loc = r.loc if r else gf.loc
            D.error(loc, 'option row %d of %s is %s; the listed row is %s'
                    % (i + 1, gf.word, '%s %s' % have if have else 'missing', '%s %s' % want if want else 'none'))
            break
    for i in range(max(len(aliases), len(gf.aliases))):
        want = aliases[i][1:] if i < len(aliases) else None
        a = gf.aliases[i] if i < len(gf.aliases) else None
        have = None
        if a is not None:
            target = a.target
            if a.target_op is not None:
                t = [r for r in gf.rows if r.opcode == a.target_op]
                target = t[0].option if t else '?'
            have = (a.option, target)
        if want != have:
            loc = a.loc if a else gf.loc
            D.error(loc, 'alias row %d of %s is %s; the listed row is %s'
                    % (i + 1, gf.word, '%s -> %s' % have if have else 'missing', '%s -> %s' % want if want else 'none'))
            break


def resolve_row_cards(schema, gf, r, header):
    cl = resolve_cards(schema, r.cards, r.loc)
    r.resolved = cl
    if cl is None:
        return
    if cl == PLACEHOLDER:
        r.ncard = r.ncard or 1
        if r.ncard != 1:
            D.error(r.loc, 'the placeholder card list has one card')
        return
    total = len(cl.cards) if not cl.placeholder else 1
    base = cl.base_count() if not cl.placeholder else 1
    if r.ncard is None:
        r.ncard = base
    if r.ncard < 1:
        D.error(r.loc, '%s: card count must be at least 1' % r.option)
        return
    if r.ncard > total:
        D.error(r.loc, '%s: card count %d exceeds card list %s (%d cards)' % (r.option, r.ncard, cl.name, total))
        return
    if r.ncard < base:
        D.error(r.loc, '%s: card list %s has %d entries beyond the card count %d not marked extra'
                % (r.option, cl.name, base - r.ncard, r.ncard))
    if not cl.placeholder:
        slots = header + sum(card_slots(schema, c) + 1 for c in cl.cards[:r.ncard])
        if slots > MAX_RECORD_SLOTS:
            D.error(r.loc, '%s: record of %d slots exceeds %d' % (r.option, slots, MAX_RECORD_SLOTS))


def check_tables(schema):
    d = schema.directory
    if len(d) != FIXED_SIZES['keywordbt_status']:
        D.error(Loc('src/schema/data/tables/keywordbt_status.kwd', 1), 'directory has %d rows, expected 63' % len(d))
    kgs = {}
    for e in d:
        if e['kgroup'] in kgs:
            D.error(e['loc'], 'kgroup %d used twice' % e['kgroup'])
        kgs[e['kgroup']] = e
    nv = sum(len(g.rows) for g in schema.groups)
    na = sum(len(g.aliases) for g in schema.groups)
    if nv != EXPECTED_VARIANTS or na != EXPECTED_ALIASES:
        D.error(Loc('src/schema/data/tables/keywordbt_status.kwd', 1),
                '%d variant rows and %d alias rows; expected %d and %d' % (nv, na, EXPECTED_VARIANTS, EXPECTED_ALIASES))
    seen = {}
    for loc, k, h, i, ti, flag, name in schema.kinds:
        if not 1 <= k < NUM_KINDS:
            D.error(loc, 'kind %d out of 1..%d' % (k, NUM_KINDS - 1))
        if ti not in (0, 1, 2):
            D.error(loc, 'title form must be 0, 1 or 2')
        if len(name.encode()) > 47:
            D.error(loc, 'kind name longer than 47 characters')
        if k in seen:
            if seen[k][1:] == (h, i, ti, flag, name):
                D.warn(loc, 'kind %d has a second identical row (kept)' % k)
            else:
                D.error(loc, 'kind %d has two different rows' % k)
        seen[k] = (loc, h, i, ti, flag, name)
    rows = [l[1] for l in schema.links]
    if rows != list(range(len(rows))) or len(rows) != FIXED_SIZES['kindlinktable'] - 1:
        D.error(Loc('src/schema/data/tables/kindlinktable.kwd', 1), 'kind link rows must be 0..167 in order')
    if len(schema.set_general.get('set_general_part', [])) != FIXED_SIZES['set_general_part']:
        D.error(Loc('src/schema/data/tables/set_general.kwd', 1), 'set_general_part must have 5 rows')
    for n in ('set_general', 'set_general_elem', 'set_general_part', 'set_general_segment'):
        if n not in schema.set_general:
            D.error(Loc('src/schema/data/tables/set_general.kwd', 1), 'table %s missing' % n)
    if len(schema.bigid) != FIXED_SIZES['bigid_array']:
        D.error(Loc('src/schema/data/tables/bigid_array.kwd', 1), 'bigid_array has %d opcodes, expected 124' % len(schema.bigid))
    opcodes = {r.opcode for g in schema.groups for r in g.rows}
    for name in ('kwdform1_subkind', 'kwdform3_subkind', 'kwdform16_subkind'):
        lay = schema.layouts.get(name)
        if lay is None:
            D.error(Loc('src/schema/data/tables/%s.kwd' % name, 1), 'layout table %s missing' % name)
            continue
        if lay['first'] is None or lay['end'] is None:
            D.error(lay['loc'], '%s needs "first" and "end"' % name)
            continue
        fop, floc = lay['first']
        idx = [k for k, r in enumerate(lay['rows']) if r[1] == fop]
        if not idx:
            D.error(floc, 'first opcode %d is not listed' % fop)
        else:
            lay['rows'].insert(0, lay['rows'].pop(idx[0]))
        stray = sorted({op for _, op, _ in lay['rows'] if op not in opcodes})
        if stray:
            D.warn(lay['loc'], '%s: %d opcodes are no variant (kept): %s'
                   % (name, len(stray), ' '.join(map(str, stray))))
    for op in schema.bigid:
        if op not in opcodes:
            D.warn(Loc('src/schema/data/tables/bigid_array.kwd', 1), 'bigid opcode %d is no variant' % op)
    for l, word, abbr, kg, grp in schema.keyword_list2:
        if grp not in {g.word for g in schema.groups}:
            D.error(l, 'keyword_list2: no group %s' % grp)
    for sort, name, loc in schema.named:
        table = schema.fields if sort == 'fields' else schema.cards
        if name not in table and not any(a == name for a, _, _, _ in schema.second_names):
            D.error(loc, '%s %s is used by name but not defined' % (sort, name))
    for alias, target, loc, gf in schema.second_names:
        if target not in schema.fields:
            D.error(loc, 'second name %s: no field array %s' % (alias, target))
        elif alias in schema.fields or alias in schema.cards:
            D.error(loc, 'second name %s is already an object' % alias)
        else:
            D.warn(loc, '%s is a second name of %s (one object, two names)' % (alias, target))


# --------------------------------------------------------------------------
# emission

def cstr(s):
    if s is None:
        return 'nullptr'
    out = ['"']
    for ch in s:
        o = ord(ch)
        if ch == '"':
            out.append('\\"')
        elif ch == '\\':
            out.append('\\\\')
        elif ch == '\n':
            out.append('\\n')
        elif o < 32 or o == 127:
            out.append('\\%03o' % o)
        elif ch == '?':
            out.append('\\?')      # no trigraphs
        else:
            out.append(ch)
    out.append('"')
    return ''.join(out)


HEADER_NOTE = '// Generated by tools/gen_schema.py from src/schema/data. Do not edit.\n'


class HelpPool:
    """Help texts of one translation unit: a field shares its text by pointer."""

    def __init__(self):
        self.ids = {}
        self.order = []

    def ref(self, text):
        if text is None:
            return 'nullptr'
        if text not in self.ids:
            self.ids[text] = 'kHelp%d' % len(self.ids)
            self.order.append(text)
        return self.ids[text]

    def emit(self):
        return ''.join('const char %s[] = %s;\n' % (self.ids[t], cstr(t)) for t in self.order)


def emit_field_rows(rows, helps):
    out = []
    for f in rows:
        link = 0 if f.link in DEAD_LINKS else f.link
        out.append('    {%d, %d, %d, %d, %d, %s, %s, %s},\n'
                   % (f.type, f.width, f.column, link, f.tc, cstr(f.name), cstr(f.defval), helps.ref(f.help)))
    return ''.join(out)


def emit_objects(schema, objs, helps):
    out = []
    for o in objs:
        if isinstance(o, FieldArray):
            if o.placeholder:
                out.append('// placeholder\n')
            rows = PH_FIELD_ROWS if o.placeholder else o.fields
            out.append('const KEYWORD_CARD %s[%d] = {\n%s};\n' % (o.name, len(rows), emit_field_rows(rows, helps)))
        else:
            if o.placeholder:
                out.append('// placeholder\nconst KEYWORD_DATA %s[1] = {\n    {8, %s, 0},\n};\n'
                           % (o.name, PLACEHOLDER_FIELDS))
                continue
            rows = ''.join('    {%d, %s, %d},%s\n' % (c.nfield, c.fields or 'nullptr', c.version,
                                                      ' // extra' if c.extra else '')
                           for c in o.cards)
            out.append('const KEYWORD_DATA %s[%d] = {\n%s};\n' % (o.name, len(o.cards), rows))
    return ''.join(out)


def row_cards_name(r):
    return PLACEHOLDER_CARDS if r.resolved == PLACEHOLDER else r.resolved.name


def emit_group(schema, gf):
    g = gf.word.lower()
    helps = HelpPool()
    body = emit_objects(schema, gf.objects, helps)
    rows = ''.join('    {%d, %d, %s, %s},\n' % (r.ncard, r.opcode, cstr(r.option), row_cards_name(r)) for r in gf.rows)
    aliases = ''.join('    {%d, %d, %s, %s},\n' % (r.ncard, r.opcode, cstr(r.option), row_cards_name(r))
                      for r in gf.aliases)
    end = '    {0, -1, "EOF", nullptr},\n'
    extra = {'yes': '%s_group2' % g, 'no': 'nullptr', 'first-use': 'nullptr'}[gf.dir['extra']]
    return (HEADER_NOTE + '// Group %s: %s.kwd\n#include "schema/kwdtables.h"\n\nnamespace {\n%s}  // namespace\n\n'
            % (gf.word, gf.stem, helps.emit()) + body +
            '\nconst SUBKEYWORD %s_group[%d] = {\n%s%s};\n' % (g, len(gf.rows) + 1, rows, end) +
            'const SUBKEYWORD %s_group2[%d] = {\n%s%s};\n' % (g, len(gf.aliases) + 1, aliases, end) +
            'const SUBKEYWORD* %s_extra = %s;\n' % (g, extra))


def emit_keyword(schema):
    helps = HelpPool()
    o = [HEADER_NOTE, '// Group directory and the tables that belong to no group.\n',
         '#include "schema/kwdtables.h"\n\n']
    placeholder = emit_field_rows(PH_FIELD_ROWS, helps)
    titles = emit_objects(schema, schema.title_file.objects, helps)
    o.append('namespace {\n%s}  // namespace\n\n' % helps.emit())
    o.append('// Shared placeholder: one card of eight fields kept as text.\n')
    o.append('const KEYWORD_CARD %s[8] = {\n%s};\n' % (PLACEHOLDER_FIELDS, placeholder))
    o.append('const KEYWORD_DATA %s[1] = {\n    {8, %s, 0},\n};\n\n' % (PLACEHOLDER_CARDS, PLACEHOLDER_FIELDS))
    o.append(titles)
    for alias, target, loc, gf in schema.second_names:
        n = len(schema.fields[target].fields)
        o.append('const KEYWORD_CARD (&%s)[%d] = %s;\n' % (alias, n, target))
    o.append('\nKEYWORD_MAINGROUP keywordbt_status[%d] = {\n' % len(schema.directory))
    groups = {gf.word: gf for gf in schema.groups}
    for e in schema.directory:
        gf = groups.get(e['word'])
        grp = ('%s_group' % gf.stem) if gf else 'nullptr'
        ali = ('%s_group2' % gf.stem) if gf else 'nullptr'
        o.append('    {%d, %d, 0, 0, %d, %d, 0, %s, %s, %d, %s, %s},\n'
                 % (e['first'], e['last'], e['writeorder'], e['writeorder'], cstr(e['abbr']),
                    cstr(e['word']), e['kgroup'], grp, ali))
    o.append('};\n\n')
    o.append('const KEYWORD_LIST keyword_list2[%d] = {\n' % (len(schema.keyword_list2) + 1))
    for l, word, abbr, kg, grp in schema.keyword_list2:
        s = grp.lower()
        o.append('    {%d, %s, %s, %s_group, %s_group2},\n' % (kg, cstr(abbr), cstr(word), s, s))
    o.append('    {-1, "", nullptr, nullptr, nullptr},\n};\n\n')
    o.append('const SUBKEYWORD* rigid_extra = nullptr;\n\n')
    o.append('const int bigid_array[%d] = {\n' % len(schema.bigid))
    for i in range(0, len(schema.bigid), 8):
        o.append('    %s,\n' % ', '.join(map(str, schema.bigid[i:i + 8])))
    o.append('};\n\n')
    kinds = schema.kinds
    o.append('const KWDKIND_INFO kwdkind_info[%d] = {\n' % (len(kinds) + 2))
    for loc, k, h, i, ti, flag, name in kinds:
        o.append('    {%d, %d, %d, %d, %d, 0, %s},\n' % (k, h, i, ti, flag, cstr(name)))
    o.append('    {0, 0, 0, 0, 0, 0, "NULL"},\n    {-1, 0, 0, 0, 0, 0, " "},\n};\n\n')
    for name in ('kwdform1_subkind', 'kwdform3_subkind', 'kwdform16_subkind'):
        lay = schema.layouts[name]
        o.append('const KWDFORM_SUBKIND %s[%d] = {\n' % (name, len(lay['rows']) + 1))
        for l, op, vals in lay['rows']:
            cols = [0] * 16
            for c, v in zip(lay['columns'], vals):
                cols[c - 8] = v
            o.append('    {%d, %d, {%s}, nullptr},\n' % (lay['layout'], op, ', '.join(map(str, cols))))
        o.append('    {%d, 0, {0}, nullptr},\n};\n\n' % lay['end'])
    # Tables of std::string rows are built at load, in this order.
    words = {gf.word: gf.stem for gf in schema.groups}
    o.append('KINDLINK kindlinktable[%d] = {\n' % (len(schema.links) + 1))
    for loc, row, kind, kind2, text, grp in schema.links:
        word = grp or re.split(r'[_/( ]', text)[0]
        table = words.get(grp) or words.get(re.split(r'[_/( ]', text)[0])
        o.append('    {%s, %s, %s, %d, 0, %d},\n' % (cstr(word), cstr(text), ('%s_group' % table) if table else 'nullptr',
                                                     kind, kind2))
    o.append('    {"", "", nullptr, -1, 0, 0},\n};\n\n')
    for name in schema.set_general_order:
        rows = schema.set_general[name]
        size = FIXED_SIZES.get(name, '')
        o.append('SET_GENERAL_OPTION %s[%s] = {\n' % (name, size or len(rows)))
        for code, word in rows:
            o.append('    {%d, %s},\n' % (code, cstr(word)))
        o.append('};\n\n')
    return ''.join(o)


def all_objects(schema):
    objs = list(schema.title_file.objects)
    for gf in schema.groups:
        objs.extend(gf.objects)
    return objs


def emit_registry(schema):
    objs = all_objects(schema)
    fields = sorted([(o.name, o.name, len(PH_FIELD_ROWS) if o.placeholder else len(o.fields))
                     for o in objs if isinstance(o, FieldArray)] +
                    [(PLACEHOLDER_FIELDS, PLACEHOLDER_FIELDS, 8)] +
                    [(a, t, len(schema.fields[t].fields)) for a, t, _, _ in schema.second_names])
    cards = sorted([(o.name, o.name, 1 if o.placeholder else len(o.cards)) for o in objs if isinstance(o, CardList)] +
                   [(PLACEHOLDER_CARDS, PLACEHOLDER_CARDS, 1)])
    groups = sorted((gf.word, gf.stem, len(gf.rows)) for gf in schema.groups)
    o = [HEADER_NOTE, '// Name -> object lookup over the generated tables.\n',
         '#include "schema/kwdtables.h"\n\n#include <cstring>\n\nnamespace {\n\n',
         'template <class T>\nstruct Named {\n    const char* name;\n    const T* object;\n    int count;\n};\n\n']
    o.append('const Named<KEYWORD_CARD> kFieldArrays[] = {\n')
    o.extend('    {%s, %s, %d},\n' % (cstr(n), t, c) for n, t, c in fields)
    o.append('};\n\nconst Named<KEYWORD_DATA> kCardLists[] = {\n')
    o.extend('    {%s, %s, %d},\n' % (cstr(n), t, c) for n, t, c in cards)
    o.append('};\n\nconst Named<SUBKEYWORD> kGroupTables[] = {\n')
    o.extend('    {%s, %s_group, %d},\n' % (cstr(n), s, c) for n, s, c in groups)
    o.append('''};

template <class T, size_t N>
const T* Find(const Named<T> (&table)[N], const char* name, int* count) {
    if (name == nullptr) return nullptr;
    size_t lo = 0, hi = N;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        int c = std::strcmp(table[mid].name, name);
        if (c == 0) {
            if (count != nullptr) *count = table[mid].count;
            return table[mid].object;
        }
        if (c < 0) lo = mid + 1; else hi = mid;
    }
    return nullptr;
}

}  // namespace

const KEYWORD_CARD* FindFieldArrayByName(const char* name, int* count) {
    return Find(kFieldArrays, name, count);
}

const KEYWORD_DATA* FindCardListByName(const char* name, int* count) {
    return Find(kCardLists, name, count);
}

const SUBKEYWORD* FindGroupTableByWord(const char* word, int* rows) {
    return Find(kGroupTables, word, rows);
}

int CountFieldArrays() { return static_cast<int>(sizeof kFieldArrays / sizeof kFieldArrays[0]); }
int CountCardLists() { return static_cast<int>(sizeof kCardLists / sizeof kCardLists[0]); }
''')
    return ''.join(o)


def emit_header(schema):
    o = [HEADER_NOTE, '''// Every static keyword table, card list and field array by name.
#pragma once

#include <string>

#include "schema/keyword.h"

constexpr int kNumKinds = %d;
constexpr int kNumVariantRows = %d;
constexpr int kNumAliasRows = %d;

// Group directory; read order, has-data, write order, field-name-line flag
// and last kind are written at run time.
extern KEYWORD_MAINGROUP keywordbt_status[%d];
extern const KEYWORD_LIST keyword_list2[];
extern const KWDKIND_INFO kwdkind_info[];
extern KINDLINK kindlinktable[%d];
extern SET_GENERAL_OPTION set_general[];
extern SET_GENERAL_OPTION set_general_elem[];
extern SET_GENERAL_OPTION set_general_part[%d];
extern SET_GENERAL_OPTION set_general_segment[];
extern const KWDFORM_SUBKIND kwdform1_subkind[];
extern const KWDFORM_SUBKIND kwdform3_subkind[];
extern const KWDFORM_SUBKIND kwdform16_subkind[];
extern const int bigid_array[%d];
extern const std::string Version;
extern const SUBKEYWORD* rigid_extra;

// Rows of kwdkind_info before its {0, "NULL"} row.
constexpr int kNumKindInfoRows = %d;

// Shared placeholder of variants whose cards are not entered yet.
extern const KEYWORD_CARD %s[];
extern const KEYWORD_DATA %s[];

// Name lookups over the generated objects (nullptr when unknown); *count
// receives the number of rows.
const KEYWORD_CARD* FindFieldArrayByName(const char* name, int* count = nullptr);
const KEYWORD_DATA* FindCardListByName(const char* name, int* count = nullptr);
const SUBKEYWORD* FindGroupTableByWord(const char* word, int* rows = nullptr);
int CountFieldArrays();
int CountCardLists();
''' % (NUM_KINDS, sum(len(g.rows) for g in schema.groups), sum(len(g.aliases) for g in schema.groups),
       len(schema.directory), len(schema.links) + 1, FIXED_SIZES['set_general_part'], len(schema.bigid),
       len(schema.kinds), PLACEHOLDER_FIELDS, PLACEHOLDER_CARDS)]

    def decl(obj):
        if isinstance(obj, FieldArray):
            return 'extern const KEYWORD_CARD %s[];\n' % obj.name
        return 'extern const KEYWORD_DATA %s[];\n' % obj.name

    o.append('\n// Title cards and other tables of no group.\n')
    o.extend(decl(x) for x in schema.title_file.objects)
    for alias, target, loc, gf in schema.second_names:
        o.append('extern const KEYWORD_CARD (&%s)[%d];  // second name of %s\n'
                 % (alias, len(schema.fields[target].fields), target))
    for gf in schema.groups:
        g = gf.stem
        o.append('\n// %s\n' % gf.word)
        o.append('extern const SUBKEYWORD %s_group[];\nextern const SUBKEYWORD %s_group2[];\n'
                 'extern const SUBKEYWORD* %s_extra;\n' % (g, g, g))
        o.append('constexpr int %s_group_rows = %d;\nconstexpr int %s_group2_rows = %d;\n'
                 % (g, len(gf.rows), g, len(gf.aliases)))
        o.extend(decl(x) for x in gf.objects)
    return ''.join(o)


# --------------------------------------------------------------------------

# --------------------------------------------------------------------------
# kinds.h: every kind and keyword code by name

def camel(text):
    """NODE_SCALAR -> NodeScalar; every run of other characters separates words."""
    return ''.join(w[:1].upper() + w[1:].lower() for w in re.split(r'[^A-Za-z0-9]+', text) if w)


def keyword_words(gf, r):
    """The keyword's words of an option row: the group word, then the option unless the row is
    the bare keyword."""
    return gf.word if r.option == gf.word else gf.word + '_' + r.option


def kind_names(schema):
    """(kind, name) in kind order: the catalogue's name without a trailing _KIND. A name that
    two kinds share is replaced by the words all the kind's keywords start with; when that
    does not tell them apart either, the kind number follows the catalogue name on both."""
    first = {}
    for _, k, _, _, _, _, name in schema.kinds:
        if k > 0 and k not in first:
            first[k] = camel(re.sub(r'_KIND$', '', name.strip()))
    count = {}
    for n in first.values():
        count[n] = count.get(n, 0) + 1
    words = {}
    for gf in schema.groups:
        for r in gf.rows:
            if r.opcode and r.opcode > 0:
                words.setdefault(r.opcode // 1000, []).append(keyword_words(gf, r).split('_'))
    derived = {}
    for k, n in first.items():
        if count[n] > 1 and k in words:
            ws = words[k]
            common = []
            for parts in zip(*ws):
                if len(set(parts)) != 1:
                    break
                common.append(parts[0])
            derived[k] = camel('_'.join(common)) if common else None
    taken = {}
    for k, d in derived.items():
        if d:
            taken[d] = taken.get(d, 0) + 1
    out = []
    for k, n in sorted(first.items()):
        if count[n] == 1:
            out.append((k, n))
        elif derived.get(k) and taken[derived[k]] == 1 and (derived[k] == n or derived[k] not in count):
            out.append((k, derived[k]))
        else:
            out.append((k, '%s_%d' % (n, k)))
    names = [n for _, n in out]
    if len(set(names)) != len(names) or any(not re.match(r'^[A-Z][A-Za-z0-9_]*$', n) for n in names):
        D.error(Loc('src/schema/data/tables/kwdkind_info.kwd', 1), 'kind names are not unique identifiers')
    return out


def keyword_code_names(schema):
    """(opcode, name) in opcode order: the keyword's words as one identifier; the first row of a
    code names it; a name that two codes would share carries the code on both."""
    first = {}
    for gf in schema.groups:
        for r in gf.rows:
            if r.opcode is not None and r.opcode > 0 and r.opcode not in first:
                first[r.opcode] = camel(keyword_words(gf, r))
    count = {}
    for n in first.values():
        count[n] = count.get(n, 0) + 1
    return [(c, n if count[n] == 1 else '%s_%d' % (n, c)) for c, n in sorted(first.items())]


def emit_kinds(schema):
    o = [HEADER_NOTE,
         '// Every kind and every keyword code (kind * 1000 + variant number) by name, from the kind\n'
         "// catalogue and the group files' option rows, and the kind classes that are data.\n"
         '#pragma once\n\nnamespace kind {\n']
    names = dict(kind_names(schema))
    for k, n in sorted(names.items()):
        o.append('constexpr int %s = %d;\n' % (n, k))
    o.append('}  // namespace kind\n\nnamespace kwcode {\n')
    for c, n in keyword_code_names(schema):
        o.append('constexpr int %s = %d;\n' % (n, c))
    o.append('}  // namespace kwcode\n')
    # The material database kinds: the catalogue's MAT_DATABASE* rows, one run of kinds.
    mat = sorted(k for _, k, _, _, _, _, name in schema.kinds if name.strip().startswith('MAT_DATABASE'))
    if not mat or mat != list(range(mat[0], mat[-1] + 1)):
        D.error(Loc('src/schema/data/tables/kwdkind_info.kwd', 1), 'the MAT_DATABASE kinds are not one run')
    else:
        o.append('\n// The material database kinds (*MAT_DATABASE...), from the catalogue.\n'
                 'constexpr bool IsMaterialDatabaseKind(int k) { return k >= kind::%s && k <= kind::%s; }\n'
                 % (names[mat[0]], names[mat[-1]]))
    return ''.join(o)


def load(data_dir):
    schema = Schema()
    tdir = os.path.join(data_dir, 'tables')
    for fn in sorted(os.listdir(tdir)):
        if not fn.endswith('.kwd'):
            continue
        rel = 'src/schema/data/tables/' + fn
        if fn == 'titles.kwd':
            tf = GroupFile(os.path.join(tdir, fn), rel, 'titles')
            parse_data_file(schema, tf, allow_rows=False)
            schema.title_file = tf
        else:
            parse_tables(schema, os.path.join(tdir, fn), rel)
    if schema.title_file is None:
        D.error(Loc('src/schema/data/tables/titles.kwd', 1), 'missing')
        schema.title_file = GroupFile('', '', 'titles')
    files = {}
    for fn in sorted(os.listdir(data_dir)):
        if fn.endswith('.kwd'):
            gf = GroupFile(os.path.join(data_dir, fn), 'src/schema/data/' + fn, fn[:-4])
            parse_data_file(schema, gf, allow_rows=True)
            files[gf.word] = gf
    # directory order
    order = [e['word'] for e in schema.directory]
    schema.groups = sorted(files.values(), key=lambda g: order.index(g.word) if g.word in order else 999)
    return schema


def validate(schema):
    for o in all_objects(schema):
        if isinstance(o, FieldArray):
            check_field_array(schema, o)
    for o in all_objects(schema):
        if isinstance(o, CardList):
            check_card_list(schema, o)
    check_groups(schema)
    check_tables(schema)


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return False
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, path)
    return True


def is_placeholder_row(schema, r):
    """A variant still waits for its cards when its card list, or a field
    array of one of its cards, is a placeholder."""
    cl = r.resolved
    if cl is None:
        return False
    if cl == PLACEHOLDER or cl.placeholder:
        return True
    return any(c.fields is not None and schema.fields[c.fields].placeholder for c in cl.cards[:r.ncard])


def placeholder_report(schema):
    lines = []
    total = 0
    for gf in schema.groups:
        n = sum(1 for r in gf.rows if is_placeholder_row(schema, r))
        m = sum(1 for o in gf.objects if o.placeholder)
        total += n
        if n or m:
            lines.append('  %-12s %4d of %4d variants, %3d named objects' % (gf.word, n, len(gf.rows), m))
    return total, lines


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--data', required=True)
    ap.add_argument('--out')
    ap.add_argument('--check', action='store_true')
    ap.add_argument('--stamp')
    ap.add_argument('--quiet', action='store_true', help='print only errors and the placeholder total')
    a = ap.parse_args()
    schema = load(a.data)
    if not D.errors:
        validate(schema)
    if not a.quiet:
        for w in D.warnings:
            print(w)
    for e in D.errors[:200]:
        print(e, file=sys.stderr)
    if D.errors:
        print('gen_schema: %d error(s); no tables generated' % len(D.errors), file=sys.stderr)
        return 1
    total, lines = placeholder_report(schema)
    print('gen_schema: %d variants, %d aliases, %d field arrays, %d card lists; %d variants still placeholders%s'
          % (sum(len(g.rows) for g in schema.groups), sum(len(g.aliases) for g in schema.groups),
             sum(1 for o in all_objects(schema) if isinstance(o, FieldArray)),
             sum(1 for o in all_objects(schema) if isinstance(o, CardList)), total, ':' if lines and not a.quiet else ''))
    if not a.quiet:
        for ln in lines:
            print(ln)
    if a.check or not a.out:
        return 0
    out = a.out
    kinds = emit_kinds(schema)
    if D.errors:
        for e in D.errors:
            print(e, file=sys.stderr)
        return 1
    write_if_changed(os.path.join(out, 'kwdtables.h'), emit_header(schema))
    write_if_changed(os.path.join(out, 'kinds.h'), kinds)
    write_if_changed(os.path.join(out, 'keyword.cpp'), emit_keyword(schema))
    write_if_changed(os.path.join(out, 'kwdregistry.cpp'), emit_registry(schema))
    for gf in schema.groups:
        write_if_changed(os.path.join(out, 'k_%s.cpp' % gf.stem), emit_group(schema, gf))
    if a.stamp:
        with open(a.stamp, 'w') as f:
            f.write('ok\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
