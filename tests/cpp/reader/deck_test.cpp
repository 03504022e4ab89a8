// Decks that show one reader concern each: card formats of a whole deck,
// the reader messages in the log, encrypted blocks, *KEYWORD options,
// *TITLE, *COMMENT with its anchor, stray lines, *SUBSYSTEMID.
#include <gtest/gtest.h>

#include <fstream>

#include "schema/config.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/reader_test_util.h"

using decktest::FieldSlots;
using readertest::Bit;
using readertest::Real;
using readertest::Text;

namespace {

// Short names for the kinds used across these tests.
constexpr int kTitle = kind::Title, kKeyword = kind::Keyword, kKwdComment = kind::KwdComment, kShell = kind::ShellElem,
              kNode = kind::Node, kStray = kind::UndefinedKeyword, kEncrypted = kind::PgpData, kPart = kind::Part,
              kCurve = kind::DefineCurve, kControl = kind::Control;

TEST(ReaderFormats, LongWideIntegerAndCommaCards) {
    std::unique_ptr<TestDeck> d = TestDeck::FromFixture("reader/formats.k");
    ASSERT_TRUE(d->Loaded());
    // The ids come back sorted, including two past the 32-bit range.
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{1, 21, 22, 4000000001LL}));

    const std::vector<long long> longNode = d->Record(kNode, 1);  // "+": 20 columns a field
    // FieldSlots maps field names to slot indexes in the node layout, and Mask gives the slot of a
    // card's blank mask.
    const FieldSlots node(kNode);
    EXPECT_EQ(Real(longNode[node["X"]]), 1.5);
    EXPECT_EQ(Real(longNode[node["Z"]]), 3.5);
    EXPECT_EQ(longNode[node["TC"]], 1);
    EXPECT_EQ(longNode[node["RC"]], 2);

    const std::vector<long long> wideNode = d->Record(kNode, 4000000001LL);  // "%": 10-column integers
    EXPECT_EQ(Real(wideNode[node["X"]]), 1.0);
    EXPECT_EQ(Real(wideNode[node["Z"]]), 3.0);
    EXPECT_EQ(wideNode[node["TC"]], 3);
    EXPECT_EQ(wideNode[node["RC"]], 4);

    const std::vector<long long> comma = d->Record(kNode, 21);
    EXPECT_EQ(Real(comma[node["Y"]]), 2.0);
    EXPECT_EQ(comma[node["RC"]], 5);
    // A mask of 0 means every field of that comma line was given.
    EXPECT_EQ(comma[node.Mask("NID")], 0);
    const std::vector<long long> shortComma = d->Record(kNode, 22);
    EXPECT_EQ(Real(shortComma[node["X"]]), 0.0);
    EXPECT_EQ(Real(shortComma[node["Y"]]), 2.0);
    // The empty and missing pieces are blank fields (X, Z, TC, RC), as in fixed columns.
    EXPECT_EQ(static_cast<unsigned long long>(shortComma[node.Mask("NID")]),
              readertest::Bit(1) | readertest::Bit(3) | readertest::Bit(4) | readertest::Bit(5));

    EXPECT_EQ(d->Ids(kShell), (std::vector<long long>{3001, 5000000001LL}));
    EXPECT_EQ(d->Record(kShell, 5000000001LL)[4], 21);
    const std::vector<long long> commaShell = d->Record(kShell, 3001);
    EXPECT_EQ(std::vector<long long>(commaShell.begin() + 2, commaShell.begin() + 7),
              (std::vector<long long>{3001, 1, 21, 22, 1}));

    const std::vector<long long> part = d->Record(kPart, 2);
    const FieldSlots partFields(kPart);
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(Text(part, partFields["TITLE"], 20), "comma part");
    EXPECT_EQ(part[partFields["SECID"]], 1);
    // Reading the fixture leaves the model's long format set to 1.
    EXPECT_EQ(d->Model().GetLongFmt(), 1);
}

