// The load, boundary, damping, rigid-wall, translate, deformable, sensor,
// database and interface dispatchers: which variant each keyword line reaches,
// and decks of the forms that used to lose or garble data, read with the values
// their text holds and written back to the same values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "support/reader_test_util.h"
#include "support/writer_test_util.h"

namespace {
using writertest::RecordAt;

const SUBKEYWORD* RowOf(int opcode) {
    const SUBKEYWORD* group = KwdUtility::GetKGroupByKind(opcode / 1000);
    return KwdUtility::GetSubkeywordRow(group, KwdUtility::GetEntitySubkind(group, opcode));
}

int SubkindOf(int opcode) { return KwdUtility::GetEntitySubkind(KwdUtility::GetKGroupByKind(opcode / 1000), opcode); }

int CardSlots(const KEYWORD_DATA& card) { return KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield); }

// A field's value as text: its card's slots start at `at`.
std::string FieldText(const std::vector<long long>& rec, long long at, const KEYWORD_CARD* fields, int field) {
    const long long slot = at + KwdUtility::GetKeywordCardSizeIP(fields, field);
    if (slot >= static_cast<long long>(rec.size())) return "<absent>";
    char buf[64];
    switch (fields[field].type) {
        case 1:
            return std::to_string(rec[static_cast<size_t>(slot)]);
        case 2:
            std::snprintf(buf, sizeof buf, "%g", decktest::Real(rec[static_cast<size_t>(slot)]));
            return buf;
        default: {
            std::string t = decktest::Text(rec, static_cast<size_t>(slot), 20);
            while (!t.empty() && t.back() == ' ') t.pop_back();
            return t;
        }
    }
}

// Slot where card `card` of a record laid out from slot 2, each card once, begins.
long long CardAt(const SUBKEYWORD* row, int card) {
    long long at = 2;
    for (int c = 0; c < card; ++c) at += CardSlots(row->cards[c]) + 1;
    return at;
}

// One expected field: entity `index` (internal order) of the variant's kind, card and field
// of its card list, the value as the deck writes it. Card -1 is the title area (ID, HEADING).
struct Field {
    int opcode;
    long long index;
    int card;
    int field;
    const char* value;
};

void ExpectFields(KwdModel& model, const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        SCOPED_TRACE(std::to_string(f.opcode) + " #" + std::to_string(f.index) + " card " + std::to_string(f.card) +
                     " field " + std::to_string(f.field));
        const std::vector<long long> rec = RecordAt(model, f.opcode / 1000, f.index);
        ASSERT_GT(rec.size(), 2u);
        EXPECT_EQ(kwdrec::SubkindOf(rec[0]), SubkindOf(f.opcode));
        const std::string got = f.card < 0 ? FieldText(rec, rec[1] & kwdrec::kTrailMask, boundary_title, f.field)
                                           : FieldText(rec, CardAt(RowOf(f.opcode), f.card),
                                                       RowOf(f.opcode)->cards[f.card].fields, f.field);
        EXPECT_EQ(got, f.value);
    }
}

// Loads a fixture, checks its fields and counts, writes it and checks the written deck
// again: every keyword written as a keyword, no line kept as unrecognised.
void CheckDeckAndWrite(const std::string& name, const std::vector<std::pair<int, long long>>& counts,
                       const std::vector<Field>& fields, const std::string& absentWord = "") {
    SCOPED_TRACE(name);
    auto first = TestDeck::FromText(readertest::RoutesFixture(name), name);
    ASSERT_TRUE(first->Loaded());
    EXPECT_EQ(first->Count(kind::UndefinedKeyword), 0) << first->Log();
    for (const auto& c : counts) EXPECT_EQ(first->Count(c.first), c.second) << "kind " << c.first;
    ExpectFields(first->Model(), fields);

    const std::string out = first->Dir() + "/out.k";
    ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
    const std::string text = modeltest::ReadFile(out);
    EXPECT_EQ(text.find("$Unrecognized"), std::string::npos) << text;
    if (!absentWord.empty()) {
        EXPECT_EQ(text.find(absentWord), std::string::npos) << text;
    }
    auto again = TestDeck::FromText(text, "again.k");
    ASSERT_TRUE(again->Loaded());
    EXPECT_EQ(again->Count(kind::UndefinedKeyword), 0) << text;
    for (const auto& c : counts) EXPECT_EQ(again->Count(c.first), c.second) << "kind " << c.first << "\n" << text;
    ExpectFields(again->Model(), fields);
}

