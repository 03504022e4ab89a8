// MatRecord: the frame every material reader builds its record in. Cards are
// placed one after the other from slot 2, each followed by its mask slot; a
// decisive field is read back from its card's place right after that card.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "reader/core/internal.h"
#include "reader/groups/mat.h"
#include "schema/kwdtables.h"

namespace {

// Group name used in every error report the frame raises.
constexpr char kGroup[] = "MAT";

// Each slot is a 64-bit word, and a real field is held as the bit pattern of a double. memcpy
// reinterprets those bits without breaking aliasing rules.
inline double SlotReal(long long v) {
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// Only fieldName is lower-cased, so lower must already be lower case. Both strings must end
// together: NameIs("Ro", "ro") is true, while NameIs("RO2", "ro") is false. A null fieldName never
// matches.
inline bool NameIs(const char* fieldName, const char* lower) {
    if (!fieldName) return false;
    for (; *fieldName && *lower; ++fieldName, ++lower)
        if (std::tolower(static_cast<unsigned char>(*fieldName)) != *lower) return false;
    return *fieldName == '\0' && *lower == '\0';
}

}  // namespace

// m_idSlot may be negative for kinds without an id field; Store checks for that. The constructor
// calls Begin, so the first record is ready without a separate call.
MatRecord::MatRecord(KwdSubsys& s, const SUBKEYWORD* row, const char* options, int kind, int subkind, int hasTitle)
    : m_s(s),
      m_row(row),
      m_option(options ? options : ""),
      m_kind(kind),
      m_subkind(subkind),
      m_hasTitle(hasTitle),
      m_idSlot(KwdUtility::GetKindIdlocValue(kind, 1)) {
    s.AppendNewIds();
    s.m_titleKind = kind;
    Begin();
}

// Slots 0 and 1 are header words, so cards start at slot 2. A card start of -1 marks a card not
// yet placed. If the buffer cannot reach 4 slots, RecordBuilder::Start is skipped without any
// report. Readers that read several materials call Begin again for each one.
void MatRecord::Begin() {
    m_slot = 2;
    m_read = m_handled = 0;
    std::fill(std::begin(m_cardStart), std::end(m_cardStart), -1LL);
    if (!m_s.EnsureDecodeRoom(4)) return;
    RecordBuilder::Start(Mem(), m_subkind);
}

// A record without a title reads no line and reports success. Otherwise the title line's status is
// kept in m_status.
bool MatRecord::Title() {
    if (!m_hasTitle) return true;
    return m_s.ReadTitleLine(ca_title, &m_status) != 0;
}

// The status is kept for Status() and Abort(). Callers treat a value of 0 or less as the end of
// the keyword's lines.
int MatRecord::ReadLine() {
    m_status = m_s.ReadHarbexFile1Line(m_s.GetLineBuffer());
    return m_status;
}

// At the end of the lines nothing is decoded and no slot is used.
bool MatRecord::ReadCard(int n, int versionOf) {
    if (ReadLine() <= 0) return false;
    DecodeCard(n, versionOf);
    return true;
}

// Only cards numbered 1 to kMaxCards-1 get their start recorded, but every card moves the slot
// forward and counts as handled.
void MatRecord::Placed(int n, long long at, int used) {
    if (n > 0 && n < kMaxCards) m_cardStart[n] = at;
    m_slot = at + used;
    ++m_handled;
}

// versionOf lets a card be decoded under another card's version; 0 means its own. The extra 1
// leaves a mask slot after the card. For example, at slot 2 a card that uses 5 slots fills slots 2
// to 6, its mask is slot 7, and the next card starts at 8. If the buffer cannot grow, nothing is
// placed and m_read is unchanged.
void MatRecord::DecodeCard(int n, int versionOf) {
    const KEYWORD_DATA& card = Card(n);
    m_s.SetHarbexKeywordVersion1(versionOf > 0 ? Card(versionOf).version : card.version);
    const long long at = m_slot;
    if (!m_s.EnsureDecodeRoom(at + 1)) return;
    const int used = m_s.DecodeHarbexCard(card.nfield, m_s.GetLineBuffer(), card.fields, Mem() + at,
                                          reinterpret_cast<double*>(Mem() + at), at);
    Placed(n, at, used + 1);
    ++m_read;
}

// The card is decoded at a given place: m_slot and m_handled are left as they are, and only the
// card start and m_read change.
void MatRecord::DecodeCardAt(int n, const char* line, long long at) {
    const KEYWORD_DATA& card = Card(n);
    m_s.SetHarbexKeywordVersion1(card.version);
    if (!m_s.EnsureDecodeRoom(at + 1)) return;
    // The decoder may write into its line (parameter names are lower-cased in place).
    std::string copy(line ? line : "");
    m_s.DecodeHarbexCard(card.nfield, &copy[0], card.fields, Mem() + at, reinterpret_cast<double*>(Mem() + at), at);
    if (n > 0 && n < kMaxCards) m_cardStart[n] = at;
    ++m_read;
}

// Default values count as handled but not as read. A record built only from filled cards still has
// m_read 0, and Store then ends it through Abort.
void MatRecord::FillCard(int n) {
    const KEYWORD_DATA& card = Card(n);
    const int need = KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield);
    const long long at = m_slot;
    if (!m_s.EnsureDecodeRoom(at + need + 1)) return;
    const int used =
        m_s.DecodeHarbexCardIDDefaultValue(card.nfield, card.fields, Mem() + at, reinterpret_cast<double*>(Mem() + at));
    Placed(n, at, used + 1);
}

