// KwdOutput: the card encoder, which makes every data line of the output from a
// card definition and the slots of one card, and the "$#" field-name lines.
//
// Layouts: fixed columns (the card's own columns), the wide-integer layout
// (integer fields at least 10 wide) and long format (every field at least 20
// wide); in the last two the fields follow one another from column 0. A value
// whose text does not fit its field is never blanked: the encoder notes the
// overflow and the entity is written again in a wider layout (see
// BeginEntity); in the widest layout, or where no rewrite is possible, the card
// is written comma-separated instead.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "schema/kinds.h"
#include "util/number_text.h"
#include "reader/core/subsys.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"
#include "util/real_text.h"

namespace {

bool IsText(short type) { return type == FT_TEXT || type == FT_KEPT_TEXT; }

int FieldSlots(const KEYWORD_CARD& f) {
    if (f.type == FT_INT || f.type == FT_REAL || f.type == FT_INT_FROM_REAL) return 1;
    if (IsText(f.type)) {
        int w = f.width;
        KwdUtility::GetStringFieldRealLen(&w);
        return ((w - 1) >> 3) + 1;
    }
    return 0;
}

int StoredLength(const KEYWORD_CARD& f) {
    int w = f.width;
    KwdUtility::GetStringFieldRealLen(&w);
    return w;
}

// A number field whose name says it is not used ("UNUSED", "unused", "-").
bool IsPlaceholderName(const char* name) {
    if (!name || (name[0] != 'U' && name[0] != 'u' && name[0] != '-')) return false;
    return std::strncmp(name, "UNUSED", 6) == 0 || std::strncmp(name, "unused", 6) == 0 || std::strcmp(name, "-") == 0;
}

bool NameIs(const char* name, const char* want) { return name && std::strcmp(name, want) == 0; }

// Default text up to its first '/' (a choice list gives its first choice).
size_t DefaultLength(const char* def) {
    if (!def) return 0;
    const char* slash = std::strchr(def, '/');
    return slash ? static_cast<size_t>(slash - def) : std::strlen(def);
}

long long DefaultInt(const KEYWORD_CARD& f) {
    if (!f.defval) return 0;
    return kwdnum::ParseStrtoll(f.defval, DefaultLength(f.defval));
}

double DefaultReal(const KEYWORD_CARD& f) {
    if (!f.defval) return 0.0;
    return kwdnum::ParseReal(f.defval, DefaultLength(f.defval));
}

bool HasDefault(const KEYWORD_CARD& f) { return f.defval && DefaultLength(f.defval) > 0; }

// Length of a stored text, bounded by its slots.
int StoredTextLength(const long long* slots, int storedLength) {
    const char* s = reinterpret_cast<const char*>(slots);
    return static_cast<int>(strnlen(s, static_cast<size_t>(storedLength)));
}

int IntText(long long v, char* out) {
    return static_cast<int>(std::to_chars(out, out + 24, v).ptr - out);
}

// Whether the whole text is a number (blanks around it allowed).
bool IsNumberText(const char* s, int n) {
    const char* p = s;
    size_t len = static_cast<size_t>(n);
    kwdnum::Trim(&p, &len);
    if (len == 0) return false;
    char local[64];
    std::string heap;
    const char* text;
    if (len < sizeof local) {
        std::memcpy(local, p, len);
        local[len] = '\0';
        text = local;
    } else {
        heap.assign(p, len);
        text = heap.c_str();
    }
    char* end = nullptr;
    std::strtod(text, &end);
    return end == text + len;
}

}  // namespace

// ---- Numbers with the writer's state ------------------------------------------------------------

void KwdOutput::EncodeOneFloatNumber(double value, char* out, int width) {
    kwdfmt::RealMode mode;
    mode.comma = m_comma != 0;
    mode.wide = (m_model && m_model->GetSaveByLongFmt()) || m_layout != KWD_LAYOUT_FIXED;
    kwdfmt::EncodeOneFloatNumber(value, out, width, mode);
}

void KwdOutput::EncodeOneFloatNumber_Longfmt(double value, char* out, int width) {
    kwdfmt::RealMode mode;
    mode.comma = m_comma != 0;
    mode.wide = (m_model && m_model->GetSaveByLongFmt()) || m_layout != KWD_LAYOUT_FIXED;
    kwdfmt::EncodeOneFloatNumber_Longfmt(value, out, width, mode);
}

void KwdOutput::EncodeFloat2Eformat9(double value, char* out) { kwdfmt::EncodeFloat2Eformat9(value, out, m_comma != 0); }

