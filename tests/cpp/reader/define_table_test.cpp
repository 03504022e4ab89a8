// *DEFINE tables and curves: the table-curve link (only into a table that is
// still a table, only inside it), compact tables, trim, smooth and feedback curves.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/setdefine_test_util.h"

using sdtest::CardSlots;
using sdtest::Real;
using sdtest::Slots;
using sdtest::Text;

namespace {

// Tables and curves are both stored under kCurve; feedback curves are stored under kCurveMisc.
constexpr int kCurve = kind::DefineCurve, kCurveMisc = kind::DefineCurvemisc;

// Load names the fixture setdefine/tables.k, which the TEST_F bodies read through deck.
class TableDeck : public SharedDeck<TableDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::FromFixture("setdefine/tables.k"); }
};

// Curve or table id of value line n of a plain table.
long long TableLineId(const std::vector<long long>& rec, int n) { return rec[static_cast<size_t>(7 + 3 * n)]; }

TEST_F(TableDeck, TablesAndCurvesShareOneKind) {
    ASSERT_TRUE(deck->Loaded());
    // Table ids such as 100 and curve ids such as 1 come back from the same kind, in ascending
    // order.
    EXPECT_EQ(deck->Ids(kCurve), (std::vector<long long>{1, 2, 3, 4, 5, 100, 200, 400, 401, 600, 700, 701, 702, 800}));
}

TEST_F(TableDeck, CurvesFollowingATableFillItsBlankIds) {
    const std::vector<long long> table = deck->Record(kCurve, 100);
    // A table record is 6 header slots plus 3 slots for each value line; TableLineId reads the
    // second slot of each triple, at 7+3n.
    ASSERT_EQ(table.size(), 6u + 3 * 3);
    EXPECT_EQ(TableLineId(table, 0), 1);
    EXPECT_EQ(TableLineId(table, 1), 2);
    EXPECT_EQ(TableLineId(table, 2), 3);
    EXPECT_EQ(Real(table[6 + 3]), 20.0);
    // Curve 4 came after the three: nothing waited for it.
    EXPECT_EQ(deck->Model().GetSubsysObj(1)->GetPendingTableId(), 0);
}

TEST_F(TableDeck, TableNamingItsCurvesIsLeftAlone) {
    const std::vector<long long> table = deck->Record(kCurve, 200);
    // Table 200 gave curve ids 1 and 2 itself; the curves after it did not overwrite them.
    ASSERT_EQ(table.size(), 6u + 2 * 3);
    EXPECT_EQ(TableLineId(table, 0), 1);
    EXPECT_EQ(TableLineId(table, 1), 2);
}

TEST_F(TableDeck, MissingValueLinesAndTitleWithoutCurve) {
    // Table 300 has no value lines, so nothing is stored, and both missing-data warnings are
    // logged.
    EXPECT_TRUE(deck->Record(kCurve, 300).empty());
    EXPECT_TRUE(deck->HasMessage("Warning - Missing data in Keyword - *DEFINE_TABLE"));
    EXPECT_TRUE(deck->HasMessage("Warning - Missing data in Keyword - *DEFINE_CURVE"));
}

TEST_F(TableDeck, CurveThatReplacedItsTableIsNotWrittenInto) {
    // Curve 400 took the place of table 400; neither it nor curve 401 gets a curve id written in.
    const std::vector<long long> curve = deck->Record(kCurve, 400);
    // Two leading slots, then card 1's slots plus one: the offset of the first point.
    const long long points = 2 + CardSlots(de_curve1, 8) + 1;
    // Two points follow, 3 slots each, with no curve id written into them.
    ASSERT_EQ(curve.size(), static_cast<size_t>(points + 2 * 3));
    // The low 11 bits of slot 0 hold the subkind, and they match that of a plain *DEFINE_CURVE,
    // not of a table.
    EXPECT_EQ(curve[0] & 0x7FF, KwdUtility::GetEntitySubkind(define_group, kwcode::DefineCurve));
    // Slots points+1, points+3 and points+4 are the second slot of point one and the first two
    // slots of point two.
    EXPECT_EQ(Real(curve[points + 1]), 40.0);
    EXPECT_EQ(Real(curve[points + 3]), 1.0);
    EXPECT_EQ(Real(curve[points + 4]), 41.0);
}

TEST_F(TableDeck, TitledCurveKeepsItsTitle) {
    const std::vector<long long> curve = deck->Record(kCurve, 2);
    // One point of 3 slots comes before the title.
    const long long data = 2 + CardSlots(de_curve1, 8) + 1 + 3;
    // The title takes 20 slots of text after the point.
    ASSERT_EQ(curve.size(), static_cast<size_t>(data + 20));
    EXPECT_EQ(Text(curve, static_cast<size_t>(data), 20), "second curve");
}

