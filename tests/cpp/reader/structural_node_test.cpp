// *NODE group: node lines with their boundary codes, node id zero, wide ids,
// include offsets, and the numbered and id-field variants.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/structural_test_util.h"

using decktest::FieldSlots;
using structtest::Bit;
using structtest::Bits;
using structtest::CheckDeck;
using structtest::DeckCase;
using structtest::Fixture;
using structtest::Real;

namespace {

constexpr int kNode = kind::Node, kScalar = kind::NodeScalar, kTransform = kind::NodeTransform,
              kMerge = kind::NodeMerge, kThickness = kind::NodeThickness, kCodes = kind::Bcode,
              kStray = kind::UndefinedKeyword;

// Right-aligned fields of the given widths, as a fixed-column card line.
std::string Columns(std::initializer_list<std::pair<const char*, int>> fields) {
    std::string line;
    for (const auto& f : fields)
        line += std::string(static_cast<size_t>(f.second) - std::strlen(f.first), ' ') + f.first;
    return line;
}

TEST(StructuralNode, FixtureDeck) {
    CheckDeck({"nodes.k",
               Fixture("nodes.k"),
               {{kNode, {1, 2, 3, 20, 30}},
                {kCodes, {1, 3}},            // TC or RC above 0; never for *NODE_RIGID_SURFACE
                {kThickness, {1, 2, 3, 4}},  // numbered on across keywords
                {kScalar, {100}},
                {kMerge, {1}},
                {kTransform, {1}}},
               {{kNode, 1, "NID", 1},
                {kNode, 1, "TC", 7},
                {kNode, 2, "X", Bits(1.0)},
                {kNode, 30, "X", Bits(3.0)},  // *NODES is plain *NODE
                {kNode, 30, 7, static_cast<long long>(Bit(2) | Bit(3) | Bit(4) | Bit(5))},
                {kCodes, 1, 1, 1},
                {kCodes, 1, 2, 7},
                {kCodes, 1, 3, 0},
                {kCodes, 3, 2, 0},
                {kCodes, 3, 3, 4},
                {kThickness, 3, "THK", Bits(3.5)},
                {kScalar, 100, "NID", 100},
                {kScalar, 100, "NDOF", 3},
                {kMerge, 1, "TOLR", Bits(0.01)},
                {kTransform, 1, "NSID", 10}},
               {"Warning -Node Id is zero", "  Warning occurs in file {file} line # 7", "Warning -Node Id is zero",
                "  Warning occurs in file {file} line # 21", "Error - Invalid Keyword - *NODE_FOO",
                "  Error occurs in file {file} line # 26", "  Dummy read data until next keyword"}});
}

TEST(StructuralNode, LinesOfNodeIdZeroAreKept) {
    auto d = TestDeck::ReadSubsystem(Fixture("nodes.k"));
    EXPECT_EQ(d->StrayLines(), (std::vector<std::string>{"       0             5.0             5.0             5.0",
                                                         "       0       1", "*NODE_FOO", "       1       2"}));
    // The line after a dropped one is read normally.
    EXPECT_EQ(d->Record(kNode, 3)[6], 4);
}

TEST(StructuralNode, IncludeOffsetsGoToNodesAndTheirCodes) {
    CheckDeck({"offset 1000",
               "*KEYWORD\n*NODE\n5,0.0,0.0,0.0,7,0\n6,1.0,0.0,0.0\n*END\n",
               {{kNode, {1005, 1006}}, {kCodes, {1005}}},
               {{kNode, 1005, "NID", 1005}, {kCodes, 1005, 1, 1005}, {kCodes, 1005, 2, 7}},
               {},
               {{kNode, 1000}}});
}

TEST(StructuralNode, WideIds) {
    const std::string wide = Columns({{"4000000001", 10}, {"1.0", 16}, {"2.0", 16}, {"3.0", 16}, {"1", 10}, {"2", 10}});
    {
        // The mark after a blank: integers at least ten columns wide.
        auto d = TestDeck::ReadSubsystem("*KEYWORD\n*NODE %\n" + wide + "\n*END\n");
        EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{4000000001LL}));
        const std::vector<long long> n = d->Record(kNode, 4000000001LL);
        const FieldSlots node(kNode);
        EXPECT_EQ(n[node["X"]], Bits(1.0));
        EXPECT_EQ(n[node["TC"]], 1);
        EXPECT_EQ(n[node["RC"]], 2);
        EXPECT_EQ(d->Ids(kCodes), (std::vector<long long>{4000000001LL}));
        EXPECT_EQ(d->Model().GetBigidFmt(), 1);
    }
    {
        // I10=Y on *KEYWORD does the same.
        auto d = TestDeck::ReadSubsystem("*KEYWORD I10=Y\n*NODE\n" + wide + "\n*END\n");
        EXPECT_EQ(d->Record(kNode, 4000000001LL)[6], 2);
        EXPECT_EQ(d->Model().GetBigidFmt(), 1);
    }
    {
        // A variant that may not be read wide ignores the mark: NID in its own ten columns.
        auto d = TestDeck::ReadSubsystem("*KEYWORD\n*NODE_MERGE %\n" + Columns({{"77", 10}, {"99", 10}}) + "\n*END\n");
        EXPECT_EQ(d->Record(kMerge, 1)[2], 77);
        EXPECT_EQ(d->Model().GetBigidFmt(), 0);
    }
    {
        // Free format: an id beyond 32 bits keeps all its digits.
        auto d = TestDeck::ReadSubsystem("*KEYWORD\n*NODE\n9007199254740993,1.0,2.0,3.0\n*END\n");
        EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{9007199254740993LL}));
    }
}