void KwdOutput::EncodeFloat2Eformat10(double value, char* out) { kwdfmt::EncodeFloat2Eformat10(value, out, m_comma != 0); }

// Text of a real field of `width` columns in the running layout.
int KwdOutput::RealText(double value, char* out, int width) {
    kwdfmt::RealMode mode;
    mode.comma = m_comma != 0;
    const bool longFormat = (m_model && m_model->GetSaveByLongFmt()) || m_layout == KWD_LAYOUT_LONG;
    mode.wide = longFormat || m_layout == KWD_LAYOUT_BIGID;
    if (!m_timeNumbers.Due()) return kwdfmt::RealFieldText(value, out, width, mode, longFormat);
    const double start = NowMs();
    const int n = kwdfmt::RealFieldText(value, out, width, mode, longFormat);
    m_timeNumbers.Add(NowMs() - start);
    return n;
}

// ---- Field plans ----------------------------------------------------------------------------------

const KwdOutput::FieldPlan* KwdOutput::FieldPlanOf(const KEYWORD_CARD* fields, int n) {
    if (fields == m_planFields && n <= m_planSize) return m_plan;
    std::vector<FieldPlan>& plan = m_fieldPlans[fields];
    if (static_cast<int>(plan.size()) < n) {
        plan.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const KEYWORD_CARD& f = fields[i];
            FieldPlan& p = plan[i];
            p.slots = FieldSlots(f);
            p.placeholderName = IsPlaceholderName(f.name);
            p.integer = f.type == FT_INT || f.type == FT_INT_FROM_REAL;
            const bool realAsInteger = f.link < -256 && (f.link & 0xFF) == 0;
            p.plain = !p.placeholderName && (p.integer || (f.type == FT_REAL && !realAsInteger));
            p.defaultInt = DefaultInt(f);
            p.defaultReal = DefaultReal(f);
        }
        for (int i = n - 1; i >= 0; --i) plan[i].plainRun = plan[i].plain ? 1 + (i + 1 < n ? plan[i + 1].plainRun : 0) : 0;
    }
    m_planFields = fields;
    m_plan = plan.data();
    m_planSize = static_cast<int>(plan.size());
    return m_plan;
}

// ---- Line buffer ----------------------------------------------------------------------------------

inline void KwdOutput::EnsureLine(size_t length) {
    if (m_line.size() < length + 1) m_line.resize(length + 256, ' ');
}

// Blanks copied 16 at a time into the gaps of a line.
constexpr char kBlanks[17] = "                ";
// Room kept after the end of a line's text, so that gaps and short texts are copied in
// fixed-size pieces that may run past their end.
constexpr size_t kLineSlack = 32;

// Places text in the field [column, column + width), left- or right-aligned. The line
// holds only what was placed: a blank field, or blanks after the last text, take no
// characters, and the gap before a field is filled with blanks when it is placed.
inline void KwdOutput::PutField(const char* text, int length, int column, int width, bool left) {
    if (length <= 0) return;
    const size_t start = static_cast<size_t>(left || length >= width ? column : column + width - length);
    const size_t end = start + static_cast<size_t>(length);
    EnsureLine(end + kLineSlack);
    char* line = m_line.data();
    if (m_lineLen < start) {
        // The last piece may run past start; the text covers it.
        for (char* q = line + m_lineLen; q < line + start; q += 16) std::memcpy(q, kBlanks, 16);
    }
    std::memcpy(line + start, text, static_cast<size_t>(length));
    m_lineLen = end;
}

// Writes an integer right-aligned in [column, column + width) (from the column when it is
// wider) and returns its length.
int KwdOutput::PutIntField(long long value, int column, int width) {
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[48];
    char* end = digits + 24;  // 24 bytes readable from any start of the text
    char* p = end;
    unsigned long long u = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    while (u > 0xFFFFFFFFULL) {
        const unsigned r = static_cast<unsigned>(u % 100);
        u /= 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * r, 2);
    }
    unsigned w = static_cast<unsigned>(u);  // ids mostly fit 32 bits, whose division is cheaper
    while (w >= 100) {
        const unsigned r = w % 100;
        w /= 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * r, 2);
    }
    if (w >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * w, 2);
    } else {
        *--p = static_cast<char>('0' + w);
    }
    if (value < 0) *--p = '-';
    const int length = static_cast<int>(end - p);
    const size_t start = static_cast<size_t>(length >= width ? column : column + width - length);
    const size_t stop = start + static_cast<size_t>(length);
    EnsureLine(stop + kLineSlack);
    char* line = m_line.data();
    if (m_lineLen < start)
        for (char* q = line + m_lineLen; q < line + start; q += 16) std::memcpy(q, kBlanks, 16);
    std::memcpy(line + start, p, 24);  // at most 21 characters; the rest lies past the text
    m_lineLen = stop;
    return length;
}

