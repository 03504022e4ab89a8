// The store's own interface: ids assigned by StoreNext, the id mode passed to
// each call, the one record fetch, and the parameter hook of records read back.
#include <cstdlib>
#include <cstring>

#include "schema/kinds.h"
#include "store/entity_store.h"
#include "support/model_fixture.h"

using namespace modeltest;

namespace {

// Fixture that reaches the store through the fixture's model, so records stored here are the ones
// the model's lookups and merges see.
struct EntityStoreTest : ModelTest {
    EntityStore& Store() { return model->GetStore(); }
    // Builds a record from Record(4, fill) and stores it with a size of 32 bytes, which is four
    // 8-byte slots. Returns NewEntity's result, and the tests expect 1 when the record is taken.
    long long StoreRecord(long long id, int kind, IdMode mode, long long fill = 0) {
        auto r = Record(4, fill);
        return Store().NewEntity(id, kind, 32, r.data(), mode);
    }
};

TEST_F(EntityStoreTest, StoreNextTakesTheNextIdAndIsFoundAtOnce) {
    AddFile("deck.k");
    auto r = Record(4);
    for (IdMode mode : {IdMode::Append, IdMode::Sorted}) {
        // Each mode gets its own kind, so the ids handed out in the first pass do not raise the
        // largest id seen in the second.
        const int kind = mode == IdMode::Append ? kind::Mat : kind::Part;
        EXPECT_EQ(Store().StoreNext(kind, r.data(), 32, mode), 1);
        EXPECT_EQ(Store().StoreNext(kind, r.data(), 32, mode), 2);
        ASSERT_EQ(StoreRecord(12, kind, mode), 1);
        // After this merge the largest Mat or Part id is 12, so the next StoreNext returns 12 + 1
        // = 13 rather than 3.
        Store().UpdateNewIdList(kind);
        EXPECT_EQ(Store().StoreNext(kind, r.data(), 32, mode), 13);
        EXPECT_TRUE(Store().EntityExist(13, kind));
        // The four ids are 1, 2, 12 and 13. The id 13 from StoreNext is counted and found without
        // a further merge, in both modes.
        EXPECT_EQ(Store().LastCount(kind, nullptr), 4);
    }
    // Refused records assign nothing.
    EXPECT_EQ(Store().StoreNext(0, r.data(), 32, IdMode::Sorted), 0);
    // A negative size is refused like kind 0. Neither refused call moves the largest Mat id past
    // 13.
    EXPECT_EQ(Store().StoreNext(kind::Mat, r.data(), -8, IdMode::Sorted), 0);
    EXPECT_EQ(Store().GetKindLargestID(kind::Mat), 13);
}

TEST_F(EntityStoreTest, TheModeOfTheCallDecidesNotTheModelsFlag) {
    AddFile("deck.k");
    // Flag 0 would mean append mode, yet the Sorted call below still puts id 5 in its sorted
    // place.
    model->SetIdUpdateFlag(0);
    ASSERT_EQ(StoreRecord(5, kind::Mat, IdMode::Sorted), 1);
    EXPECT_TRUE(Store().EntityExist(5, kind::Mat));  // at its sorted place without a merge
    ASSERT_EQ(StoreRecord(3, kind::Mat, IdMode::Append), 1);
    EXPECT_FALSE(Store().EntityExist(3, kind::Mat));  // appended: found after the merge
    // Storing in either mode leaves the model's flag untouched. Only a merge outside a load
    // changes it.
    EXPECT_EQ(model->GetIdUpdateFlag(), 0);
    model->SetLoading(true);
    Store().UpdateNewIdList(kind::Mat);
    EXPECT_TRUE(Store().EntityExist(3, kind::Mat));
    EXPECT_EQ(Store().DefaultIdMode(), IdMode::Append);  // a merge inside a load keeps the mode
    model->SetLoading(false);
    // Outside a load the merge switches the store to sorted mode and the model's flag to 1.
    Store().UpdateNewIdList(kind::Mat);
    EXPECT_EQ(Store().DefaultIdMode(), IdMode::Sorted);
    EXPECT_EQ(model->GetIdUpdateFlag(), 1);

    // A sorted store of an id already there is a duplicate: the last one is kept by default.
    ASSERT_EQ(StoreRecord(5, kind::Mat, IdMode::Sorted, 9), 1);
    // The count is 2, for ids 3 and 5, because the second copy of 5 replaces the first instead of
    // adding an entry.
    EXPECT_EQ(Store().LastCount(kind::Mat, nullptr), 2);
    KwdDataGetTool tool(true);
    // The true argument asks for the record as stored, not cut at any parameter area.
    RecordRead read = RecordRead::Into(tool, true);
    ASSERT_EQ(Store().FetchById(5, kind::Mat, read), 1);
    // Slot 3 holds the fill 9 of the second copy, which shows the later copy was kept.
    EXPECT_EQ(static_cast<long long*>(tool.GetDataPtr())[3], 9);
}

TEST_F(EntityStoreTest, EveryFetchFormReadsTheSameRecord) {
    AddFile("deck.k");
    ASSERT_EQ(StoreRecord(7, kind::Mat, IdMode::Sorted, 42), 1);
    KwdDataGetTool tool(true);
    char buffer[64] = {};
    char* copy = nullptr;
    // The three read targets are a tool, a fixed 64-byte buffer, and a pointer that receives a
    // newly allocated copy, which the caller releases with std::free below.
    RecordRead reads[] = {RecordRead::Into(tool), RecordRead::Into(buffer, sizeof buffer), RecordRead::Into(&copy)};
    for (RecordRead& read : reads) {
        ASSERT_EQ(Store().FetchById(7, kind::Mat, read), 1);
        EXPECT_EQ(read.size, 32);
        // Which field of the read is set shows where the record was written.
        const long long* rec = read.tool     ? static_cast<long long*>(tool.GetDataPtr())
                               : read.buffer ? reinterpret_cast<long long*>(buffer)
                                             : reinterpret_cast<long long*>(copy);
        EXPECT_EQ(rec[2], 42);
        EXPECT_EQ(rec[3], 42);
    }
    std::free(copy);

    // A buffer too small, nowhere to read to, an id or index that is not there: nothing read.
    RecordRead small = RecordRead::Into(buffer, 16);
    // The 16-byte buffer is smaller than the 32-byte record, so Fetch by index 1 reads nothing.
    EXPECT_EQ(Store().Fetch(1, kind::Mat, small), 0);
    RecordRead nowhere;
    EXPECT_EQ(Store().Fetch(1, kind::Mat, nowhere), 0);
    RecordRead missing = RecordRead::Into(tool);
    // Only id 7 was stored. FetchById misses on id 8, and Fetch misses on index 2 because there is
    // only one entry.
    EXPECT_EQ(Store().FetchById(8, kind::Mat, missing), 0);
    // A failed fetch leaves the size at 0.
    EXPECT_EQ(missing.size, 0);
    EXPECT_EQ(Store().Fetch(2, kind::Mat, missing), 0);
}

TEST_F(EntityStoreTest, ARecordStoredOutsideAnyFileMakesAFileWithItsReader) {
    ASSERT_EQ(StoreRecord(4, kind::Mat, IdMode::Sorted), 1);
    // With no file added, storing creates one file and makes it the current subsystem, number 1.
    EXPECT_EQ(model->GetFiles().Count(), 1);
    EXPECT_EQ(model->GetCurSubsysID(), 1);
    KwdSubsys* reader = model->GetSubsysObj(1);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(&reader->GetFile(), model->GetFiles().Find(1));
    // The reader made for this file reports GetEmpty() == 1.
    EXPECT_EQ(reader->GetEmpty(), 1);
    EXPECT_EQ(model->GetSubsystems().size(), 1u);
    KwdDataGetTool tool(true);
    RecordRead read = RecordRead::Into(tool, true);
    ASSERT_EQ(Store().FetchById(4, kind::Mat, read), 1);
    // Slot 0 of the stored record carries subsystem 1.
    EXPECT_EQ(kwdrec::SubsystemOf(static_cast<long long*>(tool.GetDataPtr())[0]), 1);
    // The generated file takes number 1, so the next subsystem added is 2.
    EXPECT_EQ(model->AddNewSubsystem(nullptr, 1), 2);  // the next file follows it
}

// Records what the store asks of the parameter table.
struct FakeParameters : RecordParameterHook {
    std::string name;
    // -1 marks that Apply has not been called.
    long long slot = -1, recordSlots = -1;
    // Keeps what the store passed and writes 77 at the given slot, so the test can see the hook's
    // value in the record that is read back.
    void Apply(int, const char* n, long long* record, long long s, int, long long, long long slots) override {
        name = n;
        slot = s;
        recordSlots = slots;
        record[s] = 77;
    }
    bool ValueText(const char* n, std::string* value) override {
        // Only "width" has a value. Any other name reports false and leaves value alone.
        if (std::strcmp(n, "width") != 0) return false;
        *value = "2.5";
        return true;
    }
};

TEST_F(EntityStoreTest, ReadsCutAtTheParameterAreaGetValuesThroughTheHook) {
    AddFile("deck.k");
    FakeParameters params;
    Store().SetParameterHook(&params);
    // Header, two data slots, the use area at slot 4: one use of "width" in slot 2.
    std::vector<long long> r(11, 0);
    r[0] = 1;
    // The parameter bit with 4 in the low bits marks the use area as starting at slot 4. The hook
    // later receives 4 as the record's slot count.
    r[1] = static_cast<long long>(kwdrec::kParamBit | 4ULL);
    r[2] = 5;
    // Slot 4 holds the number of uses, which is one. The use entry itself is copied from slot 5
    // onward, and the whole record is 11 slots, or 88 bytes.
    r[4] = 1;
    ParaUseEntry use{};
    std::strcpy(use.name, "width");
    use.slot = 2;
    use.type = 2;
    std::memcpy(&r[5], &use, sizeof use);
    ASSERT_EQ(Store().NewEntity(3, kind::Mat, 88, r.data(), IdMode::Sorted), 1);

    KwdDataGetTool tool(true);
    RecordRead cut = RecordRead::Into(tool);
    ASSERT_EQ(Store().FetchById(3, kind::Mat, cut), 1);
    // The cut read stops at the use area: 4 slots, or 32 bytes.
    EXPECT_EQ(cut.size, 32);
    // Slot 2 held 5 when stored. The hook replaced it with 77 in the copy that was read.
    EXPECT_EQ(static_cast<long long*>(tool.GetDataPtr())[2], 77);
    EXPECT_EQ(params.name, "width");
    EXPECT_EQ(params.slot, 2);
    EXPECT_EQ(params.recordSlots, 4);

    KwdDataGetTool whole(true);
    RecordRead asStored = RecordRead::Into(whole, true);
    ASSERT_EQ(Store().FetchById(3, kind::Mat, asStored), 1);
    EXPECT_EQ(asStored.size, 88);
    // The as-stored read returns all 88 bytes, and slot 2 still holds the stored 5.
    EXPECT_EQ(static_cast<long long*>(whole.GetDataPtr())[2], 5);

    // The hook answers only "width", so "&Width" reaches it without the '&' and in lower case. A
    // name the hook refuses comes back unchanged.
    EXPECT_EQ(Store().EncodeSingleFieldText(0, 0, 10, nullptr, nullptr, "&Width"), "2.5");
    EXPECT_EQ(Store().EncodeSingleFieldText(0, 0, 10, nullptr, nullptr, "&depth"), "&depth");
    // The hook points at a local, so it is cleared before the test returns.
    Store().SetParameterHook(nullptr);
}

}  // namespace
