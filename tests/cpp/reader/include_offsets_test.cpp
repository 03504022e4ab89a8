// Include id offsets: an *INCLUDE_TRANSFORM file moves the ids it defines
// and the references it makes by the offset of each kind, a plain include
// inherits the offsets of the file that includes it, the automatic offsets
// go past the largest ids read so far.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/include_test_util.h"
using decktest::FieldSlots;
using readertest::Real;

namespace {

constexpr int kShell = kind::ShellElem, kBeam = kind::BeamElem, kNode = kind::Node, kCurve = kind::DefineCurve,
              kPart = kind::Part, kNodeSet = kind::SetNode, kInclude = kind::Include;

class OffsetDeck : public SharedDeck<OffsetDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::FromFolder("includes/offsets"); }
};

TEST_F(OffsetDeck, IdsOfTheTransformedFileAreMoved) {
    ASSERT_TRUE(deck->Loaded()) << deck->Log();
    EXPECT_EQ(deck->Ids(kNode), (std::vector<long long>{1, 2, 50, 1001, 1002, 1003, 1004, 1009}));
    EXPECT_EQ(deck->Ids(kShell), (std::vector<long long>{2001, 2003}));
    EXPECT_EQ(deck->Ids(kPart), (std::vector<long long>{11}));
    EXPECT_EQ(deck->Ids(kNodeSet), (std::vector<long long>{31}));
    EXPECT_EQ(deck->Ids(kCurve), (std::vector<long long>{45}));
}

TEST_F(OffsetDeck, ReferencesAreMovedByTheKindTheyName) {
    const std::vector<long long> shell = deck->Current(kShell, 2001);
    const FieldSlots shellFields(kShell, shell);
    ASSERT_GE(shell.size(), 12u);
    EXPECT_EQ(shell[shellFields["EID"]], 2001);
    EXPECT_EQ(shell[shellFields["PID"]], 11);  // part: IDPOFF
    EXPECT_EQ(std::vector<long long>(shell.begin() + 4, shell.begin() + 10),
              (std::vector<long long>{1001, 1002, 1003, 1004, 0, 0}));  // 0 stays 0

    // *PART: SECID by IDROFF, MID by IDMOFF, the negative ADPOPT a curve by IDFOFF.
    const std::vector<long long> part = deck->Current(kPart, 11);
    const FieldSlots partFields(kPart);
    ASSERT_GE(part.size(), 31u);
    EXPECT_EQ(part[partFields["PID"]], 11);
    EXPECT_EQ(part[partFields["SECID"]], 8);
    EXPECT_EQ(part[partFields["MID"]], 21);
    EXPECT_EQ(part[partFields["EOSID"]], 0);
    EXPECT_EQ(part[partFields["ADPOPT"]], -45);

    const std::vector<long long> set = deck->Current(kNodeSet, 31);
    const FieldSlots setFields(kNodeSet, set);
    ASSERT_GE(set.size(), 17u);
    EXPECT_EQ(set[setFields["SID"]], 31);
    EXPECT_EQ(set[setFields["NID1"]], 1001);
    EXPECT_EQ(set[setFields["NID2"]], 1002);
    EXPECT_EQ(set[setFields["NID3"]], 0);
}

TEST_F(OffsetDeck, PlainIncludeInheritsTheOffsets) {
    const auto files = deck->Files();
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[1].name, "part.k");
    EXPECT_EQ(files[2].name, "nested.k");
    EXPECT_EQ(files[2].parent, 2);
    EXPECT_EQ(files[3].name, "plain.k");
    EXPECT_EQ(deck->SubsystemOf(kNode, 1009), 3);
    const std::vector<long long> shell = deck->Current(kShell, 2003);
    ASSERT_GE(shell.size(), 8u);
    EXPECT_EQ(std::vector<long long>(shell.begin() + 2, shell.begin() + 8),
              (std::vector<long long>{2003, 11, 1009, 1001, 1002, 1009}));
    // The deck's own sibling include has none.
    EXPECT_EQ(deck->SubsystemOf(kNode, 50), 4);
}

