// *DEFINE geometric definitions: boxes stored with min <= max, transformations
// with their options and matrix rows, regions, pressure tubes, chambers,
// fibres, friction scaling and contact volumes.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/include_test_util.h"
#include "support/setdefine_test_util.h"

using sdtest::CardSlots;
using sdtest::Real;
using sdtest::Slots;
using sdtest::Text;

namespace {

// The names here are the kinds that records are fetched under; kFibers maps to kind::DefineFilter
// as written.
constexpr int kRegion = kind::DefineRegion, kFibers = kind::DefineFilter, kBox = kind::DefineBox,
              kChamber = kind::DefineCpmChamberGroup, kCurveMisc = kind::DefineCurvemisc,
              kTransformation = kind::DefineTransformation, kFriction = kind::DefineFriction,
              kContactVolume = kind::DefineContact;

// Load gives SharedDeck the geometry fixture that every GeometryDeck test reads.
class GeometryDeck : public SharedDeck<GeometryDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::FromFixture("setdefine/geometry.k"); }
};

// Converts `n` record slots, starting at `first`, through Real, so that a run of real fields can
// be compared in one expectation.
std::vector<double> Reals(const std::vector<long long>& rec, size_t first, size_t n) {
    std::vector<double> out;
    for (long long v : Slots(rec, first, n)) out.push_back(Real(v));
    return out;
}

// In boxes 1 and 2, each min/max pair from slot 3 onward is stored lower value first. The
// draw-bead box keeps its integer fields as read, and its real value is in slot 7.
TEST_F(GeometryDeck, BoxesAreNormalisedExceptDrawBeads) {
    ASSERT_TRUE(deck->Loaded());
    EXPECT_EQ(deck->Ids(kBox), (std::vector<long long>{1, 2, 3}));  // the cut local box is dropped
    EXPECT_EQ(Reals(deck->Record(kBox, 1), 3, 6), (std::vector<double>{-5.0, 5.0, 1.0, 2.0, -3.0, 3.0}));
    EXPECT_EQ(Reals(deck->Record(kBox, 2), 3, 2), (std::vector<double>{-1.0, 1.0}));
    const std::vector<long long> bead = deck->Record(kBox, 3);
    EXPECT_EQ(Slots(bead, 2, 5), (std::vector<long long>{3, 10, 20, 1, 2}));
    EXPECT_EQ(Real(bead[7]), 5.0);
}

// Slots taken by one operation card, including its mask slot.
const long long kOperation = CardSlots(de_transformation2, 8) + 1;
// Slots taken by one matrix-row card, including its mask slot.
const long long kMatrixRow = CardSlots(de_transformation3, 8) + 1;
// Slots taken by the operation's first field, the option word. Adding this to an operation's start
// lands on its first parameter.
const long long kOptionSlots = CardSlots(de_transformation2, 1);
// Two header slots, then card 1's single field and its mask slot; the first operation card starts
// here.
const long long kFirstOperation = 2 + CardSlots(de_transformation1, 1) + 1;

// Every operation is stored as its card plus two matrix rows, so operation k starts at
// kFirstOperation + k * each. For the MATRIX operation, the offset below reaches the fifth slot of
// its second row.
TEST_F(GeometryDeck, TransformationOperationsEachWithMatrixRows) {
    const std::vector<long long> rec = deck->Record(kTransformation, 10);
    const long long each = kOperation + 2 * kMatrixRow;
    ASSERT_EQ(rec.size(), static_cast<size_t>(kFirstOperation + 3 * each));
    EXPECT_EQ(Text(rec, kFirstOperation, 3), "TRANSL");
    EXPECT_EQ(Reals(rec, kFirstOperation + kOptionSlots, 3), (std::vector<double>{1.0, 2.0, 3.0}));
    // TRANSL's matrix rows come from the defaults, with no field marked blank.
    EXPECT_EQ(rec[kFirstOperation + kOperation + 8], 0);
    const long long matrix = kFirstOperation + each;
    EXPECT_EQ(Text(rec, matrix, 3), "MATRIX");
    EXPECT_EQ(Reals(rec, matrix + kOperation + kMatrixRow + 4, 3), (std::vector<double>{10.0, 20.0, 30.0}));
    EXPECT_EQ(Text(rec, kFirstOperation + 2 * each, 3), "ROTATE");
}

// The option is stored upper-cased. The node field holds the integer 7 rather than a real, and the
// field after it holds the real 8.0.
TEST_F(GeometryDeck, PointOperationUpperCasedWithIntegerNode) {
    // Read through the alias spelling TRANSFORM.
    const std::vector<long long> rec = deck->Record(kTransformation, 11);
    ASSERT_EQ(rec.size(), static_cast<size_t>(kFirstOperation + kOperation + 2 * kMatrixRow));
    EXPECT_EQ(Text(rec, kFirstOperation, 3), "POINT");
    EXPECT_EQ(rec[kFirstOperation + kOptionSlots], 7);
    EXPECT_EQ(Real(rec[kFirstOperation + kOptionSlots + 1]), 8.0);
}

// An entity with no operation cards leaves no record at all.
TEST_F(GeometryDeck, TransformationWithoutOperationsWarned) {
    EXPECT_TRUE(deck->Record(kTransformation, 12).empty());
    EXPECT_TRUE(deck->HasMessage("Warning - Missing data in Keyword - *DEFINE_TRANSFORMATION"));
}

