// The *MAT dispatcher and the general material readers: several materials
// under one keyword line, titles, alias spellings, the alternative and the
// optional cards of the default reader, ids of 0, numbered options, leading
// cards with a repeated card, POWER_LAW_PLASTICITY pairs and NONLOCAL.
#include <gtest/gtest.h>

#include "schema/config.h"
#include "schema/kinds.h"
#include "support/include_test_util.h"
#include "support/reader_mat_test_util.h"

using decktest::FieldSlots;
using namespace mattest;

namespace {

// Option codes.
constexpr int kElastic = kwcode::MatElastic, kPlasticKinematic = kwcode::MatPlasticKinematic, kRigid = kwcode::MatRigid,
              kCrushableFoam = kwcode::MatCrushableFoam, kShapeMemoryAlloy = kwcode::MatShapeMemoryAlloy,
              kAddFatigue = kwcode::MatAddFatigue, kSimplifiedRubber = kwcode::MatSimplifiedRubberFoam,
              kPowerLaw = kwcode::MatPowerLawPlasticity, kNonLocalOption = kwcode::MatNonlocal;

struct GeneralDeckFile {
    static constexpr const char* file = "general.k";
};
using GeneralDeck = SharedMatDeck<GeneralDeckFile>;

TEST_F(GeneralDeck, SeveralMaterialsUnderOneKeywordLine) {
    ASSERT_TRUE(deck->Loaded());
    EXPECT_EQ(deck->Ids(kMat), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

    // Fixed columns and comma form under the same keyword line.
    const std::vector<long long> m1 = deck->Record(kMat, 1), m2 = deck->Record(kMat, 2);
    const FieldSlots elastic(kMat, m1);
    const Layout l = Cards(kElastic, {1});
    ASSERT_EQ(m1.size(), l.end);
    EXPECT_EQ(Subkind(m1), MatSubkind(kElastic));
    EXPECT_EQ(m1[elastic["MID"]], 1);
    EXPECT_EQ(Reals(m1, elastic["RO"], 5), (std::vector<double>{7.85e-9, 210000.0, 0.3, 0.0, 0.0}));
    ASSERT_EQ(m2.size(), l.end);
    EXPECT_EQ(m2[elastic["MID"]], 2);
    EXPECT_EQ(Reals(m2, elastic["RO"], 3), (std::vector<double>{2.7e-9, 70000.0, 0.33}));
    EXPECT_FALSE(TitleFlag(m2));
}

TEST_F(GeneralDeck, TitleIsKeptBehindTheCards) {
    const std::vector<long long> m3 = deck->Record(kMat, 3);
    const FieldSlots elastic(kMat, m3);
    const Layout l = Cards(kElastic, {1});
    ASSERT_EQ(m3.size(), l.end + 20);
    EXPECT_TRUE(TitleFlag(m3));
    EXPECT_EQ(TitleAt(m3), l.end);
    EXPECT_EQ(Text(m3, l.end, 20), "steel plate");
    EXPECT_EQ(m3[elastic["MID"]], 3);
    EXPECT_EQ(Real(m3[elastic["E"]]), 200000.0);
}

TEST_F(GeneralDeck, AliasSpellingAndAGroupCutShort) {
    // *MAT_003 is PLASTIC_KINEMATIC; its second material ends after card 1.
    const Layout l = Cards(kPlasticKinematic, {1, 2});
    const std::vector<long long> m4 = deck->Record(kMat, 4), m5 = deck->Record(kMat, 5);
    ASSERT_EQ(m4.size(), l.end);
    EXPECT_EQ(Subkind(m4), MatSubkind(kPlasticKinematic));
    EXPECT_EQ(Reals(m4, l[0] + 1, 6), (std::vector<double>{7.85e-9, 210000.0, 0.3, 250.0, 1000.0, 0.5}));
    EXPECT_EQ(Reals(m4, l[1], 4), (std::vector<double>{40.0, 5.0, 0.8, 0.0}));
    ASSERT_EQ(m5.size(), l.end);
    EXPECT_EQ(m5[2], 5);
    EXPECT_EQ(Reals(m5, l[1], 4), (std::vector<double>{0.0, 0.0, 0.0, 0.0}));  // card 2 from its defaults
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_003"), 0);
}

TEST_F(GeneralDeck, RigidSecondCardInBothForms) {
    const Layout l = Cards(kRigid, {1, 2, 3});
    const std::vector<long long> m6 = deck->Record(kMat, 6), m7 = deck->Record(kMat, 7);
    ASSERT_EQ(m6.size(), l.end);
    // -1 in the first column: the layout whose CON1 is a coordinate system.
    EXPECT_EQ(Real(m6[l[1]]), -1.0);
    EXPECT_EQ(m6[l[1] + 1], 12);
    EXPECT_EQ(m6[l[1] + 2], 4);
    EXPECT_EQ(Real(m6[l[2] + 5]), 1.0);  // V1 of card 3, after the three slots of the LCO/A1 text
    ASSERT_EQ(m7.size(), l.end);
    EXPECT_EQ(Real(m7[l[1]]), 1.0);
    EXPECT_EQ(m7[l[1] + 1], 3);
    EXPECT_EQ(m7[l[1] + 2], 5);
}

TEST_F(GeneralDeck, CrushableFoamReadsItsSecondCardForModelOne) {
    const std::vector<long long> m8 = deck->Record(kMat, 8), m9 = deck->Record(kMat, 9);
    const Layout two = Cards(kCrushableFoam, {1, 2}), one = Cards(kCrushableFoam, {1});
    ASSERT_EQ(m8.size(), two.end);
    EXPECT_EQ(m8[two[0] + 7], 1);
    EXPECT_EQ(Real(m8[two[1]]), 0.1);
    EXPECT_EQ(Real(m8[two[1] + 1]), 2.0);
    EXPECT_EQ(m8[two[1] + 3], 1);  // BVFLAG
    ASSERT_EQ(m9.size(), one.end);
    EXPECT_EQ(m9[2], 9);
}

TEST_F(GeneralDeck, MaterialIdZeroIsRefusedWithMessageOne) {
    EXPECT_EQ(deck->CountMessage("Error - Invalid Keyword - *MAT_ELASTIC"), 1);
    const std::vector<long long> m10 = deck->Record(kMat, 10);
    ASSERT_FALSE(m10.empty());
    EXPECT_EQ(Real(m10[3]), 1.0);  // the material after it is read
}

TEST_F(GeneralDeck, NumberedOptionsTakeTheNextId) {
    // ADD_PERMEABILITY and ADD_FATIGUE share kind 1129 and have no id field.
    EXPECT_EQ(deck->Ids(kAddPermeability), (std::vector<long long>{1, 2, 3}));
    const std::vector<long long> p2 = deck->Record(kAddPermeability, 2);
    const FieldSlots permeability(kAddPermeability, p2);
    EXPECT_EQ(Subkind(p2), MatSubkind(kwcode::MatAddPermeability));
    EXPECT_EQ(p2[permeability["MID"]], 10);  // MID stays as read
    EXPECT_EQ(Real(p2[permeability["PERM"]]), 2.5);
    EXPECT_EQ(p2[permeability["PMTYP"]], 3);
}

TEST_F(GeneralDeck, AddFatigueIsOneEntityWithRepeatedPoints) {
    const std::vector<long long> f = deck->Record(kAddPermeability, 3);
    const FieldSlots fatigue(kAddPermeability, f);
    const Layout l = Cards(kAddFatigue, {1, 2, 2});
    ASSERT_EQ(f.size(), l.end);
    EXPECT_EQ(Subkind(f), MatSubkind(kAddFatigue));
    EXPECT_EQ(f[fatigue["MID"]], 10);
    EXPECT_EQ(f[fatigue["LCID"]], 5);
    EXPECT_EQ(Reals(f, l[1], 3), (std::vector<double>{100.0, 2.0, 3.0}));
    EXPECT_EQ(Reals(f, l[2], 3), (std::vector<double>{200.0, 4.0, 6.0}));
}

TEST_F(GeneralDeck, ShapeMemoryAlloyCardsEightToTenOnlyForStypeOne) {
    const std::vector<long long> m11 = deck->Record(kMat, 11), m12 = deck->Record(kMat, 12);
    const Layout seven = Cards(kShapeMemoryAlloy, {1, 2, 3, 4, 5, 6, 7});
    const Layout ten = Cards(kShapeMemoryAlloy, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_EQ(m11.size(), seven.end);
    EXPECT_EQ(Reals(m11, seven[6], 2), (std::vector<double>{0.1, 2.0}));
    ASSERT_EQ(m12.size(), ten.end);
    EXPECT_EQ(m12[ten[0] + 7], 1);
    EXPECT_EQ(Reals(m12, ten[7], 6), (std::vector<double>{81, 82, 83, 84, 85, 86}));
    EXPECT_EQ(Reals(m12, ten[9], 4), (std::vector<double>{0.5, 0.6, 0.7, 0.8}));
}

TEST_F(GeneralDeck, OptionalThirdCardOfSimplifiedRubber) {
    // Two cards then the keyword ends: stored, no message. One card: stored, message 2.
    const Layout l = Cards(kSimplifiedRubber, {1, 2});
    const std::vector<long long> m13 = deck->Record(kMat, 13), m14 = deck->Record(kMat, 14);
    ASSERT_EQ(m13.size(), l.end);
    EXPECT_EQ(m13[l[1] + 3], 7);
    ASSERT_EQ(m14.size(), Cards(kSimplifiedRubber, {1}).end);
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_SIMPLIFIED_RUBBER/FOAM"), 1);
}

TEST_F(GeneralDeck, PowerLawPairsWithDefaultSecondCard) {
    const Layout l = Cards(kPowerLaw, {1, 2});
    const std::vector<long long> m15 = deck->Record(kMat, 15), m16 = deck->Record(kMat, 16);
    ASSERT_EQ(m15.size(), l.end);
    EXPECT_EQ(Reals(m15, l[1], 3), (std::vector<double>{100.0, 0.0, 0.5}));
    ASSERT_EQ(m16.size(), l.end);
    EXPECT_EQ(Real(m16[l[0] + 4]), 500.0);
    EXPECT_EQ(Reals(m16, l[1], 3), (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST_F(GeneralDeck, NonLocalCountedBlockAndTail) {
    EXPECT_EQ(deck->Ids(kNonLocal), (std::vector<long long>{1, 2}));
    // NHV 20: three NL cards, then every line an XC card.
    const std::vector<long long> n1 = deck->Record(kNonLocal, 1);
    const Layout l = Cards(kNonLocalOption, {1, 2, 2, 2, 3, 3});
    ASSERT_EQ(n1.size(), l.end);
    EXPECT_EQ(n1[l[0] + 6], 20);
    EXPECT_EQ(n1[l[1]], 1);
    EXPECT_EQ(n1[l[2] + 7], 16);
    EXPECT_EQ(n1[l[3] + 3], 20);
    EXPECT_EQ(Reals(n1, l[5], 6), (std::vector<double>{2, 2, 2, 3, 3, 3}));
    // NHV -7: no NL card.
    const std::vector<long long> n2 = deck->Record(kNonLocal, 2);
    const Layout m = Cards(kNonLocalOption, {1, 3});
    ASSERT_EQ(n2.size(), m.end);
    EXPECT_EQ(Reals(n2, m[1], 6), (std::vector<double>{4, 4, 4, 5, 5, 5}));
}

TEST_F(GeneralDeck, UnknownOptionAndMissingTitle) {
    EXPECT_TRUE(deck->HasMessage("Error - Invalid Keyword - *MAT_FOO"));
    const std::vector<std::string> stray = deck->StrayLines();
    // The elastic material of id 0 is not stored: its line is kept.
    EXPECT_EQ(stray, (std::vector<std::string>{"0,1.0,2.0,0.3", "*MAT_FOO", "1,2,3"}));
    // *MAT_ELASTIC_TITLE followed by a keyword: nothing stored, no message.
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *MAT_ELASTIC"), 0);
}

// Customer form of SHAPE_MEMORY_ALLOY: twelve cards, 8 to 10 still only for STYPE 1.
TEST(MatGeneral, ShapeMemoryAlloyHalvorixForm) {
    KwdConfig* config = KwdConfig::m_pInstance;
    const int old = config->GetFlagHalvorix();
    config->SetFlagHalvorix(1);
    const std::unique_ptr<TestDeck> d = LoadMat("sma_halvorix.k");
    config->SetFlagHalvorix(old);
    const std::vector<long long> m = d->Record(kMat, 21);
    const Layout l = Cards(kShapeMemoryAlloy, {1, 2, 3, 4, 5, 6, 7, 11, 12});
    ASSERT_EQ(m.size(), l.end);
    EXPECT_EQ(Reals(m, l[7], 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Reals(m, l[8], 5), (std::vector<double>{7, 8, 9, 10, 11}));
    // A second material that stops after card 7: cards 11 and 12 from defaults,
    // reported since card 11 is due at the deck's version.
    const std::vector<long long> m22 = d->Record(kMat, 22);
    ASSERT_EQ(m22.size(), l.end);
    EXPECT_EQ(d->CountMessage("Warning - Missing data in Keyword - *MAT_SHAPE_MEMORY_ALLOY_HALVORIX"), 2);
}

// A material id given through a parameter whose value is not above 0: the
// material is numbered and the parameter use at the id slot keeps no name.
TEST(MatGeneral, ParameterIdIsRenumberedWithAnEmptyName) {
    const std::unique_ptr<TestDeck> d =
        TestDeck::FromText("*KEYWORD\n*MAT_ELASTIC\n3,7.8e-9,2.e5,0.3\n&nomid,7.8e-9,2.e5,0.3\n*END\n");
    EXPECT_EQ(d->Ids(kMat), (std::vector<long long>{3, 4}));
    const std::vector<long long> m = d->Record(kMat, 4);
    const size_t end = Cards(kElastic, {1}).end;
    ASSERT_EQ(m.size(), end + 1 + sizeof(ParaUseEntry) / 8);
    EXPECT_EQ(m[2], 4);
    EXPECT_EQ(static_cast<unsigned long long>(m[1]) >> 63, 1u);
    EXPECT_EQ(m[end], 1);  // one use
    ParaUseEntry use;
    std::memcpy(&use, &m[end + 1], sizeof use);
    EXPECT_STREQ(use.name, "");
    EXPECT_EQ(use.slot, 2);
    EXPECT_EQ(use.type, 1);
    EXPECT_FALSE(d->HasMessage("Error - Invalid Keyword - *MAT_ELASTIC"));
}

// Read through an include with offsets, the alternative second card of RIGID
// shows itself: its CON1 names a coordinate system and moves by that offset.
TEST(MatGeneral, RigidAlternativeCardTakesTheCoordinateSystemOffset) {
    const std::unique_ptr<TestDeck> d = TestDeck::FromFiles({
        {"main.k",
         "*KEYWORD\n*INCLUDE_TRANSFORM\nrigid.k\n"
         "         0         0         0        20         0         0        50\n"
         "         7\n       1.0       1.0       1.0       1.0         0\n         0\n*END\n"},
        {"rigid.k",
         "*KEYWORD\n*MAT_RIGID\n6,7.85e-9,210000.,0.3\n-1,12,4\n0.,0.,0.,1.,0.,0.\n"
         "7,7.85e-9,210000.,0.3\n1.0,3,5\n0.,0.,0.,1.,0.,0.\n*END\n"},
    });
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Ids(kMat), (std::vector<long long>{26, 27}));
    const Layout l = Cards(kRigid, {1, 2, 3});
    const std::vector<long long> alt = d->Current(kMat, 26), plain = d->Current(kMat, 27);
    ASSERT_EQ(alt.size(), l.end);
    EXPECT_EQ(alt[l[1] + 1], 62);  // 12 + IDDOFF
    ASSERT_EQ(plain.size(), l.end);
    EXPECT_EQ(plain[l[1] + 1], 3);  // a constraint code stays
}

// Options the dispatcher hands to the generic readers of the core.
TEST(MatGeneral, OptionsRoutedToGenericReaders) {
    const std::unique_ptr<TestDeck> d = LoadMat("routes.k");
    // VISCOELASTIC_FABRIC: two leading cards, then a repeated one.
    const std::vector<long long> f = d->Record(kMat, 1);
    const Layout l = Cards(kwcode::MatViscoelasticFabric, {1, 2, 3, 3});
    ASSERT_EQ(f.size(), l.end);
    EXPECT_EQ(Reals(f, l[3], 2), (std::vector<double>{0.2, 2.0}));
    // GLASS: its fourth card is optional.
    const std::vector<long long> g = d->Record(kMat, 2);
    ASSERT_EQ(g.size(), Cards(kwcode::MatGlass, {1, 2, 3}).end);
    EXPECT_EQ(g[Cards(kwcode::MatGlass, {1, 2, 3})[2]], 1);
    // ADD_EROSION (optional cards, numbered) and ADD_DAMAGE_DIEM (two counted loops).
    EXPECT_EQ(d->Ids(kAddErosion), (std::vector<long long>{1, 2}));
    const std::vector<long long> e = d->Record(kAddErosion, 1);
    EXPECT_EQ(Subkind(e), MatSubkind(kwcode::MatAddErosion));
    EXPECT_EQ(e.size(), Cards(kwcode::MatAddErosion, {1, 2}).end);
    const std::vector<long long> m = d->Record(kAddErosion, 2);
    EXPECT_EQ(Subkind(m), MatSubkind(kwcode::MatAddDamageDiem));
    EXPECT_EQ(m.size(), Cards(kwcode::MatAddDamageDiem, {1, 2, 3, 2, 3}).end);
    EXPECT_EQ(d->CountMessage("Warning - Missing data in Keyword - *MAT_GLASS"), 0);
}

}  // namespace
