// Material readers with a minimum record length: a material whose last
// cards are left out still has zero slots where they would stand, up to the
// header slots plus the full card area of the first n cards.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/reader_mat_test_util.h"

using namespace mattest;

namespace {

constexpr int kMomentCurvature = kwcode::MatMomentCurvatureBeam, kPowder = kwcode::MatPowder,
              kHystBeam = kwcode::MatHystereticBeam, kHystSoil = kwcode::MatHystereticSoil, kFabric = kwcode::MatFabric;

struct MinLengthDeckFile {
    static constexpr const char* file = "minlength.k";
};
using MinLengthDeck = SharedMatDeck<MinLengthDeckFile>;

struct Case {
    long long id;
    int opcode;
    std::initializer_list<int> cards;  // cards the record holds or has room for
    size_t zeroFrom;                   // first slot of the filled place (0: none)
};

TEST_F(MinLengthDeck, RecordsReachTheFullCardAreaOfTheirCount) {
    ASSERT_TRUE(deck->Loaded());
    const Case cases[] = {
        {1, kMomentCurvature, {1, 2, 3, 4, 5}, 0},  // EPFLG 0: n is 5
        {2, kMomentCurvature, {1, 2, 3, 4, 5, 6}, Cards(kMomentCurvature, {1, 2, 3, 4, 5}).end},
        {3, kPowder, {1, 2, 3}, Cards(kPowder, {1, 2}).end},  // SINT unknown: n is 3
        {4, kHystBeam, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},   // cards 9 and 10 from defaults
        {5, kHystBeam, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},   // IFEMA 7 read as 3
        {6, kHystBeam, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Cards(kHystBeam, {1, 2, 3, 4, 5, 6, 7, 8}).end},
        {7, kHystSoil, {1, 2, 3, 4, 5}, 0},
        {8, kHystSoil, {1, 2, 3, 4}, 0},
        {9, kFabric, {1, 2, 3, 8, 4, 5, 6, 7}, 0},  // FORM -14, FVOPT -1
        {10, kFabric, {1, 2, 3, 4, 5}, 0},
    };
    std::vector<long long> ids;
    for (const Case& c : cases) {
        ids.push_back(c.id);
        const std::vector<long long> rec = deck->Record(kMat, c.id);
        ASSERT_EQ(rec.size(), Cards(c.opcode, c.cards).end) << "material " << c.id;
        EXPECT_EQ(rec[2], c.id);
        if (c.zeroFrom) {
            for (size_t i = c.zeroFrom; i < rec.size(); ++i)
                EXPECT_EQ(rec[i], 0) << "material " << c.id << " slot " << i;
        }
    }
    EXPECT_EQ(deck->Ids(kMat), ids);
}

TEST_F(MinLengthDeck, WarningsFollowTheCardCount) {
    // Five cards with EPFLG 0 are complete; with EPFLG 1 card 6 is missing.
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_MOMENT_CURVATURE_BEAM"), 1);
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_POWDER"), 1);
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_HYSTERETIC_BEAM"), 1);
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_HYSTERETIC_SOIL"), 0);
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_FABRIC"), 0);
}

TEST_F(MinLengthDeck, HystereticBeamReadsNoFurtherThanCardTen) {
    const Layout l = Cards(kHystBeam, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::vector<long long> m4 = deck->Record(kMat, 4), m5 = deck->Record(kMat, 5);
    EXPECT_EQ(Reals(m4, l[7], 6), (std::vector<double>{81, 82, 83, 84, 85, 86}));
    EXPECT_EQ(Reals(m4, l[8], 6), std::vector<double>(6, 0.0));
    EXPECT_EQ(m5[l[0] + 7], 7);
    EXPECT_EQ(Reals(m5, l[9], 6), (std::vector<double>{101, 102, 103, 104, 105, 106}));
    // The line after card 10 is left to the main loop.
    EXPECT_EQ(deck->StrayLines(), (std::vector<std::string>{"1.,1."}));
}

TEST_F(MinLengthDeck, FabricCardEightFollowsCardThree) {
    const std::vector<long long> m = deck->Record(kMat, 9);
    const Layout l = Cards(kFabric, {1, 2, 3, 8, 4, 5, 6, 7});
    EXPECT_EQ(m[l[2] + 5], -14);  // FORM
    EXPECT_EQ(m[l[2] + 6], -1);   // FVOPT
    EXPECT_EQ(Reals(m, l[3], 5), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(m[l[6]], 1);
    EXPECT_EQ(Real(m[l[6] + 6]), 0.5);
    EXPECT_EQ(m[l[7] + 1], 8);
    EXPECT_EQ(Real(m[l[7] + 6]), 0.5);

    const std::vector<long long> s = deck->Record(kMat, 7);
    const Layout k = Cards(kHystSoil, {1, 2, 3, 4, 5});
    EXPECT_EQ(Reals(s, k[4], 3), (std::vector<double>{10.0, 20.0, 0.5}));
    EXPECT_EQ(s[k[4] + 3], 2);
}

}  // namespace
