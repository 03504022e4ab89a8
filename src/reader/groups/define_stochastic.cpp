// KwdSubsys: particle and stochastic *DEFINE keywords: adaptive conversion of
// solids to particles, particle couplings, particle active regions and
// ambient drag, and random variations of material properties.
#include <cstdlib>
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

// Opcodes that ReadDefineAdaptiveSolidToSph compares with row->opcode to decide which extra cards
// a group reads after card 1.
constexpr int kAdaptiveToSph = kwcode::DefineAdaptiveSolidToSph, kAdaptiveToDes = kwcode::DefineAdaptiveSolidToDes,
              kSphDeCoupling = kwcode::DefineSphDeCoupling;

// Bounds check for the selector fields VAR_S, VAR_F and STYPE: 0, 1 and 2 pass, while -1 or 3 fall
// to the other branch of each caller.
inline bool InZeroToTwo(long long v) { return v >= 0 && v <= 2; }

// VARTYP: the integer that begins a line (its first ten characters, or the
// line up to its first comma).
long long LeadingInteger(const char* line) {
    // With a comma, everything before the first comma is taken whatever its length, so "3,1.5"
    // gives "3". Without one, at most ten characters are taken, and a shorter line is taken whole.
    std::string text = std::strchr(line, ',') ? std::string(line, std::strcspn(line, ","))
                                              : std::string(line, std::min<size_t>(std::strlen(line), 10));
    // strtoll skips leading blanks and gives 0 when no digits follow, so a blank field reads as 0.
    return std::strtoll(text.c_str(), nullptr, 10);
}

}  // namespace

// ---- *DEFINE_ADAPTIVE_SOLID_TO_SPH / _TO_DES, *DEFINE_SPH_DE_COUPLING ----------------------------

int KwdSubsys::ReadDefineAdaptiveSolidToSph(const SUBKEYWORD* row, char* options, int kind, int subkind, int idForm) {
    AppendNewIds();
    const int code = row->opcode;
    // Groups without a positive id take ids from here, counting up once per stored group.
    long long next = NextFreeId(kind);
    int status = 0;
    // Each pass reads one group. The loop is left only by a return, and `groups` counts the groups
    // already stored so a clean end can be told from a cut one.
    for (long long groups = 0;; ++groups) {
        StartRecord(subkind);
        // Decoded cards are appended from slot 2 on, and every card read moves `slot` past its
        // fields.
        long long slot = 2;
        // Cards of the group in reading order; the first one read decides a quiet end.
        bool anyRead = false;
        // Index of the first card whose read returned zero or less; -1 while every card so far was
        // read.
        int missing = -1;
        if (idForm) {
            status = DefineCard(row, 0, &slot);
            if (status <= 0) missing = 0;
        } else {
            // Without the id form, card 0 is filled with defaults so card 1 still lands at the
            // same slots.
            DefineDefaults(row, 0, &slot);
        }
        if (missing < 0) {
            // Card 0 counts as read from the file only in the id form.
            anyRead = idForm != 0;
            // Start of card 1 is saved so its eighth field (IBOND) can be looked up after
            // decoding.
            const long long second = slot;
            status = DefineCard(row, 1, &slot);
            if (status <= 0) {
                missing = 1;
            } else if (code == kAdaptiveToDes && DefineFieldValue(row->cards[1], second, 7) != 0) {  // IBOND
                anyRead = true;
                status = DefineCard(row, 2, &slot);
                if (status <= 0) missing = 2;
            } else if (code == kSphDeCoupling) {
                // Card 1 repeats until a read returns zero or less. The group then stores with
                // that status and returns at the check below, so a de-coupling keyword holds one
                // group.
                do status = DefineCard(row, 1, &slot);
                while (status > 0);
            }
        }
        if (missing >= 0) {
            // A keyword line where a group begins ends the keyword quietly once a group is stored.
            const bool groupStart = missing == 0 || (missing == 1 && !anyRead);
            if (!(groupStart && groups > 0)) DefineMissing(row, missing, row->ncard, options);
            return status;
        }
        long long id = 0;
        // The first field of card 0 gives the id only in the id form and only when positive.
        if (idForm && m_kwdDecodeMem[2] > 0) id = m_kwdDecodeMem[2];
        if (id <= 0) id = next++;
        DefineStore(id, kind, slot, 0, options);
        EndList();
        // A status of zero or less from the last card read ends the keyword after storing this
        // group.
        if (status <= 0) return status;
    }
}

// ---- *DEFINE_STOCHASTIC_VARIATION -----------------------------------------------------------------

int KwdSubsys::ReadDefineStochasticVariation(const SUBKEYWORD* row, char* options, int kind, int subkind,
                                             int hasTitle) {
    AppendNewIds();
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        long long slot = 2;
        // A title or card 0 that cannot be read ends the keyword with nothing stored for this
        // entity.
        if (!DefineTitle(hasTitle, define_title, kind, &status) || (status = DefineCard(row, 0, &slot)) <= 0)
            return status;
        const KEYWORD_DATA& first = row->cards[0];
        // VAR_S (field 4 of card 0) in 0..2 selects card 1, any other value card 2; for example, 3
        // gives card 2.
        const int yieldCard = InZeroToTwo(DefineFieldValue(first, 2, 4)) ? 1 : 2;    // VAR_S
        // VAR_F (field 5) selects card 3 the same way, or card 4 outside 0..2.
        const int failureCard = InZeroToTwo(DefineFieldValue(first, 2, 5)) ? 3 : 4;  // VAR_F
        // The yield card is read before the failure card; a cut-off entity is reported and not
        // stored.
        for (int card : {yieldCard, failureCard}) {
            status = DefineCard(row, card, &slot);
            if (status <= 0) {
                HarbexKeywordError(KERR_MISSING_DATA, "DEFINE", options ? options : "", 0, 0);
                return status;
            }
        }
        DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    }
}

