/*
 * Maps a keyword variant onto record slots. VariantRecordFields walks the variant's cards from the
 * kind's header slot count on, listing each field that takes slots with its first slot, its slot
 * count and its card's blank-mask slot, which follows that card's fields. FieldAtSlot and
 * FieldNamed scan the list in order and return the first match.
 */
#include "schema/record_format.h"

#include <cstring>

#include "schema/utility.h"

namespace {

// Number types take one slot, and text takes its stored length rounded up to 8 bytes: width 8 is
// stored as 20 and takes 3 slots.
int FieldSlots(const KEYWORD_CARD& f) {
    switch (f.type) {
        case FT_INT:
        case FT_REAL:
        case FT_INT_FROM_REAL:
            return 1;
        case FT_TEXT:
        case FT_KEPT_TEXT: {
            int stored = f.width;
            KwdUtility::GetStringFieldRealLen(&stored);
            return ((stored - 1) >> 3) + 1;
        }
        default:
            return 0;
    }
}

}  // namespace

std::vector<RecordField> VariantRecordFields(int kind, int subkind) {
    std::vector<RecordField> out;
    const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(KwdUtility::GetKGroupByKind(kind), subkind);
    if (!row || !row->cards) return out;
    long long slot = KwdUtility::GetKindIdlocValue(kind, 2);
    for (int c = 0; c < row->ncard; ++c) {
        const KEYWORD_DATA& card = row->cards[c];
        long long start = slot;
        // This first pass only finds the mask slot, which every field entry of the card carries; a
        // card with no fields still takes its mask slot.
        for (int i = 0; card.fields && i < card.nfield; ++i) slot += FieldSlots(card.fields[i]);
        const long long mask = slot;
        slot = start;
        for (int i = 0; card.fields && i < card.nfield; ++i) {
            const int n = FieldSlots(card.fields[i]);
            if (n > 0) out.push_back({&card.fields[i], c, i, slot, n, mask});
            slot += n;
        }
        slot = mask + 1;
    }
    return out;
}

const RecordField* FieldAtSlot(const std::vector<RecordField>& fields, long long slot) {
    for (const RecordField& f : fields)
        if (f.slot == slot) return &f;
    return nullptr;
}

const RecordField* FieldNamed(const std::vector<RecordField>& fields, const char* name) {
    for (const RecordField& f : fields)
        if (f.def->name && std::strcmp(f.def->name, name) == 0) return &f;
    return nullptr;
}
