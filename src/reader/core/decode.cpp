// KwdSubsys: the card decoder. One data line becomes the slots of one card
// in the decode buffer: fixed columns, the long 20-column form, wide integers
// or comma-separated free format, then the card's mask slot.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"
#include "util/number_text.h"

using namespace kwdreader;

namespace {

// Only these field types occupy decode slots. Any other field takes no slot, and its columns are
// skipped.
inline bool HasSlot(int type) {
    return type == FT_INT || type == FT_INT_FROM_REAL || type == FT_REAL || type == FT_TEXT || type == FT_KEPT_TEXT;
}
inline bool IsTextType(int type) { return type == FT_TEXT || type == FT_KEPT_TEXT; }

// Stored length of a text field of that width.
inline int StoredTextLength(int width) {
    int w = width;
    KwdUtility::GetStringFieldRealLen(&w);
    return w;
}
// Text takes 8-byte slots, rounded up: a stored length of 1 to 8 gives 1 slot, 9 gives 2, and 0 or
// less still gives 1. StoreText keeps the last byte of that room for the terminator.
inline int TextSlots(int storedLen) { return storedLen < 1 ? 1 : ((storedLen - 1) >> 3) + 1; }

inline int SlotsOf(const KEYWORD_CARD& f) {
    if (IsTextType(f.type)) return TextSlots(StoredTextLength(f.width));
    return HasSlot(f.type) ? 1 : 0;
}

inline void PutReal(long long* slot, double v) { std::memcpy(slot, &v, sizeof v); }
inline double GetReal(const long long* slot) {
    double v;
    std::memcpy(&v, slot, sizeof v);
    return v;
}

// Field 0 maps to the top bit and field 63 to the lowest bit. Fields past 63 get no bit. The mask
// slot's low bits can also carry a comment id, which DecodeHarbexCard adds.
inline unsigned long long MaskBit(int i) { return i >= 0 && i < 64 ? 1ULL << (63 - i) : 0ULL; }

// Default text value of a blank numeric field; strtoll/strtod stop at a '/'.
inline long long DefaultInt(const KEYWORD_CARD& f) { return f.defval ? std::strtoll(f.defval, nullptr, 10) : 0; }
inline double DefaultReal(const KEYWORD_CARD& f) { return f.defval ? std::strtod(f.defval, nullptr) : 0.0; }

// Only the text before the first '/' serves as a text default. StoreText callers cut it there with
// strcspn.
inline bool HasChoices(const KEYWORD_CARD& f) { return f.defval && std::strchr(f.defval, '/'); }

inline bool NameIs(const KEYWORD_CARD& f, const char* name) { return f.name && std::strcmp(f.name, name) == 0; }

// Text kept as written: not trimmed, cut at its first line feed.
inline bool KeepsRawText(const KEYWORD_CARD* fields) { return fields == cmt_comment1 || fields == de_function2; }

// Comment, expression and function cards, and fields named TITLE, NAME or HEADING, skip parameter
// substitution, so an '&' in them is stored as written.
inline bool ParameterTextAllowed(const KEYWORD_CARD* fields, const KEYWORD_CARD& f) {
    if (fields == cmt_comment1 || fields == pr_expression1 || fields == pr_expression_local2 ||
        fields == de_curve_function2 || fields == de_function2)
        return false;
    return !(NameIs(f, "TITLE") || NameIs(f, "NAME") || NameIs(f, "HEADING"));
}

}  // namespace

// One scratch string is shared by the decoders. Reserving here avoids reallocating for each field,
// and callers fill it with assign.
std::string& KwdSubsys::WorkText(size_t need) {
    if (m_workText.capacity() < need + 1) m_workText.reserve(need + 1);
    return m_workText;
}

// In long format, columns run on from the previous field and each field is at least 20 wide. For
// example, widths 10 and 10 place the fields at columns 0 and 20, each 20 wide. With wide
// integers, columns also run on, and integer fields are at least 10 wide. Otherwise the table's
// own column and width apply.
KwdSubsys::FieldPlace KwdSubsys::PlaceOfField(const KEYWORD_CARD* fields, int i, int runningColumn) const {
    const KEYWORD_CARD& f = fields[i];
    if (m_longFormat || m_keywordLongOption) return {runningColumn, f.width < 20 ? 20 : f.width};
    if (m_wideIntegers) return {runningColumn, f.type == FT_INT && f.width < 10 ? 10 : f.width};
    return {f.column, f.width};
}

