#!/usr/bin/env python3
"""A tour of carvelo: load a deck, look around, change a field, add a keyword and write the
model back, merged and one file per input file, into examples/out/tour/."""
import os
import sys

import carvelo

HERE = os.path.dirname(os.path.abspath(__file__))
DECK = os.path.join(HERE, 'tour', 'deck.k')
OUT = os.path.join(HERE, 'out', 'tour')

T = carvelo.KWD_GetDataType
S = carvelo.KWD_SetDataType

COUNTS = [('nodes', T.KWD_NUM_NODES), ('shells', T.KWD_NUM_SHELL), ('solids', T.KWD_NUM_SOLID),
          ('beams', T.KWD_NUM_BEAM), ('parts', T.KWD_NUM_PARTS), ('largest part id', T.KWD_PART_LASTID),
          ('largest material id', T.KWD_MAT_LASTID), ('largest section id', T.KWD_SECTION_LASTID),
          ('largest node set id', T.KWD_NODESET_LASTID)]


def heading(text):
    print('\n== %s' % text)


def show_counts(c):
    for label, selector in COUNTS:
        print('  %-20s %d' % (label, c.get_data(selector)))


def show_part(c, pid):
    fields = c.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', pid)
    for key, f in fields.items():
        print('  %s  %-8s %-6s slot %-3d %r' % (key.strip(), f['name'], f.get('type', '?'), f['datapos'], f['val']))
    return fields


def output_names(files, folder):
    """{input file id: path in folder} for a write by input file. Each input file gets a name of
    its own: a file that a deck includes twice, or two files of one name in different folders,
    would otherwise be written to one path, the later over the earlier. Later ones get _2, _3, ..."""
    names, taken = {}, set()
    for sid, name in sorted(files.items()):
        stem, ext = os.path.splitext(os.path.basename(name))
        leaf, n = stem + ext, 1
        while leaf in taken:
            n += 1
            leaf = '%s_%d%s' % (stem, n, ext)
        taken.add(leaf)
        names[sid] = os.path.join(folder, leaf)
    return names


def main():
    c = carvelo.Carvelo()
    heading('Loading ' + os.path.relpath(DECK))
    if c.read(DECK) != 1:
        print('The deck could not be read.')
        return 1

    heading('Counts')
    show_counts(c)

    heading('Keywords in the model')
    for name, count in sorted(c.info(T.KWD_INFO_LISTMODEL, main=None, sub=None).items()):
        print('  %-24s %d' % (name, count))

    heading('Input files')
    files = c.get_data(T.KWD_GET_SUBSYSINFO) or {}
    for sid, name in files.items():
        print('  %d  %s' % (sid, os.path.relpath(name)))

    heading('Fields of part 1')
    fields = show_part(c, 1)

    heading('Renaming part 1 and giving it section 2')
    title = fields['%10d_%2d' % (1, 1)]
    secid = fields['%10d_%2d' % (2, 2)]
    print('  heading changed: %d' % c.set_kwd_data3(T.KWD_DETAILDATA_EXTERNALID, 'PART', 1, title['datapos'],
                                                       'plate, renamed by the tour'))
    print('  SECID changed:   %d' % c.set_kwd_data1(T.KWD_DETAILDATA_EXTERNALID, 'PART', 1, secid['datapos'], 2))
    show_part(c, 1)

    heading('Adding a node and a shell from text')
    c.newkeyword('*NODE\n'
                 '      10            30.0             0.0            10.0\n'
                 '      11            30.0            10.0            10.0\n'
                 '*ELEMENT_SHELL\n'
                 '       5       1       3      10      11       6\n')
    show_counts(c)
    print('  shells (id, part, nodes): %s' % c.get_data(T.KWD_SHELL_ID_CONNECTIVITY_MAT))

    heading('Writing into ' + os.path.relpath(OUT))
    os.makedirs(os.path.join(OUT, 'by_file'), exist_ok=True)
    merged = os.path.join(OUT, 'merged.k')
    print('  merged deck %s: %s' % (os.path.relpath(merged), 'written' if c.write(merged) else 'not written'))
    targets = output_names(files, os.path.join(OUT, 'by_file'))
    done = c.write(targets)
    for sid, name in targets.items():
        print('  input file %d -> %s' % (sid, os.path.relpath(name)))
    print('  one file per input file: %s' % ('written' if done else 'not written'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
