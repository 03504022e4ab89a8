// *DEFINE particle couplings and stochastic variations, and the dispatcher:
// "_ID" forms, cards chosen by field values and by the line itself, pairs
// joined by "&" lines, unknown options and the TAB warning of functions.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/setdefine_test_util.h"

using sdtest::CardSlots;
using sdtest::Real;
using sdtest::Slots;
using sdtest::Text;

namespace {

// The kinds that the records below are looked up under; kStray counts lines that no keyword took.
constexpr int kStochastic = kind::DefineStochasticVariation, kAdaptive = kind::DefineAdaptive, kSph = kind::DefineSph,
              kFunction = kind::DefineFunction, kStray = kind::UndefinedKeyword;

// Load names the fixture setdefine/stochastic.k; the TEST_F bodies read the loaded model through
// deck.
class StochasticDeck : public SharedDeck<StochasticDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::FromFixture("setdefine/stochastic.k"); }
};

// Record length of one card: its field slots plus one extra slot, the same layout as in the matrix
// and table records.
long long Card(const KEYWORD_CARD* fields, int n) { return CardSlots(fields, n) + 1; }

TEST_F(StochasticDeck, AdaptiveGroupsAndTheirIds) {
    ASSERT_TRUE(deck->Loaded());
    // The adaptive kind gathers several *DEFINE forms, so ids 40 to 51 here come from the DES and
    // coupling forms.
    EXPECT_EQ(deck->Ids(kAdaptive), (std::vector<long long>{1, 2, 7, 40, 50, 51}));
    // Without the _ID form card 1 comes from its defaults and each line is a group.
    const std::vector<long long> first = deck->Record(kAdaptive, 1);
    // Card 2 starts after the two leading slots and the length of card 1.
    const long long card2 = 2 + Card(de_adaptive_solid_to_sph1, 2);
    ASSERT_EQ(first.size(), static_cast<size_t>(card2 + Card(de_adaptive_solid_to_sph2, 8)));
    EXPECT_EQ(first[2], 0);
    // The first group line puts 11 in the first slot of card 2; group 2 puts 21 there.
    EXPECT_EQ(first[card2], 11);
    EXPECT_EQ(deck->Record(kAdaptive, 2)[card2], 21);
    const std::vector<long long> seven = deck->Record(kAdaptive, 7);
    EXPECT_EQ(seven[2], 7);
    // The _ID form stores id 7 and the heading "seven" as text from slot 3 over 4 slots.
    EXPECT_EQ(Text(seven, 3, 4), "seven");
}

TEST_F(StochasticDeck, AdaptiveToDesBondCardByIbond) {
    // Length with cards 1 and 2 only; group 50 adds a third card, which group 40 does not have.
    const long long two = 2 + Card(de_adaptive_solid_to_des1, 2) + Card(de_adaptive_solid_to_des2, 8);
    EXPECT_EQ(deck->Record(kAdaptive, 40).size(), static_cast<size_t>(two));
    EXPECT_EQ(deck->Record(kAdaptive, 50).size(), static_cast<size_t>(two + Card(de_adaptive_solid_to_des3, 6)));
}

TEST_F(StochasticDeck, ParticleToElementCouplingHoldsEveryLine) {
    const std::vector<long long> rec = deck->Record(kAdaptive, 51);
    const long long line = Card(de_sph_de_coupling2, 7);
    // Card 1, then four coupling lines of the same length each; the fourth line's first slot holds
    // 63.
    ASSERT_EQ(rec.size(), static_cast<size_t>(2 + Card(de_sph_de_coupling1, 2) + 4 * line));
    EXPECT_EQ(rec[2 + Card(de_sph_de_coupling1, 2) + 3 * line], 63);
}

TEST_F(StochasticDeck, VariationCardsByDistribution) {
    const std::vector<long long> rec = deck->Record(kStochastic, 80);
    const long long card1 = Card(de_stochastic_variation1, 7);
    // Card 2 is absent from record 80; card 3 follows card 1 directly, and its first slot is 99.
    ASSERT_EQ(rec.size(),
              static_cast<size_t>(2 + card1 + Card(de_stochastic_variation3, 1) + Card(de_stochastic_variation4, 3)));
    EXPECT_EQ(rec[2 + card1], 99);
}

