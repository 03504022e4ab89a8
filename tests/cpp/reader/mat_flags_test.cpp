// Material readers with flag-selected cards: cards present only when a field
// of an earlier card has a certain value; a type reader that reads no card
// stores nothing.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/reader_mat_test_util.h"

using namespace mattest;

namespace {

constexpr int kSeatbelt = kwcode::MatSeatbelt, kSeatbelt2D = kwcode::MatSeatbelt2d, kHillFoam = kwcode::MatHillFoam,
              kCable = kwcode::MatCableDiscreteBeam, kSyntheticFoam = kwcode::MatLowDensitySyntheticFoam,
              kQuasilinear = kwcode::MatQuasilinearViscoelastic, kCellular = kwcode::MatCellularRubber,
              kDamage3 = kwcode::MatDamage3, kHeart = kwcode::MatHeartTissue,
              kLouYoon = kwcode::MatLouYoonAnisotropicPlastictiy, kSpr3 = kwcode::MatConstrainedSpr3,
              kDmn = kwcode::MatDmnCompositeFrc, kSpotweldDc = kwcode::MatSpotweldDaimlerchrysler,
              k6Dof = kwcode::MatGeneralNonlinear6dofDiscreteBeam;

struct FlagDeckFile {
    static constexpr const char* file = "flags.k";
};
using FlagDeck = SharedMatDeck<FlagDeckFile>;

using Case = MatCase;

TEST_F(FlagDeck, CardOrderPerMaterial) {
    ASSERT_TRUE(deck->Loaded());
    const Case cases[] = {
        {1, kSeatbelt, {1}},  // E 0
        {3, kSeatbelt2D, {1, 2, 3, 4}},
        {4, kHillFoam, {1, 2, 3, 4}},  // LCID 7: cards 2 and 3 from defaults
        {5, kHillFoam, {1, 2, 3, 4}},
        {6, kCable, {1, 2}},                        // IREAD 1
        {7, kSyntheticFoam, {1, 2, 3}},             // LCID1 negative
        {8, kQuasilinear, {1, 2, 3, 4, 5}},         // LC1 0, LC2 5
        {9, kCellular, {1, 3, 4}},                  // N 0
        {10, kCellular, {1, 2, 4}},                 // N 2
        {11, kDamage3, {1, 2, 3}},                  // KHFLG -1
        {12, kDamage3, {1, 2, 3, 5}},               // KHFLG 1
        {13, kHeart, {1, 2, 3, 4, 5}},              // B 0: card 2 from defaults
        {14, kLouYoon, {1, 2, 3, 4, 5, 6, 7}},      // LCF negative
        {15, kSpr3, {1, 2, 5}},                     // MODEL 11
        {16, kSpr3, {1, 2, 3, 4}},                  // MODEL 2
        {17, kDmn, {1, 2, 3, 5, 7}},                // ISO 2, ITC 0
        {18, kSpotweldDc, {1, 2, 3, 4}},            // DMGOPT -1
        {19, k6Dof, {1, 2, 3, 4, 5, 6, 7, 8, 15}},  // IFLAG 0, IUNLD 2
    };
    ExpectMaterials(*deck, cases);
}

TEST_F(FlagDeck, SeatbeltWithoutItsSecondCardIsDropped) {
    EXPECT_TRUE(deck->Record(kMat, 2).empty());
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_SEATBELT"), 1);
    const std::vector<long long> m = deck->Record(kMat, 3);
    const Layout l = Cards(kSeatbelt2D, {1, 2, 3, 4});
    EXPECT_EQ(Real(m[l[1] + 6]), 7.0);
    EXPECT_EQ(Reals(m, l[2], 4), (std::vector<double>{0.5, 100.0, 200.0, 0.3}));
    EXPECT_EQ(Real(m[l[3]]), 50.0);
}

TEST_F(FlagDeck, HillFoamCurveReplacesTheCoefficientCards) {
    const Layout l = Cards(kHillFoam, {1, 2, 3, 4});
    const std::vector<long long> m4 = deck->Record(kMat, 4), m5 = deck->Record(kMat, 5);
    EXPECT_EQ(Reals(m4, l[1], 8), std::vector<double>(8, 0.0));
    EXPECT_EQ(Reals(m4, l[3], 2), (std::vector<double>{3.0, 4.0}));
    EXPECT_EQ(Real(m5[l[1] + 7]), 8.0);
    EXPECT_EQ(Real(m5[l[2]]), 11.0);
    EXPECT_EQ(Reals(m5, l[3], 2), (std::vector<double>{5.0, 6.0}));
}

TEST_F(FlagDeck, LinesLeftForTheMainLoop) {
    // After CABLE_DISCRETE_BEAM one more line is read; after DAMAGE_3 with a
    // negative KHFLG the fourth line is not decoded. Both are kept.
    // The cable of id 0 and the seatbelt without its second card store nothing: their lines are kept.
    EXPECT_EQ(deck->StrayLines(),
              (std::vector<std::string>{"0,1.e-9,1000.,0,0.,0.,0.,0", "2,0.1,3,4,0.,0.,0.,1.0", "9.,9.,9.", "5.,6."}));
    const std::vector<long long> c = deck->Record(kMat, 6);
    const Layout l = Cards(kCable, {1, 2});
    EXPECT_EQ(c[l[1]], 1);
    EXPECT_EQ(Real(c[l[1] + 4]), 100.0);
    const std::vector<long long> d = deck->Record(kMat, 12);
    const Layout k = Cards(kDamage3, {1, 2, 3, 5});
    EXPECT_EQ(d[k[3]], 31);
    EXPECT_EQ(d[k[3] + 1], 32);
}

TEST_F(FlagDeck, SelectedLayoutsHoldTheirValues) {
    const std::vector<long long> s = deck->Record(kMat, 15);
    const Layout l = Cards(kSpr3, {1, 2, 5});
    EXPECT_EQ(Reals(s, l[2], 3), (std::vector<double>{10.0, 20.0, 30.0}));  // STIFF2 layout
    EXPECT_EQ(s[l[2] + 3], 7);
    EXPECT_EQ(s[l[2] + 5], 1);

    const std::vector<long long> n = deck->Record(kMat, 17);
    const Layout k = Cards(kDmn, {1, 2, 3, 5, 7});
    EXPECT_EQ(Text(n, k[1], k[2] - k[1] - 1), "network.dat");
    EXPECT_EQ(n[k[2] + 2], 2);  // ISO
    EXPECT_EQ(n[k[4]], 7);
    EXPECT_EQ(n[k[4] + 1], 8);

    const std::vector<long long> h = deck->Record(kMat, 13);
    const Layout m = Cards(kHeart, {1, 2, 3, 4, 5});
    EXPECT_EQ(Reals(h, m[1], 8), std::vector<double>(8, 0.0));
    EXPECT_EQ(Real(h[m[2]]), 2.0);
    EXPECT_EQ(Real(h[m[4] + 6]), 13.0);

    const std::vector<long long> w = deck->Record(kMat, 18);
    EXPECT_EQ(w[Cards(kSpotweldDc, {1, 2, 3, 4})[3]], 2);  // TTOPT

    const std::vector<long long> b = deck->Record(kMat, 19);
    const Layout t = Cards(k6Dof, {1, 2, 3, 4, 5, 6, 7, 8, 15});
    EXPECT_EQ(Reals(b, t[8], 4), (std::vector<double>{10.0, 20.0, 30.0, 40.0}));  // KTS layout
}

TEST_F(FlagDeck, TypeReaderRefusesAnIdOfZero) {
    EXPECT_EQ(deck->CountMessage("Error - Invalid Keyword - *MAT_CABLE_DISCRETE_BEAM"), 1);
    EXPECT_TRUE(deck->Record(kMat, 0).empty());
}

TEST_F(FlagDeck, TypeReaderWithoutACardStoresNothing) {
    // The 6DOF keyword with no data line would otherwise replace material 19.
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_GENERAL_NONLINEAR_6DOF_DISCRETE_BEAM"), 1);
    const std::vector<long long> b = deck->Record(kMat, 19);
    EXPECT_EQ(b.size(), Cards(k6Dof, {1, 2, 3, 4, 5, 6, 7, 8, 15}).end);
}

}  // namespace
