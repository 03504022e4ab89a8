// The cards of an initial stress or strain element after its first card: how
// many integration points, history and thermal lines follow, and in which
// layout, is read from card 1. The reader takes the lines in this order and the
// writer writes the entity's cards back in the same order.
#pragma once

#include <vector>

#include "schema/keyword.h"

namespace kwdinitial {

struct InitialElementPlan {
    std::vector<int> cards;    // 0-based entries of the card list, in line order
    bool mayEndEarly = false;  // the points may stop at a keyword line (the element is kept)
};

// False for a variant whose lines are not counted from card 1. card1: the decoded slots of
// card 1 (its fields from slot 0 on).
bool HasInitialElementPlan(int opcode);
bool PlanInitialElement(const SUBKEYWORD* row, const long long* card1, InitialElementPlan* plan);

// The value of the field called `name` of a decoded card (slots from the card's first slot);
// 0 when the card has no such field.
long long FieldValue(const KEYWORD_DATA& card, const long long* slots, const char* name);

}  // namespace kwdinitial