TEST_F(StochasticDeck, VariationPropertiesLineChoosesItsLayout) {
    const long long card1 = 2 + Card(de_stochastic_variation_properties1, 8);
    const std::vector<long long> curve = deck->Record(kStochastic, 90), values = deck->Record(kStochastic, 92);
    // Record 90 carries the three-field card 3 and record 92 the five-field card 2: the line
    // itself selects the layout.
    ASSERT_EQ(curve.size(), static_cast<size_t>(card1 + Card(de_stochastic_variation_properties3, 3)));
    // For record 90 the first three slots of card 3 are 4, 0 and 98.
    EXPECT_EQ(Slots(curve, card1, 3), (std::vector<long long>{4, 0, 98}));
    ASSERT_EQ(values.size(), static_cast<size_t>(card1 + Card(de_stochastic_variation_properties2, 5)));
    EXPECT_EQ(Real(values[card1 + 2]), 0.5);
}

TEST_F(StochasticDeck, ActiveRegionsNumberedOnWithTheirShapeCards) {
    // The active regions have no id in the deck; they are numbered 1, 2 and so on, and the number
    // is stored in slot 2.
    EXPECT_EQ(Slots(deck->Record(kSph, 1), 2, 1), (std::vector<long long>{1}));
    // Each region has card 1 and the shape cards 4 and 5, so regions 1 and 2 have the same length.
    const long long size =
        2 + Card(de_sph_active_region1, 7) + Card(de_sph_active_region4, 6) + Card(de_sph_active_region5, 4);
    EXPECT_EQ(deck->Record(kSph, 1).size(), static_cast<size_t>(size));
    EXPECT_EQ(deck->Record(kSph, 2).size(), static_cast<size_t>(size));
}

TEST_F(StochasticDeck, CouplingPairsJoinedByAmpersandLines) {
    const std::vector<long long> rec = deck->Record(kSph, 3);
    const long long one = Card(de_sph_to_sph_coupling1, 8), two = Card(de_sph_to_sph_coupling2, 2);
    // (101 with its "&" card), (103 with default card 2), (105 alone).
    ASSERT_EQ(rec.size(), static_cast<size_t>(2 + 2 * (one + two) + one));
    EXPECT_EQ(rec[2], 101);
    // The "&" card of 101 begins with 0.5 then 1; 103's default card 2 begins with 0.0.
    EXPECT_EQ(Real(rec[2 + one]), 0.5);
    EXPECT_EQ(rec[2 + one + 1], 1);
    EXPECT_EQ(rec[2 + one + two], 103);
    EXPECT_EQ(Real(rec[2 + 2 * one + two]), 0.0);
    EXPECT_EQ(rec[2 + 2 * (one + two)], 105);
}

TEST_F(StochasticDeck, AmbientDragFileCardOnlyWithCoupling) {
    const long long one = 2 + Card(de_sph_ambient_drag1, 7);
    // Record 4 has card 1 only; record 5, which has the coupling, adds a card holding the file
    // name drag.txt.
    EXPECT_EQ(deck->Record(kSph, 4).size(), static_cast<size_t>(one));
    const std::vector<long long> withFile = deck->Record(kSph, 5);
    EXPECT_GT(withFile.size(), static_cast<size_t>(one));
    EXPECT_EQ(Text(withFile, one, 8), "drag.txt");
    // No line of the fixture was left unclaimed.
    EXPECT_EQ(deck->Count(kStray), 0);
}

TEST(DefineDispatch, UnknownOptionSkipsItsLines) {
    // Curve 3 comes right after the unknown option's data line.
    auto d = TestDeck::FromText("*KEYWORD\n*DEFINE_FOO\n         1\n*DEFINE_CURVE\n         3\n*END\n");
    EXPECT_TRUE(d->HasMessage("Error - Invalid Keyword - *DEFINE_FOO"));
    EXPECT_TRUE(d->HasMessage("  Dummy read data until next keyword"));
    // The lines of the unknown option are skipped until the next keyword, so curve 3 is still
    // read.
    EXPECT_EQ(d->Ids(kind::DefineCurve), (std::vector<long long>{3}));
}

TEST(DefineDispatch, TabsAreExpectedInFunctionsOnly) {
    const std::string tabbed =
        "*KEYWORD\n*DEFINE_FUNCTION\n         1\nf(a)=\ta+1\n*DEFINE_FUNCTION_TABULATED\n"
        "         2\nf(b)=\tb\n         0\n*END\n";
    auto d = TestDeck::FromText(tabbed);
    EXPECT_EQ(d->Ids(kFunction).size(), 2u);
    // Each of the two functions holds a tab, yet only one TAB warning is logged.
    EXPECT_EQ(d->CountMessage("Warning - TAB character exist"), 1);
}

}  // namespace
