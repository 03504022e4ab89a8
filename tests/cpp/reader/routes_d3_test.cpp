// Dispatch of the control, controller, ALE, ICFD, Zorvane and mesh groups: the
// option words each group takes out, numbered forms, aliases and unknown
// options; fixture decks of everyday controls and ALE couplings read with the
// deck's own values, written and read back the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/utility.h"
#include "support/reader_test_util.h"
#include "support/writer_test_util.h"

namespace {
using readertest::Real;
using readertest::RoutesFixture;
using readertest::RowOf;

constexpr int kControl = kind::Control;
constexpr int kAleCoupling = kind::AleCouplingNodal;
constexpr int kAleSwitch = kind::AleSfiSwitchMmg;
constexpr int kStray = kind::UndefinedKeyword;

int SubkindOf(const SUBKEYWORD* group, const char* option) {
    const SUBKEYWORD* r = RowOf(group, option);
    return r ? static_cast<int>(r - group) + 1 : -1;
}

// Slot of field `field` of card `card` in a record laid out card after card from slot 2.
long long FieldSlot(const SUBKEYWORD* row, int card, int field) {
    long long s = 2;
    for (int c = 0; c < card; ++c)
        s += KwdUtility::GetKeywordCardSizeIP(row->cards[c].fields, row->cards[c].nfield) + 1;
    return s + KwdUtility::GetKeywordCardSizeIP(row->cards[card].fields, field);
}

struct Field {
    int card;
    int field;
    double value;  // an integer field compares as its value
};

// The fields of `option`'s entity `id` hold the values stated.
void ExpectFields(TestDeck& d, int kind, long long id, const SUBKEYWORD* group, const char* option,
                  std::initializer_list<Field> fields, const std::string& where) {
    const SUBKEYWORD* row = RowOf(group, option);
    ASSERT_NE(row, nullptr) << option;
    const std::vector<long long> rec = d.Record(kind, id);
    ASSERT_FALSE(rec.empty()) << where << ": no " << option << " " << id;
    EXPECT_EQ(kwdrec::SubkindOf(rec[0]), SubkindOf(group, option)) << where;
    for (const Field& f : fields) {
        const long long s = FieldSlot(row, f.card, f.field);
        ASSERT_LT(s, static_cast<long long>(rec.size())) << where << " " << option;
        const KEYWORD_CARD& k = row->cards[f.card].fields[f.field];
        if (k.type == 2)
            EXPECT_DOUBLE_EQ(Real(rec[s]), f.value) << where << " " << option << " " << k.name;
        else
            EXPECT_EQ(rec[s], static_cast<long long>(f.value)) << where << " " << option << " " << k.name;
    }
}

std::unique_ptr<TestDeck> WrittenAndReread(TestDeck& d, std::string* text) {
    const std::string out = d.Dir() + "/out.k";
    EXPECT_EQ(writertest::WriteMerged(d, out), 1);
    *text = modeltest::ReadFile(out);
    return TestDeck::FromText(*text);
}

// ---- Dispatch ----------------------------------------------------------------------------------

struct DispatchCase {
    const char* deck;    // keyword line and data lines
    int kind;            // kind stored (0: nothing)
    const char* option;  // row of the stored entity
    long long id;
    const char* message;  // a log line due, or null
};

TEST(ReaderRoutesD3, KeywordLinesReachTheirVariant) {
    const DispatchCase cases[] = {
        // Numbers in the keyword line: three digits at most, a title word after them.
        {"*CONTROL_SUBCYCLE_1000\n", kControl, "SUBCYCLE", 194, nullptr},
        {"*CONTROL_SUBCYCLE_4_16\n", kControl, "SUBCYCLE", 194, nullptr},
        {"*CONTROL_SUBCYCLE_2_4_TITLE\n", kControl, "SUBCYCLE", 194, nullptr},
        {"*CONTROL_SUBCYCLE_MASS_SCALED_PART\n         3\n", kControl, "SUBCYCLE_MASS_SCALED_PART", 195, nullptr},
        // Aliases, and the words a control keeps in its option text.
        {"*CONTROL_TIME_STEP\n       0.0       0.8\n", kControl, "TIMESTEP", 203, nullptr},
        {"*CONTROL_IMPLICIT_LINEAR\n         2\n", kControl, "IMPLICIT_SOLVER", 112, nullptr},
        {"*CONTROL_TERMINATION_TITLE\n", 0, nullptr, 0, "Error - Invalid Keyword - *CONTROL_TERMINATION_TITLE"},
        {"*CONTROL\n", 0, nullptr, 0, "Error - Invalid Keyword - *CONTROL"},
        {"*CONTROL_NO_SUCH_SWITCH\n         1\n", 0, nullptr, 0, "Error - Invalid Keyword - *CONTROL_NO_SUCH_SWITCH"},
        {"*CONTROLLER\n         1\n", 0, nullptr, 0, "Error - Invalid Keyword - *CONTROLLER"},
        // "_ID", else "TITLE": either reads the ID card from a line.
        {"*ALE_COUPLING_NODAL_DRAG_ID\n        44\n         1         2\n", kAleCoupling, "COUPLING_NODAL_DRAG", 44,
         nullptr},
        {"*ALE_COUPLING_NODAL_CONSTRAINT_TITLE\n        45bag\n         1         2\n", kAleCoupling,
         "COUPLING_NODAL_CONSTRAINT", 45, nullptr},
        {"*ALE_FSI_SWITCH_MMG_ID\n        46\n         1\n         1         2\n", kAleSwitch, "FSI_SWITCH_MMG", 1,
         nullptr},  // numbered in turn, its ID kept in its card
        {"*ALE_NO_SUCH\n         1\n", 0, nullptr, 0, "Error - Invalid Keyword - *ALE_NO_SUCH"},
        {"*ICFD_NO_SUCH_TITLE\n         1\n", 0, nullptr, 0, "Error - Invalid Keyword - *ICFD_NO_SUCH"},
        {"*MESH_NO_SUCH\n         1\n", 0, nullptr, 0, "Error - Invalid Keyword - *MESH_NO_SUCH"},
        {"*ZORVANE_NO_SUCH_ID\n         1\n", 0, nullptr, 0, "Error - Invalid Keyword - *ZORVANE_NO_SUCH"},
    };
    for (const DispatchCase& c : cases) {
        auto d = TestDeck::FromText(std::string("*KEYWORD\n") + c.deck + "*END\n");
        ASSERT_TRUE(d->Loaded()) << c.deck;
        if (c.message) {
            EXPECT_EQ(d->CountMessage(c.message), 1) << c.deck << d->Log();
        }
        if (!c.kind) {
            EXPECT_EQ(d->Count(kControl) + d->Count(kAleCoupling) + d->Count(kAleSwitch), 0) << c.deck;
            continue;
        }
        const SUBKEYWORD* group = c.kind == kControl ? control_group : ale_group;
        ASSERT_EQ(d->Count(c.kind), 1) << c.deck;
        EXPECT_EQ(d->Ids(c.kind), std::vector<long long>{c.id}) << c.deck;
        const std::vector<long long> rec = d->Record(c.kind, c.id);
        ASSERT_FALSE(rec.empty()) << c.deck;
        EXPECT_EQ(kwdrec::SubkindOf(rec[0]), SubkindOf(group, c.option)) << c.deck;
    }
}

TEST(ReaderRoutesD3, SubcycleNumbersComeFromTheKeywordLineOrItsCard) {
    struct Case {
        const char* deck;
        long long k, l;
    } cases[] = {
        {"*CONTROL_SUBCYCLE_1000\n", 1000, 0},  // every digit counts
        {"*CONTROL_SUBCYCLE_4_16\n", 4, 16},
        {"*CONTROL_SUBCYCLE_2_4_TITLE\n", 2, 4},
        // The plain keyword reads its numbers from the card, as it is written back.
        {"*CONTROL_SUBCYCLE\n         5        16\n", 5, 16},
        {"*CONTROL_SUBCYCLE\n", 0, 0},
    };
    for (const Case& c : cases) {
        auto d = TestDeck::FromText(std::string("*KEYWORD\n") + c.deck + "*END\n");
        ExpectFields(*d, kControl, 194, control_group, "SUBCYCLE", {{0, 0, double(c.k)}, {0, 1, double(c.l)}}, c.deck);
        EXPECT_TRUE(d->StrayLines().empty()) << c.deck;
        std::string text;
        auto again = WrittenAndReread(*d, &text);
        ExpectFields(*again, kControl, 194, control_group, "SUBCYCLE", {{0, 0, double(c.k)}, {0, 1, double(c.l)}},
                     std::string("reread of ") + c.deck);
    }
}

TEST(ReaderRoutesD3, ControlOptionalCardsAndTheirMissingData) {
    // Discrete elements with capillary forces need the liquid card: without it the keyword is
    // given up with its line kept and the message logged.
    auto wet = TestDeck::FromText(
        "*KEYWORD\n*CONTROL_DISCRETE_ELEMENT\n       0.1       0.2       0.3       0.4      0.05       0.3         1\n"
        "*END\n");
    EXPECT_EQ(wet->Count(kControl), 0);
    EXPECT_EQ(wet->CountMessage("Warning - Missing data in Keyword - *CONTROL_DISCRETE_ELEMENT"), 1) << wet->Log();
    const std::vector<std::string> kept = wet->StrayLines();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("0.05"), std::string::npos);

