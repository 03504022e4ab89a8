// The model log: line format, messages, undefined references, and the files
// a model makes and removes.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/model_fixture.h"
#include "util/initial_temp_file.h"

using namespace modeltest;

namespace {

using LogTest = ModelTest;

TEST_F(LogTest, LineFormat) {
    // The time is taken before logging, so the stamp's hour can be compared with it.
    time_t before = time(nullptr);
    model->LogMsg("Load model: deck.k", "");
    model->LogMsg("Invalid entity ID! ", "** Prog Error:");
    // Empty text writes no line, even with a suffix, which is why only two lines are expected.
    model->LogMsg("", "dropped");
    model->CloseLogFile();
    ASSERT_EQ(model->GetLogFiles().size(), 1u);
    std::string path = model->GetLogFiles()[0];
    std::string leaf = path.substr(path.rfind('/') + 1);
    // Log names start with Kwd_Log_ and end in .log.
    EXPECT_EQ(leaf.rfind("Kwd_Log_", 0), 0u);
    EXPECT_EQ(leaf.substr(leaf.size() - 4), ".log");
    auto lines = SplitLines(ReadFile(path));
    ASSERT_EQ(lines.size(), 2u);
    // "%d:%d:%d   :%s %s" with the local time, not padded.
    struct tm t;
    localtime_r(&before, &t);
    int h, m, s;
    char rest[128];
    // The width 127 keeps the scan inside the 128-byte buffer.
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "%d:%d:%d   :%127[^\n]", &h, &m, &s, rest), 4);
    EXPECT_EQ(h, t.tm_hour);
    EXPECT_EQ(std::string(rest), "Load model: deck.k");
    // The fields are not zero-padded: 9:05:03 is written as 9:5:3.
    std::string stamp = std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
    EXPECT_EQ(lines[0], stamp + "   :Load model: deck.k");
    // Text and suffix are joined by one space. The text's own trailing space makes two.
    EXPECT_EQ(lines[1].substr(lines[1].find("   :")), "   :Invalid entity ID!  ** Prog Error:");
}

TEST_F(LogTest, EmptyTextOpensNoFile) {
    model->LogMsg("", "");
    model->LogMsg("", "extra");
    EXPECT_FALSE(model->IsLogOpen());
    EXPECT_TRUE(model->GetLogFiles().empty());
    // Passes if CVDATA is absent or empty.
    EXPECT_FALSE(Exists(dir.File("CVDATA")) && !ListDir(dir.File("CVDATA")).empty());
}

TEST_F(LogTest, ClosedLogReopensUnderANewName) {
    model->LogMsg("first", "");
    model->CloseLogFile();
    model->LogMsg("second", "");
    model->CloseLogFile();
    ASSERT_EQ(model->GetLogFiles().size(), 2u);
    EXPECT_NE(model->GetLogFiles()[0], model->GetLogFiles()[1]);
    // LogLines reads both files in order, each holding its one line.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(LogTest, ErrorMessages) {
    struct Case {
        int type;
        const char* line;
    } cases[] = {
        {9, "NSTACK too small in DB_QuickSortId  ** Prog Error:"},
        {10, "System did not allocate requested memory! Serious System Error  ** Error:"},
        {11, "Invalid entity ID!  ** Prog Error:"},
        {12, "Entity Kind is not valid! Must be defined!  ** Prog Error:"},
        {13, "Element Type is not valid! Must be defined!  ** Prog Error:"},
        {1, "NOT USED!  ** Prog Error:"},
        {99, "NOT USED!  ** Prog Error:"},
    };
    // Types 9 to 13 have their own messages. Any other type logs "NOT USED!".
    for (const auto& c : cases) model->ErrorMsg(c.type);
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].line);
}

TEST_F(LogTest, ReadingMessageCounters) {
    // Type 1 counts a warning and type 2 an error. Types 3 and 0 count neither.
    for (int type : {1, 1, 2, 3, 0}) model->SetKeywordReadingMessage(type);
    EXPECT_EQ(model->GetReadingWarnings(), 2);
    EXPECT_EQ(model->GetReadingErrors(), 1);
}

