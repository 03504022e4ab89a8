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

#include "model/kwdmodel.h"
#include "model_test_util.h"
#include "reader/kwdsubsys.h"

namespace sdtest {

inline std::string FixturePath(const std::string& name) {
    return std::string(CARVELO_TEST_DATA) + "/setdefine/" + name;
}

// A deck in a private folder (its CVDATA goes there too), loaded at once.
class Deck {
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
        d->m_model.reset(new KwdModel(1));
        d->m_loaded = d->m_model->LoadModel(d->m_path);
        for (const std::string& f : d->m_model->GetLogFiles()) d->m_log += modeltest::ReadFile(f);
        return d;
    }

    KwdModel& Model() { return *m_model; }
    bool Loaded() const { return m_loaded; }
    const std::string& Dir() const { return m_dir.Path(); }

    // Log lines without their time.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const std::string& line : modeltest::SplitLines(m_log)) {
            const size_t at = line.find("   :");
            out.push_back(at == std::string::npos ? line : line.substr(at + 4));
        }
        return out;
    }
    int CountMessage(const std::string& text) const {
        int n = 0;
        for (const std::string& m : Messages()) n += m == text;
        return n;
    }
    bool Has(const std::string& text) const { return CountMessage(text) > 0; }
    // Log lines that begin with `prefix`.
    int CountPrefix(const std::string& prefix) const {
        int n = 0;
        for (const std::string& m : Messages()) n += m.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    long long Count(int kind) {
        long long largest = 0;
        return m_model->LastCount(kind, &largest);
    }
    std::vector<long long> Ids(int kind) {
        std::vector<long long> ids;
        for (long long i = 1, n = Count(kind); i <= n; ++i) ids.push_back(m_model->InternToExtern(i, kind));
        return ids;
    }
    // The record as stored; empty when absent.
    std::vector<long long> Record(int kind, long long id) {
        char* copy = nullptr;
        long long size = 0;
        std::vector<long long> out;
        if (m_model->EntityPtSearchHaveParam(id, kind, &size, &copy) && copy) {
            out.resize(static_cast<size_t>(size / 8));
            std::memcpy(out.data(), copy, out.size() * 8);
        }
        std::free(copy);
        return out;
    }

private:
    Deck() = default;
    modeltest::TempDir m_dir;
    std::string m_path;
    std::unique_ptr<KwdModel> m_model;
    bool m_loaded = false;
    std::string m_log;
};

inline double Real(long long slot) {
    double v;
    std::memcpy(&v, &slot, sizeof v);
    return v;
}

inline std::string Text(const std::vector<long long>& rec, size_t first, size_t n) {
    if (first >= rec.size()) return std::string();
    n = std::min(n, rec.size() - first);
    const char* p = reinterpret_cast<const char*>(rec.data() + first);
    return std::string(p, strnlen(p, n * 8));
}

// Slots of a card's fields (its mask slot not counted).
inline long long CardSlots(const KEYWORD_CARD* fields, int n) { return KwdUtility::GetKeywordCardSizeIP(fields, n); }

inline std::vector<long long> Slots(const std::vector<long long>& rec, size_t first, size_t n) {
    if (first >= rec.size()) return {};
    return std::vector<long long>(rec.begin() + first, rec.begin() + std::min(rec.size(), first + n));
}

}  // namespace sdtest
