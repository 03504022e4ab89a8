// Include files: found beside the deck and through *INCLUDE_PATH folders at
// any depth, never beside the including file; read as child input files in
// order; an include of the including file or of a file above it refused; a
// file that is missing, or no regular file, logged and skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "schema/kinds.h"
#include "support/include_test_util.h"
#include "util/line_file.h"
using decktest::FieldSlots;
using readertest::Text;

namespace {

constexpr int kNode = kind::Node, kInclude = kind::Include;

std::vector<long long> NodeIds(TestDeck& d) { return d.Ids(kNode); }

TEST(IncludeTree, FilesFoundBesideTheDeckAndThroughPathsAtAnyDepth) {
    auto d = TestDeck::FromFolder("includes/tree");
    ASSERT_TRUE(d->Loaded()) << d->Log();
    // grand.k (node 99) lies beside a/child.k only.
    EXPECT_EQ(NodeIds(*d), (std::vector<long long>{1, 2, 3, 4, 10, 11}));
    struct Expected {
        int id;
        int parent;
        const char* name;
    };
    const Expected files[] = {{1, 0, "main.k"}, {2, 1, "beside.k"},    {3, 1, "a/child.k"},
                              {4, 3, "top.k"},  {5, 1, "lib/inlib.k"}, {6, 5, "lib2/deep.k"}};
    const auto got = d->Files();
    ASSERT_EQ(got.size(), std::size(files));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, files[i].id);
        EXPECT_EQ(got[i].parent, files[i].parent) << files[i].name;
        EXPECT_EQ(got[i].name, files[i].name);
    }
    // Each entity is stamped with the file that holds it.
    const std::pair<long long, int> stamps[] = {{1, 1}, {2, 2}, {10, 3}, {11, 4}, {3, 5}, {4, 6}};
    for (const auto& s : stamps) EXPECT_EQ(d->SubsystemOf(kNode, s.first), s.second) << "node " << s.first;
    // The message names the last place tried: the one path folder known by then.
    EXPECT_EQ(d->CountContaining("Error - Include File " + d->File("lib/grand.k") + " Not open"), 1) << d->Log();
    EXPECT_EQ(d->CountContaining("  Error occurs in file " + d->File("a/child.k") + " line # 6"), 1) << d->Log();
}

