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

#include "schema/kind_classes.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/record_marks.h"
#include "util/number_text.h"
#include "util/real_text.h"
#include "writer/core/output.h"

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

int IntText(long long v, char* out) { return static_cast<int>(std::to_chars(out, out + 24, v).ptr - out); }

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
    mode.wide = SavesLong() || m_layout != KWD_LAYOUT_FIXED;
    kwdfmt::EncodeOneFloatNumber(value, out, width, mode);
}

void KwdOutput::EncodeOneFloatNumber_Longfmt(double value, char* out, int width) {
    kwdfmt::RealMode mode;
    mode.comma = m_comma != 0;
    mode.wide = SavesLong() || m_layout != KWD_LAYOUT_FIXED;
    kwdfmt::EncodeOneFloatNumber_Longfmt(value, out, width, mode);
}

void KwdOutput::EncodeFloat2Eformat9(double value, char* out) {
    kwdfmt::EncodeFloat2Eformat9(value, out, m_comma != 0);
}

void KwdOutput::EncodeFloat2Eformat10(double value, char* out) {
    kwdfmt::EncodeFloat2Eformat10(value, out, m_comma != 0);
}

// Text of a real field of `width` columns in the running layout.
int KwdOutput::RealText(double value, char* out, int width) {
    kwdfmt::RealMode mode;
    mode.comma = m_comma != 0;
    const bool longFormat = SavesLong() || m_layout == KWD_LAYOUT_LONG;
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
        for (int i = n - 1; i >= 0; --i)
            plan[i].plainRun = plan[i].plain ? 1 + (i + 1 < n ? plan[i + 1].plainRun : 0) : 0;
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
    unsigned long long u =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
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
    if (!m_ctx.sink) return;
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
    out.def = &f;
    m_ctx.sink(m_ctx.sinkContext, out);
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

int KwdOutput::EncodeHarbexCard(int n, const KEYWORD_CARD* fields, long long* slots, double* sameSlots, long long base,
                                long long avail) {
    // A beam read with a negative N2 holds N1 there and the mark in its mask: written
    // from a copy whose N2 is negated again.
    constexpr int kBeamSlots = 10, kBeamN2 = 3;
    if (fields == el_beam1 && slots && n > kBeamN2 && (avail < 0 || avail > kBeamSlots) &&
        (static_cast<unsigned long long>(slots[kBeamSlots]) & kBeamNegativeN2Mark)) {
        long long copy[kBeamSlots + 1];
        std::memcpy(copy, slots, sizeof copy);
        copy[kBeamN2] = -copy[kBeamN2];
        copy[kBeamSlots] =
            static_cast<long long>(static_cast<unsigned long long>(copy[kBeamSlots]) & ~kBeamNegativeN2Mark);
        return EncodeHarbexCard(n, fields, copy, reinterpret_cast<double*>(copy), base, avail);
    }
    if (!m_timeEncodeCard.Due()) return EncodeCardBody(n, fields, slots, sameSlots, base, avail);
    const double start = NowMs();
    const int used = EncodeCardBody(n, fields, slots, sameSlots, base, avail);
    m_timeEncodeCard.Add(NowMs() - start);
    return used;
}

// What the encoder knows of the card it encodes.
struct KwdOutput::CardJob {
    int n = 0;
    const KEYWORD_CARD* fields = nullptr;
    long long* slots = nullptr;
    double* sameSlots = nullptr;
    long long base = 0;
    long long avail = -1;
    int cardSlots = 0;
    int consumed = 0;  // slots the card takes: a long file name may run on past them
    bool comma = false;
    bool longLayout = false;
    bool bigIdLayout = false;
    bool accumulate = false;           // fields one after another from column 0
    unsigned long long blankBits = 0;  // one bit per field, from the top
    long long commentNo = 0;           // the comment anchored to the card
    int m = 0;                         // fields written (trailing defaults may be dropped)
    int generalLink = 0;
    bool isTransform = false;
    char transformWord[24] = {};
    const FieldPlan* plan = nullptr;
    bool plainCard = false;
    int nameEnd = 0;  // a file name written past its columns covers the fields up to here
    char text[kwdfmt::kRealTextMax + 40];

    bool IsBlank(int i) const { return (blankBits >> (63 - i)) & 1ULL; }
};

// One field of the general loop.
struct KwdOutput::FieldJob {
    const KEYWORD_CARD& f;
    int i;
    long long here;  // its first slot within the card
    int fslots;
    int col;
    int width;
    short type;
    bool placeholder;
    bool blank;
    long long slotIndex;  // its slot within the record
};

// The value a number field's text was made from.
struct KwdOutput::FieldValue {
    int len = 0;
    bool isInteger = false;  // written as an integer
    long long ivalue = 0;
    double dvalue = 0.0;
    bool blankValue = false;  // the stored value is the one a blank field takes
};

int KwdOutput::EncodeCardBody(int n, const KEYWORD_CARD* fields, long long* slots, double* sameSlots, long long base,
                              long long avail) {
    CardJob c;
    c.n = !fields || n < 0 ? 0 : n;
    c.fields = fields;
    c.slots = slots;
    c.sameSlots = sameSlots;
    c.base = base;
    c.avail = avail;
    c.cardSlots = c.consumed = CardSlotCount(fields, c.n);
    c.comma = m_comma != 0;
    c.longLayout = SavesLong() || m_layout == KWD_LAYOUT_LONG;
    c.bigIdLayout = !c.longLayout && m_layout == KWD_LAYOUT_BIGID;
    c.accumulate = c.longLayout || c.bigIdLayout;
    const bool overflowBefore = m_overflow;
    m_overflow = false;
    m_lineLen = 0;

    ReadCardMask(c);
    c.m = FieldsToWrite(c);
    ReadCardOptionWords(c);
    c.plan = c.n > 0 ? FieldPlanOf(fields, c.n) : nullptr;
    c.plainCard = IsPlainCard(c);
    if (!EncodePlainCard(c)) EncodeFields(c);
    if (c.comma) EndCommaLine(c);
    ResolveOverflow(c);
    m_overflow = m_overflow || overflowBefore;
    WriteLinesAboveCard(c);

    // Inside a *COMMENT block a '$' line is the block's text, read back as it stands.
    if (!(fields == cmt_comment1 && m_lineLen > 0 && m_line[0] == '$')) ShiftLeadingMark();
    ++m_cardsEncoded;
    return c.consumed;
}

// Slots of a card definition; consecutive cards mostly share their definition.
int KwdOutput::CardSlotCount(const KEYWORD_CARD* fields, int n) {
    if (fields != m_sizeCacheFields || n != m_sizeCacheN) {
        m_sizeCacheFields = fields;
        m_sizeCacheN = n;
        m_sizeCacheSlots = KwdUtility::GetKeywordCardSizeIP(fields, n);
    }
    return m_sizeCacheSlots;
}

// Blank bits and the anchored comment from the mask slot; a title card has none.
inline void KwdOutput::ReadCardMask(CardJob& c) {
    const int n = c.n;
    const unsigned long long fieldBits = n <= 0 ? 0ULL : n >= 64 ? ~0ULL : ~0ULL << (64 - n);
    unsigned long long mask = 0;
    if (c.slots && (c.avail < 0 || c.cardSlots < c.avail)) mask = static_cast<unsigned long long>(c.slots[c.cardSlots]);
    c.blankBits = mask & fieldBits;
    c.commentNo = static_cast<int>(static_cast<unsigned int>(mask & 0xFFFFFFFFULL & ~fieldBits));
    if (m_titleFlag) {
        m_titleFlag = 0;
        c.blankBits = 0;
        c.commentNo = 0;
    }
}

// Fields to write: trailing default values are dropped with the blank-line setting.
inline int KwdOutput::FieldsToWrite(const CardJob& c) const {
    int m = c.n;
    if (!m_blankLine || !c.slots) return m;
    long long pos = c.cardSlots;
    for (int i = c.n - 1; i >= 0; --i) {
        const KEYWORD_CARD& f = c.fields[i];
        pos -= FieldSlots(f);
        if (c.avail >= 0 && pos + FieldSlots(f) > c.avail) {
            m = i;
            continue;
        }
        bool droppable;
        if (f.type == FT_INT || f.type == FT_INT_FROM_REAL)
            droppable = NameIs(f.name, "ELFORM") && c.slots[pos] == static_cast<int>(DefaultInt(f));
        else if (f.type == FT_REAL)
            droppable = std::fabs(c.sameSlots[pos] - DefaultReal(f)) <= 1e-20;
        else
            droppable = false;
        if (!droppable) break;
        m = i;
    }
    return m;
}

// The option word of *SET_..._GENERAL cards decides what the later fields name; the word of
// a transformation card how its values are written.
void KwdOutput::ReadCardOptionWords(CardJob& c) {
    const bool setKind = IsSetKind(m_curKind);
    c.generalLink = setKind && c.slots && c.n > 0 ? KwdUtility::SetSetDataGeneralLinkKind(c.fields, c.slots) : 0;
    c.isTransform = c.fields == de_transformation2;
    if (!c.isTransform || c.n <= 0 || !c.slots) return;
    int len = StoredTextLength(c.slots, StoredLength(c.fields[0]));
    if (len > static_cast<int>(sizeof c.transformWord) - 1) len = sizeof c.transformWord - 1;
    for (int k = 0; k < len; ++k) {
        char ch = reinterpret_cast<const char*>(c.slots)[k];
        c.transformWord[k] = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
    }
}

// Cards without parameter uses, option words, value hand-over or field-specific rules let
// their plain fields take the short path.
bool KwdOutput::IsPlainCard(const CardJob& c) const {
    const KEYWORD_CARD* fields = c.fields;
    return c.slots && !c.comma && !m_nonDefault && !m_dataQuery && m_paraUses.empty() && !c.generalLink &&
           !c.isTransform && fields != ct_general_card2 && fields != ai_hybrid_jetting7 && fields != de_table1 &&
           !(m_userMatTypes &&
             (fields == ma_user_defined_material_models5 || fields == ma_user_defined_material_models6));
}

// A plain field (one slot) at [col, col + width); false, and nothing placed, for a label
// (which takes the long path).
inline bool KwdOutput::PutPlainField(const KEYWORD_CARD& f, const FieldPlan& p, const long long* slot,
                                     const double* real, bool blank, int col, int width, char* text) {
    if (p.integer) {
        const long long v = *slot;
        if (v & (1LL << 32)) return false;
        if (blank && (v == 0 || v == p.defaultInt)) return true;  // still the blank's value
        if (PutIntField(v, col, width) > width) NoteOverflow(f, 0, width);
        return true;
    }
    const double d = *real;
    const int len = RealText(d, text, width);
    if (len == 0) NoteOverflow(f, 1, width);
    if ((blank && (d == 0.0 || d == p.defaultReal)) || len == 0) return true;
    if (len > width) NoteOverflow(f, len, width);
    PutField(text, len, col, width, false);
    return true;
}

// A card of plain fields only (one slot each), in its own columns and wholly in the record,
// takes one tight loop; a label met on the way sends it down the general loop (false).
inline bool KwdOutput::EncodePlainCard(CardJob& c) {
    const int n = c.n;
    if (!c.plainCard || c.accumulate || c.m != n || n <= 0 || c.plan[0].plainRun < n || (c.avail >= 0 && n > c.avail))
        return false;
    for (int i = 0; i < n; ++i) {
        const KEYWORD_CARD& f = c.fields[i];
        if (!PutPlainField(f, c.plan[i], c.slots + i, c.sameSlots + i, c.IsBlank(i), f.column, f.width, c.text)) {
            m_lineLen = 0;
            m_overflow = false;
            return false;
        }
    }
    return true;
}

// Width of a field in the running layout.
int KwdOutput::LayoutWidth(const CardJob& c, const KEYWORD_CARD& f) {
    int width = f.width;
    if (c.longLayout && width < 20) width = 20;
    if (c.bigIdLayout && f.type == FT_INT && width < 10) width = 10;
    return width;
}

// The general loop: every field to write, in its columns.
void KwdOutput::EncodeFields(CardJob& c) {
    if (!c.slots) return;
    long long pos = 0;
    int column = 0;
    for (int i = 0; i < c.n; ++i) {
        const KEYWORD_CARD& f = c.fields[i];
        const int fslots = c.plan[i].slots;
        const long long here = pos;
        pos += fslots;
        if (i >= c.m) continue;
        if (c.avail >= 0 && here + fslots > c.avail) break;  // the record ends inside this card
        const int width = LayoutWidth(c, f);
        const int col = c.accumulate ? column : f.column;
        column += width;
        if (col < c.nameEnd) continue;  // read back from the name's text, as it was read
        if (c.plainCard && c.plan[i].plain &&
            PutPlainField(f, c.plan[i], c.slots + here, c.sameSlots + here, c.IsBlank(i), col, width, c.text))
            continue;
        short type = f.type;
        if (m_userMatTypes &&
            (c.fields == ma_user_defined_material_models5 || c.fields == ma_user_defined_material_models6)) {
            long long t = m_userMatTypes[c.base + here];
            if (t == 1 || t == 2) type = static_cast<short>(t);
        }
        const FieldJob job{f,
                           i,
                           here,
                           fslots,
                           col,
                           width,
                           type,
                           type != FT_TEXT && c.plan[i].placeholderName,
                           c.IsBlank(i),
                           c.base + here};
        EncodeField(c, job);
    }
}

// Appends a field of a comma-separated line.
void KwdOutput::PutCommaField(int i, const char* text, int len) {
    EnsureLine(m_lineLen + static_cast<size_t>(len) + 2);
    if (i > 0) m_line[m_lineLen++] = ',';
    std::memcpy(m_line.data() + m_lineLen, text, static_cast<size_t>(len));
    m_lineLen += static_cast<size_t>(len);
}

void KwdOutput::EncodeField(CardJob& c, const FieldJob& j) {
    // A field that named a parameter is written as the reference.
    if (!m_paraUses.empty()) {
        if (const ParaUsage* use = GetParaUsage(j.slotIndex)) {
            EncodeParameterUse(c, j, *use);
            return;
        }
    }
    FieldValue v;
    if (j.type == FT_INT || j.type == FT_INT_FROM_REAL) {
        if (EncodeIntField(c, j, v)) return;
    } else if (j.type == FT_TEXT) {
        EncodeTextField(c, j);
        return;
    } else if (j.type == FT_KEPT_TEXT) {
        EncodeKeptTextField(c, j, v);
    } else {
        EncodeRealField(c, j, v);  // reals, and any other type code
    }
    if (j.placeholder) v.len = 0;
    PlaceValue(c, j, v);
}

// "&name" (or "-&name") for a field that named a parameter.
void KwdOutput::EncodeParameterUse(CardJob& c, const FieldJob& j, const ParaUsage& use) {
    const KEYWORD_CARD& f = j.f;
    if (m_dataQuery) HandOverParameterValue(c, j);
    int len = std::snprintf(c.text, sizeof c.text, "%s&%s", use.type < 0 ? "-" : "", use.name);
    if (len >= static_cast<int>(sizeof c.text)) len = sizeof c.text - 1;
    if (c.comma) {
        PutCommaField(j.i, c.text, len);
        return;
    }
    if (len > j.width) NoteOverflow(f, len, j.width);
    PutField(c.text, len, j.col, j.width, true);
}

// The caller asking for the fields sees the parameter's current value, which the record's
// slot holds, in the field's own type.
void KwdOutput::HandOverParameterValue(const CardJob& c, const FieldJob& j) {
    const KEYWORD_CARD& f = j.f;
    const long long* slot = c.slots + j.here;
    if (j.type == FT_INT || j.type == FT_INT_FROM_REAL) {
        HandOver(f, j.slotIndex, j.i, 0, *slot, 0.0, nullptr, j.type);
    } else if (j.type == FT_REAL) {
        double v;
        std::memcpy(&v, slot, sizeof v);
        HandOver(f, j.slotIndex, j.i, 1, 0, v, nullptr, j.type);
    } else if (j.type == FT_TEXT || j.type == FT_KEPT_TEXT) {
        const int stored = StoredLength(f);
        const char* s = reinterpret_cast<const char*>(slot);
        const int tlen = StoredTextLength(slot, j.fslots * 8 < stored ? j.fslots * 8 : stored);
        if (j.type == FT_KEPT_TEXT && IsNumberText(s, tlen))
            HandOver(f, j.slotIndex, j.i, 1, 0, kwdnum::ParseReal(s, static_cast<size_t>(tlen)), nullptr, j.type);
        else
            HandOver(f, j.slotIndex, j.i, 2, 0, 0.0, m_handText.assign(s, static_cast<size_t>(tlen)).c_str(),
                     j.type == FT_TEXT ? 0 : j.type);
    }
}

// An integer field; true when its digits went straight into the line (nothing left to place).
bool KwdOutput::EncodeIntField(CardJob& c, const FieldJob& j, FieldValue& v) {
    const KEYWORD_CARD& f = j.f;
    v.ivalue = c.slots[j.here];
    v.isInteger = true;
    int link = f.link;
    if (c.generalLink && j.i > 0) link = static_cast<short>(c.generalLink);
    const bool label =
        (v.ivalue & (1LL << 32)) && (j.slotIndex == m_curIdSlot || link == 13 || link == 14 || link == 15);
    v.blankValue = j.blank && (v.ivalue == 0 || v.ivalue == DefaultInt(f));
    if (!c.comma && !label && !m_nonDefault && !j.placeholder && !v.blankValue) {
        // The common case: digits straight into the line.
        HandOver(f, j.slotIndex, j.i, 0, v.ivalue, 0.0, nullptr, j.type);
        if (PutIntField(v.ivalue, j.col, j.width) > j.width) NoteOverflow(f, 0, j.width);
        return true;
    }
    char labelText[64];
    if (c.comma && v.ivalue == 0) {
        v.len = 0;
    } else if (label && m_ctx.store.GetLabelWithID(labelText, v.ivalue)) {
        v.len = static_cast<int>(strnlen(labelText, 40));
        std::memcpy(c.text, labelText, static_cast<size_t>(v.len));
    } else {
        v.len = IntText(v.ivalue, c.text);
    }
    HandOver(f, j.slotIndex, j.i, 0, v.ivalue, 0.0, nullptr, j.type);
    return false;
}

// A text field, placed left-aligned (or comma-separated) here.
void KwdOutput::EncodeTextField(CardJob& c, const FieldJob& j) {
    const KEYWORD_CARD& f = j.f;
    const int stored = StoredLength(f);
    const char* s = reinterpret_cast<const char*>(c.slots + j.here);
    int tlen = StoredTextLength(c.slots + j.here, j.fslots * 8 < stored ? j.fslots * 8 : stored);
    const bool isFilename = NameIs(f.name, "FILENAME");
    // A long file name may run on into the slots after its field.
    if (isFilename && tlen == stored && (c.avail < 0 || j.here + j.fslots < c.avail)) {
        long long room = c.avail >= 0 ? (c.avail - j.here) * 8 : stored;
        tlen = static_cast<int>(strnlen(s, static_cast<size_t>(room)));
        long long used = ((tlen) >> 3) + 1;
        if (j.here + used > c.consumed) c.consumed = static_cast<int>(j.here + used);
    }
    if (m_dataQuery)
        HandOver(f, j.slotIndex, j.i, 2, 0, 0.0, m_handText.assign(s, static_cast<size_t>(tlen)).c_str(), 0);
    if (c.comma) {
        PutCommaField(j.i, s, tlen);
        return;
    }
    // A file name that ends its card is read to the end of the line: it is never cut.
    const bool nameToLineEnd = isFilename && (j.width > 79 || j.i == c.m - 1);
    // A name longer than its columns was read on into the next fields' columns (its
    // reader takes the rest of the line): written whole, those fields are read from it.
    const bool nameRunsOn = isFilename && !nameToLineEnd && !m_dataQuery && !c.accumulate && tlen > j.width;
    int cut = tlen;
    if (cut > j.width && !nameToLineEnd && !nameRunsOn) {
        if (cut <= (j.width < 20 ? 20 : j.width) && !c.longLayout) NoteOverflow(f, cut, j.width);
        cut = j.width;
    }
    while (cut > 0 && s[cut - 1] == ' ') --cut;
    if (c.isTransform && j.i == 0 && cut < static_cast<int>(sizeof c.transformWord)) s = c.transformWord;
    if (cut == 0 && (c.fields == cmt_comment1 || c.m == 1)) return;
    PutField(s, cut, j.col, j.width, true);
    if (nameRunsOn && cut > j.width) c.nameEnd = j.col + cut;
}

// A field kept as its text: a parameter reference, a text, or a number.
void KwdOutput::EncodeKeptTextField(CardJob& c, const FieldJob& j, FieldValue& v) {
    const KEYWORD_CARD& f = j.f;
    const char* s = reinterpret_cast<const char*>(c.slots + j.here);
    int tlen = StoredTextLength(c.slots + j.here, StoredLength(f));
    while (tlen > 0 && s[tlen - 1] == ' ') --tlen;
    while (tlen > 0 && s[0] == ' ') ++s, --tlen;
    if (tlen > 0 && s[0] == '&') {
        KeptParameterText(c, j, s, tlen, v);
    } else if (c.fields == placeholder_fields || !IsNumberText(s, tlen)) {
        // Text of a card whose layout is not known, or that is no number: as it stands.
        v.len = tlen > 40 ? 40 : tlen;
        std::memcpy(c.text, s, static_cast<size_t>(v.len));
        if (m_dataQuery)
            HandOver(f, j.slotIndex, j.i, 2, 0, 0.0, m_handText.assign(c.text, static_cast<size_t>(v.len)).c_str(),
                     j.type);
    } else {
        const double value = kwdnum::ParseReal(s, static_cast<size_t>(tlen));
        bool asInteger =
            (value < 0 && f.link != 0) || (c.fields == ma_fabric3 && j.i == 7 && value >= 1 && f.link != 0);
        if (c.fields == ma_rigid3 && j.i == 0 && value > 0) asInteger = asInteger || RigidRestZero(c, j.fslots);
        if (asInteger) {
            v.ivalue = kwdnum::ParseIntegerField(s, static_cast<size_t>(tlen));
            v.len = IntText(v.ivalue, c.text);
            v.isInteger = true;
            HandOver(f, j.slotIndex, j.i, 0, v.ivalue, 0.0, nullptr, j.type);
        } else {
            v.dvalue = value;
            v.len = RealText(value, c.text, j.width);
            HandOver(f, j.slotIndex, j.i, 1, 0, value, nullptr, j.type);
        }
    }
}

// "&name" kept in a field: as it stands when parameters are written, else the parameter's
// value (a number in the field's number format, a text as it stands).
void KwdOutput::KeptParameterText(CardJob& c, const FieldJob& j, const char* s, int tlen, FieldValue& v) {
    if (m_writeParams) {
        v.len = tlen > 23 ? 23 : tlen;
        std::memcpy(c.text, s, static_cast<size_t>(v.len));
        return;
    }
    char name[64] = {};
    int nl = tlen - 1 > 40 ? 40 : tlen - 1;
    for (int k = 0; k < nl; ++k) {
        char ch = s[1 + k];
        name[k] = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
    }
    std::string& value = m_handText;
    value.clear();
    if (!m_ctx.params.ValueText(name, &value)) return;
    if (IsNumberText(value.data(), static_cast<int>(value.size())))
        v.len = RealText(kwdnum::ParseReal(value.data(), value.size()), c.text, j.width);
    else
        std::memcpy(c.text, value.data(),
                    static_cast<size_t>(v.len = static_cast<int>(value.size() < 40 ? value.size() : 40)));
}

// Whether the fields after the first of a *MAT_RIGID card 3 (up to five) hold zero.
bool KwdOutput::RigidRestZero(const CardJob& c, long long firstSlots) const {
    long long p = firstSlots;
    for (int k = 1; k <= 5 && k < c.n; ++k) {
        if (c.avail >= 0 && p >= c.avail) break;
        if (c.fields[k].type == FT_KEPT_TEXT || c.fields[k].type == FT_TEXT) {
            const char* t = reinterpret_cast<const char*>(c.slots + p);
            if (kwdnum::ParseReal(t, strnlen(t, 20)) != 0.0) return false;
        } else if (c.slots[p] != 0) {
            return false;
        }
        p += FieldSlots(c.fields[k]);
    }
    return true;
}

// A real field, written as an integer where the field's value names something.
void KwdOutput::EncodeRealField(CardJob& c, const FieldJob& j, FieldValue& v) {
    const KEYWORD_CARD& f = j.f;
    v.dvalue = c.sameSlots[j.here];
    v.blankValue = j.blank && (v.dvalue == 0.0 || v.dvalue == DefaultReal(f));
    long long asInt = 0;
    if (RealWrittenAsInteger(c, j, v.dvalue, &asInt)) {
        v.isInteger = true;
        v.ivalue = asInt;
        v.len = IntText(asInt, c.text);
        HandOver(f, j.slotIndex, j.i, 0, asInt, 0.0, nullptr, j.type);
    } else {
        v.len = RealText(v.dvalue, c.text, j.width);
        HandOver(f, j.slotIndex, j.i, 1, 0, v.dvalue, nullptr, j.type);
        if (v.len == 0 && !c.comma) NoteOverflow(f, 1, j.width);
    }
    const int i = j.i;
    if (c.fields == de_table1 && ((i == 1 && (v.dvalue == 0.0 || v.dvalue == 1.0)) || (i == 2 && v.dvalue == 0.0)))
        v.len = 0;
}

bool KwdOutput::RealWrittenAsInteger(const CardJob& c, const FieldJob& j, double value, long long* asInt) const {
    const KEYWORD_CARD& f = j.f;
    const int i = j.i;
    if (f.link < -256 && (f.link & 0xFF) == 0 && kwdnum::TruncateReal(value) < 0) {
        *asInt = kwdnum::TruncateReal(value);
        return true;
    }
    if (c.fields == ct_general_card2) {
        if (i == 1 && std::fabs(c.sameSlots[0] - 2.0) <= 0.001) {
            *asInt = kwdnum::TruncateReal(value);
            return true;
        }
        return false;
    }
    if (c.isTransform) {
        if (i <= 0) return false;
        const char* word = c.transformWord;
        const bool rotate = std::strstr(word, "ROTATE") != nullptr && c.n != 8;
        const bool pos6 = std::strcmp(word, "POS6P") == 0 || std::strcmp(word, "POS6N") == 0;
        const bool point = std::strcmp(word, "POINT") == 0 && i == 1;
        if (pos6 || point) {
            *asInt = c.slots[j.here];
            return true;
        }
        if (rotate && (i == 1 || i == 2)) {
            *asInt = kwdnum::TruncateReal(value);
            return true;
        }
        return false;
    }
    if (c.fields == ai_hybrid_jetting7 && i == 7 && value < 0) {
        *asInt = kwdnum::TruncateReal(value);
        return true;
    }
    return false;
}

// Places the text of a number or label: comma-separated, or right-aligned in its columns
// unless the field is left blank.
void KwdOutput::PlaceValue(CardJob& c, const FieldJob& j, FieldValue& v) {
    const KEYWORD_CARD& f = j.f;
    char* text = c.text;
    if (c.comma) {
        while (v.len > 0 && (text[v.len - 1] == ' ' || text[v.len - 1] == '\r' || text[v.len - 1] == '\n')) --v.len;
        if (m_nonDefault) {
            bool zeroDefault =
                !HasDefault(f) || (v.isInteger ? DefaultInt(f) == 0 : std::fabs(DefaultReal(f)) <= 1e-20);
            bool isZero = v.isInteger ? v.ivalue == 0 : std::fabs(v.dvalue) <= 1e-20;
            if (zeroDefault && isZero) v.len = 0;
        }
        PutCommaField(j.i, text, v.len);
        return;
    }
    // A blank in the input stays blank while the value is still the one the blank took.
    const bool leaveBlank = LeftBlankAsDefault(f, v) || (j.blank && v.blankValue && j.type != FT_KEPT_TEXT);
    if (leaveBlank || v.len == 0) return;
    if (v.len > j.width) NoteOverflow(f, v.len, j.width);
    PutField(text, v.len, j.col, j.width, false);
}

// With the non-default setting, a value equal to its default (or zero without one) is left out.
bool KwdOutput::LeftBlankAsDefault(const KEYWORD_CARD& f, const FieldValue& v) const {
    if (!m_nonDefault) return false;
    if (!HasDefault(f)) return v.isInteger ? v.ivalue == 0 : std::fabs(v.dvalue) <= 1e-20;
    if (v.isInteger) return !NameIs(f.name, "ELFORM") && v.ivalue == DefaultInt(f) && (!m_blankLine || v.ivalue == 0);
    return std::fabs(v.dvalue - DefaultReal(f)) <= 1e-20 && (!m_blankLine || std::fabs(DefaultReal(f)) <= 1e-20);
}

// Trailing commas go; a line without a comma is read in fixed columns: one comma stays when
// the first value would not read back from the first field's columns.
void KwdOutput::EndCommaLine(const CardJob& c) {
    while (m_lineLen > 0 && m_line[m_lineLen - kind::Comment] == ',') --m_lineLen;
    if (c.n >= 2 && m_lineLen > 0 && !std::memchr(m_line.data(), ',', m_lineLen) &&
        (c.fields[0].column != 0 || m_lineLen > c.fields[0].width)) {
        EnsureLine(m_lineLen + kind::Comment);
        m_line[m_lineLen++] = ',';
    }
}

// A value that did not fit: the entity bracket rewrites the entity in a wider layout;
// otherwise, or in the widest layout, this card is written comma-separated.
void KwdOutput::ResolveOverflow(const CardJob& c) {
    if (!m_overflow) return;
    const bool canWiden = m_entityDepth > 0 && !c.longLayout && !m_write2Screen;
    if (canWiden || c.comma || m_write2Screen) return;
    if (c.n >= 2) {
        m_overflow = false;
        EncodeCommaSeparated(c);
    } else {
        FailOnOverflow();
    }
    m_overflow = false;
}

// The card again, comma-separated, without its lines above it or a second hand-over.
void KwdOutput::EncodeCommaSeparated(const CardJob& c) {
    m_comma = 1;
    const int saveCards = m_cardsEncoded;
    const bool saveQuery = m_dataQuery;
    m_dataQuery = false;
    const int saveComments = m_writeComments;
    const int saveVName = m_writeVName;
    m_writeComments = 0;
    m_writeVName = 0;
    EncodeCardBody(c.n, c.fields, c.slots, c.sameSlots, c.base, c.avail);
    m_comma = 0;
    m_dataQuery = saveQuery;
    m_writeComments = saveComments;
    m_writeVName = saveVName;
    m_cardsEncoded = saveCards;
}

void KwdOutput::FailOnOverflow() {
    char msg[256];
    const char* name = !m_curKeyword.empty()                ? m_curKeyword.c_str()
                       : m_ctx.store.GetKindName(m_curKind) ? m_ctx.store.GetKindName(m_curKind)
                                                            : "";
    std::snprintf(msg, sizeof msg, "** Error: a value of *%s id %lld does not fit its field; the write fails", name,
                  m_ctx.store.InternToExtern(m_curIndex, m_curKind));
    FailWrite(msg);
}

// Comment lines anchored to the card, then the field-name line, stand above it.
void KwdOutput::WriteLinesAboveCard(const CardJob& c) {
    if (m_commentSuppress) return;
    const KEYWORD_CARD* fields = c.fields;
    if (m_writeComments && fields != in_include1 && fields != du_model1 && fields != du_include_model1 &&
        c.commentNo > 0 && c.commentNo <= m_ctx.store.GetKindLargestID(kind::Comment)) {
        const int saveCards = m_cardsEncoded;
        OutputCommentCards(c.commentNo);
        m_cardsEncoded = saveCards;
    }
    if (m_writeVName && m_nameLine && c.n > 0) OutputVnameCard(c.n, fields);
}

// ---- Field-name lines -----------------------------------------------------------------------------

void KwdOutput::OutputVnameCard(int n, const KEYWORD_CARD* fields) {
    if (!fields || n <= 0) return;
    const bool longLayout = SavesLong() || m_layout == KWD_LAYOUT_LONG;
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
