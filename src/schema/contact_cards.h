// The card sequence of a 3D contact after its id and MPP cards, shared by its
// reader and its writer: the variant's mandatory cards, then the drawbead,
// tiebreak and tied-weld cards whose presence follows from values in the
// cards before them (NBEAD, OPTION, NTPRM). Thermal and optional cards follow
// and are counted in the record's slot 1.
#pragma once

#include "schema/kinds.h"
#include "schema/kwdtables.h"

namespace kwdcontact {

// Record slot 1 of a 3D contact: 65536 (the first card holds an id and heading), + 256 ×
// thermal, + 16 × optional cards, + MPP cards.
constexpr long long kIdHeadingMark = 65536;
inline int MppCards(long long word1) { return static_cast<int>(word1 & 0xF); }
inline int OptionalCards(long long word1) { return static_cast<int>((word1 >> 4) & 0xF); }
inline int Thermal(long long word1) { return static_cast<int>((word1 >> 8) & 0xFF); }

inline bool IsTiebreakDamping(int code) {
    return code == kwcode::ContactAutomaticOneWaySurfaceToSurfaceTiebreakDamping ||
           code == kwcode::ContactAutomaticSurfaceToSurfaceTiebreakDamping;
}
inline bool IsDrawbead(int code) {
    return code >= kwcode::ContactDrawbead && code <= kwcode::ContactDrawbeadInitialize;
}
inline bool IsTiedWeld(int code) {
    return code == kwcode::ContactAutomaticSurfaceToSurfaceMortarTiedWeld ||
           code == kwcode::ContactAutomaticSurfaceToSurfaceTiedWeld;
}

// Cards of the list read one line each before the value-driven tails.
inline int MandatoryCards(const SUBKEYWORD& row) {
    switch (row.opcode) {
        case kwcode::ContactAutomaticSurfaceToSurfaceMortarTiedWeld:
        case kwcode::ContactAutomaticSurfaceToSurfaceTiedWeld:
        case kwcode::ContactDrawbead:
            return row.ncard - 1;  // tied weld, drawbead
        case kwcode::ContactAutomaticOneWaySurfaceToSurfaceTiebreakDamping:
        case kwcode::ContactAutomaticSurfaceToSurfaceTiebreakDamping:
            return row.ncard - 3;  // tiebreak damping
        case kwcode::ContactAutomaticGeneralTiebreak:
        case kwcode::ContactAutomaticGeneralTiebreakBeamOffset:
        case kwcode::ContactAutomaticOneWaySurfaceToSurfaceTiebreak:
        case kwcode::ContactAutomaticSingleSurfaceTiebreak:
        case kwcode::ContactAutomaticSingleSurfaceTiebreakBeamOffset:
        case kwcode::ContactAutomaticSurfaceToSurfaceTiebreak:  // tiebreak
        case kwcode::ContactDrawbeadBending:
        case kwcode::ContactDrawbeadInitialize:
            return row.ncard - 2;  // drawbead bending, initialize
        default:
            return row.ncard;
    }
}

// Walks the cards: visit(card, fromLine) handles one card (fromLine false: the card holds its
// defaults and takes no line) and returns its field slots, or nullptr when there are none.
template <class Visit>
void WalkOptionCards(const SUBKEYWORD& row, Visit visit) {
    const int code = row.opcode;
    const int mandatory = MandatoryCards(row);
    long long nbead = 0, option = -9999;
    const long long* last = nullptr;
    int c = 0;
    for (; c < mandatory; ++c) {
        const KEYWORD_DATA& card = row.cards[c];
        const long long* v = visit(card, true);
        last = v;
        if (card.fields == ct_drawbead_card4 && card.nfield >= 8 && v) nbead = v[7];
        if (card.fields == ct_auto_tiebreak_card4) {
            option = v ? v[0] : 0;
            ++c;
            break;
        }
    }
    if (IsDrawbead(code) && c < row.ncard) {
        for (long long b = 0; b < nbead; ++b) visit(row.cards[c], true);
        if ((code == kwcode::ContactDrawbeadBending || code == kwcode::ContactDrawbeadInitialize) && c + 1 < row.ncard)
            visit(row.cards[c + 1], true);
    }
    if (row.ncard > 5 && row.cards[row.ncard - 2].fields == ct_auto_tiebreak_card5) {
        if (IsTiebreakDamping(code) && (option == 9 || option == 11)) {
            visit(row.cards[4], true);
        } else {
            if (IsTiebreakDamping(code)) visit(row.cards[4], false);
            const bool read = option == 13 || option == 14;
            visit(row.cards[row.ncard - 2], read);
            visit(row.cards[row.ncard - 1], read);
        }
    }
    if (IsTiedWeld(code) && row.ncard >= 5 && last) {
        const KEYWORD_DATA& tprm = row.cards[4];
        const long long ntprm = last[3];  // the fourth field of card 4
        if (ntprm >= 1 && tprm.nfield > 0)
            for (long long k = 0; k < (ntprm - 1) / tprm.nfield + 1; ++k) visit(tprm, true);
    }
}

}  // namespace kwdcontact
