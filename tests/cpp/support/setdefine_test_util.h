// Helpers of the set and define reader tests (their decks are TestDecks of
// tests/data/setdefine or of text): slots of cards.
#pragma once

#include "schema/utility.h"
#include "support/test_deck.h"

namespace sdtest {

using decktest::Real;
using decktest::Slots;
using decktest::Text;

// Slots of a card's fields (its mask slot not counted).
inline long long CardSlots(const KEYWORD_CARD* fields, int n) { return KwdUtility::GetKeywordCardSizeIP(fields, n); }

}  // namespace sdtest