TEST_F(OffsetDeck, TransformRecordNamesItsFile) {
    const std::vector<long long> rec = deck->Record(kInclude, 1);
    ASSERT_GE(rec.size(), 2u);
    EXPECT_EQ(rec[1] & 0xFFFF, 2);
    EXPECT_EQ(readertest::Text(rec, 2, 20), "part.k");
}

TEST(IncludeOffsets, TransformWithoutItsCardsReadsWithNoOffsets) {
    auto d = TestDeck::FromFiles(
        {{"main.k", "*KEYWORD\n*INCLUDE_TRANSFORM\nsub.k\n*END\n"}, {"sub.k", "*KEYWORD\n*NODE\n       3\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{3}));
    // The missing cards take their defaults: unit factors 1.
    const std::vector<long long> rec = d->Record(kInclude, 1);
    ASSERT_GE(rec.size(), 45u);
    EXPECT_EQ(rec[1] & 0xFFFF, 2);
}

TEST(IncludeOffsets, UnreadTransformFileNamesNoInputFile) {
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*INCLUDE_TRANSFORM\nmissing.k\n  100\n*INCLUDE\nb.k\n*END\n"},
                                  {"b.k", "*KEYWORD\n*NODE\n       3\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    // b.k became input file 2, the id the transform had been given.
    EXPECT_EQ(d->Files().size(), 2u);
    EXPECT_EQ(d->Record(kInclude, 1)[1] & 0xFFFF, 0);
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{3}));
}

TEST(IncludeOffsets, AutoOffsetGoesPastTheLargestIds) {
    auto d = TestDeck::FromFiles({{"main.k",
                                   "*KEYWORD\n*NODE\n    5000\n       1\n"
                                   "*ELEMENT_SHELL\n     800       1       1       1       1       1\n"
                                   "*ELEMENT_BEAM\n    1200       1       1       1\n"
                                   "*INCLUDE_AUTO_OFFSET\nauto.k\n*END\n"},
                                  {"auto.k",
                                   "*KEYWORD\n*NODE\n       1\n       2\n"
                                   "*ELEMENT_SHELL\n       1       1       1       2       1       2\n*END\n"}});
    ASSERT_TRUE(d->Loaded()) << d->Log();
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{1, 5000, 5001, 5002}));
    EXPECT_EQ(d->Ids(kShell), (std::vector<long long>{800, 1201}));
    EXPECT_EQ(d->Ids(kBeam), (std::vector<long long>{1200}));
    const std::vector<long long> shell = d->Current(kShell, 1201);
    ASSERT_GE(shell.size(), 8u);
    EXPECT_EQ(std::vector<long long>(shell.begin() + 4, shell.begin() + 8),
              (std::vector<long long>{5001, 5002, 5001, 5002}));
    EXPECT_FALSE(d->Model().IsImportFile());  // restored after the file
}

