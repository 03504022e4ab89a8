// A deck loads into a model: entity counts, ids and fields per keyword,
// blank masks and defaults, choice lists, comments kept with the keyword
// that follows, unrecognised keywords and stray lines kept, and the reader's
// messages with file and line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "schema/kinds.h"
#include "support/reader_test_util.h"

using decktest::FieldSlots;
using readertest::Bit;
using readertest::Real;
using readertest::Text;

namespace {

constexpr int kComment = kind::Comment, kTitle = kind::Title, kKeyword = kind::Keyword, kShell = kind::ShellElem,
              kNode = kind::Node, kStray = kind::UndefinedKeyword, kOrder = kind::InputOrder,
              kPreComment = kind::PreComment, kPart = kind::Part, kCurve = kind::DefineCurve;

class BasicDeck : public SharedDeck<BasicDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::FromFixture("reader/basic.k"); }
};

TEST_F(BasicDeck, LoadsWithEntityCountsPerKind) {
    ASSERT_TRUE(deck->Loaded());
    struct Case {
        int kind;
        long long count;
    };
    const Case cases[] = {{kKeyword, 1}, {kTitle, 1},   {kNode, 3},  {kShell, 2},     {kPart, 1},
                          {kCurve, 1},   {kComment, 1}, {kStray, 3}, {kPreComment, 2}};
    for (const Case& c : cases) EXPECT_EQ(deck->Count(c.kind), c.count) << "kind " << c.kind;
    EXPECT_EQ(deck->Ids(kNode), (std::vector<long long>{1, 2, 10}));
    EXPECT_EQ(deck->Ids(kShell), (std::vector<long long>{1, 2}));
}

TEST_F(BasicDeck, NodeFieldsDefaultsAndBlankMask) {
    const std::vector<long long> n2 = deck->Record(kNode, 2);
    const FieldSlots node(kNode);
    ASSERT_EQ(n2.size(), 8u);              // header, six fields, mask
    EXPECT_EQ(n2[0] & 0x7FF, 1);           // option row
    EXPECT_EQ((n2[0] >> 11) & 0xFFFF, 1);  // subsystem of the deck
    EXPECT_EQ(n2[node["NID"]], 2);
    EXPECT_EQ(Real(n2[node["X"]]), 1.5);
    EXPECT_EQ(Real(n2[node["Y"]]), -2.0);
    EXPECT_EQ(Real(n2[node["Z"]]), 3.25);
    EXPECT_EQ(n2[node["TC"]], 0);
    EXPECT_EQ(n2[node["RC"]], 0);
    EXPECT_EQ(static_cast<unsigned long long>(n2[node.Mask("NID")]), Bit(4) | Bit(5));  // TC and RC past the line's end

    const std::vector<long long> n1 = deck->Record(kNode, 1);
    EXPECT_EQ(n1[node.Mask("NID")], 0);  // every field written

    // A blank field in the middle of the line; the comment before the card
    // is COMMENT 1, whose id the card's mask carries in its low bits.
    const std::vector<long long> n10 = deck->Record(kNode, 10);
    EXPECT_EQ(Real(n10[node["X"]]), 10.0);
    EXPECT_EQ(Real(n10[node["Y"]]), 0.0);
    EXPECT_EQ(Real(n10[node["Z"]]), 1.5);  // "1.5-3" without the real-number check
    EXPECT_EQ(n10[node["TC"]], 7);
    EXPECT_EQ(static_cast<unsigned long long>(n10[node.Mask("NID")]), Bit(2) | 1ULL);
    const std::vector<long long> comment = deck->Record(kComment, 1);
    EXPECT_EQ(Text(comment, 1, comment.size()), "$ comment between two nodes");
}