// Only these fields try UseCharacterLabelID when their text is not a plain integer: the entity's
// id slot, or a field whose link is 13, 14 or 15.
bool KwdSubsys::IsLabelLinked(const KEYWORD_CARD& f, long long slot) const {
    return (m_idSlot >= 0 && slot == m_idSlot) || f.link == 13 || f.link == 14 || f.link == 15;
}

// Every slot is zeroed, so text shorter than the room is always terminated. For example, 2 slots
// hold 16 bytes, so a 20-character text keeps its first 15 characters, minus trailing blanks.
void KwdSubsys::StoreText(long long* slots, int nslots, const char* text, size_t len) {
    char* out = reinterpret_cast<char*>(slots);
    const size_t room = static_cast<size_t>(nslots) * 8;
    std::memset(out, 0, room);
    if (len > room - 1) {
        // A text cut to its room ends where a written field would: no trailing blanks.
        len = room - 1;
        while (len > 0 && text[len - 1] == ' ') --len;
    }
    std::memcpy(out, text, len);
}

// Fields without a '/' choice list are left untouched. A field with one is passed to
// DecodeComboxDefValue with its stored length.
void KwdSubsys::ApplyChoiceList(const KEYWORD_CARD& f, long long* value, int storedLen) {
    if (!HasChoices(f)) return;
    m_utility.DecodeComboxDefValue(f.defval, f.type, storedLen, value, true);
}

// Tries, in order: a parameter reference ('&' or '<'), a plain integer, a character label for
// label-linked integer fields, and finally a real number, which is truncated. A real-typed integer
// field's parameter goes through DecodeParameterFloat and is truncated the same way.
long long KwdSubsys::DecodeIntegerText(const KEYWORD_CARD& f, char* text, int width, long long slot, bool hasAmp,
                                       bool freeFormat) {
    size_t len = std::strlen(text);
    if (hasAmp && std::strpbrk(text, "&<")) {
        return f.type == FT_INT ? DecodeParameterInt(text, slot)
                                : kwdnum::TruncateReal(DecodeParameterFloat(text, slot, true));
    }
    const char* t = text;
    kwdnum::Trim(&t, &len);
    long long v;
    if (kwdnum::ParsePlainInteger(t, len, &v)) return v;
    if (f.type == FT_INT && IsLabelLinked(f, slot)) {
        std::string label;
        if (UseCharacterLabelID(width, t, &label) == 1) return kwdnum::ParseStrtoll(label.data(), label.size());
    }
    double real;
    // CheckRealNumber mends the text only for real-typed integer fields or widths up to 10. It
    // never does so for integer fields in free format.
    if (m_checkRealNumbers && (f.type == FT_INT_FROM_REAL || width <= 10) && !(freeFormat && f.type == FT_INT)) {
        const char* mended = CheckRealNumber(std::string(t, len).c_str());
        real = kwdnum::ParseReal(mended, std::strlen(mended));
    } else {
        real = kwdnum::ParseReal(t, len);
    }
    // An id beyond the 64-bit range is no id: the entity is refused, not clamped.
    if (slot == m_idSlot && !kwdnum::FitsInteger(real)) m_idOutOfRange = true;
    return kwdnum::TruncateReal(real);
}