void KwdOutput::HandOverField(const KEYWORD_CARD& f, long long slot, int field, int valueKind, long long i, double d,
                              const char* text, int typeOverride) {
    if (!m_sink) {
        if (!m_model) return;
        if (valueKind == 0)
            m_model->AddOneFieldValueForPy(f.name, typeOverride, static_cast<int>(slot), i, m_cardsEncoded, field, f.help);
        else if (valueKind == 1)
            m_model->AddOneFieldValueForPy(f.name, typeOverride, static_cast<int>(slot), d, m_cardsEncoded, field, f.help);
        else
            m_model->AddOneFieldValueForPy(f.name, typeOverride, static_cast<int>(slot), std::string(text ? text : ""),
                                           m_cardsEncoded, field, f.help);
        return;
    }
    KwdFieldOut out;
    out.name = f.name ? f.name : "";
    out.type = typeOverride;
    out.slot = slot;
    out.valueKind = valueKind;
    out.i = i;
    out.d = d;
    out.text = text ? text : "";
    out.card = m_cardsEncoded;
    out.field = field;
    out.help = f.help ? f.help : "";
    m_sink(m_sinkContext, out);
}

void KwdOutput::NoteOverflow(const KEYWORD_CARD&, int, int) { m_overflow = true; }

// A line that starts with '*' or '$' would be read as a keyword or a comment.
void KwdOutput::ShiftLeadingMark() {
    if (m_lineLen == 0) return;
    char c = m_line[0];
    if (c != '*' && c != '$') return;
    EnsureLine(m_lineLen + 2);
    std::memmove(m_line.data() + 2, m_line.data(), m_lineLen);
    m_line[0] = m_line[1] = ' ';
    m_lineLen += 2;
}

// ---- The encoder ----------------------------------------------------------------------------------

int KwdOutput::EncodeHarbexCard(int n, const KEYWORD_CARD* fields, long long* slots, double* sameSlots,
                                long long base, long long avail) {
    // A beam read with a negative N2 holds N1 there and the mark in its mask: written
    // from a copy whose N2 is negated again.
    constexpr int kBeamSlots = 10, kBeamN2 = 3;
    if (fields == el_beam1 && slots && n > kBeamN2 && (avail < 0 || avail > kBeamSlots) &&
        (static_cast<unsigned long long>(slots[kBeamSlots]) & kBeamNegativeN2Mark)) {
        long long copy[kBeamSlots + 1];
        std::memcpy(copy, slots, sizeof copy);
        copy[kBeamN2] = -copy[kBeamN2];
        copy[kBeamSlots] = static_cast<long long>(static_cast<unsigned long long>(copy[kBeamSlots]) & ~kBeamNegativeN2Mark);
        return EncodeHarbexCard(n, fields, copy, reinterpret_cast<double*>(copy), base, avail);
    }
    if (!m_timeEncodeCard.Due()) return EncodeCardBody(n, fields, slots, sameSlots, base, avail);
    const double start = NowMs();
    const int used = EncodeCardBody(n, fields, slots, sameSlots, base, avail);
    m_timeEncodeCard.Add(NowMs() - start);
    return used;
}

