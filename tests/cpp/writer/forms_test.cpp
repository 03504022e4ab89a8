// Layout rules the generic writers share, each shown with a real keyword and
// realistic values: the deck is read, written, read again and written again;
// every record comes back the same and the second write gives the same text.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/writer_golden_util.h"

namespace {

using goldentest::Body;
using goldentest::WriteMerged;

// Loads `text`, writes it, loads the written deck and writes that again.
struct RoundTrip {
    std::unique_ptr<TestDeck> first, again;
    std::vector<std::string> out1, out2;

    explicit RoundTrip(const std::string& text) {
        first = TestDeck::FromFiles({{"main.k", text}});
        if (!first->Loaded()) return;
        const std::string p1 = first->File("out1.k");
        if (WriteMerged(first->Model(), p1) != 1) return;
        out1 = Body(p1);
        again = TestDeck::Empty();
        again->Load(p1);
        if (!again->Loaded()) return;
        const std::string p2 = first->File("out2.k");
        if (WriteMerged(again->Model(), p2) == 1) out2 = Body(p2);
    }
    bool Done() const { return again && again->Loaded() && !out2.empty(); }
    // Every record of `kind` is the same after the round trip (the header words aside).
    ::testing::AssertionResult SameRecords(int kind) {
        const long long n = first->Model().LastCount(kind, nullptr);
        const long long m = again->Model().LastCount(kind, nullptr);
        if (n != m || n == 0)
            return ::testing::AssertionFailure() << "kind " << kind << ": " << n << " entities, then " << m;
        for (long long i = 1; i <= n; ++i) {
            std::vector<long long> a = writertest::RecordAt(first->Model(), kind, i),
                                   b = writertest::RecordAt(again->Model(), kind, i);
            if (a.size() != b.size())
                return ::testing::AssertionFailure()
                       << "kind " << kind << " #" << i << ": " << a.size() << " slots, then " << b.size();
            for (size_t s = 2; s < a.size(); ++s)
                if (a[s] != b[s]) return ::testing::AssertionFailure() << "kind " << kind << " #" << i << " slot " << s;
        }
        return ::testing::AssertionSuccess();
    }
    // The line after the keyword line `keyword` that is not a comment, in the first write.
    std::string FirstDataLine(const std::string& keyword, int skip = 0) const {
        auto at = std::find(out1.begin(), out1.end(), keyword);
        if (at == out1.end()) return "<no " + keyword + ">";
        for (++at; at != out1.end() && at->rfind("*", 0) != 0; ++at)
            if (at->rfind("$", 0) != 0 && skip-- == 0) return *at;
        return "<no data line>";
    }
};

// A column that carries no value ("-", "UNUSED") is read as a blank whatever stands
// in it, so what was read is what is written and read back.
TEST(WriterForms, DeadColumnsReadAsBlankAndStayBlank) {
    struct Case {
        const char* keyword;
        const char* line;
        int kind;
        int deadSlot;         // record slot of the dead column
        const char* written;  // the data line as written
    };
    const Case cases[] = {
        {"*DAMPING_FREQUENCY_RANGE", "      0.02       1.0      80.0         3        17        12", kind::Damping, 6,
         "      0.02       1.0      80.0         3                  12"},
        {"*SET_NODE_LIST", "       101       0.0       0.0       0.0       0.0MECH               1        99",
         kind::SetNode, 12, "       101       0.0       0.0       0.0       0.0MECH               1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        std::string deck = std::string("*KEYWORD\n") + c.keyword + "\n" + c.line + "\n";
        if (c.kind == kind::SetNode) deck += "         1         2         3\n";
        deck += "*END\n";
        RoundTrip rt(deck);
        ASSERT_TRUE(rt.Done());
        const std::vector<long long> r = writertest::RecordAt(rt.first->Model(), c.kind, 1);
        ASSERT_GT(r.size(), static_cast<size_t>(c.deadSlot));
        EXPECT_EQ(r[c.deadSlot], 0);
        EXPECT_EQ(rt.FirstDataLine(c.keyword), c.written);
        EXPECT_TRUE(rt.SameRecords(c.kind));
        EXPECT_EQ(rt.out1, rt.out2);
    }
}

}  // namespace

namespace {

// An ID card that stands in the deck only under "_ID": without the word the first line is
// the first data card, the ID card takes its defaults; with it the ID and heading come back.
TEST(WriterForms, IdCardOnlyWithTheIdWord) {
    struct Case {
        const char* name;
        const char* deck;
        int kind;
        std::vector<std::string> written;  // keyword and data lines of the first write
    };
    const Case cases[] = {
        {"wall without _ID",
         "*RIGIDWALL_PLANAR\n         7\n       0.0       0.0       0.0       0.0       0.0       1.0\n",
         kind::Rigidwall,
         {"*RIGIDWALL_PLANAR_ID", "         1", "         7",
          "       0.0       0.0       0.0       0.0       0.0       1.0"}},
        {"shell load with _ID",
         "*LOAD_SHELL_SET_ID\n        12Door panels\n        40         3       1.5\n",
         kind::LoadShell,
         {"*LOAD_SHELL_SET_ID", "        12Door panels", "        40         3       1.5"}},
        {"convection groups without _ID",
         "*LOAD_ALE_CONVECTION\n        11         0     450.0      20.0\n        12         0     460.0      25.0\n",
         kind::LoadAle,
         {"*LOAD_ALE_CONVECTION", "        11         0     450.0      20.0",
          "        12         0     460.0      25.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundTrip rt(std::string("*KEYWORD\n") + c.deck + "*END\n");
        ASSERT_TRUE(rt.Done());
        EXPECT_EQ(rt.first->Model().LastCount(c.kind, nullptr), 1);
        std::vector<std::string> lines;
        for (const std::string& l : rt.out1)
            if (l.rfind("$", 0) != 0 && l.rfind("*KEYWORD", 0) != 0 && l != "*END") lines.push_back(l);
        EXPECT_EQ(lines, c.written);
        EXPECT_TRUE(rt.SameRecords(c.kind));
        EXPECT_EQ(rt.out1, rt.out2);
    }
}

}  // namespace

namespace {

// A DUALCESE set is one entity per keyword: its id card, then every list line up to the
// next keyword line, each written back.
TEST(WriterForms, DualceseSetKeepsEveryListLine) {
    RoundTrip rt(
        "*KEYWORD\n*DUALCESE_NODESET_TITLE\nInlet nodes\n        30\n"
        "       101       102       103       104       105       106       107       108\n"
        "       109       110\n*END\n");
    ASSERT_TRUE(rt.Done());
    EXPECT_EQ(rt.first->Model().LastCount(kind::DualceseNodeset, nullptr), 1);
    std::vector<std::string> lines;
    for (const std::string& l : rt.out1)
        if (l.rfind("$", 0) != 0 && l.rfind("*KEYWORD", 0) != 0 && l != "*END") lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "*DUALCESE_NODESET_TITLE", "Inlet nodes", "        30",
                         "       101       102       103       104       105       106       107       108",
                         "       109       110"}));
    EXPECT_TRUE(rt.SameRecords(kind::DualceseNodeset));
    EXPECT_EQ(rt.out1, rt.out2);
}

}  // namespace
