// Id lists: appending, merging, duplicates and their log lines, conversion
// between external and internal ids.
#include <algorithm>
#include <map>
#include <random>

#include "schema/kinds.h"
#include "support/model_fixture.h"

using namespace modeltest;

namespace {

using IdListTest = ModelTest;

TEST_F(IdListTest, ThreeCopiesFromTwoFilesLastKeptAndLogged) {
    int deck = AddFile("deck.k");
    // inc.k has deck.k as its parent, so its copy comes from a second file.
    int inc = AddFile("inc.k", deck);
    model->SetCurSubsys(deck);
    StoreNode(3, 0.5);
    StoreNode(7, 1.0);
    model->SetCurSubsys(inc);
    StoreNode(7, 2.0);
    model->SetCurSubsys(deck);
    StoreNode(7, 3.0);
    // In the default mode ids are appended and not counted until a merge.
    EXPECT_EQ(model->LastCount(kind::Node, nullptr), 0);  // nothing merged yet
    model->UpdateNewIdList(kind::Node);
    long long largest = 0;
    // Ids 3 and 7: the three copies of 7 become one entry.
    EXPECT_EQ(model->LastCount(kind::Node, &largest), 2);
    EXPECT_EQ(largest, 7);
    // The last copy read, with x = 3.0, is the one kept.
    EXPECT_EQ(ReadNodeX(7), 3.0);
    // The two discarded copies of NODE 7 leave 72 bytes each unused in the node file.
    EXPECT_EQ(model->GetDBFile(DBF_NODE)->GetDeadBytes(), 2 * 72);
    // The whole group of copies counts as one warning, not one per copy.
    EXPECT_EQ(model->GetReadingWarnings(), 1);
    // The copies come from two files, so each copy gets its own source line naming its file.
    std::vector<std::string> want = {
        "Warning -Duplicate keyword: NODE input with ID=7 ", "  Warning occurs in file deck.k",
        "Data input seq. 3 from file deck.k ** Warning:",    "Data input seq. 4 from file inc.k ** Warning:",
        "Data input seq. 5 from file deck.k ** Warning:",    "Last one will be used",
    };
    EXPECT_EQ(LogLines(), want);
}

TEST_F(IdListTest, CopiesFromOneFileListNoSources) {
    AddFile("deck.k");
    StoreNode(4, 1.0);
    StoreNode(4, 2.0);
    model->UpdateNewIdList(kind::Node);
    std::vector<std::string> want = {"Warning -Duplicate keyword: NODE input with ID=4 ",
                                     "  Warning occurs in file deck.k", "Last one will be used"};
    EXPECT_EQ(LogLines(), want);
}

TEST_F(IdListTest, FirstCopyKeptWhenAsked) {
    AddFile("deck.k");
    // Action 0 keeps the first copy of an id. The default keeps the last.
    model->SetDuplicationAction(0);
    StoreNode(4, 1.0);
    StoreNode(4, 2.0);
    model->UpdateNewIdList(kind::Node);
    EXPECT_EQ(ReadNodeX(4), 1.0);
    auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "First one will be used");
}

TEST_F(IdListTest, FiftyGroupsReportedThenOneSummaryThenSilence) {
    AddFile("deck.k");
    for (int pass = 0; pass < 2; ++pass)
        for (int id = 1; id <= 60; ++id) StoreNode(id, pass);
    model->UpdateNewIdList(kind::Node);
    auto lines = LogLines();
    // Only the first 50 duplicate groups are reported.
    EXPECT_EQ(Count(lines, "Warning -Duplicate keyword: NODE input with ID="), 50);
    // The 10 groups after those share this one summary line.
    EXPECT_EQ(Count(lines, "Warning -Duplicate keyword: more than 50 NODE use duplicate ID "), 1);
    // 51 lines: one for each of the 50 reported groups plus one after the summary.
    EXPECT_EQ(Count(lines, "Last one will be used"), 51);
    EXPECT_EQ(lines[0], "Warning -Duplicate keyword: NODE input with ID=1 ");
    EXPECT_EQ(model->LastCount(kind::Node, nullptr), 60);
    // Groups past the cap are still resolved: the second copy, x = 1, is kept.
    EXPECT_EQ(ReadNodeX(60), 1.0);
}