// A parameter reference is decoded as a float. Otherwise the text is trimmed and, when checking is
// on, mended before parsing.
double KwdSubsys::DecodeRealText(const KEYWORD_CARD& f, char* text, long long slot, bool hasAmp, bool freeFormat) {
    size_t len = std::strlen(text);
    if (hasAmp && std::strpbrk(text, "&<")) return DecodeParameterFloat(text, slot, false);
    const char* t = text;
    kwdnum::Trim(&t, &len);
    if (m_checkRealNumbers) {
        const char* mended = CheckRealNumber(std::string(t, len).c_str());
        t = mended;
        len = std::strlen(mended);
    }
    // Only in fixed columns, and only at the first '-': "- 1.5" becomes "" plus "1.5", which reads
    // as 1.5 and is negated to -1.5.
    if (!freeFormat) {
        // "- 1.0": a sign set apart from its number.
        const char* gap = static_cast<const char*>(std::memchr(t, '-', len));
        if (gap && static_cast<size_t>(gap - t) + 1 < len && gap[1] == ' ') {
            std::string& joined = WorkText(len);
            joined.assign(t, static_cast<size_t>(gap - t));
            joined.append(gap + 2, len - static_cast<size_t>(gap - t) - 2);
            return -kwdnum::ParseReal(joined.data(), joined.size());
        }
    }
    return kwdnum::ParseReal(t, len);
}

