// Material readers with several option-selected cards: independent fields
// switch cards on, choose between layouts, or leave the remaining cards to
// their defaults when the keyword ends early.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/reader_mat_test_util.h"

using namespace mattest;

namespace {

constexpr int kBarlat3 = kwcode::Mat3ParameterBarlat, kHill90 = kwcode::MatHill90, kArup = kwcode::MatArupAdhesive,
              kYld2000 = kwcode::MatBarlatYld2000, kHoneycomb = kwcode::MatModifiedHoneycomb,
              kConcreteEc2 = kwcode::MatConcreteEc2, kAnisoEp = kwcode::MatAnisotropicElasticPlastic,
              kUhs = kwcode::MatUhsSteel, kEnhanced = kwcode::MatEnhancedCompositeDamage,
              kIsolator = kwcode::MatSeismicIsolator, kSeismicBeam = kwcode::MatSeismicBeam;

struct OptionDeckFile {
    static constexpr const char* file = "options.k";
};
using OptionDeck = SharedMatDeck<OptionDeckFile>;

using Case = MatCase;

TEST_F(OptionDeck, CardOrderPerMaterial) {
    ASSERT_TRUE(deck->Loaded());
    const Case cases[] = {
        {1, kBarlat3, {1, 2, 4, 5, 6, 7}},                 // M 8: no card 3
        {2, kBarlat3, {1, 2, 4, 5, 6, 7}},                 // five lines: card 7 from defaults
        {3, kHill90, {1, 2, 3, 4, 5, 6, 7}},               // M -1
        {5, kArup, {1, 2, 3, 4, 6}},                       // EXTRA 3, EDOT2 0
        {6, kYld2000, {1, 2, 5, 6, 10, 11, 12, 7, 8, 9}},  // FIT 1, HARD 3
        {7, kHoneycomb, {1, 2, 3, 4, 5, 6, 7}},
        {9, kConcreteEc2, {1, 2, 3, 4, 5, 6, 7, 8, 9}},   // ends after card 5
        {10, kAnisoEp, {1, 2, 3, 4, 5, 6, 7, 8, 9}},      // EXTRA 1
        {11, kUhs, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},  // HEAT, REACT, CWM
        {12, kEnhanced, {1, 2, 3, 4, 5, 6, 7, 8, 9}},     // CRIT 54.7 taken as 54; ends after card 7
        {13, kIsolator, {1, 2, 3, 4, 9}},                 // ITYPE 1, IEXTRA 1
        {14, kSeismicBeam, {1, 2, 4, 7, 8}},              // FTYPE 2, IFEMA 1
    };
    ExpectMaterials(*deck, cases);
}

TEST_F(OptionDeck, AliasReachesTheSameRowAndCardSevenDefaults) {
    // *MAT_036 is the row of 3-PARAMETER_BARLAT.
    const std::vector<long long> m1 = deck->Record(kMat, 1), m2 = deck->Record(kMat, 2);
    EXPECT_EQ(Subkind(m2), Subkind(m1));
    const Layout l = Cards(kBarlat3, {1, 2, 4, 5, 6, 7});
    EXPECT_EQ(std::vector<long long>(m1.begin() + l[5], m1.begin() + l[5] + 3), (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(std::vector<long long>(m2.begin() + l[5], m2.begin() + l[5] + 3), (std::vector<long long>{0, 0, 0}));
    EXPECT_EQ(m1[l[2] + 3], 5);  // VLCID
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_036"), 0);
    const std::vector<long long> h = deck->Record(kMat, 3);
    const Layout k = Cards(kHill90, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(Real(h[k[2] + 7]), 8.0);
    EXPECT_EQ(h[k[6] + 2], 6);
}

TEST_F(OptionDeck, MissingSecondCardOrSelectedCardStoresNothingSilently) {
    EXPECT_TRUE(deck->Record(kMat, 4).empty());  // 3-PARAMETER_BARLAT without card 2
    EXPECT_TRUE(deck->Record(kMat, 8).empty());  // MODIFIED_HONEYCOMB without its card 7
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_3-PARAMETER_BARLAT"), 0);
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_MODIFIED_HONEYCOMB"), 0);
}

TEST_F(OptionDeck, TypeReaderWithoutItsTitleLineGivesMessageTwo) {
    // *MAT_HILL_90_TITLE followed by *END: no card read, nothing stored.
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_HILL_90"), 1);
    EXPECT_EQ(deck->Record(kMat, 3).size(), Cards(kHill90, {1, 2, 3, 4, 5, 6, 7}).end);
}

TEST_F(OptionDeck, BarlatYld2000TemperatureCardsBeforeTheAxes) {
    const std::vector<long long> m = deck->Record(kMat, 6);
    const Layout l = Cards(kYld2000, {1, 2, 5, 6, 10, 11, 12, 7, 8, 9});
    EXPECT_EQ(Real(m[l[2]]), 100.0);
    EXPECT_EQ(Real(m[l[3] + 5]), 6.0);
    EXPECT_EQ(Real(m[l[4]]), 10.0);
    EXPECT_EQ(Real(m[l[6] + 6]), 36.0);
    EXPECT_EQ(Real(m[l[7]]), 2.0);
    EXPECT_EQ(m[l[9] + 6], 0);
    EXPECT_EQ(Real(m[l[9] + 5]), 1.0);
}

TEST_F(OptionDeck, ConcreteSelectedCardsFromDefaultsAfterAnEarlyEnd) {
    const std::vector<long long> m = deck->Record(kMat, 9);
    const Layout l = Cards(kConcreteEc2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(Real(m[l[4] + 3]), 1.0);  // card 5 read
    for (size_t c = 5; c < 9; ++c) EXPECT_EQ(m[l[c]], 0) << "card " << c + 1;
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_CONCRETE_EC2"), 0);
}

TEST_F(OptionDeck, OptionalCardsHoldTheirValues) {
    const std::vector<long long> u = deck->Record(kMat, 11);
    const Layout l = Cards(kUhs, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12});
    EXPECT_EQ(Real(u[l[7]]), 81.0);
    EXPECT_EQ(u[l[8]], 9);
    EXPECT_EQ(Real(u[l[9] + 7]), 108.0);
    EXPECT_EQ(Real(u[l[10] + 6]), 127.0);

    const std::vector<long long> e = deck->Record(kMat, 12);
    const Layout k = Cards(kEnhanced, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(Real(e[k[6] + 4]), 4.0);
    EXPECT_EQ(Reals(e, k[7], 7), std::vector<double>(7, 0.0));

    const std::vector<long long> a = deck->Record(kMat, 10);
    const Layout m = Cards(kAnisoEp, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(a[m[7]], 1);
    EXPECT_EQ(Real(a[m[8] + 4]), 0.5);

    const std::vector<long long> b = deck->Record(kMat, 14);
    const Layout s = Cards(kSeismicBeam, {1, 2, 4, 7, 8});
    EXPECT_EQ(Real(b[s[2]]), 250.0);  // SIGY layout
    EXPECT_EQ(Real(b[s[3]]), 0.3);
    EXPECT_EQ(Real(b[s[4] + 4]), 5.0);
}

TEST_F(OptionDeck, UnusedLinesAreKept) {
    // ARUP_ADHESIVE reads one line after its cards; SEISMIC_ISOLATOR with ITYPE 1
    // takes its third line without using it (card 3 from defaults).
    // The lines of materials 4 and 8, which are not stored, are kept as well.
    EXPECT_EQ(deck->StrayLines(),
              (std::vector<std::string>{"4,7.8e-9,2.e5,0.3,1,0.,0.,0", "8.,8.", "8,1.e-10,70.,0.3,0.2,0.1,0.05,0",
                                        "1,2,3,4,5,6,7,-1", "1.,1.,1.,1.,1.,1.,0.,0", "0.,0.,0.,1.,0.,0.",
                                        "0.,0.,1.,0.,0.,0.,0.,0.", "11.,12.,13.,14.,15."}));
    const std::vector<long long> m = deck->Record(kMat, 13);
    const Layout l = Cards(kIsolator, {1, 2, 3, 4, 9});
    EXPECT_EQ(Reals(m, l[2], 5), std::vector<double>(5, 0.0));
    EXPECT_EQ(Real(m[l[3]]), 21.0);
    EXPECT_EQ(Reals(m, l[4], 3), (std::vector<double>{31.0, 32.0, 33.0}));
    const std::vector<long long> a = deck->Record(kMat, 5);
    const Layout k = Cards(kArup, {1, 2, 3, 4, 6});
    EXPECT_EQ(Reals(a, k[4], 3), (std::vector<double>{1.5, 2.5, 3.5}));
}

}  // namespace
