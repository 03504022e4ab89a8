// Helpers of the set and define reader tests: a deck loaded from a fixture of
// tests/data/setdefine or from text, with its companion files beside it, and
// read-back of records, ids and the load log.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "support/deck_test_util.h"
#include "support/model_test_util.h"
#include "reader/core/subsys.h"

namespace sdtest {

inline std::string FixturePath(const std::string& name) {
    return std::string(CARVELO_TEST_DATA) + "/setdefine/" + name;
}

// A deck in a private folder (its CVDATA goes there too), loaded at once.
class Deck : public decktest::ModelView {
public:
    // Loads the fixture `name`; the fixtures named in `companions` are copied beside it first
    // (under their own file names).
    static std::unique_ptr<Deck> FromFixture(const std::string& name, const std::vector<std::string>& companions = {}) {
        std::map<std::string, std::string> files;
        for (const std::string& c : companions)
            files[c.substr(c.rfind('/') == std::string::npos ? 0 : c.rfind('/') + 1)] =
                modeltest::ReadFile(FixturePath(c));
        return FromText(modeltest::ReadFile(FixturePath(name)), files);
    }
    // Loads deck text; `files` are written beside it first (name -> content, a name may hold a
    // folder that exists), and `prepare` gets the folder before the load.
    static std::unique_ptr<Deck> FromText(const std::string& text, const std::map<std::string, std::string>& files = {},
                                          const std::function<void(const std::string&)>& prepare = nullptr) {
        std::unique_ptr<Deck> d(new Deck);
        if (prepare) prepare(d->m_dir.Path());
        for (const auto& f : files) modeltest::WriteFile(d->m_dir.File(f.first), f.second);
        d->m_path = d->m_dir.File("deck.k");
        modeltest::WriteFile(d->m_path, text);
        d->m_loaded = d->LoadPath(d->m_path);
        return d;
    }

    bool Loaded() const { return m_loaded; }
    const std::string& Dir() const { return m_dir.Path(); }
    std::vector<std::string> Messages() const { return LogMessages(); }
    bool Has(const std::string& text) const { return CountMessage(text) > 0; }

private:
    Deck() = default;
    modeltest::TempDir m_dir;
    std::string m_path;
    bool m_loaded = false;
};

using decktest::Real;
using decktest::Slots;
using decktest::Text;

// Slots of a card's fields (its mask slot not counted).
inline long long CardSlots(const KEYWORD_CARD* fields, int n) { return KwdUtility::GetKeywordCardSizeIP(fields, n); }

}  // namespace sdtest
