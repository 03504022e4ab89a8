"""Writing a model back, merged and one file per input file, with the edits made through the API."""
import os

import pytest


def key(card, field):
    return '%10d_%2d' % (card, field)


def reload(carvelo, path):
    c = carvelo.Carvelo()
    assert c.read(path) == 1
    return c


def test_merged_write_reads_back_the_same(carvelo, mesh, T, tmp_path):
    out = str(tmp_path / 'merged.k')
    assert mesh.write(out) == 1
    again = reload(carvelo, out)
    for selector in ('KWD_NUM_NODES', 'KWD_NUM_SHELL', 'KWD_NUM_SOLID', 'KWD_NUM_BEAM', 'KWD_NUM_TSHELL',
                     'KWD_NUM_SPH', 'KWD_NUM_PARTS', 'KWD_MAT_LASTID', 'KWD_NODESET_LASTID'):
        assert again.get_data(getattr(T, selector)) == mesh.get_data(getattr(T, selector)), selector
    assert again.get_data(T.KWD_NODE_ID_COORDINATES) == mesh.get_data(T.KWD_NODE_ID_COORDINATES)
    assert again.get_data(T.KWD_SHELL_ID_CONNECTIVITY_MAT) == mesh.get_data(T.KWD_SHELL_ID_CONNECTIVITY_MAT)


def test_edits_are_written_back(carvelo, mesh, T, tmp_path):
    ext = T.KWD_DETAILDATA_EXTERNALID
    part = mesh.get_data(ext, 'PART', 5)
    assert mesh.set_kwd_data1(ext, 'PART', 5, part[key(2, 2)]['datapos'], 7) == 1
    assert mesh.set_kwd_data1(ext, 'PART', 5, part[key(2, 4)]['datapos'], 3) == 1  # EOSID was blank
    assert mesh.set_kwd_data3(ext, 'PART', 5, part[key(1, 1)]['datapos'], 'renamed part') == 1
    assert mesh.setpartproperty(ext, 17, [21, 22, 0, 0, 0, 0, 0]) == 1
    ro = mesh.get_data(ext, 'MAT_ELASTIC', 4)[key(1, 2)]['datapos']
    assert mesh.set_kwd_data2(ext, 'MAT_ELASTIC', 4, ro, 2.75e-9) == 1
    assert mesh.del_kwd(ext, 'ELEMENT_SHELL', 21) == 1
    mesh.newkeyword('*NODE\n     100             1.0             1.0             1.0\n')
    out = str(tmp_path / 'edited.k')
    assert mesh.write(out) == 1
    again = reload(carvelo, out)
    p5 = again.get_data(ext, 'PART', 5)
    assert (p5[key(1, 1)]['val'], p5[key(2, 2)]['val'], p5[key(2, 4)]['val']) == ('renamed part', 7, 3)
    p17 = again.get_data(ext, 'PART', 17)
    assert (p17[key(2, 2)]['val'], p17[key(2, 3)]['val']) == (21, 22)
    assert again.get_data(ext, 'MAT_ELASTIC', 4)[key(1, 2)]['val'] == pytest.approx(2.75e-9)
    assert again.get_data(T.KWD_ENTITY_EXTERNALIDS, 'ELEMENT_SHELL') == [20]
    assert 100 in again.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE')


def test_write_by_input_file(carvelo, mesh, T, tmp_path):
    out = str(tmp_path / 'by_file.k')
    assert mesh.write({1: out}) == 1
    assert reload(carvelo, out).get_data(T.KWD_NUM_NODES) == 10


def test_a_model_can_be_written_again(carvelo, mesh, T, tmp_path):
    first, second = str(tmp_path / 'a.k'), str(tmp_path / 'b.k')
    assert mesh.write(first) == 1
    assert mesh.write({1: second}) == 1
    assert mesh.write(first) == 1
    body = lambda p: [l for l in open(p).read().splitlines() if not l.startswith('$# Created')]
    assert body(first) == body(second)


def test_the_deck_named_by_its_own_subsystem_id(carvelo, deck, T, tmp_path):
    c = carvelo.Carvelo(deck('subsysid.k'))
    assert list(c.get_data(T.KWD_GET_SUBSYSINFO)) == [5]
    out = str(tmp_path / 'merged.k')
    assert c.write(out) == 1
    assert reload(carvelo, out).get_data(T.KWD_NUM_NODES) == 1


def test_failed_writes_say_so(carvelo, mesh, S, tmp_path):
    missing = str(tmp_path / 'no_such_folder' / 'x.k')
    assert mesh.write(missing) == 0
    assert mesh.write({1: missing}) == 0
    assert not os.path.exists(missing)
    mesh.set(S.KWD_SET_RESETOUTSUBSYSFILENAME, 0)
    assert mesh.write({7: str(tmp_path / 'seven.k')}) == 0  # no input file 7
    assert not os.path.exists(str(tmp_path / 'seven.k'))


