// Keywords added from text to a loaded model, and the id-length warning of added text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "schema/kinds.h"
#include "support/reader_test_util.h"

namespace {

// Builds a deck of n nodes with ids 1 to n, each on a comma line with z equal to its id. For n = 2
// the data lines are "1,0.0,0.0,1.0" and "2,0.0,0.0,2.0".
std::string NodesDeck(int n) {
    std::string deck = "*KEYWORD\n*NODE\n";
    for (int i = 1; i <= n; ++i) deck += std::to_string(i) + ",0.0,0.0," + std::to_string(i) + ".0\n";
    return deck + "*END\n";
}

// Log messages written since the load (the load closes its log file).
std::vector<std::string> LaterLog(KwdModel& m) {
    // Closing first flushes the current log, so every message written since the load is on disk
    // before the files are read.
    m.CloseLogFile();
    std::vector<std::string> out;
    const auto& files = m.GetLogFiles();
    // Starts at index 1, so the file written during the load is skipped and only later log files
    // are read.
    for (size_t f = 1; f < files.size(); ++f)
        for (const std::string& line : modeltest::SplitLines(modeltest::ReadFile(files[f]))) {
            // Each line is cut after the first "   :" marker, so callers compare the bare message
            // text. A line without the marker is kept whole.
            const size_t at = line.find("   :");
            out.push_back(at == std::string::npos ? line : line.substr(at + 4));
        }
    return out;
}

}  // namespace

TEST(ModelAddText, NodesMergeIntoTheLoadedModel) {
    auto d = TestDeck::FromText(NodesDeck(50));
    ASSERT_TRUE(d->Loaded());
    // Node 100 joins the 50 loaded nodes, so the count becomes 51 and the largest id becomes 100.
    d->Model().NewKeyword("*NODE\n100,1.0,2.0,3.0\n");
    long long largest = 0;
    // LastCount returns the count and writes the largest id through its pointer. Later calls pass
    // nullptr when the largest id is not needed.
    EXPECT_EQ(d->Model().LastCount(kind::Node, &largest), 51);
    EXPECT_EQ(largest, 100);
    EXPECT_TRUE(d->Model().AreTablesStale());
    // A text without a keyword line changes nothing.
    d->Model().NewKeyword("just words\n");
    EXPECT_EQ(d->Model().LastCount(kind::Node, nullptr), 51);
    // A null text is likewise a no-op, and the count stays 51.
    d->Model().NewKeyword(nullptr);
    EXPECT_EQ(d->Model().LastCount(kind::Node, nullptr), 51);
    // No temporary file stays behind.
    for (const std::string& f : modeltest::ListDir(KwdUtility::GetDataFolder(d->Dir().c_str())))
        EXPECT_NE(f.rfind("temp_", 0), 0u) << f;
}

TEST(ModelAddText, IdLongerThanItsFieldWarnsOncePerKind) {
    auto d = TestDeck::FromText(NodesDeck(2));
    ASSERT_TRUE(d->Loaded());
    // Both ids have nine digits, one more than the short-format limit of eight. Only the first one
    // is expected to log the warning, so the warning is logged once per kind.
    d->Model().NewKeyword("*NODE\n123456789,1.0,2.0,3.0\n");
    d->Model().NewKeyword("*NODE\n223456789,1.0,2.0,3.0\n");
    EXPECT_EQ(d->Model().LastCount(kind::Node, nullptr), 4);
    const std::vector<std::string> log = LaterLog(d->Model());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Warning -*NODE_NODE ID(123456789) is more than 8 digits"), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("is more than") != std::string::npos; }),
              1);
}

TEST(ModelAddText, IdLengthIsNotCheckedWhileLoading) {
    // The same nine-digit id, read from the deck during the load, logs no length warning.
    auto d = TestDeck::FromText("*KEYWORD\n*NODE\n123456789,1.0,2.0,3.0\n*END\n");
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Model().LastCount(kind::Node, nullptr), 1);
    EXPECT_EQ(d->Log().find("is more than"), std::string::npos);
}

TEST(ModelAddText, LongFormatAllowsSixteenDigits) {
    auto d = TestDeck::FromText(NodesDeck(1));
    // With long format set, the limit rises to 16 digits, so the nine-digit node passes without a
    // warning.
    d->Model().SetLongFmt(1);
    d->Model().NewKeyword("*NODE\n123456789,1.0,2.0,3.0\n");
    // The check is called directly with an 18-digit id. It returns 1 and logs the 16-digit warning
    // that is counted below.
    EXPECT_EQ(d->Model().CheckKeywordIDLenWithIDField(123456789012345678LL, kind::Node, 1, 0, 0), 1);
    const std::vector<std::string> log = LaterLog(d->Model());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Warning -*NODE_NODE ID(123456789012345678) is more than 16 digits"),
              1);
}

TEST(ModelAddText, TextIntoAModelWithoutInput) {
    modeltest::TempDir dir;
    // This model never loaded a file, yet added text still creates subsystem 1 to hold the new
    // node.
    KwdModel model(1);
    model.SetCurPath(dir.Path());
    model.NewKeyword("*NODE\n5,1.0,2.0,3.0\n");
    EXPECT_EQ(model.LastCount(kind::Node, nullptr), 1);
    ASSERT_NE(model.GetSubsysObj(1), nullptr);
    EXPECT_EQ(model.GetSubsysObj(1)->GetPID(), 0);
    // The input file is the temporary file, removed after reading.
    const char* name = model.GetSubsysObj(1)->GetFn();
    ASSERT_NE(name, nullptr);
    EXPECT_NE(std::string(name).find("temp_"), std::string::npos);
    // The name stays recorded on the subsystem although the file itself has already been removed.
    EXPECT_FALSE(KwdUtility::FileExists(name));
}

TEST(ModelAddText, DuplicatePartReplacesTheStoredOne) {
    auto d = TestDeck::FromText("*KEYWORD\n*PART\nfirst\n1,1,1\n*END\n");
    ASSERT_TRUE(d->Loaded());
    // Part 1 is given again with a new heading. The count stays at 1, and the stored record shows
    // the new title.
    d->Model().NewKeyword("*PART\nsecond\n1,2,2\n");
    EXPECT_EQ(d->Model().LastCount(kind::Part, nullptr), 1);
    EXPECT_EQ(readertest::Text(d->Record(kind::Part, 1), 2, 10), "second");
}
