// ANISOTROPIC_HYPERELASTIC with its named modules, and the dispatcher's own
// readers: SOIL_BRICK, COMPOSITE_TABULATED_PLASTICITY_DAMAGE and
// REINFORCED_THERMOPLASTIC_CRASH.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/reader_mat_test_util.h"

using namespace mattest;

namespace {

constexpr int kAnisoHyper = kwcode::MatAnisotropicHyperelastic, kSoilBrick = kwcode::MatSoilBrick,
              kTabulatedDamage = kwcode::MatCompositeTabulatedPlasticityDamage,
              kRtCrash = kwcode::MatReinforcedThermoplasticCrash;

struct ModuleDeckFile {
    static constexpr const char* file = "modules.k";
};
using ModuleDeck = SharedMatDeck<ModuleDeckFile>;

using Case = MatCase;

TEST_F(ModuleDeck, CardOrderPerMaterial) {
    ASSERT_TRUE(deck->Loaded());
    const Case cases[] = {
        {1, kAnisoHyper, {1, 2, 3, 4, 7, 8, 9, 8, 10, 20, 21}},        // ISO -1, ANISO NF 2, closing cards
        {2, kAnisoHyper, {1, 7, 8, 9, 8, 9, 8, 9, 11}},                // NF 3, INTYPE 1: one card-11 row
        {3, kAnisoHyper, {1, 2}},                                      // lines after ISO passed over
        {4, kAnisoHyper, {1, 12, 13, 15}},                             // ACTYPE 2
        {6, kSoilBrick, {1, 2, 4, 6}},                                 // THEORY 204, CRFLG 1
        {7, kSoilBrick, {1, 2}},                                       // THEORY 0
        {8, kTabulatedDamage, {1, 2, 3, 4, 5, 6, 7, 14, 15, 10, 11}},  // FTYPE 2
        {9, kRtCrash, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},                // VISC 0: card 4 from defaults
        {10, kRtCrash, {1, 2, 3, 4, 5, 6, 7, 8, 9}},                   // VISC 0.5: no tenth line
    };
    ExpectMaterials(*deck, cases);
}

TEST_F(ModuleDeck, ModulesHoldTheirCards) {
    const std::vector<long long> m = deck->Record(kMat, 1);
    const Layout l = Cards(kAnisoHyper, {1, 2, 3, 4, 7, 8, 9, 8, 10, 20, 21});
    EXPECT_EQ(Text(m, l[1], 1), "ISO");
    EXPECT_EQ(Real(m[l[2] + 7]), 8.0);
    EXPECT_EQ(Real(m[l[3]]), 11.0);
    EXPECT_EQ(Text(m, l[4], 1), "ANISO");
    EXPECT_EQ(m[l[6]], 1);  // FTYPE 1: the FCID layout
    EXPECT_EQ(m[l[6] + 1], 3);
    EXPECT_EQ(Reals(m, l[7], 3), (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(m[l[8]], 2);  // any other FTYPE: the FLCID layout
    EXPECT_EQ(Real(m[l[8] + 4]), 3.0);
    EXPECT_EQ(m[l[9] + 6], 1);  // MACF
    EXPECT_EQ(Real(m[l[10] + 5]), 1.0);

    const std::vector<long long> f = deck->Record(kMat, 2);
    const Layout k = Cards(kAnisoHyper, {1, 7, 8, 9, 8, 9, 8, 9, 11});
    // ATYPE, INTYPE and NF after the slots of the TITLE text.
    EXPECT_EQ(FieldAt(kAnisoHyper, 7, 2), 3u);
    EXPECT_EQ(f[k[1] + FieldAt(kAnisoHyper, 7, 2)], -1);
    EXPECT_EQ(f[k[1] + FieldAt(kAnisoHyper, 7, 3)], 1);
    EXPECT_EQ(f[k[1] + FieldAt(kAnisoHyper, 7, 4)], 3);
    EXPECT_EQ(Reals(f, k[8], 2), (std::vector<double>{5.0, 6.0}));

    const std::vector<long long> a = deck->Record(kMat, 4);
    const Layout c = Cards(kAnisoHyper, {1, 12, 13, 15});
    EXPECT_EQ(a[c[1] + FieldAt(kAnisoHyper, 12, 2)], 2);  // ACTYPE
    EXPECT_EQ(Real(a[c[2] + 4]), 5.0);
    EXPECT_EQ(Reals(a, c[3], 2), (std::vector<double>{6.0, 7.0}));
}

TEST_F(ModuleDeck, MissingModuleCardAndPassedOverLines) {
    EXPECT_TRUE(deck->Record(kMat, 5).empty());
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_ANISOTROPIC_HYPERELASTIC"), 1);
    // Lines before any fibre module, the lines of material 5 (not stored) and the line SOIL_BRICK
    // reads after its cards are kept.
    EXPECT_EQ(deck->StrayLines(), (std::vector<std::string>{"123,0.", "456,0.", "5,1.e-9,2.", "ISO,-1,0.,0.3",
                                                            "1.,2.,3.,4.,5.,6.,7.,8.", "1.,1.,1."}));
}

TEST_F(ModuleDeck, DispatcherReadersHoldTheirCards) {
    const std::vector<long long> s = deck->Record(kMat, 6);
    const Layout l = Cards(kSoilBrick, {1, 2, 4, 6});
    EXPECT_EQ(s[l[1] + 7], 204);
    EXPECT_EQ(s[l[2] + 7], 1);  // CRFLG
    EXPECT_EQ(Reals(s, l[3], 3), (std::vector<double>{0.1, 0.2, 0.3}));

    const std::vector<long long> t = deck->Record(kMat, 8);
    const Layout k = Cards(kTabulatedDamage, {1, 2, 3, 4, 5, 6, 7, 14, 15, 10, 11});
    EXPECT_EQ(t[k[7]], 2);
    EXPECT_EQ(Reals(t, k[7] + 1, 5), (std::vector<double>{1, 3, 4, 5, 6}));
    EXPECT_EQ(Real(t[k[8] + 4]), 5.0);
    EXPECT_EQ(t[k[9] + 5], 6);
    EXPECT_EQ(t[k[10] + 3], 10);

    const std::vector<long long> r = deck->Record(kMat, 9);
    const Layout c = Cards(kRtCrash, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(Reals(r, c[3], 8), std::vector<double>(8, 0.0));
    EXPECT_EQ(r[c[9]], 1);
    EXPECT_EQ(r[c[9] + 2], 2);
    const std::vector<long long> q = deck->Record(kMat, 10);
    EXPECT_EQ(Real(q[c[3] + 7]), 8.0);
    EXPECT_EQ(q[c[8] + 2], 7);
}

}  // namespace