    // Two *CONTROL_TERMINATION give one control numbered by its row.
    auto twice = TestDeck::FromText("*KEYWORD\n*CONTROL_TERMINATION\n      10.0\n*CONTROL_TERMINATION\n*END\n");
    EXPECT_EQ(twice->Ids(kControl), std::vector<long long>{197});

    // The explicit-thermal rows read by the default reader are kept with the controls.
    auto thermal = TestDeck::FromText("*KEYWORD\n*CONTROL_EXPLICIT_THERMAL_PROPERTIES\n*END\n");
    EXPECT_EQ(thermal->Ids(kControl), std::vector<long long>{SubkindOf(control_group, "EXPLICIT_THERMAL_PROPERTIES")});
}

// ---- Fixture decks ------------------------------------------------------------------------------

void ExpectControlDeck(TestDeck& d, const std::string& where) {
    EXPECT_EQ(d.Count(kControl), 6) << where << d.Log();
    ExpectFields(d, kControl, 197, control_group, "TERMINATION",
                 {{0, 0, 0.0}, {0, 1, 0}, {0, 2, 0.0}, {0, 3, 0.0}, {0, 4, 1.0e8}, {0, 5, 0}}, where);
    ExpectFields(d, kControl, 194, control_group, "SUBCYCLE", {{0, 0, 1000}, {0, 1, 0}}, where);
    ExpectFields(
        d, kControl, 23, control_group, "DYNAMIC_RELAXATION",
        {{0, 0, 150}, {0, 1, 0.002}, {0, 2, 0.99}, {0, 3, 1000.0}, {0, 4, 0.5}, {0, 5, 0}, {0, 6, 0.05}, {0, 7, 0}},
        where);
    // Without capillary forces the liquid card takes its defaults.
    ExpectFields(d, kControl, 22, control_group, "DISCRETE_ELEMENT",
                 {{0, 0, 0.1}, {0, 4, 0.05}, {0, 5, 0.3}, {0, 6, 0}, {0, 7, 12}, {1, 0, 0.0}, {1, 5, 6}}, where);
    ExpectFields(d, kControl, 183, control_group, "SHELL",
                 {{0, 0, 20.0}, {0, 1, 1}, {0, 2, -1}, {0, 4, 2}, {0, 6, 1}, {0, 7, 0}}, where);
    ExpectFields(d, kControl, 203, control_group, "TIMESTEP", {{0, 1, 0.9}, {0, 4, -1.0e-6}}, where);
    EXPECT_TRUE(d.StrayLines().empty()) << where;
}

