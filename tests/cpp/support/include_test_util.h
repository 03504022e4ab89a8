// Helpers of the include and parameter tests: the parameter uses a stored
// record keeps (their decks are TestDecks from tests/data/includes/NAME).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "support/reader_test_util.h"

namespace includetest {

// Parameter uses of a stored record: name, slot, type code, addend.
struct Use {
    std::string name;
    long long slot;
    long long type;
    long long addend;
    bool operator==(const Use& o) const {
        return name == o.name && slot == o.slot && type == o.type && addend == o.addend;
    }
};

inline std::vector<Use> UsesOf(const std::vector<long long>& rec, long long area) {
    std::vector<Use> out;
    if (area < 0 || area >= static_cast<long long>(rec.size())) return out;
    for (long long i = 0; i < rec[area] && area + 1 + 6 * (i + 1) <= static_cast<long long>(rec.size()); ++i) {
        ParaUseEntry e;
        std::memcpy(&e, rec.data() + area + 1 + 6 * i, sizeof e);
        out.push_back({std::string(e.name, strnlen(e.name, sizeof e.name)), e.slot, e.type, e.addend});
    }
    return out;
}

// The area of an ordinary (not count-form) record with two header slots.
inline long long AreaOf(const std::vector<long long>& rec, int kind) {
    if (rec.size() < 2) return -1;
    const unsigned long long w1 = static_cast<unsigned long long>(rec[1]);
    if (!(w1 & kwdrec::kParamBit)) return -1;
    if (kwdrec::CountForm(kind)) return static_cast<long long>((w1 >> 16) & 0x3FFF);
    long long area = static_cast<long long>(w1 & kwdrec::kTrailMask);
    if (w1 & kwdrec::kTitleBit) area += 20;
    return area;
}

}  // namespace includetest
