// *SECTION group: the cards each formulation selects (beam ELFORM, user
// integration rules, ply angles), the forms that are kept unread, SOLID_ALE,
// and the title blocks.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/structural_test_util.h"

using structtest::Bits;
using structtest::CheckDeck;
using structtest::Fixture;
using structtest::Real;
using structtest::Text;

namespace {

constexpr int kSection = kind::Section;

class SectionDeck : public SharedDeck<SectionDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::ReadSubsystem(Fixture("sections.k")); }
};

TEST_F(SectionDeck, Ids) {
    EXPECT_EQ(deck->Ids(kSection), (std::vector<long long>{1, 2, 3, 4, 10, 20, 30, 31, 40, 50}));
}

TEST_F(SectionDeck, BeamSecondCardByElform) {
    // ELFORM 10 has no card of its own: reported, then read as ELFORM 1.
    const std::vector<long long> ten = deck->Record(kSection, 1);
    ASSERT_EQ(ten.size(), 19u);
    EXPECT_EQ(Real(ten[11]), 1.0);
    // ELFORM 12: section properties, then the YS ZS ... card.
    const std::vector<long long> twelve = deck->Record(kSection, 2);
    ASSERT_EQ(twelve.size(), 27u);
    EXPECT_EQ(Real(twelve[11]), 10.0);
    EXPECT_EQ(Real(twelve[25]), 0.7);
    // ELFORM 12 with a standard section line: that card alone.
    const std::vector<long long> standard = deck->Record(kSection, 3);
    ASSERT_EQ(standard.size(), 21u);
    EXPECT_EQ(Text(standard, 11, 3), "SECTION_01");
    EXPECT_EQ(Real(standard[14]), 1.0);
    // ELFORM 14: PR IOVPR IPRSTR.
    const std::vector<long long> fourteen = deck->Record(kSection, 4);
    ASSERT_EQ(fourteen.size(), 15u);
    EXPECT_EQ(Real(fourteen[11]), 0.5);
    EXPECT_EQ(fourteen[12], 1);
}

TEST_F(SectionDeck, ShellAnglesTShellAnglesAndSolidRules) {
    // NIP 9 with ICOMP 1: two angle lines, then the title block.
    const std::vector<long long> shell = deck->Record(kSection, 10);
    ASSERT_EQ(shell.size(), 58u);
    EXPECT_EQ(Real(shell[29]), 80.0);
    EXPECT_EQ(shell[1] & 0x3FFFFFFF, 38);
    EXPECT_EQ(Text(shell, 38, 20), "composite shell");
    // NIP 3: the angles beyond the third are not kept.
    const std::vector<long long> tshell = deck->Record(kSection, 20);
    ASSERT_EQ(tshell.size(), 20u);
    EXPECT_EQ(Real(tshell[13]), 30.0);
    EXPECT_EQ(std::vector<long long>(tshell.begin() + 14, tshell.begin() + 19), std::vector<long long>(5, 0));
    // ELFORM 101: the rule card, NIP 2 point lines, ceil(LMC 10 / 8) constant lines.
    const std::vector<long long> solid = deck->Record(kSection, 30);
    ASSERT_EQ(solid.size(), 48u);
    EXPECT_EQ(solid[15], 10);
    EXPECT_EQ(Real(solid[25]), 0.5);
    EXPECT_EQ(Real(solid[40]), 10.0);
    EXPECT_EQ(deck->Record(kSection, 31).size(), 11u);
}

TEST_F(SectionDeck, FormsKeptUnreadSolidAleAndAisc) {
    EXPECT_EQ(deck->StrayLines(),
              (std::vector<std::string>{"*SECTION_SPH_USER", "        32         7", "*SECTION_ZORVANE",
                                        "        33         1", "       1.0       2.0", "*SECTION_SOLID_ALE_FOO",
                                        "        41         5"}));
    const std::vector<long long> ale = deck->Record(kSection, 40);
    ASSERT_EQ(ale.size(), 31u);
    EXPECT_EQ(ale[0] & 0x7FF, KwdUtility::GetEntitySubkind(section_group, kwcode::SectionSolid));
    EXPECT_EQ(Text(ale, 11, 20), "ale block");
    const std::vector<long long> aisc = deck->Record(kSection, 50);
    ASSERT_EQ(aisc.size(), 27u);
    EXPECT_EQ(Text(aisc, 3, 18), "W14X22");
    EXPECT_EQ(aisc[22], 12);
}

TEST_F(SectionDeck, Messages) {
    CheckDeck({"sections.k messages",
               Fixture("sections.k"),
               {},
               {},
               {"Warning - Wrong data SECTION_ Beam elform value ( 10 ) is not correct",
                "  Warning occurs in file {file} line # 4", "Error - Invalid Keyword - *SECTION_SOLID_ALE_FOO",
                "  Error occurs in file {file} line # 38", "  Dummy read data until next keyword"}});
}

TEST(StructuralSection, AiscElformFromAParameter) {
    // The parameter's value selects the card: ELFORM 4 reads ... LFAC K, so K is an integer.
    auto d = TestDeck::ReadSubsystem(
        "*KEYWORD\n*SECTION_BEAM_AISC\n        50W14X22\n      &ef       1.0       2.0       3.0         7\n*END\n", {},
        {{"ef", 4}});
    const std::vector<long long> aisc = d->Record(kSection, 50);
    ASSERT_GT(aisc.size(), 26u);
    EXPECT_EQ(aisc[26], 7);
}

TEST(StructuralSection, MissingCardsAndOffsets) {
    CheckDeck(
        {"cut short",
         "*KEYWORD\n*SECTION_SHELL\n1,2,0.8,9,1.0,0,1\n1.0\n0.0,10.0\n*SECTION_SOLID_MISC\n5,1\n*SECTION\n1\n*END\n",
         {{kSection, {101, 105}}},
         {{kSection, 101, "SECID", 101}},
         {"Warning - Missing data in Keyword - *SECTION_SHELL", "Error - Invalid Keyword - *SECTION"},
         {{kSection, 100}}});
}

}  // namespace
