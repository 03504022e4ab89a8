// The native facade: selectors only native callers have, Set answers, buffers left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "carvelo/carvelo.h"
#include "support/model_test_util.h"

namespace {

// Resolves a fixture name under the api folder of the CARVELO_TEST_DATA root.
std::string Fixture(const std::string& name) { return std::string(CARVELO_TEST_DATA) + "/api/" + name; }

struct FacadeTest : ::testing::Test {
    modeltest::TempDir dir;
    // Copies a fixture into the per-test temporary folder and returns the copy's path, so each
    // test loads its own copy rather than the fixture itself.
    std::string Copy(const std::string& name) {
        const std::string path = dir.File(name);
        modeltest::WriteFile(path, modeltest::ReadFile(Fixture(name)));
        return path;
    }
};

}  // namespace

TEST_F(FacadeTest, SetAnswersTrueOnlyWhenSomethingWasSet) {
    Carvelo c;
    // Switching models is refused while no model is loaded.
    EXPECT_FALSE(c.Set(KWD_SET_SWITCHMODEL, 1));
    for (KWD_SetDataType t : {KWD_SET_RESETOUTSUBSYSFILENAME, KWD_SET_OUTVERSION, KWD_SET_OUTABSOLUTEPATH,
                              KWD_SET_OUTLONGFMT, KWD_SET_OUTI10FMT})
        EXPECT_FALSE(c.Set(t, 1)) << t;  // model settings without a model
    for (KWD_SetDataType t :
         {KWD_SET_OUTPARAMETER, KWD_SET_OUTTITLE, KWD_SET_OUTCOMMENT, KWD_SET_OUTVNAME, KWD_SET_OUTEXACTIO})
        EXPECT_TRUE(c.Set(t, 1)) << t;
    // Raw selector values 11 and -1 are expected to be refused.
    EXPECT_FALSE(c.Set(static_cast<KWD_SetDataType>(11), 1));
    EXPECT_FALSE(c.Set(static_cast<KWD_SetDataType>(-1), 1));
    ASSERT_EQ(c.LoadModel(Copy("mesh.k").c_str()), 1);
    // With a model loaded, setting the output version succeeds; switching to model 1 succeeds,
    // while model 2, never loaded, fails.
    EXPECT_TRUE(c.Set(KWD_SET_OUTVERSION, OV971_R13));
    EXPECT_TRUE(c.Set(KWD_SET_SWITCHMODEL, 1));
    EXPECT_FALSE(c.Set(KWD_SET_SWITCHMODEL, 2));
}

TEST_F(FacadeTest, SelectorsOutsideTheTableWriteNothing) {
    Carvelo c;
    ASSERT_EQ(c.LoadModel(Copy("mesh.k").c_str()), 1);
    // Each listed value must return false and leave the 16-byte buffer exactly as it was filled
    // with 'x'.
    for (int t : {0, 1, 2, 14, 16, 18, 20, 22, 27, 28, 29, 30, 31, -1, 64}) {
        char buf[16];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_FALSE(c.GetData(static_cast<KWD_GetDataType>(t), buf)) << t;
        EXPECT_EQ(std::string(buf, sizeof buf), std::string(16, 'x')) << t;
    }
}

