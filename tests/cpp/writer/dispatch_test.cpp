// The kind dispatcher and what decides which keywords and cards a write holds:
// every stored kind has a route, the output version gate, the group write order,
// the wider layouts a value that does not fit moves its keyword to, and the field
// walk of one entity.
#include <gtest/gtest.h>

#include <set>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/writer_test_util.h"

namespace {

TEST(WriterDispatch, EveryKindAReaderStoresHasARoute) {
    std::set<int> missing;
    for (const KEYWORD_MAINGROUP* g = keywordbt_status; g->kgroup > 0; ++g) {
        if (!g->group) continue;
        for (const SUBKEYWORD* r = g->group; r->ncard > 0 && r->opcode > 0 && r->option; ++r)
            if (!KwdOutput::HasWriterRoute(r->opcode / 1000)) missing.insert(r->opcode / 1000);
    }
    EXPECT_TRUE(missing.empty()) << "first kind without a route: " << *missing.begin();
    // The deck header, unrecognised lines and encrypted blocks are written too.
    for (int kind : {5, 562, 906}) EXPECT_TRUE(KwdOutput::HasWriterRoute(kind)) << kind;
    EXPECT_FALSE(KwdOutput::HasWriterRoute(1445));
}

const char* kVersionDeck =
    "*KEYWORD\n"
    "*PARAMETER\n"
    "R scale        2.0\n"
    "*CONTROL_SHELL\n"
    "      20.0         1        -1         1         2\n"
    "         0         1\n"
    "\n"
    "         1\n"
    "         2\n"
    "*COMMENT\n"
    "a comment block\n"
    "*CONTROL_TERMINATION\n"
    "      0.01\n"
    "*END\n";

std::string WriteWithVersion(TestDeck& deck, int version) {
    if (version >= 0) deck.Model().SetOutVersion(version);
    const std::string path = deck.Dir() + "/v" + std::to_string(version) + ".k";
    EXPECT_EQ(writertest::WriteMerged(deck, path), 1);
    return modeltest::ReadFile(path);
}

int CardLinesAfter(const std::string& text, const std::string& keyword) {
    std::vector<std::string> lines = modeltest::SplitLines(text);
    int n = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != keyword) continue;
        for (size_t j = i + 1; j < lines.size() && (lines[j].empty() || lines[j][0] != '*'); ++j)
            if (lines[j].rfind("$", 0) != 0) ++n;
    }
    return n;
}

TEST(WriterVersion, ALoadedDeckIsWrittenWithEveryCardItHeld) {
    auto deck = TestDeck::FromText(kVersionDeck);
    ASSERT_TRUE(deck->Loaded());
    EXPECT_EQ(deck->Model().GetOutVersion(), 3);  // the newest card read: *COMMENT
    const std::string text = WriteWithVersion(*deck, -1);
    EXPECT_NE(text.find("*PARAMETER\n"), std::string::npos);
    EXPECT_NE(text.find("*COMMENT\n"), std::string::npos);
    EXPECT_EQ(CardLinesAfter(text, "*CONTROL_SHELL"), 5);
}

TEST(WriterVersion, CardsNewerThanTheChosenVersionAreLeftOut) {
    auto deck = TestDeck::FromText(kVersionDeck);
    // Version 1: *PARAMETER (version 1) stays, *COMMENT (3) goes, *CONTROL_SHELL ends
    // before its fourth card (2).
    std::string text = WriteWithVersion(*deck, 1);
    EXPECT_NE(text.find("*PARAMETER\n"), std::string::npos);
    EXPECT_EQ(text.find("*COMMENT"), std::string::npos);
    EXPECT_EQ(CardLinesAfter(text, "*CONTROL_SHELL"), 3);
    EXPECT_NE(text.find("*CONTROL_TERMINATION\n"), std::string::npos);
    // Parameters are written whatever the version, so that the references they serve
    // read back; 16 writes everything.
    text = WriteWithVersion(*deck, 0);
    EXPECT_NE(text.find("*PARAMETER\n"), std::string::npos);
    EXPECT_EQ(CardLinesAfter(text, "*CONTROL_SHELL"), 3);
    text = WriteWithVersion(*deck, 16);
    EXPECT_NE(text.find("*COMMENT\n"), std::string::npos);
    EXPECT_EQ(CardLinesAfter(text, "*CONTROL_SHELL"), 5);
}

