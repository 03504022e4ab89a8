// Helpers of the reader tests (their decks are TestDecks): group-table rows and
// the fixture texts of the group readers.
#pragma once

#include <cstring>
#include <string>

#include "store/db_file.h"
#include "support/test_deck.h"

namespace readertest {

// The text of a fixture deck of the group-reader tests (tests/data/routes).
inline std::string RoutesFixture(const std::string& name) {
    return modeltest::ReadFile(TestDeck::DataPath("routes/" + name));
}

// The row of `option` in a group table, or null.
inline const SUBKEYWORD* RowOf(const SUBKEYWORD* group, const char* option) {
    for (const SUBKEYWORD* r = group; r->ncard > 0; ++r)
        if (std::strcmp(r->option, option) == 0) return r;
    return nullptr;
}

using decktest::Bit;
using decktest::Real;
using decktest::Text;

}  // namespace readertest
