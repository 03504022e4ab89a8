// The arrays of the native facade after an edit: counts and rows come from the same table
// build, so a buffer sized by a count always holds the rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "carvelo/carvelo.h"
#include "support/model_test_util.h"

namespace {

TEST(GeometryFacade, CountsFollowTheDeferredBuild) {
    modeltest::TempDir dir;
    const std::string path = dir.File("mixed_part.k");
    modeltest::WriteFile(path, modeltest::ReadFile(std::string(CARVELO_TEST_DATA) + "/geometry/mixed_part.k"));
    Carvelo c;
    ASSERT_EQ(c.LoadModel(path.c_str()), 1);
    long long count = 0;
    ASSERT_TRUE(c.GetData(KWD_NUM_PARTS, reinterpret_cast<char*>(&count)));
    EXPECT_EQ(count, 3);  // 10, 20 and 21, made for the shells of 10

    // A shell naming a part no *PART defines: the part is made by the build this edit defers,
    // which the count already runs.
    c.NewKeyword("*ELEMENT_SHELL\n       9      77       1       2       3       4\n");
    ASSERT_TRUE(c.GetData(KWD_NUM_PARTS, reinterpret_cast<char*>(&count)));
    EXPECT_EQ(count, 4);
    long long largest = 0;
    ASSERT_TRUE(c.GetData(KWD_PART_LASTID, reinterpret_cast<char*>(&largest)));
    EXPECT_EQ(largest, 77);
    const size_t rows = static_cast<size_t>(count);
    std::vector<char> info(rows * 128 + 64, 'x');
    ASSERT_TRUE(c.GetData(KWD_PART_INFO, info.data()));
    EXPECT_EQ(std::string(info.data() + rows * 128, 64), std::string(64, 'x'));  // nothing past the rows
    long long id = 0;
    std::memcpy(&id, info.data() + 3 * 128, sizeof id);
    EXPECT_EQ(id, 77);
    EXPECT_STREQ(info.data() + 3 * 128 + 40, "auto created");
    const std::vector<KWD_Shell> shells = c.GetDataShellArray();
    ASSERT_EQ(shells.size(), 4u);
    EXPECT_EQ(shells[3].id, 9);
    EXPECT_EQ(shells[3].mat, 4);
}

}  // namespace