int KwdOutput::EncodeCardBody(int n, const KEYWORD_CARD* fields, long long* slots, double* sameSlots, long long base,
                              long long avail) {
    if (!fields || n < 0) n = 0;
    // Consecutive cards mostly share their definition.
    if (fields != m_sizeCacheFields || n != m_sizeCacheN) {
        m_sizeCacheFields = fields;
        m_sizeCacheN = n;
        m_sizeCacheSlots = KwdUtility::GetKeywordCardSizeIP(fields, n);
    }
    const int cardSlots = m_sizeCacheSlots;
    int consumed = cardSlots;
    const bool comma = m_comma != 0;
    const bool longLayout = (m_model && m_model->GetSaveByLongFmt()) || m_layout == KWD_LAYOUT_LONG;
    const bool bigIdLayout = !longLayout && m_layout == KWD_LAYOUT_BIGID;
    const bool accumulate = longLayout || bigIdLayout;
    const bool overflowBefore = m_overflow;
    m_overflow = false;
    m_lineLen = 0;

    // Blank bits and the anchored comment from the mask slot; a title card has none.
    const unsigned long long fieldBits = n <= 0 ? 0ULL : n >= 64 ? ~0ULL : ~0ULL << (64 - n);  // one bit per field, from the top
    unsigned long long mask = 0;
    if (slots && (avail < 0 || cardSlots < avail)) mask = static_cast<unsigned long long>(slots[cardSlots]);
    unsigned long long blankBits = mask & fieldBits;
    long long commentNo = static_cast<int>(static_cast<unsigned int>(mask & 0xFFFFFFFFULL & ~fieldBits));
    if (m_titleFlag) {
        m_titleFlag = 0;
        blankBits = 0;
        commentNo = 0;
    }

    // Fields to write: trailing default values are dropped with the blank-line setting.
    int m = n;
    if (m_blankLine && slots) {
        long long pos = cardSlots;
        for (int i = n - 1; i >= 0; --i) {
            const KEYWORD_CARD& f = fields[i];
            pos -= FieldSlots(f);
            if (avail >= 0 && pos + FieldSlots(f) > avail) {
                m = i;
                continue;
            }
            bool droppable;
            if (f.type == FT_INT || f.type == FT_INT_FROM_REAL)
                droppable = NameIs(f.name, "ELFORM") && slots[pos] == static_cast<int>(DefaultInt(f));
            else if (f.type == FT_REAL)
                droppable = std::fabs(sameSlots[pos] - DefaultReal(f)) <= 1e-20;
            else
                droppable = false;
            if (!droppable) break;
            m = i;
        }
    }

    // The option word of *SET_..._GENERAL cards decides what the later fields name.
    const bool setKind = m_curKind >= 1175 && m_curKind <= 1209;
    const int generalLink = setKind && slots && n > 0 ? KwdUtility::SetSetDataGeneralLinkKind(fields, slots) : 0;
    const bool isTransform = fields == de_transformation2;
    char transformWord[24] = {};
    if (isTransform && n > 0 && slots) {
        int len = StoredTextLength(slots, StoredLength(fields[0]));
        if (len > static_cast<int>(sizeof transformWord) - 1) len = sizeof transformWord - 1;
        for (int k = 0; k < len; ++k) {
            char c = reinterpret_cast<const char*>(slots)[k];
            transformWord[k] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
    }

    char text[kwdfmt::kRealTextMax + 40];
    long long pos = 0;
    int column = 0;
    const FieldPlan* plan = n > 0 ? FieldPlanOf(fields, n) : nullptr;
    // Cards without parameter uses, option words, value hand-over or field-specific rules
    // let their plain fields take the short path.
    const bool plainCard = slots && !comma && !m_nonDefault && !m_dataQuery && m_paraUses.empty() && !generalLink &&
                           !isTransform && fields != ct_general_card2 && fields != ai_hybrid_jetting7 &&
                           fields != de_table1 &&
                           !(m_userMatTypes && (fields == ma_user_defined_material_models5 ||
                                                fields == ma_user_defined_material_models6));
    // A card of plain fields only (one slot each), in its own columns and wholly in the
    // record, takes one tight loop; a label met on the way sends it down the general loop.
    bool done = false;
    if (plainCard && !accumulate && m == n && n > 0 && plan[0].plainRun >= n && (avail < 0 || n <= avail)) {
        done = true;
        for (int i = 0; i < n; ++i) {
            const KEYWORD_CARD& f = fields[i];
            const bool blank = (blankBits >> (63 - i)) & 1ULL;
            if (plan[i].integer) {
                const long long v = slots[i];
                if (v & (1LL << 32)) {
                    done = false;
                    break;
                }
                if (blank && (v == 0 || v == plan[i].defaultInt)) continue;
                if (PutIntField(v, f.column, f.width) > f.width) NoteOverflow(f, 0, f.width);
            } else {
                const double d = sameSlots[i];
                const int len = RealText(d, text, f.width);
                if (len == 0) NoteOverflow(f, 1, f.width);
                if ((blank && (d == 0.0 || d == plan[i].defaultReal)) || len == 0) continue;
                if (len > f.width) NoteOverflow(f, len, f.width);
                PutField(text, len, f.column, f.width, false);
            }
        }
        if (!done) {
            m_lineLen = 0;
            m_overflow = false;
        }
    }
    int nameEnd = 0;  // a file name written past its columns covers the fields up to here
    for (int i = 0; i < n && slots && !done; ++i) {
        const KEYWORD_CARD& f = fields[i];
        const int fslots = plan[i].slots;
        const long long here = pos;
        pos += fslots;
        if (i >= m) continue;
        if (avail >= 0 && here + fslots > avail) break;  // the record ends inside this card

        int width = f.width;
        if (longLayout && width < 20) width = 20;
        if (bigIdLayout && f.type == FT_INT && width < 10) width = 10;
        const int col = accumulate ? column : f.column;
        column += width;
        if (col < nameEnd) continue;  // read back from the name's text, as it was read

        if (plainCard && plan[i].plain) {
            const bool blank = (blankBits >> (63 - i)) & 1ULL;
            if (plan[i].integer) {
                const long long v = slots[here];
                if (!(v & (1LL << 32))) {  // a label takes the long path
                    if (blank && (v == 0 || v == plan[i].defaultInt)) continue;  // still the blank's value
                    if (PutIntField(v, col, width) > width) NoteOverflow(f, 0, width);
                    continue;
                }
            } else {
                const double d = sameSlots[here];
                const int len = RealText(d, text, width);
                if (len == 0) NoteOverflow(f, 1, width);
                if ((blank && (d == 0.0 || d == plan[i].defaultReal)) || len == 0) continue;
                if (len > width) NoteOverflow(f, len, width);
                PutField(text, len, col, width, false);
                continue;
            }
        }

        short type = f.type;
        if (m_userMatTypes && (fields == ma_user_defined_material_models5 || fields == ma_user_defined_material_models6)) {
            long long t = m_userMatTypes[base + here];
            if (t == 1 || t == 2) type = static_cast<short>(t);
        }
        const bool placeholder = type != FT_TEXT && plan[i].placeholderName;
        const bool blank = (blankBits >> (63 - i)) & 1ULL;
        const long long slotIndex = base + here;

        auto placeComma = [&](const char* t, int len) {
            EnsureLine(m_lineLen + static_cast<size_t>(len) + 2);
            if (i > 0) m_line[m_lineLen++] = ',';
            std::memcpy(m_line.data() + m_lineLen, t, static_cast<size_t>(len));
            m_lineLen += static_cast<size_t>(len);
        };

        // A field that named a parameter is written as the reference.
        if (!m_paraUses.empty()) {
            if (const ParaUsage* use = GetParaUsage(slotIndex)) {
                // The caller asking for the fields sees the parameter's current value, which
                // the record's slot holds, in the field's own type.
                if (m_dataQuery) {
                    if (type == FT_INT || type == FT_INT_FROM_REAL) {
                        HandOver(f, slotIndex, i, 0, slots[here], 0.0, nullptr, type);
                    } else if (type == FT_REAL) {
                        double v;
                        std::memcpy(&v, slots + here, sizeof v);
                        HandOver(f, slotIndex, i, 1, 0, v, nullptr, type);
                    } else if (type == FT_TEXT || type == FT_KEPT_TEXT) {
                        const int stored = StoredLength(f);
                        const char* s = reinterpret_cast<const char*>(slots + here);
                        const int tlen = StoredTextLength(slots + here, fslots * 8 < stored ? fslots * 8 : stored);
                        if (type == FT_KEPT_TEXT && IsNumberText(s, tlen))
                            HandOver(f, slotIndex, i, 1, 0, kwdnum::ParseReal(s, static_cast<size_t>(tlen)), nullptr, type);
                        else
                            HandOver(f, slotIndex, i, 2, 0, 0.0, m_handText.assign(s, static_cast<size_t>(tlen)).c_str(),
                                     type == FT_TEXT ? 0 : type);
                    }
                }
                int len = std::snprintf(text, sizeof text, "%s&%s", use->type < 0 ? "-" : "", use->name);
                if (len >= static_cast<int>(sizeof text)) len = sizeof text - 1;
                if (comma) {
                    placeComma(text, len);
                } else {
                    if (len > width) NoteOverflow(f, len, width);
                    PutField(text, len, col, width, true);
                }
                continue;
            }
        }

        int len = 0;
        bool isInteger = false;   // the value is written as an integer
        long long ivalue = 0;
        double dvalue = 0.0;
        bool blankValue = false;  // the stored value is the one a blank field takes

        if (type == FT_INT || type == FT_INT_FROM_REAL) {
            ivalue = slots[here];
            isInteger = true;
            int link = f.link;
            if (generalLink && i > 0) link = static_cast<short>(generalLink);
            bool label = (ivalue & (1LL << 32)) && (slotIndex == m_curIdSlot || link == 13 || link == 14 || link == 15);
            blankValue = blank && (ivalue == 0 || ivalue == DefaultInt(f));
            if (!comma && !label && !m_nonDefault && !placeholder && !blankValue) {
                // The common case: digits straight into the line.
                HandOver(f, slotIndex, i, 0, ivalue, 0.0, nullptr, type);
                if (PutIntField(ivalue, col, width) > width) NoteOverflow(f, 0, width);
                continue;
            }
            char labelText[64];
            if (comma && ivalue == 0) {
                len = 0;
            } else if (label && m_model && m_model->GetLabelWithID(labelText, ivalue)) {
                len = static_cast<int>(strnlen(labelText, 40));
                std::memcpy(text, labelText, static_cast<size_t>(len));
            } else {
                len = IntText(ivalue, text);
            }
            HandOver(f, slotIndex, i, 0, ivalue, 0.0, nullptr, type);
        } else if (type == FT_TEXT) {
            const int stored = StoredLength(f);
            const char* s = reinterpret_cast<const char*>(slots + here);
            int tlen = StoredTextLength(slots + here, fslots * 8 < stored ? fslots * 8 : stored);
            const bool isFilename = NameIs(f.name, "FILENAME");
            // A long file name may run on into the slots after its field.
            if (isFilename && tlen == stored && (avail < 0 || here + fslots < avail)) {
                long long room = avail >= 0 ? (avail - here) * 8 : stored;
                tlen = static_cast<int>(strnlen(s, static_cast<size_t>(room)));
                long long used = ((tlen) >> 3) + 1;
                if (here + used > consumed) consumed = static_cast<int>(here + used);
            }
            if (m_dataQuery) HandOver(f, slotIndex, i, 2, 0, 0.0, m_handText.assign(s, static_cast<size_t>(tlen)).c_str(), 0);
            if (comma) {
                placeComma(s, tlen);
                continue;
            }
            // A file name that ends its card is read to the end of the line: it is never cut.
            const bool nameToLineEnd = isFilename && (width > 79 || i == m - 1);
            // A name longer than its columns was read on into the next fields' columns (its
            // reader takes the rest of the line): written whole, those fields are read from it.
            const bool nameRunsOn = isFilename && !nameToLineEnd && !m_dataQuery && !accumulate && tlen > width;
            int cut = tlen;
            if (cut > width && !nameToLineEnd && !nameRunsOn) {
                if (cut <= (width < 20 ? 20 : width) && !longLayout) NoteOverflow(f, cut, width);
                cut = width;
            }
            while (cut > 0 && s[cut - 1] == ' ') --cut;
            if (isTransform && i == 0 && cut < static_cast<int>(sizeof transformWord)) s = transformWord;
            const bool lastField = i == m - 1;
            if (cut == 0 && (fields == cmt_comment1 || m == 1)) {
                continue;
            }
            PutField(s, cut, col, width, true);
            if (nameRunsOn && cut > width) nameEnd = col + cut;
            (void)lastField;
            continue;
        } else if (type == FT_KEPT_TEXT) {
            const int stored = StoredLength(f);
            const char* s = reinterpret_cast<const char*>(slots + here);
            int tlen = StoredTextLength(slots + here, stored);
            while (tlen > 0 && s[tlen - 1] == ' ') --tlen;
            while (tlen > 0 && s[0] == ' ') ++s, --tlen;
            if (tlen > 0 && s[0] == '&') {
                if (m_writeParams) {
                    len = tlen > 23 ? 23 : tlen;
                    std::memcpy(text, s, static_cast<size_t>(len));
                } else {
                    char name[64] = {};
                    int nl = tlen - 1 > 40 ? 40 : tlen - 1;
                    for (int k = 0; k < nl; ++k) {
                        char c = s[1 + k];
                        name[k] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
                    }
                    std::string& value = m_handText;
                    value.clear();
                    if (m_model && m_model->GetParameterIdbyParameterName(name, &value, nullptr, 0, nullptr)) {
                        // A number is written in the field's number format; a text as it stands.
                        if (IsNumberText(value.data(), static_cast<int>(value.size())))
                            len = RealText(kwdnum::ParseReal(value.data(), value.size()), text, width);
                        else
                            std::memcpy(text, value.data(), static_cast<size_t>(len = static_cast<int>(
                                                                  value.size() < 40 ? value.size() : 40)));
                    }
                }
            } else if (fields == placeholder_fields || !IsNumberText(s, tlen)) {
                // Text of a card whose layout is not known, or that is no number: as it stands.
                len = tlen > 40 ? 40 : tlen;
                std::memcpy(text, s, static_cast<size_t>(len));
                if (m_dataQuery) HandOver(f, slotIndex, i, 2, 0, 0.0, m_handText.assign(text, static_cast<size_t>(len)).c_str(), type);
            } else {
                double v = kwdnum::ParseReal(s, static_cast<size_t>(tlen));
                bool asInteger = (v < 0 && f.link != 0) || (fields == ma_fabric3 && i == 7 && v >= 1 && f.link != 0);
                if (fields == ma_rigid3 && i == 0 && v > 0) {
                    bool restZero = true;
                    long long p = fslots;
                    for (int k = 1; k <= 5 && k < n; ++k) {
                        if (avail >= 0 && p >= avail) break;
                        if (fields[k].type == FT_KEPT_TEXT || fields[k].type == FT_TEXT) {
                            const char* t = reinterpret_cast<const char*>(slots + p);
                            if (kwdnum::ParseReal(t, strnlen(t, 20)) != 0.0) restZero = false;
                        } else if (slots[p] != 0) {
                            restZero = false;
                        }
                        p += FieldSlots(fields[k]);
                    }
                    asInteger = asInteger || restZero;
                }
                if (asInteger) {
                    ivalue = kwdnum::ParseIntegerField(s, static_cast<size_t>(tlen));
                    len = IntText(ivalue, text);
                    isInteger = true;
                    HandOver(f, slotIndex, i, 0, ivalue, 0.0, nullptr, type);
                } else {
                    dvalue = v;
                    len = RealText(v, text, width);
                    HandOver(f, slotIndex, i, 1, 0, v, nullptr, type);
                }
            }
        } else {
            // Reals, and any other type code.
            dvalue = sameSlots[here];
            blankValue = blank && (dvalue == 0.0 || dvalue == DefaultReal(f));
            bool asInteger = false;
            long long asInt = 0;
            if (f.link < -256 && (f.link & 0xFF) == 0 && kwdnum::TruncateReal(dvalue) < 0) {
                asInteger = true;
                asInt = kwdnum::TruncateReal(dvalue);
            } else if (fields == ct_general_card2 && i == 1 && std::fabs(sameSlots[0] - 2.0) <= 0.001) {
                asInteger = true;
                asInt = kwdnum::TruncateReal(dvalue);
            } else if (isTransform && i > 0) {
                bool rotate = std::strstr(transformWord, "ROTATE") != nullptr && n != 8;
                bool pos6 = std::strcmp(transformWord, "POS6P") == 0 || std::strcmp(transformWord, "POS6N") == 0;
                bool point = std::strcmp(transformWord, "POINT") == 0 && i == 1;
                if (pos6 || point) {
                    asInteger = true;
                    asInt = slots[here];
                } else if (rotate && (i == 1 || i == 2)) {
                    asInteger = true;
                    asInt = kwdnum::TruncateReal(dvalue);
                }
            } else if (fields == ai_hybrid_jetting7 && i == 7 && dvalue < 0) {
                asInteger = true;
                asInt = kwdnum::TruncateReal(dvalue);
            }
            if (asInteger) {
                isInteger = true;
                ivalue = asInt;
                len = IntText(asInt, text);
                HandOver(f, slotIndex, i, 0, asInt, 0.0, nullptr, type);
            } else {
                len = RealText(dvalue, text, width);
                HandOver(f, slotIndex, i, 1, 0, dvalue, nullptr, type);
                if (len == 0 && !comma) NoteOverflow(f, 1, width);
            }
            if (fields == de_table1 && ((i == 1 && (dvalue == 0.0 || dvalue == 1.0)) || (i == 2 && dvalue == 0.0))) len = 0;
        }

        if (placeholder) len = 0;

        // Place the number or label.
        if (comma) {
            while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\r' || text[len - 1] == '\n')) --len;
            if (m_nonDefault) {
                bool zeroDefault = !HasDefault(f) || (isInteger ? DefaultInt(f) == 0 : std::fabs(DefaultReal(f)) <= 1e-20);
                bool isZero = isInteger ? ivalue == 0 : std::fabs(dvalue) <= 1e-20;
                if (zeroDefault && isZero) len = 0;
            }
            placeComma(text, len);
            continue;
        }
        bool leaveBlank = false;
        if (m_nonDefault) {
            if (HasDefault(f)) {
                if (isInteger)
                    leaveBlank = !NameIs(f.name, "ELFORM") && ivalue == DefaultInt(f) && (!m_blankLine || ivalue == 0);
                else
                    leaveBlank = std::fabs(dvalue - DefaultReal(f)) <= 1e-20 &&
                                 (!m_blankLine || std::fabs(DefaultReal(f)) <= 1e-20);
            } else {
                leaveBlank = isInteger ? ivalue == 0 : std::fabs(dvalue) <= 1e-20;
            }
        }
        // A blank in the input stays blank while the value is still the one the blank took.
        if (blank && blankValue && type != FT_KEPT_TEXT) leaveBlank = true;
        if (leaveBlank || len == 0) {
            continue;
        }
        if (len > width) NoteOverflow(f, len, width);
        PutField(text, len, col, width, false);
    }

    if (comma) {
        while (m_lineLen > 0 && m_line[m_lineLen - 1] == ',') --m_lineLen;
        // A line without a comma is read in fixed columns: one comma stays when the first
        // value would not read back from the first field's columns.
        if (n >= 2 && m_lineLen > 0 && !std::memchr(m_line.data(), ',', m_lineLen) &&
            (fields[0].column != 0 || m_lineLen > fields[0].width)) {
            EnsureLine(m_lineLen + 1);
            m_line[m_lineLen++] = ',';
        }
    }

    // A value that did not fit: the entity bracket rewrites the entity in a wider layout;
    // otherwise, or in the widest layout, this card is written comma-separated.
    if (m_overflow) {
        const bool canWiden = m_entityDepth > 0 && !longLayout && !m_write2Screen;
        if (!canWiden && !comma && !m_write2Screen) {
            if (n >= 2) {
                m_overflow = false;
                m_comma = 1;
                const int saveCards = m_cardsEncoded;
                const bool saveQuery = m_dataQuery;
                m_dataQuery = false;
                const int saveComments = m_writeComments;
                const int saveVName = m_writeVName;
                m_writeComments = 0;
                m_writeVName = 0;
                EncodeCardBody(n, fields, slots, sameSlots, base, avail);
                m_comma = 0;
                m_dataQuery = saveQuery;
                m_writeComments = saveComments;
                m_writeVName = saveVName;
                m_cardsEncoded = saveCards;
            } else {
                char msg[256];
                const char* name = !m_curKeyword.empty() ? m_curKeyword.c_str()
                                   : m_model && m_model->GetKindName(m_curKind) ? m_model->GetKindName(m_curKind)
                                                                                : "";
                std::snprintf(msg, sizeof msg, "** Error: a value of *%s id %lld does not fit its field; the write fails",
                              name, m_model ? m_model->InternToExtern(m_curIndex, m_curKind) : 0LL);
                FailWrite(msg);
            }
            m_overflow = false;
        }
    }
    m_overflow = m_overflow || overflowBefore;

    // Comment lines anchored to this card, then the field-name line, stand above it.
    if (!m_commentSuppress) {
        if (m_writeComments && fields != in_include1 && fields != du_model1 && fields != du_include_model1 &&
            commentNo > 0 && m_model && commentNo <= m_model->GetKindLargestID(kind::Comment)) {
            const int saveCards = m_cardsEncoded;
            OutputCommentCards(commentNo);
            m_cardsEncoded = saveCards;
        }
        if (m_writeVName && m_nameLine && n > 0) OutputVnameCard(n, fields);
    }

    // Inside a *COMMENT block a '$' line is the block's text, read back as it stands.
    if (!(fields == cmt_comment1 && m_lineLen > 0 && m_line[0] == '$')) ShiftLeadingMark();
    ++m_cardsEncoded;
    return consumed;
}

// ---- Field-name lines -----------------------------------------------------------------------------

void KwdOutput::OutputVnameCard(int n, const KEYWORD_CARD* fields) {
    if (!fields || n <= 0) return;
    const bool longLayout = (m_model && m_model->GetSaveByLongFmt()) || m_layout == KWD_LAYOUT_LONG;
    const bool bigIdLayout = !longLayout && m_layout == KWD_LAYOUT_BIGID;
    std::string line(longLayout || bigIdLayout ? static_cast<size_t>(20 * n) : 80, ' ');
    line[0] = '$';
    line[1] = '#';
    size_t lineEnd = 2;
    int end = 0;
    for (int i = 0; i < n; ++i) {
        const KEYWORD_CARD& f = fields[i];
        int width = f.width;
        if (longLayout && width < 20) width = 20;
        if (bigIdLayout && f.type == FT_INT && width < 10) width = 10;
        end = i == 0 ? (longLayout || bigIdLayout ? 0 : f.column) + width : end + width;
        const char* name = f.name ? f.name : "";
        int len = static_cast<int>(std::strlen(name));
        if (len == 0) continue;
        int start = end - len;
        if (start < 2) start = 2;
        if (line.size() < static_cast<size_t>(start + len)) line.resize(static_cast<size_t>(start + len), ' ');
        for (int k = 0; k < len; ++k) {
            char c = name[k];
            line[start + k] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        }
        lineEnd = static_cast<size_t>(start + len);
    }
    OutputLine(line.data(), lineEnd);
}
