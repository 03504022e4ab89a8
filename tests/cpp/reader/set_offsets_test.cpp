// Sets and definitions in an included file with id offsets: set ids, the
// SID of a collect set, only EIDBEG of a porous set, tables, curves and the
// table-curve link, boxes.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/setdefine_test_util.h"

using sdtest::CardSlots;
using sdtest::Real;
using sdtest::Slots;

namespace {

constexpr int kNodeSet = kind::SetNode, kNodeCollect = kind::SetNodeCollect, kPorous = kind::SetPorous,
              kCurve = kind::DefineCurve, kBox = kind::DefineBox;

// Load builds the deck from main.k, with sets.k passed in the list of further fixture files that
// main.k's sets come from.
class SetDefineOffsetDeck : public SharedDeck<SetDefineOffsetDeck> {
public:
    static std::unique_ptr<TestDeck> Load() {
        return TestDeck::FromFixture("setdefine/offsets/main.k", {"setdefine/offsets/sets.k"});
    }
};

TEST_F(SetDefineOffsetDeck, SetIdsTakeTheSetOffset) {
    ASSERT_TRUE(deck->Loaded());
    EXPECT_EQ(deck->Ids(kNodeSet), (std::vector<long long>{5, 105}));
    const std::vector<long long> rec = deck->Record(kNodeSet, 105);
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec[3], 105);
    // The node list starts after the three header slots, the id card's slots and one mask slot;
    // the ids 1 and 2 stay as written even though the set id moved to 105.
    EXPECT_EQ(Slots(rec, 3 + CardSlots(st_node_list1, 8) + 1, 2), (std::vector<long long>{1, 2}));
}

TEST_F(SetDefineOffsetDeck, CollectSetSidTakesThePlainSetOffset) {
    EXPECT_EQ(deck->Ids(kNodeCollect), (std::vector<long long>{1}));
    // The collect set is still numbered 1, but its SID slot holds 106.
    EXPECT_EQ(deck->Record(kNodeCollect, 1)[3], 106);
}

TEST_F(SetDefineOffsetDeck, PorousSetMovesOnlyEidbeg) {
    const std::vector<long long> rec = deck->Record(kPorous, 1);
    const long long first = CardSlots(st_porous_ale1, 6) + 1, other = CardSlots(st_porous_ale2, 3) + 1;
    ASSERT_EQ(rec.size(), static_cast<size_t>(3 + first + 3 * other));
    // EIDBEG moves to 101, while the field after it stays 10.
    EXPECT_EQ(Slots(rec, 3, 2), (std::vector<long long>{101, 10}));
    // The first slot of the later cards should read 1.0, 4.0 and 7.0; the message labels them
    // cards 2 to 4.
    for (int card = 0; card < 3; ++card)
        EXPECT_EQ(Real(rec[static_cast<size_t>(3 + first + card * other)]), 1.0 + 3 * card) << "card " << card + 2;
}

TEST_F(SetDefineOffsetDeck, TablesAndCurvesTakeTheCurveOffsetAndStayLinked) {
    EXPECT_EQ(deck->Ids(kCurve), (std::vector<long long>{201, 202, 210}));
    const std::vector<long long> table = deck->Record(kCurve, 210);
    // Slots 7 and 10 of the 12-slot table record hold 201 and 202, the curves' ids after the
    // offset, so the link follows them.
    ASSERT_EQ(table.size(), 12u);
    EXPECT_EQ(table[7], 201);
    EXPECT_EQ(table[10], 202);
}

TEST_F(SetDefineOffsetDeck, BoxIdsTakeTheDefineOffset) { EXPECT_EQ(deck->Ids(kBox), (std::vector<long long>{301})); }

}  // namespace
