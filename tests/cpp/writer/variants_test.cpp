// Every variant of every group, read from a few data lines, written and read
// again: each entity comes back with the same record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "schema/kinds.h"
#include "support/reader_test_util.h"
#include "support/writer_test_util.h"

namespace {

using decktest::FieldSlots;
using writertest::RecordAt;

// Kinds whose difference is known. "pending": still to be mended; a mended kind
// leaves the table (an entry that no longer differs fails the test, so the
// table stays honest). Any other entry says why the difference is legitimate.
const std::map<int, const char*> kKnownDifferences = {
    {5, "the *KEYWORD variants of the deck are one header line"},
};

// Why a second write, of the model read from the first, does not give the first
// one's text yet (nullptr once it does).
const char* const kSecondWritePending = nullptr;

// A written line as the line reader takes it: it cuts trailing blanks (the
// "$Unrecognized cards " heading is written with one).
std::vector<std::string> LinesAsRead(const std::string& text) {
    std::vector<std::string> lines = modeltest::SplitLines(writertest::WithoutDate(text));
    for (std::string& l : lines)
        while (!l.empty() && l.back() == ' ') l.pop_back();
    return lines;
}

// Keyword text of a kind's variant, for the report.
std::string VariantName(int kind, int subkind) {
    for (const KEYWORD_MAINGROUP* g = keywordbt_status; g->kgroup > 0; ++g) {
        if (!g->group) continue;
        int index = 0;
        for (const SUBKEYWORD* row = g->group; row->ncard > 0; ++row, ++index)
            if (row->opcode / 1000 == kind && index + 1 == subkind) return std::string(g->word) + "_" + row->option;
    }
    return "?";
}

TEST(WriterVariants, EveryVariantReadsBackWhatItRead) {
    std::string deck = "*KEYWORD\n";
    for (const KEYWORD_MAINGROUP* g = keywordbt_status; g->kgroup > 0; ++g) {
        if (!g->group || g->kgroup == 45 || g->kgroup == 33) continue;  // read by the first pass / includes
        for (const SUBKEYWORD* row = g->group; row->ncard > 0; ++row) {
            deck += std::string("*") + g->word + "_" + row->option + "\n";
            for (int l = 0; l < 3; ++l)
                deck += "         1         2       3.5         4         5         6         7         8\n";
        }
    }
    deck += "*END\n";
    auto first = TestDeck::FromText(deck);
    ASSERT_TRUE(first->Loaded());
    const std::string out = first->Dir() + "/out.k";
    ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
    if (const char* keep = std::getenv("CARVELO_KEEP_VARIANTS")) {
        modeltest::WriteFile(std::string(keep) + "/in.k", deck);
        modeltest::WriteFile(std::string(keep) + "/out.k", modeltest::ReadFile(out));
    }
    auto again = TestDeck::FromText(modeltest::ReadFile(out));
    ASSERT_TRUE(again->Loaded());
    std::map<int, std::string> differ;
    for (int kind = 1; kind <= kind::LabelId; ++kind) {
        if (!writertest::DigestKind(kind)) continue;
        const long long n = first->Model().LastCount(kind, nullptr);
        const long long m = again->Model().LastCount(kind, nullptr);
        if (n != m) {
            differ[kind] = "count " + std::to_string(n) + " -> " + std::to_string(m);
            continue;
        }
        for (long long i = 1; i <= n && !differ.count(kind); ++i) {
            std::vector<long long> a = RecordAt(first->Model(), kind, i), b = RecordAt(again->Model(), kind, i);
            const std::string where = " (entity " + std::to_string(i) + ", " +
                                      (a.empty() ? std::string("?") : VariantName(kind, kwdrec::SubkindOf(a[0]))) + ")";
            if (a.size() != b.size()) {
                differ[kind] = "size " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + where;
                break;
            }
            for (size_t s = 2; s < a.size(); ++s)
                if (a[s] != b[s]) {
                    differ[kind] = "slot " + std::to_string(s) + where + ": " + std::to_string(a[s]) + " -> " +
                                   std::to_string(b[s]);
                    break;
                }
        }
    }
    std::string report, stale;
    for (const auto& d : differ)
        if (!kKnownDifferences.count(d.first)) report += std::to_string(d.first) + ": " + d.second + "\n";
    for (const auto& k : kKnownDifferences)
        if (!differ.count(k.first)) stale += std::to_string(k.first) + " ";
    EXPECT_TRUE(report.empty()) << "kinds differ\n" << report;
    EXPECT_TRUE(stale.empty()) << "no longer differ, take out of kKnownDifferences: " << stale;

    // A second write, of the model read from the first, gives the same text.
    const std::string out2 = again->Dir() + "/out2.k";
    ASSERT_EQ(writertest::WriteMerged(*again, out2), 1);
    if (const char* keep = std::getenv("CARVELO_KEEP_VARIANTS"))
        modeltest::WriteFile(std::string(keep) + "/out2.k", modeltest::ReadFile(out2));
    const std::vector<std::string> a = LinesAsRead(modeltest::ReadFile(out)),
                                   b = LinesAsRead(modeltest::ReadFile(out2));
    size_t line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line]) ++line;
    const bool same = a.size() == b.size() && line == a.size();
    if (kSecondWritePending) {
        EXPECT_FALSE(same) << "the second write now gives the first one's text: clear kSecondWritePending";
    } else {
        EXPECT_TRUE(same) << "first difference at line " << line + 1 << ":\n"
                          << (line < a.size() ? a[line] : "") << "\n"
                          << (line < b.size() ? b[line] : "");
    }
}

