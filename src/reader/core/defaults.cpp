// KwdSubsys: cards filled from their defaults, the missing-card test, the
// keyword version, character labels, the real-number check and the ALE bag words.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kwdtables.h"
#include "store/deck_format.h"
#include "store/entity_store.h"
#include "store/log.h"
#include "util/number_text.h"

using namespace kwdreader;

namespace {

// Cards that the solver treats as optional: a deck may leave them out.
bool IsOptionalCard(const KEYWORD_CARD* fields) {
    // The test compares table addresses, so only these exact layout arrays count as optional.
    // CheckHarbexMissingData stops at the first of them and then reports nothing missing.
    return fields == al_reference_system_group3 || fields == dt_extent_binary3 || fields == dt_extent_binary4 ||
           fields == dt_binary_d3plot2 || fields == cr_shell2 || fields == cr_timestep2;
}

}  // namespace

// The version is stored in the deck format. CheckHarbexMissingData reads it back from there as the
// keyword version.
void KwdSubsys::SetHarbexKeywordVersion1(int version) { DeckFmt().SetHarbexKeywordVersion(version); }

// Results always go into m_kwdDecodeMem at the given slot, never into islots or rslots. With
// readLine set, one line is read and decoded; otherwise the card is filled from its defaults. A
// null card, a failed read or a failed room check gives -1.
int KwdSubsys::DecodeHarbexCardIDValue(const KEYWORD_DATA* card, int readLine, long long slot, long long* islots,
                                       double* rslots) {
    (void)islots;
    (void)rslots;
    if (!card) return -1;
    if (readLine) {
        const int r = ReadHarbexFile1Line(m_line.data());
        if (r <= 0) return -1;
        SetHarbexKeywordVersion1(card->version);
        if (!EnsureDecodeRoom(slot + 1)) return -1;
        return DecodeHarbexCard(card->nfield, m_line.data(), card->fields, m_kwdDecodeMem + slot,
                                reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot);
    }
    SetHarbexKeywordVersion1(card->version);
    int need = KwdUtility::GetKeywordCardSizeIP(card->fields, card->nfield);
    // The extra slot holds the blank-field mask that the default fill writes after the card's
    // data.
    if (!EnsureDecodeRoom(slot + need + 1)) return -1;
    return DecodeHarbexCardIDDefaultValue(card->nfield, card->fields, m_kwdDecodeMem + slot,
                                          reinterpret_cast<double*>(m_kwdDecodeMem + slot));
}

// Each integer or real field takes one 8-byte slot, and a text takes enough slots for its stored
// length. After those k slots comes a mask word in which bit 63-i marks dead field i. The return
// value is k, which leaves out the mask. For example, INT, REAL and a text stored as 10 bytes give
// k = 4, with the mask at islots[4].
int KwdSubsys::DecodeHarbexCardIDDefaultValue(int n, const KEYWORD_CARD* fields, long long* islots, double* rslots) {
    (void)rslots;
    // Even an empty card gets its mask word, here zero at islots[0].
    if (!fields || n < 1) {
        islots[0] = 0;
        return 0;
    }
    int k = 0;
    unsigned long long mask = 0;
    for (int i = 0; i < n; ++i) {
        const KEYWORD_CARD& f = fields[i];
        const char* def = f.defval;
        // Field 0 maps to the top bit, and fields past 63 get no bit. The bit is set before the
        // type switch, so a field type that takes no slot can still mark the mask.
        if (i < 64 && kwdreader::IsDeadNumberField(f)) mask |= 1ULL << (63 - i);
        switch (f.type) {
            case FT_INT:
            case FT_INT_FROM_REAL:
                // A choice default such as "1/2/3" yields its leading number, because strtoll
                // stops at the '/'.
                islots[k++] = def ? std::strtoll(def, nullptr, 10) : 0;
                break;
            case FT_REAL: {
                const double v = def ? std::strtod(def, nullptr) : 0.0;
                // Reals are stored bit for bit in the same long long array, which is why rslots
                // goes unused.
                std::memcpy(islots + k++, &v, sizeof v);
                break;
            }
            case FT_TEXT:
            case FT_KEPT_TEXT: {
                int stored = f.width;
                KwdUtility::GetStringFieldRealLen(&stored);
                // A stored length of 10 gives ((9)>>3)+1 = 2 slots, 8 gives 1, and 0 or less still
                // gives 1.
                const int nslots = stored < 1 ? 1 : ((stored - 1) >> 3) + 1;
                char* out = reinterpret_cast<char*>(islots + k);
                std::memset(out, 0, static_cast<size_t>(nslots) * 8);
                // A text without a default is empty, as a blank field of a line is read: one form of
                // an empty text, so a card filled here reads back the same once written.
                if (def) {
                    // The copy stops at the first '/' and at one byte short of the slots, so the
                    // text always ends in a zero byte. With one slot, at most 7 characters are
                    // kept.
                    const size_t len = std::min(std::strcspn(def, "/"), static_cast<size_t>(nslots) * 8 - 1);
                    std::memcpy(out, def, len);
                }
                k += nslots;
                break;
            }
            default:
                break;
        }
    }
    islots[k] = static_cast<long long>(mask);
    return k;
}