TEST(StructuralNode, TargetVectorsGoToTheLoopReader) {
    auto d = TestDeck::ReadSubsystem(
        "*KEYWORD\n*NODE_TO_TARGET_VECTOR\n       1             1.0\n       2             2.0\n*END\n");
    ASSERT_EQ(d->Count(kind::ToTarget), 1);
    const std::vector<long long> r = d->Record(kind::ToTarget, 1);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[7], 2);  // second line after the first card's mask slot
}

}  // namespace

namespace {

// Ids beyond the 64-bit range are refused with their lines kept, in the node path and in an
// entity reader alike; a negative id is the node of its absolute value, in its record too.
TEST(StructuralNode, IdsBeyondSixtyFourBitsAreRefused) {
    const std::string refused = "Error - Id beyond the 64-bit range in Keyword - *";
    CheckDeck({"ids out of range",
               "*KEYWORD\n*NODE\n1,0.0,0.0,0.0\n1e400,1.0,0.0,0.0\n99999999999999999999,2.0,0.0,0.0\n"
               "-9223372036854775808,3.0,0.0,0.0\n9.3e18,4.0,0.0,0.0\n-5,5.0,0.0,0.0,7,0\n"
               "*ELEMENT_SHELL\n1e400,1,1,1,1,1\n7,1,1,1,1,1\n*END\n",
               {{kNode, {1, 5}}, {kCodes, {5}}, {134, {7}}},
               {{kNode, 5, "NID", 5}, {kNode, 5, "X", Bits(5.0)}, {kCodes, 5, 2, 7}},
               {refused + "NODE, the line is kept as it stands", "  Error occurs in file {file} line # 4",
                refused + "NODE, the line is kept as it stands", "  Error occurs in file {file} line # 5",
                refused + "NODE, the line is kept as it stands", "  Error occurs in file {file} line # 6",
                refused + "NODE, the line is kept as it stands", "  Error occurs in file {file} line # 7",
                refused + "ELEMENT_SHELL, the line is kept as it stands", "  Error occurs in file {file} line # 10"}});
    auto d = TestDeck::ReadSubsystem(
        "*KEYWORD\n*NODE\n1e400,1.0,0.0,0.0\n   1e400             1.0             0.0             0.0\n*END\n");
    EXPECT_EQ(d->Ids(kNode), std::vector<long long>{});
    EXPECT_EQ(d->StrayLines(), (std::vector<std::string>{"1e400,1.0,0.0,0.0",
                                                         "   1e400             1.0             0.0             0.0"}));
    // The largest id itself is an id.
    auto largest = TestDeck::ReadSubsystem("*KEYWORD\n*NODE\n9223372036854775807,1.0,0.0,0.0\n*END\n");
    EXPECT_EQ(largest->Ids(kNode), std::vector<long long>{9223372036854775807LL});
}

}  // namespace

// A file read as a material database brings in only the nodes listed for it, each under the id
// it is given: a listed id that a node read before holds takes the next free id, an id listed
// with a new one takes that, and an unlisted node is dropped, its BCODE with it.
TEST(StructuralNode, MaterialDatabaseListsChooseTheNodes) {
    auto d =
        TestDeck::ReadSubsystem("*KEYWORD\n*NODE\n       1             9.0             9.0             9.0\n*END\n");
    ASSERT_TRUE(d->Loaded());
    KwdSubsys* file = d->Model().GetSubsysObj(1);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->KeepsMatDbLists());  // nothing switches them on by itself
    file->KeepMatDbLists(true, true);
    file->AddMatdbReadRelatedKindAndID(kNode, 1, 0, 0);
    file->AddMatdbReadRelatedKindAndID(kNode, 2, 0, 50);
    d->Model().NewKeyword(
        "*NODE\n"
        "       1             1.0             0.0             0.0\n"
        "       2             2.0             0.0             0.0       0       4\n"
        "       3             3.0             0.0             0.0       7       0\n");
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{1, 2, 50}));
    EXPECT_EQ(Real(d->Record(kNode, 1)[2]), 9.0);  // the node read before stays
    EXPECT_EQ(Real(d->Record(kNode, 2)[2]), 1.0);  // listed 1, taken: the next free id
    EXPECT_EQ(Real(d->Record(kNode, 50)[2]), 2.0);
    EXPECT_EQ(d->Ids(kCodes), (std::vector<long long>{50}));  // node 3 left no BCODE
    EXPECT_EQ(d->Record(kCodes, 50)[3], 4);
    // What was read is recorded by the id it was listed under, in both lists.
    EXPECT_EQ(file->GetMatDbIds(kNode, 0), (std::vector<long long>{1, 2}));
    EXPECT_EQ(file->GetMatDbIds(kNode, 1), (std::vector<long long>{1, 2}));
    EXPECT_TRUE(file->MatDbNodeRead());
    // Asked again, a listed id keeps the id chosen for it.
    long long id = 0;
    EXPECT_TRUE(file->GetMatDBRelatedSetID(1, kNode, &id));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(file->GetMatDBRelatedSetID(3, kNode, &id));
}
