// Comments, labels and input order kept by the model.
#include "schema/kinds.h"
#include "support/model_fixture.h"

using namespace modeltest;

namespace {

using CommentsTest = ModelTest;

// Pre-comments are kept per kind and found by kind and id even when a smaller id arrives after a
// larger one; kind 0 is a real kind here, and unknown ids and kinds give 0.
TEST_F(CommentsTest, PreCommentsAreFoundByKindAndId) {
    struct Add {
        int kind;
        long long id, comment;
    } adds[] = {{kind::Node, 1, 101}, {kind::Node, 5, 102},
                {kind::Part, 3, 103}, {kind::Node, 2, 104},  // an entity with a smaller id after a larger one
                {0, 1, 105},          {kind::Part, 3, 106}};
    for (const auto& a : adds) model->AddOnePreComment(a.kind, a.id, a.comment);
    struct Ask {
        int kind;
        long long id, comment;
    } asks[] = {{kind::Node, 1, 101}, {kind::Node, 5, 102}, {kind::Node, 2, 104}, {0, 1, 105},
                {kind::Part, 3, 106},  // the last one kept
                {kind::Node, 3, 0},   {kind::Node, 6, 0},   {kind::Mat, 1, 0},    {0, 2, 0}};
    for (const auto& a : asks) EXPECT_EQ(model->GetPreCmtID(a.kind, a.id), a.comment) << a.kind << " " << a.id;
    ASSERT_NE(model->GetPrecmtKindInfo(kind::Part), nullptr);
    // Both comments added for part 3 stay in the part list, although lookup returns the later one,
    // 106.
    EXPECT_EQ(model->GetPrecmtKindInfo(kind::Part)->list.size(), 2u);
    // A kind that never got a pre-comment has no info block.
    EXPECT_EQ(model->GetPrecmtKindInfo(7), nullptr);
    EXPECT_EQ(model->GetPrecmtKindInfo(0)->kind, 0);
}

// Label ids run from 1 in order of first use. The same text gets its old id back without raising
// the LabelId count, and null or text over 20 characters gets 0.
TEST_F(CommentsTest, LabelsGetIdsOnFirstUse) {
    AddFile("deck.k");
    EXPECT_EQ(model->GetLabelKwdId(nullptr), 0);
    EXPECT_EQ(model->GetLabelKwdId("steel"), 1);
    EXPECT_EQ(model->LastCount(kind::LabelId, nullptr), 1);
    EXPECT_EQ(model->GetLabelKwdId("steel"), 1);
    EXPECT_EQ(model->LastCount(kind::LabelId, nullptr), 1);
    EXPECT_EQ(model->GetLabelKwdId("alu"), 2);
    EXPECT_EQ(model->GetLabelKwdId("zinc"), 3);
    EXPECT_EQ(model->GetLabelKwdId("a_label_of_21_chars__"), 0);  // more than 20 characters
    // The LABEL_ID record keeps the text after its header words.
    KwdDataGetTool tool(true);
    long long size = 0;
    ASSERT_EQ(model->EntityPtSearch(2, kind::LabelId, &size, tool), 1);
    // The stored record is 40 bytes, with the label text starting at byte 16.
    EXPECT_EQ(size, 40);
    EXPECT_STREQ(static_cast<char*>(tool.GetDataPtr()) + 16, "alu");
    // By text outside a write, by id during one.
    auto& labels = model->GetLabels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_STREQ(labels[0].label, "alu");
    EXPECT_STREQ(labels[2].label, "zinc");
    char out[32] = "unchanged";
    // The id passed carries 1 in its upper 32 bits and the label id in its lower bits, so
    // (1<<32)+1 names steel even before the list is sorted by id.
    EXPECT_TRUE(model->GetLabelWithID(out, (1LL << 32) + 1));
    EXPECT_STREQ(out, "steel");
    model->SortLabelsById();
    EXPECT_EQ(labels[0].id, 1);
    EXPECT_EQ(labels[1].id, 2);
    EXPECT_TRUE(model->GetLabelWithID(out, (1LL << 32) + 3));
    EXPECT_STREQ(out, "zinc");
    std::strcpy(out, "unchanged");
    // An id that matches no label returns false and leaves out untouched.
    EXPECT_FALSE(model->GetLabelWithID(out, 9));
    EXPECT_STREQ(out, "unchanged");
    // Lookup by text still works while the list is in id order.
    EXPECT_EQ(model->GetLabelKwdId("alu"), 2);
    model->SortLabelsByText();
    EXPECT_STREQ(labels[1].label, "steel");
    int pos = -1;
    LabelId key;
    std::strcpy(key.label, "zinc");
    // SearchData reports the position in text order, and pos may be null when only presence is
    // wanted.
    EXPECT_TRUE(labels.SearchData(key, &pos));
    EXPECT_EQ(pos, 2);
    std::strcpy(key.label, "brass");
    EXPECT_FALSE(labels.SearchData(key, &pos));
    EXPECT_FALSE(labels.SearchData(key, nullptr));
}

// Ids follow first use, so b, a and c get 1, 2 and 3: id order starts b, a, and text order starts
// a, b.
TEST_F(CommentsTest, LabelsOrderedByIdForAWriteAndByTextAfter) {
    AddFile("deck.k");
    for (const char* l : {"b", "a", "c"}) model->GetLabelKwdId(l);
    auto& labels = model->GetLabels();
    model->SortLabelsById();
    EXPECT_STREQ(labels[0].label, "b");
    EXPECT_STREQ(labels[1].label, "a");
    model->SortLabelsByText();
    EXPECT_STREQ(labels[0].label, "a");
    EXPECT_STREQ(labels[1].label, "b");
}

// Input-order rows merge consecutive stores of one entity kind in one file, so nodes 1..1000 form
// one row of count 1000. The CommaSeparatedValues record makes no row and Mat makes one. Node 2000
// starts a row in the include file and node 1001 starts another, giving four rows that hold 1003
// entities.
TEST_F(CommentsTest, InputOrderRowsForEntityKindsOnly) {
    int deck = AddFile("deck.k");
    for (long long id = 1; id <= 1000; ++id) StoreNode(id, 0);
    auto r = Record(kind::KeywordComment);
    model->NewEntity(1, kind::CommaSeparatedValues, 32, r.data());
    model->NewEntity(1, kind::Mat, 32, r.data());
    int inc = AddFile("inc.k", deck);
    StoreNode(2000, 0);
    StoreNode(1001, 0);
    auto rows = model->GetExactInputOrder();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].kind, kind::Node);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].count, 1000);
    EXPECT_EQ(rows[0].subsystemId, deck);
    EXPECT_EQ(rows[1].kind, kind::Mat);
    EXPECT_EQ(rows[2].id, 2000);
    EXPECT_EQ(rows[2].subsystemId, inc);
    EXPECT_EQ(rows[3].id, 1001);
    EXPECT_EQ(model->GetExactInputOrderCount(), 1003);
    // Kinds 0 and 1445 add no rows, so the count stays 1003.
    model->AddKwdInfoExactInputOrder(0, 1, 1);
    model->AddKwdInfoExactInputOrder(1445, 1, 1);
    EXPECT_EQ(model->GetExactInputOrderCount(), 1003);
}

}  // namespace