TEST_F(IdListTest, ManyCopiesListTwentySources) {
    int a = AddFile("a.k");
    int b = AddFile("b.k");
    for (int i = 0; i < 35; ++i) {
        // Odd inputs come from b.k and even ones from a.k, so the 35 copies of id 9 alternate
        // between two files.
        model->SetCurSubsys(i % 2 ? b : a);
        StoreNode(9, i);
    }
    model->UpdateNewIdList(kind::Node);
    auto lines = LogLines();
    // 20 source lines plus the 15 counted in the summary make the 35 copies.
    EXPECT_EQ(Count(lines, "Data input seq. "), 20);
    EXPECT_EQ(lines[2], "Data input seq. 2 from file a.k ** Warning:");
    EXPECT_EQ(Count(lines, "......There are other more 15 that aren't listed out"), 1);
    // The last copy, i = 34, is kept.
    EXPECT_EQ(ReadNodeX(9), 34.0);
}

TEST_F(IdListTest, MergeResultIsSortedWithLastCopies) {
    AddFile("deck.k");
    std::mt19937 rng(3);
    std::map<long long, double> want;
    for (int i = 0; i < 20000; ++i) {
        // k * 1000003 with k up to 4999 reaches about 5.0e9, above 2^32 (about 4.29e9). Ids that
        // agree only in their low 32 bits would collide if ids were cut.
        long long id = 1 + static_cast<long long>(rng() % 5000) * 1000003LL;  // spread beyond 32 bits
        StoreNode(id, i);
        // The map keeps the last value for each id, matching the default of keeping the last copy.
        want[id] = i;
    }
    model->UpdateNewIdList(kind::Node);
    ASSERT_EQ(model->LastCount(kind::Node, nullptr), static_cast<long long>(want.size()));
    long long index = 1;
    for (const auto& w : want) {
        // Index n maps to the n-th smallest id, so the merged list is sorted and has no gaps.
        ASSERT_EQ(model->InternToExtern(index, kind::Node), w.first);
        ++index;
    }
    long long n = 0;
    for (const auto& w : want) {
        // Only every 97th id is read back.
        if (n++ % 97 == 0) {
            EXPECT_EQ(ReadNodeX(w.first), w.second);
        }
    }
    // A second batch merges into the sorted list, its duplicates against the sorted copies.
    model->SetIdUpdateFlag(0);
    for (int i = 0; i < 300; ++i) {
        // A range of 8000 gives some ids already in the sorted list and some new ones.
        long long id = 1 + static_cast<long long>(rng() % 8000) * 1000003LL;
        StoreNode(id, -i);
        want[id] = -i;
    }
    model->UpdateNewIdList(kind::Node);
    ASSERT_EQ(model->LastCount(kind::Node, nullptr), static_cast<long long>(want.size()));
    long long prev = 0;
    for (long long i = 1; i <= model->LastCount(kind::Node, nullptr); ++i) {
        long long id = model->InternToExtern(i, kind::Node);
        // Strictly rising ids: the merge left no id twice.
        ASSERT_GT(id, prev);
        prev = id;
    }
    for (const auto& w : want) {
        // Values of 0 or below belong to copies from the second batch, which must have replaced
        // the sorted copies.
        if (w.second <= 0) {
            EXPECT_EQ(ReadNodeX(w.first), w.second);
        }
    }
}