// Zeroes room for the card plus its mask slot and returns where that room starts. The card start
// is not recorded and m_read does not grow. If room cannot be made, the current slot is returned
// and m_slot does not move.
long long MatRecord::Reserve(int n) {
    const KEYWORD_DATA& card = Card(n);
    const int need = KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield) + 1;
    const long long at = m_slot;
    if (!m_s.EnsureDecodeRoom(at + need + 1)) return at;
    std::memset(Mem() + at, 0, static_cast<size_t>(need) * 8);
    m_slot = at + need;
    ++m_handled;
    return at;
}

// A field is found by its 1-based number or, when a name is given, by name plus f.after. For
// example, F(c, 3) gives index 2, and name "e" with after 1 gives the field that follows "e". An
// unread card, an unknown name or an index outside the card gives -1.
int MatRecord::FieldIndex(const MatField& f) const {
    if (!Has(f.card)) return -1;
    const KEYWORD_DATA& card = Card(f.card);
    int index = f.field - 1;
    if (f.name) {
        index = -1;
        for (int i = 0; i < card.nfield && index < 0; ++i)
            if (NameIs(card.fields[i].name, f.name)) index = i;
        if (index < 0) return -1;
        index += f.after;
    }
    return index >= 0 && index < card.nfield ? index : -1;
}

long long MatRecord::SlotOf(const MatField& f) const {
    const int index = FieldIndex(f);
    if (index < 0) return -1;
    // Text fields before it take as many slots as their stored length needs.
    return m_cardStart[f.card] + KwdUtility::GetKeywordCardSizeIP(Card(f.card).fields, index);
}

// A missing field, or a field that is neither real nor integer, gives NaN. Truncation applies only
// to finite values, so NaN and infinities pass through unchanged.
double MatRecord::Value(const MatField& f) const {
    const int index = FieldIndex(f);
    if (index < 0) return std::numeric_limits<double>::quiet_NaN();
    const long long at = m_cardStart[f.card] + KwdUtility::GetKeywordCardSizeIP(Card(f.card).fields, index);
    const int type = Card(f.card).fields[index].type;
    double v;
    if (type == FT_REAL)
        v = SlotReal(Mem()[at]);
    else if (type == FT_INT || type == FT_INT_FROM_REAL)
        v = static_cast<double>(Mem()[at]);
    else
        return std::numeric_limits<double>::quiet_NaN();
    return f.trunc && std::isfinite(v) ? std::trunc(v) : v;
}