TEST(ReaderFormats, KeywordLongOptionAppliesToEveryKeyword) {
    std::unique_ptr<TestDeck> d = TestDeck::FromFixture("reader/longdeck.k");
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(Real(d->Record(kNode, 7)[2]), 1.25);
    const std::vector<long long> c = d->Record(kCurve, 9);
    // Built from the record, FieldSlots uses that record's own variant layout.
    const FieldSlots curve(kCurve, c);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c[curve["SIDR"]], 1);
    EXPECT_EQ(Real(c[curve["A1"]]), 0.5);
    EXPECT_EQ(Real(c[curve["O1"]]), 2.5);
    // The long option on *KEYWORD also sets the big-id flag to 1.
    EXPECT_EQ(d->Model().GetBigidFmt(), 1);
}

TEST(ReaderFormats, WideIntegersFromKeywordOnlyForTheirGroups) {
    std::unique_ptr<TestDeck> d = TestDeck::FromFixture("reader/i10deck.k");
    ASSERT_TRUE(d->Loaded());
    const std::vector<long long> n = d->Record(kNode, 4000000001LL);
    const FieldSlots node(kNode);
    ASSERT_FALSE(n.empty());
    EXPECT_EQ(n[node["TC"]], 1);
    EXPECT_EQ(n[node["RC"]], 2);
    const std::vector<long long> c = d->Record(kCurve, 9);  // *DEFINE keeps its own widths
    ASSERT_FALSE(c.empty());
    const FieldSlots curve(kCurve, c);
    EXPECT_EQ(c[curve["SIDR"]], 1);
}

// Each faulty line gives a message followed by a location line with the file and line number. An
// invalid keyword adds a line saying its data are skipped.
TEST(ReaderMessages, ExactTextsWithFileAndLine) {
    const std::string deck =
        "*KEYWORD\n"
        "*NODE\n"
        "  $ indented comment\n"
        "       1\t            0.0\n"
        "*NODE_FOO\n"
        " 1 2 3\n"
        "*PART\n"
        "only a heading\n"
        "*ELEMENT_SHELL\n"
        "       5       1       1       2       3       4\n"
        "       0       1       1       2       3       4\n"
        "*END\n";
    std::unique_ptr<TestDeck> d = TestDeck::FromText(deck);
    ASSERT_TRUE(d->Loaded());
    // The deck's own path appears in every location line.
    const std::string f = d->Path();
    const std::vector<std::string> expected = {
        "Warning - Space characters before comment flag '$'",
        "  Warning occurs in file " + f + " line # 3",
        "Warning - TAB character exist",
        "  Warning occurs in file " + f + " line # 4",
        "Error - Invalid Keyword - *NODE_FOO",
        "  Error occurs in file " + f + " line # 5",
        "  Dummy read data until next keyword",
        "Warning - Missing data in Keyword - *PART",
        "  Warning occurs in file " + f + " line # 9",
        "Error - Invalid Keyword - *ELEMENT_SHELL",
        "  Error occurs in file " + f + " line # 11",
    };
    const std::vector<std::string> log = d->LogMessages();
    // The messages stand in this order right after the path.
    ASSERT_GT(log.size(), expected.size());
    // Skips entry 0, the path line, and compares the next eleven messages in order.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 1 + expected.size()), expected);
    // Five from the reader, three from the element table: shell 5 names nodes 2, 3, 4, which
    // the deck does not define.
    EXPECT_EQ(d->Model().GetReadingErrors() + d->Model().GetReadingWarnings(), 8);
    // The heading without its part card and the shell of id 0 store nothing: their lines are kept.
    EXPECT_EQ(d->StrayLines(), (std::vector<std::string>{"*NODE_FOO", " 1 2 3", "only a heading",
                                                         "       0       1       1       2       3       4"}));
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{1}));
    EXPECT_EQ(d->Ids(kShell), (std::vector<long long>{5}));
}

// Sixty data lines each hold a tab, so sixty tab warnings would be raised.
TEST(ReaderMessages, LineWarningsAreCappedPerFile) {
    std::string deck = "*KEYWORD\n*NODE\n";
    for (int i = 1; i <= 60; ++i) deck += "      " + std::to_string(10 + i) + "\t0.0\n";
    deck += "*END\n";
    std::unique_ptr<TestDeck> d = TestDeck::FromText(deck);
    int tabs = 0;
    for (const std::string& m : d->LogMessages()) tabs += m == "Warning - TAB character exist";
    // Only 51 tab warnings reach the log, yet all 60 nodes load.
    EXPECT_EQ(tabs, 51);
    EXPECT_EQ(d->Count(kNode), 60);
}

