// What every deck-loading test reads back from a model: the load log, entity
// ids and counts, stored records, and the values held in record slots.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "schema/kinds.h"
#include "support/model_test_util.h"

namespace decktest {

// A model and the text of its log files; the deck classes of the test helpers
// derive from it and differ in how they put a deck in place and load it.
class ModelView {
public:
    KwdModel& Model() { return *m_model; }
    const std::string& Log() const { return m_log; }

    // Log lines without their time.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> out;
        for (const std::string& line : modeltest::SplitLines(m_log)) {
            const size_t at = line.find("   :");
            out.push_back(at == std::string::npos ? line : line.substr(at + 4));
        }
        return out;
    }
    int CountMessage(const std::string& text) const {
        return CountIf([&](const std::string& m) { return m == text; });
    }
    int CountContaining(const std::string& text) const {
        return CountIf([&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
    int CountPrefix(const std::string& prefix) const {
        return CountIf([&](const std::string& m) { return m.compare(0, prefix.size(), prefix) == 0; });
    }

    long long Count(int kind) {
        long long last = 0;
        return m_model->LastCount(kind, &last);
    }
    // External ids of a kind in internal order.
    std::vector<long long> Ids(int kind) {
        std::vector<long long> ids;
        for (long long i = 1, n = Count(kind); i <= n; ++i) ids.push_back(m_model->InternToExtern(i, kind));
        return ids;
    }
    // The record as stored (parameter-use area included); empty when absent.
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

protected:
    // Loads `path` into a new model and keeps its log; true when the load succeeded.
    bool LoadPath(const std::string& path) {
        m_model.reset(new KwdModel(1));
        const bool loaded = m_model->LoadModel(path);
        TakeLog();
        return loaded;
    }
    void TakeLog() {
        m_log.clear();
        for (const std::string& f : m_model->GetLogFiles()) m_log += modeltest::ReadFile(f);
    }

    std::unique_ptr<KwdModel> m_model;
    std::string m_log;

private:
    template <class Pred>
    int CountIf(Pred pred) const {
        int n = 0;
        for (const std::string& m : LogMessages()) n += pred(m) ? 1 : 0;
        return n;
    }
};

inline double Real(long long slot) {
    double v;
    std::memcpy(&v, &slot, sizeof v);
    return v;
}

inline long long Bits(double v) {
    long long s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}

// Text held in `n` slots from `first`.
inline std::string Text(const std::vector<long long>& rec, size_t first, size_t n = 1) {
    if (first >= rec.size()) return std::string();
    n = std::min(n, rec.size() - first);
    const char* p = reinterpret_cast<const char*>(rec.data() + first);
    return std::string(p, strnlen(p, n * 8));
}

// The blank bit of field `field` (0-based) in a card's mask slot.
inline unsigned long long Bit(int field) { return 1ULL << (63 - field); }

inline std::vector<long long> Slots(const std::vector<long long>& rec, size_t first, size_t n) {
    if (first >= rec.size()) return {};
    return std::vector<long long>(rec.begin() + first, rec.begin() + std::min(rec.size(), first + n));
}

// Texts of the unrecognised lines (kind 562), in id order.
inline std::vector<std::string> StrayLines(ModelView& d) {
    std::vector<std::string> lines;
    for (long long id : d.Ids(kind::UndefinedKeyword)) {
        const std::vector<long long> rec = d.Record(kind::UndefinedKeyword, id);
        lines.push_back(Text(rec, 2, rec.size()));
    }
    return lines;
}

}  // namespace decktest