// Ids read file by file: each file ascending, the files overlapping. Five runs (an odd count,
// so one run waits a round) with copies across runs, merged once into an empty list and once
// into a sorted one; the copy kept is the last or the first one read.
TEST_F(IdListTest, AscendingRunsMergeWithCopiesAcrossRuns) {
    // Action 2 keeps the last copy and action 0 the first, so each pass checks one rule.
    for (int keepLast : {1, 0}) {
        SCOPED_TRACE(keepLast);
        // SetUp is run again so each pass starts from the fixture's fresh state.
        SetUp();
        AddFile("deck.k");
        model->SetDuplicationAction(keepLast ? 2 : 0);
        std::map<long long, double> want;
        double value = 0;
        // Stores count ids from first in steps of step. Each copy gets a new, higher value, so the
        // kept copy can be identified.
        auto run = [&](long long first, long long step, int count) {
            for (int i = 0; i < count; ++i) {
                const long long id = first + i * step;
                StoreNode(id, ++value);
                // The expected value is overwritten on every copy when keeping the last, and set
                // only on the first sight when keeping the first.
                if (keepLast || !want.count(id)) want[id] = value;
            }
        };
        run(5000, 3, 400);  // runs in the order files come, not by id
        // Ids 1, 8, ..., 4194. Run 1 spans 5000 to 6197 and run 3 spans 4000 to 6495, so those two
        // share ids such as 5000 and 5015.
        run(1, 7, 600);
        run(4000, 5, 500);  // meets the first run from 5000 on
        run(20000, 1, 50);
        // Ids 2, 9, ..., 2095. These are new ids that fill gaps between those of the second run.
        run(2, 7, 300);
        model->UpdateNewIdList(kind::Node);
        ASSERT_EQ(model->LastCount(kind::Node, nullptr), static_cast<long long>(want.size()));
        long long index = 1;
        for (const auto& w : want) {
            ASSERT_EQ(model->InternToExtern(index++, kind::Node), w.first);
            ASSERT_EQ(ReadNodeX(w.first), w.second) << w.first;
        }
        model->SetIdUpdateFlag(0);
        // Ids 6000 to 6398, many of them already in the sorted list from runs 1 and 3.
        run(6000, 2, 200);  // a second batch against the sorted copies
        run(3, 7, 100);
        model->UpdateNewIdList(kind::Node);
        ASSERT_EQ(model->LastCount(kind::Node, nullptr), static_cast<long long>(want.size()));
        index = 1;
        for (const auto& w : want) {
            ASSERT_EQ(model->InternToExtern(index++, kind::Node), w.first);
            ASSERT_EQ(ReadNodeX(w.first), w.second) << w.first;
        }
    }
}

TEST_F(IdListTest, SingleNewIdIsInsertedInPlace) {
    AddFile("deck.k");
    for (int id : {10, 20, 30, 40}) StoreNode(id, id);
    model->UpdateNewIdList(kind::Node);
    model->SetIdUpdateFlag(0);
    // One new id, merged in between 20 and 30.
    StoreNode(25, 25);
    model->UpdateNewIdList(kind::Node);
    std::vector<long long> ids;
    for (long long i = 1; i <= model->LastCount(kind::Node, nullptr); ++i)
        ids.push_back(model->InternToExtern(i, kind::Node));
    EXPECT_EQ(ids, (std::vector<long long>{10, 20, 25, 30, 40}));
    EXPECT_EQ(ReadNodeX(25), 25.0);
}

TEST_F(IdListTest, MergeDuringLoadRestoresMode) {
    AddFile("deck.k");
    struct Case {
        bool loading;
        int before, after;
    } cases[] = {{true, 0, 0}, {true, 1, 1}, {false, 0, 1}};
    for (const auto& c : cases) {
        model->SetLoading(c.loading);
        model->SetIdUpdateFlag(c.before);
        // A new id for each case gives every merge something to merge.
        StoreNode(1000 + c.before, 1);
        model->UpdateNewIdList(kind::Node);
        EXPECT_EQ(model->GetIdUpdateFlag(), c.after) << c.loading << c.before;
    }
    model->SetLoading(false);
    // A kind without a list is left alone.
    model->SetIdUpdateFlag(0);
    // Mat keeps no id list and 0 is no kind, so neither call merges anything or changes the flag.
    model->UpdateNewIdList(kind::Mat);
    model->UpdateNewIdList(0);
    EXPECT_EQ(model->GetIdUpdateFlag(), 0);
}

