// Dispatch of the multiphysics and initial-state groups: option words taken
// out, aliases and bare forms matched, every form read as its keyword; and the
// initial-state and conditional-card keywords read with the deck's own values
// and written back to the same values.
#include <gtest/gtest.h>

#include <functional>

#include "schema/kinds.h"
#include "support/reader_test_util.h"
#include "support/writer_test_util.h"

namespace {
using decktest::FieldSlots;
using readertest::Real;

struct DispatchCase {
    const char* deck;  // keyword line and data lines
    int kind;          // kind the keyword is stored as (0: nothing stored)
    long long count;   // entities of the kind
    bool invalid;      // message 1 expected
};

TEST(ReaderRoutesD4, KeywordFormsReadAsTheirKeyword) {
    const DispatchCase cases[] = {
        // "_ID" is taken out of a battery keyword: its cards hold no id card.
        {"*BATTERY_ECHEM_MAT_ANODE_ID\n         7    5.0E-6\n       1.0\n       4.0\n", kind::BatteryEchemMat, 1,
         false},
        {"*BATTERY_BA_ECHEM_CONTROL_SOLVER\n         1         1         0\n         1\n", kind::BatteryEchem, 1,
         false},
        // A bare *FATIGUE and its title form are the FATIGUE row.
        {"*FATIGUE\n         1         0\n       0.1\n         0         1         0\n", kind::Fatigue, 1, false},
        {"*FATIGUE_TITLE\n         1         0\n       0.1\n         0         1         0\n", kind::Fatigue, 1, false},
        {"*IGA_SHELL_TITLE\n         3         1\n", kind::IgaShell, 1, false},
        // Aliases of the CESE and DUALCESE groups.
        {"*CESE_BOUNDARY_AXISYMMETRIC_PART\n         1\n         2\n", kind::Cese, 1, false},
        {"*DUALCESE_INITIAL_TWOPHASE\n         1\n", kind::Dualceseinitial, 1, false},
        // TITLE is taken out of an EM keyword; a control reads no title line.
        {"*EM_CONTROL_TITLE\n         1\n", kind::Em, 1, false},
        {"*FREQUENCY_DOMAIN_FRF_TITLE\nfirst transfer function\n         1\n         2\n         3\n         4\n",
         kind::Frequency, 1, false},
        {"*FREQUENCY_DOMAIN_MODE_LIST\n         1\n         2\n         3\n", kind::Frequency, 1, false},
        {"*CHEMISTRY_COMPOSITION_TITLE\nair\n         9\n       0.2         1\n       0.8         2\n",
         kind::ChemistryComposition, 1, false},
        {"*TARNO_TIME_SEQUENCE\n         1\n         2\n         3\n         4\n         5\n", kind::TarnoTimeSequence,
         1, false},
        {"*USER_LOADING\n       1.0\n       2.0\n", kind::UserLoading, 1, false},
        // Options no reader of their own takes are read, not skipped.
        {"*INITIAL_CRASHFRONT\n         4         1\n", kind::Initial, 1, false},
        {"*FREQUENCY_DOMAIN_FOO\n         1\n", 0, 0, true},
        {"*STOCHASTIC_FOO\n         1\n", 0, 0, true},
        {"*INITIAL_FOO\n         1\n", 0, 0, true},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.deck);
        auto d = TestDeck::FromText(std::string("*KEYWORD\n") + c.deck + "*END\n");
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(d->CountContaining("Invalid Keyword") > 0, c.invalid);
        if (c.kind) {
            EXPECT_EQ(d->Count(c.kind), c.count);
            EXPECT_TRUE(d->StrayLines().empty());
        }
    }
}

// ---- Fixture decks: hand-stated values, then a write and a reread ------------------------------

