// The set writer: each set with its own keyword line, every data card written
// (the field-name line before the first only), _GENERAL lines in the layout of
// their option word, titles, part trees and values too wide for ten columns.
#include <gtest/gtest.h>

#include "support/writer_golden_util.h"

namespace {

using goldentest::Body;
using goldentest::MatchesGolden;
using goldentest::WriteMerged;

std::unique_ptr<TestDeck> SetDeck() {
    return TestDeck::FromFiles({{"main.k", modeltest::ReadFile(goldentest::DataPath("sets.k"))}});
}

TEST(WriterSets, FixtureDeckIsWrittenWholeAndReadsBackTheSame) {
    auto d = SetDeck();
    ASSERT_TRUE(d->Loaded()) << d->Log();
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    EXPECT_TRUE(MatchesGolden(out, "sets_out.k"));

    auto back = TestDeck::Empty();
    back->Load(out);
    ASSERT_TRUE(back->Loaded()) << back->Log();
    writertest::Digest a = writertest::MakeDigest(d->Model(), 6);
    writertest::Digest b = writertest::MakeDigest(back->Model(), 6);
    for (int kind : {1179, 1184, 1185, 1186, 1187, 1202}) {
        ASSERT_EQ(a.entities.count(kind), 1u) << kind;
        EXPECT_EQ(a.entities[kind], b.entities[kind]) << kind;
    }
    const std::string out2 = d->File("out2.k");
    ASSERT_EQ(WriteMerged(back->Model(), out2), 1);
    EXPECT_EQ(Body(out), Body(out2));
}

TEST(WriterSets, FieldNameLineStandsBeforeTheFirstDataCardOnly) {
    auto d = SetDeck();
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    const std::vector<std::string> lines = Body(out);
    auto at = std::find(lines.begin(), lines.end(), "*SET_NODE_LIST_TITLE");
    ASSERT_NE(at, lines.end());
    int names = 0, data = 0;
    for (++at; at != lines.end() && at->rfind("*", 0) != 0; ++at) {
        if (at->rfind("$#", 0) == 0) {
            ++names;
            EXPECT_EQ(data, names == 1 ? 1 : 2) << "a field-name line after the first data card";
        } else if (at->rfind("$", 0) != 0) {
            ++data;
        }
    }
    EXPECT_EQ(data, 4);  // title, id card, two data cards
}

}  // namespace
