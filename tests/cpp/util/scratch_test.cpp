/*
 * Checks MemScratch, which hands out numbered modules carved from one growable arena.
 * ModuleManager takes a module number by pointer together with an operation (new, free, resize,
 * ensure or free-above), and the getters report size, offset, usage and free entries. Requested
 * sizes round up to multiples of 8, and new modules start zero-filled. A module freed below the
 * top leaves a free entry that later requests reuse whole or split, while freeing the top module
 * lowers the used mark. A pointer from GetModulePointer must be fetched again after any call that
 * may grow the arena.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "util/scratch.h"

namespace {

// The new module's number is written into m, and success is expected to return 1.
int New(MemScratch& s, long long size) {
    int m = 0;
    EXPECT_EQ(s.ModuleManager(&m, size, MemScratch::OP_NEW), 1);
    return m;
}

bool AllZero(const char* p, long long n) {
    for (long long i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

TEST(MemScratch, NewModulesAreRoundedAndZeroFilled) {
    MemScratch s;
    struct Case {
        long long ask, size;
    } cases[] = {{10, 16}, {1, 8}, {8, 8}, {17, 24}, {4096, 4096}};
    for (const auto& c : cases) {
        int m = New(s, c.ask);
        ASSERT_GE(m, 1);
        EXPECT_EQ(s.GetModuleSize(m), c.size) << c.ask;
        EXPECT_TRUE(AllZero(s.GetModulePointer(m), c.size));
        // The memory is dirtied before the free, so the later New(24) shows that reused memory is
        // cleared, not just that fresh memory starts at zero.
        std::memset(s.GetModulePointer(m), 0x5a, c.size);  // dirty it for the next reuse
        s.ModuleManager(&m, 0, MemScratch::OP_FREE);
        // OP_FREE also resets the caller's number to 0.
        EXPECT_EQ(m, 0);
    }
    // A reused place is cleared again.
    int m = New(s, 24);
    EXPECT_TRUE(AllZero(s.GetModulePointer(m), 24));
}

TEST(MemScratch, NumbersAreLowestFreeAndInvalidOnesGiveNull) {
    MemScratch s;
    // Numbers start at 1, and the lowest free number is given out first, so 2 comes back after b
    // is freed. Numbers 0, 1001 and -3 give a null pointer or size 0.
    int a = New(s, 8), b = New(s, 8), c = New(s, 8);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    s.ModuleManager(&b, 0, MemScratch::OP_FREE);
    EXPECT_EQ(New(s, 8), 2);
    EXPECT_EQ(s.GetModulePointer(0), nullptr);
    EXPECT_EQ(s.GetModulePointer(1001), nullptr);
    EXPECT_EQ(s.GetModuleSize(-3), 0);
}

TEST(MemScratch, FreeingTopLowersMarkAndLowerHoleIsReused) {
    MemScratch s;
    int a = New(s, 16), b = New(s, 16), c = New(s, 16);
    // Three 16-byte modules use 48 bytes. Freeing the top one, c, drops the used mark to 32
    // without creating a free entry, while freeing a, which lies below b, leaves a hole that the
    // next 16-byte request takes at the same offset.
    EXPECT_EQ(s.GetUsed(), 48);
    s.ModuleManager(&c, 0, MemScratch::OP_FREE);
    EXPECT_EQ(s.GetUsed(), 32);
    EXPECT_EQ(s.GetFreeEntryCount(), 0);
    long long aOff = s.GetModuleOffset(a);
    s.ModuleManager(&a, 0, MemScratch::OP_FREE);
    EXPECT_EQ(s.GetFreeEntryCount(), 1);
    int d = New(s, 16);
    EXPECT_EQ(s.GetModuleOffset(d), aOff);
    EXPECT_EQ(s.GetFreeEntryCount(), 0);
    EXPECT_EQ(s.GetUsed(), 32);
    // Freeing the top module also gives back a hole right below it.
    s.ModuleManager(&d, 0, MemScratch::OP_FREE);
    s.ModuleManager(&b, 0, MemScratch::OP_FREE);
    // d sits in a's old place below b. Freeing d makes a hole, and freeing b, the top module, also
    // takes back that hole, so used falls to 0 with no entries left.
    EXPECT_EQ(s.GetUsed(), 0);
    EXPECT_EQ(s.GetFreeEntryCount(), 0);
}

TEST(MemScratch, HoleIsTakenWholeOrSplit) {
    struct Case {
        long long ask, got, holeLeft;
    } cases[] = {{36, 40, 0}, {24, 24, 16}, {40, 40, 0}, {8, 8, 32}};
    for (const auto& c : cases) {
        MemScratch s;
        int a = New(s, 8), hole = New(s, 40), top = New(s, 8);
        (void)a;
        (void)top;
        long long holeOff = s.GetModuleOffset(hole);
        s.ModuleManager(&hole, 0, MemScratch::OP_FREE);
        int m = New(s, c.ask);
        EXPECT_EQ(s.GetModuleOffset(m), holeOff) << c.ask;
        EXPECT_EQ(s.GetModuleSize(m), c.got) << c.ask;
        EXPECT_EQ(s.GetFreeEntryCount(), c.holeLeft ? 1 : 0) << c.ask;
        EXPECT_EQ(s.GetUsed(), 56) << c.ask;
    }
}

TEST(MemScratch, AdjacentHolesJoin) {
    MemScratch s;
    // b sits at offset 8 with 16 bytes and c at offset 24 with 24 bytes. Once both are freed they
    // join into one 40-byte entry, which a 40-byte request takes at offset 8.
    int a = New(s, 8), b = New(s, 16), c = New(s, 24), d = New(s, 8);
    (void)a;
    (void)d;
    s.ModuleManager(&b, 0, MemScratch::OP_FREE);
    s.ModuleManager(&c, 0, MemScratch::OP_FREE);
    EXPECT_EQ(s.GetFreeEntryCount(), 1);
    int e = New(s, 40);
    EXPECT_EQ(s.GetModuleOffset(e), 8);
    EXPECT_EQ(s.GetFreeEntryCount(), 0);
}

TEST(MemScratch, ResizeShrinksOnlyByMoreThanEightBytes) {
    MemScratch s;
    int a = New(s, 64), top = New(s, 8);
    (void)top;
    // A resize to 60 rounds to 64, the current size, so nothing changes. A resize to 48 hands the
    // 16 bytes above it to a free entry, since top stays above it. Size 0 is refused and returns
    // 0.
    EXPECT_EQ(s.ModuleManager(&a, 60, MemScratch::OP_RESIZE), 1);
    EXPECT_EQ(s.GetModuleSize(a), 64);
    EXPECT_EQ(s.GetFreeEntryCount(), 0);
    EXPECT_EQ(s.ModuleManager(&a, 48, MemScratch::OP_RESIZE), 1);
    EXPECT_EQ(s.GetModuleSize(a), 48);
    EXPECT_EQ(s.GetFreeEntryCount(), 1);
    EXPECT_EQ(s.ModuleManager(&a, 0, MemScratch::OP_RESIZE), 0);
}

TEST(MemScratch, ResizeKeepsContentsWhenMoved) {
    MemScratch s;
    int a = New(s, 32), b = New(s, 8);
    (void)b;
    // The 31 characters plus the terminator fill exactly 32 bytes.
    std::memcpy(s.GetModulePointer(a), "abcdefghijklmnopqrstuvwxyz01234", 32);
    // a cannot grow in place because b lies above it. It therefore moves with its contents copied,
    // and its old place becomes a free entry; after the move a is the top module, so OP_ENSURE
    // extends it at the same offset.
    EXPECT_EQ(s.ModuleManager(&a, 4000, MemScratch::OP_RESIZE), 1);
    EXPECT_EQ(s.GetModuleSize(a), 4000);
    EXPECT_EQ(std::memcmp(s.GetModulePointer(a), "abcdefghijklmnopqrstuvwxyz01234", 32), 0);
    EXPECT_EQ(s.GetFreeEntryCount(), 1);  // the old place
    // The top module grows in place.
    long long off = s.GetModuleOffset(a);
    EXPECT_EQ(s.ModuleManager(&a, 8000, MemScratch::OP_ENSURE), 1);
    EXPECT_EQ(s.GetModuleOffset(a), off);
    EXPECT_EQ(s.GetModuleSize(a), 8000);
    EXPECT_EQ(s.ModuleManager(&a, 16, MemScratch::OP_ENSURE), 1);  // never shrinks
    EXPECT_EQ(s.GetModuleSize(a), 8000);
}

TEST(MemScratch, LargeRequestGrowsArenaByPendingPlusExtra) {
    MemScratch s;
    const long long M = 1000000;
    // Five 1 MB modules separated by 9 MB holes: 5 MB in use, no hole takes 10 MB.
    std::vector<int> keep, holes;
    for (int i = 0; i < 5; ++i) {
        keep.push_back(New(s, M));
        if (i < 4) holes.push_back(New(s, 9 * M));
    }
    for (int& h : holes) s.ModuleManager(&h, 0, MemScratch::OP_FREE);
    // Used is 5 × 1 MB + 4 × 9 MB = 41 MB, because the holes still lie below the last kept module.
    EXPECT_EQ(s.GetUsed(), 41 * M);
    std::memcpy(s.GetModulePointer(keep[0]), "kept", 5);
    // No 9 MB hole can hold 10 MB, so the arena must grow, and its exact new capacity is checked.
    // Growing may relocate the buffer, which is why keep[0]'s pointer is fetched again.
    int big = New(s, 10 * M);
    ASSERT_GE(big, 1);
    EXPECT_EQ(s.GetCapacity(), 127 * M);
    EXPECT_STREQ(s.GetModulePointer(keep[0]), "kept");  // fetched anew after the move
    // A small request past the end grows by the plain step.
    MemScratch t;
    // A second arena checks the capacity reached when a 2 MB request follows a 47 MB module.
    New(t, 47 * M);
    New(t, 2 * M);
    EXPECT_EQ(t.GetCapacity(), 56 * M);
}

TEST(MemScratch, RestOfArenaAndDropAll) {
    MemScratch s;
    int a = New(s, 800);
    int rest = 0;
    // OP_NEW with size 0 takes the rest of the arena, less 80 bytes, so the 104-byte request after
    // it forces growth.
    EXPECT_EQ(s.ModuleManager(&rest, 0, MemScratch::OP_NEW), 1);
    EXPECT_EQ(s.GetModuleSize(rest), MemScratch::kInitialCapacity - 800 - 80);
    int b = New(s, 104);  // only 80 bytes left: the arena grows
    EXPECT_GT(s.GetCapacity(), MemScratch::kInitialCapacity);
    int above = a;
    // OP_FREE_ABOVE on a frees rest and b, which were made after it, and keeps a. With 999 every
    // module goes and used returns to 0. Number 0 and the unknown operation 7 both return 0.
    EXPECT_EQ(s.ModuleManager(&above, 0, MemScratch::OP_FREE_ABOVE), 1);
    EXPECT_TRUE(s.IsModuleInUse(a));
    EXPECT_FALSE(s.IsModuleInUse(rest));
    EXPECT_FALSE(s.IsModuleInUse(b));
    int all = 999;
    EXPECT_EQ(s.ModuleManager(&all, 0, MemScratch::OP_FREE_ABOVE), 1);
    EXPECT_EQ(s.GetModulesInUse(), 0);
    EXPECT_EQ(s.GetUsed(), 0);
    int bad = 0;
    EXPECT_EQ(s.ModuleManager(&bad, 0, MemScratch::OP_FREE_ABOVE), 0);
    EXPECT_EQ(s.ModuleManager(&bad, 8, 7), 0);
}

TEST(MemScratch, AllNumbersInUseRefusesNew) {
    MemScratch s;
    // Once every one of the kModules numbers is taken, OP_NEW fails and sets the caller's number
    // to 0 even though it held 5.
    for (int i = 0; i < MemScratch::kModules; ++i) New(s, 8);
    int m = 5;
    EXPECT_EQ(s.ModuleManager(&m, 8, MemScratch::OP_NEW), 0);
    EXPECT_EQ(m, 0);
}

TEST(MemScratch, SingletonExists) {
    // GetMemScratchInstance returns the same object stored in the public static m_pInstance.
    EXPECT_NE(MemScratch::GetMemScratchInstance(), nullptr);
    EXPECT_EQ(MemScratch::m_pInstance, MemScratch::GetMemScratchInstance());
}

}  // namespace
