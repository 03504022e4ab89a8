// A deck of many keywords read, written, read again and written again: the two
// models hold the same entities, fields, titles, comments and parameter
// references, and the two written texts are the same.
#include <gtest/gtest.h>

#include <algorithm>

#include "schema/kinds.h"
#include "support/writer_test_util.h"

namespace {
using writertest::MakeDigest;
using writertest::WithoutDate;

struct RoundTrip {
    std::unique_ptr<TestDeck> first, second;
    std::string text1, text2;
};

RoundTrip ReadWriteTwice(const std::string& deckText) {
    RoundTrip r;
    r.first = TestDeck::FromText(deckText);
    EXPECT_TRUE(r.first->Loaded());
    const std::string out1 = r.first->Dir() + "/written1.k";
    EXPECT_EQ(writertest::WriteMerged(*r.first, out1), 1);
    r.text1 = modeltest::ReadFile(out1);
    r.second = TestDeck::FromText(r.text1, "written1.k");
    EXPECT_TRUE(r.second->Loaded());
    const std::string out2 = r.second->Dir() + "/written2.k";
    EXPECT_EQ(writertest::WriteMerged(*r.second, out2), 1);
    r.text2 = modeltest::ReadFile(out2);
    return r;
}

TEST(WriterRoundTrip, DeckOfManyKeywordsReadsBackTheSame) {
    RoundTrip r = ReadWriteTwice(modeltest::ReadFile(writertest::DataPath("roundtrip.k")));
    ASSERT_FALSE(r.text1.empty());
    // The heading of the unrecognised lines ends in a blank, which the reader cuts from
    // the comment it becomes; every other line comes back as it was written.
    std::string text1 = WithoutDate(r.text1);
    const std::string heading = "$Unrecognized cards \n";
    ASSERT_NE(text1.find(heading), std::string::npos);
    text1.replace(text1.find(heading), heading.size(), "$Unrecognized cards\n");
    EXPECT_EQ(text1, WithoutDate(r.text2));

    writertest::Digest d1 = MakeDigest(r.first->Model(), 5);
    writertest::Digest d2 = MakeDigest(r.second->Model(), 5);
    // The deck's keywords are all there: parts, materials, curve, nodes, shells, ...
    for (int kind : {2, 3, 5, 6, 170, 134, 920, 926, 1111, 1126, 1007, 1090, 1150})
        EXPECT_EQ(d1.entities.count(kind), 1u) << "kind " << kind;
    // The digests hold the fields, titles and parameter references.
    ASSERT_EQ(d1.entities[170].size(), 8u);
    EXPECT_NE(d1.entities[170][0].find("NID="), std::string::npos);
    bool titled = false, referenced = false;
    for (const std::string& e : d1.entities[1007]) titled = titled || e.find("title='load curve'") != std::string::npos;
    for (const std::string& e : d1.entities[1126]) referenced = referenced || e.find("use=yield@") != std::string::npos;
    EXPECT_TRUE(titled);
    EXPECT_TRUE(referenced);
    EXPECT_EQ(d1.entities, d2.entities);
    for (const auto& kind : d1.entities) {
        auto it = d2.entities.find(kind.first);
        ASSERT_NE(it, d2.entities.end()) << "kind " << kind.first;
        EXPECT_EQ(kind.second, it->second) << "kind " << kind.first;
    }
    // Every comment comes back; the unrecognised lines come back as comments.
    std::vector<std::string> extra;
    std::set_difference(d2.comments.begin(), d2.comments.end(), d1.comments.begin(), d1.comments.end(),
                        std::back_inserter(extra));
    std::vector<std::string> missing;
    std::set_difference(d1.comments.begin(), d1.comments.end(), d2.comments.begin(), d2.comments.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << missing.front();
    std::vector<std::string> stray = {"$", "$", "$ stray line one", "$*FOO_UNKNOWN", "$Unrecognized cards"};
    std::sort(stray.begin(), stray.end());
    for (std::string& e : extra)
        while (!e.empty() && e.back() == ' ') e.pop_back();
    std::sort(extra.begin(), extra.end());
    EXPECT_EQ(extra, stray);
}

TEST(WriterRoundTrip, EncryptedBlocksAndUnknownKeywordsAreCarriedThrough) {
    RoundTrip r = ReadWriteTwice(modeltest::ReadFile(writertest::DataPath("roundtrip.k")));
    const std::string block = "-----BEGIN PGP MESSAGE-----\nabc\n  def ghi\n\n-----END PGP MESSAGE-----\n";
    EXPECT_NE(r.text1.find(block), std::string::npos);
    EXPECT_NE(r.text2.find(block), std::string::npos);
    EXPECT_NE(r.text1.find("$Unrecognized cards \n$\n$*FOO_UNKNOWN\n$ stray line one\n"), std::string::npos);
    // The second model holds one encrypted block again, and no unrecognised line.
    EXPECT_EQ(r.second->Count(kind::PgpData), 1);
    EXPECT_EQ(r.second->Count(kind::UndefinedKeyword), 0);
}

}  // namespace
