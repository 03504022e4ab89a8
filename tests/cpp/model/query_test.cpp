// Keyword-name queries and edits for callers over records stored straight into a model.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <variant>

#include "schema/kinds.h"
#include "schema/record_format.h"
#include "schema/utility.h"
#include "support/model_fixture.h"

namespace {

using modeltest::ModelTest;
using Value = std::variant<long long, double, std::string>;

// A record of the variant "MAIN_OPTION" (or a bare MAIN) with fields set by name.
struct Built {
    // The record kind, taken as the option row's opcode divided by 1000 with integer division. For
    // example, an opcode of 5003 gives kind 5.
    int kind = 0;
    // The record as 8-byte slots. Slot 0 holds the 1-based option row.
    std::vector<long long> slots;
};

// Builds an in-memory record for MAIN or MAIN_OPTION. It finds the main group and matches the
// option to a row, using row 0 when the option is empty. It sizes the zero-filled slots from that
// row's opcode, then copies each named value into the slot of the field with that name. Integers
// and reals take 8 bytes. A text's bytes are copied without a terminator into the zero-filled
// slots.
Built Make(const std::string& main, const std::string& option, const std::map<std::string, Value>& values) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = 0;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup(main.c_str(), &aliases, &kgroup);
    EXPECT_NE(group, nullptr) << main;
    // An empty option picks the group's first row. The check below expects a non-negative row for
    // any named option.
    const int row = option.empty() ? 0 : KwdUtility::MatchSubKeyword1(option.c_str(), group, aliases);
    EXPECT_GE(row, 0) << option;
    Built b;
    b.kind = group[row].opcode / 1000;
    b.slots.assign(static_cast<size_t>(KwdUtility::GetKeywordDataSize(group, group[row].opcode)), 0);
    // Slot 0 records the variant as its 1-based row, and VariantRecordFields takes the same number
    // to pick the field layout.
    b.slots[0] = row + 1;
    const std::vector<RecordField> fields = VariantRecordFields(b.kind, row + 1);
    for (const auto& [name, v] : values) {
        const RecordField* f = FieldNamed(fields, name.c_str());
        EXPECT_NE(f, nullptr) << name;
        // A misspelled name is reported by the expectation above and then skipped, so nothing is
        // written at a bad slot.
        if (!f) continue;
        char* at = reinterpret_cast<char*>(&b.slots[static_cast<size_t>(f->slot)]);
        if (const long long* i = std::get_if<long long>(&v))
            std::memcpy(at, i, 8);
        else if (const double* d = std::get_if<double>(&v))
            std::memcpy(at, d, 8);
        else
            std::memcpy(at, std::get<std::string>(v).c_str(), std::get<std::string>(v).size());
    }
    return b;
}

// Does the same group and row lookup as Make, but only returns the slot index of one named field.
// It returns -1 when that variant has no such field, and it checks no expectations.
long long SlotOf(const std::string& main, const std::string& option, const char* name) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = 0;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup(main.c_str(), &aliases, &kgroup);
    const int row = option.empty() ? 0 : KwdUtility::MatchSubKeyword1(option.c_str(), group, aliases);
    const std::vector<RecordField> fields = VariantRecordFields(group[row].opcode / 1000, row + 1);
    const RecordField* f = FieldNamed(fields, name);
    return f ? f->slot : -1;
}