// A value in a dead column ("-", "UNUSED") is not data: it reads as a blank,
// in fixed and in comma form, so the blank written back reads the same.
TEST(WriterVariants, DeadColumnReadsAsBlankAndComesBackBlank) {
    const std::string deck =
        "*KEYWORD\n"
        "*ALE_STRUCTURED_MESH\n"
        "         1        20         0         0         5         6     1.E+3\n"
        "         0         0         0         0         0\n"
        "*ALE_STRUCTURED_MESH\n"
        "2,20,100,100,5,6,2000.\n"
        "0,0,0,0,0\n"
        "*END\n";
    auto first = TestDeck::FromText(deck);
    ASSERT_TRUE(first->Loaded());
    ASSERT_EQ(first->Ids(kind::AleStructuredMesh), (std::vector<long long>{1, 2}));
    struct Case {
        long long id;
        double tdeath;
        bool masked;  // both forms mark the dead columns as blank fields
    };
    for (const Case& c : {Case{1, 1000.0, true}, Case{2, 2000.0, true}}) {
        SCOPED_TRACE(c.id);
        const std::vector<long long> r = first->Record(kind::AleStructuredMesh, c.id);
        const FieldSlots mesh(kind::AleStructuredMesh, r);
        ASSERT_GE(r.size(), 10u);
        EXPECT_EQ(r[mesh["DPID"]], 20);
        EXPECT_EQ(r[mesh["-"]], 0);  // the two dead columns
        EXPECT_EQ(r[mesh.At("-", 2)], 0);
        EXPECT_EQ(readertest::Real(r[mesh["TDEATH"]]), c.tdeath);
        const unsigned long long mask = static_cast<unsigned long long>(r[mesh.Mask("MSHID")]);
        EXPECT_EQ((mask >> 58) & 3ULL, c.masked ? 3ULL : 0ULL);
    }
    const std::string out = first->Dir() + "/out.k";
    ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
    const std::string text = modeltest::ReadFile(out);
    EXPECT_NE(text.find("\n         1        20         0         0                        1000.0\n"),
              std::string::npos)
        << text;
    auto again = TestDeck::FromText(text);
    ASSERT_TRUE(again->Loaded());
    const std::vector<long long> a = first->Record(kind::AleStructuredMesh, 1),
                                 b = again->Record(kind::AleStructuredMesh, 1);
    EXPECT_EQ(std::vector<long long>(a.begin() + 2, a.end()), std::vector<long long>(b.begin() + 2, b.end()));
}

