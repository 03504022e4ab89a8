// KwdSubsys: *DEFINE keywords whose cards depend on a field value or a
// count: transformations (a list of operations, each with room for a 4 x 4
// matrix), boxes (stored with min <= max), regions, pressure tubes, contact
// volumes, airbag chambers, fibres and friction scaling.
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

constexpr int kBoxDrawbead = kwcode::DefineBoxDrawbead;

// Counts the 8-byte slots a text field takes, rounding up with a minimum of one. If the width
// stays 10, ((10 - 1) >> 3) + 1 gives 2 slots.
inline int TextSlots(const KEYWORD_CARD& f) {
    int stored = f.width;
    KwdUtility::GetStringFieldRealLen(&stored);
    return stored < 1 ? 1 : ((stored - 1) >> 3) + 1;
}

// Compares the two slots as doubles but swaps the raw words, so the values are moved bit for bit.
inline void SwapIfReversed(long long* slots, long long lo, long long hi) {
    double a, b;
    std::memcpy(&a, slots + lo, sizeof a);
    std::memcpy(&b, slots + hi, sizeof b);
    if (a > b) std::swap(slots[lo], slots[hi]);
}

}  // namespace

// ---- *DEFINE_TRANSFORMATION -------------------------------------------------------------------

int KwdSubsys::ReadDefineTransformation(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    StartRecord(subkind);
    int status = 0;
    long long slot = 2;
    if (!DefineTitle(hasTitle, ca_title, kind, &status) || (status = DefineCard(row, 0, &slot)) <= 0) return status;

    // The operation's option text is the first field of the second card.
    const KEYWORD_CARD& optionField = row->cards[1].fields[0];
    // The byte bound for the text scan. For example, two slots give 15.
    const int optionBytes = TextSlots(optionField) * 8 - 1;
    long long operations = 0;
    for (;;) {
        // Remembers where this operation's card starts, so its option text can be read in place.
        const long long at = slot;
        status = DefineCard(row, 1, &slot);
        if (status <= 0) break;
        ++operations;
        char* option = reinterpret_cast<char*>(m_kwdDecodeMem + at);
        const int length = static_cast<int>(strnlen(option, static_cast<size_t>(optionBytes)));
        // Upper-cased in place, so the stored text is upper case too, and the search below ignores
        // case.
        KwdUtility::UpperCaseLen(option, length);
        // "MATRIX" anywhere in the option text brings in the two matrix rows.
        if (std::string(option, static_cast<size_t>(length)).find("MATRIX") != std::string::npos) {
            // The two matrix rows follow; a keyword line in their place ends the data,
            // and the operation keeps default rows so that every operation has the same slots.
            int c = 2;
            for (; c <= 3; ++c) {
                status = DefineCard(row, c, &slot);
                if (status <= 0) break;
            }
            // A matrix row is missing: the missing rows are reported and filled with defaults, and
            // reading of operations stops.
            if (c <= 3) {
                DefineMissing(row, c, 4, options);
                for (; c <= 3; ++c) DefineDefaults(row, c, &slot);
                break;
            }
        } else {
            // Operations other than MATRIX take default rows, so each operation has the same size.
            DefineDefaults(row, 2, &slot);
            DefineDefaults(row, 3, &slot);
        }
    }
    // Without any operation nothing is stored, but MergeNewIds still runs.
    if (operations == 0) {
        DefineMissing(row, 1, row->ncard, options);
    } else {
        DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    }
    MergeNewIds(kind);
    return status;
}

// ---- *DEFINE_BOX and its variants -----------------------------------------------------------------

int KwdSubsys::ReadDefineBox(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        if (!DefineTitle(hasTitle, ca_title, kind, &status)) return status;
        long long slot = 2;
        for (int c = 0; c < row->ncard; ++c) {
            status = DefineCard(row, c, &slot);
            if (status <= 0) return status;  // an incomplete box is dropped
        }
        // Taken before the swap, because DefineFieldId writes the offset id back into the record.
        const long long id = DefineFieldId(kind);
        // Drawbead boxes are stored as read, without reordering.
        if (row->opcode != kBoxDrawbead) {
            // Orders the slot pairs 3-4, 5-6 and 7-8 so the smaller value comes first. For
            // example, 5.0 and 1.0 become 1.0 and 5.0.
            for (long long lo : {3LL, 5LL, 7LL}) SwapIfReversed(m_kwdDecodeMem, lo, lo + 1);
        }
        DefineStore(id, kind, slot, hasTitle, options);
    }
}

// ---- *DEFINE_REGION -------------------------------------------------------------------------------

int KwdSubsys::ReadDefineRegion(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*flag*/) {
    AppendNewIds();
    // Shape cards by TYPE: box, cylinder, two cards of a second form, two of an ellipsoid.
    static const int kShapeFirst[] = {2, 3, 4, 6};
    static const int kShapeCount[] = {1, 1, 2, 2};
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        long long slot = 2;
        status = DefineCard(row, 0, &slot);
        if (status <= 0) return status;
        // TYPE is taken as the raw integer word at the start of the second card.
        const long long typeSlot = slot;
        status = DefineCard(row, 1, &slot);
        if (status <= 0) {
            DefineMissing(row, 1, row->ncard, options);
            return status;
        }
        const long long type = m_kwdDecodeMem[typeSlot];
        // A TYPE outside 0 to 3 is reported, and the region is stored with its first two cards.
        if (type >= 0 && type <= 3) {
            const int first = kShapeFirst[type];
            for (int c = first; c < first + kShapeCount[type]; ++c) {
                status = DefineCard(row, c, &slot);
                if (status <= 0) {
                    // A missing shape card is reported and the region is dropped.
                    DefineMissing(row, c, first + kShapeCount[type], options);
                    return status;
                }
            }
        } else {
            // No shape card is known for this TYPE: the region keeps its first two cards.
            HarbexKeywordError(KERR_WRONG_DATA, "DEFINE", options ? options : "", 0, 0);
        }
        DefineStore(DefineFieldId(kind), kind, slot, 0, options);
    }
}