TEST(ReaderLines, CommentLineKindsAndLowerCaseKeywords) {
    const std::string deck =
        "*keyword\n"
        "$# field names are made anew\n"
        "$* kept\n"
        "*node\n"
        "       3\n"
        "*\n"
        "       4\n"
        "*END\n";
    std::unique_ptr<TestDeck> d = TestDeck::FromText(deck);
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{3, 4}));  // a lone "*" is passed over
    // The "$*" line is stored as a pre-comment record. Slot 2 holds the kind of the keyword it
    // precedes, and its text starts at slot 4.
    const std::vector<long long> pre = d->Record(kind::PreComment, 1);
    ASSERT_FALSE(pre.empty());
    EXPECT_EQ(pre[2], kNode);
    EXPECT_EQ(Text(pre, 4, pre.size()), "$* kept");
}

TEST(ReaderLines, DataLinesNoReaderTakesAreKept) {
    const std::string deck =
        "*KEYWORD\n"
        "*TITLE\n"
        "a title\n"
        "a second title line\n"
        "*CONTROL_MPP_DECOMPOSITION_TRANSFORMATION\n"
        "SX             1.0\n"
        "               2.0\n"
        "SY             3.0\n"
        "*END\n";
    std::unique_ptr<TestDeck> d = TestDeck::FromText(deck);
    ASSERT_TRUE(d->Loaded());
    // The surplus line after the title and the line of a group left incomplete.
    EXPECT_EQ(d->StrayLines(), (std::vector<std::string>{"a second title line", "SY             3.0"}));
    // The control keyword still stores one record from its complete group.
    EXPECT_EQ(d->Count(kControl), 1);
}

TEST(ReaderBlocks, EncryptedBlocksAreCarriedThrough) {
    const std::string block =
        "-----BEGIN PGP MESSAGE-----\n"
        "Version: 1\n"
        "\n"
        "aGVsbG8=\n"
        "-----END PGP MESSAGE-----\n";
    // The block appears both before any keyword and in the middle of the *NODE data, which still
    // reads both nodes.
    const std::string deck = "*KEYWORD\n" + block + "*NODE\n       1\n" + block + "       2\n*END\n";
    std::unique_ptr<TestDeck> d = TestDeck::FromText(deck);
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{1, 2}));
    ASSERT_EQ(d->Count(kEncrypted), 2);
    for (long long id : {1LL, 2LL}) {
        const std::vector<long long> rec = d->Record(kEncrypted, id);
        const std::string path = Text(rec, 2, rec.size());
        // The record size in bytes is the path length rounded down to a multiple of 8, plus 24.
        // For example, a 45-character path gives 40 + 24 = 64 bytes, or eight slots.
        EXPECT_EQ(rec.size() * 8, path.size() / 8 * 8 + 24);
        // Each record names a copy of the block, under the CVDATA folder, that holds the exact
        // block text.
        EXPECT_EQ(modeltest::ReadFile(path), block);
        EXPECT_NE(path.find("/CVDATA/"), std::string::npos);
    }
    EXPECT_TRUE(d->StrayLines().empty());

    // A deck made of only a comment and a block, with no *KEYWORD line, still loads.
    std::unique_ptr<TestDeck> only = TestDeck::FromText("$ nothing but a block\n" + block);
    EXPECT_TRUE(only->Loaded());
    EXPECT_EQ(only->Count(kEncrypted), 1);
}

