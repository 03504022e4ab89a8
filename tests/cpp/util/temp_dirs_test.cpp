// Temporary file names, the CVDATA folder checks and the sweep of old database files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "model/model.h"
#include "schema/kinds.h"
#include "schema/utility.h"

namespace fs = std::filesystem;

namespace {

// A fresh deck folder and a private system temporary folder for each test.
class TempFiles : public ::testing::Test {
protected:
    // Each test gets its own mkdtemp root holding a deck folder and a tmp folder. TMPDIR points at
    // that tmp folder so that fallback files land where the test can inspect them, and the
    // previous TMPDIR value is saved for TearDown.
    void SetUp() override {
        char tmpl[] = "/tmp/carvelo-files-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        m_deck = m_root + "/deck";
        m_tmp = m_root + "/tmp";
        fs::create_directory(m_deck);
        fs::create_directory(m_tmp);
        if (const char* old = std::getenv("TMPDIR")) m_oldTmp = old, m_hadTmp = true;
        setenv("TMPDIR", m_tmp.c_str(), 1);
    }
    void TearDown() override {
        // The earlier TMPDIR is restored, or unset if there was none, so later tests see the
        // environment they started with.
        if (m_hadTmp)
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::error_code ec;
        // Owner rights are added to the root before removal, and failures go into ec rather than
        // throwing.
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }

    std::string Create(const char* base, const char* ext, const std::string& dir = "") {
        // The path comes back as a heap string, which is released with free; a null result becomes
        // an empty string. An empty dir means the fixture's deck folder.
        char* p = KwdUtility::CreateTempFile1((dir.empty() ? m_deck : dir).c_str(), base, ext);
        std::string s = p ? p : "";
        std::free(p);
        return s;
    }

    static mode_t Mode(const std::string& path) {
        struct stat st;
        // lstat reports a symlink's own mode instead of its target's. Only the permission and
        // special bits are kept, and a missing path gives 0.
        return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    static void Touch(const std::string& path) {
        // This creates an empty file when none exists and leaves an existing file's contents
        // alone.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0) << path;
        close(fd);
    }

    std::string m_root, m_deck, m_tmp, m_oldTmp;
    bool m_hadTmp = false;
};

TEST_F(TempFiles, NamesFollowTheTimeRule) {
    const std::time_t before = std::time(nullptr);
    const std::string path = Create("1_DB_Node", "db");
    const std::time_t after = std::time(nullptr);
    const std::string folder = m_deck + "/CVDATA";
    // The file must lie directly in the deck's CVDATA folder.
    ASSERT_EQ(path.rfind(folder + "/", 0), 0u) << path;

    std::smatch m;
    const std::string name = path.substr(folder.size() + 1);
    // The name must be base_month_day_hour_minute_second.ext. The time is read both before and
    // after creation and either reading may match, which covers a minute boundary crossed in
    // between.
    ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(1_DB_Node_(\d+)_(\d+)_(\d+)_(\d+)_(\d+)\.db)"))) << name;
    bool matched = false;
    for (std::time_t t : {before, after}) {
        std::tm tm{};
        localtime_r(&t, &tm);
        matched |= std::stoi(m[1]) == tm.tm_mon + 1 && std::stoi(m[2]) == tm.tm_mday && std::stoi(m[3]) == tm.tm_hour &&
                   std::stoi(m[4]) == tm.tm_min;
    }
    EXPECT_TRUE(matched) << name;

    // Created at once, empty and private, in a private folder.
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    // The new file is owner-only read/write (0600), and the folder is owner-only (0700).
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(folder), 0700u);

