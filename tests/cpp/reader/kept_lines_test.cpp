// Lines a reader consumed for an entity it does not store (a heading without its
// part card, a section cut short, an id below 1) are kept as unrecognised lines
// and written back as comment lines; kinds whose id slot is a header word take
// running ids, so that no entity of a keyword is lost as a duplicate.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/reader_test_util.h"
#include "support/writer_test_util.h"

using decktest::FieldSlots;

namespace {

constexpr int kPart = kind::Part, kSection = kind::Section, kEulerInEuler = kind::CnstEuler;

const char* const kDeck =
    "*KEYWORD\n"
    "*PART\n"
    "first part\n"
    "         1         7         3\n"
    "orphan heading\n"
    "*SECTION_SHELL\n"
    "         7         2       0.8\n"
    "       1.5       1.5       1.5       1.5\n"
    "         8        16\n"
    "*SECTION_SPH\n"
    "         0       1.3\n"
    "         9       1.4\n"
    "*CONSTRAINED_EULER_IN_EULER\n"
    "        11        12       0.2\n"
    "        21        22\n"
    "        31        32       0.4\n"
    "*END\n";

TEST(KeptLines, EntitiesGivenUpKeepTheirLinesAndTheRestIsRead) {
    std::unique_ptr<TestDeck> d = TestDeck::FromText(kDeck);
    ASSERT_TRUE(d->Loaded());
    // What the deck says: part 1 (section 7, material 3), sections 7 and 9.
    EXPECT_EQ(d->Ids(kPart), (std::vector<long long>{1}));
    const std::vector<long long> part = d->Record(kPart, 1);
    const FieldSlots partFields(kPart);
    ASSERT_GT(part.size(), 25u);
    EXPECT_EQ(decktest::Text(part, partFields["TITLE"], 20), "first part");
    EXPECT_EQ((std::vector<long long>{part[partFields["PID"]], part[partFields["SECID"]], part[partFields["MID"]]}),
              (std::vector<long long>{1, 7, 3}));
    EXPECT_EQ(d->Ids(kSection), (std::vector<long long>{7, 9}));
    const std::vector<long long> shell = d->Record(kSection, 7);
    const FieldSlots shellSection(kSection, shell);
    ASSERT_GT(shell.size(), 4u);
    EXPECT_EQ(shell[shellSection["ELFORM"]], 2);
    EXPECT_EQ(decktest::Real(shell[shellSection["SHRF"]]), 0.8);
    EXPECT_EQ(decktest::Real(d->Record(kSection, 9).at(3)), 1.4);

    // The heading without its part card, the first card of section 8 and the line of id 0.
    EXPECT_EQ(d->StrayLines(),
              (std::vector<std::string>{"orphan heading", "         8        16", "         0       1.3"}));
    EXPECT_TRUE(d->HasMessage("Warning - Missing data in Keyword - *PART"));
    EXPECT_TRUE(d->HasMessage("Warning - Missing data in Keyword - *SECTION_SHELL"));
    EXPECT_TRUE(d->HasMessage("Error - Invalid Keyword - *SECTION_SPH"));

    // Written back, they come as comment lines after the keywords.
    const std::string out = d->Dir() + "/out.k";
    ASSERT_EQ(writertest::WriteMerged(*d, out), 1);
    const std::string text = modeltest::ReadFile(out);
    for (const char* line : {"$orphan heading\n", "$         8        16\n", "$         0       1.3\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    std::unique_ptr<TestDeck> again = TestDeck::FromText(text);
    EXPECT_EQ(again->Ids(kPart), (std::vector<long long>{1}));
    EXPECT_EQ(again->Ids(kSection), (std::vector<long long>{7, 9}));
}

TEST(KeptLines, HeaderIdSlotsTakeRunningIds) {
    std::unique_ptr<TestDeck> d = TestDeck::FromText(kDeck);
    // Three couplings, none dropped as a duplicate; the option row stays in word 0.
    ASSERT_EQ(d->Ids(kEulerInEuler), (std::vector<long long>{1, 2, 3}));
    const long long psid1[] = {11, 21, 31}, psid2[] = {12, 22, 32};
    const double pfac[] = {0.2, 0.1, 0.4};  // a blank PFAC takes its default
    for (long long id = 1; id <= 3; ++id) {
        const std::vector<long long> rec = d->Record(kEulerInEuler, id);
        const FieldSlots euler(kEulerInEuler, rec);
        ASSERT_GE(rec.size(), 5u);
        EXPECT_EQ(rec[0] & 0x7FF, KwdUtility::GetEntitySubkind(constrained_group, kwcode::ConstrainedEulerInEuler));
        EXPECT_EQ(rec[euler["PSID1"]], psid1[id - 1]);
        EXPECT_EQ(rec[euler["PSID2"]], psid2[id - 1]);
        EXPECT_EQ(decktest::Real(rec[euler["PFAC"]]), pfac[id - 1]);
    }
    // Read again after a write, they are still three.
    const std::string out = d->Dir() + "/out.k";
    ASSERT_EQ(writertest::WriteMerged(*d, out), 1);
    std::unique_ptr<TestDeck> again = TestDeck::FromText(modeltest::ReadFile(out));
    EXPECT_EQ(again->Ids(kEulerInEuler), (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(again->Record(kEulerInEuler, 3).at(2), 31);
}

}  // namespace