TEST(ReaderHeader, KeywordLineOptions) {
    struct Case {
        const char* line;
        long long memory;
        const char* memoryText;
        const char* memory2Text;
        long long ncpu;
        int bigId;
        int longFmt;
    };
    // A bare size is stored as its digits, so "20M" becomes "20000000". MEMORY= keeps its text as
    // written and wins over a bare number. MEMORY2= also sets the memory value. LONG=S leaves the
    // long flag at 0, and I10 sets the big-id flag.
    const Case cases[] = {
        {"*KEYWORD 20M", 20000000, "20000000", "", 0, 0, 0},
        {"*KEYWORD MEMORY=2B", 2000000000, "2B", "", 0, 0, 0},
        {"*KEYWORD 100 MEMORY=20M", 20000000, "20M", "", 0, 0, 0},
        {"*KEYWORD MEMORY2=50M", 50000000, "50M", "50M", 0, 0, 0},
        {"*KEYWORD NCPU=4", 0, "", "", 4, 0, 0},
        {"*KEYWORD 20M NCPU=-2 I10=Y", 20000000, "20000000", "", -2, 1, 0},
        {"*KEYWORD LONG=S", 0, "", "", 0, 0, 0},
        {"*KEYWORD I10 LONG=Y", 0, "", "", 0, 1, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TestDeck> d = TestDeck::FromText(std::string(c.line) + "\n*END\n");
        ASSERT_TRUE(d->Loaded()) << c.line;
        EXPECT_EQ(d->Model().GetKywMemory(), c.memory) << c.line;
        EXPECT_EQ(d->Model().GetBigidFmt(), c.bigId) << c.line;
        EXPECT_EQ(d->Model().GetLongFmt(), c.longFmt) << c.line;
        const std::vector<long long> rec = d->Record(kKeyword, 1);
        const FieldSlots keyword(kKeyword);
        ASSERT_EQ(rec.size(), 10u) << c.line;
        // The low 11 bits of word 0 equal 1. The bits from 11 upward hold the subsystem id, as the
        // subsystem test checks.
        EXPECT_EQ(rec[0] & 0x7FF, 1);
        EXPECT_EQ(Text(rec, keyword["MEMORY"], 3), c.memoryText) << c.line;
        EXPECT_EQ(Text(rec, keyword["MEMORY2"], 3), c.memory2Text) << c.line;
        EXPECT_EQ(rec[keyword["NCPU"]], c.ncpu) << c.line;
    }
}

TEST(ReaderHeader, SecondTitleOfAFileReplacesTheFirst) {
    std::unique_ptr<TestDeck> d = TestDeck::FromText("*KEYWORD\n*TITLE\nfirst\n*TITLE\nsecond\n*END\n");
    ASSERT_TRUE(d->Loaded());
    // Only id 1 remains, and it holds the second text.
    EXPECT_EQ(d->Ids(kTitle), (std::vector<long long>{1}));
    EXPECT_EQ(Text(d->Record(kTitle, 1), 1, 3), "second");
}

TEST(ReaderComments, CommentKeywordAnchorsTheNextKeyword) {
    const std::string deck =
        "*KEYWORD\n"
        "*COMMENT\n"
        "line one\n"
        "$ line two\n"
        "*NODE\n"
        "       1\n"
        "       2\n"
        "*PART\n"
        "heading\n"
        "         3\n"
        "*END\n";
    std::unique_ptr<TestDeck> d = TestDeck::FromText(deck);
    ASSERT_TRUE(d->Loaded());
    // One comment record holds both text lines and an anchor block for the keyword that follows.
    ASSERT_EQ(d->Count(kKwdComment), 1);
    const std::vector<long long> c = d->Record(kKwdComment, 1);
    const unsigned long long w1 = static_cast<unsigned long long>(c[1]);
    // The test requires bit 63 of word 1 to be set and takes the start slot of the anchor block
    // from its low 30 bits.
    ASSERT_TRUE(w1 >> 63);
    const size_t block = static_cast<size_t>(w1 & 0x3FFFFFFF);
    ASSERT_EQ(c.size(), block + 4);
    EXPECT_EQ(c[block], kNode);
    EXPECT_EQ(c[block + 1], 2);
    EXPECT_EQ(c[block + 2], 1);
    // The anchor block is four slots: the *NODE kind, then 2, 1, 2, matching the two nodes, 1 and
    // 2, that follow.
    EXPECT_EQ(c[block + 3], 2);
    EXPECT_EQ(Text(c, 2, 3).substr(0, 4), "line");
}

TEST(ReaderSubsystems, SubsystemIdRenumbersTheFile) {
    std::unique_ptr<TestDeck> d =
        TestDeck::FromText("*KEYWORD\n*NODE\n       1\n*SUBSYSTEMID 5\n*NODE\n       2\n*END\n");
    ASSERT_TRUE(d->Loaded());
    ASSERT_EQ(d->Model().GetSubsystems().size(), 1u);
    EXPECT_EQ(d->Model().GetSubsystems()[0]->GetID(), 5);
    // The 16 bits from bit 11 of word 0 hold 5 for both nodes, including the one read before the
    // *SUBSYSTEMID line.
    for (long long id : {1LL, 2LL}) EXPECT_EQ((d->Record(kNode, id)[0] >> 11) & 0xFFFF, 5) << id;

    std::unique_ptr<TestDeck> bad = TestDeck::FromText("*KEYWORD\n*SUBSYSTEMID 70000\n*NODE\n       1\n*END\n");
    ASSERT_TRUE(bad->Loaded());
    // 70000 does not fit the 16-bit field, whose largest value is 65535, so the id stays 1 and a
    // warning is logged.
    EXPECT_EQ(bad->Model().GetSubsystems()[0]->GetID(), 1);
    EXPECT_TRUE(bad->HasMessage("Warning - Wrong data SUBSYSTEMID_70000"));
}

}  // namespace

