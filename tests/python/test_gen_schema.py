"""The schema generator refuses broken data and warns on the kept irregularities."""
import os
import re
import shutil
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GEN = os.path.join(ROOT, 'tools', 'gen_schema.py')
DATA = os.path.join(ROOT, 'src', 'schema', 'data')


@pytest.fixture
def data(tmp_path):
    d = tmp_path / 'data'
    shutil.copytree(DATA, d)
    return d


def run(data_dir, *args):
    p = subprocess.run([sys.executable, GEN, '--data', str(data_dir)] + list(args) + (['--check'] if '--out' not in args else []),
                       capture_output=True, text=True)
    return p.returncode, p.stdout, p.stderr


def edit(data_dir, rel, pattern, new):
    """Replaces the first match of a regular expression in a data file."""
    path = data_dir / rel
    text, n = re.subn(pattern, new, path.read_text(), count=1, flags=re.M)
    assert n == 1, pattern
    path.write_text(text)


def test_shipped_data_passes_with_the_kept_irregularities(data):
    rc, out, err = run(data)
    assert rc == 0, err
    assert 'MAT_GAS shares opcode 1276001 with MAT_001 (kept)' in out
    assert 'row SPRINGBACK_HARBEX_NOTHICKNESS 1032038 repeated (kept)' in out
    assert 'bare keyword row PARAMETER is not the first row (kept)' in out
    assert 'ta_title_card is a second name of tarno_title' in out
    assert 'kwdform1_subkind: 4 opcodes are no variant (kept)' in out
    assert re.search(r'; \d+ variants still placeholders', out)


# Patterns over the data files; they name the telling variants, whose layouts
# are fixed, so they keep matching while the other cards are filled in.
PART2 = r'^(\s+pa_part2)\b.*$'
PART_ROW = r'^(variant\s+PART\s+1111001\s+part_part)\b'

BROKEN = [
    # (file, pattern, replacement, message)
    ('part.kwd', PART_ROW, r'\1 n=3', 'card count 3 exceeds card list part_part'),
    ('part.kwd', PART_ROW, r'\1 n=1', 'has 1 entries beyond the card count 1 not marked extra'),
    ('part.kwd', PART2, '  extra pa_part1\n\\1', 'extra entries must come after'),
    ('part.kwd', PART2, r'\1 n=9', 'field count 9 exceeds field array pa_part2'),
    ('part.kwd', r'^(\s+PID\s+int\s+)10(\s+0\s)', r'\g<1>12\2', 'width 12 is not a table width'),
    ('part.kwd', r'^(\s+SECID\s+int\s+10\s+)10\b', r'\g<1>5', 'overlaps'),
    ('part.kwd', r'^(\s+SECID\s+int\s+10\s+10\s+)link=15', r'\1link=200', 'link code 200 names no kind link row'),
    ('part.kwd', r'^(\s+SECID\s+int\s+10\s+10\s+)link=15', r'\1link=-1',
     'controlling field MID has no "choices|rows" default'),
    ('part.kwd', r'^(\s+GRAV\s.*def=)"0/1"', r'\1"0/1|29"', '2 choices but 1 link rows'),
    ('part.kwd', r'^(\s+GRAV\s.*def=)"0/1"', r'\1"A/1"', 'first choice'),
    ('part.kwd', r'link=-4864', 'link=-4865', 'neither conditional nor a negative-id code'),
    ('part.kwd', r'^(variant\s+PART\s+1111001\s+)part_part\b', r'\1part_parts', 'unknown card list part_parts'),
    ('part.kwd', r'^(variant\s+ANNEAL_SET\s+)1116002\b', r'\g<1>1116003', 'the listed row is ANNEAL_SET 1116002'),
    ('part.kwd', r'^fields pa_part1\b', 'fields pa_part1x', 'fields pa_part1 is used by name but not defined'),
    ('cese.kwd', r' !shared-opcode', '', 'opcode 1276001 already on row MAT_001'),
    ('parameter.kwd', r' !bare-not-first', '', 'bare keyword row PARAMETER must be the first row'),
    ('tables/keywordbt_status.kwd', r'^(\s+PART\s+PA\s+46\s+1110..1119\s+7\s+)71', r'\g<1>70',
     'PART has 71 option rows, the directory says 70'),
    ('tables/keywordbt_status.kwd', r'^(\s+PART\s+PA\s+46\s+)1110', r'\g<1>1112', 'kind 1111 outside the group kinds'),
    ('node.kwd', r'^(\s+NID\s+)int', r'\1bogus', 'not an integer'),
    ('node.kwd', r'help="Node identifier."', 'help="Node identifier.', 'unterminated quote'),
]


@pytest.mark.parametrize('rel,old,new,message', BROKEN, ids=[b[3][:40] for b in BROKEN])
def test_broken_invariants_are_refused(data, rel, old, new, message):
    edit(data, rel, old, new)
    rc, out, err = run(data)
    assert rc == 1
    assert message in err
    assert 'no tables generated' in err
    # every error names file and line
    first = err.splitlines()[0]
    assert first.startswith('src/schema/data/') and ': error: ' in first


def test_extra_entries_beyond_the_count_are_allowed(data):
    edit(data, 'part.kwd', PART2, '\\1\n  extra pa_part1 v=3')
    rc, out, err = run(data)
    assert rc == 0, err


def test_record_slot_limit(data):
    fields = ''.join('  F%d text 512 %d\n' % (i, 512 * i) for i in range(10))
    cards = ''.join('  big\n' for _ in range(16))
    edit(data, 'part.kwd', r'^(variant\s+ANNEAL\s+1116001\s+)\S+', r'\1huge')
    (data / 'part.kwd').write_text((data / 'part.kwd').read_text() + '\ncards huge\n' + cards + '\nfields big\n' + fields)
    rc, out, err = run(data)
    assert rc == 1
    assert 'record of 10258 slots exceeds 10000' in err


def test_dead_link_codes_are_stored_as_zero(data, tmp_path):
    edit(data, 'part.kwd', r'^(\s+SECID\s+int\s+10\s+10\s+)link=15', r'\1link=168')
    out_dir = tmp_path / 'out'
    rc, out, err = run(data, '--out', str(out_dir))
    assert rc == 0, err
    assert 'link code 168 names no kind link row; stored as 0' in out
    text = (out_dir / 'k_part.cpp').read_text()
    assert '{1, 10, 10, 0, 0, "SECID"' in text


def test_unchanged_output_is_not_rewritten(data, tmp_path):
    out_dir = tmp_path / 'out'
    assert run(data, '--out', str(out_dir))[0] == 0
    before = {p.name: p.stat().st_mtime_ns for p in out_dir.iterdir()}
    edit(data, 'part.kwd', r'^(\s+PID\s+int\s+10\s+0\s+)', r'\1tc=3 ')
    assert run(data, '--out', str(out_dir))[0] == 0
    after = {p.name: p.stat().st_mtime_ns for p in out_dir.iterdir()}
    changed = sorted(n for n in after if after[n] != before.get(n))
    assert changed == ['k_part.cpp']
