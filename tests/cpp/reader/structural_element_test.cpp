// *ELEMENT group: the dispatcher's routes, shells with their repeated nodes
// and mid-side thickness card, composite layers, solids in one-line and
// two-line forms, beams, the readers with a chosen or counted second card,
// and the part-id warnings with their cap.
#include <gtest/gtest.h>

#include <algorithm>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/structural_test_util.h"

using decktest::FieldSlots;
using structtest::Bit;
using structtest::Bits;
using structtest::CheckDeck;
using structtest::Fixture;
using structtest::Real;
using structtest::Text;

namespace {

constexpr int kSolid = kind::SolidElem, kShell = kind::ShellElem, kTShell = kind::TshellElem, kBeam = kind::BeamElem,
              kMassPart = kind::MassPart, kSphere = kind::DiscreteSphereElem, kSensor = kind::SeatbeltSensor,
              kBearing = kind::BearingElem, kGeneralized = kind::GeneralizedElem,
              kInterpolation = kind::InterpolationElem, kPlotel = kind::PlotelElem, kInertia = kind::InertiaElem,
              kNurbs = kind::NurbsPatch2dElem, kStray = kind::UndefinedKeyword;

int RowOf(int opcode) { return KwdUtility::GetEntitySubkind(element_group, opcode); }
long long Subkind(const std::vector<long long>& rec) { return rec.empty() ? -1 : rec[0] & 0x7FF; }
std::vector<long long> Slots(const std::vector<long long>& rec, size_t first, size_t n) {
    return first + n <= rec.size() ? std::vector<long long>(rec.begin() + first, rec.begin() + first + n)
                                   : std::vector<long long>();
}

class ShellDeck : public SharedDeck<ShellDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::ReadSubsystem(Fixture("shells.k")); }
};

TEST_F(ShellDeck, RepeatedNodesOfTrianglesAndSixNodeShells) {
    EXPECT_EQ(deck->Ids(kShell), (std::vector<long long>{1, 2, 3, 10, 11, 12, 20, 30, 40, 50, 51}));
    EXPECT_EQ(Slots(deck->Record(kShell, 1), 4, 8), (std::vector<long long>{1, 2, 3, 4, 0, 0, 0, 0}));
    const std::vector<long long> tri = deck->Record(kShell, 2);
    const FieldSlots shell(kShell, tri);
    EXPECT_EQ(Slots(tri, 4, 8), (std::vector<long long>{1, 2, 3, 3, 0, 0, 0, 0}));
    // N4 keeps its blank flag: it is written as it came.
    EXPECT_EQ(static_cast<unsigned long long>(tri[shell.Mask("EID")]), Bit(5) | Bit(6) | Bit(7) | Bit(8) | Bit(9));
    const std::vector<long long> six = deck->Record(kShell, 3);
    EXPECT_EQ(Slots(six, 4, 8), (std::vector<long long>{1, 2, 3, 3, 4, 5, 6, 6}));
    // Moved nodes are values now, written out in full.
    EXPECT_EQ(six[shell.Mask("EID")], 0);
}

TEST_F(ShellDeck, MidsideThicknessCardFollowsTheNodes) {
    // Four nodes: one thickness line, no mid-side card at all.
    const std::vector<long long> quad = deck->Record(kShell, 10);
    const FieldSlots thick(kShell, quad);
    ASSERT_EQ(quad.size(), 19u);
    EXPECT_EQ(Real(quad[thick["THIC1"]]), 1.0);
    // Eight nodes: the mid-side thicknesses come from the next line.
    const std::vector<long long> eight = deck->Record(kShell, 11);
    ASSERT_EQ(eight.size(), 24u);
    EXPECT_EQ(Real(eight[thick["THIC1"]]), 2.0);
    EXPECT_EQ(Real(eight[thick["THIC5"]]), 2.5);
    EXPECT_EQ(Real(eight[thick["THIC8"]]), 2.8);
    // The keyword goes on with the next element as written.
    EXPECT_EQ(Real(deck->Record(kShell, 12)[13]), 3.0);
    // BETA_OFFSET with four nodes: thickness and offset lines, mid-side thicknesses by default.
    const std::vector<long long> beta = deck->Record(kShell, 20);
    const FieldSlots betaOffset(kShell, beta);
    ASSERT_EQ(beta.size(), 26u);
    EXPECT_EQ(Real(beta[betaOffset["BETA"]]), 45.0);
    EXPECT_EQ(Slots(beta, 19, 4), (std::vector<long long>{0, 0, 0, 0}));
    EXPECT_EQ(Real(beta[betaOffset["OFFSET"]]), 0.25);
}

