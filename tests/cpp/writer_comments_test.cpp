// Comments in the output: the comment lines before a keyword stand before its
// keyword line, the lines between two cards between those cards, the comments
// after a file's last keyword before its *END, and *COMMENT blocks with the
// entities that followed them in the deck (comment anchors on) or at the
// COMMENT group's place (off).
#include <gtest/gtest.h>

#include "writer_golden_util.h"

namespace {

using goldentest::Body;
using goldentest::MatchesGolden;
using goldentest::WriteMerged;
using includetest::Deck;
using writertest::SettingsGuard;

constexpr int kNode = 170;

std::unique_ptr<Deck> CommentDeck() {
    return Deck::FromFiles({{"main.k", modeltest::ReadFile(goldentest::DataPath("comments.k"))}});
}

struct CommentCase {
    const char* name;
    int anchors;    // comment anchors, when read and when written
    int comments;   // write comments
    int version;    // output version chosen for the write, -1 the model's own
    const char* golden;
    bool readsBack;  // every comment line comes back as a comment when the deck is read
};

TEST(WriterComments, CommentsAndCommentBlocksInPlace) {
    const CommentCase cases[] = {
        {"anchors on", 1, 1, -1, "comments_anchored.k", true},
        // The *COMMENT blocks go last, at the COMMENT group's place; the comment lines that
        // follow the last block, those of the end of the file, read back as its text.
        {"anchors off", 0, 1, -1, "comments_not_anchored.k", false},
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
            auto back = Deck::Empty();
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
    auto d = Deck::FromFiles({{"main.k", "*KEYWORD\n*COMMENT *PART of the wheel\nmore text\n*NODE\n       1\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    std::vector<std::string> lines = Body(out);
    auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("*COMMENT", 0) == 0; });
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*at, "*COMMENT*PART OF THE WHEEL");
    EXPECT_EQ(at[1], "more text");
    // It reads back as the same block.
    auto back = Deck::Empty();
    back->Load(out);
    ASSERT_TRUE(back->Loaded());
    const std::string out2 = d->File("out2.k");
    ASSERT_EQ(WriteMerged(back->Model(), out2), 1);
    EXPECT_EQ(Body(out2), lines);
}

}  // namespace
