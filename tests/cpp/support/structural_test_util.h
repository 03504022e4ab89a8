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

#include "model/model.h"
#include "support/deck_test_util.h"
#include "support/model_test_util.h"
#include "reader/core/subsys.h"

namespace structtest {

inline std::string Fixture(const std::string& name) {
    return modeltest::ReadFile(std::string(CARVELO_TEST_DATA) + "/structural/" + name);
}

// An integer parameter defined before the deck is read.
struct IntParameter {
    const char* name;  // lower case
    int value;
};

class Deck : public decktest::ModelView {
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
        TakeLog();
    }

    bool Read() const { return m_read; }
    const std::string& Path() const { return m_path; }
    int LogCount(const std::string& text) const { return CountMessage(text); }
    std::vector<std::string> StrayLines() { return decktest::StrayLines(*this); }

private:
    modeltest::TempDir m_dir;
    std::string m_path;
    bool m_read = false;
};

using decktest::Bit;
using decktest::Bits;
using decktest::Real;
using decktest::Text;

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