TEST(IncludeTree, PathFoldersInTheirOrderAbsoluteAndContinued) {
    auto d = TestDeck::Empty();
    d->Write({{"abs/one.k", "*KEYWORD\n*NODE\n       1\n*END\n"},
              {"rel/two.k", "*KEYWORD\n*NODE\n       2\n*END\n"},
              {"longfolder/three.k", "*KEYWORD\n*NODE\n       3\n*END\n"},
              {"rel/one.k", "*KEYWORD\n*NODE\n      91\n*END\n"}});
    // An absolute folder comes first; a folder may continue over two entries.
    d->Write({{"main.k", "*KEYWORD\n*INCLUDE_PATH\n" + d->File("abs") +
                             "\nrel\nlong +\nfolder\n"
                             "*INCLUDE\none.k\ntwo.k\nthree.k\n*END\n"}});
    d->Load(d->File("main.k"));
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(NodeIds(*d), (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(d->Files().size(), 4u);
}

TEST(IncludeTree, NameContinuedOverTwoLinesAndBlankLinesPassedOver) {
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*INCLUDE\nsub/lo +\nng.k\n\nb.k\n*NODE\n       1\n*END\n"},
                                  {"sub/long.k", "*KEYWORD\n*NODE\n       2\n*END\n"},
                                  {"b.k", "*KEYWORD\n*NODE\n       3\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(NodeIds(*d), (std::vector<long long>{1, 2, 3}));
    // One record: a continuation block, a final block with the file's id, an
    // empty block that names no file, and the last file's block.
    const std::vector<long long> rec = d->Record(kInclude, 1);
    ASSERT_GE(rec.size(), 2u + 4 * 21);
    EXPECT_EQ(Text(rec, 2, 20), "sub/lo +");
    EXPECT_EQ(Text(rec, 23, 20), "ng.k");
    EXPECT_EQ(rec[43], 2);
    EXPECT_EQ(rec[64], 0);
    EXPECT_EQ(Text(rec, 65, 20), "b.k");
    EXPECT_EQ(rec[85], 3);
}

TEST(IncludeTree, MissingFileLoggedAndSkippedTheOthersRead) {
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*INCLUDE\na.k\nmissing.k\nc.k\n*NODE\n       1\n*END\n"},
                                  {"a.k", "*KEYWORD\n*NODE\n       2\n*END\n"},
                                  {"c.k", "*KEYWORD\n*NODE\n       3\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(NodeIds(*d), (std::vector<long long>{1, 2, 3}));
    const auto files = d->Files();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].name, "a.k");
    EXPECT_EQ(files[2].name, "c.k");
    EXPECT_EQ(d->CountContaining("Error - Include File " + d->File("missing.k") + " Not open"), 1) << d->Log();
    // Each block names the file read from it; the missing one none.
    const std::vector<long long> rec = d->Record(kInclude, 1);
    ASSERT_EQ(rec.size(), 2u + 3 * 21);
    EXPECT_EQ(rec[22], 2);
    EXPECT_EQ(rec[43], 0);
    EXPECT_EQ(rec[64], 3);
}

TEST(IncludeTree, SelfIncludeRefused) {
    for (const char* name : {"main.k", "./main.k", "sub/../main.k"}) {
        auto d =
            TestDeck::FromFiles({{"main.k", std::string("*KEYWORD\n*NODE\n       1\n*INCLUDE\n") + name + "\n*END\n"},
                                 {"sub/x.k", "*KEYWORD\n*END\n"}});
        ASSERT_TRUE(d->Loaded()) << name;
        EXPECT_EQ(d->Files().size(), 1u) << name;
        EXPECT_EQ(NodeIds(*d), (std::vector<long long>{1})) << name;
        EXPECT_EQ(d->CountContaining("Can not include parent file: "), 1) << name << d->Log();
        // The line reached when the file list ended, and the resolved name.
        EXPECT_NE(d->Log().find("\nat line 6 of file " + d->Dir() + "/" + name), std::string::npos) << d->Log();
    }
}

TEST(IncludeTree, CycleRefusedSiblingsReadTwice) {
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*INCLUDE\na.k\nshared.k\nshared.k\n*END\n"},
                                  {"a.k", "*KEYWORD\n*INCLUDE\nb.k\n*NODE\n       1\n*END\n"},
                                  {"b.k", "*KEYWORD\n*INCLUDE\nmain.k\na.k\nlink.k\n*NODE\n       2\n*END\n"},
                                  {"shared.k", "*KEYWORD\n*NODE\n       3\n*END\n"}});
    // A link to the deck is the deck.
    ASSERT_EQ(symlink(d->File("main.k").c_str(), d->File("link.k").c_str()), 0);
    d->Load(d->File("main.k"));
    ASSERT_TRUE(d->Loaded());
    const auto files = d->Files();
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[1].name, "a.k");
    EXPECT_EQ(files[2].name, "b.k");
    EXPECT_EQ(files[3].name, "shared.k");
    EXPECT_EQ(files[4].name, "shared.k");
    EXPECT_EQ(d->CountContaining("Can not include parent file: "), 3) << d->Log();
    EXPECT_EQ(NodeIds(*d), (std::vector<long long>{1, 2, 3}));
}

TEST(IncludeTree, OnlyRegularFilesAreRead) {
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*INCLUDE\npipe.k\nfolder.k\n/dev/null\nok.k\n*END\n"},
                                  {"ok.k", "*KEYWORD\n*NODE\n       1\n*END\n"}});
    ASSERT_EQ(mkfifo(d->File("pipe.k").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(d->File("folder.k").c_str(), 0700), 0);
    d->Load(d->File("main.k"));  // would wait for a writer if the FIFO were opened for reading
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Files().size(), 2u);
    EXPECT_EQ(NodeIds(*d), (std::vector<long long>{1}));
    EXPECT_EQ(d->CountContaining("Error - Include File " + d->File("pipe.k") + " Not open"), 1) << d->Log();
    EXPECT_EQ(d->CountContaining("Error - Include File " + d->File("folder.k") + " Not open"), 1) << d->Log();
    EXPECT_EQ(d->CountContaining("Error - Include File /dev/null Not open"), 1) << d->Log();
}

TEST(IncludeTree, FileReadersOpenNoFifo) {
    // The readers under the include check refuse a FIFO too, without waiting for a writer.
    auto d = TestDeck::Empty();
    ASSERT_EQ(mkfifo(d->File("pipe.k").c_str(), 0600), 0);
    KwdInputFile lines(d->File("pipe.k").c_str());
    EXPECT_FALSE(lines.IsOk());
    KwdFile raw(d->File("pipe.k"));
    EXPECT_EQ(raw.OpenFileHd(), 0);
    KwdModel model(1);
    EXPECT_FALSE(model.LoadModel(d->File("pipe.k")));
}

TEST(IncludeTree, LongPathIsNeverCut) {
    // Three folders of 200 characters and a name continued over several lines.
    const std::string part(200, 'f');
    const std::string rel = part + "1/" + part + "2/" + part + "3/deep_file_name.k";
    auto d = TestDeck::Empty();
    d->Write({{rel, "*KEYWORD\n*NODE\n       7\n*END\n"}});
    std::string lines;
    for (size_t at = 0; at < rel.size(); at += 60) {
        lines += rel.substr(at, 60);
        lines += at + 60 < rel.size() ? " +\n" : "\n";
    }
    d->Write({{"main.k", "*KEYWORD\n*INCLUDE\n" + lines + "*END\n"}});
    d->Load(d->File("main.k"));
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(NodeIds(*d), (std::vector<long long>{7}));
    ASSERT_EQ(d->Files().size(), 2u);
    EXPECT_EQ(d->Files()[1].name, rel);
}

