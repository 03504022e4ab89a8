// Comments in the output: the comment lines before a keyword stand before its
// keyword line, the lines between two cards between those cards, the comments
// after a file's last keyword before its *END, and *COMMENT blocks with the
// entities that followed them in the deck (comment anchors on) or at the
// COMMENT group's place (off).
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/writer_golden_util.h"

namespace {

using goldentest::Body;
using goldentest::MatchesGolden;
using goldentest::WriteMerged;
using writertest::SettingsGuard;

constexpr int kNode = kind::Node;

std::unique_ptr<TestDeck> CommentDeck() {
    return TestDeck::FromFiles({{"main.k", modeltest::ReadFile(goldentest::DataPath("comments.k"))}});
}

struct CommentCase {
    const char* name;
    int anchors;   // comment anchors, when read and when written
    int comments;  // write comments
    int version;   // output version chosen for the write, -1 the model's own
    const char* golden;
    bool readsBack;  // every comment line comes back as a comment when the deck is read
};

TEST(WriterComments, CommentsAndCommentBlocksInPlace) {
    const CommentCase cases[] = {
        {"anchors on", 1, 1, -1, "comments_anchored.k", true},
        // The *COMMENT blocks go last, at the COMMENT group's place; the comment lines of the end
        // of the file that follow the last block are read back as such, not as its text.
        {"anchors off", 0, 1, -1, "comments_not_anchored.k", true},
        // No comment lines at all; the *COMMENT blocks stay.
        {"comments off", 1, 0, -1, "comments_off.k", false},
        // *COMMENT needs version 3: left out, with nothing else lost.
        {"version 0", 1, 1, 0, "comments_version0.k", true},
    };
    for (const CommentCase& c : cases) {
        SettingsGuard guard;
        KwdConfig::m_pInstance->Set_cmtanchor(c.anchors);
        KwdConfig::m_pInstance->SetOuputComment(c.comments);
        auto d = CommentDeck();
        ASSERT_TRUE(d->Loaded()) << c.name;
        if (c.version >= 0) d->Model().SetOutVersion(c.version);
        const std::string out = d->File("out.k");
        ASSERT_EQ(WriteMerged(d->Model(), out), 1) << c.name;
        EXPECT_TRUE(MatchesGolden(out, c.golden)) << c.name;
        if (c.readsBack) {
            // Every comment comes back when the written deck is read.
            auto back = TestDeck::Empty();
            back->Load(out);
            ASSERT_TRUE(back->Loaded());
            EXPECT_EQ(writertest::MakeDigest(back->Model(), 6).comments, writertest::MakeDigest(d->Model(), 6).comments)
                << c.name;
        }
    }
}

TEST(WriterComments, CommentBlockOfDeletedEntitiesOnlyIsLeftOut) {
    SettingsGuard guard;
    KwdConfig::m_pInstance->Set_cmtanchor(1);
    auto d = CommentDeck();
    ASSERT_TRUE(d->Loaded());
    // The first block anchors the two nodes.
    ASSERT_EQ(d->Model().DeleteEntityIntern(2, kNode), 1);
    ASSERT_EQ(d->Model().DeleteEntityIntern(1, kNode), 1);
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    const std::vector<std::string> lines = Body(out);
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_FALSE(has("first comment line"));
    EXPECT_TRUE(has("about the elements"));
}

TEST(WriterComments, CommentBlockThatBeginsWithAKeywordStaysOnItsKeywordLine) {
    auto d =
        TestDeck::FromFiles({{"main.k", "*KEYWORD\n*COMMENT *PART of the wheel\nmore text\n*NODE\n       1\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    std::vector<std::string> lines = Body(out);
    auto at =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("*COMMENT", 0) == 0; });
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*at, "*COMMENT*PART OF THE WHEEL");
    EXPECT_EQ(at[1], "more text");
    // It reads back as the same block.
    auto back = TestDeck::Empty();
    back->Load(out);
    ASSERT_TRUE(back->Loaded());
    const std::string out2 = d->File("out2.k");
    ASSERT_EQ(WriteMerged(back->Model(), out2), 1);
    EXPECT_EQ(Body(out2), lines);
}

// *COMMENT_TITLE keeps its title after the comment lines and writes it back on the line after
// its keyword line, whether the block anchors the entities after it or not.
TEST(WriterComments, CommentTitleFormKeepsItsTitle) {
    const char* deck =
        "*KEYWORD\n"
        "*COMMENT_TITLE\n"
        "Notes on the wheel\n"
        "first line\n"
        "$ second line\n"
        "*NODE\n"
        "       1             0.0             0.0             0.0\n"
        "*COMMENT_TITLE *PART of the wheel\n"
        "Second title\n"
        "more text\n"
        "*END\n";
    for (int anchors : {1, 0}) {
        SettingsGuard guard;
        KwdConfig::m_pInstance->Set_cmtanchor(anchors);
        auto d = TestDeck::FromFiles({{"main.k", deck}});
        ASSERT_TRUE(d->Loaded()) << anchors;
        // One card is 20 text slots and a mask slot: the cards at 2 and 23, the title at 44.
        const std::vector<long long> first = d->Current(kind::KwdComment, 1);
        ASSERT_GE(first.size(), 64u) << anchors;
        EXPECT_EQ(decktest::Text(first, 2, 20), "first line");
        EXPECT_EQ(decktest::Text(first, 23, 20), "$ second line");
        EXPECT_EQ(decktest::Text(first, 44, 20), "Notes on the wheel");
        EXPECT_TRUE(static_cast<unsigned long long>(first[1]) & kwdrec::kTitleBit);
        EXPECT_EQ(first.size(), anchors ? 67u : 64u);  // anchored: kind 170, count 1, node 1
        const std::vector<long long> second = d->Current(kind::KwdComment, 2);
        ASSERT_GE(second.size(), 43u) << anchors;
        EXPECT_EQ(decktest::Text(second, 2, 20), "*PART OF THE WHEEL");
        EXPECT_EQ(decktest::Text(second, 23, 20), "more text");

        const std::string out = d->File("out.k");
        ASSERT_EQ(WriteMerged(d->Model(), out), 1);
        const std::vector<std::string> lines = Body(out);
        auto at = std::find(lines.begin(), lines.end(), "*COMMENT_TITLE");
        ASSERT_LE(at + 4, lines.end()) << anchors;
        EXPECT_EQ(std::vector<std::string>(at, at + 4),
                  (std::vector<std::string>{"*COMMENT_TITLE", "Notes on the wheel", "first line", "$ second line"}));
        at = std::find(lines.begin(), lines.end(), "*COMMENT_TITLE*PART OF THE WHEEL");
        ASSERT_LE(at + 3, lines.end()) << anchors;
        EXPECT_EQ(at[1], "Second title");
        EXPECT_EQ(at[2], "more text");
        // Read again and written again, the deck stays as it is.
        auto back = TestDeck::Empty();
        back->Load(out);
        ASSERT_TRUE(back->Loaded());
        const std::string out2 = d->File("out2.k");
        ASSERT_EQ(WriteMerged(back->Model(), out2), 1);
        EXPECT_EQ(Body(out2), lines) << anchors;
    }
}

// Without anchors, '$' lines that end a file's last *COMMENT block are the file's closing comment
// lines (the writer puts them there), unless they are all the block holds; with anchors they stay
// the block's text. Either way the deck is written back as it was.
TEST(WriterComments, ClosingCommentLinesAfterTheLastBlock) {
    struct Case {
        int anchors;
        const char* deck;
        size_t cards;         // comment cards of the block
        const char* written;  // the written deck, when it is not the deck itself
    };
    const Case cases[] = {
        {0, "*KEYWORD\n*COMMENT\nnotes\n$ closing one\n$ closing two\n*END\n", 1, nullptr},
        {1, "*KEYWORD\n*COMMENT\nnotes\n$ closing one\n$ closing two\n*END\n", 3, nullptr},
        {0, "*KEYWORD\n*COMMENT\n$ only this\n*END\n", 1, nullptr},
        // Followed by a keyword, the block keeps them; it is written last, at its group's place.
        {0, "*KEYWORD\n*COMMENT\nnotes\n$ inside\n*NODE\n       1\n*END\n", 2,
         "*KEYWORD\n*NODE\n       1\n*COMMENT\nnotes\n$ inside\n*END\n"},
    };
    for (const Case& c : cases) {
        SettingsGuard guard;
        KwdConfig::m_pInstance->Set_cmtanchor(c.anchors);
        auto d = TestDeck::FromFiles({{"main.k", c.deck}});
        ASSERT_TRUE(d->Loaded()) << c.deck;
        const std::vector<long long> block = d->Current(kind::KwdComment, 1);
        // Cards of 20 text slots and a mask slot after the two header slots; anchors come after.
        EXPECT_GE(block.size(), 2 + 21 * c.cards) << c.deck;
        EXPECT_LT(block.size(), 2 + 21 * (c.cards + 1)) << c.deck;
        const std::string out = d->File("out.k");
        ASSERT_EQ(WriteMerged(d->Model(), out), 1);
        const std::vector<std::string> want = modeltest::SplitLines(c.written ? c.written : c.deck);
        std::vector<std::string> got = Body(out);
        got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("$#", 0) == 0; }),
                  got.end());
        EXPECT_EQ(got, want) << c.deck;
    }
}

}  // namespace
