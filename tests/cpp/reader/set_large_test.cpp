// Sets longer than the decode buffer: built in memory with the layout of a
// short set and stored in one record, in input order, then handled like any
// set (part-list compaction, the empty-set warning); a set that cannot get
// its memory is refused with a message and the load goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/setdefine_test_util.h"

using sdtest::CardSlots;
using sdtest::Slots;
using sdtest::Text;

namespace {

constexpr int kNodeSet = kind::SetNode, kPartSet = kind::SetPart, kStray = kind::UndefinedKeyword;

// A list keyword's lines: `ids` eight to a line in 10-column fields.
std::string ListLines(const std::vector<long long>& ids) {
    std::ostringstream out;
    for (size_t i = 0; i < ids.size(); ++i) {
        out.width(10);
        out << ids[i];
        if (i % 8 == 7 || i + 1 == ids.size()) out << '\n';
    }
    return out.str();
}

std::vector<long long> Range(long long first, long long count) {
    std::vector<long long> ids(static_cast<size_t>(count));
    for (long long i = 0; i < count; ++i) ids[static_cast<size_t>(i)] = first + i;
    return ids;
}

// The ids of a set record's list lines, mask slots left out.
std::vector<long long> ListIds(const std::vector<long long>& rec, long long first, long long end) {
    std::vector<long long> ids;
    for (long long s = first; s < end; ++s)
        if ((s - first) % 9 != 8) ids.push_back(rec[static_cast<size_t>(s)]);
    return ids;
}

class LargeSet : public ::testing::Test {
protected:
    void TearDown() override { KwdSubsys::SetListSlotLimit(0); }  // back to the store's limit
};

TEST_F(LargeSet, FiftyThousandIdsStoredInOrderInOneRecord) {
    // Scrambled ids: the record keeps them as read.
    std::vector<long long> ids = Range(1, 50000);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    const std::string deck = "*KEYWORD\n*SET_NODE_LIST_TITLE\nmany nodes\n         5\n" + ListLines(ids) +
                             "*SET_PART_LIST\n        77\n         1\n*END\n";
    auto d = TestDeck::FromText(deck);
    ASSERT_TRUE(d->Loaded());
    const std::vector<long long> rec = d->Record(kNodeSet, 5);
    const long long list = 3 + CardSlots(st_node_list1, 8) + 1;
    const long long end = list + 6250 * 9;
    ASSERT_EQ(rec.size(), static_cast<size_t>(end + 20));
    EXPECT_EQ(rec[2], end);
    EXPECT_EQ(rec[1] & 0x3FFFFFFF, end);
    EXPECT_EQ(Text(rec, end, 20), "many nodes");
    EXPECT_EQ(ListIds(rec, list, end), ids);
    EXPECT_EQ(d->Ids(kPartSet), (std::vector<long long>{77}));  // the keyword after it is read as usual
    EXPECT_EQ(d->CountPrefix("Warning"), 0);
}

TEST_F(LargeSet, LongPartListIsCompacted) {
    // 40,000 ids from 20,000 down to 1, each twice, with holes.
    std::vector<long long> ids;
    for (long long v = 20000; v >= 1; --v) {
        ids.push_back(v);
        ids.push_back(v % 1000 == 0 ? 0 : v);
    }
    auto d = TestDeck::FromText("*KEYWORD\n*SET_PART_LIST\n         3\n" + ListLines(ids) + "*END\n");
    const std::vector<long long> rec = d->Record(kPartSet, 3);
    const long long list = 3 + CardSlots(st_part_list1, 6) + 1;
    const long long end = list + 2500 * 9;  // 20,000 ids in whole rows
    ASSERT_EQ(rec.size(), static_cast<size_t>(end));
    EXPECT_EQ(rec[2], end);
    EXPECT_EQ(ListIds(rec, list, end), Range(1, 20000));
}

TEST_F(LargeSet, LongSetOfZerosIsEmpty) {
    const std::vector<long long> zeros(1200 * 8, 0);
    auto d = TestDeck::FromText("*KEYWORD\n*SET_NODE_LIST\n         4\n" + ListLines(zeros) + "*END\n");
    EXPECT_EQ(d->Record(kNodeSet, 4).size(), static_cast<size_t>(3 + CardSlots(st_node_list1, 8) + 1 + 1200 * 9));
    EXPECT_EQ(d->CountMessage("Warning - All entity IDs on the line are zero in Keyword - *SET_NODE_LIST(ID=4)"), 1200);
    EXPECT_EQ(d->CountMessage("Warning - Empty set data in Keyword - *SET_NODE_LIST(ID=4)"), 1);
}

TEST_F(LargeSet, SetWithoutMemoryIsRefusedAndTheLoadGoesOn) {
    KwdSubsys::SetListSlotLimit(30000);
    const std::string deck = "*KEYWORD\n*SET_NODE_LIST\n         5\n" + ListLines(Range(1, 50000)) +
                             "*SET_NODE_LIST\n         6\n" + ListLines(Range(1, 16)) +
                             "*SET_PART_LIST\n        77\n         1\n*END\n";
    auto d = TestDeck::FromText(deck);
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Ids(kNodeSet), (std::vector<long long>{6}));
    EXPECT_EQ(d->Ids(kPartSet), (std::vector<long long>{77}));
    EXPECT_TRUE(d->HasMessage("Error - Not enough memory for the data of Keyword - *SET_NODE_LIST(ID=5)"));
    EXPECT_EQ(d->CountPrefix("  Error occurs in file "), 1);
    // No piece of the refused set is kept to be written back.
    EXPECT_EQ(d->Count(kStray), 0);
}