// Returns the number of slots the fields take, or a lone FILENAME's larger count, and writes the
// mask into the slot after them. The caller therefore advances by the result plus one. The result
// is 0 when the buffer cannot grow for the card.
int KwdSubsys::DecodeHarbexCard(int n, char* line, const KEYWORD_CARD* fields, long long* islots, double* rslots,
                                long long slot) {
    const double start = Ticks();
    m_lineConsumed = true;
    if (!fields) n = 0;
    if (n < 0) n = 0;

    // Cards of one layout follow each other: their slot count is kept.
    if (fields != m_lastCardFields || n != m_lastCardFieldCount) {
        int slots = 0;
        for (int i = 0; i < n; ++i) slots += SlotsOf(fields[i]);
        m_lastCardFields = fields;
        m_lastCardFieldCount = n;
        m_lastCardSlots = slots;
        m_lastCardLoneFile = n == 1 && NameIs(fields[0], "FILENAME");
        m_lastCardChoices = 0;
        // Choice bits exist only for the first 64 fields. The decoders call ApplyChoiceList for
        // every field past 63.
        for (int i = 0; i < n && i < 64; ++i)
            if (HasChoices(fields[i])) m_lastCardChoices |= 1ULL << i;
    }
    const int size = m_lastCardSlots;
    // An expression card written with a comma is laid out in columns first.
    if (line && fields == pr_expression1 && CheckCommaInParameterInput(line, &m_commaLine)) line = &m_commaLine[0];
    const int lineLen = line ? static_cast<int>(std::strlen(line)) : 0;
    // A lone FILENAME field may take more slots than its stored length.
    const int extra = m_lastCardLoneFile ? lineLen / 8 + 1 : 0;

    // When islots points into m_kwdDecodeMem at slot, EnsureDecodeRoom may move the buffer. The
    // pointer is therefore taken again after that call.
    const bool inBuffer = islots == m_kwdDecodeMem + slot;
    if (inBuffer) {
        if (!EnsureDecodeRoom(slot + size + extra + 1)) {
            time_decodecard += Ticks() - start;
            return 0;
        }
        islots = m_kwdDecodeMem + slot;
    }
    long long* slots = islots;
    (void)rslots;

    // A slot of 3 or lower marks a record's first card. Parameter numbering and the id range flag
    // restart there.
    if (slot <= 3) {
        InitialParamerNumber();
        m_idOutOfRange = false;
    }
    if (line && (fields == de_alebag_bag1 || fields == de_alebag_hole1)) DecodeAleBagCharToInt(line);
    // '&' names a parameter; '<' opens an expression that becomes one.
    const bool hasAmp = line && (std::strchr(line, '&') || std::strchr(line, '<'));
    // The comma form needs at least two fields. Expression cards are excluded because they were
    // already laid out in columns above.
    const bool freeFormat = line && n >= 2 && fields != pr_expression1 && std::strchr(line, ',');

    unsigned long long mask = 0;
    int used = 0;
    int filenameSlots = 0;
    // A card of plain numbers in fixed columns takes the decoder of its own.
    const NumberPlan* numbers = nullptr;
    // The number decoder is used only when no field needs its own handling: no commas, no
    // parameters, no real-number checking, no user-defined material types, and no velocity
    // redecode. In addition, every field must be a number.
    if (line && !freeFormat && !hasAmp && !m_checkRealNumbers && !m_udefTypesOn && !m_velocityFieldsActive &&
        s_numberCardPath) {
        numbers = &NumberPlanFor(fields, n);
        if (!numbers->numbersOnly) numbers = nullptr;
    }
    if (freeFormat) {
        DecodeFreeFormat(n, line, fields, slots, slot, hasAmp, &mask, &used);
    } else if (numbers) {
        DecodeNumberCard(*numbers, line, lineLen, slots, slot, &mask);
    } else
        DecodeFixedFormat(n, line ? line : const_cast<char*>(""), lineLen, fields, slots, slot, hasAmp, &mask, &used,
                          &filenameSlots);

    // The id range check runs only for cards decoded into the buffer whose fields include the id
    // slot.
    if (inBuffer && line && m_idSlot >= slot && m_idSlot < slot + size) NoteIdOutOfRange(line);

    // A velocity card whose fourth field reads -999 takes the third card's
    // field definitions for the fields after it.
    if ((fields == ii_velocity_generation2 || fields == ch_velocity_generation2) && n > 4 && !m_velocityFieldsActive) {
        const KEYWORD_CARD& f3 = fields[3];
        long long at = 0;
        for (int i = 0; i < 3; ++i) at += SlotsOf(fields[i]);
        const bool flagged = f3.type == FT_REAL ? GetReal(slots + at) == -999.0 : slots[at] == -999;
        if (flagged) {
            m_velocityFields.assign(fields, fields + n);
            for (int i = 4; i < n; ++i) m_velocityFields[i] = ii_velocity_generation3[i];
            m_velocityFieldsActive = true;
            m_lastCardFields = nullptr;  // the buffer is reused with other fields: no layout kept for it
            const int r =
                DecodeHarbexCard(n, line, m_velocityFields.data(), slots, reinterpret_cast<double*>(slots), slot);
            m_velocityFieldsActive = false;
            time_decodecard += Ticks() - start;
            return r;
        }
    }

    // Runs after the velocity redecode check, so a redecoded card gets these changes only from its
    // inner call.
    ApplyCardSpecialsAfter(n, fields, slots, mask);
    if (fields == de_transformation2 && line) ApplyDefineTransformationRow(n, line, freeFormat, fields, slots, slot);
    // Counts the non-empty text fields whose names contain "PRMR". The configuration's parameter
    // format is raised to that count and never lowered.
    if (fields == pr_parameter1 && KwdConfig::m_pInstance) {
        int named = 0;
        long long at = 0;
        for (int i = 0; i < n; ++i) {
            const int k = SlotsOf(fields[i]);
            if (IsTextType(fields[i].type) && fields[i].name && std::strstr(fields[i].name, "PRMR") &&
                reinterpret_cast<const char*>(slots + at)[0] != '\0')
                ++named;
            at += k;
        }
        if (named > KwdConfig::m_pInstance->GetParameterFormat()) KwdConfig::m_pInstance->SetParameterFormat(named);
    }

    // Offsets for an included file's ids are applied after decoding, except while decoding initial
    // state.
    if (!m_initialStateDecode && m_hasIdOffsets)
        SetImportFileLinkOffsetValue(n, fields, slots, reinterpret_cast<double*>(slots), slot);

    const int result = filenameSlots > 0 ? filenameSlots : size;
    // A pending comment is saved at this card, and its id goes into the mask's low bits. The id is
    // the largest COMMENT id plus the saved count, the same id SaveCommentsToDatabase assigns. For
    // example, with a largest id of 40, the first saved block gets 41.
    if (!m_pendingComment.empty() && SaveCommentToBuffer())
        mask |= static_cast<unsigned long long>(Store().GetKindLargestID(kind::Comment) + m_savedBlockCount);
    slots[result] = static_cast<long long>(mask);
    time_decodecard += Ticks() - start;
    return result;
}

// Records the kind and the line so that out-of-range ids can be reported. The id slot is then set
// to 1.
void KwdSubsys::NoteIdOutOfRange(const char* line) {
    long long& id = m_kwdDecodeMem[m_idSlot];
    // The most negative value has no absolute value to store it under.
    if (id == LLONG_MIN) m_idOutOfRange = true;
    if (!m_idOutOfRange) return;
    m_idRangeKind = m_kindRead;
    m_idRangeLine.assign(line);
    id = 1;  // a harmless stand-in until the entity is refused: offsets may still be added to it
}