// ---- *DEFINE_PRESSURE_TUBE ------------------------------------------------------------------------

int KwdSubsys::ReadDefinePressureTube(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*flag*/) {
    AppendNewIds();
    // Ids come in sequence from a single NextFreeId call, not from any field.
    long long next = NextFreeId(kind);
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        long long slot = 2;
        status = DefineCard(row, 0, &slot);
        if (status <= 0) return status;
        const long long mtd = DefineFieldValue(row->cards[0], 2, 3);
        const long long type = DefineFieldValue(row->cards[0], 2, 4);
        // At most two entries are possible, because TYPE 1 and TYPE 2 exclude each other. For
        // example, MTD 0 with TYPE 2 reads cards 1 and 3.
        int cards[2];
        int n = 0;
        if (mtd == 0) cards[n++] = 1;
        if (type == 1) cards[n++] = 2;
        if (type == 2) cards[n++] = 3;
        for (int i = 0; i < n; ++i) {
            status = DefineCard(row, cards[i], &slot);
            if (status <= 0) {
                // Only the one missing card is reported, and the tube is dropped.
                DefineMissing(row, cards[i], cards[i] + 1, options);
                return status;
            }
        }
        DefineStore(next++, kind, slot, 0, options);
    }
}

// ---- *DEFINE_CONTACT_VOLUME -----------------------------------------------------------------------

int KwdSubsys::ReadDefineContactVolume(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        if (!DefineTitle(hasTitle, ca_title, kind, &status)) return status;
        long long slot = 2;
        status = DefineCard(row, 0, &slot);
        if (status <= 0) return status;
        // TYPE picks one card: 0 reads card 1, 1 reads card 2, and 2 reads card 3.
        const long long type = DefineFieldValue(row->cards[0], 2, 2);
        if (type >= 0 && type <= 2) {
            status = DefineCard(row, 1 + static_cast<int>(type), &slot);
            if (status <= 0) return status;  // dropped without a message
        } else {
            // An unknown TYPE is reported, and the volume is stored with only its first card.
            HarbexKeywordError(KERR_WRONG_DATA, "DEFINE", options ? options : "", 0, 0);
        }
        DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    }
}

// ---- *DEFINE_CPM_CHAMBER --------------------------------------------------------------------------

int KwdSubsys::ReadDefineCpmChambers(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    StartRecord(subkind);
    int status = 0;
    long long slot = 2;
    if (!DefineTitle(hasTitle, ca_title, kind, &status) || (status = DefineCard(row, 0, &slot)) <= 0) return status;
    // The chamber count comes from field 1 of the first card.
    const long long chambers = DefineFieldValue(row->cards[0], 2, 1);
    // The lines drive the reading: a count larger than the data ends at the next keyword.
    for (long long k = 0; k < chambers && status > 0; ++k) {
        const long long at = slot;
        status = DefineCard(row, 1, &slot);
        if (status <= 0) break;
        // The interaction count comes from field 2 of the chamber card just read at 'at'.
        const long long interactions = DefineFieldValue(row->cards[1], at, 2);
        for (long long i = 0; i < interactions; ++i) {
            status = DefineCard(row, 2, &slot);
            // This breaks only the inner loop; the outer loop's status test then stops the
            // chambers too.
            if (status <= 0) break;
        }
    }
    // The chamber is stored with whatever lines were read, even when the data ended early.
    DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    EndList();
    MergeNewIds(kind);
    return status;
}

// ---- *DEFINE_FIBERS -------------------------------------------------------------------------------

int KwdSubsys::ReadDefineFibers(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*flag*/) {
    AppendNewIds();
    long long slot = 2;
    int status = 0;
    if (!DefineFirstCard(row, options, kind, subkind, 0, &slot, &status, 2)) return status;
    // A value below 1 in field 3 or field 4 brings in the third card.
    const bool nodes = DefineFieldValue(row->cards[0], 2, 3) < 1 || DefineFieldValue(row->cards[0], 2, 4) < 1;
    const int cards = nodes ? 3 : 2;
    for (int c = 1; c < cards; ++c) {
        status = DefineCard(row, c, &slot);
        if (status <= 0) {
            DefineMissing(row, c, cards, options);
            return status;
        }
    }
    DefineStore(DefineFieldId(kind), kind, slot, 0, options);
    MergeNewIds(kind);
    return status;
}

// ---- *DEFINE_FRICTION_SCALING ---------------------------------------------------------------------

int KwdSubsys::ReadDefineFrictionScaling(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*flag*/) {
    AppendNewIds();
    int status = 0;
    for (long long n = 0;; ++n) {
        StartRecord(subkind);
        long long slot = 2;
        status = DefineCard(row, 0, &slot);
        if (status <= 0) {
            if (n == 0) DefineMissing(row, 0, row->ncard, options);
            break;
        }
        // A first slot below 1 rejects the entry: parameter numbering is reset and reading goes on
        // with the next line. Because n has already grown, a later end of data is not reported as
        // missing.
        if (m_kwdDecodeMem[2] < 1) {
            HarbexKeywordError(KERR_MISSING_DATA, "DEFINE", options ? options : "", 0, 0);
            InitialParamerNumber();
            continue;
        }
        DefineStore(DefineFieldId(kind), kind, slot, 0, options);
    }
    // Runs whether or not any entry was stored.
    MergeNewIds(kind);
    return status;
}