const std::vector<Field> kLoadFields = {
    // *LOAD_SEGMENT: the ID card from defaults, no third card after a blank N5.
    {kwcode::LoadSegment, 1, 0, 0, "0"},
    {kwcode::LoadSegment, 1, 1, 0, "1"},
    {kwcode::LoadSegment, 1, 1, 1, "1"},
    {kwcode::LoadSegment, 1, 1, 3, "101"},
    {kwcode::LoadSegment, 1, 1, 6, "104"},
    {kwcode::LoadSegment, 1, 2, 0, "<absent>"},
    {kwcode::LoadSegment, 2, 1, 1, "2"},
    {kwcode::LoadSegment, 2, 1, 3, "201"},
    // *LOAD_SEGMENT_ID: the ID line, then N5 set brings the third card.
    {kwcode::LoadSegment, 3, 0, 0, "11"},
    {kwcode::LoadSegment, 3, 0, 1, "seg11"},
    {kwcode::LoadSegment, 3, 1, 0, "2"},
    {kwcode::LoadSegment, 3, 1, 7, "305"},
    {kwcode::LoadSegment, 3, 2, 0, "306"},
    {kwcode::LoadSegment, 3, 2, 2, "308"},
    {kwcode::LoadSegmentSet, 4, 1, 0, "21"},
    {kwcode::LoadSegmentSet, 4, 1, 2, "3"},
    {kwcode::LoadSegmentSet, 5, 1, 0, "22"},
    {kwcode::LoadSegmentSet, 6, 0, 0, "31"},
    {kwcode::LoadSegmentSet, 6, 0, 1, "setload"},
    {kwcode::LoadSegmentSet, 6, 1, 0, "23"},
    {kwcode::LoadSegmentSet, 6, 1, 1, "6"},
    {kwcode::LoadNurbsShell, 1, 1, 0, "41"},
    {kwcode::LoadNurbsShell, 1, 1, 1, "3"},
    {kwcode::LoadShellSet, 1, 0, 0, "51"},
    {kwcode::LoadShellSet, 1, 1, 0, "8"},
};

TEST(ReaderRoutesD2, LoadDeckKeepsEveryLoadAndItsValues) {
    for (const char* name : {"load.k", "load_comma.k"}) {
        CheckDeckAndWrite(name, {{1152, 6}, {1161, 1}, {1168, 1}, {1153, 1}}, kLoadFields);
        // The moving pressure: LOADID, two repeated lines counted in slot 2, the last card.
        auto d = TestDeck::FromText(readertest::RoutesFixture(name), name);
        const std::vector<long long> rec = RecordAt(d->Model(), kind::LoadMoving, 1);
        const SUBKEYWORD* row = RowOf(kwcode::LoadMovingPressure);
        ASSERT_GT(rec.size(), 3u);
        EXPECT_EQ(rec[2], 2);
        EXPECT_EQ(d->Ids(kind::LoadMoving), (std::vector<long long>{7}));
        long long at = 3 + CardSlots(row->cards[0]) + 1;
        EXPECT_EQ(FieldText(rec, at, row->cards[1].fields, 0), "401");
        at += CardSlots(row->cards[1]) + 1;
        EXPECT_EQ(FieldText(rec, at, row->cards[1].fields, 0), "403");
        at += CardSlots(row->cards[1]) + 1;
        EXPECT_EQ(FieldText(rec, at, row->cards[2].fields, 0), "5");
        EXPECT_EQ(FieldText(rec, at, row->cards[2].fields, 1), "1");
        EXPECT_EQ(FieldText(rec, at, row->cards[2].fields, 2), "3");
    }
}