TEST_F(LogTest, UndefinedReferencesAreCappedPerKind) {
    for (int id = 1; id <= 60; ++id) model->HarbexDataNotFoundWarning(kind::Node, id, "PART", 5);
    model->HarbexDataNotFoundWarning(kind::Part, 8, "ELEMENT_SHELL", 0);
    auto lines = LogLines();
    EXPECT_EQ(Count(lines, "Warning - NODE "), 50);
    EXPECT_EQ(lines[0], "Warning - NODE 1 not found:");
    EXPECT_EQ(lines[1], "  Referenced in PART ID = 5");
    EXPECT_EQ(lines[100], "This is the last warning message for - NODE");
    EXPECT_EQ(lines[101], "Warning - PART 8 not found:");
    EXPECT_EQ(lines[102], "  Referenced in ELEMENT_SHELL");
    // 100 node lines, the closing line, and 2 lines for PART 8.
    EXPECT_EQ(lines.size(), 103u);
    // 50 node warnings plus 1 for PART 8. Warnings past the cap are not counted.
    EXPECT_EQ(model->GetReadingWarnings(), 51);
}

TEST_F(LogTest, UndefinedReferenceOncePerReferrer) {
    struct Call {
        int kind;
        long long id;
        const char* referrer;
        long long refId;
        int logged;
    } calls[] = {{kind::Node, 7, "PART", 1, 1},  {kind::Node, 7, "PART", 1, 0},
                 {kind::Node, 7, "PART", 2, 1},  {kind::Node, 7, "SET_NODE", 1, 1},
                 {kind::Node, 7, nullptr, 1, 0}, {kind::CommaSeparatedValues, 7, "PART", 1, 0},
                 {1446, 7, "PART", 1, 0},        {-1, 7, "PART", 1, 0},
                 {1445, 7, "PART", 1, 1}};
    size_t before = 0;
    for (const auto& c : calls) {
        model->HarbexDataNotFoundWarning(c.kind, c.id, c.referrer, c.refId);
        size_t now = LogLines().size();
        // A repeat of the same kind, id, referrer and referrer id logs nothing. A new referrer id
        // or referrer logs two lines. A null referrer and the kinds CommaSeparatedValues, 1446 and
        // -1 log nothing.
        EXPECT_EQ(now - before, c.logged ? 2u : 0u) << c.kind << " " << (c.referrer ? c.referrer : "null");
        before = now;
    }
    EXPECT_EQ(model->UndefEntRecordArray_AddOneItem(kind::Node, 7, "PART", 1), 0);
    // 0 for a reference already recorded, 1 for a new one.
    EXPECT_EQ(model->UndefEntRecordArray_AddOneItem(kind::Node, 8, "PART", 1), 1);
}

TEST_F(LogTest, QuestionIsAnsweredNo) {
    // Both calls return 0, the answer "no".
    EXPECT_EQ(Orvanta_QuestionDialog("Save?", "Warning", 4), 0);
    EXPECT_EQ(Orvanta_QuestionDialog(std::string("Warning"), nullptr, 0), 0);
}

// ---- Files a model makes ----------------------------------------------------------------------

