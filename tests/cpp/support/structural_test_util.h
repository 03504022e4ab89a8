// Helpers of the structural reader tests (their decks are fixtures of
// tests/data/structural or inline text, read by TestDeck::ReadSubsystem), and
// a table form of what a deck must yield: entity ids per kind, selected slots,
// and log lines in order.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_deck.h"

namespace structtest {

inline std::string Fixture(const std::string& name) {
    return modeltest::ReadFile(TestDeck::DataPath("structural/" + name));
}

using decktest::Bit;
using decktest::Bits;
using decktest::Real;
using decktest::Text;

// A record slot: by number, or by the name of a field of the variant the record was read as.
struct SlotRef {
    SlotRef(int n) : number(n) {}
    SlotRef(const char* name) : field(name) {}
    size_t In(int kind, const std::vector<long long>& rec) const {
        return field ? decktest::FieldSlots(kind, rec)[field] : static_cast<size_t>(number);
    }
    std::string Name() const { return field ? std::string(field) : std::to_string(number); }
    int number = -1;
    const char* field = nullptr;
};

// One slot of a stored entity: an integer, or a real given as its bits (Bits(x)).
struct Slot {
    int kind;
    long long id;
    SlotRef slot;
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
    auto d = TestDeck::ReadSubsystem(c.deck, c.offsets);
    ASSERT_TRUE(d->Loaded());
    for (const auto& k : c.ids) EXPECT_EQ(d->Ids(k.first), k.second) << "kind " << k.first;
    for (const Slot& s : c.slots) {
        const std::vector<long long> rec = d->Record(s.kind, s.id);
        const size_t at = s.slot.In(s.kind, rec);
        ASSERT_GT(rec.size(), at) << "kind " << s.kind << " id " << s.id;
        EXPECT_EQ(rec[at], s.value) << "kind " << s.kind << " id " << s.id << " slot " << s.slot.Name();
    }
    const std::vector<std::string> log = d->LogMessages();
    size_t at = 0;
    for (std::string want : c.log) {
        for (size_t p; (p = want.find("{file}")) != std::string::npos;) want.replace(p, 6, d->Path());
        while (at < log.size() && log[at] != want) ++at;
        EXPECT_LT(at, log.size()) << "log line missing or out of order: " << want;
        if (at < log.size()) ++at;
    }
}

}  // namespace structtest