TEST(IncludeOffsets, AutoOffsetUserTakesTheLargerBound) {
    auto d = TestDeck::FromFiles({{"main.k",
                                   "*KEYWORD\n*NODE\n      20\n"
                                   "*INCLUDE_AUTO_OFFSET_USER\nauto.k\n       100         0\n*END\n"},
                                  {"auto.k",
                                   "*KEYWORD\n*NODE\n       1\n"
                                   "*ELEMENT_SHELL\n       1       1       1       1       1       1\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{20, 101}));
    EXPECT_EQ(d->Ids(kShell), (std::vector<long long>{1}));  // NEOFFSET 0: elements keep their ids
}

TEST(IncludeOffsets, ParameterOfTypeKeepsItsValueOthersTakeTheOffset) {
    auto d = TestDeck::FromFiles(
        {{"main.k",
          "*KEYWORD\n*PARAMETER_TYPE\nIpid      5         PID\n*PARAMETER\nInode     3\n"
          "*INCLUDE_TRANSFORM\nsub.k\n       100         0        10\n*END\n"},
         {"sub.k",
          "*KEYWORD\n*NODE\n       3\n*ELEMENT_SHELL\n       1    &pid   &node       3       3       3\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    const std::vector<long long> shell = d->Current(kShell, 1);
    const FieldSlots shellFields(kShell, shell);
    ASSERT_GE(shell.size(), 8u);
    EXPECT_EQ(shell[shellFields["PID"]], 5);   // a *PARAMETER_TYPE value names the part as it is
    EXPECT_EQ(shell[shellFields["N1"]], 103);  // an ordinary parameter is moved like any value
    EXPECT_EQ(shell[shellFields["N2"]], 103);
    const std::vector<long long> stored = d->Record(kShell, 1);
    const auto uses = includetest::UsesOf(stored, includetest::AreaOf(stored, kShell));
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0], (includetest::Use{"pid", 3, 1, 0}));
    EXPECT_EQ(uses[1], (includetest::Use{"node", 4, 1, 100}));
}

}  // namespace

namespace {

TEST(IncludeOffsets, RigidBodyOfAJointSettledAtTheEndOfTheFile) {
    // *INCLUDE_TRIM: parts past 10, nodal rigid bodies past 50. A joint's rigid
    // body is a nodal rigid body when the moved id names one, else a part when
    // that exists, else a nodal rigid body; the stored joint keeps the result.
    auto d = TestDeck::FromFiles({{"main.k",
                                   "*KEYWORD\n*PART\nmain part\n        10         1         1\n"
                                   "*CONSTRAINED_NODAL_RIGID_BODY\n        50\n*INCLUDE_TRIM\ntrim.k\n*END\n"},
                                  {"trim.k",
                                   "*KEYWORD\n*CONSTRAINED_JOINT_COOR_SPHERICAL\n"
                                   "         1       0.0       0.0       0.0\n"
                                   "         2       0.0       0.0       0.0\n"
                                   "         3       0.0       0.0       0.0\n"
                                   "*PART\ninc part\n         2         1         1\n"
                                   "*CONSTRAINED_NODAL_RIGID_BODY\n         1\n*END\n"}});
    ASSERT_TRUE(d->Loaded()) << d->Log();
    EXPECT_EQ(d->Ids(kind::Part), (std::vector<long long>{10, 12}));
    EXPECT_EQ(d->Ids(kind::CnstNodalRigid), (std::vector<long long>{50, 51}));
    const std::vector<long long> nrb = d->Current(kind::CnstNodalRigid, 51);
    const FieldSlots rigid(kind::CnstNodalRigid, nrb);
    ASSERT_GE(nrb.size(), 5u);
    EXPECT_EQ(nrb[rigid["NSID"]], 1);  // NSID 0 took PID as read; no node sets to move it past
    ASSERT_EQ(d->Count(kind::CnstJoint), 1);
    const std::vector<long long> joint = d->Record(kind::CnstJoint, d->Ids(kind::CnstJoint)[0]);
    // The joint's cards follow its id and heading card.
    const size_t at = 2 + KwdUtility::GetKeywordCardSizeIP(constrained_joint_title, 2) + 1;
    ASSERT_GE(joint.size(), at + 15);
    EXPECT_EQ(joint[at], 51);
    EXPECT_EQ(joint[at + 7], 12);
    EXPECT_EQ(joint[at + 14], 53);
    EXPECT_TRUE(d->Model().IsImportFile());  // a trimmed file leaves the import mode on
}

}  // namespace

namespace {

TEST(IncludeOffsets, TransformOffsetsSpreadOverTheKinds) {
    const long long eight[8] = {1, 2, 3, 4, 5, 6, 9, 7};  // IDNOFF ... IDDOFF, IDROFF
    std::vector<long long> out(KWD_KIND_TABLE, -1);
    KwdSubsys::SetIncludeFileOffset(eight, -1, out.data());
    const std::pair<int, long long> cases[] = {
        {170, -1},  {133, -2},  {150, -2},  {151, -7},  {1111, -3}, {1051, -3}, {1052, -3}, {928, -3},
        {1120, -4}, {1126, -4}, {1131, -4}, {1175, -5}, {1209, -5}, {1003, -6}, {1005, -6}, {1007, -6},
        {1006, -9}, {1010, -9}, {1018, -9}, {1021, -9}, {987, -9},  {1004, -7}, {0, -7},    {1446, -7},
    };
    for (const auto& c : cases) EXPECT_EQ(out[static_cast<size_t>(c.first)], c.second) << "kind " << c.first;
}

TEST(IncludeOffsets, OptionsThatNameAFileWithoutReadingIt) {
    auto d =
        TestDeck::FromFiles({{"main.k",
                              "*KEYWORD\n*INCLUDE_TRANSFORM\nsub.k\n         0         0         0         0         0"
                              "         0         0\n        10\n*END\n"},
                             {"sub.k",
                              "*KEYWORD\n*INCLUDE_MULTISCALE\n         5\nmodel.k\nstray line\n"
                              "*INCLUDE_BINARY\nresults.bin\n*END\n"},
                             {"model.k", "*KEYWORD\n*NODE\n       1\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Files().size(), 2u);
    EXPECT_EQ(d->Count(kNode), 0);
    EXPECT_EQ(d->Ids(kind::IncludeMultiscale), (std::vector<long long>{15}));  // its ID field moved by IDROFF
    EXPECT_EQ(readertest::Text(d->Record(kind::IncludeMultiscale, 15), 4, 20), "model.k");
    EXPECT_EQ(d->Count(kind::UndefinedKeyword), 1);  // the line after the cards is no reader's
    ASSERT_EQ(d->Count(kInclude), 2);
    EXPECT_EQ(readertest::Text(d->Record(kInclude, 2), 2, 20), "results.bin");
    EXPECT_EQ(d->Record(kInclude, 2)[1] & 0xFFFF, 0);
}

}  // namespace

namespace {

TEST(IncludeOffsets, NegativeIdReferencesWhicheverWayTheMinusIsWritten) {
    // ADPOPT of *PART: a negative value names a curve (IDFOFF 40); the fifth
    // field of a contact's first card: a contact volume (IDDOFF 10).
    auto d = TestDeck::FromFiles(
        {{"main.k",
          "*KEYWORD\n*PARAMETER\nIc        5         Im        -5\n"
          "*INCLUDE_TRANSFORM\nsub.k\n         0         0         0         0         0        40"
          "        10\n*END\n"},
         {"sub.k",
          "*KEYWORD\n*PART\nby minus\n         1         1         1         0         0         0       -&c\n"
          "*PART\nby value\n         2         1         1         0         0         0        &m\n"
          "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE\n         1         2         3         3        -3\n\n\n*END\n"}});
    ASSERT_TRUE(d->Loaded()) << d->Log();
    // Read back, the uses apply the parameter and the offset they recorded.
    EXPECT_EQ(d->Current(kPart, 1)[29], -45);
    EXPECT_EQ(d->Current(kPart, 2)[29], -45);
    long long contact = 0;
    for (int kind = kind::Contact1d; kind <= kind::ContactNurbs && !contact; ++kind)
        if (d->Count(kind) > 0) contact = kind;
    ASSERT_GT(contact, 0);
    const std::vector<long long> c = d->Current(static_cast<int>(contact), d->Ids(static_cast<int>(contact))[0]);
    // The first card follows the contact's id and heading card.
    const size_t at = 2 + KwdUtility::GetKeywordCardSizeIP(contact_title, 2) + 1;
    ASSERT_GE(c.size(), at + 5);
    EXPECT_EQ(std::vector<long long>(c.begin() + at, c.begin() + at + 5), (std::vector<long long>{1, 2, 3, 3, -13}));
}

}  // namespace