TEST_F(LogTest, DestroyedModelRemovesItsOwnFilesOnly) {
    // The fixture's directory holds the CVDATA folder where models put their database and log
    // files.
    std::string data = dir.File("CVDATA");
    AddFile("deck.k");
    StoreNode(1, 0);
    auto r = Record(kind::KeywordComment);
    model->NewEntity(1, kind::Mat, 32, r.data());
    model->SetLoading(true);  // the lines of a load: their log goes with the model
    model->LogMsg("one", "");
    model->CloseLogFile();
    model->LogMsg("two", "");
    std::string extra = data + "/copy_of_block.k";
    WriteFile(extra, "x");
    // Registers the file to be removed together with the model.
    model->AddOwnTempFile(extra);
    // Files of others: another model's database file and log, and the user's own.
    auto other = NewModel(2);
    other->NewEntity(1, kind::Mat, 32, r.data());
    other->SetLoading(true);
    other->LogMsg("other", "");
    // User files with the same extensions must survive both models.
    WriteFile(data + "/old.db", "");
    WriteFile(data + "/notes.log", "");
    std::vector<std::string> own;
    for (int cls : {DBF_NODE, DBF_ENT}) own.push_back(model->GetDBFile(cls)->GetFileName());
    for (const auto& f : model->GetLogFiles()) own.push_back(f);
    own.push_back(extra);
    for (const auto& f : own) EXPECT_TRUE(Exists(f)) << f;
    // Its database files are locked while it lives.
    int fd = open(own[0].c_str(), O_RDONLY);
    // The non-blocking exclusive lock fails while the model holds its database file.
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
    model.reset();
    // Database files, both logs and the registered file all go with the model.
    for (const auto& f : own) EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(Exists(other->GetDBFile(DBF_ENT)->GetFileName()));
    EXPECT_TRUE(Exists(data + "/old.db"));
    EXPECT_TRUE(Exists(data + "/notes.log"));
    other->CloseLogFile();
    // The other model's log still exists after being closed. It is removed only when that model
    // goes, because it was written during a load.
    EXPECT_TRUE(Exists(other->GetLogFiles()[0]));
    std::string otherLog = other->GetLogFiles()[0];
    other.reset();
    EXPECT_FALSE(Exists(otherLog));
    auto left = ListDir(data);
    std::sort(left.begin(), left.end());
    // Only the user's two files remain.
    EXPECT_EQ(left, (std::vector<std::string>{"notes.log", "old.db"}));
}

TEST_F(LogTest, SweepSkipsTheFilesOfLiveModels) {
    std::string data = dir.File("CVDATA");
    StoreNode(1, 0);
    model->LogMsg("kept", "");
    model->CloseLogFile();
    WriteFile(data + "/left_by_a_crash.db", "");
    // The sweep removes only the leftover file, so it reports 1 and keeps the live model's
    // database file and log.
    EXPECT_EQ(KwdUtility::RemoveTempFiles(dir.Path().c_str()), 1);
    EXPECT_TRUE(Exists(model->GetDBFile(DBF_NODE)->GetFileName()));
    EXPECT_TRUE(Exists(model->GetLogFiles()[0]));
    EXPECT_FALSE(Exists(data + "/left_by_a_crash.db"));
    EXPECT_EQ(ReadNodeX(1), -1.0);  // not merged yet
    model->UpdateNewIdList(kind::Node);
    // The merge found the node in the database file the sweep left alone.
    EXPECT_EQ(ReadNodeX(1), 0.0);
}

TEST_F(LogTest, LogOfAFailedLoadStays) {
    model->LogMsg("Load model: broken.k", "");
    model->CloseLogFile();
    // Keeps the logs made so far. The log of a later load is still removed with the model.
    model->KeepLogFiles();
    std::string kept = model->GetLogFiles()[0];
    model->SetLoading(true);
    model->LogMsg("later", "");
    std::string later = model->GetLogFiles()[1];
    model.reset();
    EXPECT_TRUE(Exists(kept));
    EXPECT_FALSE(Exists(later));
}

