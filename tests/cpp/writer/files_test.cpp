// Output files: a write goes to a new file made exclusively beside its target and
// replaces the target by rename only when it succeeded; a failed write leaves every
// target as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "support/writer_test_util.h"
#include "writer/core/output_file.h"

namespace {

// A deck with one part and one node, enough for WriteModel to produce a file. It is used by the
// WriterFiles tests.
const char* kDeck =
    "*KEYWORD\n"
    "*PART\n"
    "plate\n"
    "         1         1         1\n"
    "*NODE\n"
    "       1             0.0             0.0             0.0\n"
    "*END\n";

// Returns true when any entry of dir starts with "temp_". Every temporary name these tests meet
// carries that prefix (temp_out.k.1, temp_adir).
bool HasTempFiles(const std::string& dir) {
    for (const std::string& n : modeltest::ListDir(dir))
        if (n.rfind("temp_", 0) == 0) return true;
    return false;
}

// The first temporary name is "temp_" plus the target's file name, in the target's directory.
// Because a file already holds that name, ".1" is appended and the existing file is never opened.
TEST(WriterOutputFile, TemporaryNameIsFreshAndExclusive) {
    modeltest::TempDir dir;
    const std::string target = dir.File("out.k");
    // A file that already has the first temporary name is left alone.
    modeltest::WriteFile(dir.File("temp_out.k"), "someone else's file\n");
    {
        KwdOutputFile f(target, "\n");
        ASSERT_TRUE(f.IsOk());
        EXPECT_EQ(f.GetTempPath(), dir.File("temp_out.k.1"));
        // The order is lines, then EndOutput, then Commit. Commit puts the temporary file in place
        // of the target, so afterwards temp_out.k.1 no longer exists.
        f.OutputLine2FileOrBuf("*KEYWORD");
        ASSERT_TRUE(f.EndOutput());
        ASSERT_TRUE(f.Commit());
    }
    EXPECT_EQ(modeltest::ReadFile(dir.File("temp_out.k")), "someone else's file\n");
    EXPECT_EQ(modeltest::ReadFile(target), "*KEYWORD\n");
    EXPECT_FALSE(modeltest::Exists(dir.File("temp_out.k.1")));
}

TEST(WriterOutputFile, ALinkAtTheTemporaryNameIsNotFollowed) {
    modeltest::TempDir dir;
    const std::string victim = dir.File("victim.txt");
    modeltest::WriteFile(victim, "keep me\n");
    // The first temporary name is made a symbolic link to the victim file.
    ASSERT_EQ(symlink(victim.c_str(), dir.File("temp_out.k").c_str()), 0);
    {
        KwdOutputFile f(dir.File("out.k"), "\n");
        ASSERT_TRUE(f.IsOk());
        // The link is not written through. A different temporary name is taken instead.
        EXPECT_NE(f.GetTempPath(), dir.File("temp_out.k"));
        f.OutputLine2FileOrBuf("x");
    }  // dropped without Commit: its temporary file goes
    // Destroying f without Commit removed its temporary file and never created out.k, and the
    // linked file kept its text.
    EXPECT_EQ(modeltest::ReadFile(victim), "keep me\n");
    EXPECT_FALSE(modeltest::Exists(dir.File("temp_out.k.1")));
    EXPECT_FALSE(modeltest::Exists(dir.File("out.k")));
}

// The target exists with mode 0640 before the write. After the replacement it still has 0640. The
// "\r\n" given to the constructor ends every line written, as the file text shows.
TEST(WriterOutputFile, ReplacedTargetKeepsItsPermissions) {
    modeltest::TempDir dir;
    const std::string target = dir.File("out.k");
    modeltest::WriteFile(target, "old\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    KwdOutputFile f(target, "\r\n");
    f.OutputLine2FileOrBuf("new");
    ASSERT_TRUE(f.EndOutput());
    ASSERT_TRUE(f.Commit());
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(modeltest::ReadFile(target), "new\r\n");
}

TEST(WriterOutputFile, RewindTakesBackWhatFollowsTheMark) {
    modeltest::TempDir dir;
    KwdOutputFile f(dir.File("out.k"), "\n");
    f.OutputLine2FileOrBuf("one");
    // Mark records the position after "one". Rewind to it drops "two", and ReleaseMark is called
    // before "three" is written.
    const unsigned long long mark = f.Mark();
    f.OutputLine2FileOrBuf("two");
    f.Rewind(mark);
    f.ReleaseMark();
    f.OutputLine2FileOrBuf("three");
    ASSERT_TRUE(f.EndOutput());
    ASSERT_TRUE(f.Commit());
    EXPECT_EQ(modeltest::ReadFile(dir.File("out.k")), "one\nthree\n");
}

// The directory "missing" does not exist, so the temporary file cannot be made. The write returns
// 0, the target is never created, and the log names the temporary path. No "Time of close file"
// line shows the write stopped before any close.
TEST(WriterFiles, AFileThatCannotBeMadeFailsTheWriteAndChangesNothing) {
    auto deck = TestDeck::FromText(kDeck);
    ASSERT_TRUE(deck->Loaded());
    const std::string target = deck->Dir() + "/missing/out.k";
    EXPECT_EQ(writertest::WriteMerged(*deck, target), 0);
    EXPECT_FALSE(modeltest::Exists(target));
    EXPECT_TRUE(writertest::LogContains(deck->Model(), "Output file " + deck->Dir() + "/missing/temp_out.k not open"));
    EXPECT_FALSE(writertest::LogContains(deck->Model(), "Time of close file"));
}

TEST(WriterFiles, NoOutputNameWritesNothing) {
    auto deck = TestDeck::FromText(kDeck);
    // A null output name returns 0 and leaves no temporary file behind.
    EXPECT_EQ(deck->Model().WriteModel(KWD_OUT_NORMAL, nullptr, 0), 0);
    EXPECT_FALSE(HasTempFiles(deck->Dir()));
}

TEST(WriterFiles, AFailedWriteByInputFileLeavesEveryTargetAndRemovesItsFiles) {
    modeltest::TempDir out;
    auto deck = TestDeck::FromText(kDeck);
    ASSERT_TRUE(deck->Loaded());
    // A second input file of the model.
    deck->Model().AddNewSubsystem("sub.k", deck->Model().GetSubsystems().front()->GetID());
    std::vector<KwdSubsys*>& subs = deck->Model().GetSubsystems();
    ASSERT_EQ(subs.size(), 2u);
    modeltest::WriteFile(out.File("main.k"), "old main\n");
    // The second file cannot be made: the first is not put in place either.
    subs[0]->SetOutFn(out.File("main.k").c_str());
    subs[1]->SetOutFn(out.File("nowhere/sub.k").c_str());
    EXPECT_EQ(deck->Model().WriteModel(KWD_OUT_BYSUBSYSTEM, nullptr, 0), 0);
    EXPECT_EQ(modeltest::ReadFile(out.File("main.k")), "old main\n");
    EXPECT_FALSE(HasTempFiles(out.Path()));
    // Two input files given one name: refused before anything is written.
    subs[1]->SetOutFn(out.File("main.k").c_str());
    EXPECT_EQ(deck->Model().WriteModel(KWD_OUT_BYSUBSYSTEM, nullptr, 0), 0);
    EXPECT_EQ(modeltest::ReadFile(out.File("main.k")), "old main\n");
    EXPECT_FALSE(HasTempFiles(out.Path()));
    EXPECT_TRUE(writertest::LogContains(deck->Model(), "given to input files"));
}

// The target is a directory, so replacing it fails. The write returns 0 and logs "not replaced",
// and temp_adir is kept so the text written is not lost.
TEST(WriterFiles, ATargetThatCannotBeReplacedIsReportedAndItsTextKept) {
    auto deck = TestDeck::FromText(kDeck);
    const std::string target = deck->Dir() + "/adir";
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    EXPECT_EQ(writertest::WriteMerged(*deck, target), 0);
    EXPECT_TRUE(writertest::LogContains(deck->Model(), "Output file " + target + " not replaced"));
    EXPECT_TRUE(modeltest::Exists(deck->Dir() + "/temp_adir"));
}

TEST(WriterFiles, AModelIsWrittenAnyNumberOfTimes) {
    auto deck = TestDeck::FromText(kDeck);
    const std::string a = deck->Dir() + "/a.k", b = deck->Dir() + "/b.k";
    ASSERT_EQ(writertest::WriteMerged(*deck, a), 1);
    ASSERT_EQ(writertest::WriteMerged(*deck, b), 1);
    ASSERT_EQ(writertest::WriteMerged(*deck, a), 1);
    // Repeated writes, including to a name written before, give the same text once the date is
    // removed.
    EXPECT_EQ(writertest::WithoutDate(modeltest::ReadFile(a)), writertest::WithoutDate(modeltest::ReadFile(b)));
    // By input file as well, into the names the input files were given.
    deck->Model().GetSubsystems().front()->SetOutFn((deck->Dir() + "/c.k").c_str());
    ASSERT_EQ(deck->Model().WriteModel(KWD_OUT_BYSUBSYSTEM, nullptr, 0), 1);
    const std::string c = writertest::WithoutDate(modeltest::ReadFile(deck->Dir() + "/c.k"));
    EXPECT_NE(c.find("*NODE"), std::string::npos);
    EXPECT_FALSE(HasTempFiles(deck->Dir()));
}

}  // namespace