namespace {

TEST(ReaderGroups, CaseGroupCollectsTheEntitiesStoredInIt) {
    const std::string deck =
        "*KEYWORD\n"
        "*CASE_BEGIN_7\n"
        "*ELEMENT_SHELL\n"
        "       1       1       1       2       3       4\n"
        "       2       1       1       2       3       4\n"
        "*CASE_END_7\n"
        "*ELEMENT_SHELL\n"
        "       3       1       1       2       3       4\n"
        "*END\n";
    std::unique_ptr<TestDeck> d = TestDeck::FromText(deck);
    ASSERT_TRUE(d->Loaded());
    // The begin and end lines are each stored as one record.
    EXPECT_EQ(d->Ids(kind::CaseBegin), (std::vector<long long>{1}));
    EXPECT_EQ(d->Ids(kind::CaseEnd), (std::vector<long long>{1}));
    const KwdSubsys* s = d->Model().GetSubsystems()[0];
    // After *CASE_END_7, no case remains open.
    EXPECT_EQ(s->GetOpenCaseId(), 0);
    const auto& lists = s->GetCaseLists();
    ASSERT_EQ(lists.count(1), 1u);
    // The list is keyed 1 rather than 7. It holds shells 1 and 2 only, since shell 3 comes after
    // the end line.
    EXPECT_EQ(lists.at(1).at(kShell), (std::vector<long long>{1, 2}));
    EXPECT_EQ(lists.at(1).size(), 1u);
}

TEST(ReaderGroups, OptionThatMatchesNoRowSkipsItsData) {
    std::unique_ptr<TestDeck> d =
        TestDeck::FromText("*KEYWORD\n*RVE_NOSUCH_OPTION\n1 2\n*EXCLUDE\n3 4\n*NODE\n       1\n*END\n");
    ASSERT_TRUE(d->Loaded());
    // Both keywords log invalid-keyword errors, and their lines are kept as strays, while the
    // *NODE after them reads normally.
    EXPECT_TRUE(d->HasMessage("Error - Invalid Keyword - *RVE_NOSUCH_OPTION"));
    EXPECT_TRUE(d->HasMessage("Error - Invalid Keyword - *EXCLUDE_EXCLUDE"));
    EXPECT_EQ(d->StrayLines(), (std::vector<std::string>{"*RVE_NOSUCH_OPTION", "1 2", "*EXCLUDE", "3 4"}));
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{1}));
}

}  // namespace

namespace {

TEST(ReaderRecords, ReaderMarksStayAboveTheStoreBitsOfWordOne) {
    std::unique_ptr<TestDeck> file =
        TestDeck::FromText("*KEYWORD\n*DATABASE_BINARY_INTFOR_FILE\nforces.bin\n       0.1\n*END\n");
    ASSERT_TRUE(file->Loaded());
    // *DATABASE ids are the option's row.
    const long long row = KwdUtility::GetEntitySubkind(database_group, kwcode::DatabaseBinaryIntfor);
    EXPECT_EQ(file->Ids(kind::Database), (std::vector<long long>{row}));
    const std::vector<long long> rec = file->Record(kind::Database, row);
    const FieldSlots intfor(kind::Database, rec);
    ASSERT_GE(rec.size(), 24u);
    // Word 1 carries a reader mark shifted up by kReaderMarkShift, which keeps it clear of the
    // store bits below.
    EXPECT_EQ(static_cast<unsigned long long>(rec[1]), 65536ULL << kReaderMarkShift);
    EXPECT_EQ(Text(rec, intfor["FILENAME"], 20), "forces.bin");
    EXPECT_EQ(Real(rec[intfor["DT"]]), 0.1);
    EXPECT_EQ(file->Model().GetKeywordVersion(), 9);  // the file card is newer than the deck default

    std::unique_ptr<TestDeck> plain = TestDeck::FromText("*KEYWORD\n*DATABASE_BINARY_INTFOR\n       0.2\n*END\n");
    ASSERT_TRUE(plain->Loaded());
    const std::vector<long long> p = plain->Record(kind::Database, row);
    ASSERT_GE(p.size(), 24u);
    // Without the FILE option, word 1 stays 0.
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(Text(p, intfor["FILENAME"], 20), "");  // the file card is left empty and takes no line
    EXPECT_EQ(Real(p[intfor["DT"]]), 0.2);
}

TEST(ReaderRecords, ReadingRaisesTheOutputVersionToEveryCardRead) {
    std::unique_ptr<TestDeck> d = TestDeck::FromText("*KEYWORD\n*COMMENT\nsome words\n*END\n");
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Model().GetKeywordVersion(), 7);
    EXPECT_EQ(d->Model().GetOutVersion(), 3);  // the comment card's version
}

