// Record sizes and offsets, and the repeated-card layout tables.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/utility.h"

namespace {

// The width passed by pointer is replaced in place by the stored length: 8, 9 and 16 become 20; 20
// and 40 become 40; 60, 70 and 80 double; 256 and 512 stay. A null pointer is accepted.
TEST(SchemaSizes, StoredLengthOfTextFields) {
    const std::pair<int, int> cases[] = {{8, 20},   {9, 20},   {16, 20},  {20, 40},   {40, 40},
                                         {60, 120}, {70, 140}, {80, 160}, {256, 256}, {512, 512}};
    // The structured binding copies width, so the conversion does not alter the case table.
    for (auto [width, stored] : cases) {
        KwdUtility::GetStringFieldRealLen(&width);
        EXPECT_EQ(width, stored);
    }
    KwdUtility::GetStringFieldRealLen(nullptr);
}

// GetKeywordCardSizeIP sums the slots of the first n fields of a field array. The six NODE fields
// take 6, and the single 80-column PART title takes 20. Zero fields or a null array give 0.
// GetKeywordCardSize takes a 0-based card index: card 3 of SECTION_SHELL has 3 fields and takes 3
// slots.
TEST(SchemaSizes, CardSlots) {
    EXPECT_EQ(KwdUtility::GetKeywordCardSizeIP(no_node1, 6), 6);
    EXPECT_EQ(KwdUtility::GetKeywordCardSizeIP(pa_part1, 1), 20);  // 80 columns of text
    EXPECT_EQ(KwdUtility::GetKeywordCardSizeIP(pa_part2, 8), 8);
    EXPECT_EQ(KwdUtility::GetKeywordCardSizeIP(pa_part2, 0), 0);
    EXPECT_EQ(KwdUtility::GetKeywordCardSizeIP(nullptr, 3), 0);
    EXPECT_EQ(KwdUtility::GetKeywordCardSize(section_shell, 3), 3);
    EXPECT_EQ(KwdUtility::GetKeywordCardSize(part_part, 0), 20);
}

// GetKeywordDataSize gives the total slots of one variant's record, and 0 when the opcode is not
// in the given table. The CONTROL_DEBUG size is derived from the kind's id location plus one slot.
TEST(SchemaSizes, RecordsOfTellingVariants) {
    struct Case {
        const char* name;
        const SUBKEYWORD* group;
        int opcode;
        int size;
    };
    const int debugHeader = KwdUtility::GetKindIdlocValue(kind::Control, 2);
    const Case cases[] = {
        {"*SECTION_SHELL", section_group, kwcode::SectionShell, 51},
        {"*PART", part_group, kwcode::Part, 32},
        {"*NODE", node_group, kwcode::Node, 1 + 7},
        {"*MAT_ELASTIC", mat_group, kwcode::MatElastic, 2 + 8},
        {"*CONTROL_DEBUG", control_group, kwcode::ControlDebug, debugHeader + 1},  // the card's mask slot
        {"*SECTION_SHELL in PART", part_group, kwcode::SectionShell, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KwdUtility::GetKeywordDataSize(c.group, c.opcode), c.size) << c.name;
    // The part id sits in the first slot of the part's second card.
    EXPECT_EQ(KwdUtility::GetKeywordDataOffset(part_group, kwcode::Part, 1),
              KwdUtility::GetKindIdlocValue(kind::Part, 1));
}

// SECTION_SHELL has a 2-slot header and cards of 9, 9, 9, 4, 9 and 9 slots, so 0-based card n
// starts at 2, 11, 20, 29, 33 or 42, and the record ends at 51. Any n past the last card, such as
// 6 or 99, gives that end.
TEST(SchemaSizes, CardOffsets) {
    const std::pair<int, int> offsets[] = {{0, 2}, {1, 11}, {3, 29}, {4, 33}, {6, 51}, {99, 51}};
    for (const auto& [n, at] : offsets)
        EXPECT_EQ(KwdUtility::GetKeywordDataOffset(section_group, kwcode::SectionShell, n), at) << n;
    EXPECT_EQ(KwdUtility::GetKeywordDataOffset(part_group, kwcode::SectionShell, 1), 0);

    // GetKeywordCardSize2 counts cards from 1: card 4 is the 4-slot card and card 0 gives 0. Card
    // 99 gives 9, the same as the last card.
    const std::pair<int, int> cardSizes[] = {{1, 9}, {4, 4}, {6, 9}, {99, 9}, {0, 0}};
    for (const auto& [card, slots] : cardSizes)
        EXPECT_EQ(KwdUtility::GetKeywordCardSize2(section_group, kwcode::SectionShell, card), slots) << card;

    // Writes n+1 starts, one per card plus the record end, and returns the total size.
    int starts[7] = {};
    EXPECT_EQ(KwdUtility::GetKeywordDataOffset2(section_group, kwcode::SectionShell, starts, 6), 51);
    const int expected[7] = {2, 11, 20, 29, 33, 42, 51};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(starts[i], expected[i]) << i;

    // An opcode missing from the table returns 0 without writing the array.
    int untouched[2] = {-7, -7};
    EXPECT_EQ(KwdUtility::GetKeywordDataOffset2(part_group, kwcode::SectionShell, untouched, 1), 0);
    EXPECT_EQ(untouched[0], -7);
}

// The selection array is rewritten with the starts of the cards it marks as present, packed one
// after another. Here two 9-slot cards follow the 2-slot header, giving starts 2 and 11 and a
// return of 20. With all six cards selected, the result matches the full layout: the last start is
// 42 and the end is 51.
TEST(SchemaSizes, OffsetsOfSelectedCards) {
    int selection[6] = {0, 5, 2, 7, 7, 7};  // cards 1 and 3 present
    EXPECT_EQ(KwdUtility::GetKeywordDataOffset3(section_group, kwcode::SectionShell, selection, 6), 20);
    EXPECT_EQ(selection[0], 2);
    EXPECT_EQ(selection[1], 11);

    int all[6] = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(KwdUtility::GetKeywordDataOffset3(section_group, kwcode::SectionShell, all, 6), 51);
    EXPECT_EQ(all[5], 42);

    int none[1] = {0};
    EXPECT_EQ(KwdUtility::GetKeywordDataOffset3(part_group, kwcode::SectionShell, none, 1), 0);
}

// Field slots are numbered from the given base: PART's eight one-slot fields get 10 through 17 and
// the call returns 8. The title card returns 40 here, whereas GetKeywordCardSizeIP gave 20 for it.
TEST(SchemaSizes, FieldUnitsAndPadding) {
    int units[8] = {};
    EXPECT_EQ(KwdUtility::GetKeywordCardFieldIPOffset(pa_part2, 8, 10, units), 8);
    EXPECT_EQ(units[0], 10);
    EXPECT_EQ(units[7], 17);
    EXPECT_EQ(KwdUtility::GetKeywordCardFieldIPOffset(pa_part1, 1, 0, units), 40);
    EXPECT_EQ(KwdUtility::CountHarbexCardEntries(1, mat_elastic), 32);
    EXPECT_EQ(KwdUtility::CountHarbexCardEntries(0, mat_elastic), 0);
}

// Bit 62 of word1 marks a titled record. With the bit set, kind 1126 shrinks from 100 to 80 and
// kind 1085 to 81, while the other four kinds keep 100. Without the bit, 1126 keeps 100.
TEST(SchemaSizes, SizeWithoutTitleBlock) {
    const long long titled = 1LL << 62;
    struct Case {
        int kind;
        long long word1;
        long long size;
    };
    const Case cases[] = {
        {961, titled, 100}, {953, titled, 100}, {1046, titled, 100}, {1224, titled, 100},
        {1126, titled, 80}, {1085, titled, 81}, {1126, 0, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwdUtility::GetEntityRealDataSizeByMdataOne(c.kind, c.word1, 100), c.size) << c.kind;
}

// On a hit, the call returns the layout row and writes the first repeated card and the cards per
// block. DEFINE_CURVE gives 2 and 1, the values of its layout row's col[2] and col[3].
TEST(SchemaLayouts, RepeatedBlocks) {
    int first = 77, count = 77;
    EXPECT_GE(KwdUtility::GetForm1TableListVlaue(kwcode::DefineCurve, &first, &count), 0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(KwdUtility::GetForm1TableListVlaue(kwcode::AirbagInteraction, &first, &count), 0);
    EXPECT_EQ(first, 1);

    first = count = 77;
    // A miss returns -1 and leaves both outputs untouched. GetForm1TableListIp gives the same row,
    // and null outputs are accepted.
    EXPECT_EQ(KwdUtility::GetForm1TableListVlaue(0, &first, &count), -1);
    EXPECT_EQ(KwdUtility::GetForm1TableListVlaue(kwcode::SectionAle1d, &first, &count), -1);
    EXPECT_EQ(first, 77);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(KwdUtility::GetForm1TableListIp(kwcode::SectionShell),
              KwdUtility::GetForm1TableListVlaue(kwcode::SectionShell, nullptr, nullptr));
    EXPECT_EQ(KwdUtility::GetForm1TableListIp(-5), -1);
}

// Opcode 17002 is row 0 of kwdform3_subkind. ControlContact's row holds 3 and 5 in its first two
// columns.
TEST(SchemaLayouts, OptionalTrailingCards) {
    EXPECT_EQ(KwdUtility::GetForm3OptionCardListIp(17002), 0);
    const int row = KwdUtility::GetForm3OptionCardListIp(kwcode::ControlContact);
    ASSERT_GE(row, 0);
    EXPECT_EQ(kwdform3_subkind[row].col[0], 3);
    EXPECT_EQ(kwdform3_subkind[row].col[1], 5);
    EXPECT_EQ(KwdUtility::GetForm3OptionCardListIp(kwcode::SectionShell), -1);  // past the last row
}

// Unlike the form-1 lookup, a miss here returns -1 and zeroes all five outputs. Null pointers are
// accepted for the outputs that are not needed.
TEST(SchemaLayouts, SecondBlocksAndAppendedCards) {
    int c10 = 7, c11 = 7, c8 = 7, c9 = 7, c22 = 7;
    EXPECT_EQ(KwdUtility::GetForm16TableListValue(123456, &c10, &c11, &c8, &c9, &c22), -1);
    for (int v : {c10, c11, c8, c9, c22}) EXPECT_EQ(v, 0);
    EXPECT_GE(KwdUtility::GetForm16TableListValue(kwcode::SectionShell, &c10, &c11, &c8, &c9, &c22), 0);
    EXPECT_EQ(c10, 5);
    EXPECT_EQ(c11, 1);
    EXPECT_EQ(KwdUtility::GetForm16TableListValue(kwcode::AirbagAle, &c10, &c11, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(c10, 9);

    int a = 0, b = 0, n = 0;
    // On a hit the call returns 1 and writes three values: 11, 64 and 1 for AirbagParticle. The
    // decomposition variant gives a count of 2. A miss returns 0 and leaves the outputs as they
    // were.
    EXPECT_EQ(KwdUtility::GetForm16TableListAppendCard(kwcode::AirbagParticle, &a, &b, &n), 1);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 64);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(KwdUtility::GetForm16TableListAppendCard(kwcode::AirbagParticleDecompositionMolefraction, &a, &b, &n), 1);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(KwdUtility::GetForm16TableListAppendCard(kwcode::AirbagAle, &a, &b, &n), 0);
    a = b = n = 9;
    EXPECT_EQ(KwdUtility::GetForm16TableListAppendCard(123456, &a, &b, &n), 0);
    EXPECT_EQ(a, 9);
}

}  // namespace