// k counts the slots written and running tracks the next run-on column. A field that starts at or
// past the line's end reads as blank.
void KwdSubsys::DecodeFixedFormat(int n, const char* line, int lineLen, const KEYWORD_CARD* fields, long long* slots,
                                  long long slot, bool hasAmp, unsigned long long* mask, int* slotsUsed,
                                  int* filenameSlots) {
    int k = 0;
    int running = 0;
    int effLen = lineLen;  // after a FILENAME field the line ends where its text ended
    std::string& text = m_fieldText;
    for (int i = 0; i < n; ++i) {
        const KEYWORD_CARD& f = fields[i];
        if (!HasSlot(f.type)) continue;
        FieldPlace place = PlaceOfField(fields, i, running);
        running = place.column + place.width;
        if (fields == de_table2 && i == n - 1 && lineLen > place.column) place.width = lineLen - place.column;
        // take is the width clipped to the line's end. For example, column 70 with width 10 on a
        // 75-character line takes 5 characters.
        const bool beyond = place.column >= effLen;
        const int take = beyond ? 0 : std::min(place.width, effLen - place.column);

        if (IsTextType(f.type)) {
            const int stored = StoredTextLength(f.width);
            int nslots = TextSlots(stored);
            const bool filename = NameIs(f, "FILENAME");
            const char* src = line + place.column;
            size_t len = static_cast<size_t>(take);
            // A FILENAME field reads to the end of the line, not just its width.
            if (filename && !beyond) len = static_cast<size_t>(effLen - place.column);
            if (beyond) {
                // Past the line's end, the text before '/' in the default is stored when
                // blank-as-default is on. Otherwise the field is stored empty.
                if (m_blankAsDefault && f.defval) {
                    const char* def = f.defval;
                    StoreText(slots + k, nslots, def, std::strcspn(def, "/"));
                } else {
                    StoreText(slots + k, nslots, "", 0);
                }
            } else {
                if (KeepsRawText(fields)) {
                    const void* lf = std::memchr(src, '\n', len);
                    if (lf) len = static_cast<size_t>(static_cast<const char*>(lf) - src);
                } else {
                    kwdnum::Trim(&src, &len);
                }
                // A lone FILENAME grows its slot count to fit. With a stored length of 80 (10
                // slots), a 100-character name needs 101 bytes, which is 13 slots.
                if (filename && n == 1) {
                    // A lone file name keeps all of its text.
                    const int t = static_cast<int>(len) + 1;
                    nslots = TextSlots(std::max(stored, t));
                    *filenameSlots = nslots;
                }
                if (len > 0 && hasAmp && ParameterTextAllowed(fields, f)) {
                    text.assign(src, len);
                    std::string& out = WorkText(static_cast<size_t>(nslots) * 8 + len);
                    out.assign(static_cast<size_t>(nslots) * 8 + len + 1, '\0');
                    DecodeParameterString(&text[0], slot + k, &out[0], static_cast<int>(out.size()));
                    StoreText(slots + k, nslots, out.c_str(), std::strlen(out.c_str()));
                } else {
                    StoreText(slots + k, nslots, src, len);
                }
                // Fields after a FILENAME start past effLen, which is the end of its trimmed text.
                // They therefore read as blank.
                if (filename)
                    effLen = place.column + static_cast<int>(len) + static_cast<int>(src - (line + place.column));
            }
            if (i >= 64 || (m_lastCardChoices >> i & 1)) ApplyChoiceList(f, slots + k, nslots * 8);
            k += nslots;
            continue;
        }

        const char* src = line + place.column;
        size_t len = static_cast<size_t>(take);
        const char* t = src;
        size_t tlen = len;
        kwdnum::Trim(&t, &tlen);
        // A blank or unused number field takes its default, or zero, and sets its mask bit. The
        // mask bits record which fields were blank.
        if (beyond || tlen == 0 || IsDeadNumberField(f)) {
            if (f.type == FT_REAL) {
                PutReal(slots + k, m_blankAsDefault ? DefaultReal(f) : 0.0);
                if (m_udefTypesOn) NoteUserMaterialType(slot + k, 2);
            } else {
                slots[k] = m_blankAsDefault ? DefaultInt(f) : 0;
            }
            *mask |= MaskBit(i);
        } else {
            DecodeNumberText(f, src, len, t, tlen, place.width, slot + k, hasAmp, slots + k);
        }
        if (i >= 64 || (m_lastCardChoices >> i & 1)) ApplyChoiceList(f, slots + k, 8);
        ++k;
    }
    *slotsUsed = k;
}