int KwdSubsys::DecodeHarbexKeywordDefaultValue(const KEYWORD_DATA* cards, int count, long long* islots,
                                               double* rslots) {
    return DecodeHarbexKeywordDefaultValue1(cards, count, 0, islots, rslots);
}

// Cards are laid back to back, each followed by its mask, and a final zero word ends the run. For
// two cards of 3 and 2 slots, the masks land at 3 and 6, the zero at 7, and 7 is returned.
int KwdSubsys::DecodeHarbexKeywordDefaultValue1(const KEYWORD_DATA* cards, int count, int first, long long* islots,
                                                double* rslots) {
    if (!cards || first >= count) {
        islots[0] = 0;
        return 0;
    }
    int k = 0;
    for (int c = first; c < count; ++c) {
        k += DecodeHarbexCardIDDefaultValue(cards[c].nfield, cards[c].fields, islots + k, rslots) + 1;
    }
    islots[k] = 0;
    return k;
}

// Scanning starts at firstMissing. Cards newer than the deck's keyword version are skipped, the
// first card at or below it gives 1, and reaching an optional card first gives 0. For a version-2
// deck whose remaining cards have versions 3 and then 1, the result is 1.
int KwdSubsys::CheckHarbexMissingData(const KEYWORD_DATA* cards, int firstMissing, int count) {
    if (!cards || firstMissing < 0 || firstMissing >= count) return 0;
    const int version = DeckFmt().GetKeywordVersion();
    for (int c = firstMissing; c < count; ++c) {
        if (IsOptionalCard(cards[c].fields)) return 0;
        if (cards[c].version <= version) return 1;
    }
    return 0;
}

// Only the text before the first comma is used, cut to width and trimmed. Empty text, text
// starting with '&', numbers and unknown labels all return 0. Otherwise labelId + 2^32 is written
// right-aligned in width; for id 5 and width 12 that is two spaces then 4294967301.
int KwdSubsys::UseCharacterLabelID(int width, const char* text, std::string* out) {
    if (!text) return 0;
    size_t len = std::strcspn(text, ",");
    if (width > 0 && len > static_cast<size_t>(width)) len = static_cast<size_t>(width);
    const char* t = text;
    kwdnum::Trim(&t, &len);
    if (len == 0 || t[0] == '&') return 0;
    // A number: digits, a point, exponent letters, and signs first or after an exponent letter.
    bool number = true;
    // Any text made only of these characters counts as a number, including "E" or "1.2.3", so such
    // text is never looked up as a label.
    for (size_t i = 0; i < len && number; ++i) {
        const char c = t[i];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'D' || c == 'E' || c == 'd' || c == 'e')
            continue;
        if ((c == '+' || c == '-') &&
            (i == 0 || t[i - 1] == 'D' || t[i - 1] == 'E' || t[i - 1] == 'd' || t[i - 1] == 'e'))
            continue;
        number = false;
    }
    if (number) return 0;
    std::string label(t, len);
    const long long labelId = Store().GetLabelKwdId(label.c_str());
    if (labelId <= 0) return 0;
    const std::string digits = Format("%lld", labelId + (1LL << 32));
    const int w = width > static_cast<int>(digits.size()) ? width : static_cast<int>(digits.size());
    // When the digits are wider than width, no padding is added and the result is wider than
    // width.
    out->assign(static_cast<size_t>(w) - digits.size(), ' ');
    out->append(digits);
    return 1;
}

// Text that is null, starts with '<', or arrives while the check is off comes back unchanged. Text
// with a blank is logged as an error but still returned as it was. A rewritten value points into
// m_realCheckText, so it stays valid only until the next rewrite.
const char* KwdSubsys::CheckRealNumber(const char* text) {
    if (!m_checkRealNumbers || !text || text[0] == '<') return text;
    if (std::strchr(text, ' ')) {
        GetLog().LogMsg(Format("**Error - Floating point string contains blank space: \"%s\"", text), "");
        return text;
    }
    // The last '+' is used only when the text has no '-'. So "-1.5+3" finds its leading '-' and is
    // returned unchanged, while "1.5+3" becomes "1.5E+3".
    const char* sign = std::strrchr(text, '-');
    if (!sign) sign = std::strrchr(text, '+');
    if (!sign || sign == text) return text;
    const char before = sign[-1];
    if (before == 'D' || before == 'E' || before == 'd' || before == 'e' || before == ' ') return text;
    // 1.5-3 stands for 1.5E-3.
    m_realCheckText.assign(text, static_cast<size_t>(sign - text));
    m_realCheckText += 'E';
    m_realCheckText.append(sign);
    return m_realCheckText.c_str();
}

// Each word is overwritten in place by digits of the same length, so later fields keep their
// columns. The search resumes after each replaced word.
void KwdSubsys::DecodeAleBagCharToInt(char* line) {
    struct Word {
        const char* word;
        const char* digits;
    };
    // Digits right-aligned in the word's own columns.
    static const Word kWords[] = {{"SEGSET", "     2"}, {"PSET", "   0"}, {"PART", "   1"}};
    for (const Word& w : kWords) {
        const size_t n = std::strlen(w.word);
        for (char* p = std::strstr(line, w.word); p; p = std::strstr(p + n, w.word)) std::memcpy(p, w.digits, n);
    }
}