TEST_F(BasicDeck, ShellElementsWithShortLines) {
    const std::vector<long long> e1 = deck->Record(kShell, 1);
    const FieldSlots shell(kShell, e1);
    ASSERT_EQ(e1.size(), 13u);  // two header slots, ten fields, mask
    EXPECT_EQ(e1[shell["EID"]], 1);
    EXPECT_EQ(e1[shell["PID"]], 1);
    EXPECT_EQ(std::vector<long long>(e1.begin() + 4, e1.begin() + 8), (std::vector<long long>{1, 2, 10, 10}));
    EXPECT_EQ(static_cast<unsigned long long>(e1[shell.Mask("EID")]), Bit(6) | Bit(7) | Bit(8) | Bit(9));
    const std::vector<long long> e2 = deck->Record(kShell, 2);
    EXPECT_EQ(e2[shell["N4"]], 1);  // a triangle's N4 repeats N3; its blank flag stays
    EXPECT_EQ(static_cast<unsigned long long>(e2[shell.Mask("EID")]), Bit(5) | Bit(6) | Bit(7) | Bit(8) | Bit(9));
}

TEST_F(BasicDeck, PartKeepsItsHeadingAndCard) {
    const std::vector<long long> p = deck->Record(kPart, 1);
    const FieldSlots part(kPart);
    ASSERT_GE(p.size(), 25u);
    EXPECT_EQ(Text(p, part["TITLE"], 20), "first part");
    EXPECT_EQ(p[part["PID"]], 1);  // PID, the kind's id slot
    EXPECT_EQ(p[part["SECID"]], 1);
    EXPECT_EQ(p[part["MID"]], 1);
}

TEST_F(BasicDeck, CurveChoiceListAndRepeatedPoints) {
    const std::vector<long long> c = deck->Record(kCurve, 7);
    const FieldSlots curve(kCurve, c);
    ASSERT_EQ(c.size(), 17u);
    EXPECT_EQ(c[curve["LCID"]], 7);
    EXPECT_EQ(c[curve["SIDR"]], 0);  // SIDR 3 is not among 0/1/2: the first choice
    EXPECT_EQ(Real(c[curve["SFA"]]), 2.0);
    EXPECT_EQ(Real(c[curve["SFO"]]), 1.0);  // blank SFO takes its default
    EXPECT_EQ(c[curve["DATTYP"]], 6);       // DATTYP 6 is a choice
    EXPECT_EQ(c[curve["LCINT"]], 0);
    EXPECT_EQ(static_cast<unsigned long long>(c[curve.Mask("LCID")]), Bit(3) | Bit(4) | Bit(5) | Bit(7));
    EXPECT_EQ(Real(c[14]), 1.0);
    EXPECT_EQ(Real(c[15]), 10.0);
}

TEST_F(BasicDeck, CommentsGoWithTheFollowingKeyword) {
    // The opening comment precedes *KEYWORD; the one before *END is linked to kind 0, id 1.
    const std::vector<long long> first = deck->Record(kPreComment, 1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[2], kKeyword);
    EXPECT_EQ(first[3], 1);
    EXPECT_EQ(Text(first, 4, first.size()), "$ deck used by the reader tests\n$ second line of the opening comment");
    const std::vector<long long> last = deck->Record(kPreComment, 2);
    EXPECT_EQ(last[2], 0);
    EXPECT_EQ(last[3], 1);
    EXPECT_EQ(Text(last, 4, last.size()), "$ before the end");
}

TEST_F(BasicDeck, UnrecognisedKeywordIsKeptWithItsLines) {
    EXPECT_EQ(deck->StrayLines(), (std::vector<std::string>{"*FOO_BAR", " stray one", " stray two"}));
    EXPECT_TRUE(deck->HasMessage("Error - Invalid Keyword - *FOO_BAR"));
    EXPECT_TRUE(deck->HasMessage("  Error occurs in file " + deck->Path() + " line # 18"));
}

TEST_F(BasicDeck, TitleAndInputOrder) {
    const std::vector<long long> t = deck->Record(kTitle, 1);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(Text(t, 1, 3).substr(0, 6), "Reader");
    // One input-order record per kind read: *KEYWORD, *TITLE, nodes, the boundary codes of
    // node 10, shells, part, curve.
    EXPECT_EQ(deck->Count(kOrder), 7);
    EXPECT_EQ(deck->Model().GetKeywordVersion(), 7);
}

