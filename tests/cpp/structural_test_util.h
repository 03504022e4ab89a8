// Helpers of the structural reader tests: a deck (a fixture of
// tests/data/structural or inline text) read into a model, optionally with
// the include id offsets and parameters that an including file would give,
// and a table form of what a deck must yield: entity ids per kind, selected
// slots, and log lines in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/kwdmodel.h"
#include "model_test_util.h"
#include "reader/kwdsubsys.h"

namespace structtest {

inline std::string Fixture(const std::string& name) {
    return modeltest::ReadFile(std::string(CARVELO_TEST_DATA) + "/structural/" + name);
}

// An integer parameter defined before the deck is read.
struct IntParameter {
    const char* name;  // lower case
    int value;
};

class Deck {
public:
    // Reads deck text as the model's first input file, with per-kind id offsets.
    explicit Deck(const std::string& text, const std::map<int, long long>& offsets = {},
                  const std::vector<IntParameter>& parameters = {}) {
        m_path = m_dir.File("deck.k");
        modeltest::WriteFile(m_path, text);
        m_model.reset(new KwdModel(1));
        m_model->SetCurPath(m_dir.Path());
        for (const IntParameter& p : parameters) {
            KwdPara para;
            std::strncpy(para.name, p.name, sizeof para.name - 1);
            para.type = 1;
            para.values[0].value.i = p.value;
            m_model->GetGlobalParams().push_back(para);
        }
        std::vector<long long> perKind(KWD_KIND_TABLE, 0);
        for (const auto& o : offsets) perKind[static_cast<size_t>(o.first)] = o.second;
        ResetTimeConsuming();
        m_model->SetLoading(true);
        m_read = m_model->ReadSubsysKFile(m_path, perKind.data()) > 0;
        m_model->SetLoading(false);
        m_model->ProcessHarbexKeywordData();
        m_model->CloseLogFile();
        for (const std::string& f : m_model->GetLogFiles()) m_log += modeltest::ReadFile(f);
    }

    bool Read() const { return m_read; }
    KwdModel& Model() { return *m_model; }
    const std::string& Path() const { return m_path; }

    std::vector<std::string> LogMessages() const {
        std::vector<std::string> out;
        for (const std::string& line : modeltest::SplitLines(m_log)) {
            const size_t at = line.find("   :");
            out.push_back(at == std::string::npos ? line : line.substr(at + 4));
        }
        return out;
    }
    int LogCount(const std::string& text) const {
        int n = 0;
        for (const std::string& m : LogMessages()) n += m == text;
        return n;
    }

    long long Count(int kind) {
        long long last = 0;
        return m_model->LastCount(kind, &last);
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
    // Texts of the unrecognised lines (kind 562), in id order.
    std::vector<std::string> StrayLines() {
        std::vector<std::string> lines;
        for (long long id : Ids(562)) {
            const std::vector<long long> rec = Record(562, id);
            lines.push_back(rec.size() > 2 ? std::string(reinterpret_cast<const char*>(rec.data() + 2),
                                                         strnlen(reinterpret_cast<const char*>(rec.data() + 2),
                                                                 (rec.size() - 2) * 8))
                                           : std::string());
        }
        return lines;
    }

private:
    modeltest::TempDir m_dir;
    std::string m_path;
    std::unique_ptr<KwdModel> m_model;
    bool m_read = false;
    std::string m_log;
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
inline std::string Text(const std::vector<long long>& rec, size_t first, size_t n) {
    if (first >= rec.size()) return std::string();
    n = std::min(n, rec.size() - first);
    const char* p = reinterpret_cast<const char*>(rec.data() + first);
    return std::string(p, strnlen(p, n * 8));
}
inline unsigned long long Bit(int field) { return 1ULL << (63 - field); }

// One slot of a stored entity: an integer, or a real given as its bits (Bits(x)).
struct Slot {
    int kind;
    long long id;
    int slot;
    long long value;
};

// What one deck must give. Log lines stand in the log in this order; "{file}"
// in them is the deck's path.
struct DeckCase {
    const char* name;
    std::string deck;
    std::map<int, std::vector<long long>> ids;  // kind -> its ids, sorted
    std::vector<Slot> slots;
    std::vector<std::string> log;
    std::map<int, long long> offsets = {};
};

inline void CheckDeck(const DeckCase& c) {
    SCOPED_TRACE(c.name);
    Deck d(c.deck, c.offsets);
    ASSERT_TRUE(d.Read());
    for (const auto& k : c.ids) EXPECT_EQ(d.Ids(k.first), k.second) << "kind " << k.first;
    for (const Slot& s : c.slots) {
        const std::vector<long long> rec = d.Record(s.kind, s.id);
        ASSERT_GT(rec.size(), static_cast<size_t>(s.slot)) << "kind " << s.kind << " id " << s.id;
        EXPECT_EQ(rec[static_cast<size_t>(s.slot)], s.value)
            << "kind " << s.kind << " id " << s.id << " slot " << s.slot;
    }
    const std::vector<std::string> log = d.LogMessages();
    size_t at = 0;
    for (std::string want : c.log) {
        for (size_t p; (p = want.find("{file}")) != std::string::npos;) want.replace(p, 6, d.Path());
        while (at < log.size() && log[at] != want) ++at;
        EXPECT_LT(at, log.size()) << "log line missing or out of order: " << want;
        if (at < log.size()) ++at;
    }
}

}  // namespace structtest
