// The input-file records: numbering, lookups, the current file, the order by
// id after a renumbering, and the include-cycle check.
#include <gtest/gtest.h>
#include <unistd.h>

#include "store/input_files.h"
#include "support/model_test_util.h"

using namespace modeltest;

namespace {

TEST(InputFiles, RecordsAreNumberedFoundAndRemoved) {
    InputFiles files;
    InputFile& deck = files.Add(0);
    InputFile& inc = files.Add(deck.id);
    EXPECT_EQ(deck.id, 1);
    EXPECT_EQ(inc.id, 2);
    EXPECT_EQ(files.ParentOf(2), 1);
    EXPECT_EQ(files.ParentOf(9), 0);
    EXPECT_EQ(files.Find(2), &inc);
    EXPECT_EQ(files.Find(3), nullptr);
    EXPECT_TRUE(files.SetCurrent(2));
    EXPECT_FALSE(files.SetCurrent(3));
    EXPECT_EQ(files.Current(), &inc);
    EXPECT_EQ(files.CurrentId(), 2);

    // A subsystem id read from the file renumbers it: lookups and iteration follow.
    deck.id = 7;
    EXPECT_EQ(files.Find(7), &deck);
    EXPECT_EQ(files.Find(1), nullptr);
    EXPECT_EQ(&files.At(0), &inc);
    EXPECT_EQ(&files.At(1), &deck);
    EXPECT_EQ(files.NextId(), 8);

    files.Remove(&inc);
    EXPECT_EQ(files.Count(), 1);
    EXPECT_EQ(files.Current(), nullptr);
    EXPECT_EQ(files.IndexOf(7), 0);
}

TEST(InputFiles, IsAncestorByNameByResolvedNameAndWithinTheDepth) {
    TempDir dir;
    const std::string deckPath = dir.File("deck.k");
    WriteFile(deckPath, "*KEYWORD\n");
    InputFiles files;
    InputFile& deck = files.Add(0);
    deck.inputName = deckPath;
    InputFile& mid = files.Add(deck.id);
    mid.inputName = dir.File("mid.k");
    InputFile& leaf = files.Add(mid.id);
    leaf.inputName = dir.File("leaf.k");

    int depth = 0;
    EXPECT_TRUE(files.IsAncestor(leaf.id, deckPath, &depth));
    EXPECT_EQ(depth, 3);
    EXPECT_TRUE(files.IsAncestor(leaf.id, dir.Path() + "/./deck.k"));    // the same file, another name
    EXPECT_FALSE(files.IsAncestor(mid.id, dir.File("leaf.k"), &depth));  // a child is no ancestor
    EXPECT_EQ(depth, 2);
    ASSERT_EQ(symlink(deckPath.c_str(), dir.File("link.k").c_str()), 0);
    EXPECT_TRUE(files.IsAncestor(leaf.id, dir.File("link.k")));

    // A parent loop ends the walk; a chain longer than the limit stops at the limit.
    deck.parentId = leaf.id;
    EXPECT_FALSE(files.IsAncestor(leaf.id, dir.File("other.k"), &depth));
    EXPECT_EQ(depth, InputFiles::kMaxIncludeDepth);
    InputFiles chain;
    int parent = 0;
    for (int i = 0; i < InputFiles::kMaxIncludeDepth + 5; ++i) parent = chain.Add(parent).id;
    chain.Find(1)->inputName = "top.k";
    EXPECT_FALSE(chain.IsAncestor(parent, "top.k", &depth));  // beyond the limit: not seen
    EXPECT_EQ(depth, InputFiles::kMaxIncludeDepth);
    EXPECT_TRUE(chain.IsAncestor(InputFiles::kMaxIncludeDepth, "top.k", &depth));
    EXPECT_EQ(depth, InputFiles::kMaxIncludeDepth);
}

}  // namespace