TEST(ReaderLoad, MissingFileLeavesNoTrace) {
    modeltest::TempDir dir;
    KwdModel model(1);
    EXPECT_FALSE(model.LoadModel(dir.File("nothing.k")));
    EXPECT_TRUE(model.GetLogFiles().empty());
    EXPECT_FALSE(modeltest::Exists(dir.File("CVDATA")));
    EXPECT_FALSE(model.LoadModel(dir.Path()));  // a folder is not a deck either
}

TEST(ReaderLoad, FileThatIsNotADeckIsRefusedAndItsLogStays) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"prose", "This is a letter, not a deck.\nSecond line.\n"},
        {"empty", ""},
        {"comments only", "$ one\n$ two\n"},
        {"unknown keywords only", "*NOTAKEYWORD\n1 2 3\n*ALSONOT\n"},
        {"data before the first keyword", "1,2,3\n*NODE\n1 0 0 0\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TestDeck> d = TestDeck::FromText(c.text);
        EXPECT_FALSE(d->Loaded()) << c.name;
        EXPECT_TRUE(d->Model().GetSubsystems().empty()) << c.name;
        ASSERT_FALSE(d->Model().GetLogFiles().empty()) << c.name;
        EXPECT_TRUE(modeltest::Exists(d->Model().GetLogFiles()[0])) << c.name;
        EXPECT_TRUE(d->HasMessage(d->Path())) << c.name;
    }
}

TEST(ReaderLoad, EndOfFileWithoutEndKeyword) {
    std::unique_ptr<TestDeck> d = TestDeck::FromText("*NODE\n       5             1.0\n$ trailing\n");
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{5}));
    const std::vector<long long> pre = d->Record(kPreComment, 1);
    ASSERT_FALSE(pre.empty());
    EXPECT_EQ(Text(pre, 4, pre.size()), "$ trailing");
}

}  // namespace

namespace {

TEST(ReaderLoad, OpeningLinesThatStillMakeADeck) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF*KEYWORD\n*NODE\n       1\n*END\n"},
        {"indented comment", "   $ opening note\n*KEYWORD\n*NODE\n       1\n*END\n"},
        {"blank lines first", "\n   \n*KEYWORD\n*NODE\n       1\n*END\n"},
        {"carriage returns", "*KEYWORD\r\n*NODE\r\n       1\r\n*END\r\n"},
        {"lone carriage returns", "*KEYWORD\r*NODE\r       1\r*END\r"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TestDeck> d = TestDeck::FromText(c.text);
        EXPECT_TRUE(d->Loaded()) << c.name;
        EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{1})) << c.name;
        EXPECT_TRUE(d->StrayLines().empty()) << c.name;
    }
}

}  // namespace

namespace {

TEST(ReaderLoad, StoreWithoutDatabaseFileFailsTheLoad) {
    // CVDATA is taken by a plain file, $TMPDIR names no folder and /tmp is read-only: no
    // folder for the database files can be had. /tmp is made read-only in a private mount
    // namespace of a child process, so nothing outside the child sees it.
    modeltest::TempDir dir;
    modeltest::WriteFile(dir.File("CVDATA"), "not a folder");
    modeltest::WriteFile(dir.File("deck.k"), "*KEYWORD\n*NODE\n       1\n*END\n");
    constexpr int kNoNamespace = 77;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(kNoNamespace);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kNoNamespace);
        // Reached through a descriptor: the mount may hide the deck's folder.
        const int deckDir = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (deckDir < 0 || mount("tmpfs", "/tmp", "tmpfs", MS_RDONLY, nullptr) != 0) _exit(kNoNamespace);
        setenv("TMPDIR", (dir.Path() + "/no/such/folder").c_str(), 1);
        bool loaded;
        {
            KwdModel model(1);
            loaded = model.LoadModel("/proc/self/fd/" + std::to_string(deckDir) + "/deck.k");
        }
        _exit(loaded ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the load should fail";
}

}  // namespace
