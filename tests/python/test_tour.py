"""The tour's write by input file: every input file gets an output name of its own."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TOUR = os.path.join(HERE, '..', '..', 'examples', 'tour.py')


def load_tour():
    spec = importlib.util.spec_from_file_location('tour', TOUR)
    tour = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(tour)
    return tour


def test_names_of_a_file_included_twice_and_of_equal_leaves():
    names = load_tour().output_names({1: '/d/main.k', 2: '/d/block.k', 3: '/d/block.k', 4: '/d/sub/block.k',
                                      5: '/d/block_2.k', 6: '/d/noext'}, '/out')
    assert names == {1: '/out/main.k', 2: '/out/block.k', 3: '/out/block_2.k', 4: '/out/block_3.k',
                     5: '/out/block_2_2.k', 6: '/out/noext'}


def test_deck_including_one_file_twice_writes_both(carvelo, T, tmp_path):
    (tmp_path / 'block.k').write_text('*KEYWORD\n*PART\nblock\n         7         1         1\n*END\n')
    (tmp_path / 'main.k').write_text('*KEYWORD\n*INCLUDE\nblock.k\n*INCLUDE\nblock.k\n'
                                     '*NODE\n       1             0.0             0.0             0.0\n*END\n')
    c = carvelo.Carvelo()
    assert c.read(str(tmp_path / 'main.k')) == 1
    files = c.get_data(T.KWD_GET_SUBSYSINFO)
    assert len(files) == 3
    out = tmp_path / 'out'
    out.mkdir()
    targets = load_tour().output_names(files, str(out))
    assert len(set(targets.values())) == 3
    assert c.write(targets) == 1
    assert sorted(os.listdir(str(out))) == ['block.k', 'block_2.k', 'main.k']
    # Part 7 read twice: the later copy is kept, in the file of the second include.
    assert '*PART' not in (out / 'block.k').read_text()
    assert '*PART' in (out / 'block_2.k').read_text()
    main = (out / 'main.k').read_text()
    assert 'block.k' in main and 'block_2.k' in main
