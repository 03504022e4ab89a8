// The entity store: records written, stamped, replaced, read back through
// handles, deleted, and refused when they do not fit.
#include <signal.h>
#include <sys/resource.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/model_fixture.h"
#include "util/scratch.h"

using namespace modeltest;

namespace {

using StoreTest = ModelTest;

long long Stamp(const long long* record) { return kwdrec::SubsystemOf(record[0]); }

// Each case must be refused with a return of 0 and must leave its own message as the newest log
// line. A negative byte count is reported with the same invalid-ID message as a bad id. An unknown
// kind (1447) and kind 0 share the kind message.
TEST_F(StoreTest, BadIdsAndKindsAreRefusedWithTheirMessage) {
    // The payload's contents do not matter here because every case is refused before anything is
    // stored.
    auto r = Record(kind::KeywordComment);
    struct Case {
        long long id;
        int kind;
        long long bytes;
        const char* line;
    } cases[] = {
        {0, kind::Mat, 32, "Invalid entity ID!  ** Prog Error:"},
        {-4, kind::Mat, 32, "Invalid entity ID!  ** Prog Error:"},
        {5, 1447, 32, "Entity Kind is not valid! Must be defined!  ** Prog Error:"},
        {5, 0, 32, "Entity Kind is not valid! Must be defined!  ** Prog Error:"},
        {5, kind::Mat, -8, "Invalid entity ID!  ** Prog Error:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model->NewEntity(c.id, c.kind, c.bytes, r.data()), 0);
        auto lines = LogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.line);
    }
    // After five refusals nothing for the kind exists: the count is 0, the read flag is clear, and
    // the entity database file was never created.
    EXPECT_EQ(model->LastCount(kind::Mat, nullptr), 0);
    EXPECT_FALSE(model->IsKindRead(kind::Mat));
    EXPECT_EQ(model->GetDBFile(DBF_ENT), nullptr);  // nothing was stored
}

// Ids are stored out of order, 12 then 4, so the largest id must stay 12 rather than follow the
// latest store.
TEST_F(StoreTest, StoreSetsLargestIdReadFlagAndModified) {
    AddFile("deck.k");
    auto r = Record(kind::KwdComment);
    EXPECT_EQ(model->NewEntity(12, kind::Mat, 48, r.data()), 1);
    EXPECT_EQ(model->NewEntity(4, kind::Mat, 48, r.data()), 1);
    EXPECT_EQ(model->GetKindLargestID(kind::Mat), 12);
    EXPECT_EQ(model->IsKindRead(kind::Mat), 1);
    EXPECT_TRUE(model->IsModelModified());
    // File 1 is the deck added above, and it is the file the stores were charged to.
    EXPECT_EQ(model->GetSubsysObj(1)->GetModified(), 1);
    EXPECT_EQ(model->GetSubsysObj(1)->GetEmpty(), 1);
    // Resetting clears both the model-wide flag and the per-file modified flag.
    model->ResetDBModifyKey();
    EXPECT_FALSE(model->IsModelModified());
    EXPECT_EQ(model->GetSubsysObj(1)->GetModified(), 0);
    // Bookkeeping kinds do not mark the model modified.
    auto line = Record(kind::Keyword);
    // Storing an undefined-keyword line succeeds but leaves the model unmodified after the reset
    // above.
    EXPECT_EQ(model->NewEntity(1, kind::UndefinedKeyword, 40, line.data()), 1);
    EXPECT_FALSE(model->IsModelModified());
}

// The file id is packed into the record's first word. A record that arrives with no id takes the
// current file, and one that already carries an id keeps it.
TEST_F(StoreTest, SubsystemStampIsKeptWhenPresent) {
    int deck = AddFile("deck.k");
    int inc = AddFile("inc.k", deck);
    model->SetCurSubsys(inc);
    auto fresh = Record(kind::KeywordComment);
    auto moved = Record(kind::KeywordComment);
    // ORs the deck's id into word 0 at the subsystem field, so this record arrives already stamped
    // with a file other than the current one.
    moved[0] |= static_cast<long long>(deck) << kwdrec::kSubsysShift;
    model->NewEntity(1, kind::Mat, 32, fresh.data());
    model->NewEntity(2, kind::Mat, 32, moved.data());
    // The id list is refreshed after storing and before any read by id, as every test here does.
    model->UpdateNewIdList(kind::Mat);
    KwdDataGetTool tool(true);
    long long size = 0;
    model->EntityPtSearch(1, kind::Mat, &size, tool);
    EXPECT_EQ(Stamp(static_cast<long long*>(tool.GetDataPtr())), inc);
    model->EntityPtSearch(2, kind::Mat, &size, tool);
    EXPECT_EQ(Stamp(static_cast<long long*>(tool.GetDataPtr())), deck);
    // Re-stored by a later step while another file is current: the record keeps its file.
    model->SetCurSubsys(deck);
    auto back = Record(kind::KeywordComment);
    // Copies the four words of record 2 as read back, stamp included, so the replacement carries
    // the deck's id.
    std::memcpy(back.data(), tool.GetDataPtr(), 32);
    back[3] = 99;
    ASSERT_EQ(model->EntityReplace(2, kind::Mat, 32, back.data()), 1);
    model->SetCurSubsys(inc);
    // Record 1 was stamped with the include file. Its copy is replaced while the deck is current,
    // and the stamp must still read as the include file.
    model->EntityPtSearch(1, kind::Mat, &size, tool);
    std::memcpy(back.data(), tool.GetDataPtr(), 32);
    model->SetCurSubsys(deck);
    model->EntityReplace(1, kind::Mat, 32, back.data());
    model->EntityPtSearch(1, kind::Mat, &size, tool);
    EXPECT_EQ(Stamp(static_cast<long long*>(tool.GetDataPtr())), inc);
    // A record with no stamp takes the current file.
    auto blank = Record(kind::KeywordComment);
    // An all-zero first word has no stamp, so this replacement takes the deck, which is current at
    // that point.
    model->EntityReplace(1, kind::Mat, 32, blank.data());
    model->EntityPtSearch(1, kind::Mat, &size, tool);
    EXPECT_EQ(Stamp(static_cast<long long*>(tool.GetDataPtr())), deck);
}

// Before any file is added the current id is 0. The first store creates file 1 and makes it
// current.
TEST_F(StoreTest, NoCurrentFileMakesOneAndInputFilesAreNotStamped) {
    EXPECT_EQ(model->GetCurSubsysID(), 0);
    auto r = Record(kind::KeywordComment);
    model->NewEntity(1, kind::Mat, 32, r.data());
    EXPECT_EQ(model->GetCurSubsysID(), 1);
    // The stamp is checked on the caller's own buffer, so storing writes the file id into the
    // record passed in.
    EXPECT_EQ(Stamp(r.data()), 1);
    std::vector<long long> info(4, 0);
    // Records of the input-file kind itself are left unstamped, and word 0 stays 0.
    model->NewEntity(1, kind::Subsystem, 32, info.data());
    EXPECT_EQ(info[0], 0);
}

// A replacement of the same size is written where the record was. A larger one moves, and the old
// bytes are counted as replaced.
TEST_F(StoreTest, ReplaceInPlaceOrMovedAndDeadBytesCounted) {
    AddFile("deck.k");
    auto r = Record(kind::KeywordComment, 7);
    model->NewEntity(3, kind::Mat, 32, r.data());
    model->UpdateNewIdList(kind::Mat);
    KindManager* km = model->GetKindManager(kind::Mat);
    long long before = km->GetKwdPosOffInDBFileByID(3);
    r[3] = 8;
    EXPECT_EQ(model->EntityReplace(3, kind::Mat, 32, r.data()), 1);
    // 32 bytes over 32 bytes: the position in the database file is unchanged.
    EXPECT_EQ(km->GetKwdPosOffInDBFileByID(3), before);
    auto longer = Record(kind::KwdComment, 9);
    EXPECT_EQ(model->EntityReplace(3, kind::Mat, 48, longer.data()), 1);
    EXPECT_NE(km->GetKwdPosOffInDBFileByID(3), before);
    // 40 is the old 32-byte record plus 8 bytes. This matches the 72 counted per 64-byte node in
    // the deletion test.
    EXPECT_EQ(model->GetDBFile(DBF_ENT)->GetReplacedBytes(), 40u);
    long long size = 0;
    char* copy = nullptr;
    ASSERT_EQ(model->EntityPtSearchHaveParam(3, kind::Mat, &size, &copy), 1);
    EXPECT_EQ(size, 48);
    // Word 5 is checked to hold 9, which shows the 48-byte payload landed at the moved position.
    EXPECT_EQ(reinterpret_cast<long long*>(copy)[5], 9);
    std::free(copy);
    // Id 4 was never stored, so the replacement is refused.
    EXPECT_EQ(model->EntityReplace(4, kind::Mat, 32, r.data()), 0);  // no such id
    EXPECT_EQ(model->EntityReplace(3, 2000, 32, r.data()), 0);
    EXPECT_EQ(LogLines().back(), "Entity Kind is not valid! Must be defined!  ** Prog Error:");
}

// Payloads are padded to the next multiple of 8 bytes. Every byte past the given count is zero,
// for elements and materials alike.
TEST_F(StoreTest, ElementRecordsKeepWholeWordsOfFourBytes) {
    AddFile("deck.k");
    std::vector<char> rec(48, 0x11);
    struct Case {
        int kind;
        long long bytes;
        long long payload;
        long long kept;
    } cases[] = {{kind::ShellElem, 42, 48, 42},
                 {kind::ShellElem, 44, 48, 44},
                 {kind::ShellElem, 40, 40, 40},
                 {kind::Mat, 44, 48, 44}};
    long long id = 1;
    for (const auto& c : cases) {
        std::memset(rec.data(), 0x11, rec.size());
        // The first eight bytes become the header: byte 0 is 1 and the rest are zero. Bytes 8
        // onward keep the 0x11 fill.
        rec[0] = 1;
        std::memset(rec.data() + 1, 0, 7);
        ASSERT_EQ(model->NewEntity(id, c.kind, c.bytes, rec.data()), 1);
        model->UpdateNewIdList(c.kind);
        char* copy = nullptr;
        long long size = 0;
        ASSERT_EQ(model->EntityPtSearchHaveParam(id, c.kind, &size, &copy), 1);
        // For example, 42 bytes read back as 48. Bytes 8 to 41 are 0x11 and bytes 42 to 47 are 0.
        EXPECT_EQ(size, c.payload) << c.kind << " " << c.bytes;
        for (long long i = 8; i < size; ++i) EXPECT_EQ(copy[i], i < c.kept ? 0x11 : 0) << i;
        std::free(copy);
        ++id;
    }
}

TEST_F(StoreTest, ReadsByIndexCheckTheirIndex) {
    AddFile("deck.k");
    // Nodes get ids 10, 20 and 30 with x equal to 1, 2 and 3, so internal index n maps to id 10n.
    for (int id = 1; id <= 3; ++id) StoreNode(id * 10, id);
    model->UpdateNewIdList(kind::Node);
    long long size = 0;
    KwdDataGetTool tool(false);
    // Index 2 is the second node, id 20, read back as a 64-byte record whose x is 2.0.
    EXPECT_EQ(model->EntityPtSearchIntern(2, kind::Node, &size, tool), 1);
    EXPECT_EQ(NodeX(static_cast<long long*>(tool.GetDataPtr())), 2.0);
    EXPECT_EQ(size, 64);
    // Index 0, index 4 (one past the three nodes) and index -1 are each refused with the
    // invalid-ID message.
    for (long long bad : {0LL, 4LL, -1LL}) {
        EXPECT_EQ(model->EntityPtSearchIntern(bad, kind::Node, &size, tool), 0);
        EXPECT_EQ(LogLines().back(), "Invalid entity ID!  ** Prog Error:");
    }
    // Materials have no list here. The log is unchanged, so the newest line is still the one from
    // the loop.
    EXPECT_EQ(model->EntityPtSearchIntern(1, kind::Mat, &size, tool), 0);  // no list: no message
    EXPECT_EQ(LogLines().back(), "Invalid entity ID!  ** Prog Error:");
    char buffer[64];
    EXPECT_EQ(model->EntityPtSearchInternHaveParam(3, kind::Node, &size, buffer, sizeof buffer), 1);
    EXPECT_EQ(NodeX(reinterpret_cast<long long*>(buffer)), 3.0);
    char small[16];
    // The node needs 64 bytes, so a 16-byte buffer is refused rather than partly filled.
    EXPECT_EQ(model->EntityPtSearchInternHaveParam(3, kind::Node, &size, small, sizeof small), 0);  // would not fit
    EXPECT_EQ(model->EntityPtSearchHaveParam(10, 0, &size, nullptr), 0);
    EXPECT_EQ(LogLines().back(), "Entity Kind is not valid! Must be defined!  ** Prog Error:");
    // Reads by id need an exact id, and 11 lies between the stored 10 and 20.
    EXPECT_EQ(model->EntityPtSearch(11, kind::Node, &size, tool), 0);
    EXPECT_EQ(model->EntityPtSearch(10, 1500, &size, tool), 0);
}

TEST_F(StoreTest, DeletionsKeepListsSortedAndCountDeadBytes) {
    AddFile("deck.k");
    // Six nodes: ids 10 to 60 at indices 1 to 6.
    for (int id = 1; id <= 6; ++id) StoreNode(id * 10, id);
    model->UpdateNewIdList(kind::Node);
    // Indices 5 and 2 name ids 50 and 20 in the list as it was before deleting. The repeated 5 is
    // dropped and 9 lies past the six nodes. The call still returns 1.
    long long indices[] = {5, 2, 5, 9};
    EXPECT_EQ(model->DeleteEntityInternArray(indices, 4, kind::Node), 1);
    std::vector<long long> ids;
    for (long long i = 1; i <= model->LastCount(kind::Node, nullptr); ++i)
        ids.push_back(model->InternToExtern(i, kind::Node));
    EXPECT_EQ(ids, (std::vector<long long>{10, 30, 40, 60}));
    // Two nodes removed at 72 bytes each, so 144 dead bytes.
    EXPECT_EQ(model->GetDBFile(DBF_NODE)->GetDeadBytes(), 2 * 72);  // a repeated index deletes once
    EXPECT_EQ(ReadNodeX(40), 4.0);
    EXPECT_EQ(model->DeleteEntityKnow(40, kind::Node), 1);
    EXPECT_EQ(model->DeleteEntityKnow(40, kind::Node), 0);
    // Only three nodes remain (10, 30 and 60), so index 9 is invalid.
    EXPECT_EQ(model->DeleteEntityIntern(9, kind::Node), 0);
    EXPECT_EQ(LogLines().back(), "Invalid entity ID!  ** Prog Error:");
    // Index 3 is id 60. Removing the highest id lowers the kind's largest id to 30.
    EXPECT_EQ(model->DeleteEntityIntern(3, kind::Node), 1);
    EXPECT_EQ(model->GetKindLargestID(kind::Node), 30);
    // An empty index array is a success that deletes nothing.
    EXPECT_EQ(model->DeleteEntityInternArray(indices, 0, kind::Node), 1);
    EXPECT_EQ(model->DeleteEntityInternArray(indices, 2, kind::Mat), 0);
    // Each call removes the current first node, 10 and then 30. Once the list is empty the read
    // flag and the largest id are cleared too.
    model->DeleteEntityIntern(1, kind::Node);
    model->DeleteEntityIntern(1, kind::Node);
    EXPECT_EQ(model->LastCount(kind::Node, nullptr), 0);
    EXPECT_EQ(model->IsKindRead(kind::Node), 0);
    EXPECT_EQ(model->GetKindLargestID(kind::Node), 0);
}

// Materials and their user-data-type records share ids. Deleting material 2 also removes data type
// 2 and leaves data type 1.
TEST_F(StoreTest, DeletingAMaterialDeletesItsUserDataType) {
    AddFile("deck.k");
    auto r = Record(kind::KeywordComment);
    for (int id : {1, 2}) {
        model->NewEntity(id, kind::Mat, 32, r.data());
        model->NewEntity(id, kind::MatUdefDatatype, 32, r.data());
    }
    model->UpdateNewIdList(kind::Mat);
    model->UpdateNewIdList(kind::MatUdefDatatype);
    EXPECT_EQ(model->DeleteEntityKnow(2, kind::Mat), 1);
    EXPECT_FALSE(model->EntityExist(2, kind::MatUdefDatatype));
    EXPECT_TRUE(model->EntityExist(1, kind::MatUdefDatatype));
}

// A material record with a parameter-use area: two header words, data, the
// area (count, then six slots per use).
std::vector<long long> RecordWithUses(bool title, std::vector<std::pair<long long, int>> uses) {
    // Word 1 holds the flag bits plus the area offset, 6 words, or 26 when a 20-word title block
    // follows. With four uses and no title the record is 6+1+24 = 31 words, or 248 bytes.
    const long long trail = 6;
    long long area = trail + (title ? 20 : 0);
    std::vector<long long> r(static_cast<size_t>(area + 1 + 6 * uses.size()), 0);
    r[0] = 1;
    r[1] = static_cast<long long>(kwdrec::kParamBit | (title ? kwdrec::kTitleBit : 0) | trail);
    // Words 2 to 5 hold 102 to 105 so that patched and unpatched slots can be told apart.
    for (long long s = 2; s < trail; ++s) r[static_cast<size_t>(s)] = 100 + s;
    if (title) std::memcpy(&r[trail], "Steel plate", 12);
    r[static_cast<size_t>(area)] = static_cast<long long>(uses.size());
    for (size_t i = 0; i < uses.size(); ++i) {
        ParaUseEntry e{};
        std::strcpy(e.name, "len");
        e.slot = uses[i].first;
        e.type = uses[i].second;
        // Each use is copied into its own six-word run after the count word.
        std::memcpy(&r[static_cast<size_t>(area + 1 + 6 * static_cast<long long>(i))], &e, sizeof e);
    }
    return r;
}

// Adds the deck, a parameter entity 1, and a global integer parameter named len with value 4 that
// belongs to that entity.
struct ParamStoreTest : StoreTest {
    void SetUp() override {
        StoreTest::SetUp();
        AddFile("deck.k");
        auto p = Record(kind::KeywordComment);
        model->NewEntity(1, kind::Parameter, 32, p.data());
        model->UpdateNewIdList(kind::Parameter);
        KwdPara len;
        std::strcpy(len.name, "len");
        len.type = 1;
        len.values[0].value.i = 4;
        len.entity = 1;
        model->GetGlobalParams().push_back(len);
    }
};

// Reads through a tool stop at the use area. Without a title that is 6 words, 48 bytes; with one
// it is 26 words, 208 bytes. Uses naming len are applied with its current value.
TEST_F(ParamStoreTest, ReadBackCutsTheUseAreaAndAppliesCurrentValues) {
    struct Case {
        bool title;
        long long cutBytes;
        int mdataOne;
    } cases[] = {{false, 48, 0}, {true, 208, 6}};
    long long id = 1;
    for (const auto& c : cases) {
        // The use of type -2 on slot 3 is read back as the double -4.0, and the use of type 1 on
        // slot 4 as the integer 4. Slot 99 lies past the record and slot 0 is the header.
        auto r = RecordWithUses(c.title, {{3, -2}, {4, 1}, {99, 1}, {0, 1}});
        // Byte count of the whole record, use area included, so the full-length read can be
        // compared against it.
        long long bytes = static_cast<long long>(r.size() * 8);
        ASSERT_EQ(model->NewEntity(id, kind::Mat, bytes, r.data()), 1);
        model->UpdateNewIdList(kind::Mat);
        KwdDataGetTool tool(true);
        long long size = 0;
        ASSERT_EQ(model->EntityPtSearch(id, kind::Mat, &size, tool), 1);
        EXPECT_EQ(size, c.cutBytes);
        EXPECT_EQ(model->GetKeywordMdataoneValue(), c.mdataOne);
        const long long* got = static_cast<long long*>(tool.GetDataPtr());
        double d;
        std::memcpy(&d, &got[3], sizeof d);
        EXPECT_EQ(d, -4.0);
        EXPECT_EQ(got[4], 4);
        EXPECT_EQ(got[2], 102);
        EXPECT_EQ(kwdrec::SubkindOf(got[0]), 1);
        // The bad uses (slot 99 past the record, slot 0 the header) were not applied.
        EXPECT_EQ(Count(LogLines(), "Invalid entity ID! "), 2 * static_cast<long long>(id));
        // Read as stored: the whole record, the values as they were.
        char* copy = nullptr;
        // The read with its own copy returns the whole record with the stored values, so slot 4
        // still holds 104.
        ASSERT_EQ(model->EntityPtSearchHaveParam(id, kind::Mat, &size, &copy), 1);
        EXPECT_EQ(size, bytes);
        EXPECT_EQ(reinterpret_cast<long long*>(copy)[4], 104);
        std::free(copy);
        if (c.title) {
            char title[200];
            // The title is taken from the cut record, whose size still covers the title block.
            model->PD_GetTitleFromMdata(kind::Mat, got, title, size);
            EXPECT_STREQ(title, "Steel plate");
        }
        ++id;
    }
}

// Word 6 is the use count when there is no title. A count of 1000 needs far more words than
// follow, so no use is applied and nothing is cut: full size, and slot 3 keeps 103.
TEST_F(ParamStoreTest, AreaOutsideTheRecordIsIgnored) {
    auto r = RecordWithUses(false, {{3, 1}});
    r[6] = 1000;  // a use count that cannot fit
    model->NewEntity(1, kind::Mat, static_cast<long long>(r.size() * 8), r.data());
    model->UpdateNewIdList(kind::Mat);
    KwdDataGetTool tool(true);
    long long size = 0;
    ASSERT_EQ(model->EntityPtSearch(1, kind::Mat, &size, tool), 1);
    EXPECT_EQ(size, static_cast<long long>(r.size() * 8));
    EXPECT_EQ(static_cast<long long*>(tool.GetDataPtr())[3], 103);
}

TEST_F(StoreTest, SlotWritesStayInsideTheRecord) {
    AddFile("deck.k");
    auto r = Record(kind::Keyword);
    // 40 bytes means words 0 to 4, so slot 4 is the last one that can be written.
    model->NewEntity(1, kind::Mat, 40, r.data());
    model->UpdateNewIdList(kind::Mat);
    long long v = 77;
    EXPECT_EQ(model->EntityWriteSlots(1, kind::Mat, 4, &v, 8), 1);
    KwdDataGetTool tool(true);
    long long size = 0;
    model->EntityPtSearch(1, kind::Mat, &size, tool);
    EXPECT_EQ(static_cast<long long*>(tool.GetDataPtr())[4], 77);
    char text[17] = "sixteen letters!";
    struct Case {
        long long index, slot;
        const void* data;
        long long bytes;
    } bad[] = {{1, 5, &v, 8}, {1, 4, text, 16}, {1, -1, &v, 8}, {2, 2, &v, 8}, {0, 2, &v, 8}, {1, 2, &v, -8}};
    for (const auto& c : bad) {
        EXPECT_EQ(model->EntityWriteSlots(c.index, kind::Mat, c.slot, c.data, c.bytes), 0) << c.slot;
        EXPECT_EQ(LogLines().back(), "Invalid entity ID!  ** Prog Error:");
    }
    // 16 bytes from slot 3 fill words 3 and 4 exactly, so the write is accepted.
    EXPECT_EQ(model->EntityWriteSlots(1, kind::Mat, 3, text, 16), 1);
}

// Width 10. Type 2 values print with nine characters plus any sign, and switch to exponent form
// when large (12344) or small (0.0005). Zero prints as 0.0. With link -4864 a whole value prints
// as an integer.
TEST_F(StoreTest, FieldTextAndTitles) {
    struct Num {
        int link, type;
        long long i;
        double d;
        const char* text;
    } cases[] = {{0, 2, 0, 0.0, "0.0"},
                 {0, 2, 0, 12344.0, "1.234e+04"},
                 {0, 2, 0, 0.0005, "5.000e-04"},
                 {0, 2, 0, 1.5, "1.5000000"},
                 {0, 2, 0, 12.25, "12.250000"},
                 {0, 2, 0, 123.5, "123.50000"},
                 {0, 2, 0, 1234.5, "1234.5000"},
                 {0, 2, 0, -2.5, "-2.5000000"},
                 {-4864, 2, 0, -7.0, "-7"},
                 {-4864, 2, 0, 7.25, "7.2500000"},
                 {0, 1, 42, 0, "42"},
                 {0, -1, -3, 0, "-3"},
                 {0, 7, 1, 1, ""}};
    // Types 1 and -1 print the integer argument. Type 7 yields an empty string.
    for (const auto& c : cases) EXPECT_EQ(model->EncodeSingleFieldText(c.link, c.type, 10, &c.i, &c.d), c.text) << c.d;
    char out[64];
    const long long text[2] = {0x6f6c6c6568LL, 0};  // "hello"
    // Width 3 keeps only the first three characters of the text words.
    model->EncodeSingleField(0, 0, 3, text, nullptr, out);
    EXPECT_STREQ(out, "hel");

    // Part titles start at word 2 and contact titles at word 3.
    std::vector<long long> part(32, 0);
    std::memcpy(&part[2], "Door inner", 11);
    model->PD_GetTitleFromMdata(kind::Part, part.data(), out, 256);
    EXPECT_STREQ(out, "Door inner");
    std::vector<long long> contact(30, 0);
    std::memcpy(&contact[3], "Contact A", 10);
    model->PD_GetTitleFromMdata(kind::Contact, contact.data(), out, 240);
    EXPECT_STREQ(out, "Contact A");
    std::vector<long long> mat(4, 0);
    // With no title bit in word 1 the material title is empty.
    model->PD_GetTitleFromMdata(kind::Mat, mat.data(), out, 32);
    EXPECT_STREQ(out, "");
    mat[1] = static_cast<long long>(kwdrec::kTitleBit | 3);  // title block past the record
    std::memcpy(&mat[3], "abcdefg", 8);
    // With 32 bytes the record spans words 0 to 3, so the eight title bytes at word 3 lie inside
    // it. With 24 bytes they lie past its end and the title comes back empty.
    model->PD_GetTitleFromMdata(kind::Mat, mat.data(), out, 32);
    EXPECT_STREQ(out, "abcdefg");
    model->PD_GetTitleFromMdata(kind::Mat, mat.data(), out, 24);
    EXPECT_STREQ(out, "");
}

TEST_F(StoreTest, SizePresetsAndFirstNodeFile) {
    struct Case {
        unsigned long long add;
        int level;
    } steps[] = {{999999999ULL, 4}, {1, 5}, {1000000000ULL, 5}, {1000000000ULL, 6}};
    for (const auto& s : steps) {
        model->CheckFileSizeAndSetModelSize(s.add);
        EXPECT_EQ(model->GetDBModelSizeLevel(), s.level);
    }
    // Asking for the small preset does not lower a level already reached.
    model->SetDBModelSize("small");
    EXPECT_EQ(model->GetDBModelSizeLevel(), 6);
    int init = 0, grow = 0;
    // At level 6 the node file starts at 20000000 and grows by 10000000.
    model->GetDBSizes(DBF_NODE, &init, &grow);
    EXPECT_EQ(init, 20000000);
    EXPECT_EQ(grow, 10000000);
    // A second model starts back at level 4, apart from the first model's level.
    auto fresh = NewModel(2);
    EXPECT_EQ(fresh->GetDBModelSizeLevel(), 4);
    auto r = NodeRecord(1, 0);
    fresh->NewEntity(1, kind::Node, 64, r.data());
    ASSERT_NE(fresh->GetDBFile(DBF_NODE), nullptr);
    // A large preset sets the growth, not a first size: the file holds one node.
    EXPECT_LE(fresh->GetDBFile(DBF_NODE)->GetCapacity(), 64 << 10);
    // Only nodes were stored, so only the node file exists.
    EXPECT_EQ(fresh->GetDBFile(DBF_ENT), nullptr);
    fresh->SetDBModelSize("XHUGE");
    EXPECT_EQ(fresh->GetDBModelSizeLevel(), 5);
}

TEST_F(StoreTest, SubsystemList) {
    // With no files yet, the next file id is 1. After three files it is 4.
    EXPECT_EQ(model->GetNewSubsysID(), 1);
    int deck = AddFile("deck.k");
    AddFile("a.k", deck);
    int b = AddFile("b.k", deck);
    EXPECT_EQ(model->GetNewSubsysID(), 4);
    int pos = -1;
    EXPECT_TRUE(model->SubsystemExist(b, &pos));
    // Position is zero-based in order added: deck 0, a.k 1, b.k 2. An unknown id sets it to 0.
    EXPECT_EQ(pos, 2);
    EXPECT_FALSE(model->SubsystemExist(7, &pos));
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(model->GetSubsysPID(b), deck);
    EXPECT_EQ(model->GetSubsysPID(deck), 0);
    EXPECT_EQ(model->GetSubsysPID(9), 0);
    // Setting an unknown file fails and leaves the last added file, b.k, current.
    EXPECT_FALSE(model->SetCurSubsys(9));
    EXPECT_EQ(model->GetCurSubsysID(), b);
    char out[sizeof(int)];
    EXPECT_EQ(model->GetSubsytemNum(out), 3);
}

// A full disk refuses the store; it never raises a signal. Run in a child
// process whose file-size limit stands in for the disk.
void FillUntilRefused(ModelTest& t) {
    // With SIGXFSZ ignored, a write past the file-size limit fails instead of killing the process,
    // so the store can report the failure.
    signal(SIGXFSZ, SIG_IGN);
    t.AddFile("deck.k");
    auto r = Record(kind::DefineDeInjectShape, 3);  // 8000 bytes a record
    long long stored = 0;
    for (int id = 1; id <= 1500; ++id) {
        // The limit is set only after the first record, so the database file is created and holds
        // at least one record.
        if (id == 2) {
            struct rlimit lim;
            // At 8000 bytes a record, a 4000000-byte limit is reached well before 1500 records.
            lim.rlim_cur = lim.rlim_max = 4000000;
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        if (t.model->NewEntity(id, kind::Mat, 8000, r.data()) == 1) ++stored;
    }
    t.model->UpdateNewIdList(kind::Mat);
    // Every refused store must have left nothing behind: the kind's count equals the number of
    // successful stores.
    bool refused = stored < 1500 && t.model->LastCount(kind::Mat, nullptr) == stored;
    auto lines = t.LogLines();
    bool logged =
        ModelTest::Count(lines, "System did not allocate requested memory! Serious System Error  ** Error:") > 0;
    KwdDataGetTool tool(true);
    long long size = 0;
    // The last record stored before the limit must still read back whole.
    bool readable = t.model->EntityPtSearch(stored, kind::Mat, &size, tool) == 1 && size == 8000;
    // The outcome reaches the parent only as the exit code. _Exit skips destructors and atexit
    // handlers.
    std::_Exit(refused && logged && readable ? 0 : 1);
}

// EXPECT_EXIT runs the body in a child process, so the file-size limit and signal setting do not
// touch later tests.
TEST_F(StoreTest, NoSpaceRefusesTheStore) { EXPECT_EXIT(FillUntilRefused(*this), ::testing::ExitedWithCode(0), ""); }

}  // namespace

namespace {

using AccessorTest = modeltest::ModelTest;

TEST_F(AccessorTest, DefaultsAndVersions) {
    EXPECT_EQ(model->GetModelID(), 1);
    EXPECT_EQ(model->GetKeywordVersion(), 7);
    EXPECT_EQ(model->GetOutVersion(), 0);
    EXPECT_EQ(model->GetQuillProcess(), 2);
    EXPECT_EQ(model->GetDuplicationAction(), 2);
    EXPECT_EQ(model->GetFirstOrLast(), 2);
    EXPECT_EQ(model->GetIdUpdateFlag(), 0);
    EXPECT_EQ(model->GetOutputProcess(), 0);
    EXPECT_EQ(model->GetParameterDuplicateFlag(), -1);
    EXPECT_STREQ(model->GetKindName(kind::Node), "NODE");
    EXPECT_STREQ(model->GetKindName(kind::Part), "PART");
    // An undefined kind has no name. EntityName writes a fixed fallback text instead.
    EXPECT_EQ(model->GetKindName(1447), nullptr);
    char name[48];
    model->EntityName(kind::Mat, name);
    EXPECT_STREQ(name, "MAT");
    model->EntityName(1446, name);
    EXPECT_STREQ(name, "Unknown Entity");
    // Reading raises the output version to every newer card read; the
    // keyword version starts at 7.
    model->SetHarbexKeywordVersion(5);
    // Output version tracks the highest version read: 5, still 5 after 3, then 9. The keyword
    // version only rises once a read exceeds its starting 7.
    EXPECT_EQ(model->GetKeywordVersion(), 7);
    EXPECT_EQ(model->GetOutVersion(), 5);
    model->SetHarbexKeywordVersion(3);
    EXPECT_EQ(model->GetOutVersion(), 5);
    model->SetHarbexKeywordVersion(9);
    EXPECT_EQ(model->GetKeywordVersion(), 9);
    EXPECT_EQ(model->GetOutVersion(), 9);
    // A version the caller chose is kept.
    model->SetOutVersion(4);
    model->SetHarbexKeywordVersion(12);
    EXPECT_EQ(model->GetKeywordVersion(), 12);
    EXPECT_EQ(model->GetOutVersion(), 4);
    EXPECT_EQ(model->IsKindRead(-1), 0);
    EXPECT_EQ(model->GetKindLargestID(2000), 0);
    model->SetKindLargestID(2000, 5);  // ignored
    model->SetKindLargestID(kind::Node, 5);
    // A smaller largest id does not replace a larger one, so 5 stays.
    model->SetKindLargestID(kind::Node, 3);
    EXPECT_EQ(model->GetKindLargestID(kind::Node), 5);
}

TEST_F(AccessorTest, BigIdVariants) {
    struct Case {
        int code;
        bool wide;
    } cases[] = {{kwcode::Node, true},
                 {kwcode::NodeRigidSurface, true},
                 {kwcode::NodeScalar, true},
                 {kwcode::ElementSolid, true},
                 {kwcode::ElementSolidT20, true},
                 {kwcode::ElementShellShl4ToShl8, true},
                 {kwcode::BoundaryPrescribedFinalGeometry, true},
                 {kwcode::InitialFoamReferenceGeometryRamp, true},
                 {kwcode::Mat3ParameterBarlat, false},
                 {kwcode::Part, false}};
    // The node, element and geometry codes listed may load with wide ids. The material and part
    // codes may not.
    for (const auto& c : cases) EXPECT_EQ(KwdModel::IsKeywordCanLoadAsBigIDFmt(c.code), c.wide) << c.code;
}

TEST_F(AccessorTest, ActualIdOnlyWithTheSettingAndTitleFromTheDeck) {
    AddFile("deck.k");
    StoreNode(4, 0);
    model->UpdateNewIdList(kind::Node);
    EXPECT_EQ(model->GetActualKwdIdByKind(kind::Node), 0);  // the setting is 0
    char title[40];
    // With no title record, the default text is returned and the result is 0.
    EXPECT_EQ(model->GetHarbexModelTitle(title), 0);
    EXPECT_STREQ(title, "Harbex keyword deck by Quill");
    std::vector<long long> t(12, 0);
    t[0] = 1;
    // Header word 1, then the text from word 1 on. Its 63 characters and terminator fit in words 1
    // to 8 of the 12.
    std::strcpy(reinterpret_cast<char*>(&t[1]), "A crash model title that is longer than thirty-five characters");
    model->NewEntity(1, kind::Title, static_cast<long long>(t.size() * 8), t.data());
    model->UpdateNewIdList(kind::Title);
    EXPECT_EQ(model->GetHarbexModelTitle(title), 1);
    // The returned title is cut to its first 35 characters.
    EXPECT_EQ(std::string(title),
              std::string("A crash model title that is longer than thirty-five characters").substr(0, 35));
}

TEST_F(AccessorTest, DatabaseFileNames) {
    AddFile("deck.k");
    StoreNode(1, 0);
    auto r = modeltest::Record(kind::KwdComment);
    model->NewEntity(1, kind::ShellElem, 48, r.data());
    // Six 1024-byte slots prefilled with 'x' show which slots were written.
    std::vector<char> out(6 * 1024, 'x');
    model->GetDBFileName(out.data());
    EXPECT_EQ(std::string(out.data()), model->GetDBFile(DBF_NODE)->GetFileName());
    // Slot 0 names the node file and slot 1 the element file.
    EXPECT_EQ(std::string(out.data() + 1024), model->GetDBFile(DBF_ELEM)->GetFileName());
    EXPECT_EQ(out[2 * 1024], 'x');  // no Cad file: left as it was
}

// With every scratch module taken, a copying read must still succeed on its own allocation,
// reporting module 0.
TEST_F(AccessorTest, CopyHandlesFallBackToTheHeap) {
    AddFile("deck.k");
    StoreNode(1, 2.5);
    model->UpdateNewIdList(kind::Node);
    MemScratch* s = MemScratch::GetMemScratchInstance();
    std::vector<int> taken;
    for (;;) {
        int m = 0;
        // Requests modules until the scratch pool refuses, keeping each one so it can be freed
        // afterwards.
        if (!s->ModuleManager(&m, 8, MemScratch::OP_NEW)) break;
        taken.push_back(m);
    }
    {
        KwdDataGetTool tool(true);
        long long size = 0;
        ASSERT_EQ(model->EntityPtSearch(1, kind::Node, &size, tool), 1);
        EXPECT_EQ(tool.m_module, 0);
        EXPECT_EQ(modeltest::NodeX(static_cast<long long*>(tool.GetDataPtr())), 2.5);
    }
    // Returns every module so later tests find the scratch pool as it was.
    for (int m : taken) s->ModuleManager(&m, 0, MemScratch::OP_FREE);
}

TEST_F(AccessorTest, FirstReadOrderOfAGroup) {
    KEYWORD_MAINGROUP* row = nullptr;
    // The table ends at a row with no group or a group number of 0 or less. A lastkind of 0 means
    // the row covers only its firstkind.
    for (KEYWORD_MAINGROUP* r = keywordbt_status; r->group && r->kgroup > 0; ++r) {
        int last = r->lastkind ? r->lastkind : r->firstkind;
        if (kind::Node >= r->firstkind && kind::Node <= last) {
            row = r;
            break;
        }
    }
    ASSERT_NE(row, nullptr);
    int saved = row->readorder;
    row->readorder = 0;
    // The first read of the group gets read order 1 and records 1 as the largest input-order id.
    model->SetReadKeywordOrder(kind::Node, 0);
    EXPECT_EQ(row->readorder, 1);
    EXPECT_EQ(model->GetKindLargestID(kind::InputOrder), 1);
    // A second read of the same group changes neither the order nor the counter.
    model->SetReadKeywordOrder(kind::Node, 1);
    EXPECT_EQ(row->readorder, 1);
    EXPECT_EQ(model->GetKindLargestID(kind::InputOrder), 1);
    EXPECT_EQ(model->GetReadOrderCounter(), 1);
    // The table row is put back so later tests see its original read order.
    row->readorder = saved;
}

}  // namespace