struct QueryTest : ModelTest {
    // Stores the built record under id, giving its size in bytes (slots times 8). The call must
    // return 1.
    void Store(long long id, const Built& b) {
        ASSERT_EQ(model->NewEntity(id, b.kind, static_cast<long long>(b.slots.size() * 8),
                                   const_cast<long long*>(b.slots.data())),
                  1);
    }
    // Each listed kind is folded into the model's id lists. The queries in the tests run only
    // after this merge.
    void Merge() {
        for (int kind : {170, 1111, 134, 133, 136, 138, 1126}) model->UpdateNewIdList(kind);
    }
    // Nodes 3, 7, 9, one part 5, two shells, two materials of different variants.
    void SmallDeck() {
        // All records below belong to the one file added here, which shows up as subsystem 1 in
        // the inventory test.
        AddFile("deck.k");
        // Nodes are stored out of order (7, 3, 9), so the id queries can show that ids come back
        // sorted.
        for (long long id : {7LL, 3LL, 9LL})
            Store(id, Make("NODE", "", {{"NID", id}, {"X", 1.0 * id}, {"Y", 2.0}, {"Z", 3.0}}));
        Store(5, Make("PART", "", {{"TITLE", std::string("shell part")}, {"PID", 5LL}, {"SECID", 1LL}}));
        Store(11, Make("ELEMENT", "SHELL",
                       {{"EID", 11LL}, {"PID", 5LL}, {"N1", 3LL}, {"N2", 7LL}, {"N3", 9LL}, {"N4", 9LL}}));
        // Shell 10 names part 6 and node 4, neither of which exists. ArraysFromTheStore relies on
        // both gaps.
        Store(10, Make("ELEMENT", "SHELL",
                       {{"EID", 10LL}, {"PID", 6LL}, {"N1", 7LL}, {"N2", 3LL}, {"N3", 4LL}, {"N4", 3LL}}));
        Store(1, Make("MAT", "ELASTIC", {{"MID", 1LL}, {"RO", 7.8e-9}}));
        Store(2, Make("MAT", "PIECEWISE_LINEAR_PLASTICITY", {{"MID", 2LL}}));
        Merge();
    }
    // Looks the record up by external id and reads the 8 bytes at slot as a double. memcpy reads
    // the bytes without treating the long long buffer as doubles.
    double ReadReal(int kind, long long id, long long slot) {
        KwdDataGetTool tool(true);
        long long size = 0;
        EXPECT_TRUE(model->EntityPtSearch(id, kind, &size, tool));
        double v;
        std::memcpy(&v, static_cast<char*>(tool.GetDataPtr()) + slot * 8, 8);
        return v;
    }
    // Uses the same lookup as ReadReal, but reads the slot as an integer.
    long long ReadInt(int kind, long long id, long long slot) {
        KwdDataGetTool tool(true);
        long long size = 0;
        EXPECT_TRUE(model->EntityPtSearch(id, kind, &size, tool));
        return static_cast<long long*>(tool.GetDataPtr())[slot];
    }
};

}  // namespace

