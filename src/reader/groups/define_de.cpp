// KwdSubsys: discrete-element *DEFINE keywords whose cards follow from field
// values or counts (surface coupling, bonds, hydro-bonds, bond overrides,
// injection shapes and injections) and the generalized solid element.
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

// Slots cleared before the bond readers build their record, so that cards
// not read hold zeros (the dispatcher made sure of the room).
constexpr long long kClearedSlots = 256;
// Guarantees that the memset in the bond readers stays inside the frame room the dispatcher
// ensured.
static_assert(kClearedSlots <= KwdSubsys::kReaderFrameSlots, "room of the reader frame");

// memcpy reads the slot's bits as a double without breaking aliasing rules.
double RealAt(const long long* slots, long long at) {
    double v;
    std::memcpy(&v, slots + at, sizeof v);
    return v;
}

}  // namespace

// ---- *DEFINE_DE_TO_SURFACE_COUPLING(_TRANSDUCER) ------------------------------------------------

int KwdSubsys::ReadDefineDe2SurfaceCoupling(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*flag*/) {
    AppendNewIds();
    StartRecord(subkind);
    // Cards are decoded from slot 2 on; slots 0 and 1 are left to the record's header words.
    long long slot = 2;
    int status = 0;
    int read = 0;
    for (int c = 0; c < 4; ++c) {
        if (c == 2) {
            // Card 3 (the wear data) is read only for a negative WEARC.
            const KEYWORD_DATA& second = row->cards[1];
            // Steps back from the current slot by the second card's total size and one more slot
            // to find that card's start.
            const long long cardStart = slot - KwdUtility::GetKeywordCardSizeIP(second.fields, second.nfield) - 1;
            const double wearc = RealAt(m_kwdDecodeMem, cardStart + KwdUtility::GetKeywordCardSizeIP(second.fields, 7));
            // A WEARC of zero or above skips card 3 but fills its defaults, so card 4 keeps its
            // slot position.
            if (wearc >= 0) {
                DefineDefaults(row, 2, &slot);
                continue;
            }
        }
        status = DefineCard(row, c, &slot);
        // The first missing line ends the record, and the cards after it stay unread.
        if (status <= 0) break;
        ++read;
    }
    // Stored under the next free id once at least one card was read; an empty keyword stores
    // nothing.
    if (read > 0) {
        DefineStore(NextFreeId(kind), kind, slot, 0, options);
        MergeNewIds(kind);
    }
    return status;
}

// ---- *DEFINE_ELEMENT_GENERALIZED_SOLID ------------------------------------------------------------

int KwdSubsys::ReadDefinedeElementGeneralizeSolid(const SUBKEYWORD* row, char* options, int kind, int subkind,
                                                  int /*flag*/) {
    // Reads entities until a first card is missing, and returns that card's status.
    AppendNewIds();
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        long long slot = 2;
        status = DefineCard(row, 0, &slot);
        if (status <= 0) return status;
        // Both counts come from the first card at slot 2. For example, NIP 2 and NMNP 3 read, for
        // each point, one line of card index 1 and three of index 2, eight lines in all.
        const long long points = DefineFieldValue(row->cards[0], 2, 1);  // NIP
        const long long nodes = DefineFieldValue(row->cards[0], 2, 2);   // NMNP
        // The lines drive the reading: counts beyond the data end at the next keyword.
        for (long long p = 0; p < points; ++p) {
            for (long long k = -1; k < nodes; ++k) {
                const int card = k < 0 ? 1 : 2;
                status = DefineCard(row, card, &slot);
                // A missing line reports the missing cards, closes the list and drops the
                // unfinished entity.
                if (status <= 0) {
                    DefineMissing(row, card, row->ncard, options);
                    EndList();
                    return status;
                }
            }
        }
        DefineStore(NextFreeId(kind), kind, slot, 0, options);
        EndList();
    }
}

// ---- *DEFINE_DE_HBOND -----------------------------------------------------------------------------

int KwdSubsys::ReadDefinedeDeHbond(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*flag*/) {
    AppendNewIds();
    // The first kClearedSlots slots are zeroed, so cards left unread hold zeros in the stored
    // record.
    std::memset(m_kwdDecodeMem, 0, kClearedSlots * sizeof(long long));
    StartRecord(subkind);
    long long slot = 2;
    int status = DefineCard(row, 0, &slot);
    // Only an HBDFM of exactly 2 brings in the second card.
    const bool formTwo = status > 0 && DefineFieldValue(row->cards[0], 2, 2) == 2;  // HBDFM
    for (int c = 1; status > 0 && c < 3; ++c) {
        // For other forms the second card takes its defaults, so the third card keeps its slot
        // position.
        if (c == 1 && !formTwo) {
            DefineDefaults(row, 1, &slot);
            continue;
        }
        status = DefineCard(row, c, &slot);
    }
    // Any missing card reports missing data, and nothing is stored.
    if (status <= 0) {
        HarbexKeywordError(KERR_MISSING_DATA, "DEFINE", options ? options : "", 0, 0);
        return status;
    }
    DefineStore(NextFreeId(kind), kind, slot, 0, options);
    MergeNewIds(kind);
    return status;
}

// ---- *DEFINE_DE_BOND ------------------------------------------------------------------------------

