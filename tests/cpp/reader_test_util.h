// Helpers of the reader tests: a model loaded from a fixture deck or from
// deck text, and read-back of records, slots and the load log.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/kwddbfile.h"
#include "model/kwdmodel.h"
#include "model_test_util.h"
#include "reader/kwdsubsys.h"

namespace readertest {

inline std::string FixturePath(const std::string& name) { return std::string(CARVELO_TEST_DATA) + "/reader/" + name; }

// A deck copied into a private folder, so that its CVDATA goes there too.
class LoadedDeck {
public:
    // Loads the fixture file `name` (from tests/data/reader).
    static std::unique_ptr<LoadedDeck> FromFixture(const std::string& name) {
        std::unique_ptr<LoadedDeck> d(new LoadedDeck);
        d->m_path = d->m_dir.File(name);
        modeltest::WriteFile(d->m_path, modeltest::ReadFile(FixturePath(name)));
        d->Load();
        return d;
    }
    // Loads deck text given inline.
    static std::unique_ptr<LoadedDeck> FromText(const std::string& text, const std::string& name = "deck.k") {
        std::unique_ptr<LoadedDeck> d(new LoadedDeck);
        d->m_path = d->m_dir.File(name);
        modeltest::WriteFile(d->m_path, text);
        d->Load();
        return d;
    }

    KwdModel& Model() { return *m_model; }
    bool Loaded() const { return m_loaded; }
    const std::string& Path() const { return m_path; }
    const std::string& Dir() const { return m_dir.Path(); }
    const std::string& Log() const { return m_log; }
    std::vector<std::string> LogMessages() const {
        // Each log line is "h:m:s   :text"; the time goes.
        std::vector<std::string> out;
        for (const std::string& line : modeltest::SplitLines(m_log)) {
            const size_t at = line.find("   :");
            out.push_back(at == std::string::npos ? line : line.substr(at + 4));
        }
        return out;
    }
    bool LogHas(const std::string& text) const {
        for (const std::string& m : LogMessages())
            if (m == text) return true;
        return false;
    }

    long long Count(int kind) {
        long long last = 0;
        return m_model->LastCount(kind, &last);
    }
    // The record of an entity as stored (parameter area included); empty when absent.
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
    // External ids of a kind in sorted order.
    std::vector<long long> Ids(int kind) {
        std::vector<long long> ids;
        const long long n = Count(kind);
        for (long long i = 1; i <= n; ++i) ids.push_back(m_model->InternToExtern(i, kind));
        return ids;
    }

private:
    LoadedDeck() = default;
    void Load() {
        m_model.reset(new KwdModel(1));
        m_loaded = m_model->LoadModel(m_path);
        for (const std::string& f : m_model->GetLogFiles()) m_log += modeltest::ReadFile(f);
    }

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

// Text held in `n` slots from `first`.
inline std::string Text(const std::vector<long long>& rec, size_t first, size_t n = 1) {
    if (first >= rec.size()) return std::string();
    n = std::min(n, rec.size() - first);
    const char* p = reinterpret_cast<const char*>(rec.data() + first);
    return std::string(p, strnlen(p, n * 8));
}

inline unsigned long long Bit(int field) { return 1ULL << (63 - field); }

// Texts of the unrecognised lines (kind 562), in id order.
inline std::vector<std::string> StrayLines(LoadedDeck& d) {
    std::vector<std::string> lines;
    for (long long id : d.Ids(562)) {
        const std::vector<long long> rec = d.Record(562, id);
        lines.push_back(Text(rec, 2, rec.size()));
    }
    return lines;
}

}  // namespace readertest