TEST_F(FacadeTest, NativeOnlySelectors) {
    Carvelo c;
    // Without a model: the int answers are 0, the rest untouched.
    int n = -1;
    EXPECT_TRUE(c.GetData(KWD_NUM_SUBSYSTEMS, reinterpret_cast<char*>(&n)));
    EXPECT_EQ(n, 0);
    n = -1;
    EXPECT_TRUE(c.GetData(KWD_GET_OUTVERSION, reinterpret_cast<char*>(&n)));
    EXPECT_EQ(n, 0);
    n = -1;
    // The long-format query returns true, yet it is one of the rest and leaves n at -1.
    EXPECT_TRUE(c.GetData(KWD_GET_LONGFMT, reinterpret_cast<char*>(&n)));
    EXPECT_EQ(n, -1);

    const std::string path = Copy("mesh.k");
    ASSERT_EQ(c.LoadModel(path.c_str()), 1);
    EXPECT_TRUE(c.GetData(KWD_NUM_SUBSYSTEMS, reinterpret_cast<char*>(&n)));
    EXPECT_EQ(n, 1);
    // Subsystem info comes back as one record per file; the single loaded file has id 1 and the
    // copied path.
    std::vector<KWD_Subsystem_Info> files(1);
    EXPECT_TRUE(c.GetData(KWD_GET_SUBSYSINFO, reinterpret_cast<char*>(files.data())));
    EXPECT_EQ(files[0].id, 1);
    EXPECT_EQ(files[0].filename, path);
    EXPECT_TRUE(c.GetData(KWD_GET_OUTVERSION, reinterpret_cast<char*>(&n)));
    // Only a lower bound is checked, so the test does not pin a particular default output version.
    EXPECT_GE(n, 7);

    // Ten slots match the ten nodes of the mesh fixture, in the order listed.
    std::vector<long long> ids(10, -1);
    EXPECT_TRUE(c.GetData(KWD_NODE_IDS, reinterpret_cast<char*>(ids.data())));
    EXPECT_EQ(ids, (std::vector<long long>{3, 7, 10, 11, 12, 13, 14, 15, 16, 17}));

    // Part info uses 128-byte records: the id fills the first 8 bytes and the heading starts at
    // byte 40; record 4 belongs to part 200.
    std::vector<char> parts(5 * 128, 'x');
    EXPECT_TRUE(c.GetData(KWD_PART_INFO, parts.data()));
    long long id;
    std::memcpy(&id, parts.data() + 4 * 128, 8);
    EXPECT_EQ(id, 200);
    EXPECT_STREQ(parts.data() + 4 * 128 + 40, "part two hundred");
    // Byte 8 of the first record still holds 'x', so bytes the facade does not fill stay
    // untouched.
    EXPECT_EQ(parts[8], 'x');

    // A zero-filled buffer keeps the title null-terminated for the string comparison.
    char title[36] = {};
    EXPECT_TRUE(c.GetData(KWD_MODEL_TITLE, title));
    EXPECT_STREQ(title, "api mesh fixture");

    // Database file names come as six 1024-byte slots, of which at least one must be non-empty.
    std::vector<char> names(6 * 1024, '\0');
    EXPECT_TRUE(c.GetData(KWD_DB_FILENAMES, names.data()));
    int named = 0;
    for (int i = 0; i < 6; ++i) named += names[static_cast<size_t>(i) * 1024] != '\0';
    EXPECT_GE(named, 1);
}

TEST_F(FacadeTest, ArraysAndIdsThroughTheFacade) {
    Carvelo c(Copy("mesh.k").c_str());
    EXPECT_EQ(c.GetDataNodeArray().size(), 10u);
    EXPECT_EQ(c.GetDataBeamArray().size(), 1u);
    EXPECT_EQ(c.GetDataBeamArray()[0].shape, 0);  // N2 is given
    EXPECT_EQ(c.GetDataSphArray().size(), 2u);
    EXPECT_TRUE(c.GetDataSolidArray().size() == 1 && c.GetDataTshellArray().size() == 1);
    EXPECT_EQ(c.GetEntityIDs("PART", true), (std::vector<long long>{5, 17, 30, 40, 200}));
    long long ids[] = {5, 17};
    // Deleting by external id returns the number of parts removed.
    EXPECT_EQ(c.DelEntity(KWD_DETAILDATA_EXTERNALID, "PART", ids, 2), 2);
    EXPECT_EQ(c.GetEntityIDs("PART", true), (std::vector<long long>{30, 40, 200}));
    // The next array query rebuilds the tables, which make the parts the elements still name.
    EXPECT_EQ(c.GetDataSolidArray()[0].mat, 2);
    EXPECT_EQ(c.GetEntityIDs("PART", true), (std::vector<long long>{5, 17, 30, 40, 200}));
    std::vector<char> parts(5 * 128, '\0');
    c.GetData(KWD_PART_INFO, parts.data());
    // Record 0 of the part info now holds a part made by the rebuild, with the heading the rebuild
    // gives it.
    EXPECT_STREQ(parts.data() + 40, "auto created");
}

TEST_F(FacadeTest, NullPathIsAnError) {
    Carvelo c;
    // Both the loader and the path constructor throw std::runtime_error on a null path.
    EXPECT_THROW(c.LoadModel(nullptr), std::runtime_error);
    EXPECT_THROW(Carvelo(nullptr), std::runtime_error);
    int n = -1;
    // The failed load leaves the model count at zero.
    c.GetData(KWD_NUM_MODELS, reinterpret_cast<char*>(&n));
    EXPECT_EQ(n, 0);
}
