// *SET keywords from a fixture deck: list records and their slot counts,
// part-list compaction, the empty-set, all-zero and bad-segment warnings,
// general sets choosing their line layouts, collect sets, titles, part
// trees and porous sets.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/setdefine_test_util.h"

using sdtest::CardSlots;
using sdtest::Real;
using sdtest::Slots;
using sdtest::Text;

namespace {

constexpr int kNodeSet = kind::SetNode, kPartSet = kind::SetPart, kSegmentSet = kind::SetSegment,
              kShellSet = kind::SetShell, kNodeCollect = kind::SetNodeCollect, kPartTree = kind::SetPartTree,
              kPorous = kind::SetPorous, kStray = kind::UndefinedKeyword;

class SetDeck : public SharedDeck<SetDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::FromFixture("setdefine/sets.k"); }
};

const long long kNodeIdCard = CardSlots(st_node_list1, 8);

TEST_F(SetDeck, NodeListRecordHoldsIdCardAndLines) {
    ASSERT_TRUE(deck->Loaded());
    EXPECT_EQ(deck->Ids(kNodeSet), (std::vector<long long>{5, 6, 7, 8, 9}));
    const std::vector<long long> rec = deck->Record(kNodeSet, 5);
    const long long list = 3 + kNodeIdCard + 1;
    ASSERT_EQ(rec.size(), static_cast<size_t>(list + 2 * 9));
    EXPECT_EQ(rec[0] & 0x7FF, KwdUtility::GetEntitySubkind(set_group, kwcode::SetNodeList));
    EXPECT_EQ(rec[1], 0);
    EXPECT_EQ(rec[2], list + 18);  // the set's slot count
    EXPECT_EQ(rec[3], 5);
    EXPECT_EQ(Slots(rec, list, 8), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Slots(rec, list + 9, 8), (std::vector<long long>{11, 12, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SetDeck, AliasSpellingReadsAsNodeList) {
    const std::vector<long long> rec = deck->Record(kNodeSet, 9);
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec[3 + kNodeIdCard + 1], 21);
}

TEST_F(SetDeck, EmptySetWarnedAndStoredSetWithoutLinesIgnored) {
    EXPECT_EQ(deck->Record(kNodeSet, 6).size(), static_cast<size_t>(3 + kNodeIdCard + 1));
    EXPECT_TRUE(deck->HasMessage("Warning - Empty set data in Keyword - *SET_NODE_LIST(ID=6)"));
    // A set whose ids are all zero is empty as well.
    EXPECT_TRUE(deck->HasMessage("Warning - All entity IDs on the line are zero in Keyword - *SET_NODE_LIST(ID=7)"));
    EXPECT_TRUE(deck->HasMessage("Warning - Empty set data in Keyword - *SET_NODE_LIST(ID=7)"));
    EXPECT_EQ(deck->CountPrefix("Warning - Empty set data"), 2);
    // The keyword without lines stores nothing. The title without its set and the porous set
    // cut short store nothing either: their lines are kept.
    EXPECT_EQ(deck->StrayLines(),
              (std::vector<std::string>{"a title and nothing else", "       100       200         1",
                                        "       1.5       2.5       3.5", "       4.5"}));
}

TEST_F(SetDeck, PartListSortedAndPacked) {
    const std::vector<long long> rec = deck->Record(kPartSet, 20);
    const long long list = 3 + CardSlots(st_part_list1, 6) + 1;
    ASSERT_EQ(rec.size(), static_cast<size_t>(list + 9));
    // The mask marks the five emptied fields blank, so that they are written blank.
    const long long blanks = static_cast<long long>(0x1FULL << 56);
    EXPECT_EQ(Slots(rec, list, 9), (std::vector<long long>{3, 5, 7, 0, 0, 0, 0, 0, blanks}));
    EXPECT_EQ(rec[2], list + 9);
}

TEST_F(SetDeck, BadSegmentWarnedAndKept) {
    EXPECT_EQ(
        deck->CountMessage(
            "Warning - Segment of this line has zero node ID in Keyword - *SET_SEGMENT(ID=30), it is bad segment"),
        1);
    const std::vector<long long> rec = deck->Record(kSegmentSet, 30);
    const long long list = 3 + CardSlots(st_segment1, 8) + 1;
    const long long line = CardSlots(st_segment2, 8) + 1;
    ASSERT_EQ(rec.size(), static_cast<size_t>(list + 2 * line));
    EXPECT_EQ(Slots(rec, list, 4), (std::vector<long long>{1, 2, 0, 4}));
}

TEST_F(SetDeck, GeneralSetLinesTakeTheLayoutOfTheirWord) {
    // PART, box and DELEM (also before a comma) name reference layouts whose
    // ids are all zero; ALL and an unknown word take the plain layout.
    EXPECT_EQ(
        deck->CountMessage("Warning - All entity IDs on the line are zero in Keyword - *SET_SHELL_GENERAL(ID=40)"), 3);
    const std::vector<long long> rec = deck->Record(kShellSet, 40);
    const long long list = 3 + CardSlots(st_general1, 6) + 1;
    const long long line = CardSlots(st_shell_general2, 8) + 1;
    ASSERT_EQ(rec.size(), static_cast<size_t>(list + 6 * line));
    EXPECT_EQ(Text(rec, list, 2), "PART");
    EXPECT_EQ(rec[list + CardSlots(st_shell_general2, 1)], 101);
    EXPECT_EQ(Text(rec, list + line, 2), "ALL");
    EXPECT_EQ(Text(rec, list + 5 * line, 2), "DELEM");
}

TEST_F(SetDeck, CollectSetsNumberedOnWithTheirSid) {
    EXPECT_EQ(deck->Ids(kNodeCollect), (std::vector<long long>{1, 2}));
    EXPECT_EQ(deck->Record(kNodeCollect, 1)[3], 50);
    EXPECT_EQ(deck->Record(kNodeCollect, 2)[3], 50);
}

TEST_F(SetDeck, TitledSetKeepsTitleAfterItsData) {
    const std::vector<long long> rec = deck->Record(kNodeSet, 8);
    const long long data = 3 + kNodeIdCard + 1 + 9;
    ASSERT_EQ(rec.size(), static_cast<size_t>(data + 20));
    EXPECT_EQ(rec[2], data);
    EXPECT_EQ(rec[1] & 0x3FFFFFFF, data);
    EXPECT_NE(static_cast<unsigned long long>(rec[1]) & (1ULL << 62), 0u);
    EXPECT_EQ(Text(rec, data, 20), "titled nodes");
    EXPECT_EQ(rec[3 + kNodeIdCard + 1], 9);
    // The titled set whose title is followed by a keyword stores nothing: 8 is the last node set but 9.
    EXPECT_EQ(deck->Count(kNodeSet), 5);
}

TEST_F(SetDeck, PartTreeHasLeadingCardsAndRepeatedComponents) {
    const std::vector<long long> rec = deck->Record(kPartTree, 60);
    ASSERT_FALSE(rec.empty());
    const long long heading = 3 + CardSlots(st_part_tree1, 1) + 1;
    const long long comps = heading + CardSlots(st_part_tree2, 1) + 1;
    EXPECT_EQ(Text(rec, heading, 10), "branch heading");
    ASSERT_EQ(rec.size(), static_cast<size_t>(comps + 2 * 9));
    EXPECT_EQ(Slots(rec, comps, 3), (std::vector<long long>{101, 102, -3}));
    EXPECT_EQ(rec[comps + 9], 104);
}

TEST_F(SetDeck, PorousSetsOneEntityPerFourCards) {
    // The second porous set ends inside its cards: warned, not stored.
    EXPECT_EQ(deck->Ids(kPorous), (std::vector<long long>{1}));
    EXPECT_TRUE(deck->HasMessage("Warning - Missing data in Keyword - *SET_POROUS_ALE"));
    const std::vector<long long> rec = deck->Record(kPorous, 1);
    const long long first = CardSlots(st_porous_ale1, 6) + 1, other = CardSlots(st_porous_ale2, 3) + 1;
    ASSERT_EQ(rec.size(), static_cast<size_t>(3 + first + 3 * other));
    EXPECT_EQ(Slots(rec, 3, 3), (std::vector<long long>{1, 10, 0}));
    EXPECT_EQ(Real(rec[3 + first]), 1.0);
    EXPECT_EQ(Real(rec[3 + first + 2 * other + 2]), 9.0);
}

TEST(SetDispatch, BareOrUnknownSetKeywordIsSkipped) {
    auto d = TestDeck::FromText(
        "*KEYWORD\n*SET\n         1\n*SET_FOO_LIST\n         2\n*SET_PART_LIST\n         3\n         1\n*END\n");
    EXPECT_TRUE(d->HasMessage("Error - Invalid Keyword - *SET"));
    EXPECT_TRUE(d->HasMessage("Error - Invalid Keyword - *SET_FOO_LIST"));
    EXPECT_EQ(d->Ids(kPartSet), (std::vector<long long>{3}));
}

}  // namespace