// An edit's message is on disk while the log is still open, and stays when the model goes;
// the logs of a load and of a write, with nothing else in them, go with the model.
TEST_F(LogTest, MessageOutsideALoadIsOnDiskAtOnceAndStays) {
    model->SetLoading(true);
    model->LogMsg("Load model: deck.k", "");
    model->SetLoading(false);
    model->CloseLogFile();
    // Outside a load a message opens a second log.
    model->LogMsg("Warning - edit refused", "");
    ASSERT_TRUE(model->IsLogOpen());
    ASSERT_EQ(model->GetLogFiles().size(), 2u);
    const std::string load = model->GetLogFiles()[0], edit = model->GetLogFiles()[1];
    // The line is already on disk before the log is closed.
    EXPECT_NE(ReadFile(edit).find("   :Warning - edit refused\n"), std::string::npos);
    model->LogMsg("second", "");
    EXPECT_NE(ReadFile(edit).find("   :second\n"), std::string::npos);
    model.reset();
    EXPECT_FALSE(Exists(load));
    ASSERT_TRUE(Exists(edit));
    // The load log is gone. The edit log stays with its two lines.
    EXPECT_EQ(SplitLines(ReadFile(edit)).size(), 2u);
    // The model leaves this log behind, so the test removes it itself.
    unlink(edit.c_str());
}

TEST_F(LogTest, InitialStateFileCountsAndGoes) {
    std::string path = dir.File("1_initss_5_7_14_30_12.k");
    {
        IniTmpFile f(path);
        ASSERT_TRUE(f.GetFile().IsOk());
        f.GetFile().OutputLine2FileOrBuf("*INITIAL_STRESS_SHELL");
        // AddItem returns the running count for that keyword: 2, then 2 + 1 = 3. The ramp variant
        // has its own count of 2, and the strain shell 4.
        EXPECT_EQ(f.AddItem(kwcode::InitialFoamReferenceGeometry, 2), 2);
        EXPECT_EQ(f.AddItem(kwcode::InitialFoamReferenceGeometry, 1), 3);
        EXPECT_EQ(f.AddItem(kwcode::InitialFoamReferenceGeometryRamp, 2), 2);
        EXPECT_EQ(f.AddItem(kwcode::InitialStrainShell, 4), 4);
        const int rows = KwdUtility::GetKeywordSubkindCount(initial_group);
        const int row12 = KwdUtility::GetEntitySubkind(initial_group, kwcode::InitialFoamReferenceGeometry);
        const int row13 = KwdUtility::GetEntitySubkind(initial_group, kwcode::InitialFoamReferenceGeometryRamp);
        ASSERT_GE(row12, 1);
        ASSERT_GE(row13, 1);
        ASSERT_LE(row12, rows);
        ASSERT_LE(row13, rows);
        std::vector<int> perSubkind(static_cast<size_t>(rows), 0);
        // Kind Initial totals 5: 3 for the foam geometry plus 2 for its ramp. The strain-shell
        // items are not counted here.
        EXPECT_EQ(f.GetInitKeywordCountInTempfile(kind::Initial, perSubkind.data(), rows), 5);
        EXPECT_EQ(perSubkind[row12 - 1], 3);
        EXPECT_EQ(perSubkind[row13 - 1], 2);
        // A buffer too short for a variant's row counts the total and writes only the rows it has.
        const int shortRows = std::min(row12, row13) - 1;
        std::vector<int> shortBuf(static_cast<size_t>(shortRows) + 1, -7);
        EXPECT_EQ(f.GetInitKeywordCountInTempfile(kind::Initial, shortBuf.data(), shortRows), 5);
        EXPECT_EQ(shortBuf.back(), -7);
        EXPECT_EQ(f.GetInitKeywordCountInTempfile(kind::Initial, nullptr), 5);
        // The header line written by hand adds nothing. Counts come only from AddItem.
        EXPECT_EQ(f.GetInitKeywordCountInTempfile(kind::InitialStressShell, nullptr), 0);
        f.GetFile().RewindFile();
        char line[300];
        EXPECT_GT(f.GetFile().Get1Line(line, 256), 0);
        // The line written first is read back from the start of the file.
        EXPECT_STREQ(line, "*INITIAL_STRESS_SHELL\n");
        EXPECT_TRUE(Exists(path));
    }
    // The file is removed when IniTmpFile goes out of scope.
    EXPECT_FALSE(Exists(path));
}

}  // namespace
