// Helpers of the reader tests: a model loaded from a fixture deck or from
// deck text, and read-back of records, slots and the load log.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/db_file.h"
#include "model/model.h"
#include "support/deck_test_util.h"
#include "support/model_test_util.h"
#include "reader/core/subsys.h"

namespace readertest {

inline std::string FixturePath(const std::string& name) { return std::string(CARVELO_TEST_DATA) + "/reader/" + name; }

// The text of a fixture deck of the group-reader tests (tests/data/routes).
inline std::string RoutesFixture(const std::string& name) {
    return modeltest::ReadFile(std::string(CARVELO_TEST_DATA) + "/routes/" + name);
}

// The row of `option` in a group table, or null.
inline const SUBKEYWORD* RowOf(const SUBKEYWORD* group, const char* option) {
    for (const SUBKEYWORD* r = group; r->ncard > 0; ++r)
        if (std::strcmp(r->option, option) == 0) return r;
    return nullptr;
}

// A deck copied into a private folder, so that its CVDATA goes there too.
class LoadedDeck : public decktest::ModelView {
public:
    // Loads the fixture file `name` (from tests/data/reader).
    static std::unique_ptr<LoadedDeck> FromFixture(const std::string& name) {
        return FromText(modeltest::ReadFile(FixturePath(name)), name);
    }
    // Loads deck text given inline.
    static std::unique_ptr<LoadedDeck> FromText(const std::string& text, const std::string& name = "deck.k") {
        std::unique_ptr<LoadedDeck> d(new LoadedDeck);
        d->m_path = d->m_dir.File(name);
        modeltest::WriteFile(d->m_path, text);
        d->m_loaded = d->LoadPath(d->m_path);
        return d;
    }

    bool Loaded() const { return m_loaded; }
    const std::string& Path() const { return m_path; }
    const std::string& Dir() const { return m_dir.Path(); }
    bool LogHas(const std::string& text) const { return CountMessage(text) > 0; }

private:
    LoadedDeck() = default;

    modeltest::TempDir m_dir;
    std::string m_path;
    bool m_loaded = false;
};

using decktest::Bit;
using decktest::Real;
using decktest::StrayLines;
using decktest::Text;

}  // namespace readertest