void ExpectAleDeck(TestDeck& d, const std::string& where) {
    // Plain forms: the first data line is the first card after the ID card.
    ASSERT_EQ(d.Count(kAleCoupling), 2) << where << d.Log();
    const long long plain = d.Ids(kAleCoupling)[0];
    ExpectFields(d, kAleCoupling, plain, ale_group, "COUPLING_NODAL_CONSTRAINT",
                 {{1, 0, 11},
                  {1, 1, 12},
                  {1, 2, 1},
                  {1, 3, 1},
                  {1, 4, 12},
                  {1, 5, 3},
                  {2, 0, 0.5},
                  {2, 1, 2000.0},
                  {2, 5, 0.25}},
                 where);
    ExpectFields(d, kAleCoupling, 7, ale_group, "COUPLING_NODAL_PENALTY",
                 {{0, 0, 7},
                  {1, 0, 21},
                  {1, 1, 22},
                  {1, 2, 0},
                  {1, 3, 1},
                  {1, 5, 4},
                  {2, 0, 1.5},
                  {2, 1, 3000.0},
                  {2, 2, 0.2},
                  {2, 3, 0.3},
                  {2, 5, 0.75}},
                 where);
    const std::vector<long long> penalty = d.Record(kAleCoupling, 7);
    EXPECT_EQ(decktest::Text(penalty, 3, 9).substr(0, 13), "penalty-seven") << where;

    ASSERT_EQ(d.Count(kAleSwitch), 3) << where;
    const std::vector<long long> ids = d.Ids(kAleSwitch);
    ExpectFields(d, kAleSwitch, ids[0], ale_group, "FSI_SWITCH_MMG",
                 {{1, 0, 31},
                  {1, 1, 1},
                  {1, 2, 2},
                  {1, 3, 0.1},
                  {1, 5, 500.0},
                  {1, 6, 10},
                  {1, 7, 1},
                  {2, 0, 1},
                  {2, 1, 2},
                  {2, 2, 4.5}},
                 where);
    ExpectFields(d, kAleSwitch, ids[1], ale_group, "FAIL_SWITCH_MMG", {{0, 0, 0}, {1, 0, 5}, {1, 1, 6}}, where);
    ExpectFields(d, kAleSwitch, ids[2], ale_group, "FAIL_SWITCH_MMG", {{0, 0, 9}, {1, 0, 7}, {1, 1, 8}}, where);
    EXPECT_TRUE(d.StrayLines().empty()) << where;
}