def test_existing_target_replaced_only_by_a_whole_file(carvelo, mesh, tmp_path):
    target = tmp_path / 'keep.k'
    target.write_text('old\n')
    assert mesh.write(str(target)) == 1
    assert target.read_text().startswith('$#') and '*END' in target.read_text()


def test_empty_dict_writes_nothing(mesh, tmp_path):
    before = sorted(os.listdir(tmp_path))
    assert mesh.write({}) == 0  # no file named is no success
    assert sorted(os.listdir(tmp_path)) == before


def test_field_fetch_prints_the_keyword(mesh, T, capfd):
    capfd.readouterr()
    mesh.get_data(T.KWD_DETAILDATA_EXTERNALID, 'PART', 200)
    out = capfd.readouterr().out
    assert '*PART' in out and 'part two hundred' in out


def test_fields_of_repeated_cards(carvelo, mesh, T, tmp_path, capfd):
    ext = T.KWD_DETAILDATA_EXTERNALID
    points = [v for v in mesh.get_data(ext, 'DEFINE_CURVE', 12).values() if v['name'] in ('A1', 'O1')]
    assert [p['datapos'] for p in points] == [11, 12, 14, 15]  # the second point past the card list
    capfd.readouterr()
    assert mesh.set_kwd_data2(ext, 'DEFINE_CURVE', 12, 14, 2.5) == 1
    assert mesh.set_kwd_data1(ext, 'DEFINE_CURVE', 12, 15, 3) == 1
    assert capfd.readouterr().out == ''  # a field change prints nothing
    assert mesh.set_kwd_data2(ext, 'DEFINE_CURVE', 12, 16, 1.0) == 0  # the repeated card's mask
    assert mesh.set_kwd_data2(ext, 'DEFINE_CURVE', 12, 17, 1.0) == 0  # past the record
    out = str(tmp_path / 'curve.k')
    assert mesh.write(out) == 1
    again = reload(carvelo, out).get_data(ext, 'DEFINE_CURVE', 12)
    assert [v['val'] for v in again.values() if v['name'] in ('A1', 'O1')] == [0.0, 0.0, 2.5, 3.0]


@pytest.fixture
def included(carvelo, deck):
    c = carvelo.Carvelo()
    assert c.read(deck('withinc.k', 'inc_nodes.k', 'inc_part.k')) == 1
    return c


def test_input_files_of_a_deck_with_includes(included, T, deck):
    files = included.get_data(T.KWD_GET_SUBSYSINFO)
    assert list(files) == [1, 2, 3]
    assert [f.rsplit('/', 1)[1] for f in files.values()] == ['withinc.k', 'inc_nodes.k', 'inc_part.k']
    assert included.get_data(T.KWD_NUM_NODES) == 3


def test_write_by_input_file_with_includes(carvelo, included, T, tmp_path):
    out = tmp_path / 'out'
    out.mkdir()
    targets = {1: str(out / 'withinc.k'), 2: str(out / 'inc_nodes.k'), 3: str(out / 'inc_part.k')}
    assert included.write(targets) == 1
    assert sorted(os.listdir(out)) == ['inc_nodes.k', 'inc_part.k', 'withinc.k']
    again = reload(carvelo, targets[1])
    assert again.get_data(T.KWD_ENTITY_EXTERNALIDS, 'NODE') == [1, 2, 3]
    assert again.get_data(T.KWD_ENTITY_EXTERNALIDS, 'PART') == [4]
    # Each file holds its own entities.
    assert '*PART' not in (out / 'inc_nodes.k').read_text()
    assert '*PART' in (out / 'inc_part.k').read_text()


def test_merged_write_of_a_deck_with_includes(carvelo, included, T, tmp_path):
    out = str(tmp_path / 'merged.k')
    assert included.write(out) == 1
    text = open(out).read()
    assert 'included part' in text
    assert reload(carvelo, out).get_data(T.KWD_NUM_NODES) == 3


@pytest.mark.parametrize('setting, marker', [
    ('KWD_SET_OUTVNAME', '$#     pid'),             # field-name lines
    ('KWD_SET_OUTCOMMENT', '$ nodes out of order'),  # comments read with the deck
])
def test_process_wide_output_switches(mesh, S, tmp_path, setting, marker):
    on, off = str(tmp_path / 'on.k'), str(tmp_path / 'off.k')
    assert mesh.write(on) == 1
    try:
        mesh.set(getattr(S, setting), 0)
        assert mesh.write(off) == 1
    finally:
        mesh.set(getattr(S, setting), 1)
    assert marker in open(on).read()
    assert marker not in open(off).read()


def test_output_version_is_the_models(carvelo, mesh, S, T, tmp_path):
    out = str(tmp_path / 'v.k')
    mesh.set(S.KWD_SET_OUTVERSION, carvelo.KWD_OutVersion.OVDEV)
    assert mesh.write(out) == 1
    assert reload(carvelo, out).get_data(T.KWD_NUM_NODES) == 10