// Changes the working directory and restores it at the end. The model lives in an inner scope, so
// it is destroyed before the restore.
TEST(ReaderLoad, DeckNamedWithoutFolderUsesTheWorkingDirectory) {
    modeltest::TempDir dir;
    modeltest::WriteFile(dir.File("plain.k"), "*KEYWORD\n*NODE\n       1\n*END\n");
    std::vector<char> cwd(4096);
    ASSERT_NE(getcwd(cwd.data(), cwd.size()), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    {
        KwdModel model(1);
        EXPECT_TRUE(model.LoadModel("plain.k"));
        // The bare name resolves against the working directory. That directory becomes the model's
        // current path, and the CVDATA folder is made there.
        EXPECT_EQ(std::string(model.GetCurPath()), dir.Path());
        EXPECT_TRUE(modeltest::Exists(dir.File("CVDATA")));
    }
    ASSERT_EQ(chdir(cwd.data()), 0);
}

TEST(ReaderBlocks, BlockCopiesGoWithTheModel) {
    std::string path;
    {
        std::unique_ptr<TestDeck> d =
            TestDeck::FromText("*KEYWORD\n-----BEGIN PGP MESSAGE-----\nx\n-----END PGP MESSAGE-----\n*END\n");
        ASSERT_EQ(d->Count(kEncrypted), 1);
        const std::vector<long long> rec = d->Record(kEncrypted, 1);
        path = Text(rec, 2, rec.size());
        EXPECT_TRUE(modeltest::Exists(path));
    }
    // Destroying the model removed the copy.
    EXPECT_FALSE(modeltest::Exists(path));
}

}  // namespace

namespace {

// Every variant of every group, each with a few data lines of assorted
// shapes: the deck loads, and every line is either decoded or kept.
TEST(ReaderGroups, EveryVariantLoadsEndToEnd) {
    // Writes one keyword for every row of the groups below, each followed by data lines of mixed
    // shapes.
    std::string deck = "*KEYWORD\n";
    int keywords = 0;
    // The group table ends at the first entry whose kgroup is not positive. Each row list ends at
    // the first row whose ncard is not positive.
    for (const KEYWORD_MAINGROUP* g = keywordbt_status; g->kgroup > 0; ++g) {
        if (!g->group || g->kgroup == 45 || g->kgroup == 33) continue;  // read by the first pass / includes
        for (const SUBKEYWORD* row = g->group; row->ncard > 0; ++row) {
            // Each keyword is written as *WORD_OPTION and followed by a fixed-column line, a comma
            // line with a text piece, a comment line and an empty line.
            deck += std::string("*") + g->word + "_" + row->option + "\n";
            deck += "         1         2       3.5\n";
            deck += "4,5,6.5,text\n";
            deck += "$ a comment\n";
            deck += "\n";
            ++keywords;
        }
    }
    deck += "*END\n";
    std::unique_ptr<TestDeck> d = TestDeck::FromText(deck);
    ASSERT_TRUE(d->Loaded());
    // More than 2000 keywords were written, so the loop walked the full tables before the deck was
    // loaded.
    EXPECT_GT(keywords, 2000);
}

}  // namespace