// Plain numbers are parsed directly. Parameters, real-number checking, a sign set apart, and
// user-defined material types go through the slower decoders on a copy of the text.
void KwdSubsys::DecodeNumberText(const KEYWORD_CARD& f, const char* src, size_t len, const char* t, size_t tlen,
                                 int width, long long slot, bool hasAmp, long long* out) {
    std::string& text = m_fieldText;
    if (f.type == FT_REAL && m_udefTypesOn) {
        text.assign(src, len);
        DecodeParamterForMatUserDef(&text[0], slot, out);
    } else if (f.type == FT_REAL) {
        const char* minus = static_cast<const char*>(std::memchr(t, '-', tlen));
        const bool signApart = minus && minus + 1 < t + tlen && minus[1] == ' ';
        if (!hasAmp && !m_checkRealNumbers && !signApart) {
            PutReal(out, kwdnum::ParseReal(t, tlen));  // the common case: a plain number
        } else {
            text.assign(src, len);
            PutReal(out, DecodeRealText(f, &text[0], slot, hasAmp, false));
        }
    } else {
        long long v;
        if (!hasAmp && kwdnum::ParsePlainInteger(t, tlen, &v)) {
            *out = v;  // the common case: digits only
        } else {
            text.assign(src, len);
            *out = DecodeIntegerText(f, &text[0], width, slot, hasAmp, false);
        }
    }
}

// Field i takes the next piece, but a text field outside parameter cards may take several pieces.
// Fields past the last piece count as absent.
void KwdSubsys::DecodeFreeFormat(int n, const char* line, const KEYWORD_CARD* fields, long long* slots, long long slot,
                                 bool hasAmp, unsigned long long* mask, int* slotsUsed) {
    // An empty or missing piece is a blank field: it takes what a blank column
    // takes (the default, and its mask bit), so both forms read and write alike.
    int k = 0;
    const int pieces = ArrangeOneLine(line, n);
    // A text field takes its pieces with the line's own separators (FreeFormatText).
    int lastSlotField = -1;
    for (int i = 0; i < n; ++i)
        if (HasSlot(fields[i].type)) lastSlotField = i;
    std::string& text = m_fieldText;
    int piece = 0;
    for (int i = 0; i < n; ++i) {
        const KEYWORD_CARD& f = fields[i];
        if (!HasSlot(f.type)) continue;
        const bool absent = piece >= pieces;
        const char* p = absent ? "" : GetPiece(piece);
        ++piece;
        text.assign(p);
        // Outside parameter cards, a text field takes pieces up to the next comma, or all
        // remaining pieces for the last field. This keeps the blanks inside it.
        if (!absent && IsTextType(f.type)) {
            if (!m_readingParameterCards) {
                --piece;
                FreeFormatText(line, &piece, pieces, i == lastSlotField, &text);
            } else if (i == lastSlotField) {
                // A parameter's type letter, name and value: surplus pieces join the last.
                for (int extra = piece; extra < pieces; ++extra) text.append(GetPiece(extra));
            }
        }

        if (IsTextType(f.type)) {
            const int stored = StoredTextLength(f.width);
            const int nslots = TextSlots(stored);
            if (absent && m_blankAsDefault && f.defval) {
                // As a text field past the end of a fixed-column line.
                StoreText(slots + k, nslots, f.defval, std::strcspn(f.defval, "/"));
            } else if (!text.empty() && hasAmp && std::strchr(text.c_str(), '&') && ParameterTextAllowed(fields, f)) {
                std::string& out = WorkText(static_cast<size_t>(nslots) * 8 + text.size());
                out.assign(static_cast<size_t>(nslots) * 8 + text.size() + 1, '\0');
                DecodeParameterString(&text[0], slot + k, &out[0], static_cast<int>(out.size()));
                StoreText(slots + k, nslots, out.c_str(),
                          std::min(std::strlen(out.c_str()), static_cast<size_t>(stored)));
            } else {
                // The text is cut to its stored length, and StoreText then cuts it to the slot
                // room minus one byte.
                StoreText(slots + k, nslots, text.data(), std::min(text.size(), static_cast<size_t>(stored)));
            }
            ApplyChoiceList(f, slots + k, nslots * 8);
            k += nslots;
            continue;
        }
        // An empty piece takes the default, or zero, and sets the mask bit, just as a blank column
        // does in fixed format.
        if (text.empty() || IsDeadNumberField(f)) {
            if (f.type == FT_REAL)
                PutReal(slots + k, m_blankAsDefault ? DefaultReal(f) : 0.0);
            else
                slots[k] = m_blankAsDefault ? DefaultInt(f) : 0;
            if (f.type == FT_REAL && m_udefTypesOn) NoteUserMaterialType(slot + k, 2);
            *mask |= MaskBit(i);
        } else if (f.type == FT_REAL && m_udefTypesOn) {
            DecodeParamterForMatUserDef(&text[0], slot + k, slots + k);
        } else if (f.type == FT_REAL) {
            PutReal(slots + k, DecodeRealText(f, &text[0], slot + k, hasAmp, true));
        } else {
            slots[k] = DecodeIntegerText(f, &text[0], f.width, slot + k, hasAmp, true);
        }
        ApplyChoiceList(f, slots + k, 8);
        ++k;
    }
    *slotsUsed = k;
}