TEST_F(ShellDeck, RoutesOfTheDispatcher) {
    // _TITLE is taken out: a plain shell.
    EXPECT_EQ(Subkind(deck->Record(kShell, 30)), RowOf(kwcode::ElementShell));
    // SHELL_OFFSET is read by the general reader: no node rules, card after card.
    const std::vector<long long> offset = deck->Record(kShell, 40);
    const FieldSlots shellOffset(kShell, offset);
    EXPECT_EQ(Subkind(offset), RowOf(kwcode::ElementShellOffset));
    EXPECT_EQ(Slots(offset, 4, 8), (std::vector<long long>{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(Real(offset[shellOffset["OFFSET"]]), 0.5);
    // The alias TSHELL_COMPOSITE_BETA is the row TSHELL_BETA_COMPOSITE.
    EXPECT_EQ(deck->Ids(kTShell), (std::vector<long long>{60}));
    const std::vector<long long> tshell = deck->Record(kTShell, 60);
    EXPECT_EQ(Subkind(tshell), RowOf(kwcode::ElementTshellBetaComposite));
    EXPECT_EQ(Real(tshell[13]), 30.0);
    EXPECT_EQ(tshell[15], 5);  // MID1 of its only layer
}

TEST_F(ShellDeck, CompositeLayersRunToTheNextElementCard) {
    const std::vector<long long> first = deck->Record(kShell, 50);
    const FieldSlots composite(kShell, first);
    ASSERT_EQ(first.size(), 13u + 3 * 8);  // shell card, three layer cards
    EXPECT_EQ(first[composite["MID1"]], 1);
    EXPECT_EQ(Real(first[23]), 45.0);
    EXPECT_EQ(first[29], 3);
    const std::vector<long long> second = deck->Record(kShell, 51);
    ASSERT_EQ(second.size(), 13u + 8);
    EXPECT_EQ(Slots(second, 4, 4), (std::vector<long long>{5, 6, 7, 8}));
    EXPECT_EQ(second[composite["MID1"]], 4);
}

TEST(StructuralElement, PartIdZeroWarningsAreCappedPerKeyword) {
    std::string text = "*KEYWORD\n*ELEMENT_SHELL\n";
    for (int i = 1; i <= 60; ++i) text += std::to_string(i) + ",0,1,2,3,4\n";
    text += "*ELEMENT_SHELL\n61,0,1,2,3,4\n*END\n";
    auto d = TestDeck::ReadSubsystem(text);
    EXPECT_EQ(d->Count(kShell), 61);  // stored all the same
    // 50 in the first keyword, then the cap message once; the next keyword starts again.
    EXPECT_EQ(d->CountMessage("Warning -Part Id of element is zero"), 51);
    EXPECT_EQ(d->CountMessage("Warning -Part Id of element is zero, more than 50 errors like this"), 1);
    const std::vector<std::string> log = d->LogMessages();
    const auto cap =
        std::find(log.begin(), log.end(), "Warning -Part Id of element is zero, more than 50 errors like this");
    ASSERT_NE(cap, log.end());
    EXPECT_EQ(*(cap + 1), "  Warning occurs in file " + d->Path() + " line # 53");
}

TEST(StructuralElement, SolidsInOneLineAndTwoLineForms) {
    auto d = TestDeck::ReadSubsystem(Fixture("solids.k"));
    EXPECT_EQ(d->Ids(kSolid), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7}));
    const std::vector<long long> one = d->Record(kSolid, 1);
    ASSERT_EQ(one.size(), 13u);
    EXPECT_EQ(Subkind(one), RowOf(kwcode::ElementSolid));
    // EID PID alone: the ten-node form; EID PID with their own mask slot, then N1..N10.
    const std::vector<long long> ten = d->Record(kSolid, 2);
    ASSERT_EQ(ten.size(), 16u);
    EXPECT_EQ(Subkind(ten), RowOf(kwcode::ElementSolidTenNodesFormat));
    EXPECT_EQ(Slots(ten, 2, 3), (std::vector<long long>{2, 1, 0}));
    EXPECT_EQ(Slots(ten, 5, 10), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The keyword stays in the two-line form, and a line with four corner nodes returns from it.
    EXPECT_EQ(d->Record(kSolid, 3)[14], 20);
    const std::vector<long long> back = d->Record(kSolid, 4);
    ASSERT_EQ(back.size(), 13u);
    EXPECT_EQ(Subkind(back), RowOf(kwcode::ElementSolid));
    // ORTHO: the two-line form carries the ortho cards after its nodes.
    EXPECT_EQ(d->Record(kSolid, 5).size(), 13u + 4 + 4);
    const std::vector<long long> ortho = d->Record(kSolid, 6);
    const FieldSlots tenOrtho(kSolid, ortho);
    ASSERT_EQ(ortho.size(), 16u + 4 + 4);
    EXPECT_EQ(Subkind(ortho), RowOf(kwcode::ElementSolidOrthoTenNodesFormat));
    EXPECT_EQ(Real(ortho[tenOrtho["A1"]]), 2.0);
    EXPECT_EQ(Real(ortho[tenOrtho["D2"]]), 2.0);
    // A high-order solid reads its own cards and is counted.
    const std::vector<long long> h20 = d->Record(kSolid, 7);
    const FieldSlots solidH20(kSolid, h20);
    ASSERT_EQ(h20.size(), 5u + 11 + 11);
    EXPECT_EQ(h20[solidH20["N20"]], 20);
    EXPECT_EQ(d->Model().GetHighOrderSolidCounts()[0], 1);
}

TEST(StructuralElement, BeamsSpheresSensorsAndCountedElements) {
    auto d = TestDeck::ReadSubsystem(Fixture("elements.k"));
    // Negative N2: N2 takes N1 and the mask slot keeps the mark.
    const std::vector<long long> beam = d->Record(kBeam, 1);
    const FieldSlots beamFields(kBeam, beam);
    EXPECT_EQ(Slots(beam, 4, 3), (std::vector<long long>{1, 1, 3}));
    EXPECT_EQ(static_cast<unsigned long long>(beam[beamFields.Mask("EID")]) & (1ULL << 48), 1ULL << 48);
    EXPECT_EQ(static_cast<unsigned long long>(d->Record(kBeam, 2)[12]) & (1ULL << 48), 0u);
    EXPECT_EQ(Real(d->Record(kBeam, 3)[18]), 0.6);

    // IDIST 1 reads the distribution card beyond the option's cards.
    EXPECT_EQ(d->Ids(kSphere), (std::vector<long long>{100, 102}));
    EXPECT_EQ(d->Record(kSphere, 100).size(), 18u);
    EXPECT_EQ(d->Record(kSphere, 100)[15], 2);
    EXPECT_EQ(d->Record(kSphere, 102).size(), 11u);

    // SBSTYP 3 reads the TIME card; 7 is reported and reads none; the next line is a sensor.
    EXPECT_EQ(d->Ids(kSensor), (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(Real(d->Record(kSensor, 1)[6]), 0.002);
    EXPECT_EQ(d->Record(kSensor, 2).size(), 6u);
    EXPECT_EQ(d->Record(kSensor, 2)[3], 7);
    EXPECT_TRUE(d->CountMessage("Warning - Wrong data ELEMENT_ Seatbelt sensor type value ( 7 ) is not correct"));
    EXPECT_EQ(d->Record(kSensor, 3)[6], 55);

    EXPECT_EQ(d->Ids(kMassPart), (std::vector<long long>{1, 2}));
    EXPECT_EQ(d->Record(kMassPart, 2)[2], 2);

    // The title block of a bearing follows its five cards.
    const std::vector<long long> bearing = d->Record(kBearing, 7);
    ASSERT_FALSE(bearing.empty());
    EXPECT_EQ(Text(bearing, static_cast<size_t>(bearing[1] & 0x3FFFFFFF), 20), "front bearing");

    // NMNP 10: two node lines; NGP 5: two interpolation lines.
    const std::vector<long long> gen = d->Record(kGeneralized, 8);
    ASSERT_EQ(gen.size(), 6u + 9 + 9);
    EXPECT_EQ(gen[15], 9);
    EXPECT_EQ(d->Ids(kInterpolation), (std::vector<long long>{1}));
    EXPECT_EQ(d->Record(kInterpolation, 1).size(), 6u + 9 + 9);

    // General reader: only a second field that names a part is checked.
    EXPECT_EQ(d->Ids(kPlotel), (std::vector<long long>{70}));
    EXPECT_EQ(d->Ids(kInertia), (std::vector<long long>{80}));
    EXPECT_EQ(d->CountMessage("Warning -Part Id of element is zero"), 0);

    // A NURBS patch without a control net is not stored; its lines are kept as written.
    EXPECT_EQ(d->Count(kNurbs), 0);
    EXPECT_TRUE(d->CountMessage("Warning - Wrong data ELEMENT_ NURBS patch NPR ( 0 ) or NPS ( 4 ) below 1"));
    const std::vector<std::string> stray = d->StrayLines();
    ASSERT_EQ(stray.size(), 5u);
    EXPECT_EQ(stray[0].substr(0, 10), "        90");
    EXPECT_EQ(stray[3], "*ELEMENT_FOO");
    EXPECT_TRUE(d->CountMessage("Error - Invalid Keyword - *ELEMENT_FOO"));
}

TEST(StructuralElement, WideIntegersOnlyForVariantsThatMayBeWide) {
    auto d =
        TestDeck::ReadSubsystem("*KEYWORD I10=Y\n*ELEMENT_SOLID\n" + std::string("4000000001         1") +
                                "         1         2         3         4         5         6         7         8\n"
                                "*ELEMENT_MASS_MATRIX\n123456788765432100000000\n1.0\n2.0\n3.0\n*END\n");
    EXPECT_EQ(d->Ids(kSolid), (std::vector<long long>{4000000001LL}));
    EXPECT_EQ(d->Model().GetBigidFmt(), 1);
    // The mass matrix is read in its own eight columns.
    EXPECT_EQ(d->Ids(kind::MassMatrix), (std::vector<long long>{12345678}));
    EXPECT_EQ(d->Record(kind::MassMatrix, 12345678)[3], 87654321);
}

TEST(StructuralElement, UnmatchedOptionLeavesTheElementTimerAlone) {
    auto d = TestDeck::ReadSubsystem("*KEYWORD\n*ELEMENT_FOO\n1 2\n*ELEMENT\n1 2\n*END\n");
    EXPECT_EQ(Get_time_readelement(), 0.0);
    EXPECT_EQ(d->CountMessage("Error - Invalid Keyword - *ELEMENT_FOO"), 1);
    EXPECT_EQ(d->CountMessage("Error - Invalid Keyword - *ELEMENT"), 1);
    EXPECT_EQ(d->StrayLines(), (std::vector<std::string>{"*ELEMENT_FOO", "1 2", "*ELEMENT", "1 2"}));
}

TEST(StructuralElement, ElementsCutShortAreKeptAndReported) {
    // Keyword ends inside an element: the general reader keeps what it read.
    auto d = TestDeck::ReadSubsystem(
        "*KEYWORD\n*ELEMENT_BEAM_ORIENTATION\n       1       1       1       2\n"
        "*ELEMENT_SHELL_COMPOSITE\n       5       1       1       2       3       4\n*END\n");
    EXPECT_EQ(d->Record(kBeam, 1).size(), 13u);
    EXPECT_EQ(d->CountMessage("Warning - Missing data in Keyword - *ELEMENT_BEAM_ORIENTATION"), 1);
    EXPECT_EQ(d->Record(kShell, 5).size(), 13u);
    EXPECT_EQ(d->CountMessage("Warning - Missing data in Keyword - *ELEMENT_SHELL_COMPOSITE"), 1);
}

TEST(StructuralElement, SphereIsNamedByItsMovedNode) {
    CheckDeck({"sphere offsets",
               "*KEYWORD\n*ELEMENT_DISCRETE_SPHERE\n100,5,1.0\n*END\n",
               {{kSphere, {1100}}},
               {{kSphere, 1100, "NID", 1100}, {kSphere, 1100, "PID", 5}},
               {},
               {{170, 1000}, {kSphere, 500}}});
}

TEST(StructuralElement, IncludeOffsetGoesToTheElementId) {
    CheckDeck({"offset 500",
               "*KEYWORD\n*ELEMENT_SHELL\n1,1,1,2,3,4\n*ELEMENT_SOLID\n2,1\n1,2,3,4,5,6,7,8,9,10\n*END\n",
               {{kShell, {501}}, {kSolid, {10}}},
               {{kShell, 501, "EID", 501}, {kSolid, 10, "EID", 10}},
               {},
               {{kShell, 500}, {kSolid, 8}}});
}

}  // namespace
