// USER_DEFINED_MATERIAL_MODELS: the fixed cards, the cards an option field
// asks for, the parameter cards whose values are integers or reals by their
// text, the type record (kind 870) that notes which, the customer form and
// counts out of bounds.
#include <gtest/gtest.h>

#include "schema/config.h"
#include "schema/kinds.h"
#include "support/reader_mat_test_util.h"

using namespace mattest;

namespace {

constexpr int kUserDefined = kwcode::MatUserDefinedMaterialModels;
constexpr long long kFill = 0x0202020202020202LL;

struct UserDefinedDeckFile {
    static constexpr const char* file = "userdef.k";
};
using UserDefinedDeck = SharedMatDeck<UserDefinedDeckFile>;

TEST_F(UserDefinedDeck, ParameterValuesTakeTheirTypeFromTheirText) {
    const std::vector<long long> m = deck->Record(kMat, 1);
    const Layout l = Cards(kUserDefined, {1, 2, 5, 5});
    ASSERT_EQ(m.size(), l.end);
    EXPECT_EQ(m[l[0] + 2], 41);  // MT
    EXPECT_EQ(m[l[0] + 3], 10);  // LMC
    EXPECT_EQ(Real(m[l[2]]), 1.5);
    EXPECT_EQ(m[l[2] + 1], 2);  // an integer, in a real field
    EXPECT_EQ(Real(m[l[2] + 2]), 3.0e5);
    EXPECT_EQ(Real(m[l[2] + 3]), 1e-3);
    EXPECT_EQ(m[l[2] + 4], 7);
    EXPECT_EQ(Real(m[l[2] + 5]), 0.0);  // blank
    EXPECT_EQ(m[l[2] + 6], 100000);     // no point, no negative exponent: an integer
    EXPECT_EQ(m[l[2] + 7], -4);
    EXPECT_EQ(Real(m[l[3]]), 1e-2);
    EXPECT_EQ(m[l[3] + 1], 10);
}

TEST_F(UserDefinedDeck, TypeRecordNotesEachParameterSlot) {
    EXPECT_EQ(deck->Ids(kUdefType), (std::vector<long long>{1, 2, 3}));
    const std::vector<long long> t = deck->Record(kUdefType, 1);
    const Layout l = Cards(kUserDefined, {1, 2, 5, 5});
    ASSERT_EQ(t.size(), l.end);
    EXPECT_EQ(t[2], 1);  // the material's id
    for (size_t i = 3; i < l[2]; ++i) EXPECT_EQ(t[i], kFill) << "slot " << i;
    const std::vector<long long> first(t.begin() + l[2], t.begin() + l[2] + 8);
    EXPECT_EQ(first, (std::vector<long long>{2, 1, 2, 2, 1, 2, 1, 1}));
    EXPECT_EQ(t[l[2] + 8], kFill);  // mask slot
    const std::vector<long long> second(t.begin() + l[3], t.begin() + l[3] + 8);
    EXPECT_EQ(second, (std::vector<long long>{2, 1, 2, 2, 2, 2, 2, 2}));
}

TEST_F(UserDefinedDeck, OrthotropicCardsTitleAndSecondParameterGroup) {
    const std::vector<long long> m = deck->Record(kMat, 2);
    const Layout l = Cards(kUserDefined, {1, 2, 3, 4, 6});
    ASSERT_EQ(m.size(), l.end + 20);
    EXPECT_EQ(Subkind(m), MatSubkind(kUserDefined));
    EXPECT_EQ(Text(m, l.end, 20), "second user material");
    EXPECT_EQ(Real(m[l[2] + 5]), 1.0);  // A1
    EXPECT_EQ(Real(m[l[3] + 1]), 1.0);  // V2
    EXPECT_EQ(Real(m[l[4]]), 1.0);
    EXPECT_EQ(m[l[4] + 1], 2);
    EXPECT_EQ(m[l[4] + 2], 3);
    const std::vector<long long> t = deck->Record(kUdefType, 2);
    ASSERT_EQ(t.size(), l.end);
    EXPECT_EQ(t[2], 2);
    EXPECT_EQ(std::vector<long long>(t.begin() + l[4], t.begin() + l[4] + 4), (std::vector<long long>{2, 1, 1, 2}));
    // One more line is read after the material; a further data line is kept as a stray line.
    EXPECT_EQ(deck->StrayLines().front(), "5.,6,7.");
}

TEST_F(UserDefinedDeck, MissingParameterCardStillStoresBoth) {
    const std::vector<long long> m = deck->Record(kMat, 3);
    ASSERT_EQ(m.size(), Cards(kUserDefined, {1, 2, 5}).end);
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_USER_DEFINED_MATERIAL_MODELS"), 1);
    EXPECT_EQ(deck->Record(kUdefType, 3).size(), Cards(kUserDefined, {1, 2, 5, 5}).end);
}

TEST_F(UserDefinedDeck, CountOutOfBoundsIsRefused) {
    EXPECT_TRUE(deck->Record(kMat, 4).empty());
    EXPECT_TRUE(deck->HasMessage("Warning - Wrong data MAT_USER_DEFINED_MATERIAL_MODELS"));
    EXPECT_EQ(deck->StrayLines().back(), "1.,2.,3.,4.,5.,6.,7.,8.");
}

TEST_F(UserDefinedDeck, NoParameterCountNoTypeRecord) {
    EXPECT_EQ(deck->Record(kMat, 5).size(), Cards(kUserDefined, {1, 2}).end);
    EXPECT_TRUE(deck->Record(kUdefType, 5).empty());
}

// A parameter in a value field keeps its own type; an undefined one reads 0.0
// and leaves the slot's type word as it was.
TEST(MatUserDefined, ParameterValuesKeepTheParametersType) {
    const std::unique_ptr<TestDeck> d = TestDeck::FromText(
        "*KEYWORD\n"
        "*PARAMETER\n"
        "Ini       4         Rrx       2.5\n"
        "*MAT_USER_DEFINED_MATERIAL_MODELS\n"
        "8,7.8e-9,41,4,5,0,0,0\n"
        "0,0,0,0,0,0\n"
        "&ni,&rx,-&rx,&undef\n"
        "*END\n");
    const std::vector<long long> m = d->Record(kMat, 8);
    const Layout l = Cards(kUserDefined, {1, 2, 5});
    ASSERT_GE(m.size(), l.end);
    EXPECT_EQ(m[l[2]], 4);
    EXPECT_EQ(Real(m[l[2] + 1]), 2.5);
    EXPECT_EQ(Real(m[l[2] + 2]), -2.5);
    EXPECT_EQ(Real(m[l[2] + 3]), 0.0);
    const std::vector<long long> t = d->Record(kUdefType, 8);
    ASSERT_EQ(t.size(), l.end);
    EXPECT_EQ(std::vector<long long>(t.begin() + l[2], t.begin() + l[2] + 5),
              (std::vector<long long>{1, 2, 2, kFill, 2}));
    // The uses are kept with the material: integer, real, negated real, real.
    ASSERT_EQ(m.size(), l.end + 1 + 4 * sizeof(ParaUseEntry) / 8);
    EXPECT_EQ(m[l.end], 4);
    const long long types[] = {1, 2, -2, 2};
    for (int i = 0; i < 4; ++i) {
        ParaUseEntry use;
        std::memcpy(&use, &m[l.end + 1 + static_cast<size_t>(i) * 6], sizeof use);
        EXPECT_EQ(use.slot, static_cast<long long>(l[2]) + i);
        EXPECT_EQ(use.type, types[i]);
    }
}

TEST(MatUserDefined, CustomerFormReadsItsOwnCards) {
    KwdConfig* config = KwdConfig::m_pInstance;
    const int old = config->GetFlagBrennet();
    config->SetFlagBrennet(1);
    const std::unique_ptr<TestDeck> d = LoadMat("userdef_brennet.k");
    config->SetFlagBrennet(old);
    // MT 48: cards 7 to 9 given, no parameter card, no type record.
    const std::vector<long long> m = d->Record(kMat, 6);
    const Layout l = Cards(kUserDefined, {1, 2, 7, 8, 9});
    ASSERT_EQ(m.size(), l.end);
    EXPECT_EQ(Real(m[l[2]]), 0.5);
    EXPECT_EQ(m[l[2] + 2], 3);  // NFIL
    EXPECT_EQ(Real(m[l[3]]), 200000.0);
    EXPECT_EQ(Real(m[l[4] + 7]), 8.0);
    EXPECT_EQ(d->Ids(kUdefType), (std::vector<long long>{7}));
    EXPECT_EQ(d->CountMessage("Warning - Missing data in Keyword - *MAT_USER_DEFINED_MATERIAL_MODELS"), 0);
}

}  // namespace