    // Without an extension the second follows the minute directly.
    const std::string bare = Create("temp", nullptr);
    EXPECT_TRUE(std::regex_match(bare.substr(folder.size() + 1), std::regex(R"(temp_\d+_\d+_\d+_\d{2,})"))) << bare;
    EXPECT_TRUE(fs::exists(bare));
}

TEST_F(TempFiles, TakenNamesStepTheSecondUpward) {
    std::set<std::string> names;
    // Five names created in a row must all be distinct.
    for (int i = 0; i < 5; ++i) {
        const std::string p = Create("Kwd_Log", "log");
        ASSERT_FALSE(p.empty());
        EXPECT_TRUE(names.insert(p).second) << p;
    }
    // Names that another process made (here: every second of this minute) are never reused.
    const std::string folder = m_deck + "/CVDATA";
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const std::string prefix = folder + "/x_" + std::to_string(tm.tm_mon + 1) + "_" + std::to_string(tm.tm_mday) + "_" +
                               std::to_string(tm.tm_hour) + "_" + std::to_string(tm.tm_min) + "_";
    // A name for every second 0 to 59 of the current minute is created beforehand, so a creator
    // that steps the second upward past taken names must reach 60. The name is only checked if the
    // minute has not changed, since a new minute gives a different prefix.
    for (int s = 0; s < 60; ++s) Touch(prefix + std::to_string(s) + ".k");
    const std::string p = Create("x", "k");
    std::tm later{};
    const std::time_t t2 = std::time(nullptr);
    localtime_r(&t2, &later);
    if (later.tm_min == tm.tm_min) {
        EXPECT_EQ(p, prefix + "60.k");  // past 59 when need be
    }
}

TEST_F(TempFiles, BadArguments) {
    // A null folder or base gives null, and a base or extension containing ".." parts is refused
    // without creating anything outside.
    EXPECT_EQ(KwdUtility::CreateTempFile1(nullptr, "a", "db"), nullptr);
    EXPECT_EQ(KwdUtility::CreateTempFile1(m_deck.c_str(), nullptr, "db"), nullptr);
    // Name parts may not lead out of the folder.
    EXPECT_EQ(KwdUtility::CreateTempFile1(m_deck.c_str(), "../../escape", "db"), nullptr);
    EXPECT_EQ(KwdUtility::CreateTempFile1(m_deck.c_str(), "a", "db/../../x"), nullptr);
    EXPECT_FALSE(fs::exists(m_root + "/escape"));
}

TEST_F(TempFiles, SymlinkedCvdataIsNotUsed) {
    const std::string target = m_root + "/elsewhere";
    fs::create_directory(target);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::replace);
    // CVDATA here is a symlink to a real 0700 folder. Nothing may be created through the link; the
    // file goes instead to a 0700 folder under TMPDIR, which GetDataFolder keeps returning and
    // later files also use.
    fs::create_directory_symlink(target, m_deck + "/CVDATA");

    const std::string p = Create("1_DB_Node", "db");
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(fs::is_empty(target));
    // The private folder under the system temporary directory takes its place.
    const std::string folder = fs::path(p).parent_path();
    EXPECT_EQ(folder.rfind(m_tmp + "/", 0), 0u) << p;
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(KwdUtility::GetDataFolder(m_deck.c_str()), folder);  // and stays so
    EXPECT_EQ(fs::path(Create("2_DB_Node", "db")).parent_path(), folder);

    // The sweep never reaches through the link.
    Touch(target + "/victim.db");
    // The sweep must leave victim.db, inside the link's target, untouched.
    KwdUtility::RemoveTempFiles(m_deck.c_str());
    EXPECT_TRUE(fs::exists(target + "/victim.db"));
}

TEST_F(TempFiles, UnsafeCvdataFolders) {
    struct Case {
        const char* what;
        void (*prepare)(const std::string& cvdata);
    };
    // Each case makes CVDATA unsuitable: a plain file, a group- or world-writable folder, or a
    // folder owned by someone else. Every case expects the file under TMPDIR instead.
    const Case cases[] = {
        {"a regular file", [](const std::string& c) { Touch(c); }},
        {"group-writable",
         [](const std::string& c) {
             fs::create_directory(c);
             chmod(c.c_str(), 0770);
         }},
        {"world-writable",
         [](const std::string& c) {
             fs::create_directory(c);
             chmod(c.c_str(), 0777);
         }},
        {"owned by another user",
         [](const std::string& c) {
             fs::create_directory(c);
             chmod(c.c_str(), 0700);
             // Changing the owner to another user only succeeds with privilege. When it fails the
             // folder is removed, and the check below skips the case.
             if (chown(c.c_str(), geteuid() + 1, getegid()) != 0)
                 fs::remove(c);  // cannot give it away: leave nothing to test
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string deck = m_root + "/deck" + std::to_string(n++);
        fs::create_directory(deck);
        const std::string cvdata = deck + "/CVDATA";
        c.prepare(cvdata);
        // symlink_status sees the path without following links, so only a removed path is skipped.
        if (!fs::exists(fs::symlink_status(cvdata))) continue;
        const std::string p = Create("a", "db", deck);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.rfind(m_tmp + "/", 0), 0u) << p;
    }
}

TEST_F(TempFiles, CvdataThatCannotBeCreated) {
    const std::string missing = m_root + "/no/such/deck/folder";
    // The deck folder does not exist. No folders may be created along that path, and the file goes
    // to TMPDIR.
    const std::string p = Create("a", "db", missing);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.rfind(m_tmp + "/", 0), 0u) << p;
    EXPECT_FALSE(fs::exists(missing));
}

