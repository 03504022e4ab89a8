/*
 * Tests the line readers and writers of deck files: KwdInputFile, which reads through windows of a
 * file mapping and can also write lines, and KwdFile, which reads through a file handle or writes
 * through a stream. ReadAll drains a reader through Get1Line, and Expected gives the text a cut
 * line must come back as. Both readers are held to the same expected lines across window ends,
 * carriage-return endings, rewinds and line seeks, and the writers are checked for configured line
 * endings, comment-out mode and refused paths.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "schema/config.h"
#include "support/model_test_util.h"
#include "util/file_map.h"
#include "util/line_file.h"

using namespace modeltest;

namespace {

// What Get1Line must give for one source line: the line with its '\n' when it
// fits, else its first max characters.
std::string Expected(const std::string& line, bool hasNewline, int max) {
    // The newline counts toward max: with max 4, "abcd" and its '\n' make five characters, so only
    // "abcd" is expected.
    std::string full = hasNewline ? line + "\n" : line;
    return full.size() <= static_cast<size_t>(max) ? full : full.substr(0, max);
}

template <class Reader>
std::vector<std::string> ReadAll(Reader& r, int max, int* lastResult = nullptr) {
    std::vector<std::string> out;
    std::vector<char> buf(static_cast<size_t>(max) + 1);
    int n;
    while ((n = r.Get1Line(buf.data(), max)) > 0) {
        EXPECT_EQ(static_cast<size_t>(n), std::string(buf.data()).size());
        out.emplace_back(buf.data());
    }
    if (lastResult) *lastResult = n;
    return out;
}

TEST(LineFile, ReadWindowGrowsWithFile) {
    struct Case {
        unsigned long long size;
        long long window;
    } cases[] = {{0, 8192},        {200000, 8192},       {400000, 8192},          {409600, 9216},
                 {1000000, 20480}, {300000000, 4194304}, {5000000000ULL, 4194304}};
    // The window stays 8192 bytes up to 400000 bytes, then grows with the file (409600 gives 9216,
    // 1000000 gives 20480) and stops at 4194304, which the two largest sizes share.
    for (const auto& c : cases) EXPECT_EQ(KwdInputFile::ReadWindowSizeFor(c.size), c.window) << c.size;
}

// A cut line loses its remainder and its line end: with max 4, "abcd\nk\n" gives "abcd" then
// "k\n", and no empty line for the '\n' right after the cut. An empty file gives no lines, and a
// last line without an end comes back as it is.
TEST(LineFile, SmallFilesLineByLine) {
    struct Case {
        const char* content;
        int max;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nbb\nccc", 256, {"a\n", "bb\n", "ccc"}},
        {"a\nbb\nccc\n", 256, {"a\n", "bb\n", "ccc\n"}},
        {"", 256, {}},
        {"\n\n", 256, {"\n", "\n"}},
        {"*NODE\r\n1,0,0,0\r\n", 256, {"*NODE\r\n", "1,0,0,0\r\n"}},
        {"abcdefghij\nk\n", 4, {"abcd", "k\n"}},
        {"abcd\nk\n", 4, {"abcd", "k\n"}},  // exactly max characters before the line end
        {"abcd", 4, {"abcd"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string path = dir.File("lines.k");
        WriteFile(path, c.content);
        KwdInputFile in(path.c_str(), 0, 0);
        ASSERT_TRUE(in.IsOk());
        // Starts at 1 so that the check after ReadAll proves the last result was really 0.
        int last = 1;
        EXPECT_EQ(ReadAll(in, c.max, &last), c.lines) << c.content;
        EXPECT_EQ(last, 0);
        char buf[8];
        EXPECT_EQ(in.Get1Line(buf, 4), 0);  // stays at the end
        // The same through the read()-based reader.
        KwdFile kf(path);
        ASSERT_EQ(kf.OpenFileHd(), 1);
        EXPECT_EQ(ReadAll(kf, c.max), c.lines) << c.content;
    }
}

TEST(LineFile, LongLineInsideWindowIsCutAndSkipped) {
    TempDir dir;
    std::string path = dir.File("long.k");
    WriteFile(path, std::string(300, 'x') + "\nnext\n");
    KwdInputFile in(path.c_str(), 0, 0);
    char buf[257];
    // The 300-character line comes back as its first 256 characters; the 44 left and their '\n'
    // are skipped, so the next call starts at "next".
    EXPECT_EQ(in.Get1Line(buf, 256), 256);
    EXPECT_EQ(std::string(buf), std::string(256, 'x'));
    EXPECT_EQ(in.Get1Line(buf, 256), 5);
    EXPECT_STREQ(buf, "next\n");
}

// Lines of every length up to beyond the limit, across many window ends:
// each comes back whole or cut at the limit, and the end of file comes only at
// the true end.
TEST(LineFile, LinesAcrossWindowEnds) {
    TempDir dir;
    std::mt19937 rng(7);
    for (int round = 0; round < 4; ++round) {
        std::vector<std::string> src;
        std::string content;
        while (content.size() < 300000) {
            int len = static_cast<int>(rng() % 400);
            // About one line in fifty is 9000 to 20999 characters, longer than the 8192-byte
            // window this file of about 300000 bytes gets, so such a line must be skipped across
            // one or more window ends.
            if (rng() % 50 == 0) len = 9000 + static_cast<int>(rng() % 12000);  // longer than a window
            std::string line;
            // Letters shift with the round, so each round writes different content.
            for (int i = 0; i < len; ++i) line += static_cast<char>('a' + (i + round) % 26);
            src.push_back(line);
            content += line + "\n";
        }
        // Even rounds end with '\n'; odd rounds add a tail with no end, which must still come back
        // as the last line before the end of file.
        bool lastHasNewline = round % 2 == 0;
        if (!lastHasNewline) {
            src.push_back("tail without end");
            content += src.back();
        }
        std::string path = dir.File("big.k");
        WriteFile(path, content);
        std::vector<std::string> want;
        // Every line but a final tail without '\n' is expected with its newline, or cut to 256
        // characters when longer.
        for (size_t i = 0; i < src.size(); ++i)
            want.push_back(Expected(src[i], i + 1 < src.size() || lastHasNewline, 256));
        KwdInputFile in(path.c_str(), 0, 0);
        EXPECT_EQ(in.GetReadWindowSize(), 8192);
        EXPECT_EQ(ReadAll(in, 256), want) << "round " << round;
        KwdFile kf(path);
        ASSERT_EQ(kf.OpenFileHd(), 1);
        EXPECT_EQ(ReadAll(kf, 256), want) << "round " << round;
        // Read again after a rewind.
        in.RewindFile();
        // After RewindFile the same object reads the whole file again from its start.
        EXPECT_EQ(ReadAll(in, 256), want);
    }
}

// A file that ends lines with a lone "\r" is cut there too, and at "\r\n" and "\n";
// the "\r" stays in the line, the "\n" after it is passed, across window ends as well.
TEST(LineFile, LoneCarriageReturnsEndLines) {
    // With max 4, "abc\r\nk\r" gives "abc\r" and passes over the '\n'. In "abcd\r\nk\r" the cut at
    // four characters drops the whole "\r\n".
    struct Case {
        const char* content;
        int max;
        std::vector<std::string> lines;
    } cases[] = {
        {"*NODE\r1,0,0,0\r*END\r", 256, {"*NODE\r", "1,0,0,0\r", "*END\r"}},
        {"a\rbb\r\ncc\ndd\r\re", 256, {"a\r", "bb\r", "cc\n", "dd\r", "\r", "e"}},
        {"abcdefghij\rk\r", 4, {"abcd", "k\r"}},
        {"abcd\r\nk\r", 4, {"abcd", "k\r"}},
        {"abc\r\nk\r", 4, {"abc\r", "k\r"}},
        {"x\r", 256, {"x\r"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string path = dir.File("cr.k");
        WriteFile(path, c.content);
        KwdInputFile in(path.c_str(), 0, 0);
        EXPECT_EQ(ReadAll(in, c.max), c.lines) << c.content;
    }

    std::mt19937 rng(11);
    const char* const ends[] = {"\r", "\r\n", "\n"};
    std::string content;
    std::vector<std::string> want;
    for (int i = 0; content.size() < 300000; ++i) {
        int len = static_cast<int>(rng() % 300);
        if (rng() % 50 == 0) len = 9000 + static_cast<int>(rng() % 12000);
        const std::string line(static_cast<size_t>(len), static_cast<char>('a' + i % 26));
        // The first line always ends with a lone '\r'; the others take "\r", "\r\n" or "\n" at
        // random.
        const std::string end = i == 0 ? "\r" : ends[rng() % 3];
        content += line + end;
        // A line keeps only the first character of its end, so "\r\n" leaves "\r". A line of 256
        // or more characters is cut to 256 with no end at all: a line of exactly 256 has no room
        // for its '\r'.
        want.push_back(len >= 256 ? line.substr(0, 256) : line + end.substr(0, 1));
    }
    std::string path = dir.File("big_cr.k");
    WriteFile(path, content);
    KwdInputFile in(path.c_str(), 0, 0);
    // Two passes with a rewind between them; ASSERT stops at the first differing line so the
    // report names it.
    for (int pass = 0; pass < 2; ++pass, in.RewindFile()) {
        const std::vector<std::string> got = ReadAll(in, 256);
        ASSERT_EQ(got.size(), want.size()) << "pass " << pass;
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "pass " << pass << ", line " << i;
    }
}

TEST(LineFile, LongLineRunningPastSeveralWindows) {
    TempDir dir;
    std::string path = dir.File("huge_line.k");
    WriteFile(path, "first\n" + std::string(40000, 'y') + "\nafter\n");
    KwdInputFile in(path.c_str(), 0, 0);
    // The 40000-character line spans several 8192-byte windows; only its first 256 characters come
    // back, and reading resumes at "after".
    std::vector<std::string> want = {"first\n", std::string(256, 'y'), "after\n"};
    EXPECT_EQ(ReadAll(in, 256), want);
}

TEST(LineFile, ReadingNeverCreatesOrChangesTheFile) {
    TempDir dir;
    std::string missing = dir.File("missing.k");
    // Opening a missing path for reading fails, and the path must still not exist afterwards.
    KwdInputFile none(missing.c_str(), 0, 0);
    EXPECT_FALSE(none.IsOk());
    char buf[16];
    EXPECT_LT(none.Get1Line(buf, 8), 1);
    EXPECT_FALSE(Exists(missing));

    std::string path = dir.File("deck.k");
    WriteFile(path, "*KEYWORD\n*END\n");
    // With read-only permissions the open still succeeds, and the descriptor behind the mapping
    // must be opened O_RDONLY.
    chmod(path.c_str(), 0444);
    KwdInputFile in(path.c_str(), 0, 0);
    ASSERT_TRUE(in.IsOk());
    EXPECT_EQ(fcntl(in.m_map.GetFd(), F_GETFL) & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(ReadAll(in, 256), (std::vector<std::string>{"*KEYWORD\n", "*END\n"}));
    // Output through an object opened for reading is dropped: EndOutput still returns 0 and the
    // file keeps its text.
    in.OutputLine2FileOrBuf("*NODE");  // a reader never writes
    EXPECT_EQ(in.EndOutput(), 0);
    EXPECT_EQ(ReadFile(path), "*KEYWORD\n*END\n");
}

TEST(LineFile, WrittenLinesEndAsConfigured) {
    TempDir dir;
    struct Case {
        int ending;
        size_t bytes;
        const char* content;
    } cases[] = {{0, 9, "a\nbb\nccc\n"}, {1, 12, "a\r\nbb\r\nccc\r\n"}};
    for (const auto& c : cases) {
        // The configured ending sets the line end written: 0 gives "\n" and 1 gives "\r\n", so the
        // three lines take 9 or 12 bytes.
        KwdConfig::m_pInstance->SetCfgOutputFileEnding(c.ending);
        std::string path = dir.File("out.k");
        {
            KwdInputFile out(path.c_str(), 100000, 4096);
            ASSERT_TRUE(out.IsOk());
            out.OutputLine2FileOrBuf("a");
            // A null line writes nothing; the expected content has only three lines.
            out.OutputLine2FileOrBuf(nullptr);
            out.OutputLine2FileOrBuf("bb");
            out.OutputLine2FileOrBuf("ccc");
            EXPECT_EQ(out.EndOutput(), 0);
            EXPECT_EQ(out.EndOutput(), 0);  // a second end changes nothing
            // A line written after EndOutput must not reach the file.
            out.OutputLine2FileOrBuf("late");
        }
        EXPECT_EQ(ReadFile(path).size(), c.bytes);
        EXPECT_EQ(ReadFile(path), c.content);
        struct stat st;
        stat(path.c_str(), &st);
        // The written file must have mode 0600.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // The ending is a shared setting, put back to 0 so that later tests write "\n".
    KwdConfig::m_pInstance->SetCfgOutputFileEnding(0);
}

TEST(LineFile, CommentOutModeAndReadBack) {
    TempDir dir;
    std::string path = dir.File("initss.k");
    KwdInputFile f(path.c_str(), FileAccess::Create);
    f.OutputLine2FileOrBuf("*INITIAL_STRESS_SHELL");
    // While comment-out mode is on, a keyword line is written with "*COMMENT " before it, and a
    // data line such as "1 2 3" is written as it is.
    f.SetOutputKwdcmted(true);
    f.OutputLine2FileOrBuf("*NODE");
    f.OutputLine2FileOrBuf("1 2 3");
    f.SetOutputKwdcmted(false);
    // The same object reads back what it wrote.
    f.RewindFile();
    EXPECT_EQ(ReadAll(f, 256), (std::vector<std::string>{"*INITIAL_STRESS_SHELL\n", "*COMMENT *NODE\n", "1 2 3\n"}));
    // Written after a full read-back, "more" lands at the end, so the next read-back has four
    // lines.
    f.OutputLine2FileOrBuf("more");
    f.RewindFile();
    EXPECT_EQ(ReadAll(f, 256).size(), 4u);
    EXPECT_EQ(f.EndOutput(), 0);
    EXPECT_EQ(ReadFile(path), "*INITIAL_STRESS_SHELL\n*COMMENT *NODE\n1 2 3\nmore\n");
}

TEST(LineFile, OutputRefusesSymlinks) {
    TempDir dir;
    std::string target = dir.File("target.k");
    WriteFile(target, "keep\n");
    std::string link = dir.File("link.k");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // Opening a symlink for output fails, and the file it points to keeps its text.
    KwdInputFile out(link.c_str(), 1000, 1000);
    EXPECT_FALSE(out.IsOk());
    EXPECT_EQ(ReadFile(target), "keep\n");
}

TEST(LineFile, KwdFileSeeksToLines) {
    TempDir dir;
    std::string path = dir.File("lines.txt");
    std::string content;
    for (int i = 1; i <= 5000; ++i) content += "line " + std::to_string(i) + "\n";
    WriteFile(path, content);
    KwdFile f(path);
    ASSERT_EQ(f.OpenFileHd(), 1);
    EXPECT_EQ(f.FileSize(), content.size());
    char buf[64];
    struct Step {
        long long from, to;
        int ok;
        const char* line;
    } steps[] = {{1, 5, 1, "line 5\n"},    {6, 3, 1, "line 3\n"}, {4, 4, 1, "line 4\n"}, {5, 4999, 1, "line 4999\n"},
                 {5000, 1, 1, "line 1\n"}, {2, 5001, 0, ""},      {1, 9000, 0, ""}};
    for (const auto& s : steps) {
        EXPECT_EQ(f.SeekLineToLine(s.from, s.to), s.ok) << s.to;
        if (s.ok) {
            EXPECT_GT(f.Get1Line(buf, 63), 0);
            EXPECT_STREQ(buf, s.line);
        }
    }
    KwdFile missing(dir.File("nothing.txt"));
    // OpenFileHd returns 0 for a missing file and leaves no valid handle.
    EXPECT_EQ(missing.OpenFileHd(), 0);
    EXPECT_FALSE(missing.HdValid());
}

TEST(LineFile, KwdFileStreamOutput) {
    TempDir dir;
    std::string path = dir.File("stream.k");
    KwdFile f(path);
    ASSERT_TRUE(f.OpenFileStm());
    f.OutputLine2FileOrBuf("*PART");
    // With SetCommentOut(1) the next keyword line gets "*COMMENT " before it; SetOutputOff(1) then
    // drops lines, so "dropped" never reaches the file.
    f.SetCommentOut(1);
    f.OutputLine2FileOrBuf("*PART");
    f.SetOutputOff(1);
    f.OutputLine2FileOrBuf("dropped");
    f.Close();
    EXPECT_EQ(ReadFile(path), "*PART\n*COMMENT *PART\n");
}

}  // namespace