TEST_F(TableDeck, CompactTableWithNineVariables) {
    const std::vector<long long> t = deck->Record(kCurve, 600);
    // his1 is where the second card starts; its 7 slots after the first hold the variable numbers
    // 1 to 7.
    long long at = 2 + CardSlots(de_table_compact1, 8) + 1;
    const long long his1 = at;
    at += CardSlots(de_table_compact2, 8) + 1;
    at += CardSlots(de_table_compact3, 3) + 1;
    // Each point is a card 8 plus a card 9; the record ends with two such points.
    const long long point = CardSlots(de_table_compact8, 8) + 1 + CardSlots(de_table_compact9, 3) + 1;
    ASSERT_EQ(t.size(), static_cast<size_t>(at + 2 * point));
    EXPECT_EQ(Slots(t, his1 + 1, 7), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Real(t[at]), 0.1);
    EXPECT_EQ(Real(t[at + point]), 0.2);
    // The third slot of the second point's card 9 holds 9.5.
    EXPECT_EQ(Real(t[at + point + CardSlots(de_table_compact8, 8) + 1 + 2]), 9.5);
}

TEST_F(TableDeck, TrimCurvesFromFilesAndFromPoints) {
    const long long card3 = 2 + CardSlots(de_curve_trim1, 8) + 1;
    // Card 3 of records 700 and 701 holds each file name as text.
    EXPECT_EQ(Text(deck->Record(kCurve, 700), card3, 10), "trim_a.txt");
    EXPECT_EQ(Text(deck->Record(kCurve, 701), card3, 10), "trim_b.txt");
    const std::vector<long long> points = deck->Record(kCurve, 702);
    const long long first = 2 + CardSlots(de_curve_trim_2d1, 8) + 1;
    // Record 702 gives its points on card 2 lines, two of them, and the first value is 1.0.
    ASSERT_EQ(points.size(), static_cast<size_t>(first + 2 * (CardSlots(de_curve_trim_2d2, 2) + 1)));
    EXPECT_EQ(Real(points[first]), 1.0);
}

TEST_F(TableDeck, SmoothAndFeedbackCurves) {
    EXPECT_EQ(deck->Record(kCurve, 800).size(), static_cast<size_t>(2 + CardSlots(de_curve_smooth1, 7) + 1));
    // The kind of the feedback curves has no id field: they are numbered on, each keeping its LCID.
    EXPECT_EQ(deck->Ids(kCurveMisc), (std::vector<long long>{1, 2}));
    const long long one = 2 + CardSlots(de_curve_feedback1, 4) + 1;
    const std::vector<long long> first = deck->Record(kCurveMisc, 1), second = deck->Record(kCurveMisc, 2);
    // Curve 1 has card 2; curve 2 lacks it, which is what the missing-data warning reports.
    EXPECT_EQ(first.size(), static_cast<size_t>(one + CardSlots(de_curve_feedback2, 5) + 1));
    // Slot 2 of each record holds the LCID read from the deck, 900 and 901.
    EXPECT_EQ(first[2], 900);
    EXPECT_EQ(second.size(), static_cast<size_t>(one));
    EXPECT_EQ(second[2], 901);
    EXPECT_TRUE(deck->HasMessage("Warning - Missing data in Keyword - *DEFINE_CURVE_FEEDBACK"));
}

TEST(TableCurveLink, SlotOutsideThePendingTableIsNotWritten) {
    const char* text =
        "*KEYWORD\n*DEFINE_TABLE\n        10\n                 1.0\n                 2.0\n                 3.0\n"
        "*DEFINE_CURVE\n         1\n                 0.0                 1.0\n*END\n";
    auto d = TestDeck::FromText(text);
    KwdSubsys* reader = d->Model().GetSubsysObj(1);
    // Table 10 waits for three curves and curve 1 has filled the first value line.
    ASSERT_EQ(reader->GetPendingTableId(), 10);
    ASSERT_EQ(reader->GetPendingTableCurvesRead(), 1);
    // The table is cut to one value line behind the reader's back.
    std::vector<long long> table = d->Record(kCurve, 10);
    // Nine slots means the 6 header slots plus one value line; EntityReplace takes the length in
    // bytes, 8 per slot.
    table.resize(9);
    ASSERT_EQ(d->Model().EntityReplace(10, kCurve, static_cast<long long>(table.size() * 8), table.data()), 1);
    d->Model().NewKeyword("*DEFINE_CURVE\n         2\n                 0.0                 2.0\n");
    // The cut table is unchanged, curve 2 is stored as a plain one-point curve, and the pending
    // link is cleared.
    EXPECT_EQ(d->Record(kCurve, 10), table);
    EXPECT_EQ(d->Record(kCurve, 2).size(), static_cast<size_t>(2 + CardSlots(de_curve1, 8) + 1 + 3));
    EXPECT_EQ(reader->GetPendingTableId(), 0);
}

}  // namespace
