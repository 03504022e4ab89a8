// *PART group: option words in any order, the conditional cards of the
// inertia forms, composites with their OPTCARD line and layer lines, modes,
// moves, and every variant stored under its PID plus the include offset.
#include <gtest/gtest.h>

#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/structural_test_util.h"

using decktest::FieldSlots;
using structtest::CheckDeck;
using structtest::Fixture;
using structtest::Real;
using structtest::Text;

namespace {

constexpr int kPart = kind::Part, kModes = kind::PartMode, kMove = kind::PartMove, kStray = kind::UndefinedKeyword;
// Slots of a part record: title 2..21 and its mask, part card from 23 (PID).
constexpr size_t kPid = 23, kAfterPartCard = 32;

long long Subkind(const std::vector<long long>& rec) { return rec.empty() ? -1 : rec[0] & 0x7FF; }
int RowOf(int opcode) { return KwdUtility::GetEntitySubkind(part_group, opcode); }

class PartDeck : public SharedDeck<PartDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::ReadSubsystem(Fixture("parts.k")); }
};

TEST_F(PartDeck, EveryPartUnderItsPid) {
    EXPECT_EQ(deck->Ids(kPart), (std::vector<long long>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
    const std::vector<long long> first = deck->Record(kPart, 1);
    ASSERT_EQ(first.size(), kAfterPartCard);
    EXPECT_EQ(Text(first, 2, 20), "first part");
    EXPECT_EQ(first[kPid], 1);
    EXPECT_EQ(Text(deck->Record(kPart, 2), 2, 20), "second part");
    // AVERAGED and the _FIELD forms are parts like the others.
    EXPECT_EQ(Subkind(deck->Record(kPart, 9)), RowOf(kwcode::PartAveraged));
    const std::vector<long long> field = deck->Record(kPart, 10);
    const FieldSlots contactField(kPart, field);
    EXPECT_EQ(Subkind(field), RowOf(kwcode::PartContactField));
    EXPECT_EQ(field[contactField["FIDBO"]], 5);  // FIDBO after the contact card
}

TEST_F(PartDeck, OptionWordsInAnyOrder) {
    const std::vector<long long> cp = deck->Record(kPart, 3);
    const FieldSlots contactPrint(kPart, cp);
    EXPECT_EQ(Subkind(cp), RowOf(kwcode::PartContactPrint));  // PRINT_CONTACT reads as CONTACT_PRINT
    ASSERT_EQ(cp.size(), 43u);
    EXPECT_EQ(Real(cp[contactPrint["FS"]]), 0.1);
    EXPECT_EQ(cp[contactPrint["PRBF"]], 1);
    EXPECT_EQ(Subkind(deck->Record(kPart, 4)), RowOf(kwcode::PartInertiaAttachmentNodes));  // ATTACHMENT_NODES_INERTIA
    EXPECT_TRUE(deck->CountMessage("Error - Invalid Keyword - *PART_TITLE"));
}

TEST_F(PartDeck, InertiaLocalAxesOnlyForIrcsOne) {
    const std::vector<long long> noAxes = deck->Record(kPart, 4);
    ASSERT_EQ(noAxes.size(), 55u);
    EXPECT_EQ(noAxes[53], 77);  // the attachment card right after the velocities
    const std::vector<long long> axes = deck->Record(kPart, 5);
    ASSERT_EQ(axes.size(), 61u);
    EXPECT_EQ(axes[59], 3);
    // CONTACT, PRINT and ATTACHMENT_NODES: three more cards.
    const std::vector<long long> all = deck->Record(kPart, 6);
    ASSERT_EQ(all.size(), 66u);
    EXPECT_EQ(all[64], 88);
    // Cut short after the part card: kept as far as read, reported, and the next keyword read.
    EXPECT_EQ(deck->Record(kPart, 8).size(), kAfterPartCard);
    EXPECT_TRUE(deck->CountMessage("Warning - Missing data in Keyword - *PART_INERTIA"));
}

TEST_F(PartDeck, CompositeLayersAndOptCard) {
    const std::vector<long long> c = deck->Record(kPart, 11);
    ASSERT_EQ(c.size(), 82u);  // five layer cards, then the OPTCARD block
    EXPECT_EQ(c[kPid], 11);
    EXPECT_EQ(Real(c[32 + 4 * 9 + 2]), 60.0);
    // The block's slot, with its flag, is the reader's mark above the store's bits of word 1.
    const unsigned long long mark = static_cast<unsigned long long>(c[1]) >> kReaderMarkShift;
    EXPECT_EQ(mark, 77u | (1u << 28));
    EXPECT_EQ(Text(c, 77, 3), "OPTCARD");
    EXPECT_EQ(c[80], 1);
    const std::vector<long long> contact = deck->Record(kPart, 12);
    const FieldSlots compositeContact(kPart, contact);
    ASSERT_EQ(contact.size(), 50u);
    EXPECT_EQ(c[1] & 0x3FFFFFFF, 0);
    EXPECT_EQ(contact[1], 0);
    EXPECT_EQ(Real(contact[compositeContact["FS"]]), 0.2);
    EXPECT_EQ(contact[compositeContact["MID1"]], 1);
}

TEST_F(PartDeck, ModesAndMoves) {
    const std::vector<long long> m = deck->Record(kModes, 13);
    ASSERT_EQ(m.size(), 56u);  // two MODE cards for NMFB 9, then two damping cards
    EXPECT_EQ(static_cast<unsigned long long>(m[1]) >> kReaderMarkShift, 2u);
    EXPECT_EQ(Text(m, 11, 18), "modes.dat");
    EXPECT_EQ(m[39], 9);
    EXPECT_EQ(m[52], 6);
    EXPECT_EQ(deck->Ids(kMove), (std::vector<long long>{1}));
    const std::vector<long long> move = deck->Record(kMove, 1);
    ASSERT_EQ(move.size(), 23u);
    EXPECT_EQ(move[16], 3);
    EXPECT_EQ(Real(move[19]), 3.0);
}

TEST(StructuralPart, IncludeOffsetGoesToEveryVariant) {
    CheckDeck({"offset 1000",
               "*KEYWORD\n*PART\np\n1\n*PART_AVERAGED\na\n2\n*PART_FIELD\nf\n3\n4\n"
               "*PART_COMPOSITE\nc\n4,2\n1,0.5\n*END\n",
               {{kPart, {1001, 1002, 1003, 1004}}},
               {{kPart, 1002, kPid, 1002}, {kPart, 1003, kPid, 1003}, {kPart, 1004, kPid, 1004}},
               {},
               {{kPart, 1000}}});
}

TEST(StructuralPart, MovesTakeTheOffsetOfThePartOrSetTheyName) {
    CheckDeck({"part move offsets",
               "*KEYWORD\n*PART_MOVE\n1,1.0,0.0,0.0,0,0\n2,0.0,1.0,0.0,0,1\n*END\n",
               {{kMove, {1}}},
               {{kMove, 1, "PID", 1001}, {kMove, 1, 9, 2002}},
               {},
               {{kPart, 1000}, {1185, 2000}, {kMove, 7}}});
}

TEST(StructuralPart, TitleWithoutPartCardIsReported) {
    auto d = TestDeck::ReadSubsystem("*KEYWORD\n*PART\nonly a heading\n*PART_COMPOSITE\nheading\n*END\n");
    EXPECT_EQ(d->Count(kPart), 0);
    EXPECT_EQ(d->CountMessage("Warning - Missing data in Keyword - *PART"), 1);
    EXPECT_EQ(d->CountMessage("Warning - Missing data in Keyword - *PART_COMPOSITE"), 1);
}

}  // namespace
