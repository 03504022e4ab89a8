// Every variant of every group, read from a few data lines, written and read
// again: each entity comes back with the same record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "reader_test_util.h"
#include "writer_test_util.h"

namespace {

// Kinds whose difference is known. "pending": still to be mended; a mended kind
// leaves the table (an entry that no longer differs fails the test, so the
// table stays honest). Any other entry says why the difference is legitimate.
const std::map<int, const char*> kKnownDifferences = {
    {5, "pending"},
    {8, "pending"},
    {9, "pending"},
    {11, "pending"},
    {19, "pending"},
    {20, "pending"},
    {148, "pending"},
    {160, "pending"},
    {175, "pending"},
    {176, "pending"},
    {870, "pending"},
    {920, "pending"},
    {953, "pending"},
    {963, "pending"},
    {964, "pending"},
    {978, "pending"},
    {979, "pending"},
    {980, "pending"},
    {983, "pending"},
    {996, "pending"},
    {1004, "pending"},
    {1007, "pending"},
    {1021, "pending"},
    {1023, "pending"},
    {1032, "pending"},
    {1067, "pending"},
    {1082, "pending"},
    {1112, "pending"},
    {1124, "pending"},
    {1125, "pending"},
    {1127, "pending"},
    {1136, "pending"},
    {1141, "pending"},
    {1153, "pending"},
    {1163, "pending"},
    {1172, "pending"},
    {1184, "pending"},
    {1186, "pending"},
    {1202, "pending"},
    {1204, "pending"},
    {1247, "pending"},
    {1258, "pending"},
    {1291, "pending"},
    {1321, "pending"},
    {1323, "pending"},
    {1330, "pending"},
    {1348, "pending"},
    {1355, "pending"},
    {1391, "pending"},
    {1397, "pending"},
    {1416, "pending"},
    {1418, "pending"},
    {1421, "pending"},
    {1423, "pending"},
    {1435, "pending"},
    {1437, "pending"},
};

// Returns the record of entity index of the given kind as 64-bit words, or an empty vector when
// the search returns zero or less; bytes / 8 sets the length, so 40 bytes give 5 slots and any
// tail short of 8 bytes is dropped.
std::vector<long long> RecordAt(KwdModel& model, int kind, long long index) {
    KwdDataGetTool tool(true);
    long long bytes = 0;
    std::vector<long long> out;
    if (model.EntityPtSearchInternHaveParam(index, kind, &bytes, tool) <= 0) return out;
    const long long* r = static_cast<const long long*>(tool.GetDataPtr());
    out.assign(r, r + bytes / 8);
    return out;
}

// Builds one deck holding every variant of every group, loads it, writes it merged, loads the
// written file and compares each digested kind entity by entity against the first load.
TEST(WriterVariants, EveryVariantReadsBackWhatItRead) {
    std::string deck = "*KEYWORD\n";
    // The status table ends at the first group with kgroup zero or less, and each variant table at
    // the first row with ncard zero or less.
    for (const KEYWORD_MAINGROUP* g = keywordbt_status; g->kgroup > 0; ++g) {
        if (!g->group || g->kgroup == 45 || g->kgroup == 33) continue;  // read by the first pass / includes
        for (const SUBKEYWORD* row = g->group; row->ncard > 0; ++row) {
            // The card name is the group word and the variant option joined by an underscore.
            deck += std::string("*") + g->word + "_" + row->option + "\n";
            // Three identical data lines per variant, so each card gets the same numbers whatever
            // its field layout.
            for (int l = 0; l < 3; ++l)
                deck += "         1         2       3.5         4         5         6         7         8\n";
        }
    }
    deck += "*END\n";
    auto first = readertest::LoadedDeck::FromText(deck);
    ASSERT_TRUE(first->Loaded());
    const std::string out = first->Dir() + "/out.k";
    // WriteMerged must return 1; any other result stops the test before the reload.
    ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
    // When this variable names a folder, the input and written decks are copied there for
    // inspection.
    if (const char* keep = std::getenv("CARVELO_KEEP_VARIANTS")) {
        modeltest::WriteFile(std::string(keep) + "/in.k", deck);
        modeltest::WriteFile(std::string(keep) + "/out.k", modeltest::ReadFile(out));
    }
    auto again = readertest::LoadedDeck::FromText(modeltest::ReadFile(out));
    ASSERT_TRUE(again->Loaded());
    // One message per differing kind; a later entity with a differing slot replaces an earlier
    // message.
    std::map<int, std::string> differ;
    for (int kind = 1; kind <= 1444; ++kind) {
        if (!writertest::DigestKind(kind)) continue;
        const long long n = first->Model().LastCount(kind, nullptr);
        const long long m = again->Model().LastCount(kind, nullptr);
        // A count mismatch is recorded and that kind's records are not compared.
        if (n != m) {
            differ[kind] = "count " + std::to_string(n) + " -> " + std::to_string(m);
            continue;
        }
        // Entities are numbered from 1 to the count.
        for (long long i = 1; i <= n; ++i) {
            std::vector<long long> a = RecordAt(first->Model(), kind, i), b = RecordAt(again->Model(), kind, i);
            if (a.size() != b.size()) {
                differ[kind] = "size " + std::to_string(a.size()) + " -> " + std::to_string(b.size());
                // A size mismatch ends the comparison for this kind, while a slot mismatch only
                // ends it for the current entity.
                break;
            }
            // Slots 0 and 1 are not compared; only slots from 2 on must match.
            for (size_t s = 2; s < a.size(); ++s)
                if (a[s] != b[s]) {
                    differ[kind] = "slot " + std::to_string(s);
                    break;
                }
        }
    }
    // report collects differences missing from the table, and stale collects table entries that no
    // longer differ; either one fails the test.
    std::string report, stale;
    for (const auto& d : differ)
        if (!kKnownDifferences.count(d.first)) report += std::to_string(d.first) + ": " + d.second + "\n";
    for (const auto& k : kKnownDifferences)
        if (!differ.count(k.first)) stale += std::to_string(k.first) + " ";
    EXPECT_TRUE(report.empty()) << "kinds differ\n" << report;
    EXPECT_TRUE(stale.empty()) << "no longer differ, take out of kKnownDifferences: " << stale;
}

}  // namespace