struct FixtureCase {
    const char* file;
    void (*expect)(TestDeck&, const std::string&);
    int kinds[2];
};

TEST(ReaderRoutesD3, FixtureDecksReadTheirValuesAndWriteThemBack) {
    const FixtureCase cases[] = {
        {"control.k", ExpectControlDeck, {kControl, kControl}},
        {"control_comma.k", ExpectControlDeck, {kControl, kControl}},
        {"ale.k", ExpectAleDeck, {kAleCoupling, kAleSwitch}},
        {"ale_comma.k", ExpectAleDeck, {kAleCoupling, kAleSwitch}},
    };
    for (const FixtureCase& c : cases) {
        auto d = TestDeck::FromText(RoutesFixture(c.file), c.file);
        ASSERT_TRUE(d->Loaded()) << c.file;
        EXPECT_EQ(d->CountPrefix("Error"), 0) << c.file << d->Log();
        c.expect(*d, c.file);
        std::string text;
        auto again = WrittenAndReread(*d, &text);
        c.expect(*again, std::string("reread of ") + c.file);
        // Every keyword is written active: no unrecognised lines stand in for one.
        EXPECT_EQ(text.find("$Unrecognized"), std::string::npos) << text;
        for (int kind : c.kinds) EXPECT_EQ(again->Count(kind), d->Count(kind)) << c.file << "\n" << text;
    }
}

}  // namespace
