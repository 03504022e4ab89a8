// *EOS, *HOURGLASS, *INTEGRATION and *PERTURBATION: cards chosen by a value
// of the first card, cards counted by it, title lines, and the messages.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/structural_test_util.h"

using structtest::Bits;
using structtest::CheckDeck;
using structtest::Fixture;
using structtest::Real;
using structtest::Text;

namespace {

constexpr int kEos = kind::Eos, kHourglass = kind::Hourglass, kBeamRule = kind::IntegrationBeam,
              kShellRule = kind::IntegrationShell, kPerturbation = kind::Perturbation;

TEST(StructuralEos, FixtureDeck) {
    CheckDeck({"eos.k",
               Fixture("eos.k"),
               {{kEos, {1, 2, 3}},
                {kHourglass, {1, 2, 3}},
                {kShellRule, {1, 2, 3}},
                {kBeamRule, {1}},
                {kPerturbation, {1, 2, 3}}},
               {// OPT 3.0 takes the third card (OPT Q0 QA ...), 1.0 the second (OPT QT T1 T2).
                {kEos, 1, 12, Bits(0.1)},
                {kEos, 1, 18, Bits(0.7)},
                {kEos, 2, 12, Bits(9.0)},
                {kEos, 2, 1, (1LL << 62) | 16},
                // Blank QB and QW take QM.
                {kHourglass, 1, "IHQ", 4},
                {kHourglass, 1, "QW", Bits(0.05)},
                {kHourglass, 3, "IHQ", 6},
                // Points: three for NIP 3, none with ESOP 1, the one given when the keyword ends.
                {kShellRule, 1, 17, 1},
                {kBeamRule, 1, 8, Bits(10.0)},
                {kBeamRule, 1, 22, Bits(1.0)},
                {kPerturbation, 1, 9, Bits(0.5)},
                {kPerturbation, 2, 26, 3},
                {kPerturbation, 3, 9, Bits(0.5)},
                {kPerturbation, 3, 10, Bits(1.0)}},
               {"Error - Invalid Keyword - *EOS_FOO", "  Error occurs in file {file} line # 12",
                "  Dummy read data until next keyword", "Error - Invalid Keyword - *EOS",
                "  Error occurs in file {file} line # 14", "Warning - Missing data in Keyword - *INTEGRATION_SHELL",
                "  Warning occurs in file {file} line # 31", "Error - Invalid Keyword - *PERTURBATION_FOO"}});
}

TEST(StructuralEos, RecordSizes) {
    auto d = TestDeck::ReadSubsystem(Fixture("eos.k"));
    EXPECT_EQ(d->Record(kEos, 1).size(), 20u);
    EXPECT_EQ(d->Record(kEos, 2).size(), 36u);  // card 2 and the title block
    EXPECT_EQ(Text(d->Record(kEos, 2), 16, 20), "second afterburn");
    EXPECT_EQ(d->Record(kEos, 3).size(), 11u);  // card 1 alone
    EXPECT_EQ(Text(d->Record(kHourglass, 2), 11, 20), "second control");
    EXPECT_EQ(d->Record(kHourglass, 3).size(), 11u);
    EXPECT_EQ(d->Record(kShellRule, 1).size(), 19u);
    EXPECT_EQ(d->Record(kShellRule, 2).size(), 7u);
    EXPECT_EQ(d->Record(kShellRule, 3).size(), 11u);
    EXPECT_EQ(d->Record(kBeamRule, 1).size(), 27u);
    EXPECT_EQ(d->Record(kPerturbation, 1).size(), 17u);
    EXPECT_EQ(d->Record(kPerturbation, 2).size(), 31u);  // card 1, CSTYPE, three CFTYPE lines
    EXPECT_EQ(d->Record(kPerturbation, 3).size(), 12u);
    // The line after a complete TYPE 1 perturbation is not part of it.
    EXPECT_EQ(d->StrayLines(), (std::vector<std::string>{"*EOS_FOO", "         4", "*EOS", "         5", "       9.0",
                                                         "*PERTURBATION_FOO"}));
}

TEST(StructuralEos, OffsetsAndBadTypes) {
    CheckDeck({"offsets, perturbation type 7",
               "*KEYWORD\n*EOS_GRUNEISEN\n1,1.0\n0.0\n*HOURGLASS\n2,4\n*INTEGRATION_BEAM\n3,0\n"
               "*INTEGRATION_SHELL\n0,1\n*PERTURBATION_NODE\n7,10\n0.5\n*END\n",
               {{kEos, {11}}, {kHourglass, {22}}, {kBeamRule, {33}}, {kShellRule, {}}, {kPerturbation, {1}}},
               {{kPerturbation, 1, "TYPE", 7}},
               {"Warning - Wrong data PERTURBATION_ Perturbation type value ( 7 ) is not correct"},
               {{kEos, 10}, {kHourglass, 20}, {kBeamRule, 30}, {kShellRule, 40}}});
}

}  // namespace
