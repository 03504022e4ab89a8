// Record sizes and field offsets, counted in 8-byte slots.
#include "schema/utility.h"

#include <algorithm>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/utility_internal.h"

using namespace kwdschema;

namespace {

bool IsTextType(short type) { return type == FT_TEXT || type == FT_KEPT_TEXT; }
bool IsNumberType(short type) { return type == FT_INT || type == FT_REAL || type == FT_INT_FROM_REAL; }

// Takes width by value so the field row is left unchanged: width 8 gives 20 and width 60 gives
// 120.
int StoredLength(int width) {
    KwdUtility::GetStringFieldRealLen(&width);
    return width;
}

// Slots of one field.
int FieldSlots(const KEYWORD_CARD& f) {
    if (IsNumberType(f.type)) return 1;
    if (IsTextType(f.type)) return ((StoredLength(f.width) - 1) >> 3) + 1;
    return 0;
}

// Slots a card takes in a record, its mask slot included.
int CardSlotsWithMask(const KEYWORD_DATA& card) {
    // The +1 is the mask slot, so a card with no fields still takes one slot.
    return KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield) + 1;
}

// Row of `opcode` in `group`, or null.
const SUBKEYWORD* VariantRow(const SUBKEYWORD* group, int opcode) {
    // An opcode absent from the group gets subkind 0, which yields no row.
    return KwdUtility::GetSubkeywordRow(group, KwdUtility::GetEntitySubkind(group, opcode));
}

// The kind is the opcode divided by 1000, so opcodes 953000 to 953999 all use the header count of
// kind 953.
int HeaderSlots(int opcode) { return KwdUtility::GetKindIdlocValue(opcode / 1000, 2); }

// Slots of a title block laid out like a title card, whether the card is held as a card row
// or as its field array.
[[maybe_unused]] int TitleSlots(const KEYWORD_DATA* card) { return CardSlotsWithMask(card[0]) - 1; }
[[maybe_unused]] int TitleSlots(const KEYWORD_CARD* fields) { return KwdUtility::GetKeywordCardSizeIP(fields, 2); }

}  // namespace

// Widths below 20 become 20, widths 20, 60, 70 and 80 double, and any other width stays as it is.
void KwdUtility::GetStringFieldRealLen(int* width) {
    if (!width) return;
    const int w = *width;
    if (w < 20)
        *width = 20;
    else if (w == 20 || w == 60 || w == 70 || w == 80)
        *width = 2 * w;
}

// Counts field slots only, without the mask slot; fields of any other type add nothing.
int KwdUtility::GetKeywordCardSizeIP(const KEYWORD_CARD* fields, int n) {
    if (!fields || n < 1) return 0;
    int slots = 0;
    for (int i = 0; i < n; ++i) slots += FieldSlots(fields[i]);
    return slots;
}

int KwdUtility::GetKeywordCardSize(const KEYWORD_DATA* cards, int i) {
    if (!cards || i < 0) return 0;
    return GetKeywordCardSizeIP(cards[i].fields, cards[i].nfield);
}

// card is 1-based, and a number past the last card is clamped to it: card 5 of a 3-card variant
// sizes card 3.
int KwdUtility::GetKeywordCardSize2(const SUBKEYWORD* group, int opcode, int card) {
    const SUBKEYWORD* row = VariantRow(group, opcode);
    if (!row || !row->cards || card < 1) return 0;
    return CardSlotsWithMask(row->cards[std::min(card, row->ncard) - 1]);
}

// Slot where 0-based card n begins: the header slots plus every earlier card with its mask. With 3
// header slots and cards of 2 and 4 field slots, n = 1 gives 6, and n = 2 or any larger n gives
// 11.
int KwdUtility::GetKeywordDataOffset(const SUBKEYWORD* group, int opcode, int n) {
    const SUBKEYWORD* row = VariantRow(group, opcode);
    if (!row) return 0;
    int at = HeaderSlots(opcode);
    const int cards = std::min(n, row->ncard);
    for (int i = 0; i < cards && row->cards; ++i) at += CardSlotsWithMask(row->cards[i]);
    return at;
}

int KwdUtility::GetKeywordDataSize(const SUBKEYWORD* group, int opcode) {
    const SUBKEYWORD* row = VariantRow(group, opcode);
    return row ? GetKeywordDataOffset(group, opcode, row->ncard) : 0;
}

// The walk covers every card, so the return is the full data size, while offsets past entry n are
// not written.
int KwdUtility::GetKeywordDataOffset2(const SUBKEYWORD* group, int opcode, int* offsets, int n) {
    const SUBKEYWORD* row = VariantRow(group, opcode);
    if (!row) return 0;
    int at = HeaderSlots(opcode);
    if (offsets) offsets[0] = at;
    for (int i = 0; i < row->ncard && row->cards; ++i) {
        at += CardSlotsWithMask(row->cards[i]);
        if (offsets && i < n) offsets[i + 1] = at;
    }
    return at;
}

// Absent cards take no slots. With 3 header slots, cards of 3, 5 and 4 slots and selection {0, -1,
// 2}, selection becomes {3, 6, 2} and 10 is returned; entries from next on keep their old values.
int KwdUtility::GetKeywordDataOffset3(const SUBKEYWORD* group, int opcode, int* selection, int n) {
    const SUBKEYWORD* row = VariantRow(group, opcode);
    if (!row || !selection) return 0;
    int at = HeaderSlots(opcode);
    int next = 0;
    // Entry i is read before anything is written at i (next never passes i).
    const int cards = std::min(n, row->ncard);
    for (int i = 0; i < cards && row->cards; ++i) {
        if (selection[i] != i) continue;
        selection[next++] = at;
        at += CardSlotsWithMask(row->cards[i]);
    }
    return at;
}

// A number field advances one unit, and a text field advances its stored length in 4-byte units
// rounded up. An INT then a TEXT of width 8 give offsets base and base + 1 and return 6.
int KwdUtility::GetKeywordCardFieldIPOffset(const KEYWORD_CARD* fields, int n, int base, int* offsets) {
    if (!fields || n < 1) return 0;
    int units = 0;
    for (int i = 0; i < n; ++i) {
        if (offsets) offsets[i] = base + units;
        if (IsNumberType(fields[i].type))
            units += 1;
        else if (IsTextType(fields[i].type))
            units += ((StoredLength(fields[i].width) - 1) >> 2) + 1;
    }
    return units;
}

int KwdUtility::CountHarbexCardEntries(int n, const KEYWORD_DATA* cards) {
    if (!cards || n < 1) return 0;
    int slots = 0;
    for (int i = 0; i < n; ++i) slots += CardSlotsWithMask(cards[i]);
    // Two cards of 2 and 3 field slots give 4 × (3 + 4) = 28.
    return 4 * slots;
}

long long KwdUtility::GetEntityRealDataSizeByMdataOne(int kind, long long word1, long long size) {
    const bool hasTitle = (static_cast<unsigned long long>(word1) >> 62) & 1u;
    // These kinds keep a count in the word, not the title flag.
    if (!hasTitle || kind == kind::Contact2d || kind == kind::Contact || kind == kind::CnstJoint ||
        kind == kind::Include)
        return size;
    // Kinds of title form 2 drop the slots TitleSlots gives for boundary_title; other titled kinds
    // drop 20 slots.
    if (GetKindIdlocValue(kind, 3) == 2) return size - TitleSlots(boundary_title);
    return size - 20;
}