// A text keeps its inner blanks: a heading "door load" in comma form is one
// field, not two pieces, and the last field takes what the line holds after it.
void KwdSubsys::FreeFormatText(const char* line, int* piece, int pieces, bool rest, std::string* text) const {
    // For "door load, 5" with two fields: piece 0 "door" has no comma after it, so last moves to
    // piece 1 "load", which has one. The text becomes "door load" and the next field starts at
    // piece 2.
    const int first = *piece;
    int last = first;
    if (rest) {
        last = pieces - 1;
    } else {
        while (last + 1 < pieces && !m_pieceComma[static_cast<size_t>(last)]) ++last;
    }
    *piece = last + 1;
    if (last == first) {
        text->assign(GetPiece(first));
        return;
    }
    int to = m_pieceTo[static_cast<size_t>(last)];
    // The text is taken from the line between the first piece's start and the last piece's end, so
    // the original blanks between pieces stay.
    text->assign(line + m_pieceFrom[static_cast<size_t>(first)], line + to);
}

// Each piece is copied into m_pieceText with a terminator. m_pieceStart holds the offsets of the
// copies, m_pieceFrom and m_pieceTo their span in the line, and m_pieceComma whether a comma
// follows. "a,,b" gives "a", "", "b". On parameter cards, "R, x, 1.5" gives "Rx" and "1.5", and
// m_pieceFrom then points after the letter.
int KwdSubsys::ArrangeOneLine(const char* line, int n) {
    const size_t len = std::strlen(line);
    m_pieceText.assign(len + static_cast<size_t>(n) + 8, '\0');
    m_pieceStart.clear();
    m_pieceFrom.clear();
    m_pieceTo.clear();
    m_pieceComma.clear();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t out = 0;
    const char* p = line;
    while (blank(*p)) ++p;
    bool firstPiece = true;
    while (*p) {
        m_pieceStart.push_back(static_cast<int>(out));
        if (firstPiece && m_readingParameterCards &&
            (p[0] == 'R' || p[0] == 'r' || p[0] == 'I' || p[0] == 'i' || p[0] == 'C' || p[0] == 'c') && p[1] == ',') {
            // A type letter and its name form one piece.
            m_pieceText[out++] = p[0];
            p += 2;
            while (blank(*p)) ++p;
        }
        firstPiece = false;
        m_pieceFrom.push_back(static_cast<int>(p - line));
        while (*p && !blank(*p) && *p != ',') m_pieceText[out++] = *p++;
        m_pieceTo.push_back(static_cast<int>(p - line));
        m_pieceText[out++] = '\0';
        // Separator: blanks, at most one comma, blanks.
        while (blank(*p)) ++p;
        m_pieceComma.push_back(*p == ',');
        if (*p == ',') {
            ++p;
            while (blank(*p)) ++p;
        }
    }
    return static_cast<int>(m_pieceStart.size());
}