TEST_F(QueryTest, Inventories) {
    SmallDeck();
    // With a null group and option, every stored keyword name is listed with its count, without a
    // leading "*".
    const std::map<std::string, int> all = model->ModelKwdInfo(nullptr, nullptr);
    EXPECT_EQ(all, (std::map<std::string, int>{{"NODE", 3},
                                               {"PART", 1},
                                               {"ELEMENT_SHELL", 2},
                                               {"MAT_ELASTIC", 1},
                                               {"MAT_PIECEWISE_LINEAR_PLASTICITY", 1}}));
    struct Case {
        const char* group;
        const char* option;
        std::map<std::string, int> expected;
    };
    // A full option gives a key with a leading "*", while a null or empty option gives the bare
    // name. An unknown group or option gives an empty map.
    const Case cases[] = {
        {"ELEMENT", "SHELL", {{"*ELEMENT_SHELL", 2}}},
        {"ELEMENT", nullptr, {{"ELEMENT_SHELL", 2}}},
        {"ELEMENT", "", {{"ELEMENT_SHELL", 2}}},
        {"MAT", "ELASTIC", {{"*MAT_ELASTIC", 1}}},
        {"PART", "", {{"PART", 1}}},
        {"ELEMENT", "SOLID", {}},  // no solid in the model
        {"ELEMENT", "NO_SUCH_OPTION", {}},
        {"NOSUCHGROUP", nullptr, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->ModelKwdInfo(c.group, c.option), c.expected) << c.group << " " << (c.option ? c.option : "-");

    // The result is keyed by subsystem id and then by keyword name. Each entry holds a count and
    // the smallest and largest ids.
    auto subsys = model->ModelSubsysKwdInfo();
    ASSERT_EQ(subsys.size(), 1u);
    const KWD_SubsysKwds& nodes = subsys.begin()->second.at("NODE");
    EXPECT_EQ(subsys.begin()->first, 1);
    EXPECT_EQ(nodes.count, 3);
    // The smallest and largest node ids are 3 and 9, although the nodes were stored as 7, 3, 9.
    EXPECT_EQ(nodes.minId, 3);
    EXPECT_EQ(nodes.maxId, 9);
    EXPECT_EQ(subsys.begin()->second.at("ELEMENT_SHELL").count, 2);
}

TEST_F(QueryTest, EntityIds) {
    SmallDeck();
    using V = std::vector<long long>;
    // true asks for external ids, sorted. false gives the internal indexes 1 to 3.
    EXPECT_EQ(model->GetEntityIDs("NODE", true), (V{3, 7, 9}));
    EXPECT_EQ(model->GetEntityIDs("NODE", false), (V{1, 2, 3}));
    // A leading "*" is accepted as well as the bare name.
    EXPECT_EQ(model->GetEntityIDs("*ELEMENT_SHELL", true), (V{10, 11}));
    EXPECT_EQ(model->GetEntityIDs("*MAT_ELASTIC", true), (V{1}));
    EXPECT_EQ(model->GetEntityIDs("MAT_ELASTIC", true), (V{1}));
    EXPECT_EQ(model->GetEntityIDs("MAT_PIECEWISE_LINEAR_PLASTICITY", false), (V{2}));
    EXPECT_EQ(model->GetEntityIDs("node", true), V{});     // names keep the caller's case
    EXPECT_EQ(model->GetEntityIDs("ELEMENT", true), V{});  // no row
    EXPECT_EQ(model->GetEntityIDs(nullptr, true), V{});
}

TEST_F(QueryTest, SetEntityDataOnlyOnFieldStarts) {
    SmallDeck();
    // Slot indexes of fields, each taken in its own variant's record. They serve as the pos
    // argument of SetEntityData.
    const long long pid = SlotOf("ELEMENT", "SHELL", "PID");
    const long long n1 = SlotOf("ELEMENT", "SHELL", "N1");
    const long long heading = SlotOf("PART", "", "TITLE");
    const long long ro = SlotOf("MAT", "ELASTIC", "RO");
    const long long eid = SlotOf("ELEMENT", "SHELL", "EID");
    const long long partId = SlotOf("PART", "", "PID");
    const long long secid = SlotOf("PART", "", "SECID");
    // pid must lie past header slots 0 and 1, which the cases below expect to be refused.
    ASSERT_GT(pid, 1);
    struct Case {
        const char* keyword;
        long long id;
        bool internal;
        long long pos;
        Value value;
        int result;
    };
    // Each case writes one slot and expects 1 or 0. The cases run in order, so the reads below see
    // the last accepted value. For example, shell 11's PID takes 6, refuses "x" and 2.5, then
    // takes 8.0, and ends at 8.
    const Case cases[] = {
        {"ELEMENT_SHELL", 11, false, pid, 6LL, 1},
        {"*element_shell", 11, false, n1, 7LL, 1},   // token names are upper-cased
        {"ELEMENT_SHELL", 1, true, n1 + 1, 9LL, 1},  // internal index 1 is shell 10
        {"ELEMENT_SHELL", 11, false, 0, 1LL, 0},     // header slot
        {"ELEMENT_SHELL", 11, false, 1, 1LL, 0},
        {"ELEMENT_SHELL", 11, false, n1 + 8, 1LL, 0},  // the card's mask slot
        {"ELEMENT_SHELL", 11, false, -1, 1LL, 0},
        {"ELEMENT_SHELL", 11, false, 1000, 1LL, 0},
        {"ELEMENT_SHELL", 99, false, pid, 1LL, 0},               // no such shell
        {"ELEMENT_SHELL", 3, true, pid, 1LL, 0},                 // internal index past the count
        {"ELEMENT_SOLID", 11, false, pid, 1LL, 0},               // no solid 11
        {"ELEMENT_SHELL", 11, false, pid, std::string("x"), 0},  // text into a number
        {"ELEMENT_SHELL", 11, false, pid, 2.5, 0},               // not a whole number
        {"ELEMENT_SHELL", 11, false, pid, 8.0, 1},
        {"PART", 5, false, heading, std::string(81, 'h'), 1},  // a title longer than its field is cut
        {"PART", 5, false, heading, std::string("renamed"), 1},
        {"PART", 5, false, heading + 1, std::string("x"), 0},  // inside the text field
        // Texts no layout writes back as data: a comment line, a keyword line, a line end.
        {"PART", 5, false, heading, std::string("  $title"), 0},
        {"PART", 5, false, heading, std::string("$"), 0},
        {"PART", 5, false, heading, std::string(" *PART"), 0},
        {"PART", 5, false, heading, std::string("one\ntwo"), 0},
        // Id fields: the id lists would stay on the old id.
        {"ELEMENT_SHELL", 11, false, eid, 12LL, 0},
        {"PART", 5, false, partId, 6LL, 0},
        {"PART", 5, false, secid, 3LL, 1},
        {"PART", 5, false, heading, 3LL, 0},
        {"MAT_ELASTIC", 1, false, ro, 7.9e-9, 1},
        {"MAT_ELASTIC", 1, false, ro, 8LL, 1},                      // a whole number into a real field
        {"MAT_PIECEWISE_LINEAR_PLASTICITY", 1, false, ro, 1.0, 0},  // material 1 is of another row
        {"NOSUCH", 1, false, 2, 1LL, 0},
    };
    // The position is cast to int because SetEntityData takes an int position.
    for (const Case& c : cases)
        EXPECT_EQ(model->SetEntityData(c.keyword, c.id, c.internal, static_cast<int>(c.pos), c.value), c.result)
            << c.keyword << " id " << c.id << " pos " << c.pos;
    // A null keyword is refused with 0.
    EXPECT_EQ(model->SetEntityData(nullptr, 11LL, false, static_cast<int>(pid), Value(1LL)), 0);
    EXPECT_EQ(ReadInt(kind::ShellElem, 11, pid), 8);
    EXPECT_EQ(ReadInt(kind::ShellElem, 11, n1), 7);
    EXPECT_EQ(ReadInt(kind::ShellElem, 10, n1 + 1), 9);
    // The last accepted RO value was the whole number 8, and it is stored as the real 8.0.
    EXPECT_EQ(ReadReal(kind::Mat, 1, ro), 8.0);
    KwdDataGetTool tool(true);
    long long size = 0;
    ASSERT_TRUE(model->EntityPtSearch(5, kind::Part, &size, tool));
    // The 81-character title was accepted and then replaced, so the field now reads "renamed".
    EXPECT_STREQ(reinterpret_cast<char*>(static_cast<long long*>(tool.GetDataPtr()) + heading), "renamed");
    // The refused edits of the id fields leave PID 5 and EID 11 unchanged.
    EXPECT_EQ(static_cast<long long*>(tool.GetDataPtr())[partId], 5);
    EXPECT_EQ(ReadInt(kind::ShellElem, 11, eid), 11);
    // The accepted edits leave the lookup tables marked stale.
    EXPECT_TRUE(model->AreTablesStale());
}

TEST_F(QueryTest, SetEntityDataClearsTheBlankBit) {
    SmallDeck();
    const long long ro = SlotOf("MAT", "ELASTIC", "RO");
    const long long mid = SlotOf("MAT", "ELASTIC", "MID");
    // Mark RO (field 1 of card 1) as blank, as the reader does for an empty field.
    Built b = Make("MAT", "ELASTIC", {{"MID", 4LL}});
    const std::vector<RecordField> fields = VariantRecordFields(kind::Mat, static_cast<int>(b.slots[0]));
    const long long maskSlot = FieldNamed(fields, "RO")->maskSlot;
    b.slots[static_cast<size_t>(maskSlot)] = static_cast<long long>((1ULL << 62) | 77);  // blank bit, comment id 77
    Store(4, b);
    model->UpdateNewIdList(kind::Mat);
    // RO directly follows MID, so both fields sit on card 1 and share the mask slot read above.
    ASSERT_EQ(ro, mid + 1);
    EXPECT_EQ(model->SetEntityData("MAT_ELASTIC", 4LL, false, static_cast<int>(ro), 2.0), 1);
    // After the write, only comment id 77 is left in the mask slot. The blank bit is cleared and
    // the other bits are kept.
    EXPECT_EQ(ReadInt(kind::Mat, 4, maskSlot), 77);
}

TEST_F(QueryTest, MissingExternalIdIsReportedOnStandardOutput) {
    SmallDeck();
    testing::internal::CaptureStdout();
    // Besides returning 0, a missing external id prints one line to standard output.
    EXPECT_EQ(model->SetEntityData("ELEMENT_SHELL", 99LL, false, 3, Value(1LL)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ELEMENT_SHELL (id = 99) is not fount!\n");
}

TEST_F(QueryTest, PartProperty) {
    SmallDeck();
    KWD_PartProp p;
    p.SetSecID(11);
    p.SetMID(12);
    p.SetEosID(13);
    p.SetHgID(14);
    p.SetGrav(15);
    p.SetAdpopt(16);
    p.SetTmID(17);
    // The slot of the part's id field. The seven properties are expected in the consecutive slots
    // after it.
    const int idSlot = KwdUtility::GetKindIdlocValue(kind::Part, 1);
    // External id 6 and internal indexes 2 and 0 name no part, so each call returns 0.
    EXPECT_EQ(model->SetPartProperty(KWD_DETAILDATA_EXTERNALID, 6, p), 0);
    EXPECT_EQ(model->SetPartProperty(KWD_DETAILDATA_INTERNALID, 2, p), 0);
    EXPECT_EQ(model->SetPartProperty(KWD_DETAILDATA_INTERNALID, 0, p), 0);
    EXPECT_EQ(model->SetPartProperty(KWD_NUM_NODES, 2, p), 0);  // any other form: internal, checked
    EXPECT_EQ(model->SetPartProperty(KWD_DETAILDATA_EXTERNALID, 5, p), 1);
    // Slots idSlot+1 to idSlot+7 hold 11 to 17, matching the setter order from SecID through TmID.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ReadInt(kind::Part, 5, idSlot + 1 + i), 11 + i);
    p.SetTmID(3);
    // Internal index 1 is the only part, id 5, so only its TmID slot changes, to 3.
    EXPECT_EQ(model->SetPartProperty(KWD_DETAILDATA_INTERNALID, 1, p), 1);
    EXPECT_EQ(ReadInt(kind::Part, 5, idSlot + 7), 3);
}

TEST_F(QueryTest, Deletions) {
    SmallDeck();
    // Node ids 0 and 4 do not exist, the following calls pass a null or unknown keyword, and
    // internal index 4 is past the three nodes, so each call returns 0.
    EXPECT_EQ(model->DelEntity("NODE", 0, false), 0);
    EXPECT_EQ(model->DelEntity("NODE", 4, false), 0);
    EXPECT_EQ(model->DelEntity("ELEMENT_NOSUCH", 10, false), 0);
    EXPECT_EQ(model->DelEntity(nullptr, 10, false), 0);
    EXPECT_EQ(model->DelEntity("NODE", 4, true), 0);  // past the count
    EXPECT_EQ(model->DelEntity("ELEMENT_SHELL", 10, false), 1);
    EXPECT_EQ(model->GetEntityIDs("ELEMENT_SHELL", true), std::vector<long long>{11});
    const long long ids[] = {7, 3, 7};
    // The call returns 3 although 7 appears twice and only nodes 3 and 7 go.
    EXPECT_EQ(model->DelEntity("NODE", ids, 3, false), 3);
    EXPECT_EQ(model->GetEntityIDs("NODE", true), std::vector<long long>{9});
    const long long none[] = {100, 200};
    EXPECT_EQ(model->DelEntity("NODE", none, 2, false), 0);
    // A list length of zero deletes nothing.
    EXPECT_EQ(model->DelEntity("NODE", ids, 0, false), 0);
    const long long first[] = {1};
    // With internal set, index 1 is the first remaining node, 9, which leaves no nodes.
    EXPECT_EQ(model->DelEntity("NODE", first, 1, true), 1);
    EXPECT_EQ(model->LastCount(kind::Node, nullptr), 0);
    // Any row of a kind deletes an entity of that kind.
    EXPECT_EQ(model->DelEntity("MAT_PIECEWISE_LINEAR_PLASTICITY", 1, false), 1);
}

TEST_F(QueryTest, ArraysFromTheStore) {
    SmallDeck();
    std::vector<KWD_Node> nodes(3);
    // The nodes are written into the caller's buffer as KWD_Node rows in id order, and the count
    // is returned.
    ASSERT_EQ(model->GetNodeData(reinterpret_cast<char*>(nodes.data()), true), 3);
    EXPECT_EQ(nodes[0].id, 3);
    EXPECT_EQ(nodes[2].id, 9);
    EXPECT_DOUBLE_EQ(nodes[1].x, 7.0);
    EXPECT_DOUBLE_EQ(nodes[1].z, 3.0);

    std::vector<KWD_Shell> shells(2);
    // With 2 the call fills the two shells. The calls with 0, 6 and 3 at the end return 0.
    ASSERT_EQ(model->GetElemetConns(reinterpret_cast<char*>(shells.data()), 2), 2);
    // Shell 10 names part 6, which does not exist, and node 4, which does not either.
    EXPECT_EQ(shells[0].id, 10);
    // Links are given as internal indexes. Part 6 is unknown, so mat is 0. Node 7 is index 2, and
    // the missing node 4 becomes 0.
    EXPECT_EQ(shells[0].mat, 0);
    EXPECT_EQ(shells[0].node[0], 2);
    EXPECT_EQ(shells[0].node[2], 0);
    EXPECT_EQ(shells[1].id, 11);
    EXPECT_EQ(shells[1].mat, 1);
    // Shell 11 names nodes 3, 7, 9, 9, which are indexes 1, 2, 3, 3, and its part 5 is index 1.
    EXPECT_EQ((std::vector<int>(shells[1].node, shells[1].node + 4)), (std::vector<int>{1, 2, 3, 3}));

    // The buffer is filled with 'x' so that bytes left unwritten can be told apart.
    std::vector<char> parts(128, 'x');
    ASSERT_EQ(model->GetPartInfo(parts.data()), 1);
    long long partId;
    std::memcpy(&partId, parts.data(), 8);
    EXPECT_EQ(partId, 5);
    // Each part row keeps its 8-byte id at offset 0 and its title at offset 40.
    EXPECT_STREQ(parts.data() + 40, "shell part");
    EXPECT_EQ(parts[8], 'x');  // bytes 8 to 39 untouched

    EXPECT_EQ(model->GetElemetConns(reinterpret_cast<char*>(shells.data()), 0), 0);
    EXPECT_EQ(model->GetElemetConns(reinterpret_cast<char*>(shells.data()), 6), 0);
    EXPECT_EQ(model->GetElemetConns(reinterpret_cast<char*>(shells.data()), 3), 0);
}

TEST_F(QueryTest, FieldKeysFromTheCardWalk) {
    SmallDeck();
    // A reference to a map held by the model. The AddOneFieldValueForPy calls below fill it, which
    // is why it ends with six entries.
    std::map<std::string, KWD_FieldValue>& fields = model->GetEntityData("NOSUCH", 1LL, false);
    ASSERT_TRUE(fields.empty());
    model->AddOneFieldValueForPy("A", 1, 2, 5LL, 0, 0, "help");
    model->AddOneFieldValueForPy("A", 1, 9, 6LL, 0, 0, nullptr);  // the same card and field again
    model->AddOneFieldValueForPy("A", 1, 10, 7LL, 0, 0, nullptr);
    model->AddOneFieldValueForPy("T", 0, 3, std::string(300, 't'), 11, 1, nullptr);
    model->AddOneFieldValueForPy("N", -2, 4, -12.0, 0, 1, nullptr);  // kept text, negative: an id
    model->AddOneFieldValueForPy("P", -2, 5, std::string("2.5"), 0, 2, nullptr);
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields.at("         1_ 1").FieldValue().ival, 5);
    EXPECT_EQ(fields.at("A_1").Ip(), 9);
    EXPECT_EQ(fields.at("A_2").Ip(), 10);
    // A 300-character text is kept at 255 characters.
    EXPECT_EQ(std::strlen(fields.at("        12_ 2").FieldValue().sval), 255u);
    EXPECT_EQ(fields.at("         1_ 2").DType(), 1);
    // The negative -12.0, passed with type 1, is stored as the integer -12.
    EXPECT_EQ(fields.at("         1_ 2").FieldValue().ival, -12);
    EXPECT_EQ(fields.at("         1_ 3").DType(), 2);
    // The text "2.5", passed with type 2, is stored as the real 2.5.
    EXPECT_EQ(fields.at("         1_ 3").FieldValue().dval, 2.5);
}

TEST_F(QueryTest, InputFileNamesAreCutToTheRecord) {
    const std::string longName(3000, 'n');
    AddFile("deck.k");
    // The second file has a name of 3000 characters.
    AddFile(longName.c_str(), 1);
    std::vector<KWD_Subsystem_Info> rows(2);
    model->GetOutputSubsysInfo(reinterpret_cast<char*>(rows.data()));
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_STREQ(rows[0].filename, "deck.k");
    EXPECT_EQ(rows[1].id, 2);
    // The filename field keeps 2047 characters, leaving room for the terminator.
    EXPECT_EQ(std::string(rows[1].filename), longName.substr(0, 2047));
}