void ExpectDeckValues(TestDeck& d) {
    // *INITIAL_VELOCITY: exempted-node card only for NSIDEX >= 1.
    ASSERT_EQ(d.Count(kind::InitialVelocity), 3);
    auto v = d.Ids(kind::InitialVelocity);
    auto v1 = d.Record(kind::InitialVelocity, v[0]), v2 = d.Record(kind::InitialVelocity, v[1]),
         v3 = d.Record(kind::InitialVelocity, v[2]);
    const FieldSlots velocity(kind::InitialVelocity, v1);
    EXPECT_EQ(v1[velocity["NSID"]], 1);
    EXPECT_DOUBLE_EQ(Real(v1[velocity["VX"]]), 10.0);
    EXPECT_DOUBLE_EQ(Real(v1[velocity["VZ"]]), -5.0);
    EXPECT_EQ(v1.size(), 15u);
    EXPECT_EQ(v2[velocity["NSID"]], 2);
    EXPECT_EQ(v2[velocity["NSIDEX"]], 3);
    EXPECT_DOUBLE_EQ(Real(v2[velocity["VX"]]), 1.0);
    EXPECT_DOUBLE_EQ(Real(v2[velocity["VXE"]]), 0.5);
    EXPECT_EQ(v3[velocity["NSID"]], 4);
    EXPECT_DOUBLE_EQ(Real(v3[velocity["VX"]]), -1.0);
    // *INITIAL_DETONATION: the second card only for PID -1 (kind 175 holds both points).
    ASSERT_EQ(d.Count(kind::Initial), 2);
    auto t = d.Ids(kind::Initial);
    auto t1 = d.Record(kind::Initial, t[0]), t2 = d.Record(kind::Initial, t[1]);
    const FieldSlots detonation(kind::Initial, t1);
    EXPECT_EQ(t1[detonation["PID"]], 5);
    EXPECT_DOUBLE_EQ(Real(t1[detonation["X"]]), 1.0);
    EXPECT_EQ(t1.size(), 9u);
    EXPECT_EQ(t2[detonation["PID"]], -1);
    EXPECT_DOUBLE_EQ(Real(t2[detonation["PEAK"]]), 50.0);
    EXPECT_DOUBLE_EQ(Real(t2[detonation["DECAY"]]), 0.2);
    // *INITIAL_STRESS_SOLID: one entity per element, under its EID.
    ASSERT_EQ(d.Ids(kind::InitialStressSolid), (std::vector<long long>{101, 102}));
    auto s1 = d.Record(kind::InitialStressSolid, 101), s2 = d.Record(kind::InitialStressSolid, 102);
    const FieldSlots stressSolid(kind::InitialStressSolid, s1);
    EXPECT_EQ(s1[stressSolid["NINT"]], 2);
    EXPECT_DOUBLE_EQ(Real(s1[stressSolid["SIGXX"]]), -100.0);
    EXPECT_DOUBLE_EQ(Real(s1[stressSolid["EPS"]]), 0.01);
    EXPECT_DOUBLE_EQ(Real(s1[19]), -110.0);
    EXPECT_DOUBLE_EQ(Real(s1[25]), 0.02);
    EXPECT_EQ(s2[stressSolid["NHISV"]], 6);
    EXPECT_EQ(s2[stressSolid["LARGE"]], 1);
    EXPECT_DOUBLE_EQ(Real(s2[11]), -200.0);
    EXPECT_DOUBLE_EQ(Real(s2[15]), 20.0);
    EXPECT_DOUBLE_EQ(Real(s2[17]), 30.0);
    EXPECT_DOUBLE_EQ(Real(s2[18]), 0.03);
    EXPECT_DOUBLE_EQ(Real(s2[21]), 3.0);
    EXPECT_DOUBLE_EQ(Real(s2[23]), 4.0);
    EXPECT_DOUBLE_EQ(Real(s2[25]), 6.0);
    // *INITIAL_STRESS_SHELL: NPLANE x NTHICK lines per element.
    ASSERT_EQ(d.Ids(kind::InitialStressShell), (std::vector<long long>{201, 202}));
    auto h1 = d.Record(kind::InitialStressShell, 201), h2 = d.Record(kind::InitialStressShell, 202);
    const FieldSlots stressShell(kind::InitialStressShell, h1);
    EXPECT_DOUBLE_EQ(Real(h1[stressShell["T"]]), -0.5);
    EXPECT_DOUBLE_EQ(Real(h1[stressShell["EPS"]]), 0.001);
    EXPECT_DOUBLE_EQ(Real(h1[20]), 0.5);
    EXPECT_DOUBLE_EQ(Real(h1[21]), 10.0);
    EXPECT_DOUBLE_EQ(Real(h1[27]), 0.002);
    EXPECT_DOUBLE_EQ(Real(h2[stressShell["SIGXX"]]), 20.0);
    // *EM_ISOPOTENTIAL_CONNECT: L, C, V0 only under CONTYPE 6.
    ASSERT_EQ(d.Ids(kind::EmIsopotconnect), (std::vector<long long>{1, 2, 3}));
    auto e2 = d.Record(kind::EmIsopotconnect, 2), e3 = d.Record(kind::EmIsopotconnect, 3);
    const FieldSlots connect(kind::EmIsopotconnect, e2);
    EXPECT_EQ(e2[connect["CONTYPE"]], 6);
    EXPECT_DOUBLE_EQ(Real(e2[connect["L"]]), 0.01);
    EXPECT_DOUBLE_EQ(Real(e2[connect["V0"]]), 1.0);
    EXPECT_EQ(e3[connect["CONTYPE"]], 2);
    EXPECT_DOUBLE_EQ(Real(e3[connect["VAL"]]), 7.5);
    // *FATIGUE_D3PLOT without a restart, *FATIGUE_ELOUT with its damage file.
    ASSERT_EQ(d.Count(kind::Fatigue), 2);
    auto f = d.Ids(kind::Fatigue);
    auto f1 = d.Record(kind::Fatigue, f[0]), f2 = d.Record(kind::Fatigue, f[1]);
    const FieldSlots d3plot(kind::Fatigue, f1), elout(kind::Fatigue, f2);
    EXPECT_DOUBLE_EQ(Real(f1[d3plot["TEXPOS"]]), 100.0);
    EXPECT_EQ(f1.size(), 8u);
    EXPECT_EQ(f2[elout["RESTRT"]], 1);
    EXPECT_EQ(readertest::Text(f2, elout["FILENAME"], 32), "damage_from_the_first_run.bin");
    // *BATTERY_ECHEM_MAT_ANODE_ID read as the plain keyword.
    ASSERT_EQ(d.Count(kind::BatteryEchemMat), 1);
    auto b = d.Record(kind::BatteryEchemMat, d.Ids(kind::BatteryEchemMat)[0]);
    const FieldSlots anode(kind::BatteryEchemMat, b);
    EXPECT_EQ(b[anode["MID"]], 7);
    EXPECT_DOUBLE_EQ(Real(b[anode["RADIUS"]]), 5.0e-6);
    EXPECT_DOUBLE_EQ(Real(b[anode["CMAX"]]), 30000.0);
}

