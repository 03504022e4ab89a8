// Material readers with counted groups and layout tables: rows counted by a
// field, nested links of laws, a line whose layout a later line chooses, and
// one entity per line; counts out of bounds refused.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/reader_mat_test_util.h"

using namespace mattest;

namespace {

// Opcodes of the materials in the deck; each test passes one to Cards, which builds the expected
// slot layout, and to MatSubkind, which gives the subkind its record header should carry.
constexpr int kMohr = kwcode::MatMohrCoulomb, kThermalUser = kwcode::MatThermalUserDefined, kCodam2 = kwcode::MatCodam2,
              kChemical = kwcode::MatThermalChemicalReaction,
              kChemicalOrtho = kwcode::MatThermalChemicalReactionOrthotropic,
              kInelasticity = kwcode::MatAddInelasticity, kSpotweldDf = kwcode::MatSpotweldDamageFailure,
              kSpotweldDfUni = kwcode::MatSpotweldDamageFailureUniaxial, kWtmStm = kwcode::MatWtmStm,
              kGasMixture = kwcode::MatGasMixture, kAleGasMixture = kwcode::MatAleGasMixture,
              kFabricMap = kwcode::MatFabricMap, kWinfrithOption = kwcode::MatWinfrithConcreteReinforcement;

// Supplies the fixture name "counted.k" to SharedMatDeck through the static member file.
struct CountedDeckFile {
    static constexpr const char* file = "counted.k";
};
using CountedDeck = SharedMatDeck<CountedDeckFile>;

// One expected record: the kind and id to fetch, the opcode whose layout it follows, and the card
// numbers in the order they are stored; a number given twice is a card repeated once per counted
// row, so NPLANES 2 gives {…, 5, 5}.
struct Case {
    int kind;
    long long id;
    int opcode;
    std::initializer_list<int> cards;
};

// Each case checks two things: the record size equals the end of the layout built from its card
// list, and the header subkind matches the opcode. The id lists then show what was stored:
// material 3 and thermal material 4 are absent.
TEST_F(CountedDeck, CardOrderPerMaterial) {
    ASSERT_TRUE(deck->Loaded());
    const Case cases[] = {
        {kMat, 1, kMohr, {1, 2, 3, 4, 5, 5}},             // NPLANES 2
        {kMat, 2, kMohr, {1, 2, 3, 4}},                   // NPLANES 0
        {kMat, 4, kCodam2, {1, 2, 3, 4, 5, 5, 6, 7, 8}},  // NLAYER 16
        {kMat, 5, kSpotweldDf, {1, 5, 9, 10}},            // OPT 3, DMGOPT -1
        {kMat, 6, kSpotweldDfUni, {1, 4, 9, 11, 12}},     // OPT 12
        {kMat, 7, kWtmStm, {1, 2, 5, 6, 7, 8, 9}},        // FLG 2
        {kMat, 8, kGasMixture, {1, 4, 5, 6, 7}},          // RUNIV not zero
        {kMat, 9, kAleGasMixture, {1, 2, 3}},             // RUNIV zero
        {kMat, 10, kFabricMap, {1, 6, 7, 8, 9, 10}},      // T0 0
        {kMat, 11, kFabricMap, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {kMatThermal, 1, kThermalUser, {1, 4, 4}},                       // IORTHO 0, LMC 9
        {kMatThermal, 2, kThermalUser, {1, 4}},                          // second row missing: kept
        {kMatThermal, 3, kChemical, {1, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8}},  // NCHSP 2
        {kMatThermal, 5, kChemicalOrtho, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {kAddErosion, 1, kInelasticity, {1, 2, 3, 4, 5, 6, 5, 12}},  // laws (3,1) and (7,7)
        {kAddErosion, 2, kInelasticity, {1, 2, 3, 4, 5, 10}},        // AOPT 1, law (6,5)
    };
    for (const Case& c : cases) {
        const std::vector<long long> rec = deck->Record(c.kind, c.id);
        // The streamed kind and id name the failing case, because the loop goes on after an EXPECT
        // failure.
        EXPECT_EQ(rec.size(), Cards(c.opcode, c.cards).end) << "kind " << c.kind << " id " << c.id;
        EXPECT_EQ(Subkind(rec), MatSubkind(c.opcode)) << "kind " << c.kind << " id " << c.id;
    }
    EXPECT_EQ(deck->Ids(kMat), (std::vector<long long>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(deck->Ids(kMatThermal), (std::vector<long long>{1, 2, 3, 5}));
    EXPECT_EQ(deck->Ids(kAddErosion), (std::vector<long long>{1, 2}));
}

// A Layout indexed by position in the card list gives that card's first slot in the record. For
// Mohr-Coulomb, l[4] and l[5] are the two rows of card 5, so l[5] + 5 is the sixth field of the
// second plane.
TEST_F(CountedDeck, CountedRowsHoldTheirValues) {
    const std::vector<long long> m = deck->Record(kMat, 1);
    const Layout l = Cards(kMohr, {1, 2, 3, 4, 5, 5});
    EXPECT_EQ(m[l[1] + 1], 2);
    EXPECT_EQ(Real(m[l[4]]), 10.0);
    EXPECT_EQ(m[l[4] + 6], 1);
    EXPECT_EQ(Real(m[l[5] + 5]), 61.0);

    const std::vector<long long> c = deck->Record(kMat, 4);
    const Layout k = Cards(kCodam2, {1, 2, 3, 4, 5, 5, 6, 7, 8});
    EXPECT_EQ(Real(m[l[3] + 2]), 3.0);
    EXPECT_EQ(Reals(c, k[4], 4), (std::vector<double>{0, 45, 90, -45}));
    EXPECT_EQ(Real(c[k[5]]), -45.0);
    EXPECT_EQ(c[k[6] + 7], 0);
    EXPECT_EQ(c[k[7] + 3], 1);
    EXPECT_EQ(c[k[8]], 7);

    // Thermal material 1 has IORTHO 0 and LMC 9, so one card 4 row holds eight constants and a
    // second holds the ninth. The single missing-data warning comes from thermal material 2, which
    // lacks its second row yet is still kept.
    const std::vector<long long> t = deck->Record(kMatThermal, 1);
    const Layout u = Cards(kThermalUser, {1, 4, 4});
    EXPECT_EQ(Real(t[u[1] + 7]), 8.0);
    EXPECT_EQ(Real(t[u[2]]), 9.0);
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_THERMAL_USER_DEFINED"), 1);
}

// NCHSP 2 repeats cards 3, 4 and 5 once per species. In the list, positions 2 and 3 are the two
// card-3 rows, 4 and 5 are the card-4 rows, 6 and 7 are the card-5 rows, and position 10 is card
// 8.
TEST_F(CountedDeck, ChemicalReactionGroupsOfNchspRows) {
    const std::vector<long long> m = deck->Record(kMatThermal, 3);
    const Layout l = Cards(kChemical, {1, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8});
    EXPECT_EQ(Reals(m, l[2], 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Reals(m, l[3], 4), (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(Real(m[l[4]]), 11.0);
    EXPECT_EQ(Real(m[l[5]]), 21.0);
    EXPECT_EQ(Real(m[l[6]]), 31.0);
    EXPECT_EQ(Real(m[l[7] + 7]), 48.0);
    EXPECT_EQ(Real(m[l[10]]), 3.0);
    // NCHSP 0: message 2 and nothing stored.
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_THERMAL_CHEMICAL_REACTION"), 1);
    // The orthotropic variant stores each card once, in the order 1 to 10.
    const std::vector<long long> o = deck->Record(kMatThermal, 5);
    const Layout k = Cards(kChemicalOrtho, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(Reals(o, k[4], 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Real(o[k[9]]), 3.0);
}

// Each card-5 row holds a law pair, and the parameter card that pair selects is stored right after
// it. Pair (3,1) at l[4] is followed by card 6 at l[5]; pair (7,7) at l[6] is followed by card 12
// at l[7], which is filled from defaults as eight zeros.
TEST_F(CountedDeck, InelasticLawsChooseTheirParameterCard) {
    const std::vector<long long> a = deck->Record(kAddErosion, 1);
    const Layout l = Cards(kInelasticity, {1, 2, 3, 4, 5, 6, 5, 12});
    EXPECT_EQ(a[2], 100);
    EXPECT_EQ(a[l[3]], 2);  // NIELAWS
    EXPECT_EQ(std::vector<long long>(a.begin() + l[4], a.begin() + l[4] + 2), (std::vector<long long>{3, 1}));
    EXPECT_EQ(Reals(a, l[5], 2), (std::vector<double>{0.5, 0.6}));
    EXPECT_EQ(std::vector<long long>(a.begin() + l[6], a.begin() + l[6] + 2), (std::vector<long long>{7, 7}));
    EXPECT_EQ(Reals(a, l[7], 8), std::vector<double>(8, 0.0));  // card 12 from defaults
    // With AOPT 1 there is a single law, (6,5), and it selects card 10.
    const std::vector<long long> b = deck->Record(kAddErosion, 2);
    const Layout k = Cards(kInelasticity, {1, 2, 3, 4, 5, 10});
    EXPECT_EQ(Real(b[k[1] + 3]), 1.0);
    EXPECT_EQ(Reals(b, k[5], 4), (std::vector<double>{1, 2, 3, 4}));
}

// An entity whose selected parameter card is absent produces the one warning and stores no id, so
// only 1 and 2 remain.
TEST_F(CountedDeck, InelasticityWithAMissingCardIsDropped) {
    // A parameter card the law asks for is missing: message 2, nothing stored.
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_ADD_INELASTICITY"), 1);
    EXPECT_EQ(deck->Ids(kAddErosion), (std::vector<long long>{1, 2}));
}

// The value of OPT on the first line chooses the layout of the second line: OPT 3 stores card 5,
// and OPT 12 in the uniaxial variant stores card 4.
TEST_F(CountedDeck, SpotweldSecondLineTakesTheLayoutOfOpt) {
    const std::vector<long long> m = deck->Record(kMat, 5);
    const Layout l = Cards(kSpotweldDf, {1, 5, 9, 10});
    // OPT 3: EFAIL, ZD, ZT, ZALP1..3, an unused integer, NF. The unused column
    // reads as a blank (its 7 is not kept: it would not be written back).
    EXPECT_EQ(Reals(m, l[1], 6), (std::vector<double>{0.1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m[l[1] + 6], 0);
    EXPECT_EQ(Real(m[l[1] + 7]), 8.0);
    EXPECT_EQ(Real(m[l[2] + 1]), 3.0);
    EXPECT_EQ(m[l[3]], -1);
    EXPECT_EQ(m[l[3] + 3], 3);
    const std::vector<long long> u = deck->Record(kMat, 6);
    const Layout k = Cards(kSpotweldDfUni, {1, 4, 9, 11, 12});
    EXPECT_EQ(Real(u[k[1] + 6]), 6.0);
    EXPECT_EQ(Real(u[k[3]]), 7.0);
    EXPECT_EQ(Real(u[k[4] + 7]), 22.0);
}

// Each flag decides which cards are stored: FLG 2 for WTM_STM, a nonzero RUNIV for the gas
// mixture, and T0 0 for fabric material 10. That fabric material leaves out cards 2 to 5, which
// material 11 keeps.
TEST_F(CountedDeck, LayoutTablesAndFlags) {
    const std::vector<long long> w = deck->Record(kMat, 7);
    const Layout l = Cards(kWtmStm, {1, 2, 5, 6, 7, 8, 9});
    EXPECT_EQ(Reals(w, l[2], 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(w[l[3]], 1);
    EXPECT_EQ(Real(w[l[6] + 1]), 1.0);

    const std::vector<long long> g = deck->Record(kMat, 8);
    const Layout k = Cards(kGasMixture, {1, 4, 5, 6, 7});
    EXPECT_EQ(Real(g[k[0] + 2]), 8.314);
    EXPECT_EQ(Real(g[k[1]]), 1.0);
    EXPECT_EQ(Real(g[k[4] + 7]), 38.0);

    const std::vector<long long> f = deck->Record(kMat, 10);
    const Layout m = Cards(kFabricMap, {1, 6, 7, 8, 9, 10});
    EXPECT_EQ(f[m[1] + 5], 6);
    EXPECT_EQ(f[m[2] + 3], 14);  // FORM
    EXPECT_EQ(Real(f[m[5] + 1]), 1.0);
}

// Each bar line becomes its own entity. Bar 6 fills exactly one card layout. Bar 8 carries 20 more
// slots after the layout, holding its heading text.
TEST_F(CountedDeck, WinfrithBarsAreOneEntityEach) {
    // The second keyword numbers on from the largest id, 4.
    EXPECT_EQ(deck->Ids(kWinfrith), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 8}));
    const Layout l = Cards(kWinfrithOption, {1});
    const std::vector<long long> b6 = deck->Record(kWinfrith, 6);
    ASSERT_EQ(b6.size(), l.end);
    EXPECT_EQ(Subkind(b6), MatSubkind(kWinfrithOption));
    EXPECT_EQ(std::vector<long long>(b6.begin() + 2, b6.begin() + 5), (std::vector<long long>{0, 7, 3}));
    EXPECT_EQ(Reals(b6, 5, 3), (std::vector<double>{1, 2, 3}));
    const std::vector<long long> b8 = deck->Record(kWinfrith, 8);
    ASSERT_EQ(b8.size(), l.end + 20);
    EXPECT_EQ(Text(b8, l.end, 20), "bars of wall 2");
    EXPECT_EQ(b8[3], 8);
}

// Material 3's count is out of bounds, so its record is empty and a wrong-data warning is issued.
// The stray list holds, in read order, the lines of every entity that was not stored.
TEST_F(CountedDeck, CountOutOfBoundsIsRefused) {
    EXPECT_TRUE(deck->Record(kMat, 3).empty());
    EXPECT_TRUE(deck->HasMessage("Warning - Wrong data MAT_MOHR_COULOMB"));
    // The lines of every material not stored are kept, with the line left over after material 3.
    EXPECT_EQ(deck->StrayLines(),
              (std::vector<std::string>{"3,2.e-9,100.,0.3,200.,0.5,10.,0.", "0,200000,0,0,0,0,0,0",
                                        "1.,2.,3.,4.,5.,6.,7.,8.", "1.,2.,3.", "10.,20.,30.,40.,50.,60.,1",
                                        "4,0,0,0.,0", "1,2,3.,4.", "102,1,0,1.,2.,0.,0,0.", "1,1.", "3,1"}));
}

}  // namespace