TEST(ListRoom, GrowsWithinTheLimitAndGivesTheMemoryBack) {
    modeltest::TempDir dir;
    KwdModel model(1);
    model.SetCurPath(dir.Path());
    KwdSubsys s(model.MakeReadContext(), 1, 0);
    ASSERT_TRUE(s.ListRoom(100000));
    EXPECT_GE(s.GetDecodeCapacity(), 100000);
    s.GetDecodeMem()[99999] = 5;  // the room is there
    s.EndList();
    EXPECT_EQ(s.GetDecodeCapacity(), KwdSubsys::kDecodeSlots);
    EXPECT_FALSE(s.ListRoom(-1));
    EXPECT_FALSE(s.ListRoom(KwdSubsys::GetListSlotLimit() + 1));
    KwdSubsys::SetListSlotLimit(500);
    EXPECT_FALSE(s.ListRoom(501));
    EXPECT_TRUE(s.ListRoom(500));
    KwdSubsys::SetListSlotLimit(0);
    EXPECT_TRUE(s.ListRoom(501));
}

TEST(SetListSort, SortWithParameterUsesAgreesWithPlainSort) {
    modeltest::TempDir dir;
    KwdModel model(1);
    model.SetCurPath(dir.Path());
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        const int rows = 1 + round % 7;
        std::vector<long long> ids(static_cast<size_t>(rows) * 9);
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = i % 9 == 8 ? 1000 + static_cast<long long>(i) : static_cast<long long>(random() % 40) - 5;
        std::vector<long long> plain = ids, tracked = ids;

        KwdSubsys a(model.MakeReadContext(), 1, 0);
        const int plainSlots = a.ReadHarbexSetData_PartListSort(1, static_cast<int>(plain.size()), plain.data(), 10);
        // A parameter use on a mask slot of the list keeps the sort that moves uses with values.
        KwdSubsys b(model.MakeReadContext(), 1, 0);
        b.AddOneParaItem("p", 10 + 8, 1);
        const int trackedSlots =
            b.ReadHarbexSetData_PartListSort(1, static_cast<int>(tracked.size()), tracked.data(), 10);
        ASSERT_EQ(plainSlots, trackedSlots) << "round " << round;
        EXPECT_EQ(Slots(plain, 0, static_cast<size_t>(plainSlots)),
                  Slots(tracked, 0, static_cast<size_t>(trackedSlots)))
            << "round " << round;
    }
}

}  // namespace