// A guided cable's id card is read from a line only under "_ID"; it is written
// back under "_ID" only when it holds an id, so each form reads back as read.
TEST(WriterVariants, GuidedCableIdCardOnlyUnderTheIdKeyword) {
    const std::string deck =
        "*KEYWORD\n"
        "*CONTACT_GUIDED_CABLE_ID\n"
        "        12belt guide\n"
        "        10        20         0       1.0       0.1\n"
        "*CONTACT_GUIDED_CABLE\n"
        "        11        21         0       1.0\n"
        "*END\n";
    auto first = TestDeck::FromText(deck);
    ASSERT_TRUE(first->Loaded());
    ASSERT_EQ(first->Count(kind::ContactGuidedCable), 2) << first->Log();
    const std::vector<long long> withId = first->Record(kind::ContactGuidedCable, 1),
                                 without = first->Record(kind::ContactGuidedCable, 2);
    ASSERT_GE(withId.size(), 3u);
    ASSERT_GE(without.size(), 3u);
    EXPECT_EQ(withId[2], 12);
    EXPECT_EQ(without[2], 0);
    const std::string out = first->Dir() + "/out.k";
    ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
    const std::string text = modeltest::ReadFile(out);
    EXPECT_NE(text.find("*CONTACT_GUIDED_CABLE_ID\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*CONTACT_GUIDED_CABLE\n"), std::string::npos) << text;
    auto again = TestDeck::FromText(text);
    ASSERT_TRUE(again->Loaded());
    for (long long id : {1, 2})
        EXPECT_EQ(first->Record(kind::ContactGuidedCable, id), again->Record(kind::ContactGuidedCable, id)) << id;
}

// The types of a user material's parameters belong to that material: when a
// later material takes its id, they go with it.
TEST(WriterVariants, UserMaterialTypesFollowTheMaterialKept) {
    const std::string user =
        "*MAT_USER_DEFINED_MATERIAL_MODELS\n"
        "         5    7.8E-9        41         2         0         0         3         4\n"
        "         0         0         0         0         0         0\n"
        "     210.0       0.3\n";
    struct Case {
        const char* after;
        long long types;
    };
    for (const Case& c : {Case{"", 1}, Case{"*MAT_ELASTIC\n         5    7.8E-9  210000.0       0.3\n", 0}}) {
        SCOPED_TRACE(c.after);
        auto d = TestDeck::FromText("*KEYWORD\n" + user + c.after + "*END\n");
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(d->Count(kind::Mat), 1);
        EXPECT_EQ(d->Count(kind::MatUdefDatatype), c.types) << d->Log();
    }
}

// A card missing at the end of an entity takes its defaults, its dead columns
// marked blank as a read line would mark them: written and read again, the same.
TEST(WriterVariants, CardFilledFromDefaultsMarksItsDeadColumnsBlank) {
    auto first = TestDeck::FromText(
        "*KEYWORD\n*DEFINE_PBLAST_GEOMETRY\n"
        "         7         1       0.0       0.0       0.0     100.0       0.0       0.0\n*END\n");
    ASSERT_TRUE(first->Loaded());
    const std::vector<long long> a = first->Record(kind::DefinePblast, 7);
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(static_cast<unsigned long long>(a[19]), 0x1FULL << 56);  // R1 R2 R3 kept, five dead columns
    const std::string out = first->Dir() + "/out.k";
    ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
    auto again = TestDeck::FromText(modeltest::ReadFile(out));
    ASSERT_TRUE(again->Loaded());
    const std::vector<long long> b = again->Record(kind::DefinePblast, 7);
    EXPECT_EQ(std::vector<long long>(a.begin() + 2, a.end()), std::vector<long long>(b.begin() + 2, b.end()));
}

}  // namespace