TEST_F(IdListTest, UpdateModeReplacesOrRefusesAndLogs) {
    AddFile("deck.k");
    // Flag 1 settles duplicates when the record is stored, not at a merge.
    model->SetIdUpdateFlag(1);
    auto mat = Record(kind::Ale, 5);
    struct Case {
        int action;
        int result;
        long long kept;
    } cases[] = {{2, 1, 222}, {1, 1, 222}, {0, 2, 111}};
    for (const auto& c : cases) {
        // Ids 7, 6 and 5, so each case starts without a copy.
        long long id = 5 + c.action;
        model->SetDuplicationAction(c.action);
        mat[2] = 111;
        EXPECT_EQ(model->NewEntity(id, kind::Mat, 80, mat.data()), 1);
        mat[0] = 1;  // a fresh record
        mat[2] = 222;
        EXPECT_EQ(model->NewEntity(id, kind::Mat, 80, mat.data()), c.result) << c.action;
        mat[0] = 1;
        KwdDataGetTool tool(true);
        long long size = 0;
        ASSERT_EQ(model->EntityPtSearch(id, kind::Mat, &size, tool), 1);
        EXPECT_EQ(static_cast<long long*>(tool.GetDataPtr())[2], c.kept);
    }
    auto lines = LogLines();
    // Each case logs one duplicate group: three groups in total.
    EXPECT_EQ(Count(lines, "Warning -Duplicate keyword: MAT input with ID="), 3);
    EXPECT_EQ(Count(lines, "Last one will be used"), 2);
    EXPECT_EQ(Count(lines, "First one will be used"), 1);
}

TEST_F(IdListTest, ExternalAndInternalIds) {
    AddFile("deck.k");
    const long long big = 1LL << 40;
    // label is 2^32 + 5. Its low 32 bits are 5, an id never stored.
    const long long label = (1LL << 32) + 5;
    for (long long id : {10LL, 20LL, label, big}) StoreNode(id, 0);
    model->UpdateNewIdList(kind::Node);
    struct E2I {
        long long id;
        int kind;
        long long want;
    } e2i[] = {
        {10, kind::Node, 1},
        {20, kind::Node, 2},
        {label, kind::Node, 3},
        {big, kind::Node, 4},
        {12, kind::Node, -12},
        {big + 1, kind::Node, -(big + 1)},                    // never cut to 32 bits
        {(1LL << 32) + 10, kind::Node, -((1LL << 32) + 10)},  // its low half (10) exists: still missing
        {(1LL << 32) + 1, kind::Node, -((1LL << 32) + 1)},
        {0, kind::Node, -1},
        {-5, kind::Node, -1},  // never a positive answer
        {10, kind::Mat, 0},    // a kind without list
        {10, 1447, -10},
        {10, 0, -10},
    };
    // Missing ids come back negated; 0 and negative ids give -1. Mat, which keeps no list, gives
    // 0. Kinds 1447 and 0 give -id.
    for (const auto& c : e2i) EXPECT_EQ(model->ExternToIntern(c.id, c.kind), c.want) << c.id << " " << c.kind;
    struct I2E {
        long long index;
        int kind;
        long long want;
    } i2e[] = {{1, kind::Node, 10}, {4, kind::Node, big}, {3, kind::Node, label}, {5, kind::Node, 0},
               {0, kind::Node, 0},  {-3, kind::Node, 3},  {1, kind::Mat, 0}};
    // Indexes past the count (5) or equal to 0 give 0. A negative index -3 gives back 3, undoing
    // the negation of a missing id.
    for (const auto& c : i2e) EXPECT_EQ(model->InternToExtern(c.index, c.kind), c.want) << c.index;
    EXPECT_TRUE(model->EntityExist(label, kind::Node));
    EXPECT_FALSE(model->EntityExist(5, kind::Node));
    EXPECT_FALSE(model->EntityExist(10, 1447));
    struct N {
        long long id;
        int lower;
        long long want;
    } neighbours[] = {{15, 1, 1}, {15, 0, 2}, {5, 1, 0}, {5, 0, 1}, {20, 0, 2}, {1LL << 50, 0, 0}, {1LL << 50, 1, 4}};
    for (const auto& c : neighbours) EXPECT_EQ(model->NeighborEntity(c.id, kind::Node, c.lower), c.want) << c.id;
    EXPECT_EQ(model->NeighborEntity(15, kind::Mat, 1), 0);
    // An unused id is returned as asked. A used or negative one gives the largest id plus one,
    // 2^40 + 1.
    EXPECT_EQ(model->largest_id_new(kind::Node, 11), 11);
    EXPECT_EQ(model->largest_id_new(kind::Node, 10), big + 1);
    EXPECT_EQ(model->largest_id_new(kind::Node, -1), big + 1);
    EXPECT_EQ(model->GetKindLargestID(kind::Node), big);
    KindManager* km = model->GetKindManager(kind::Node);
    ASSERT_NE(km, nullptr);
    // The offset is the record's place in the node file. A missing id gives -1.
    EXPECT_EQ(km->GetKwdPosOffInDBFileByID(10), 0);  // the first record lies at offset 0
    EXPECT_EQ(km->GetKwdPosOffInDBFileByID(11), -1);
    std::vector<long long> all(4);
    EXPECT_TRUE(km->GetAllEntityId(all.data()));
    EXPECT_EQ(all, (std::vector<long long>{10, 20, label, big}));
    std::vector<long long> nodeIds(4);
    // The char buffer is filled with 8-byte ids in sorted order, and the count is returned.
    EXPECT_EQ(model->GetNodeIds(reinterpret_cast<char*>(nodeIds.data())), 4);
    EXPECT_EQ(nodeIds, all);
}

