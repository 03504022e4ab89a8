// Kind catalogue, kind link rows, conditional links and general-set option words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/utility.h"

namespace {

// GetKindIdlocValue picks a column by selector: 1 the id slot, 2 the header, 3 the title. For
// every kind listed, selector 5 and the out-of-range selectors 0, 6 and -1 give 0. Kind 860 has
// all three columns zero, and kinds such as 961 and 1202 carry -1 as their id slot.
TEST(SchemaKindCatalogue, ColumnsOfTheDirectTable) {
    KwdUtility util;  // (re)fills the direct table
    struct Case {
        int kind, idslot, header, title;
    };
    const Case cases[] = {
        {170, 1, 1, 0},   {1111, 23, 2, 1}, {1126, 2, 2, 1}, {1132, 2, 2, 1},  {1007, 2, 2, 1},  {1010, 2, 2, 1},
        {1184, 3, 3, 1},  {1202, -1, 3, 1}, {961, -1, 2, 1}, {1046, -1, 2, 0}, {1224, -1, 2, 0}, {1355, 14, 2, 0},
        {1002, 23, 2, 0}, {991, 5, 2, 0},   {584, 1, 1, 0},  {2, -1, 1, 0},    {904, 0, 3, 1},   {860, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(KwdUtility::GetKindIdlocValue(c.kind, 1), c.idslot);
        EXPECT_EQ(KwdUtility::GetKindIdlocValue(c.kind, 2), c.header);
        EXPECT_EQ(KwdUtility::GetKindIdlocValue(c.kind, 3), c.title);
        EXPECT_EQ(KwdUtility::GetKindIdlocValue(c.kind, 5), 0);
        for (int selector : {0, 6, -1}) EXPECT_EQ(KwdUtility::GetKindIdlocValue(c.kind, selector), 0);
    }
    // Outside the table: nothing, and no read past it.
    for (int kind : {-1, 1447, 1448, 1 << 20}) EXPECT_EQ(KwdUtility::GetKindIdlocValue(kind, 2), 0) << kind;
}

// Walks kwdkind_info up to its first row whose kind is not positive. Each row must sit in
// directkwdkind_info at the index equal to its kind, with the same name text. The count pins the
// catalogue at 584 rows, so adding or dropping a row means updating it.
TEST(SchemaKindCatalogue, EveryRowLandsInTheDirectTable) {
    KwdUtility util;
    int rows = 0;
    for (const KWDKIND_INFO* row = kwdkind_info; row->kind > 0; ++row, ++rows) {
        SCOPED_TRACE(row->name);
        EXPECT_EQ(directkwdkind_info[row->kind].kind, row->kind);
        EXPECT_STREQ(directkwdkind_info[row->kind].name, row->name);
    }
    EXPECT_EQ(rows, 584);
}

// Kind 1007 sits on rows 19, 77 and 110 yet maps to row 19. Kind 0 maps to row 0, and a kind with
// no row, -1 included, gives -1. The two kind columns are then read back row by row: row 168 is
// the last inside the table and holds kind -1, while rows past it and negative rows read 0 in both
// columns.
TEST(SchemaLinks, RowsAndKinds) {
    const std::pair<int, int> byKind[] = {{1007, 19}, {0, 0}, {170, 1}, {1111, 13}, {1051, 66}, {12345, -1}, {-1, -1}};
    for (const auto& [kind, row] : byKind) EXPECT_EQ(KwdUtility::GetLinkPositonByKind(kind), row) << kind;

    struct Case {
        int row, kind, kind2;
    };
    const Case rows[] = {
        {1, 170, 0},
        {13, 1111, 0},
        {19, 1007, 0},
        {77, 1007, 0},
        {110, 1007, 1003},
        {111, 1179, 1111},
        {138, 1111, 1051},
        {139, 1414, 1415},
        {167, 1308, 0},
        {168, -1, 0},
        // Outside the table.
        {169, 0, 0},
        {190, 0, 0},
        {-1, 0, 0},
        {100000, 0, 0},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(KwdUtility::GetLinkKindKind(c.row), c.kind);
        EXPECT_EQ(KwdUtility::GetLinkKindKind2(c.row), c.kind2);
    }
}

// A card of integer fields with the given links and defaults.
struct TestCard {
    KEYWORD_CARD fields[4];
    int nfield;
};

// Only the link code and the default text vary between test fields. The default text holds the
// choice list and the link rows that GetRealLink parses.
KEYWORD_CARD IntField(short link, const char* def) { return KEYWORD_CARD{1, 10, 0, link, 0, "F", def, nullptr}; }

// A negative link names a controlling field, and that field's value picks a row from its default
// text, written as choices, then a bar, then comma-separated rows. With sidtyp, link -1 on field 0
// reads values[1]; the value 1 is the second choice of 0/1, so the second row, 28, comes back. -10
// points at the field itself and -11 at the field before it. A value not among the choices, a
// missing row, a row past the table or a field past nfield each give 0.
TEST(SchemaLinks, ConditionalLinks) {
    const TestCard sidtyp = {{IntField(-1, nullptr), IntField(0, "0/1|29,28")}, 2};
    const TestCard selfCtl = {{IntField(0, nullptr), IntField(-10, "1/2/3|27,28,13")}, 2};
    const TestCard before = {{IntField(0, "0/ 1|19,92"), IntField(-11, nullptr)}, 2};
    const TestCard shortRows = {{IntField(-1, nullptr), IntField(0, "0/1/2|29,28")}, 2};
    const TestCard badRow = {{IntField(-1, nullptr), IntField(0, "0/1|29,500")}, 2};
    const TestCard noBar = {{IntField(-1, nullptr), IntField(0, "0/1")}, 2};
    const TestCard noDefault = {{IntField(-1, nullptr), IntField(0, nullptr)}, 2};
    const TestCard pastCount = {{IntField(-2, nullptr), IntField(0, "0/1|29,28"), IntField(0, "0/1|29,28")},
                                2};  // the third row lies past the card's field count

    struct Case {
        const char* what;
        const TestCard* card;
        int field;
        long long values[3];
        int row;
    };
    const Case cases[] = {
        {"segment set for 0", &sidtyp, 0, {5, 0}, 29},
        {"part set for 1", &sidtyp, 0, {5, 1}, 28},
        {"value outside the choices", &sidtyp, 0, {5, 2}, 0},
        {"controlled by itself", &selfCtl, 1, {0, 3}, 13},
        {"controlled by the field before", &before, 1, {0, 7}, 19},
        {"last choice by its number", &before, 1, {1, 7}, 92},
        {"choice without a link row", &shortRows, 0, {5, 2}, 0},
        {"link row past the table", &badRow, 0, {5, 1}, 0},
        {"no bar", &noBar, 0, {5, 1}, 0},
        {"no default text", &noDefault, 0, {5, 1}, 0},
        {"controlling field past the field count", &pastCount, 0, {5, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int link = c.card->fields[c.field].link;
        // The value index and the field index are both c.field, so values holds one slot per field
        // of the card.
        EXPECT_EQ(KwdUtility::GetRealLink(c.card->fields, c.values, link, c.field, c.field, c.card->nfield), c.row);
    }
}

// Links 0 to 167 name a row and pass through unchanged. 168, the row holding kind -1, and every
// link above it give 0. Link -11 from field 0 would reach a field before the card.
TEST(SchemaLinks, FixedAndNegativeIdLinks) {
    const TestCard card = {{IntField(0, "0/1|29,28"), IntField(-11, nullptr)}, 2};
    const long long values[2] = {1, 1};
    // Fixed rows pass through; codes past the table are no reference.
    for (int link : {0, 1, 13, 167}) EXPECT_EQ(KwdUtility::GetRealLink(card.fields, values, link, 1, 1, 2), link);
    for (int link : {168, 169, 170, 190}) EXPECT_EQ(KwdUtility::GetRealLink(card.fields, values, link, 1, 1, 2), 0);
    // A controlling field before the card, and the negative-id forms, resolve to nothing.
    EXPECT_EQ(KwdUtility::GetRealLink(card.fields, values, -11, 0, 0, 2), 0);
    EXPECT_EQ(KwdUtility::GetRealLink(card.fields, values, -41, 1, 1, 2), 0);
    EXPECT_EQ(KwdUtility::GetRealLink(card.fields, values, -4864, 1, 1, 2), 0);
    EXPECT_EQ(KwdUtility::GetRealLink(nullptr, values, -1, 0, 0, 2), 0);
}

// Uses the real tables: field 0 of the second pretensioner card is linked to field 1 of the first
// card. The test skips unless the field has a negative link and the controlling field has a
// default with a bar.
TEST(SchemaLinks, PretensionerSecondCardReadsTheFirst) {
    const KEYWORD_CARD& field = el_seatbelt_pretensioner2[0];
    const KEYWORD_CARD& control = el_seatbelt_pretensioner1[1];
    if (field.link >= 0 || !control.defval || !std::strchr(control.defval, '|'))
        GTEST_SKIP() << "the pretensioner cards carry no conditional link";
    // Turns the link code into a field offset: -1 to -9 give 1 to 9, and lower codes give link +
    // 10, so -10 becomes 0 and -11 becomes -1.
    const int d = field.link >= -9 ? -field.link : field.link + 10;
    const std::string def(control.defval);
    const std::string first = def.substr(0, def.find_first_of("/|"));
    const std::string rows = def.substr(def.find('|') + 1);
    long long values[64] = {};
    const long long valueIndex = 32;
    // Value index 32 sits mid-way in 64 zeroed slots, so offsets of either sign stay inside the
    // array. The first choice placed in the controlling slot must select the first row after the
    // bar.
    values[valueIndex + d] = std::stoll(first);
    EXPECT_EQ(KwdUtility::GetRealLink(el_seatbelt_pretensioner2, values, field.link, valueIndex, 0,
                                      element_seatbelt_pretensioner[1].nfield),
              std::stoi(rows.substr(0, rows.find(','))));
}

// Slots holding a general-set option word.
struct OptionSlots {
    long long slots[4] = {};
    // The word is copied without a terminator. The zeroed remainder of the 32 bytes serves as
    // padding, so words must be shorter than 32 characters.
    explicit OptionSlots(const char* word) { std::memcpy(slots, word, std::strlen(word)); }
};

// SetSetDataGeneralLinkKind reads the option word from the slots and returns the link row it names
// for that card, or 0. Lower case and surrounding blanks are accepted. The same word can name
// different rows on different cards, as SET does for the shell, beam and thick shell cards.
TEST(SchemaLinks, GeneralSetOptionWords) {
    struct Case {
        const KEYWORD_CARD* card;
        const char* word;
        int row;
    };
    const Case cases[] = {
        {st_node_general2, "NODE", 1},
        {st_node_general2, "dnode", 1},
        {st_node_general2, "PART", 13},
        {st_node_general2, "BOX", 20},
        {st_node_general2, "VOL", 0},
        {st_node_general2, "SET_SHELL", 0},
        {st_part_general2, "  dset    ", 28},
        {st_part_general2, "PART", 13},
        {st_part_general2, "ALL", 13},
        {st_part_general2, "BOX", 0},
        {st_segment_general2, "BOX_SHELL", 0},
        {st_segment_general2, "DBOX", 20},
        {st_segment_general2, "PART_IO", 13},
        {st_segment_general2, "SEG", 0},
        {st_shell_general2, "SET", 30},
        {st_shell_general2, "ELEM", 4},
        {st_beam_general2, "SET", 25},
        {st_beam_general2, "DELEM", 3},
        {st_solid_general2, "DSET", 31},
        {st_tshell_general2, "SET", 32},
        {st_discrete_general2, "SET", 26},
        {st_discrete_general2, "PART", 13},
        {st_node_list2, "NODE", 0},  // not a general-set card
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        OptionSlots s(c.word);
        EXPECT_EQ(KwdUtility::SetSetDataGeneralLinkKind(c.card, s.slots), c.row);
    }
    EXPECT_EQ(KwdUtility::SetSetDataGeneralLinkKind(nullptr, nullptr), 0);
    EXPECT_EQ(KwdUtility::GetSetElementGeneralLinkValue(OptionSlots("SET").slots, 999), 0);
}

TEST(SchemaLinks, SetAndCollectKinds) {
    const std::pair<int, int> pairs[] = {{1181, 1200}, {1183, 1201}, {1184, 1202}, {1185, 1203},
                                         {1186, 1204}, {1187, 1205}, {1188, 1206}, {1189, 1207}};
    // The pairs skip SetBox (1182), so the collect kinds run from 1200 to 1207 without a gap, and
    // each lookup is the inverse of the other.
    for (const auto& [set, collect] : pairs) {
        EXPECT_EQ(KwdUtility::GetSetRefCollectKind(set), collect);
        EXPECT_EQ(KwdUtility::GetCollectRefSetKind(collect), set);
    }
    EXPECT_EQ(KwdUtility::GetSetRefCollectKind(kind::SetBox), 0);
    EXPECT_EQ(KwdUtility::GetCollectRefSetKind(kind::SetIgaPointCollect), 0);
    EXPECT_EQ(KwdUtility::GetCollectRefSetKind(1208), 0);
}

// Both composite variants count only under kind::Part. GetSubkeywordRow returns a row for subkind
// `rows` but not for rows + 1, which makes the count the highest subkind.
TEST(SchemaLinks, CompositeParts) {
    const int composite = KwdUtility::GetEntitySubkind(part_group, kwcode::PartComposite);
    const int last = KwdUtility::GetEntitySubkind(part_group, kwcode::PartCompositeTshellLongContact);
    ASSERT_GT(composite, 0);
    EXPECT_EQ(KwdUtility::IsPartComposite(kind::Part, composite), 1);
    EXPECT_EQ(KwdUtility::IsPartComposite(kind::Part, last), 1);
    EXPECT_EQ(KwdUtility::IsPartComposite(kind::Part, 1), 0);
    EXPECT_EQ(KwdUtility::IsPartComposite(kind::Section, composite), 0);
    // Subkinds outside the table.
    const int rows = KwdUtility::GetKeywordSubkindCount(part_group);
    for (int subkind : {0, -1, rows + 1, 1 << 20})
        EXPECT_EQ(KwdUtility::IsPartComposite(kind::Part, subkind), 0) << subkind;
    EXPECT_NE(KwdUtility::GetSubkeywordRow(part_group, rows), nullptr);
    EXPECT_EQ(KwdUtility::GetSubkeywordRow(part_group, rows + 1), nullptr);
}

}  // namespace
