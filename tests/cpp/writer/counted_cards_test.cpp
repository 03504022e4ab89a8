// Cards whose number stands in values read before them: written as many times
// as the record holds them, and read back the same.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/reader_test_util.h"
#include "support/writer_test_util.h"

namespace {

// Each entry of lines has a newline on both sides, so it only matches a whole line or a run of
// whole lines. Each entry is searched on its own, anywhere in the written text.
struct CountedCase {
    const char* name;
    int kind;
    const char* deck;
    std::vector<const char*> lines;  // written lines, in this order
};

// Each case is loaded, written merged, and the written text is searched for every expected line.
// The text is then read again, and the single record must keep its id and its values past the two
// header slots.
TEST(WriterCountedCards, CardsWrittenAsOftenAsTheirCountAsks) {
    const CountedCase cases[] = {
        {"part modes: nine modes take two rows, then the damping rows",
         kind::PartMode,
         "*KEYWORD\n*PART_MODES\n"
         "        12         9         0        40         1         1         0         1\n"
         "modes/flexible_body_of_the_lower_control_arm_with_bushings_v12.mode_data\n"
         "         1         2         3         4         5         6         7         8\n"
         "        10        12\n"
         "         1         4      0.02\n"
         "         5         9      0.05\n"
         "*END\n",
         {"\nmodes/flexible_body_of_the_lower_control_arm_with_bushings_v12.mode_data\n", "\n        10        12\n",
          "\n         5         9      0.05\n"}},
        {"part modes without KMFLAG: every further line damps",
         kind::PartMode,
         "*KEYWORD\n*PART_MODES\n"
         "        12         9         0        40         1         0\n"
         "arm.mode\n"
         "         1         4      0.02\n"
         "*END\n",
         {"\n         1         4      0.02\n"}},
        {"nonlocal: ten history variables take two rows, then the points",
         kind::MatNonlocal,
         "*KEYWORD\n*MAT_NONLOCAL\n"
         "         3         7       2.0       1.0       5.0         1        10\n"
         "         1         2         3         4         5         6         7         8\n"
         "         9        10\n"
         "       0.0       0.0       0.0     100.0     100.0     100.0\n"
         "*END\n",
         {"\n         9        10\n", "\n       0.0       0.0       0.0     100.0     100.0     100.0\n"}},
        {"thermal user defined: no axis cards without IORTHO 1",
         kind::MatThermal,
         "*KEYWORD\n*MAT_THERMAL_USER_DEFINED\n"
         "         5    7850.0        11         9         0       0.0         0         0\n"
         "       1.0       2.0       3.0       4.0       5.0       6.0       7.0       8.0\n"
         "      11.0\n"
         "*END\n",
         {"\n      11.0\n"}},
    };
    for (const CountedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = TestDeck::FromText(c.deck);
        ASSERT_TRUE(first->Loaded());
        // Exactly one entity of the kind, so ids[0] below names the case's only record.
        ASSERT_EQ(first->Model().LastCount(c.kind, nullptr), 1);
        const std::string out = first->Dir() + "/out.k";
        // WriteMerged returns 1 when the write succeeds.
        ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
        const std::string text = modeltest::ReadFile(out);
        for (const char* line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        auto again = TestDeck::FromText(text);
        ASSERT_TRUE(again->Loaded());
        // Reading the written text back must give the same ids, so ids[0] names the same entity in
        // both models.
        const auto ids = first->Ids(c.kind);
        ASSERT_EQ(ids, again->Ids(c.kind));
        const std::vector<long long> a = first->Record(c.kind, ids[0]), b = again->Record(c.kind, ids[0]);
        // Guards begin() + 2 below: the record must hold at least its two header slots.
        ASSERT_GE(a.size(), 2u);
        // Header slots are skipped. Every card value after them, including those of the counted
        // rows, must match slot for slot after the round trip.
        EXPECT_EQ(std::vector<long long>(a.begin() + 2, a.end()), std::vector<long long>(b.begin() + 2, b.end()));
    }
}

// A *ZORVANE_INITIAL keeps its optional third card; two of them keep a keyword line each.
TEST(WriterCountedCards, OptionalLastCardKeptAndEachEntityOnItsOwnLine) {
    // The first entity has all three cards, the last being "4 0.5". The second has only its first
    // card. The test checks that the third card is written and that both entities come back.
    const std::string deck =
        "*KEYWORD\n*ZORVANE_INITIAL\n"
        "         1         2    7850.0       0.0       0.0     293.0\n"
        "       0.0       0.0     -10.0\n"
        "         4       0.5\n"
        "*ZORVANE_INITIAL\n"
        "         2         3    1000.0\n"
        "*END\n";
    auto first = TestDeck::FromText(deck);
    ASSERT_TRUE(first->Loaded());
    // Two separate *ZORVANE_INITIAL keyword lines give two entities.
    ASSERT_EQ(first->Model().LastCount(kind::ZorvaneInitial, nullptr), 2);
    const std::string out = first->Dir() + "/out.k";
    ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
    const std::string text = modeltest::ReadFile(out);
    // The optional third card of the first entity must be written out as a whole line.
    EXPECT_NE(text.find("\n         4       0.5\n"), std::string::npos) << text;
    auto again = TestDeck::FromText(text);
    ASSERT_TRUE(again->Loaded());
    // Two entities after reading back, so neither was merged into the other or lost.
    ASSERT_EQ(again->Model().LastCount(kind::ZorvaneInitial, nullptr), 2);
    // Ids from the first model are looked up in the second. Each record must match past its two
    // header slots, whether it holds two cards or three.
    for (long long id : first->Ids(kind::ZorvaneInitial)) {
        const std::vector<long long> a = first->Record(kind::ZorvaneInitial, id),
                                     b = again->Record(kind::ZorvaneInitial, id);
        EXPECT_EQ(std::vector<long long>(a.begin() + 2, a.end()), std::vector<long long>(b.begin() + 2, b.end()));
    }
}

}  // namespace