TEST(ReaderRoutesD2, BoundaryDeckReadsTheOffsetCardOnlyWhereTheMotionUsesIt) {
    const std::vector<Field> fields = {
        {kwcode::BoundaryPrescribedMotionNode, 1, 0, 0, "101"},
        {kwcode::BoundaryPrescribedMotionNode, 1, 0, 1, "3"},
        {kwcode::BoundaryPrescribedMotionNode, 1, 1, 0, "<absent>"},
        {kwcode::BoundaryPrescribedMotionNode, 2, 0, 0, "102"},
        {kwcode::BoundaryPrescribedMotionNode, 2, 0, 2, "2"},
        {kwcode::BoundaryPrescribedMotionNode, 3, 0, 0, "103"},
        {kwcode::BoundaryPrescribedMotionNode, 3, 0, 1, "-10"},
        {kwcode::BoundaryPrescribedMotionNode, 3, 1, 0, "0.5"},
        {kwcode::BoundaryPrescribedMotionNode, 3, 1, 3, "104"},
        {kwcode::BoundaryPrescribedMotionNode, 3, 1, 4, "105"},
        {kwcode::BoundaryPrescribedMotionSet, 4, -1, 0, "61"},
        {kwcode::BoundaryPrescribedMotionSet, 4, -1, 1, "motionheading"},
        {kwcode::BoundaryPrescribedMotionSet, 4, 0, 0, "9"},
        {kwcode::BoundarySpcNode, 1, -1, 0, "71"},
        {kwcode::BoundarySpcNode, 1, -1, 1, "spcheading"},
        {kwcode::BoundarySpcNode, 1, 0, 0, "201"},
        {kwcode::BoundarySpcNode, 1, 0, 2, "1"},
    };
    for (const char* name : {"boundary.k", "boundary_comma.k"}) CheckDeckAndWrite(name, {{1085, 4}, {1090, 1}}, fields);
}

TEST(ReaderRoutesD2, CrossSectionIdCardOnlyUnderId) {
    const std::vector<Field> fields = {
        {kwcode::DatabaseCrossSectionSet, 1, 0, 0, "1"},
        {kwcode::DatabaseCrossSectionSet, 1, 1, 0, "5"},
        {kwcode::DatabaseCrossSectionSet, 2, 1, 0, "6"},
        {kwcode::DatabaseCrossSectionPlane, 3, 0, 0, "81"},
        {kwcode::DatabaseCrossSectionPlane, 3, 0, 1, "planetitle"},
        {kwcode::DatabaseCrossSectionPlane, 3, 1, 0, "3"},
        {kwcode::DatabaseCrossSectionPlane, 3, 1, 4, "1"},
        {kwcode::DatabaseCrossSectionPlane, 3, 2, 2, "1"},
    };
    for (const char* name : {"database.k", "database_comma.k"}) CheckDeckAndWrite(name, {{928, 3}}, fields);
}

TEST(ReaderRoutesD2, InterfaceIdCardOnlyUnderIdOrTitle) {
    const std::vector<Field> fields = {
        {kwcode::InterfaceComponentNode, 1, 1, 0, "1"},
        {kwcode::InterfaceComponentNode, 2, 1, 0, "2"},
        {kwcode::InterfaceComponentNode, 2, 1, 1, "4"},
        {kwcode::InterfaceSsi, 3, 0, 0, "92"},
        {kwcode::InterfaceSsi, 3, 0, 1, "ssititle"},
        {kwcode::InterfaceSsi, 3, 1, 0, "14"},
        {kwcode::InterfaceSsi, 3, 2, 0, "16"},
        {kwcode::InterfaceSsi, 3, 2, 1, "2"},
        {kwcode::InterfaceLinkingNodeSet, 1, 0, 0, "91"},
        {kwcode::InterfaceLinkingNodeSet, 1, 0, 1, "linktitle"},
        {kwcode::InterfaceLinkingNodeSet, 1, 1, 0, "12"},
        {kwcode::InterfaceLinkingNodeSet, 1, 1, 1, "13"},
    };
    for (const char* name : {"interface.k", "interface_comma.k"})
        CheckDeckAndWrite(name, {{1032, 1}, {1033, 3}}, fields);
}

