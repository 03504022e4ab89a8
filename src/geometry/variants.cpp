// Variant facts of stored records: sub-keyword codes, option texts and field slots.
#include <cstring>
#include <vector>

#include "geometry/internal.h"

namespace kwdgeom {

namespace {

// The rows of a kind's group table by subkind (subkind 1 is row 0), gathered once.
const std::vector<const SUBKEYWORD*>& GroupRows(int kind) {
    // Each kind's rows are gathered on first request and kept for the life of the process; made
    // marks kinds already scanned, so a kind with no group is not looked up again.
    static std::vector<std::vector<const SUBKEYWORD*>> cache(KWD_KIND_TABLE);
    static std::vector<char> made(KWD_KIND_TABLE, 0);
    static const std::vector<const SUBKEYWORD*> none;
    if (kind < 0 || kind >= KWD_KIND_TABLE) return none;
    if (!made[kind]) {
        made[kind] = 1;
        if (const SUBKEYWORD* group = KwdUtility::GetKGroupByKind(kind))
            for (int i = 0; group[i].ncard != 0; ++i)  // the end row has no cards
                cache[kind].push_back(&group[i]);
    }
    return cache[kind];
}

const SUBKEYWORD* Row(int kind, int subkind) {
    const std::vector<const SUBKEYWORD*>& rows = GroupRows(kind);
    if (subkind < 1 || subkind > static_cast<int>(rows.size())) return nullptr;
    const SUBKEYWORD* row = rows[static_cast<size_t>(subkind) - 1];
    // A row counts only if its opcode's thousands part is the kind asked for; e.g. kind 7, subkind
    // 2 accepts row 1 only when its opcode lies in 7000 to 7999.
    return row->opcode / 1000 == kind ? row : nullptr;
}

}  // namespace

int VariantCode(int kind, int subkind) {
    const SUBKEYWORD* row = Row(kind, subkind);
    return row ? row->opcode : 0;
}

const char* VariantOption(int kind, int subkind) {
    const SUBKEYWORD* row = Row(kind, subkind);
    // A missing row and a row without option text both give an empty string rather than null.
    return row && row->option ? row->option : "";
}

int FieldSlot(int code, const char* name) {
    const int kind = code / 1000;
    const SUBKEYWORD* group = KwdUtility::GetKGroupByKind(kind);
    for (const SUBKEYWORD* row : GroupRows(kind)) {
        if (row->opcode != code || !row->cards) continue;
        for (int c = 0; c < row->ncard; ++c) {
            const KEYWORD_DATA& card = row->cards[c];
            for (int f = 0; f < card.nfield && card.fields; ++f)
                if (card.fields[f].name && std::strcmp(card.fields[f].name, name) == 0)
                    return KwdUtility::GetKeywordDataOffset(group, code, c) +
                           KwdUtility::GetKeywordCardSizeIP(card.fields, f);
        }
        // Only the first row whose opcode equals code is searched; if no field there has the name,
        // the result is -1 without looking further. A found slot is the card's data offset in the
        // group plus what GetKeywordCardSizeIP gives for field index f of that card.
        return -1;
    }
    return -1;
}

}  // namespace kwdgeom