// Casting a double beyond the range of long long is undefined, so values near the limits are
// clamped. NaN gives 0, and 3.7 gives 3 because the cast truncates toward zero.
long long MatRecord::Int(int card, int field) const {
    const double v = Value(matplan::F(card, field));
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<long long>::max();
    if (v <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

// A field that cannot be found fails every test, including kCondNe and kCondNotIn. A NaN value
// fails kCondEq but passes kCondNe and kCondGtOrNaN. The two bit tests look at the raw slot word,
// not the converted value.
bool MatRecord::Holds(const MatCond& c) const {
    if (c.op == kCondAlways) return true;
    const long long at = SlotOf(c.f);
    if (at < 0) return false;
    const double v = Value(c.f);
    switch (c.op) {
        case kCondEq:
            return v == c.v[0];
        case kCondNe:
            return !(v == c.v[0]);
        case kCondLt:
            return v < c.v[0];
        case kCondLe:
            return v <= c.v[0];
        case kCondGt:
            return v > c.v[0];
        case kCondGe:
            return v >= c.v[0];
        case kCondGtOrNaN:
            return v > c.v[0] || v != v;
        case kCondAbsGe:
            return std::fabs(v) >= c.v[0];
        case kCondBitsNonZero:
            return Mem()[at] != 0;
        case kCondBitsZero:
            return Mem()[at] == 0;
        case kCondIn:
        case kCondNotIn: {
            bool in = false;
            for (int i = 0; i < c.nvalues; ++i) in = in || v == c.v[i];
            return c.op == kCondIn ? in : !in;
        }
        default:
            return false;
    }
}

// m_warned stops Abort from reporting the same missing data a second time.
void MatRecord::Missing() {
    m_s.HarbexKeywordError(KERR_MISSING_DATA, kGroup, m_option, 0, 0);
    m_warned = true;
}

// An m_listEntries of 0 means no cap is applied.
void MatRecord::MissingIf(int first, int count) {
    // Counts taken from the deck may reach past the list.
    if (m_listEntries > 0) count = std::min(count, m_listEntries);
    if (m_s.CheckHarbexMissingData(m_row->cards, first, count)) Missing();
}

void MatRecord::WrongData() { m_s.HarbexKeywordError(KERR_WRONG_DATA, kGroup, m_option, 0, 0); }

int MatRecord::Abort() {
    // The decode buffer still holds the last material stored; a record
    // without a card of its own must not take its place.
    if (m_read == 0 && !m_warned) Missing();
    return m_status;
}

// Returns the stored id, or 0 when nothing is stored. A positive numberedId is used as it stands.
// Otherwise the id is taken from the record's own id field plus the kind's offset, and is written
// back into that field. A nonpositive own id is reported, and the kept lines are given up.
long long MatRecord::Store(long long numberedId, int minCards) {
    if (!Mem()) return 0;
    if (m_read == 0) {
        Abort();
        return 0;
    }
    long long id = numberedId;
    if (id <= 0) {
        if (m_idSlot < 0) return 0;
        const long long own = Mem()[m_idSlot];
        if (own <= 0) {
            m_s.HarbexKeywordError(KERR_INVALID_KEYWORD, kGroup, m_option, 0, 0);
            m_s.GiveUpKeptLines();
            return 0;
        }
        id = own + m_s.GetIdOffset(m_kind);
        Mem()[m_idSlot] = id;
    }
    if (minCards > 0) {
        // Cards left out still have their place: header slots plus the card
        // area of the first minCards cards.
        const long long want = 2 + KwdUtility::CountHarbexCardEntries(minCards, m_row->cards) / 4;
        // If the buffer cannot grow, the padding is skipped and the record is stored at its
        // current length.
        if (m_slot < want && m_s.EnsureDecodeRoom(want + 1)) {
            std::memset(Mem() + m_slot, 0, static_cast<size_t>(want - m_slot) * 8);
            m_slot = want;
        }
    }
    // The title block goes after the cards, and its end becomes the record length passed on in
    // bytes, 8 per slot.
    if (m_hasTitle) m_slot = m_s.AppendTitleBlock(m_slot);
    id = m_s.InputIdOverride(m_kind, id);
    m_s.Create_DBNewEntity(id, m_kind, m_slot * 8, Mem());
    return id;
}

// Reads the line that follows the record and returns its status.
int MatRecord::EndX() { return ReadLine(); }
