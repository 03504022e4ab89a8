// *DEFINE discrete-element definitions and the generalized solid: cards
// chosen by field values and counts, cards filled from their defaults, and
// what is kept of an entity cut short.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/setdefine_test_util.h"

using sdtest::CardSlots;
using sdtest::Real;
using sdtest::Slots;

namespace {

// The generalized-solid records are looked up under kGeneralized, the kind named on this line; the
// other two kinds hold the *DEFINE_DE entities and the injection shapes.
constexpr int kDe = kind::DefineDe, kInjectShape = kind::DefineDeInjectShape,
              kGeneralized = kind::DefineElementDeathTime;

// Load gives SharedDeck the fixture deck that every test below reads through `deck`.
class DeDeck : public SharedDeck<DeDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::FromFixture("setdefine/de.k"); }
};

// The slots one card takes in a record: its data slots from CardSlots, plus the mask slot that the
// decoder writes after them.
long long Card(const KEYWORD_CARD* fields, int n) { return CardSlots(fields, n) + 1; }

// The ten ids follow the order of the entities in the fixture, not any id field. The low eleven
// bits of a record's first slot carry the entity's subkind, so entity 10 must be the flow drag.
TEST_F(DeDeck, EntitiesNumberedOnInReadingOrder) {
    ASSERT_TRUE(deck->Loaded());
    // Two couplings, two hydro-bonds, three bonds, one bond by part, one injection, one flow drag.
    EXPECT_EQ(deck->Ids(kDe), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(deck->Record(kDe, 10)[0] & 0x7FF, KwdUtility::GetEntitySubkind(define_group, kwcode::DefineDeFlowDrag));
}

// Records start with two header slots, so `four` is a record that holds all four cards. card3 and
// card4 are the offsets where those cards begin. Both entities keep four cards. With WEARC zero,
// the wear card is not read, so its first field stays 0.0 from the defaults. With WEARC negative,
// it is read as 1.0. Field eight of card 4 is read in both entities.
TEST_F(DeDeck, SurfaceCouplingReadsWearCardOnlyForNegativeWearc) {
    const long long four = 2 + Card(de_de_to_surface_coupling1, 5) + Card(de_de_to_surface_coupling2, 8) +
                           Card(de_de_to_surface_coupling3, 8) + Card(de_de_to_surface_coupling4, 8);
    const long long card3 = 2 + Card(de_de_to_surface_coupling1, 5) + Card(de_de_to_surface_coupling2, 8);
    const long long card4 = card3 + Card(de_de_to_surface_coupling3, 8);
    const std::vector<long long> zero = deck->Record(kDe, 1), negative = deck->Record(kDe, 2);
    ASSERT_EQ(zero.size(), static_cast<size_t>(four));
    ASSERT_EQ(negative.size(), static_cast<size_t>(four));
    EXPECT_EQ(Real(zero[card3]), 0.0);
    EXPECT_EQ(Real(zero[card4 + 7]), 5.0);
    EXPECT_EQ(Real(negative[card3]), 1.0);
    EXPECT_EQ(Real(negative[card4 + 7]), 6.0);
}

// Both forms store all three cards. For form one, card 2 comes from its defaults. Form two's card
// 2 reads 2.0 in its first field. The fourth slot of card 3 shows that the card after it was still
// read in order.
TEST_F(DeDeck, HydroBondSecondCardOnlyForFormTwo) {
    const long long size = 2 + Card(de_de_hbond1, 4) + Card(de_de_hbond2, 8) + Card(de_de_hbond3, 4);
    const long long card3 = size - Card(de_de_hbond3, 4);
    const std::vector<long long> one = deck->Record(kDe, 3), two = deck->Record(kDe, 4);
    ASSERT_EQ(one.size(), static_cast<size_t>(size));
    ASSERT_EQ(two.size(), static_cast<size_t>(size));
    EXPECT_EQ(one[card3 + 3], 7);
    EXPECT_EQ(Real(two[2 + Card(de_de_hbond1, 4)]), 2.0);
    EXPECT_EQ(two[card3 + 3], 8);
}

// Record sizes show which cards each bond kept. Entity 5 keeps three cards, and entity 6 has its
// distribution card as a fourth.
TEST_F(DeDeck, BondCardsByFormAndDistribution) {
    const long long one = 2 + Card(de_de_bond1, 4), two = Card(de_de_bond2, 8), three = Card(de_de_bond3, 2);
    EXPECT_EQ(deck->Record(kDe, 5).size(), static_cast<size_t>(one + two + three));
    EXPECT_EQ(deck->Record(kDe, 6).size(), static_cast<size_t>(one + two + three + Card(de_de_bond4, 4)));
    // Card 1 alone: card 2 from its defaults.
    EXPECT_EQ(deck->Record(kDe, 7).size(), static_cast<size_t>(one + two));
}

// The override keeps its first two cards and is not dropped. Its first data slot, record slot 2,
// still reads 9.
TEST_F(DeDeck, BondOverrideWithoutItsThirdCardIsWarnedAndLeft) {
    EXPECT_TRUE(deck->HasMessage("Warning - Missing data in Keyword - *DEFINE_DE_BOND_OVERRIDE"));
    const std::vector<long long> byPart = deck->Record(kDe, 8);
    ASSERT_EQ(byPart.size(), static_cast<size_t>(2 + Card(de_de_bond_override1, 4) + Card(de_de_bond_override2, 7)));
    EXPECT_EQ(byPart[2], 9);
}

// The injection's record ends after card 3, so nothing past it is stored.
TEST_F(DeDeck, InjectionReadsUpToItsThirdCard) {
    EXPECT_EQ(deck->Record(kDe, 9).size(), static_cast<size_t>(2 + Card(de_de_injection1, 8) +
                                                               Card(de_de_injection2, 8) + Card(de_de_injection3, 8)));
}

// Each counted group is one card-2 line followed by three card-3 lines, and there are two groups.
// The 2 and 3 read in card 1 match those counts.
TEST_F(DeDeck, GeneralizedSolidReadsItsCountedLines) {
    const std::vector<long long> rec = deck->Record(kGeneralized, 1);
    const long long per = Card(de_element_generalized_solid2, 1) + 3 * Card(de_element_generalized_solid3, 4);
    ASSERT_EQ(rec.size(), static_cast<size_t>(2 + Card(de_element_generalized_solid1, 4) + 2 * per));
    EXPECT_EQ(Slots(rec, 2, 3), (std::vector<long long>{201, 2, 3}));
}

// Entity 5 stores three sphere cards and entity 6 stores one box card. The shape with id zero is
// dropped with a warning, so only 5 and 6 remain.
TEST_F(DeDeck, InjectShapesWithSpheresOrBoxAndIdZeroDropped) {
    EXPECT_EQ(deck->Ids(kInjectShape), (std::vector<long long>{5, 6}));
    EXPECT_EQ(deck->Record(kInjectShape, 5).size(),
              static_cast<size_t>(2 + Card(de_de_inject_shape1, 4) + 3 * Card(de_de_inject_shape2, 4)));
    EXPECT_EQ(deck->Record(kInjectShape, 6).size(),
              static_cast<size_t>(2 + Card(de_de_inject_shape1, 4) + Card(de_de_inject_shape3, 4)));
    EXPECT_TRUE(deck->HasMessage("Warning - Missing data in Keyword - *DEFINE_DE_INJECT_SHAPE"));
}

}  // namespace
