// Material readers with a repeated tail: head cards (some only when a field
// asks for them), then a table card, or a pair of them, on every further
// data line; one material per keyword.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/reader_mat_test_util.h"

using namespace mattest;

namespace {

constexpr int kTempOrtho = kwcode::MatTemperatureDependentOrthotropic, kSpring = kwcode::MatGeneralSpringDiscreteBeam,
              kPhaseChange = kwcode::MatGeneralizedPhaseChange, kHyperRubber = kwcode::MatHyperelasticRubber,
              kOgden = kwcode::MatOgdenRubber, kViscousFoam = kwcode::MatLowDensityViscousFoam,
              kAdhesiveCuring = kwcode::MatGeneralizedAdhesiveCuring;

struct TailDeckFile {
    static constexpr const char* file = "tails.k";
};
using TailDeck = SharedMatDeck<TailDeckFile>;

// The card order each material is stored with.
using Case = MatCase;

TEST_F(TailDeck, CardOrderPerMaterial) {
    ASSERT_TRUE(deck->Loaded());
    const Case cases[] = {
        {1, kTempOrtho, {1, 2, 3, 4, 5, 4, 5, 4}},  // head, then pairs; the last pair ends after its first card
        {2, kTempOrtho, {1, 2}},                    // a head card missing: kept
        {3, kSpring, {1, 2, 3, 2}},
        {4, kPhaseChange, {1, 2, 3, 4, 5, 6, 7, 8, 8}},  // cards 3 and 7 from their defaults
        {5, kHyperRubber, {1, 4, 5, 5}},                 // PR 0.49, N 0
        {6, kHyperRubber, {1, 2, 3}},                    // PR -0.49, N 1
        {7, kOgden, {1, 4, 5, 6}},                       // N 0
        {8, kViscousFoam, {1, 2, 3}},                    // LCID2 5: card 3 from defaults, no tail
        {9, kViscousFoam, {1, 2, 3, 4, 4}},              // LCID2 0: tail
        {10, kViscousFoam, {1, 2, 3}},                   // LCID2 -1: card 3 read
        {11, kAdhesiveCuring, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},  // CKOPT 4
    };
    for (const Case& c : cases) {
        const std::vector<long long> rec = deck->Record(kMat, c.id);
        EXPECT_EQ(rec.size(), Cards(c.opcode, c.cards).end) << "material " << c.id;
        EXPECT_EQ(Subkind(rec), MatSubkind(c.opcode)) << "material " << c.id;
        if (rec.size() > 2) {
            EXPECT_EQ(rec[2], c.id);
        }
    }
}

TEST_F(TailDeck, RepeatedPairsHoldTheirRows) {
    const std::vector<long long> m = deck->Record(kMat, 1);
    const Layout l = Cards(kTempOrtho, {1, 2, 3, 4, 5, 4, 5, 4});
    EXPECT_EQ(Reals(m, l[3], 3), (std::vector<double>{100, 101, 102}));
    EXPECT_EQ(Real(m[l[4] + 6]), 20.0);
    EXPECT_EQ(Reals(m, l[5], 3), (std::vector<double>{200, 201, 202}));
    EXPECT_EQ(Real(m[l[6] + 6]), 200.0);
    EXPECT_EQ(Reals(m, l[7], 3), (std::vector<double>{300, 301, 302}));
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_TEMPERATURE_DEPENDENT_ORTHOTROPIC"), 1);

    const std::vector<long long> s = deck->Record(kMat, 3);
    const Layout k = Cards(kSpring, {1, 2, 3, 2});
    EXPECT_EQ(s[k[1]], 1);
    EXPECT_EQ(s[k[2]], 11);
    EXPECT_EQ(s[k[2] + 5], 13);
    EXPECT_EQ(s[k[3]], 2);
    EXPECT_EQ(Real(s[k[3] + 2]), 20.0);
}

TEST_F(TailDeck, PhaseChangeWithoutStartTemperature) {
    // TASTRT 0: card 3 from defaults, so the third line is card 4; NUSHIS 0: card 7 from defaults.
    const std::vector<long long> m = deck->Record(kMat, 4);
    const Layout l = Cards(kPhaseChange, {1, 2, 3, 4, 5, 6, 7, 8, 8});
    EXPECT_EQ(Reals(m, l[2], 7), std::vector<double>(7, 0.0));
    EXPECT_EQ(std::vector<long long>(m.begin() + l[3], m.begin() + l[3] + 8),
              (std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Real(m[l[4] + 7]), 8.0);
    EXPECT_EQ(Reals(m, l[6], 8), std::vector<double>(8, 0.0));
    EXPECT_EQ(Real(m[l[7]]), 100.0);
    EXPECT_EQ(Real(m[l[8] + 7]), 270.0);
}

TEST_F(TailDeck, RubberCardsChosenByPoissonRatioAndOrder) {
    const std::vector<long long> h = deck->Record(kMat, 5);
    const Layout l = Cards(kHyperRubber, {1, 4, 5, 5});
    EXPECT_EQ(Reals(h, l[1], 2), (std::vector<double>{0.5, 0.2}));
    EXPECT_EQ(Reals(h, l[2], 4), (std::vector<double>{0.1, 10.0, 0.2, 0.0}));
    EXPECT_EQ(h[l[2] + 4], 1);
    EXPECT_EQ(Real(h[l[3] + 1]), 20.0);

    const std::vector<long long> g = deck->Record(kMat, 6);
    const Layout k = Cards(kHyperRubber, {1, 2, 3});
    EXPECT_EQ(g[k[1]], 1);      // TBHYS
    EXPECT_EQ(g[k[2] + 3], 7);  // LCID1

    const std::vector<long long> o = deck->Record(kMat, 7);
    const Layout m = Cards(kOgden, {1, 4, 5, 6});
    EXPECT_EQ(Real(o[m[1] + 7]), 8.0);
    EXPECT_EQ(Real(o[m[2]]), 11.0);
    EXPECT_EQ(Reals(o, m[3], 2), (std::vector<double>{0.1, 10.0}));
    EXPECT_EQ(o[m[3] + 2], 1);
}

TEST_F(TailDeck, ViscousFoamTailOnlyForLcid2Zero) {
    const Layout l = Cards(kViscousFoam, {1, 2, 3, 4, 4});
    const std::vector<long long> m8 = deck->Record(kMat, 8), m9 = deck->Record(kMat, 9), m10 = deck->Record(kMat, 10);
    EXPECT_EQ(m8[l[1] + 4], 5);
    // The data line after a material without a tail is left to the main loop.
    EXPECT_EQ(deck->StrayLines(), (std::vector<std::string>{"0.5,1.,2."}));
    EXPECT_EQ(Reals(m9, l[3], 3), (std::vector<double>{0.5, 1.0, 2.0}));
    EXPECT_EQ(Reals(m9, l[4], 3), (std::vector<double>{0.6, 2.0, 3.0}));
    EXPECT_EQ(m10[l[2]], 21);
    EXPECT_EQ(m10[l[2] + 1], 22);
    EXPECT_EQ(Real(m10[l[2] + 3]), 0.7);
}

TEST_F(TailDeck, AdhesiveCuringOptionCards) {
    const std::vector<long long> m = deck->Record(kMat, 11);
    const Layout l = Cards(kAdhesiveCuring, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    EXPECT_EQ(m[l[1]], 4);
    EXPECT_EQ(Real(m[l[2]]), 8.0);
    EXPECT_EQ(m[l[3]], 1);  // CHOPT of card 5
    EXPECT_EQ(m[l[3] + 1], 5);
    EXPECT_EQ(m[l[12]], 10);  // card 14
    EXPECT_EQ(Reals(m, l[13], 2), (std::vector<double>{11.0, 12.0}));
    EXPECT_EQ(Reals(m, l[15], 4), (std::vector<double>{0.5, 1.0, 0.6, 2.0}));
}

}  // namespace