TEST(WriterGroups, GroupsGoInTheirWriteOrder) {
    auto deck = TestDeck::FromText(
        "*KEYWORD\n*NODE\n       1             0.0             0.0             0.0\n"
        "*ELEMENT_SHELL\n       1       1       1       1       1       1\n"
        "*PART\np\n         1         1         1\n*CONTROL_TERMINATION\n       1.0\n*END\n");
    const std::string text = WriteWithVersion(*deck, -1);
    const size_t control = text.find("*CONTROL_TERMINATION"), part = text.find("*PART"),
                 element = text.find("*ELEMENT_SHELL"), node = text.find("*NODE");
    ASSERT_NE(node, std::string::npos);
    EXPECT_LT(control, part);
    EXPECT_LT(part, element);
    EXPECT_LT(element, node);
}

TEST(WriterLayouts, AValueThatDoesNotFitMovesItsKeywordToAWiderLayout) {
    // Read in long format: ids wider than the fixed columns of the cards.
    auto deck = TestDeck::FromText(
        "*KEYWORD\n"
        "*PART +\n"
        "big part\n"
        "         12345678901                   1                   1\n"
        "*NODE +\n"
        "                   1                 0.0                 0.0                 0.0\n"
        "           123456789                 1.0                 0.0                 0.0\n"
        "         12345678901                 2.0                 0.0                 0.0\n"
        "*END\n");
    ASSERT_TRUE(deck->Loaded());
    deck->Model().SetLongFmt(0);  // the deck as a whole is written in fixed columns
    const std::string path = deck->Dir() + "/wide.k";
    ASSERT_EQ(writertest::WriteMerged(*deck, path), 1);
    const std::string text = modeltest::ReadFile(path);
    // *PART has no wide-integer form: long format. *NODE takes the wide form for nine
    // digits and long format for eleven.
    EXPECT_NE(text.find("*PART +\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*NODE\n"), std::string::npos);
    EXPECT_NE(text.find("*NODE %\n"), std::string::npos);
    EXPECT_NE(text.find("*NODE +\n"), std::string::npos);

    auto back = TestDeck::FromText(text, "back.k");
    EXPECT_EQ(back->Ids(kind::Part), std::vector<long long>({12345678901LL}));
    EXPECT_EQ(back->Ids(kind::Node), std::vector<long long>({1, 123456789, 12345678901LL}));
    EXPECT_EQ(writertest::MakeDigest(deck->Model(), 6).entities, writertest::MakeDigest(back->Model(), 6).entities);
}

struct Collected {
    std::vector<std::string> names;
};

void Collect(void* context, const KwdFieldOut& f) { static_cast<Collected*>(context)->names.push_back(f.name); }

TEST(WriterWalk, TheFieldWalkHandsEveryFieldAtVersionSixteen) {
    auto deck = TestDeck::FromText(kVersionDeck);
    writertest::SettingsGuard guard;
    KwdConfig::m_pInstance->SetOutVersion(0);
    // The parameter card needs version 1: the walk sees it all the same, first time and after.
    for (int round = 0; round < 2; ++round) {
        Collected c;
        ASSERT_EQ(deck->Model().WalkEntityFields(kind::Parameter, 1, false, Collect, &c), 1);
        EXPECT_EQ(c.names.size(), 8u);
        EXPECT_EQ(KwdConfig::m_pInstance->GetOutVersion(), 16);
        KwdConfig::m_pInstance->SetOutVersion(0);
    }
    EXPECT_EQ(deck->Model().WalkEntityFields(kind::Parameter, 99, false), 0);
}

}  // namespace
