/*
 * Exercises KwdDBFile, a file-backed record store that frames each record in 8-byte slots, hands
 * back byte offsets, and is read back through copies, views into its mapping or a windowed Stream.
 * Each test builds a fresh store in a TempDir through the fixture's Make, writes records made by
 * Bytes, and checks offsets, sizes, padding and the used, dead, replaced and capacity counters.
 * Later tests cover growth while the source pointer lies inside the store, batch writes against
 * single writes, releasing resident pages, the kind-to-storage-class table, and the on-disk file's
 * name, mode, lock and removal.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "store/db_file.h"
#include "support/model_test_util.h"
#include "util/scratch.h"

using namespace modeltest;

namespace {

// Fills n bytes with seed, seed+1, … seed+49 repeating, so records made from different seeds
// differ and a wrong offset shows up in comparisons.
std::vector<char> Bytes(long long n, char seed) {
    std::vector<char> v(static_cast<size_t>(n));
    for (long long i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<char>(seed + i % 50);
    return v;
}

struct DBFileTest : ::testing::Test {
    TempDir dir;
    // The last argument leads the file name, as 7 gives names starting 7_DB_, and every store here
    // lives in the test's own TempDir.
    std::unique_ptr<KwdDBFile> Make(int cls = DBF_ENT, int init = 4096, int grow = 4096) {
        return std::make_unique<KwdDBFile>(cls, dir.Path().c_str(), init, grow, 1);
    }
};

TEST_F(DBFileTest, RecordsAreFramedInWholeSlots) {
    auto f = Make();
    ASSERT_TRUE(f->IsOk());
    struct Case {
        long long length, framed;
    } cases[] = {{0, 8}, {1, 16}, {8, 16}, {13, 24}, {16, 24}, {17, 32}, {24, 32}};
    // Each record takes an 8-byte header plus its length rounded up to 8: 13 becomes 8+16=24 and 0
    // becomes 8, and each offset is the sum of the frames before it.
    long long expectOffset = 0;
    for (const auto& c : cases) {
        auto rec = Bytes(c.length, 'a');
        long long off = -1;
        EXPECT_EQ(f->WriteData(c.length, rec.data(), &off), c.framed) << c.length;
        EXPECT_EQ(off, expectOffset);
        expectOffset += c.framed;
        char* back = nullptr;
        long long size = -1;
        EXPECT_EQ(f->ReadData(&back, &size, off), c.framed);
        // The size read back is the padded data length, framed minus 8, and the bytes past the
        // original length must be zero.
        EXPECT_EQ(size, c.framed - 8);
        // std::equal: an empty record's data() may be null, which memcmp may not take.
        EXPECT_TRUE(std::equal(rec.begin(), rec.end(), back)) << c.length;
        for (long long i = c.length; i < size; ++i) EXPECT_EQ(back[i], 0) << "padding of " << c.length;
        std::free(back);
    }
    // Used bytes end where the last frame ends: 8+16+16+24+24+32+32 = 152.
    EXPECT_EQ(f->GetUsedBytes(), expectOffset);
}

// A replacement of the same length keeps the offset and counts no replaced bytes. A longer one
// moves the record, rewrites the caller's offset and raises the replaced count, here to 32.
TEST_F(DBFileTest, ReplaceInPlaceOrMoved) {
    auto f = Make();
    auto a = Bytes(24, 'a'), b = Bytes(24, 'k'), c = Bytes(32, 'p');
    long long off = 0, other = 0;
    f->WriteData(24, a.data(), &off);
    f->WriteData(24, a.data(), &other);
    long long kept = off;
    EXPECT_EQ(f->ReplaceData(24, b.data(), &off), 1);
    EXPECT_EQ(off, kept);
    EXPECT_EQ(f->GetReplacedBytes(), 0u);
    EXPECT_EQ(f->ReplaceData(32, c.data(), &off), 1);
    EXPECT_NE(off, kept);
    EXPECT_EQ(f->GetReplacedBytes(), 32u);
    char buf[64];
    long long size = 0;
    // The moved record reads back framed at 40 bytes, 32 of data plus the header.
    EXPECT_EQ(f->ReadData(buf, &size, off), 40);
    EXPECT_EQ(std::memcmp(buf, c.data(), 32), 0);
    // A length that is not a whole number of slots always moves.
    long long moved = off;
    EXPECT_EQ(f->ReplaceData(28, c.data(), &moved), 1);
    EXPECT_NE(moved, off);
    // Offset 3 is not on a slot boundary, so the replace is refused with -1.
    EXPECT_EQ(f->ReplaceData(8, a.data(), &(other = 3)), -1);  // misplaced offset
}

// Deleting only marks space dead. Each delete adds the record's framed size, 3999992 data plus an
// 8-byte header for the big one and 8 plus 8 for the small one, while used bytes stay put and
// later records keep their offsets and contents.
TEST_F(DBFileTest, DeadBytesAreCountedAndNothingMoves) {
    auto f = Make(DBF_ENT, 8000000, 2000000);
    auto big = Bytes(4000000 - 8, 'b');
    auto small = Bytes(8, 's');
    long long offBig = 0, offSmall = 0, offKeep = 0;
    f->WriteData(static_cast<long long>(big.size()), big.data(), &offBig);
    f->WriteData(8, small.data(), &offSmall);
    f->WriteData(8, small.data(), &offKeep);
    long long used = f->GetUsedBytes();
    // The big and small deletes return false and true, yet both are counted.
    EXPECT_FALSE(f->DeleteData(offBig));
    EXPECT_EQ(f->GetDeadBytes(), 4000000);
    EXPECT_TRUE(f->DeleteData(offSmall));
    EXPECT_EQ(f->GetDeadBytes(), 4000016);
    f->DeleteData(5);  // a bad offset adds nothing
    EXPECT_EQ(f->GetDeadBytes(), 4000016);
    EXPECT_EQ(f->GetUsedBytes(), used);
    char buf[16];
    long long size = 0;
    EXPECT_EQ(f->ReadData(buf, &size, offKeep), 16);
    EXPECT_EQ(std::memcmp(buf, small.data(), 8), 0);
}

// Each bad offset returns -1 and sets size to 0: -8 is negative, 4 is off the slot grid, 8 points
// inside the only record, 24 is the end of used bytes and 4096 lies past it.
TEST_F(DBFileTest, DamagedOrMisplacedRecordsAreRefused) {
    auto f = Make();
    auto a = Bytes(16, 'a');
    long long off = 0;
    f->WriteData(16, a.data(), &off);
    KwdDataGetTool tool(true);
    long long size = 7;
    for (long long bad : {-8LL, 4LL, 8LL, 24LL, 4096LL}) {
        EXPECT_EQ(f->ReadData(tool, &size, bad), -1) << bad;
        EXPECT_EQ(size, 0);
    }
    char small[8];
    // The record holds 16 data bytes but the buffer only 8, so -2 is returned.
    EXPECT_EQ(f->ReadData(small, &size, off, 8), -2);  // does not fit the caller's buffer
}

// A tool built with true gets a private copy, marked by a nonzero m_module, that outlives edits
// and later reads. One built with false gets a view whose writes land in the stored record.
TEST_F(DBFileTest, HandlesCopyOrView) {
    auto f = Make();
    auto a = Bytes(16, 'a'), b = Bytes(16, 'k');
    long long offA = 0, offB = 0;
    f->WriteData(16, a.data(), &offA);
    f->WriteData(16, b.data(), &offB);
    long long size = 0;
    {
        KwdDataGetTool copy(true);
        EXPECT_EQ(f->ReadData(copy, &size, offA), 24);
        EXPECT_NE(copy.m_module, 0);
        char* p = static_cast<char*>(copy.GetDataPtr());
        p[0] = 'X';  // changes the copy only
        KwdDataGetTool other(true);
        f->ReadData(other, &size, offB);
        EXPECT_EQ(static_cast<char*>(copy.GetDataPtr())[1], a[1]);  // survives a further read
    }
    char buf[16];
    f->ReadData(buf, &size, offA);
    EXPECT_EQ(buf[0], a[0]);
    KwdDataGetTool view(false);
    f->ReadData(view, &size, offA);
    EXPECT_EQ(view.m_module, 0);
    static_cast<char*>(view.GetDataPtr())[0] = 'Y';  // changes the stored record
    f->ReadData(buf, &size, offA);
    EXPECT_EQ(buf[0], 'Y');
}

// Starting at 1000 bytes and growing by 100, 5000 records of 24 bytes (32 framed) force many
// growths, and every 97th record must still read back unchanged.
TEST_F(DBFileTest, GrowsAndKeepsEarlierRecords) {
    auto f = Make(DBF_ENT, 1000, 100);
    std::vector<long long> offsets;
    for (int i = 0; i < 5000; ++i) {
        long long rec[3] = {i, i * 2, i * 3};
        long long off = 0;
        ASSERT_EQ(f->WriteData(sizeof rec, rec, &off), 32);
        offsets.push_back(off);
    }
    EXPECT_GE(f->GetCapacity(), f->GetUsedBytes());
    for (int i = 0; i < 5000; i += 97) {
        long long rec[3];
        long long size = 0;
        ASSERT_EQ(f->ReadData(reinterpret_cast<char*>(rec), &size, offsets[static_cast<size_t>(i)]), 32);
        EXPECT_EQ(rec[2], i * 3);
    }
    // A record handed in from the file itself survives the growth it causes.
    long long filler = 0, off = 0, size = 0;
    while (f->GetCapacity() - f->GetUsedBytes() >= 16) f->WriteData(8, &filler, &off);
    // The view points into the store itself, which is nearly full. Replacing record 10 with the
    // first 16 of those bytes forces growth and a move, and the result must still hold 10 and 20.
    KwdDataGetTool view(false);
    f->ReadData(view, &size, offsets[10]);
    long long moved = offsets[10];
    long long capacity = f->GetCapacity();
    ASSERT_EQ(f->ReplaceData(16, view.GetDataPtr(), &moved), 1);
    EXPECT_GT(f->GetCapacity(), capacity);
    long long rec[2];
    f->ReadData(reinterpret_cast<char*>(rec), &size, moved);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(rec[0], 10);
    EXPECT_EQ(rec[1], 20);
}

// WriteRecords writes n records from a buffer with the given stride, taking source bytes from
// each, and must produce the same offsets and bytes as n single WriteData calls.
TEST_F(DBFileTest, RecordsWrittenTogetherAsOneByOne) {
    // Odd lengths (zero tail), a source shorter than the length, and a file that must grow.
    struct Case {
        long long length, stride, source;
    } cases[] = {{24, 24, 24}, {20, 24, 20}, {32, 24, 24}};
    // The third case builds each 32-byte record from only 24 source bytes, which is also the
    // stride.
    for (const Case& c : cases) {
        auto single = Make(DBF_ENT, 200, 100);
        auto together = Make(DBF_ENT, 200, 100);
        const int n = 300;
        std::vector<char> records = Bytes(c.stride * n, 'k');
        std::vector<long long> offsets(n, -1);
        ASSERT_TRUE(together->WriteRecords(n, c.length, records.data(), c.stride, c.source, offsets.data()));
        for (int i = 0; i < n; ++i) {
            long long off = -1;
            ASSERT_GT(single->WriteData(c.length, records.data() + i * c.stride, &off, c.source), 0);
            EXPECT_EQ(off, offsets[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(together->GetUsedBytes(), single->GetUsedBytes());
        for (int i = 0; i < n; i += 37) {
            long long a = 0, b = 0;
            const char* x = together->RecordAt(offsets[static_cast<size_t>(i)], &a);
            const char* y = single->RecordAt(offsets[static_cast<size_t>(i)], &b);
            ASSERT_TRUE(x && y);
            ASSERT_EQ(a, b);
            EXPECT_EQ(std::string(x, static_cast<size_t>(a)), std::string(y, static_cast<size_t>(b))) << i;
        }
    }
    auto f = Make();
    long long off = 0;
    EXPECT_FALSE(f->WriteRecords(0, 8, &off, 8, 8, &off));  // nothing to write is no write
}

// A Stream with a 256-byte window must return the same bytes as RecordAt in write order, when
// jumping back to an earlier record, and for record 200, whose 3000 bytes exceed the window.
TEST_F(DBFileTest, StreamReadsWhatTheMappingHolds) {
    auto f = Make(DBF_ELEM, 1000, 1000);
    std::vector<long long> offsets;
    // Small records, one larger than the stream's window, and records still pending.
    for (int i = 0; i < 400; ++i) {
        // The other records are 8 to 40 bytes, cycling with i % 5.
        const long long length = i == 200 ? 3000 : 8 + (i % 5) * 8;
        auto rec = Bytes(length, static_cast<char>('a' + i % 20));
        long long off = -1;
        ASSERT_GT(f->WriteData(length, rec.data(), &off), 0);
        offsets.push_back(off);
    }
    KwdDBFile::Stream stream(*f, 256);
    std::vector<long long> order = offsets;
    order.push_back(offsets[3]);  // back to an earlier record
    order.push_back(offsets[200]);
    for (long long off : order) {
        long long a = -1, b = -1;
        const char* x = stream.At(off, &a);
        const char* y = f->RecordAt(off, &b);
        ASSERT_TRUE(x && y) << off;
        ASSERT_EQ(a, b);
        EXPECT_EQ(std::string(x, static_cast<size_t>(a)), std::string(y, static_cast<size_t>(b))) << off;
    }
    // A record written after the stream read its window is seen too.
    long long late = 0, off = -1, size = 0;
    ASSERT_GT(f->WriteData(8, &late, &off), 0);
    // A record written after the stream was made can still be read through it, with size 8.
    EXPECT_TRUE(stream.At(off, &size));
    EXPECT_EQ(size, 8);
    // Misplaced offsets are refused as RecordAt refuses them.
    for (long long bad : {-8LL, 4LL, offsets[1] + 8, f->GetUsedBytes()}) {
        // -8 is negative, 4 is off the slot grid, offsets[1]+8 lands inside a record and the
        // used-byte count is the end of data; both readers must return null.
        EXPECT_EQ(stream.At(bad, &size), nullptr) << bad;
        EXPECT_EQ(f->RecordAt(bad, &size), nullptr) << bad;
    }
}

// RecordAt hands back a writable pointer into the mapping. Edits through it and same-length
// replacements must survive ReleaseResidentPages, and a record written between two releases must
// read back along with every earlier one.
TEST_F(DBFileTest, ReleasedPagesKeepEveryRecordAndChange) {
    auto f = Make(DBF_NODE, 4096, 4096);
    std::vector<long long> offsets;
    std::vector<std::vector<char>> records;
    for (int i = 0; i < 3000; ++i) {  // several pages' worth
        records.push_back(Bytes(16 + (i % 7) * 8, static_cast<char>('A' + i % 30)));
        long long off = -1;
        ASSERT_GT(f->WriteData(static_cast<long long>(records.back().size()), records.back().data(), &off), 0);
        offsets.push_back(off);
    }
    // Changes made through the mapping and in place, then the pages let go.
    long long size = 0;
    // Writing through the pointer changes the stored record, and the expected copy is changed to
    // match.
    char* viewed = f->RecordAt(offsets[10], &size);
    ASSERT_TRUE(viewed);
    viewed[0] = records[10][0] = '#';
    records[2000].assign(records[2000].size(), '%');
    long long moved = offsets[2000];
    ASSERT_EQ(f->ReplaceData(static_cast<long long>(records[2000].size()), records[2000].data(), &moved), 1);
    // The length is the same, so the replacement keeps its offset.
    ASSERT_EQ(moved, offsets[2000]);
    f->ReleaseResidentPages();
    EXPECT_EQ(viewed[0], '#');  // pointers into the mapping stay good
    // Records still pending when the pages go are written out as usual.
    records.push_back(Bytes(40, 'z'));
    long long off = -1;
    ASSERT_GT(f->WriteData(40, records.back().data(), &off), 0);
    offsets.push_back(off);
    f->ReleaseResidentPages();
    for (size_t i = 0; i < offsets.size(); ++i) {
        const char* rec = f->RecordAt(offsets[i], &size);
        ASSERT_TRUE(rec) << i;
        ASSERT_EQ(size, static_cast<long long>(records[i].size())) << i;
        EXPECT_EQ(std::string(rec, records[i].size()), std::string(records[i].begin(), records[i].end())) << i;
    }
}

// GetTFIdxWithKind maps each kind to one storage class, and neighbouring kind numbers can land
// apart, as 909 goes to DBF_CAD and 910 to DBF_ENT.
TEST_F(DBFileTest, StorageClassOfKinds) {
    struct Case {
        int kind, cls;
    } cases[] = {{kind::Node, DBF_NODE},
                 {kind::SolidElem, DBF_ELEM},
                 {kind::InterpolationElem, DBF_ELEM},
                 {167, DBF_ENT},
                 {671, DBF_REFCHECK},
                 {769, DBF_REFCHECK},
                 {kind::InitialStrain, DBF_INITS},
                 {kind::InitialStressBeam, DBF_INITS},
                 {kind::Initial, DBF_ENT},
                 {kind::InitialStressDepth, DBF_ENT},
                 {560, DBF_ENT},
                 {kind::Subsystem, DBF_CAD},
                 {670, DBF_CAD},
                 {770, DBF_CAD},
                 {909, DBF_CAD},
                 {910, DBF_ENT},
                 {kind::LabelId, DBF_ENT},
                 {1445, DBF_CAD},
                 {1446, DBF_CAD},
                 {kind::Comment, DBF_ENT}};
    for (const auto& c : cases) EXPECT_EQ(KwdDBFile::GetTFIdxWithKind(c.kind), c.cls) << c.kind;
}

// Each class's file sits in the test folder, named with the given number, the class name and an
// underscore, and ends in .db. It is created with mode 0600, kept under an exclusive flock while
// open, and removed when the store is destroyed.
TEST_F(DBFileTest, FileIsNamedLockedAndRemoved) {
    struct Case {
        int cls;
        const char* base;
    } cases[] = {{DBF_NODE, "7_DB_Node_"},         {DBF_ELEM, "7_DB_Elem_"}, {DBF_CAD, "7_DB_Cad_"},
                 {DBF_REFCHECK, "7_DB_RefCheck_"}, {DBF_ENT, "7_DB_Ent_"},   {DBF_INITS, "7_DB_InitS_"}};
    for (const auto& c : cases) {
        std::string name;
        {
            KwdDBFile f(c.cls, dir.Path().c_str(), 100, 100, 7);
            ASSERT_TRUE(f.IsOk());
            name = f.GetFileName();
            std::string leaf = name.substr(name.rfind('/') + 1);
            EXPECT_EQ(leaf.rfind(c.base, 0), 0u) << leaf;
            EXPECT_EQ(leaf.substr(leaf.size() - 3), ".db");
            struct stat st;
            ASSERT_EQ(stat(name.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            // With the same starting value of 100, the node file begins at 6400 bytes and the
            // others at 104.
            EXPECT_EQ(st.st_size, c.cls == DBF_NODE ? 6400 : 104);
            int fd = open(name.c_str(), O_RDONLY);
            // LOCK_NB makes the second lock attempt fail at once instead of waiting.
            EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);  // held by the open file
            close(fd);
        }
        EXPECT_FALSE(Exists(name));
    }
    // Class 9 is not a known class, so the store reports not ok.
    KwdDBFile bad(9, dir.Path().c_str(), 100, 100, 7);
    EXPECT_FALSE(bad.IsOk());
    // FileBaseName gives only the number, _DB_ and the class name, with no trailing underscore.
    EXPECT_EQ(KwdDBFile::FileBaseName(DBF_PGP, 3), "3_DB_PGP");
}

}  // namespace