TEST(IncludeTree, LongFormatPlusReadsTheFilesInLongFormat) {
    // 20-column fields: NID, X, Y, Z.
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*INCLUDE +\nlong.k\n*NODE\n       1       5.0\n*END\n"},
                                  {"long.k",
                                   "*KEYWORD\n*NODE\n"
                                   "                  12                 1.5                 2.5\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(NodeIds(*d), (std::vector<long long>{1, 12}));
    const std::vector<long long> n = d->Current(kNode, 12);
    const FieldSlots node(kNode);
    ASSERT_GE(n.size(), 5u);
    EXPECT_EQ(readertest::Real(n[node["X"]]), 1.5);
    EXPECT_EQ(readertest::Real(n[node["Y"]]), 2.5);
    EXPECT_EQ(readertest::Real(d->Current(kNode, 1)[2]), 5.0);  // the deck itself keeps its format
}

}  // namespace

namespace {

// A *SUBSYSTEMID whose number another file of the model holds is refused with
// a reader message; the file keeps its own id and its records keep their stamp.
TEST(IncludeTree, SubsystemIdTakenByAnotherFileIsRefused) {
    auto d = TestDeck::FromFiles(
        {{"main.k", "*KEYWORD\n*INCLUDE\nchild.k\n*NODE\n       1\n*END\n"},
         {"child.k", "*KEYWORD\n*SUBSYSTEMID 1\n*NODE\n       2\n*SUBSYSTEMID 7\n*NODE\n       3\n*END\n"}});
    ASSERT_TRUE(d->Loaded()) << d->Log();
    EXPECT_EQ(d->CountContaining("Wrong data SUBSYSTEMID_1"), 1) << d->Log();
    const auto files = d->Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].id, 1);
    EXPECT_EQ(files[1].id, 7);  // a free number later in the same file is taken
    EXPECT_EQ(d->SubsystemOf(kNode, 1), 1);
    EXPECT_EQ(d->SubsystemOf(kNode, 2), 7);
    EXPECT_EQ(d->SubsystemOf(kNode, 3), 7);
}

}  // namespace

namespace {

TEST(IncludeTree, OtherGroupsThatNameKeywordFiles) {
    auto d = TestDeck::FromFiles(
        {{"main.k",
          "*KEYWORD\n*IGA_INCLUDE_BEZIER\nbez.k\n         1         2         3\n"
          "*DUALCESE_MODEL\nSI        model1.k\nSI        model2.k\n*DUALCESE_INCLUDE_MODEL\nmodel3.k\n*END\n"},
         {"bez.k", "*KEYWORD\n*NODE\n       1\n*END\n"},
         {"model1.k", "*KEYWORD\n*NODE\n       2\n*END\n"},
         {"model2.k", "*KEYWORD\n*NODE\n       3\n*END\n"},
         {"model3.k", "*KEYWORD\n*NODE\n       4\n*END\n"}});
    ASSERT_TRUE(d->Loaded()) << d->Log();
    EXPECT_EQ(NodeIds(*d), (std::vector<long long>{1, 2, 3, 4}));
    const auto files = d->Files();
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[1].name, "bez.k");
    EXPECT_EQ(files[4].name, "model3.k");
    // The Bezier record: its loaded mark above the store's bits, the first card's mask 1.
    const std::vector<long long> bez = d->Record(kind::IgaIncludeBezier, 1);
    ASSERT_GE(bez.size(), 27u);
    EXPECT_EQ(static_cast<unsigned long long>(bez[1]) >> kReaderMarkShift, 1u);
    EXPECT_EQ(Text(bez, 2, 20), "bez.k");
    EXPECT_EQ(bez[22], 1);
    EXPECT_EQ(std::vector<long long>(bez.begin() + 23, bez.begin() + 26), (std::vector<long long>{1, 2, 3}));
    // *DUALCESE_MODEL: the unit system, then the name, then the file's id, per line.
    const std::vector<long long> model = d->Record(kind::DualceseModel, 1);
    ASSERT_EQ(model.size(), 2u + 2 * 22);
    EXPECT_EQ(Text(model, 2, 3), "SI");
    EXPECT_EQ(Text(model, 5, 18), "model1.k");
    EXPECT_EQ(model[23], 3);
    EXPECT_EQ(Text(model, 27, 18), "model2.k");
    EXPECT_EQ(model[45], 4);
    EXPECT_EQ(d->Record(kind::DualceseModel, 2)[22], 5);
}

}  // namespace
