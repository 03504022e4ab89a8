// Helpers of the material reader tests: fixture decks of tests/data/mat,
// the card layout of a material record and read-back of its slots.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/utility.h"
#include "support/reader_test_util.h"

namespace mattest {

using readertest::Real;
using readertest::Text;

inline std::unique_ptr<TestDeck> LoadMat(const std::string& name) { return TestDeck::FromFixture("mat/" + name); }

constexpr int kMat = kind::Mat, kMatThermal = kind::MatThermal, kAddErosion = kind::MatAdderosion,
              kNonLocal = kind::MatNonlocal, kAddPermeability = kind::MatAddPermeability,
              kWinfrith = kind::WinfrithConcrete, kUdefType = kind::MatUdefDatatype, kStray = kind::UndefinedKeyword;

// A test suite whose tests share one material fixture deck, loaded once: the
// suite names the file through its tag, `struct FlagsK { static constexpr const char*
// file = "flags.k"; };` and `using FlagDeck = SharedMatDeck<FlagsK>;`.
template <class Tag>
class SharedMatDeck : public SharedDeck<SharedMatDeck<Tag>> {
public:
    static std::unique_ptr<TestDeck> Load() { return LoadMat(Tag::file); }
};

// Material `id` read as `opcode` with the given cards, in order (1-based).
struct MatCase {
    long long id;
    int opcode;
    std::initializer_list<int> cards;
};

inline const SUBKEYWORD* MatRow(int opcode) {
    for (const SUBKEYWORD* r = mat_group; r->ncard > 0; ++r)
        if (r->opcode == opcode) return r;
    return nullptr;
}
// 1-based row of an option in the group table (slot 0 of its records).
inline int MatSubkind(int opcode) {
    int i = 1;
    for (const SUBKEYWORD* r = mat_group; r->ncard > 0; ++r, ++i)
        if (r->opcode == opcode) return i;
    return 0;
}
// Slots of card n (1-based list entry) of an option, its mask slot included.
inline size_t CardSlots(int opcode, int n) {
    const KEYWORD_DATA& c = MatRow(opcode)->cards[n - 1];
    return static_cast<size_t>(KwdUtility::GetKeywordCardSizeIP(c.fields, c.nfield)) + 1;
}

// Offset of field `field` (1-based) within card n: text fields before it take
// the slots of their stored length.
inline size_t FieldAt(int opcode, int n, int field) {
    return static_cast<size_t>(KwdUtility::GetKeywordCardSizeIP(MatRow(opcode)->cards[n - 1].fields, field - 1));
}

// Where each card of a record begins when the record holds `cards` in this order.
struct Layout {
    std::vector<size_t> at;
    size_t end = 2;
    size_t operator[](size_t i) const { return at[i]; }
};
inline Layout Cards(int opcode, std::initializer_list<int> cards) {
    Layout l;
    for (int n : cards) {
        l.at.push_back(l.end);
        l.end += CardSlots(opcode, n);
    }
    return l;
}

inline int Subkind(const std::vector<long long>& rec) { return rec.empty() ? 0 : static_cast<int>(rec[0] & 0x7FF); }

// Each material of `cases` read as its option with its cards in order (the record's size);
// the deck holds these materials and no other, in this order.
template <size_t N>
void ExpectMaterials(TestDeck& deck, const MatCase (&cases)[N]) {
    std::vector<long long> ids;
    for (const MatCase& c : cases) {
        ids.push_back(c.id);
        const std::vector<long long> rec = deck.Record(kMat, c.id);
        EXPECT_EQ(rec.size(), Cards(c.opcode, c.cards).end) << "material " << c.id;
        EXPECT_EQ(Subkind(rec), MatSubkind(c.opcode)) << "material " << c.id;
    }
    EXPECT_EQ(deck.Ids(kMat), ids);
}
inline bool TitleFlag(const std::vector<long long>& rec) {
    return rec.size() > 1 && ((static_cast<unsigned long long>(rec[1]) >> 62) & 1);
}
inline size_t TitleAt(const std::vector<long long>& rec) {
    return static_cast<size_t>(static_cast<unsigned long long>(rec[1]) & 0x3FFFFFFF);
}
// Reals of `n` slots from `first`.
inline std::vector<double> Reals(const std::vector<long long>& rec, size_t first, size_t n) {
    std::vector<double> out;
    for (size_t i = first; i < first + n && i < rec.size(); ++i) out.push_back(Real(rec[i]));
    return out;
}

}  // namespace mattest