// For the hybrid jetting card, any nonzero second field becomes 1. For the hourglass card, blank
// seventh and eighth fields that have a default copy the third field's slot. Field positions are
// summed with SlotsOf, so fields without slots add 0.
void KwdSubsys::ApplyCardSpecialsAfter(int n, const KEYWORD_CARD* fields, long long* slots, unsigned long long mask) {
    if (fields == ai_hybrid_jetting1 && n >= 2 && HasSlot(fields[1].type) && !IsTextType(fields[1].type)) {
        const int at = SlotsOf(fields[0]);
        if (fields[1].type == FT_REAL)
            PutReal(slots + at, GetReal(slots + at) != 0.0 ? 1.0 : 0.0);
        else if (slots[at] != 0)
            slots[at] = 1;
    }
    if (fields == ho_hourglass1 && m_blankAsDefault && n >= 8) {
        // Blank seventh and eighth fields take the third field's value.
        long long at[8] = {};
        long long s = 0;
        for (int i = 0; i < 8; ++i) {
            at[i] = s;
            s += SlotsOf(fields[i]);
        }
        // The copy is made only when the third field is a single slot. Otherwise nothing is
        // changed.
        if (SlotsOf(fields[2]) != 1) return;
        for (int i = 6; i < 8; ++i)
            if ((mask & MaskBit(i)) && fields[i].defval && SlotsOf(fields[i]) == 1) slots[at[i]] = slots[at[2]];
    }
}

// The option in the first field is uppercased in place. POINT rereads field 1 only, while POS6P
// and POS6N reread fields 1 through n-1. Only FT_REAL fields are rewritten, and their real slots
// then hold integers.
void KwdSubsys::ApplyDefineTransformationRow(int n, const char* line, bool freeFormat, const KEYWORD_CARD* fields,
                                             long long* slots, long long slot) {
    if (n < 2 || !IsTextType(fields[0].type)) return;
    const int first = SlotsOf(fields[0]);
    m_transformOption.assign(reinterpret_cast<const char*>(slots));
    UpperAscii(&m_transformOption[0]);
    std::memcpy(slots, m_transformOption.c_str(),
                std::min(m_transformOption.size(), static_cast<size_t>(first) * 8 - 1));
    int last;
    if (m_transformOption == "POINT")
        last = 2;
    else if (m_transformOption == "POS6P" || m_transformOption == "POS6N")
        last = n;
    else
        return;
    // Those fields hold integers: read their texts again as such.
    if (freeFormat) ArrangeOneLine(line, n);
    int running = 0;
    long long k = 0;
    for (int i = 0; i < n; ++i) {
        const KEYWORD_CARD& f = fields[i];
        const FieldPlace place = PlaceOfField(fields, i, running);
        running = place.column + place.width;
        if (i >= 1 && i < last && f.type == FT_REAL) {
            if (freeFormat) {
                m_fieldText.assign(i < static_cast<int>(m_pieceStart.size()) ? GetPiece(i) : "");
            } else {
                const int len = static_cast<int>(std::strlen(line));
                m_fieldText.assign(place.column < len ? line + place.column : "",
                                   place.column < len ? std::min(place.width, len - place.column) : 0);
            }
            // A text containing '&' is read as an integer parameter. Any other text goes through
            // ParseStrtoll.
            slots[k] = m_fieldText.find('&') != std::string::npos
                           ? DecodeParameterInt(&m_fieldText[0], slot + k)
                           : kwdnum::ParseStrtoll(m_fieldText.data(), m_fieldText.size());
        }
        k += SlotsOf(f);
    }
}