// After the full operation and its two rows come 20 more slots, which hold the text "cut matrix".
// The warning is counted across the whole deck, not just this entity.
TEST_F(GeometryDeck, MatrixCutShortKeepsItsShapeAndIsWarned) {
    const std::vector<long long> rec = deck->Record(kTransformation, 13);
    const long long data = kFirstOperation + kOperation + 2 * kMatrixRow;
    ASSERT_EQ(rec.size(), static_cast<size_t>(data + 20));
    EXPECT_EQ(Text(rec, kFirstOperation, 3), "MATRIX");
    EXPECT_EQ(Real(rec[kFirstOperation + kOperation]), 2.0);
    EXPECT_EQ(Text(rec, data, 20), "cut matrix");
    EXPECT_EQ(deck->CountMessage("Warning - Missing data in Keyword - *DEFINE_TRANSFORMATION"), 2);
}

// Every region has cards 1 and 2. The type then adds cards 5 and 6 for the cylinder (20) and card
// 3 for region 21. The last slot is the mask, so L2 sits one slot before it.
TEST_F(GeometryDeck, RegionShapeCardsByType) {
    const long long two = 2 + CardSlots(de_region1, 2) + 1 + CardSlots(de_region2, 3) + 1;
    const std::vector<long long> cylinder = deck->Record(kRegion, 20);
    ASSERT_EQ(cylinder.size(), static_cast<size_t>(two + CardSlots(de_region5, 8) + 1 + CardSlots(de_region6, 1) + 1));
    EXPECT_EQ(Text(cylinder, 3, 10), "region two");
    EXPECT_EQ(Real(cylinder[cylinder.size() - 2]), 3.0);  // L2, before its mask slot
    EXPECT_EQ(deck->Record(kRegion, 21).size(), static_cast<size_t>(two + CardSlots(de_region3, 6) + 1));
}

// Card 4 follows card 1 directly, and its first slot reads 40.
TEST_F(GeometryDeck, PressureTubeCardsByMethodAndType) {
    const std::vector<long long> tube = deck->Record(kCurveMisc, 1);
    ASSERT_EQ(tube.size(),
              static_cast<size_t>(2 + CardSlots(de_pressure_tube1, 6) + 1 + CardSlots(de_pressure_tube4, 5) + 1));
    EXPECT_EQ(tube[2 + CardSlots(de_pressure_tube1, 6) + 1], 40);
}

// Two pairs of cards 2 and 3 follow card 1. The index 2 + 3 + c2 + c3 is the first slot of the
// second card 2.
TEST_F(GeometryDeck, ChamberCardsFollowTheirCounts) {
    const std::vector<long long> rec = deck->Record(kChamber, 50);
    const long long c2 = CardSlots(de_cpm_chamber2, 4) + 1, c3 = CardSlots(de_cpm_chamber3, 3) + 1;
    ASSERT_EQ(rec.size(), static_cast<size_t>(2 + CardSlots(de_cpm_chamber1, 2) + 1 + 2 * (c2 + c3)));
    EXPECT_EQ(rec[2 + 3 + c2 + c3], 64);
}

// With no nodes given, the point card is read as card 3 after cards 1 and 2.
TEST_F(GeometryDeck, FibresWithoutNodesTakeThePointCard) {
    const std::vector<long long> rec = deck->Record(kFibers, 70);
    EXPECT_EQ(rec.size(), static_cast<size_t>(2 + CardSlots(de_fibers1, 8) + 1 + CardSlots(de_fibers2, 3) + 1 +
                                              CardSlots(de_fibers3, 6) + 1));
}

// Each line makes its own entity. The line with id zero is skipped and warned.
TEST_F(GeometryDeck, FrictionScalingOneEntityPerLineButIdZero) {
    EXPECT_EQ(deck->Ids(kFriction), (std::vector<long long>{80, 81}));
    EXPECT_TRUE(deck->HasMessage("Warning - Missing data in Keyword - *DEFINE_FRICTION_SCALING"));
}

// Card 3 follows card 1 directly, and its first slot reads 100.0.
TEST_F(GeometryDeck, ContactVolumeShapeByType) {
    const std::vector<long long> rec = deck->Record(kContactVolume, 90);
    const long long shape = 2 + CardSlots(de_contact_volume1, 6) + 1;
    ASSERT_EQ(rec.size(), static_cast<size_t>(shape + CardSlots(de_contact_volume3, 4) + 1));
    EXPECT_EQ(Real(rec[shape]), 100.0);
}

}  // namespace

namespace {

// A parameter named in a POINT row's node field is recorded at that field's slot of
// the record, as an integer use, and nowhere else.
TEST(GeometryTransformation, ParameterInANodeFieldIsRecordedAtItsOwnSlot) {
    // The deck defines integer parameter n1 as 11. It uses &n1 in the POINT row's node field, and
    // the next field reads 12.
    auto d = TestDeck::FromText(
        "*KEYWORD\n*PARAMETER\nI   n1        11\n*DEFINE_TRANSFORMATION\n         5\nPOINT         &n1        12\n*END\n");
    ASSERT_TRUE(d->Loaded());
    const std::vector<long long> rec = d->Record(kTransformation, 5);
    const long long area = includetest::AreaOf(rec, kTransformation);
    const std::vector<includetest::Use> uses = includetest::UsesOf(rec, area);
    // Same offset as kFirstOperation: two header slots, then card 1's field and its mask.
    const long long rowStart = 2 + CardSlots(de_transformation1, 1) + 1;
    const long long a1 = rowStart + CardSlots(de_transformation2, 1);
    // Exactly one use is expected. It is found through the record's parameter area and points at
    // the node field's slot.
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].name, "n1");
    EXPECT_EQ(uses[0].slot, a1);
    ASSERT_GT(rec.size(), static_cast<size_t>(a1));
    // The slot itself holds the parameter's value, 11, not the name.
    EXPECT_EQ(rec[static_cast<size_t>(a1)], 11);
}

}  // namespace