// Keyword lines and the variant they reach: option words taken out in their order, the
// alternatives, aliases and the "_ID" forms that are variants of their own.
TEST(ReaderRoutesD2, KeywordLinesReachTheirVariant) {
    struct Case {
        const char* lines;  // keyword line and data
        int opcode;         // the variant stored, 0: none (message 1 and the skip)
    };
    const Case cases[] = {
        {"*LOAD_SEISMIC_SSI_NODE_ID\n         1         2\n         3\n         4\n", kwcode::LoadSeismicSsiNodeId},
        {"*LOAD_SEISMIC_SSI_NODE\n         1\n         2\n", kwcode::LoadSeismicSsiNode},
        {"*LOAD_NODE\n         1         2         3\n", kwcode::LoadNodePoint},
        {"*LOAD_HEAT_GENERATION_SET\n         1         2\n", kwcode::LoadHeatGenerationSetSolid},
        {"*DATABASE_HISTORY_NODE_ID\n         1         2\n", kwcode::DatabaseHistoryNodeId},
        {"*DATABASE_HISTORY_TSHELL_ID\n         1         2\n", kwcode::DatabaseHistoryTshellId},
        {"*SENSOR_DEFINE_CALC_MATH\n         1\n", kwcode::SensorDefineCalcMath},
        {"*SENSOR_SWITCH_CALC_LOGIC\n         1\n", kwcode::SensorSwitchCalcLogic},
        {"*INTERFACE_SPRINGBACK_HARBEX3D\n         1\n         1\n         1\n         1\n         1\n",
         kwcode::InterfaceSpringbackHarbex},
        {"*BOUNDARY_SPC\n         1\n", kwcode::BoundarySpcNode},
        {"*BOUNDARY_PRESCRIBED_MOTION\n         1         3\n", kwcode::BoundaryPrescribedMotionNode},
        {"*RIGIDWALL_PLANAR_ID\n         5\n         1\n", kwcode::RigidwallPlanar},
        {"*RIGIDWALL_PLANAR_DISPLAY\n         1\n", kwcode::RigidwallPlanar},
        {"*DAMPING_GLOBAL\n         1\n", kwcode::DampingGlobal},
        {"*DEFORMABLE_TO_RIGID\n         1\n", kwcode::DeformableToRigid},
        {"*TRANSLATE_NASTRAN\nfile.nas\n", kwcode::TranslateNastran},
        {"*TRANSLATE_FOO\nfile.nas\n", 0},
        {"*BOUNDARY_SPC_NODE_TITLE\n         1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto d = TestDeck::FromText(std::string("*KEYWORD\n") + c.lines + "*END\n");
        ASSERT_TRUE(d->Loaded());
        if (c.opcode == 0) {
            EXPECT_GT(d->CountContaining("Invalid Keyword"), 0) << d->Log();
            continue;
        }
        ASSERT_GE(d->Count(c.opcode / 1000), 1) << d->Log();
        const std::vector<long long> rec = RecordAt(d->Model(), c.opcode / 1000, 1);
        ASSERT_FALSE(rec.empty());
        EXPECT_EQ(kwdrec::SubkindOf(rec[0]), SubkindOf(c.opcode));
    }
}

// Under "_ID" the first line is the ID card; a rigid wall with ID 5 keeps it.
TEST(ReaderRoutesD2, RigidWallIdComesFromTheIdLine) {
    auto d = TestDeck::FromText(
        "*KEYWORD\n*RIGIDWALL_PLANAR_ID\n         5wall\n         1\n       0.0       0.0       0.0       0.0       "
        "0.0       1.0\n*RIGIDWALL_PLANAR\n         2\n       0.0       0.0       0.0       0.0       0.0       "
        "1.0\n*END\n");
    ASSERT_TRUE(d->Loaded());
    ASSERT_EQ(d->Count(kind::Rigidwall), 2);
    const std::vector<long long> first = RecordAt(d->Model(), kind::Rigidwall, 1),
                                 second = RecordAt(d->Model(), kind::Rigidwall, 2);
    const SUBKEYWORD* row = RowOf(kwcode::RigidwallPlanar);
    EXPECT_EQ(FieldText(first, 2, row->cards[0].fields, 0), "5");
    EXPECT_EQ(FieldText(first, CardAt(row, 1), row->cards[1].fields, 0), "1");
    EXPECT_EQ(FieldText(second, CardAt(row, 1), row->cards[1].fields, 0), "2");
}

// Lines a reader takes but makes no entity of are kept as unrecognised lines, with the
// missing-data message: a motion whose offset card the next keyword cuts off, a moving
// pressure with its LOADID line alone.
TEST(ReaderRoutesD2, LinesOfAnEntityCutShortAreKept) {
    struct Case {
        const char* lines;
        int kind;
        long long kept;
        const char* probe;
    };
    const Case cases[] = {
        {"*BOUNDARY_PRESCRIBED_MOTION_NODE\n       101         3         0         1\n"
         "       102         9         0         1\n",
         kind::BoundaryPrescribed, 1, "       102         9"},
        {"*LOAD_MOVING_PRESSURE\n         7\n", kind::LoadMoving, 0, "         7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto d = TestDeck::FromText(std::string("*KEYWORD\n") + c.lines + "*END\n");
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(d->Count(c.kind), c.kept);
        EXPECT_GT(d->CountContaining("Missing data"), 0) << d->Log();
        const std::vector<std::string> stray = d->StrayLines();
        ASSERT_EQ(stray.size(), 1u);
        EXPECT_EQ(stray[0].rfind(c.probe, 0), 0u) << stray[0];
    }
}

}  // namespace
