// Include lines: a deck with nested include files written one file per input
// file gives one file each, every parent naming its children by their output
// names relative to the folder of the deck's output file; the files read back
// to the same model. Names outside that folder are absolute, long names are
// written in pieces, a child that no entity names gets a generated line, and a
// write to one file holds no *INCLUDE keyword.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "schema/kinds.h"
#include "support/writer_golden_util.h"

namespace {

using goldentest::Body;
using goldentest::MatchesGolden;
using goldentest::WriteByFile;
using goldentest::WriteMerged;

constexpr int kInclude = kind::Include;

std::unique_ptr<TestDeck> Nested() {
    std::unique_ptr<TestDeck> d = TestDeck::Empty();
    modeltest::CopyTree(goldentest::DataPath("nested"), d->Dir() + "/in");
    d->Load(d->File("in/main.k"));
    return d;
}

void MakeDirs(const std::string& root, std::initializer_list<const char*> dirs) {
    for (const char* dir : dirs) mkdir((root + "/" + dir).c_str(), 0700);
}

std::vector<std::string> RightTrimmed(std::vector<std::string> lines) {
    for (std::string& l : lines)
        while (!l.empty() && l.back() == ' ') l.pop_back();
    return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(WriterIncludes, NestedDeckWrittenByInputFileGivesTheSameFilesAndModel) {
    auto d = Nested();
    ASSERT_TRUE(d->Loaded()) << d->Log();
    ASSERT_EQ(d->Model().GetSubsystems().size(), 3u);
    MakeDirs(d->Dir(), {"out", "out/sub", "out/sub/inner"});
    const std::string out = d->File("out");
    ASSERT_EQ(
        WriteByFile(d->Model(), {{1, out + "/main.k"}, {2, out + "/sub/part.k"}, {3, out + "/sub/inner/elems.k"}}), 1);
    EXPECT_TRUE(MatchesGolden(out + "/main.k", "nested_out/main.k"));
    EXPECT_TRUE(MatchesGolden(out + "/sub/part.k", "nested_out/sub/part.k"));
    EXPECT_TRUE(MatchesGolden(out + "/sub/inner/elems.k", "nested_out/sub/inner/elems.k"));

    // The written files load as the same three files and the same model.
    auto back = TestDeck::Empty();
    back->Load(out + "/main.k");
    ASSERT_TRUE(back->Loaded()) << back->Log();
    ASSERT_EQ(back->Model().GetSubsystems().size(), 3u);
    const auto files = back->Files();
    EXPECT_EQ(files[1].parent, 1);
    EXPECT_EQ(files[2].parent, 2);
    EXPECT_EQ(files[2].name, out + "/sub/inner/elems.k");
    writertest::Digest a = writertest::MakeDigest(d->Model(), 6);
    writertest::Digest b = writertest::MakeDigest(back->Model(), 6);
    // The element file, read without a *KEYWORD line, was written with one.
    EXPECT_EQ(a.entities[5].size(), 2u);
    EXPECT_EQ(b.entities[5].size(), 3u);
    a.entities.erase(5);
    b.entities.erase(5);
    EXPECT_EQ(a.entities, b.entities);
    EXPECT_EQ(a.comments, b.comments);

    // Written again from the model read back, each file is the same text.
    MakeDirs(d->Dir(), {"out2", "out2/sub", "out2/sub/inner"});
    const std::string out2 = d->File("out2");
    ASSERT_EQ(WriteByFile(back->Model(),
                          {{1, out2 + "/main.k"}, {2, out2 + "/sub/part.k"}, {3, out2 + "/sub/inner/elems.k"}}),
              1);
    // (The *KEYWORD line of the element file is now its own entity's, without the blanks
    // that end the line written for a file that had none.)
    for (const char* f : {"/main.k", "/sub/part.k", "/sub/inner/elems.k"})
        EXPECT_EQ(RightTrimmed(Body(out + f)), RightTrimmed(Body(out2 + f))) << f;
}

TEST(WriterIncludes, NamesFollowTheOutputNamesRelativeToTheDeckFolder) {
    auto d = Nested();
    ASSERT_TRUE(d->Loaded());
    MakeDirs(d->Dir(), {"out", "out/parts", "elsewhere"});
    const std::string out = d->File("out");
    // The part file moves to a folder of its own, the element file next to the deck, and
    // in a second write out of the deck's folder.
    ASSERT_EQ(WriteByFile(d->Model(), {{1, out + "/main.k"}, {2, out + "/parts/p.k"}, {3, out + "/./e.k"}}), 1);
    EXPECT_TRUE(HasLine(Body(out + "/main.k"), "parts/p.k"));
    // Relative to the deck's folder, not to the including file's.
    EXPECT_TRUE(HasLine(Body(out + "/parts/p.k"), "e.k"));

    ASSERT_EQ(WriteByFile(d->Model(), {{1, out + "/main.k"}, {2, out + "/parts/p.k"}, {3, d->File("elsewhere/e.k")}}),
              1);
    EXPECT_TRUE(HasLine(Body(out + "/parts/p.k"), d->File("elsewhere/e.k")));
    auto back = TestDeck::Empty();
    back->Load(out + "/main.k");
    ASSERT_TRUE(back->Loaded());
    EXPECT_EQ(back->Model().GetSubsystems().size(), 3u);
    EXPECT_EQ(back->Ids(kind::Node), (std::vector<long long>{1, 2, 3, 4}));

    // With absolute names asked for, every name is absolute.
    d->Model().SetOutAbsolutePath(1);
    ASSERT_EQ(WriteByFile(d->Model(), {{1, out + "/main.k"}, {2, out + "/parts/p.k"}, {3, out + "/e.k"}}), 1);
    EXPECT_TRUE(HasLine(Body(out + "/main.k"), out + "/parts/p.k"));
    EXPECT_TRUE(HasLine(Body(out + "/parts/p.k"), out + "/e.k"));
}

TEST(WriterIncludes, LongNamesAreWrittenInPiecesAndReadBack) {
    auto d = Nested();
    ASSERT_TRUE(d->Loaded());
    // A folder name that makes the element file's name 156 characters long.
    const std::string folder(142, 'f');
    MakeDirs(d->Dir(), {"out", ("out/" + folder).c_str()});
    const std::string out = d->File("out");
    const std::string name = folder + "/inner/elems.k";
    MakeDirs(out, {(folder + "/inner").c_str()});
    ASSERT_EQ(name.size(), 156u);
    ASSERT_EQ(WriteByFile(d->Model(), {{1, out + "/main.k"}, {2, out + "/part.k"}, {3, out + "/" + name}}), 1);
    const std::vector<std::string> lines = Body(out + "/part.k");
    auto at = std::find(lines.begin(), lines.end(), "*INCLUDE");
    ASSERT_NE(at, lines.end());
    ASSERT_GE(lines.end() - at, 3);
    EXPECT_EQ(at[1], name.substr(0, 78) + " +");
    EXPECT_EQ(at[2], name.substr(78));
    EXPECT_EQ(at[3], "$ end of the part file");  // no empty third piece
    auto back = TestDeck::Empty();
    back->Load(out + "/main.k");
    ASSERT_TRUE(back->Loaded());
    EXPECT_EQ(back->Model().GetSubsystems().size(), 3u);
    EXPECT_EQ(back->Ids(kind::SolidElem), (std::vector<long long>{}));
    EXPECT_EQ(back->Ids(kind::Node), (std::vector<long long>{1, 2, 3, 4}));
}

TEST(WriterIncludes, ChildThatNoEntityNamesGetsAGeneratedLine) {
    auto d = Nested();
    ASSERT_TRUE(d->Loaded());
    // The *INCLUDE of the element file goes; the file stays one of the model's input files.
    const long long index = d->Model().ExternToIntern(d->Ids(kInclude).back(), kInclude);
    ASSERT_GT(index, 0);
    ASSERT_EQ(d->Model().DeleteEntityIntern(index, kInclude), 1);
    MakeDirs(d->Dir(), {"out", "out/sub"});
    const std::string out = d->File("out");
    ASSERT_EQ(WriteByFile(d->Model(), {{1, out + "/main.k"}, {2, out + "/sub/part.k"}, {3, out + "/elems.k"}}), 1);
    const std::vector<std::string> part = Body(out + "/sub/part.k");
    // The generated line stands at the end of the parent, before its *END.
    ASSERT_GE(part.size(), 3u);
    ASSERT_GE(part.size(), 4u);
    EXPECT_EQ(part[part.size() - 4], "*INCLUDE");
    EXPECT_EQ(part[part.size() - 3], "elems.k");
    // The comments after the file's last keyword stay just before its *END.
    EXPECT_EQ(part[part.size() - 2], "$ end of the part file");
    EXPECT_EQ(part.back(), "*END");
    // The deck itself is nobody's child.
    const std::vector<std::string> deck = Body(out + "/main.k");
    EXPECT_EQ(std::count(deck.begin(), deck.end(), "*INCLUDE"), 1);
}

TEST(WriterIncludes, WriteToOneFileHoldsTheContentAndNoIncludeKeyword) {
    auto d = Nested();
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("merged.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    EXPECT_TRUE(MatchesGolden(out, "nested_out/merged.k"));
    const std::vector<std::string> lines = Body(out);
    EXPECT_FALSE(HasLine(lines, "*INCLUDE"));
    // The comment that stood before the *INCLUDE line is kept.
    EXPECT_TRUE(HasLine(lines, "$ the part file"));
    auto back = TestDeck::Empty();
    back->Load(out);
    ASSERT_TRUE(back->Loaded());
    EXPECT_EQ(back->Model().GetSubsystems().size(), 1u);
    EXPECT_EQ(writertest::MakeDigest(back->Model(), 6).entities.at(170),
              writertest::MakeDigest(d->Model(), 6).entities.at(170));
}

TEST(WriterIncludes, OneTitlePerFile) {
    auto d = Nested();
    ASSERT_TRUE(d->Loaded());
    auto titles = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (auto at = lines.begin(); at != lines.end(); ++at)
            if (*at == "*TITLE") out.push_back(at[2]);  // after the "$#" line
        return out;
    };
    // One file: the deck's title only; one file per input file: each file's own.
    const std::string merged = d->File("merged.k");
    ASSERT_EQ(WriteMerged(d->Model(), merged), 1);
    EXPECT_EQ(titles(Body(merged)), (std::vector<std::string>{"Nested include deck"}));
    ASSERT_EQ(WriteByFile(d->Model(), {{1, d->File("o1.k")}, {2, d->File("o2.k")}, {3, d->File("o3.k")}}), 1);
    EXPECT_EQ(titles(Body(d->File("o1.k"))), (std::vector<std::string>{"Nested include deck"}));
    EXPECT_EQ(titles(Body(d->File("o2.k"))), (std::vector<std::string>{"Part file"}));
    EXPECT_TRUE(titles(Body(d->File("o3.k"))).empty());
    // With title output off there is none.
    writertest::SettingsGuard guard;
    KwdConfig::m_pInstance->SetOuputTitle(0);
    ASSERT_EQ(WriteMerged(d->Model(), merged), 1);
    EXPECT_TRUE(titles(Body(merged)).empty());
}

TEST(WriterIncludes, NamedFilesOnlyAndFilesSharingOneName) {
    const std::map<std::string, std::string> files = {{"main.k", "*KEYWORD\n*INCLUDE\nsub.k\n*NODE\n       1\n*END\n"},
                                                      {"sub.k", "*KEYWORD\n*NODE\n       2\n*END\n"}};
    auto d = TestDeck::FromFiles(files);
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    auto include = [](const std::vector<std::string>& lines) {
        auto at = std::find(lines.begin(), lines.end(), "*INCLUDE");
        return at == lines.end() ? std::string("none") : at + 1 == lines.end() ? std::string() : at[1];
    };
    // Only the deck named: its *INCLUDE names the file as it was read, which stays.
    m.GetSubsystems()[0]->SetOutFn(d->File("o1.k").c_str());
    m.GetSubsystems()[1]->SetOutFn("");
    ASSERT_EQ(m.WriteModel(KWD_OUT_SPECIALSUBSYS, nullptr, 0), 1);
    EXPECT_EQ(include(Body(d->File("o1.k"))), "sub.k");
    // Both named: the include names the new file.
    m.GetSubsystems()[1]->SetOutFn(d->File("o2.k").c_str());
    ASSERT_EQ(m.WriteModel(KWD_OUT_SPECIALSUBSYS, nullptr, 0), 1);
    EXPECT_EQ(include(Body(d->File("o1.k"))), "o2.k");
    // Both into one file: the content is there, so is no include of the file itself.
    m.GetSubsystems()[1]->SetOutFn(d->File("o1.k").c_str());
    ASSERT_EQ(m.WriteModel(3, nullptr, 0), 1);
    const std::vector<std::string> one = Body(d->File("o1.k"));
    EXPECT_EQ(include(one), "none");
    auto back = TestDeck::Empty();
    back->Load(d->File("o1.k"));
    ASSERT_TRUE(back->Loaded());
    EXPECT_EQ(back->Ids(kind::Node), (std::vector<long long>{1, 2}));
}

TEST(WriterIncludes, IncludeOfAMissingFileIsWrittenAsRead) {
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*INCLUDE\nnot_there.k\n$x\n*NODE\n       1\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    const std::vector<std::string> lines = Body(out);
    auto at = std::find(lines.begin(), lines.end(), "*INCLUDE");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(at[1], "not_there.k");
}

// A *DUALCESE model entity whose file was read is left out of a write into one file
// (that file's content is there already); one whose file is missing is kept, and a
// write by input file keeps both.
TEST(WriterIncludes, DualceseModelOfAFileReadIsLeftOutOfAMergedWrite) {
    const std::string node = "*KEYWORD\n*NODE\n       7             1.0             2.0             3.0\n*END\n";
    for (const char* keyword : {"*DUALCESE_INCLUDE_MODEL\n", "*DUALCESE_MODEL\n         1"}) {
        SCOPED_TRACE(keyword);
        auto d =
            TestDeck::FromFiles({{"main.k", std::string("*KEYWORD\n") + keyword + "inc.k\n*END\n"}, {"inc.k", node}});
        ASSERT_TRUE(d->Loaded());
        const std::string out = d->File("out.k");
        ASSERT_EQ(WriteMerged(d->Model(), out), 1);
        auto back = TestDeck::Empty();
        back->Load(out);
        ASSERT_TRUE(back->Loaded());
        EXPECT_EQ(back->Count(kind::Node), 1);
        EXPECT_EQ(back->Count(kind::DualceseModel), 0);
        ASSERT_EQ(WriteByFile(d->Model(), {{1, d->File("by_main.k")}, {2, d->File("by_inc.k")}}), 1);
        EXPECT_TRUE(HasLine(Body(d->File("by_main.k")), "inc.k") ||
                    HasLine(Body(d->File("by_main.k")), "1         inc.k"));

        auto missing = TestDeck::FromFiles({{"main.k", std::string("*KEYWORD\n") + keyword + "gone.k\n*END\n"}});
        ASSERT_TRUE(missing->Loaded());
        const std::string kept = missing->File("out.k");
        ASSERT_EQ(WriteMerged(missing->Model(), kept), 1);
        auto again = TestDeck::Empty();
        again->Load(kept);
        EXPECT_EQ(again->Count(kind::DualceseModel), 1);
    }
}

TEST(WriterIncludes, CosimIncludeMeansNoGeneratedLines) {
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*INCLUDE_COSIM\nother.k\n*NODE\n       1\n*END\n"},
                                  {"other.k", "*KEYWORD\n*NODE\n       2\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    ASSERT_EQ(d->Model().GetSubsystems().size(), 2u);
    ASSERT_EQ(WriteByFile(d->Model(), {{1, d->File("o1.k")}, {2, d->File("o2.k")}}), 1);
    const std::vector<std::string> lines = Body(d->File("o1.k"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "*INCLUDE"), 0);
    EXPECT_TRUE(HasLine(lines, "*INCLUDE_COSIM"));
    EXPECT_TRUE(HasLine(lines, "o2.k"));
}

}  // namespace