// Neither CVDATA nor $TMPDIR can hold the folder: /tmp is tried before the load gives up.
TEST_F(TempFiles, TmpTakesOverWhenTmpdirFails) {
    // CVDATA is a file and TMPDIR is either missing or that same file, so neither can hold the
    // folder. The name must then start with /tmp/carvelo-CVDATA- inside a 0700 folder.
    Touch(m_deck + "/CVDATA");  // a file where the folder should be
    {
        std::ofstream deck(m_deck + "/main.k");
        deck << "*KEYWORD\n*NODE\n       1     1.0     2.0     3.0\n*END\n";
    }
    for (const std::string& tmpdir : {m_root + "/no/such/tmp", m_deck + "/CVDATA"}) {
        setenv("TMPDIR", tmpdir.c_str(), 1);
        const std::string deckDir = m_root + "/gone-" + std::to_string(tmpdir.size());
        const std::string p = Create("a", "db", deckDir);  // a deck folder that does not exist
        ASSERT_EQ(p.rfind("/tmp/carvelo-CVDATA-", 0), 0u) << tmpdir << ": " << p;
        const std::string folder = fs::path(p).parent_path();
        EXPECT_EQ(Mode(folder), 0700u);
        // The /tmp folder lies outside m_root, so it is removed here because TearDown would not
        // remove it.
        fs::remove_all(folder);
    }

    std::string folder;
    {
        // A full load, with TMPDIR still naming the CVDATA file, must also place its node database
        // under /tmp and leave the CVDATA file as it was. The model is destroyed at the end of the
        // block, before those checks and the cleanup.
        KwdModel model(1);
        ASSERT_TRUE(model.LoadModel(m_deck + "/main.k"));
        EXPECT_EQ(model.LastCount(kind::Node, nullptr), 1);
        const std::string db = model.GetDBFile(DBF_NODE)->GetFileName();
        EXPECT_EQ(db.rfind("/tmp/carvelo-CVDATA-", 0), 0u) << db;
        folder = fs::path(db).parent_path();
    }
    EXPECT_TRUE(fs::is_regular_file(m_deck + "/CVDATA"));
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// Permissions bind only ordinary users: when the suite runs as root, ctest runs this case again as
// one (temp_files_unprivileged, through tests/cpp/run_unprivileged.sh).
TEST_F(TempFiles, ReadOnlyDeckFolder) {
    // Root passes every permission check, so a 0500 folder would still be writable for it and the
    // case would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root passes every permission; temp_files_unprivileged runs this as an ordinary user";
    const std::string ro = m_root + "/readonly";
    fs::create_directory(ro);
    {
        std::ofstream deck(ro + "/main.k");
        deck << "*KEYWORD\n*NODE\n       1     1.0     2.0     3.0\n*END\n";
    }
    ASSERT_EQ(chmod(ro.c_str(), 0500), 0);
    ASSERT_NE(access(ro.c_str(), W_OK), 0) << "the folder must not be writable for this test";

    // A folder the user cannot write sends the file to TMPDIR.
    const std::string q = Create("a", "db", ro);
    EXPECT_EQ(q.rfind(m_tmp + "/", 0), 0u) << q;

    // A whole load keeps its database files in the private folder and leaves the deck's alone.
    KwdModel model(1);
    // After a full load, the deck folder must hold only main.k, with no CVDATA, and .db files must
    // exist somewhere under the private tmp folder.
    ASSERT_TRUE(model.LoadModel(ro + "/main.k"));
    long long largest = 0;
    EXPECT_EQ(model.LastCount(kind::Node, &largest), 1);
    EXPECT_FALSE(fs::exists(ro + "/CVDATA"));
    std::set<std::string> deckFiles;
    for (const auto& e : fs::directory_iterator(ro)) deckFiles.insert(e.path().filename().string());
    EXPECT_EQ(deckFiles, std::set<std::string>{"main.k"});
    size_t inTmp = 0;
    for (const auto& e : fs::recursive_directory_iterator(m_tmp)) inTmp += e.path().extension() == ".db";
    EXPECT_GT(inTmp, 0u);
}

TEST_F(TempFiles, SweepRemovesOnlyUnheldDatabaseFiles) {
    const std::string folder = m_deck + "/CVDATA";
    ASSERT_EQ(KwdUtility::GetDataFolder(m_deck.c_str()), folder);
    // The sweep removes only regular files ending in ".db" directly inside CVDATA. Files with
    // other endings, the folder old.db and the symlink link.db, along with its target, stay. The
    // return value counts the removed files.
    for (const char* name : {"a.db", "b_1_2_3_4_5.db", "Kwd_Log_5_7_14_30_12.log", "a.db.bak", "a.dbx", "db", ".db"})
        Touch(folder + "/" + name);
    fs::create_directory(folder + "/old.db");
    Touch(m_root + "/outside.db");
    fs::create_symlink(m_root + "/outside.db", folder + "/link.db");

    std::string heldPath;
    // CreateTempFileLocked returns an open descriptor and reports the path. While that descriptor
    // is open the sweep passes over the file; after close the second sweep removes it and returns
    // 1.
    const int held = KwdUtility::CreateTempFileLocked(m_deck.c_str(), "1_DB_Ent", "db", &heldPath);
    ASSERT_GE(held, 0);

    EXPECT_EQ(KwdUtility::RemoveTempFiles(m_deck.c_str()), 3);  // a.db, b_..db, .db
    for (const char* gone : {"a.db", "b_1_2_3_4_5.db", ".db"}) EXPECT_FALSE(fs::exists(folder + "/" + gone)) << gone;
    for (const char* kept : {"Kwd_Log_5_7_14_30_12.log", "a.db.bak", "a.dbx", "db", "old.db"})
        EXPECT_TRUE(fs::exists(folder + "/" + kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(folder + "/link.db"));
    EXPECT_TRUE(fs::exists(m_root + "/outside.db"));
    EXPECT_TRUE(fs::exists(heldPath));

    close(held);
    EXPECT_EQ(KwdUtility::RemoveTempFiles(m_deck.c_str()), 1);
    EXPECT_FALSE(fs::exists(heldPath));
}

TEST_F(TempFiles, SweepSkipsFilesAnotherProcessHolds) {
    const std::string path = Create("1_DB_Node", "db");
    ASSERT_FALSE(path.empty());
    // The two pipes order the processes. The child locks the file and writes 'y' to ready, then
    // blocks reading release until the parent closes release's write end.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(release[1]);
        // The child opens the file itself, so its flock lock is separate from anything the parent
        // holds.
        const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW);
        const char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    // While the child holds the lock, the sweep removes nothing.
    EXPECT_EQ(KwdUtility::RemoveTempFiles(m_deck.c_str()), 0);
    EXPECT_TRUE(fs::exists(path));

    // Closing the write end gives the child end-of-file, so it exits. waitpid makes sure its lock
    // is gone before the second sweep.
    close(release[1]);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    EXPECT_EQ(KwdUtility::RemoveTempFiles(m_deck.c_str()), 1);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TempFiles, NoFolderNothingToSweep) {
    // With no CVDATA folder the sweep returns 0 and creates nothing, and a null deck path also
    // gives 0.
    EXPECT_EQ(KwdUtility::RemoveTempFiles(m_deck.c_str()), 0);
    EXPECT_FALSE(fs::exists(m_deck + "/CVDATA"));  // the sweep creates nothing
    EXPECT_EQ(KwdUtility::RemoveTempFiles(nullptr), 0);
}

TEST_F(TempFiles, FileExists) {
    // A directory counts as existing, while a missing path and null do not.
    EXPECT_TRUE(KwdUtility::FileExists(m_deck.c_str()));
    EXPECT_FALSE(KwdUtility::FileExists((m_deck + "/none").c_str()));
    EXPECT_FALSE(KwdUtility::FileExists(nullptr));
}

}  // namespace
