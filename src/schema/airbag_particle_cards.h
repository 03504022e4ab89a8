// The card walk of a particle airbag (*AIRBAG_PARTICLE...), shared by its
// reader and its writer. The fixed cards come first; which of them stand in
// the deck follows from the option words and from values read before them:
// the id card only under "_ID", the SIDUP card for STYPE2 = 2, the unit card
// for UNIT = 3, and the two extension cards on lines that begin with '+'.
// Then the counted cards (NPDATA, NVENT, the air card unless IAIR = 0, the
// mole-fraction card, NGAS, NORIF). Where the counted block begins and how
// many appended cards follow it come from the schema's layout tables.
#pragma once

#include <algorithm>

#include "schema/kwdtables.h"
#include "schema/utility.h"

namespace kwdairbag {

// Record slot 1 of a particle airbag: which extension cards stood in the deck.
constexpr long long kTstopMark = 1LL << 62;
constexpr long long kSfiair4Mark = 1LL << 61;
// The mark that opens the line of an extension card.
constexpr char kExtensionMark = '+';

// How a card of the walk takes its line.
enum class Take {
    Line,      // a line of its own
    Defaults,  // no line: the card holds its defaults
    Tstop,     // the TSTOP card: a '+' line, else its defaults (the line goes on)
    Sfiair4,   // the SFIAIR4 card: a '+' line after a TSTOP line, else its defaults
};

struct Counts {
    long long stype2 = 0, npdata = 0, unit = 0, nvent = 0, iair = 0, ngas = 0, norif = 0;
};

// The first counted card (0-based) and the number of appended cards of a particle variant;
// false when the layout tables do not know it.
inline bool CountedLayout(int opcode, int* firstCounted, int* appended) {
    int first = 0, blockCards = 0;
    if (KwdUtility::GetForm1TableListVlaue(opcode, &first, &blockCards) < 0 || first < 1) return false;
    int c21 = 0, c22 = 0, c23 = 0;
    KwdUtility::GetForm16TableListAppendCard(opcode, &c21, &c22, &c23);
    *firstCounted = first - 1;
    *appended = std::max(c23, 0);
    return true;
}

// Cards of a count from a value the deck gave; a negative count stands for none.
inline long long CountOf(long long v) { return v > 0 ? v : 0; }

// Walks the fixed cards: visit(card, take) handles one card and returns its field slots, or
// nullptr to end the walk (false is returned then). The counts are taken from the cards.
template <class Visit>
bool WalkFixedCards(const SUBKEYWORD& row, bool idFromLine, Counts* n, Visit visit) {
    int first = 0, appended = 0;
    if (!CountedLayout(row.opcode, &first, &appended)) return false;
    for (int c = 0; c < first && c < row.ncard; ++c) {
        const KEYWORD_DATA& card = row.cards[c];
        Take take = Take::Line;
        if (card.fields == ai_id1)
            take = idFromLine ? Take::Line : Take::Defaults;
        else if (card.fields == ai_particle4 && n->stype2 != 2)
            take = Take::Defaults;
        else if (card.fields == ai_particle10)
            take = Take::Tstop;
        else if (card.fields == ai_particle11)
            take = Take::Sfiair4;
        else if (card.fields == ai_particle12 && n->unit != 3)
            take = Take::Defaults;
        const long long* v = visit(card, take);
        if (!v) return false;
        if (card.fields == ai_particle1 && card.nfield >= 6) {
            n->stype2 = v[3];
            n->npdata = CountOf(v[5]);
        } else if (card.fields == ai_particle2 && card.nfield >= 6) {
            n->unit = v[1];
            n->nvent = CountOf(v[5]);
        } else if (card.fields == ai_particle3 && card.nfield >= 3) {
            n->iair = v[0];
            n->ngas = CountOf(v[1]);
            n->norif = CountOf(v[2]);
        }
    }
    return true;
}

// Walks the counted and appended cards after the fixed ones, each a line of its own but the
// air card for IAIR = 0. visit as above.
template <class Visit>
bool WalkCountedCards(const SUBKEYWORD& row, const Counts& n, Visit visit) {
    int first = 0, appended = 0;
    if (!CountedLayout(row.opcode, &first, &appended)) return false;
    auto repeat = [&](int c, long long times) {
        if (c >= row.ncard) return true;
        for (long long k = 0; k < times; ++k)
            if (!visit(row.cards[c], Take::Line)) return false;
        return true;
    };
    if (!repeat(first, n.npdata) || !repeat(first + 1, n.nvent)) return false;
    for (int a = 0; a < appended; ++a) {
        const int c = first + 2 + a;
        if (c >= row.ncard) break;
        if (!visit(row.cards[c], a == 0 && n.iair == 0 ? Take::Defaults : Take::Line)) return false;
    }
    return repeat(first + 2 + appended, n.ngas) && repeat(first + 3 + appended, n.norif);
}

}  // namespace kwdairbag