// ---- *DEFINE_STOCHASTIC_VARIATION_PROPERTIES ------------------------------------------------------

int KwdSubsys::ReadDefineStochasticVariationProperties(const SUBKEYWORD* row, char* options, int kind, int subkind,
                                                       int hasTitle) {
    AppendNewIds();
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        long long slot = 2;
        if (!DefineTitle(hasTitle, define_title, kind, &status) || (status = DefineCard(row, 0, &slot)) <= 0)
            return status;
        // The next line is read raw first, because its leading integer decides which card layout
        // decodes it.
        char* line = m_line.data();
        status = ReadHarbexFile1Line(line);
        if (status <= 0) return status;
        // A leading value above 2 selects card 2, anything else card 1: "3,..." gives card 2, and
        // a blank start reads 0 and gives card 1.
        const int card = LeadingInteger(line) > 2 ? 2 : 1;
        slot += DecodeBufferedCard(row->cards[card], slot);
        DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    }
}

// ---- *DEFINE_SPH_ACTIVE_REGION --------------------------------------------------------------------

int KwdSubsys::ReadDefineSphActRegion(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*flag*/) {
    AppendNewIds();
    // Regions have no id field and are numbered on from the next free id.
    long long next = NextFreeId(kind);
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        long long slot = 2;
        status = DefineCard(row, 0, &slot);
        if (status <= 0) return status;
        const long long shape = DefineFieldValue(row->cards[0], 2, 2);  // STYPE
        if (InZeroToTwo(shape)) {
            // Each STYPE owns two cards: 0 gives cards 1 and 2, 1 gives 3 and 4, 2 gives 5 and 6.
            const int first = 1 + 2 * static_cast<int>(shape);
            for (int c = first; c < first + 2; ++c) {
                status = DefineCard(row, c, &slot);
                if (status <= 0) {
                    HarbexKeywordError(KERR_MISSING_DATA, "DEFINE", options ? options : "", 0, 0);
                    return status;
                }
            }
        } else {
            // No region cards are known for this STYPE: the region keeps its first card.
            HarbexKeywordError(KERR_WRONG_DATA, "DEFINE", options ? options : "", 0, 0);
        }
        // The region is stored even after a wrong STYPE, with only its first card.
        DefineStore(next++, kind, slot, 0, options);
    }
}

// ---- *DEFINE_SPH_TO_SPH_COUPLING ------------------------------------------------------------------

int KwdSubsys::ReadDefineSphToSphCoupling(const SUBKEYWORD* row, char* options, int kind, int subkind, int idForm) {
    AppendNewIds();
    // The whole keyword becomes one entity under this id.
    const long long id = NextFreeId(kind);
    StartRecord(subkind);
    int status = 0;
    if (!DefineTitle(idForm, ca_title, kind, &status)) return status;
    char* line = m_line.data();
    long long slot = 2;
    int cards = 0;
    bool pairOpen = false;  // a card 1 waits for its card 2
    for (;;) {
        status = ReadHarbexFile1Line(line);
        if (status <= 0) break;
        // A line starting with '&' right after a card 1 is that card's second card. The '&' is
        // blanked before decoding.
        if (pairOpen && line[0] == '&') {
            line[0] = ' ';
            slot += DecodeBufferedCard(row->cards[1], slot);
            pairOpen = false;
        } else {
            // A new card 1 while the previous one still waits gets default card-2 fields first, so
            // the cards stay in pairs.
            if (pairOpen) DefineDefaults(row, 1, &slot);
            slot += DecodeBufferedCard(row->cards[0], slot);
            pairOpen = true;
        }
        ++cards;
    }
    // With no lines read, nothing is stored; a single line is reported as lacking card 2 but still
    // stored.
    if (cards == 0) return status;
    if (cards == 1) DefineMissing(row, 1, row->ncard, options);
    DefineStore(id, kind, slot, idForm, options);
    EndList();
    return status;
}

// ---- *DEFINE_SPH_AMBIENT_DRAG ---------------------------------------------------------------------

int KwdSubsys::ReadDefineSphAmbientDrag(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    int status = 0;
    long long slot = 2;
    if (!DefineFirstCard(row, options, kind, subkind, hasTitle, &slot, &status)) return status;
    // Only a nonzero ICPL (first field of card 0) brings card 1.
    if (DefineFieldValue(row->cards[0], 2, 0) != 0) {  // ICPL: the file-name card follows
        const int cardStatus = DefineCard(row, 1, &slot);
        // The record is stored whatever card 1 returned, and that status is passed back.
        status = cardStatus;
    }
    DefineStore(NextFreeId(kind), kind, slot, hasTitle, options);
    MergeNewIds(kind);
    return status;
}
