/*
 * Tests a file mapping opened for update on an empty file and sized to three pages. It hands out
 * windows clipped at the file's end, grows, locks and closes. The file is then reopened read-only
 * to read back the text and to check that growth and reservation are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/model_test_util.h"
#include "util/file_map.h"

using namespace modeltest;

namespace {

TEST(FileMapping, WindowsAndGrowth) {
    TempDir dir;
    std::string path = dir.File("map.bin");
    WriteFile(path, "");
    KwdFileMapping m(path.c_str(), 3 * 4096, FileAccess::Update);
    ASSERT_TRUE(m.IsOk());
    EXPECT_EQ(m.FileSize(), 3u * 4096);
    char* p = m.GetData(100, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(m.CurMapSize(), 16u);
    ASSERT_TRUE(m.Reserve(100, 16));
    std::memcpy(p, "hello", 6);
    char* q = m.GetData(104, 8);  // inside the same window
    EXPECT_EQ(q, p + 4);
    // A window never runs past the end of the file.
    char* e = m.GetData(3 * 4096 - 10, 100);
    ASSERT_NE(e, nullptr);
    // A request for 100 bytes at 3*4096-10 gets only the 10 bytes left before the end, and a start
    // at exactly the file size gets null.
    EXPECT_EQ(m.CurMapSize(), 10u);
    EXPECT_EQ(m.GetData(3 * 4096, 1), nullptr);
    char* whole = m.MapWhole();
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole + 100, "hello");
    EXPECT_EQ(m.Realloc(10 * 4096), 1);
    whole = m.MapWhole();
    EXPECT_STREQ(whole + 100, "hello");
    EXPECT_FALSE(m.Reserve(10 * 4096 - 4, 8));  // beyond the file
    EXPECT_TRUE(m.Lock());
    m.Close();
    EXPECT_FALSE(m.IsOk());

    KwdFileMapping ro(path.c_str(), 0, FileAccess::Read);
    ASSERT_TRUE(ro.IsOk());
    EXPECT_STREQ(ro.GetData(100, 6), "hello");
    EXPECT_EQ(ro.Realloc(1), 0);
    EXPECT_FALSE(ro.Reserve(0, 1));
}

}  // namespace