TEST(ReaderRoutesD4, InitialStateAndConditionalCardsKeepTheDecksValues) {
    for (const char* name : {"initial.k", "initial_comma.k"}) {
        SCOPED_TRACE(name);
        auto first = TestDeck::FromText(readertest::RoutesFixture(name));
        ASSERT_TRUE(first->Loaded());
        EXPECT_TRUE(first->StrayLines().empty());
        EXPECT_EQ(first->CountContaining("Invalid Keyword"), 0);
        ExpectDeckValues(*first);
        const std::string out = first->Dir() + "/out.k";
        ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
        const std::string text = modeltest::ReadFile(out);
        for (const char* word :
             {"*INITIAL_VELOCITY", "*INITIAL_DETONATION", "*INITIAL_STRESS_SOLID", "*INITIAL_STRESS_SHELL",
              "*EM_ISOPOTENTIAL_CONNECT", "*FATIGUE_ELOUT", "*BATTERY_ECHEM_MAT_ANODE"}) {
            EXPECT_NE(text.find(std::string("\n") + word), std::string::npos) << word << "\n" << text;
            EXPECT_EQ(text.find(std::string("$") + word), std::string::npos) << word;
        }
        auto again = TestDeck::FromText(text);
        ASSERT_TRUE(again->Loaded());
        EXPECT_TRUE(again->StrayLines().empty()) << text;
        ExpectDeckValues(*again);
    }
}

// An element whose announced lines run out is not stored; its lines are kept, and the
// keyword line that cut it short is read next.
TEST(ReaderRoutesD4, StressElementCutShortKeepsItsLines) {
    auto d = TestDeck::FromText(
        "*KEYWORD\n*INITIAL_STRESS_SOLID\n"
        "       101         1         0         0\n"
        "       1.0       2.0       3.0\n"
        "       102         3         0         0\n"
        "       4.0\n"
        "*INITIAL_VELOCITY\n         1\n       1.0\n*END\n");
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Ids(kind::InitialStressSolid), (std::vector<long long>{101}));
    EXPECT_EQ(d->Count(kind::InitialVelocity), 1);
    EXPECT_EQ(d->StrayLines().size(), 2u);
    EXPECT_GE(d->CountContaining("Missing data"), 1);
}

}  // namespace

namespace {

// Each element takes the lines its card 1 announces; the next element line is its own entity.
TEST(ReaderRoutesD4, ElementLinesCountedFromCardOne) {
    struct Case {
        const char* deck;
        int kind;
        std::vector<long long> ids;
        long long lastSlots;  // record size of the last element
    };
    const Case cases[] = {
        // Thick shell, NHISV 9 in 10 columns: a stress line and two history lines a point.
        {"*INITIAL_STRESS_TSHELL\n       301         1         2         9         0\n"
         "       0.1       1.0\n       1.0\n       9.0\n       0.2       2.0\n       1.0\n       9.0\n"
         "       302         1         1         0         0\n       0.0       3.0\n",
         kind::InitialStressTshell,
         {301, 302},
         2 + 6 + 9},
        // Strain shell: NPLANE x NTHICK 0 reads two points, which may stop at the keyword line.
        {"*INITIAL_STRAIN_SHELL\n       401         0         0         0\n       0.1\n       0.2\n"
         "       402         1         1         0\n       0.3\n",
         kind::InitialStrain,
         {401, 402},
         2 + 9 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        auto d = TestDeck::FromText(std::string("*KEYWORD\n") + c.deck + "*END\n");
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(d->Ids(c.kind), c.ids);
        EXPECT_TRUE(d->StrayLines().empty());
        EXPECT_EQ(static_cast<long long>(d->Record(c.kind, c.ids.back()).size()), c.lastSlots);
    }
}

}  // namespace
