// KwdSubsys: what every group dispatcher does before it hands a keyword to a
// reader: option words out, the rest matched in the group table, the kind
// being read and its id slot set, and the wide-integer rule of the variant.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "params/parameter_table.h"
#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kwdtables.h"
#include "store/deck_format.h"
#include "store/entity_store.h"

using namespace kwdreader;

bool KwdSubsys::MatchGroupVariant(const char* groupWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases,
                                  char* options, std::initializer_list<OptionWord> words, GroupVariant* variant,
                                  int* status) {
    // Words that report into one flag set it when any of them is found.
    for (const OptionWord& w : words)
        if (w.found) *w.found = 0;
    char* text = options;
    int before = 0;  // the word before was found (or, for a chain of alternatives, one of them)
    for (const OptionWord& w : words) {
        const bool skip = !w.word || (w.unlessFound && before);
        int found = 0;
        if (!skip) text = TakeOutKeywordString(text, w.word, &found);
        if (w.found && found) *w.found = found;
        before = found || (w.unlessFound && before);
    }
    const int row = MatchSubKeyword(text, group, aliases);
    if (row < 0) {
        *status = HarbexKeywordError(KERR_INVALID_KEYWORD, groupWord, text ? text : "", 0, 1);
        return false;
    }
    variant->row = &group[row];
    variant->opcode = group[row].opcode;
    variant->kind = variant->opcode / 1000;
    variant->subkind = row + 1;
    variant->options = text;
    SetKindRead(variant->kind);
    return true;
}

void KwdSubsys::ApplyWideIntegerRule(int opcode) {
    if (m_wideIntegersByDeck) m_wideIntegers = 1;
    if (!m_wideIntegers) return;
    if (EntityStore::CanLoadAsBigId(opcode))
        DeckFmt().SetBigidFmt(1);
    else
        m_wideIntegers = 0;
}

// ---- Helpers the structural readers share -----------------------------------------------------

int KwdSubsys::ReadCardsOnce(const SUBKEYWORD* row, int first, int count, long long* slot, const char* group,
                             const char* options) {
    int status = 1;
    for (int c = first; c < count; ++c) {
        int used = 0;
        status = ReadCardLine(row->cards[c], *slot, &used);
        if (status <= 0) {
            if (group) ReportMissingCards(group, options, row->cards, c, row->ncard);
            return status;
        }
        *slot += used;
    }
    return status;
}

int KwdSubsys::StoreDecoded(long long id, int kind, long long slots, const char* group, const char* options) {
    if (id < 1) {
        HarbexKeywordError(KERR_INVALID_KEYWORD, group, options ? options : "", 0, 0);
        InitialParamerNumber();
        return 0;
    }
    return Create_DBNewEntity(InputIdOverride(kind, id), kind, slots * 8, m_kwdDecodeMem);
}

int KwdSubsys::FillCardDefaults(const KEYWORD_DATA& card, long long slot) {
    const int need = KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield);
    if (!EnsureDecodeRoom(slot + need + 1)) return 0;
    return DecodeHarbexCardIDDefaultValue(card.nfield, card.fields, m_kwdDecodeMem + slot,
                                          reinterpret_cast<double*>(m_kwdDecodeMem + slot)) +
           1;
}

void KwdSubsys::ReportMissingCards(const char* group, const char* options, const KEYWORD_DATA* cards, int missing,
                                   int count) {
    if (CheckHarbexMissingData(cards, missing, count))
        HarbexKeywordError(KERR_MISSING_DATA, group, options ? options : "", 0, 0);
}

void KwdSubsys::CheckElementPartId(long long partId, const char* options, int* warnings) {
    constexpr int kCap = 50;
    if (*warnings > kCap || partId > 0) return;
    const std::string opt = options ? options : "";
    if (*warnings == kCap) {
        HarbexKeywordError(KERR_PART_ID_ZERO_MANY, "ELEMENT", opt, 0, 0);
        *warnings = kCap + 1;
    } else {
        HarbexKeywordError(KERR_PART_ID_ZERO, "ELEMENT", opt, 0, 0);
        ++*warnings;
    }
}

bool KwdSubsys::ParameterIntValue(const char* text, long long* value) const {
    const char* amp = text ? std::strchr(text, '&') : nullptr;
    if (!amp) return false;
    std::string name;
    for (const char* p = amp + 1; *p && *p != ' ' && *p != ',' && *p != '\t'; ++p)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    int at = -1;
    const KwdPara* para = nullptr;
    if (Params().SearchParaWithName(name.c_str(), true, &at))
        para = &Params().GetLocalParams()[at];
    else if (Params().SearchParaWithName(name.c_str(), false, &at))
        para = &Params().GetGlobalParams()[at];
    if (!para || para->values.empty()) return false;
    const auto& v = para->values[0].value;
    if (para->type == 1)
        *value = v.i;
    else if (para->type == 2)
        *value = static_cast<long long>(v.d);
    else
        *value = v.s ? std::strtoll(v.s, nullptr, 10) : 0;
    if (amp > text && amp[-1] == '-') *value = -*value;
    return true;
}