int KwdSubsys::ReadDefineDeBond(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    std::memset(m_kwdDecodeMem, 0, kClearedSlots * sizeof(long long));
    StartRecord(subkind);
    int status = 0;
    long long slot = 2;
    // A missing title or first card returns quietly, with no error and no store.
    if (!DefineTitle(hasTitle, ca_title, kind, &status) || (status = DefineCard(row, 0, &slot)) <= 0) return status;
    const long long form = DefineFieldValue(row->cards[0], 2, 2);  // BDFORM
    const long long dist = DefineFieldValue(row->cards[0], 2, 3);  // IDIST
    // A nonzero IDIST reads four cards. Otherwise BDFORM 3 reads three and any other form two; for
    // example, BDFORM 3 with IDIST 0 reads cards 0 to 2.
    const int cards = dist != 0 ? 4 : (form == 3 ? 3 : 2);
    for (int c = 1; c < cards; ++c) {
        status = DefineCard(row, c, &slot);
        if (status <= 0) {
            // Without its second card the bond takes that card's defaults; later cards stay out.
            if (c == 1) DefineDefaults(row, 1, &slot);
            break;
        }
    }
    // Stored even when a later card was missing.
    DefineStore(NextFreeId(kind), kind, slot, hasTitle, options);
    MergeNewIds(kind);
    return status;
}

// ---- *DEFINE_DE_BOND_OVERRIDE (and DE_BOND_BY_PART) -----------------------------------------------

int KwdSubsys::ReadDefinedebondOverride(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*flag*/) {
    AppendNewIds();
    long long slot = 2;
    int status = 0;
    if (!DefineFirstCard(row, options, kind, subkind, 0, &slot, &status, 2)) return status;
    // An IRAND of 1 adds a third card.
    const int cards = DefineFieldValue(row->cards[0], 2, 3) == 1 ? 3 : 2;  // IRAND
    for (int c = 1; c < cards; ++c) {
        status = DefineCard(row, c, &slot);
        if (status <= 0) {
            // The missing cards are reported and the override is dropped.
            DefineMissing(row, c, cards, options);
            return status;
        }
    }
    DefineStore(NextFreeId(kind), kind, slot, 0, options);
    MergeNewIds(kind);
    return status;
}

// ---- *DEFINE_DE_INJECT_SHAPE ----------------------------------------------------------------------

int KwdSubsys::ReadDefineDeInjectShape(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*flag*/) {
    AppendNewIds();
    const std::string opt = options ? options : "";
    int status = 0;
    // Counts the shapes started, so that an empty keyword can be told apart from the normal end of
    // data.
    for (long long shapes = 0;; ++shapes) {
        StartRecord(subkind);
        long long slot = 2;
        status = DefineCard(row, 0, &slot);
        // A missing first card on the first pass is an error; on later passes it just ends the
        // keyword.
        if (status <= 0) {
            if (shapes == 0) HarbexKeywordError(KERR_MISSING_DATA, "DEFINE", opt, 0, 0);
            return status;
        }
        const long long spheres = DefineFieldValue(row->cards[0], 2, 1);    // NDE
        const long long automatic = DefineFieldValue(row->cards[0], 2, 2);  // IAUTO
        // An IAUTO of 0 reads NDE lines of card index 1, and an IAUTO of 1 reads one line of card
        // index 2. Any other IAUTO reads none. For example, NDE 4 with IAUTO 0 reads four lines.
        const long long lines = automatic == 0 ? spheres : (automatic == 1 ? 1 : 0);
        const int card = automatic == 0 ? 1 : 2;
        for (long long i = 0; i < lines; ++i) {
            status = DefineCard(row, card, &slot);
            if (status <= 0) {
                HarbexKeywordError(KERR_MISSING_DATA, "DEFINE", opt, 0, 0);
                EndList();
                return status;
            }
        }
        // A zero in the first decoded slot rejects the shape: parameter numbering is reset and the
        // shape is not stored.
        if (m_kwdDecodeMem[2] == 0) {
            HarbexKeywordError(KERR_MISSING_DATA, "DEFINE", opt, 0, 0);
            InitialParamerNumber();
        } else {
            DefineStore(DefineFieldId(kind), kind, slot, 0, options);
        }
        // The list is closed after each shape, whether it was stored or rejected.
        EndList();
    }
}

// ---- *DEFINE_DE_INJECTION(_ELLIPSE) ---------------------------------------------------------------

int KwdSubsys::ReadDefineDeInjectionEllipse(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    StartRecord(subkind);
    int status = 0;
    long long slot = 2;
    if (!DefineTitle(hasTitle, ca_title, kind, &status) || (status = DefineCard(row, 0, &slot)) <= 0) return status;
    // Reads at most cards 1 to 3, and fewer when the row has fewer cards.
    for (int c = 1; c < row->ncard && c < 4; ++c) {
        status = DefineCard(row, c, &slot);
        if (status <= 0) {
            // Only a missing second card is reported; the entity is stored with whatever cards
            // were read.
            if (c == 1) DefineMissing(row, 1, 2, options);
            break;
        }
    }
    DefineStore(NextFreeId(kind), kind, slot, hasTitle, options);
    return status;
}