TEST_F(IdListTest, LastCountIgnoresUnmergedIds) {
    AddFile("deck.k");
    StoreNode(1, 0);
    model->UpdateNewIdList(kind::Node);
    StoreNode(2, 0);  // still in update mode after the merge: sorted in at once
    EXPECT_EQ(model->LastCount(kind::Node, nullptr), 2);
    model->SetIdUpdateFlag(0);
    StoreNode(3, 0);
    // Id 3 is not merged, so the count stays 2, though the largest id already counts it.
    EXPECT_EQ(model->LastCount(kind::Node, nullptr), 2);
    EXPECT_EQ(model->GetKindLargestID(kind::Node), 3);
    EXPECT_EQ(model->LastCount(1447, nullptr), 0);
}

TEST(KindManagerSizes, InitialCapacityAndGrowth) {
    struct Case {
        int kind;
        long long capacity;
    } cases[] = {{kind::Node, 200000},
                 {kind::SolidElem, 200000},
                 {kind::InterpolationElem, 200000},
                 {700, 100000},
                 {1445, 50000},
                 {kind::CommaSeparatedValues, 50000},
                 {kind::Mat, 2000}};
    // The initial capacity depends on the kind.
    for (const auto& c : cases) EXPECT_EQ(KindManager::EntityInitSize(c.kind), c.capacity) << c.kind;
    KwdModel m(1);
    KindManager km(kind::Mat, 10, &m.GetStore());
    // Asking for 10 gets the kind's 2000, while asking for 5000 gets 5000. The larger of the two
    // is used.
    EXPECT_EQ(km.GetCapacity(), 2000);
    KindManager wide(kind::Mat, 5000, &m.GetStore());
    EXPECT_EQ(wide.GetCapacity(), 5000);
    EXPECT_EQ(KindManager(kind::Node, 1, &m.GetStore()).EntityShuffelSize(), 3000000);
    EXPECT_EQ(KindManager(kind::ShellElem, 1, &m.GetStore()).EntityShuffelSize(), 1250000);
    EXPECT_EQ(KindManager(kind::Mat, 1, &m.GetStore()).EntityShuffelSize(), 10000);
    EXPECT_EQ(KindManager(1445, 1, &m.GetStore()).EntityShuffelSize(), 10000000);
    // 2500 ids stored in descending order, past the capacity of 2000, force the list to grow.
    for (int i = 0; i < 2500; ++i) km.EntityIdUpdate(2500 - i, i * 8, 0);
    EXPECT_GE(km.GetCapacity(), 2500);
    km.QuickSortEntityId();
    EXPECT_EQ(km.GetSortedCount(), 2500);
    // Entry 1 holds the smallest id after sorting. Id 1 was the last stored, at i = 2499, so its
    // offset is 2499 * 8.
    EXPECT_EQ(km.GetEntIDList()[1].id, 1);
    EXPECT_EQ(km.GetEntIDList()[1].offset, 2499 * 8);
}

}  // namespace
