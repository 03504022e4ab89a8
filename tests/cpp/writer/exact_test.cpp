// Exact input order: each entity goes out where the deck held it, each block with
// its own keyword line.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/writer_test_util.h"

namespace {

// The deck alternates *NODE and *ELEMENT_SHELL blocks and ends with *PART. With exact input order
// on, the written keyword lines must repeat that sequence block for block: two *NODE lines and two
// *ELEMENT_SHELL lines in the order they were read.
TEST(WriterExactOrder, InterleavedBlocksKeepTheirOrder) {
    auto deck = TestDeck::FromText(
        "*KEYWORD\n"
        "*NODE\n"
        "       1             0.0             0.0             0.0\n"
        "       2             1.0             0.0             0.0\n"
        "*ELEMENT_SHELL\n"
        "       1       1       1       2       2       1\n"
        "*NODE\n"
        "       3             1.0             1.0             0.0\n"
        "*ELEMENT_SHELL\n"
        "       2       1       2       3       3       2\n"
        "*PART\n"
        "p\n"
        "         1         1         1\n"
        "*END\n");
    ASSERT_TRUE(deck->Loaded());
    // The guard is taken before the global KwdConfig settings below are changed, and it is held
    // for the rest of the test.
    writertest::SettingsGuard guard;
    KwdConfig::m_pInstance->SetOutExactIO(1);
    KwdConfig::m_pInstance->SetOuputVName(0);
    const std::string path = deck->Dir() + "/exact.k";
    ASSERT_EQ(writertest::WriteMerged(*deck, path), 1);
    std::vector<std::string> keywords;
    // Only lines that start with '*' are kept, so the comparison sees keyword lines alone and
    // never comment or data lines.
    for (const std::string& line : modeltest::SplitLines(modeltest::ReadFile(path)))
        if (!line.empty() && line[0] == '*') keywords.push_back(line);
    EXPECT_EQ(keywords, std::vector<std::string>(
                            {"*KEYWORD", "*NODE", "*ELEMENT_SHELL", "*NODE", "*ELEMENT_SHELL", "*PART", "*END"}));
}

}  // namespace

namespace {

// Two of the three parts are titled "auto created". Only the first also has zero in both its
// second and third fields. Part 5 shares the title but has 6 in its second field, so it must still
// be written.
TEST(WriterGeneratedParts, AnAutoCreatedDualCesePartIsLeftOutAlone) {
    auto deck = TestDeck::FromText(
        "*KEYWORD\n"
        "*DUALCESE_PART_TITLE\n"
        "auto created\n"
        "         1         0         0\n"
        "*DUALCESE_PART_TITLE\n"
        "real part\n"
        "         2         3         4\n"
        "*DUALCESE_PART_TITLE\n"
        "auto created\n"
        "         5         6         0\n"
        "*END\n");
    ASSERT_TRUE(deck->Loaded());
    // All three parts are loaded as entities. Leaving the auto-created one out happens only when
    // the deck is written.
    ASSERT_EQ(deck->Count(kind::DualcesePart), 3);
    const std::string path = deck->Dir() + "/parts.k";
    ASSERT_EQ(writertest::WriteMerged(*deck, path), 1);
    // Reading the written file back is how the test learns which parts the write kept.
    auto back = TestDeck::FromText(modeltest::ReadFile(path), "back.k");
    // The part the solver made itself (no material, no equation of state) goes; the parts
    // after it stay.
    EXPECT_EQ(back->Ids(kind::DualcesePart), std::vector<long long>({2, 5}));
}

}  // namespace
