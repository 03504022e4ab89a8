/*
 * Keeps numbered scratch modules (1 to kModules) as 8-byte-rounded regions of a single
 * process-wide arena that grows by realloc. Each module is recorded by offset and size, not by
 * pointer, so a module survives the arena moving; GetModulePointer must be called again after any
 * call that can grow it. m_used is a bump mark: space below it is owned by a module or listed as a
 * hole in the free list, and space above it is unused capacity. ModuleManager is the entry point
 * and dispatches each operation code to the routines below, which all share this bookkeeping.
 */
#include "util/scratch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {
// Rounds up to a multiple of 8, e.g. 13 -> 20 & ~7 = 16, 16 -> 16.
long long Round8(long long n) { return (n + 7) & ~7LL; }
}  // namespace

// Calls the accessor rather than constructing, so this member and every other caller share the
// same function-local instance.
MemScratch* MemScratch::m_pInstance = MemScratch::GetMemScratchInstance();

MemScratch* MemScratch::GetMemScratchInstance() {
    // Built on first use, so that a static initialiser elsewhere may use it.
    static MemScratch instance;
    return &instance;
}

MemScratch::MemScratch() {
    // If malloc fails, capacity stays 0 and NewModule refuses every request while m_arena is null.
    m_arena = static_cast<char*>(std::malloc(kInitialCapacity));
    m_capacity = m_arena ? kInitialCapacity : 0;
}

MemScratch::~MemScratch() { std::free(m_arena); }

// The pointer stays valid only until the arena is next reallocated, because realloc may move the
// block.
char* MemScratch::GetModulePointer(int module) const {
    if (!ValidNumber(module) || !m_arena) return nullptr;
    return m_arena + m_offset[module - 1];
}

long long MemScratch::GetModuleSize(int module) const { return ValidNumber(module) ? m_size[module - 1] : 0; }

long long MemScratch::GetModuleOffset(int module) const { return ValidNumber(module) ? m_offset[module - 1] : -1; }

bool MemScratch::IsModuleInUse(int module) const { return ValidNumber(module) && m_inUse[module - 1] != 0; }

void MemScratch::MemDataCopySafe(const char* source, char* target, long long length) {
    if (length > 0 && source != target) std::memmove(target, source, static_cast<size_t>(length));
}

bool MemScratch::EndsAtUsedMark(int m) const { return m_offset[m - 1] + m_size[m - 1] == m_used; }

int MemScratch::ModuleManager(int* module, long long size, int operation) {
    if (!module) return 0;
    switch (operation) {
        case OP_NEW:
            return NewModule(module, size);
        case OP_RESIZE:
            return ResizeModule(module, size);
        case OP_FREE:
            // Freeing an unused or invalid number still reports success.
            if (ValidNumber(*module) && m_inUse[*module - 1]) FreeModule(module);
            return 1;
        case OP_FREE_ABOVE:
            // 999 drops every module at once. Any other valid number frees only the modules
            // numbered above it and leaves that one in use.
            if (*module == 999) {
                DropAll();
                return 1;
            }
            if (!ValidNumber(*module)) return 0;
            for (int m = *module + 1; m <= kModules; ++m) {
                if (m_inUse[m - 1]) {
                    int n = m;
                    FreeModule(&n);
                }
            }
            return 1;
        case OP_ENSURE:
            return EnsureModule(module, size);
        case OP_GROW_ARENA:
            return ScratchReallocate(size) ? 1 : 0;
        default:
            return 0;
    }
}

// Takes the lowest free module number. *module is zeroed before any failure can happen, so a
// failed call leaves it 0.
int MemScratch::NewModule(int* module, long long size) {
    int m = 0;
    for (int i = 1; i <= kModules; ++i) {
        if (!m_inUse[i - 1]) {
            m = i;
            break;
        }
    }
    *module = 0;
    if (m == 0 || !m_arena) return 0;
    long long sz = 0;
    long long off;
    if (size >= 1) {
        sz = Round8(size);
        // ModuleAlloc may enlarge sz to a whole reused hole; the zeroing and the recorded size
        // cover that larger size.
        off = ModuleAlloc(&sz);
        if (off < 0) return 0;
        std::memset(m_arena + off, 0, static_cast<size_t>(sz));
    } else {
        // A size below 1 claims the rest of the arena, and that space is not zeroed.
        off = ModuleAllocRest(&sz);
        if (off < 0) return 0;
    }
    m_inUse[m - 1] = 1;
    m_offset[m - 1] = off;
    m_size[m - 1] = sz;
    ++m_modulesInUse;
    *module = m;
    return 1;
}

int MemScratch::ResizeModule(int* module, long long size) {
    if (size < 1) return 0;
    if (!ValidNumber(*module)) return NewModule(module, size);
    int m = *module;
    if (!m_inUse[m - 1]) return 0;
    long long newSize = Round8(size);
    long long old = m_size[m - 1];
    if (newSize == old) return 1;
    if (newSize < old) {
        // Sizes are multiples of 8, so this keeps a shrink of exactly 8 bytes, e.g. 24 -> 16,
        // without splitting off the tail.
        if (old - newSize < 9) return 1;
        long long tailOff = m_offset[m - 1] + newSize;
        long long tail = old - newSize;
        m_size[m - 1] = newSize;
        // A tail that ends at the mark lowers the mark, and ReleaseTop then swallows any holes now
        // lying at the top. Any other tail becomes a hole.
        if (tailOff + tail == m_used) {
            m_used = tailOff;
            ReleaseTop();
        } else {
            ModuleDealloc(tail, tailOff);
        }
        return 1;
    }
    if (EndsAtUsedMark(m)) {
        // The top module grows in place; the arena grows under it when needed.
        while (m_offset[m - 1] + newSize > m_capacity) {
            if (!ScratchReallocate(newSize - old)) return 0;
        }
        m_size[m - 1] = newSize;
        m_used = m_offset[m - 1] + newSize;
        return 1;
    }
    // A module below the mark cannot grow in place, so it is copied to a fresh block.
    return MoveModule(m, newSize);
}

int MemScratch::EnsureModule(int* module, long long size) {
    if (!ValidNumber(*module)) return NewModule(module, size);
    int m = *module;
    if (!m_inUse[m - 1]) return 0;
    long long old = m_size[m - 1];
    // Size below 1 means grow by all free capacity less 16 bytes. For example, old 64, capacity
    // 1000, used 500 gives Round8(548) = 552.
    long long target = size >= 1 ? Round8(size) : Round8(old + (m_capacity - m_used) - 16);
    if (target <= old) return 1;
    return ResizeModule(module, target);
}

int MemScratch::MoveModule(int m, long long newSize) {
    long long oldOff = m_offset[m - 1];
    long long oldSize = m_size[m - 1];
    long long sz = newSize;
    // The new block is taken before the old one is released, so the two never overlap. Offsets are
    // reread after ModuleAlloc because the arena may have moved. Bytes beyond the old size are not
    // zeroed.
    long long off = ModuleAlloc(&sz);
    if (off < 0) return 0;
    MemDataCopySafe(m_arena + oldOff, m_arena + off, std::min(oldSize, sz));
    m_offset[m - 1] = off;
    m_size[m - 1] = sz;
    if (oldOff + oldSize == m_used) {
        m_used = oldOff;
        ReleaseTop();
    } else {
        ModuleDealloc(oldSize, oldOff);
    }
    return 1;
}

void MemScratch::FreeModule(int* module) {
    int m = *module;
    long long off = m_offset[m - 1];
    long long size = m_size[m - 1];
    m_inUse[m - 1] = 0;
    m_offset[m - 1] = 0;
    m_size[m - 1] = 0;
    --m_modulesInUse;
    *module = 0;
    if (off + size == m_used) {
        m_used = off;
        ReleaseTop();
    } else {
        ModuleDealloc(size, off);
    }
}

// Resets all bookkeeping but keeps the arena's memory and capacity.
void MemScratch::DropAll() {
    std::fill(std::begin(m_inUse), std::end(m_inUse), 0);
    std::fill(std::begin(m_offset), std::end(m_offset), 0);
    std::fill(std::begin(m_size), std::end(m_size), 0);
    m_freeCount = 0;
    m_used = 0;
    m_modulesInUse = 0;
}

long long MemScratch::ModuleAlloc(long long* size) {
    long long off;
    // Holes are tried first (first fit). Otherwise space is bumped from the mark, growing the
    // arena until the request fits.
    if (m_freeCount > 0 && ModuleDeleteManage(size, &off)) return off;
    while (m_used + *size > m_capacity) {
        if (!ScratchReallocate(*size)) return -1;
    }
    off = m_used;
    m_used += *size;
    return off;
}

long long MemScratch::ModuleAllocRest(long long* size) {
    // Leaves 80 bytes of headroom. When the rest would be 99 bytes or less, the arena grows once
    // and only 16 bytes are held back.
    long long rest = Round8(m_capacity - m_used - 80);
    if (rest <= 99) {
        if (!ScratchReallocate(0)) return -1;
        rest = Round8(m_capacity - m_used - 16);
    }
    long long off = m_used;
    *size = rest;
    m_used += rest;
    return off;
}

bool MemScratch::ModuleDeleteManage(long long* size, long long* offset) {
    for (long long i = 0; i < m_freeCount; ++i) {
        if (m_freeSize[i] < *size) continue;
        *offset = m_freeOffset[i];
        // Sizes are multiples of 8, so this branch is an exact fit and the entry goes. Otherwise
        // the block is cut from the hole's front, e.g. a hole of 64 at 200 serving 24 becomes 40
        // at 224.
        if (m_freeSize[i] < *size + 8) {
            *size = m_freeSize[i];
            RemoveFreeEntry(i);
        } else {
            m_freeOffset[i] += *size;
            m_freeSize[i] -= *size;
        }
        return true;
    }
    return false;
}

// Moves the last entry into slot i, so the order of the free list is not kept.
void MemScratch::RemoveFreeEntry(long long i) {
    --m_freeCount;
    m_freeSize[i] = m_freeSize[m_freeCount];
    m_freeOffset[i] = m_freeOffset[m_freeCount];
}

void MemScratch::ModuleDealloc(long long size, long long offset) {
    if (size <= 0) return;
    // After a merge, the combined hole may end at the mark, so the top is released again.
    if (ModuleMerge(size, offset)) {
        ReleaseTop();
        return;
    }
    if (m_freeCount < kFreeEntries) {
        m_freeSize[m_freeCount] = size;
        m_freeOffset[m_freeCount] = offset;
        ++m_freeCount;
    }
    // A full free list loses the hole until everything is dropped.
}

// Joins the freed range to the first hole it touches, then to at most one further hole that the
// grown hole now meets.
bool MemScratch::ModuleMerge(long long size, long long offset) {
    for (long long i = 0; i < m_freeCount; ++i) {
        bool atEnd = m_freeOffset[i] + m_freeSize[i] == offset;
        bool atStart = offset + size == m_freeOffset[i];
        if (!atEnd && !atStart) continue;
        if (atStart) m_freeOffset[i] = offset;
        m_freeSize[i] += size;
        // The grown hole may now touch another one: join them.
        for (long long j = 0; j < m_freeCount; ++j) {
            if (j == i) continue;
            if (m_freeOffset[i] + m_freeSize[i] == m_freeOffset[j]) {
                m_freeSize[i] += m_freeSize[j];
            } else if (m_freeOffset[j] + m_freeSize[j] == m_freeOffset[i]) {
                m_freeOffset[i] = m_freeOffset[j];
                m_freeSize[i] += m_freeSize[j];
            } else {
                continue;
            }
            RemoveFreeEntry(j);
            break;
        }
        return true;
    }
    return false;
}

// Repeats until no hole ends at the mark. Each pass lowers m_used by one hole and drops that
// entry.
void MemScratch::ReleaseTop() {
    bool found = true;
    while (found) {
        found = false;
        for (long long i = 0; i < m_freeCount; ++i) {
            if (m_freeOffset[i] + m_freeSize[i] == m_used) {
                m_used = m_freeOffset[i];
                RemoveFreeEntry(i);
                found = true;
                break;
            }
        }
    }
}

bool MemScratch::ScratchReallocate(long long request) {
    // A request above kGrowStep grows the arena by the request, plus the size of every module in
    // use, plus kLargeGrowExtra. Smaller requests grow it by kGrowStep only, so callers loop until
    // their block fits.
    if (request > kGrowStep) {
        m_pendingGrowth = request;
        for (int m = 0; m < kModules; ++m) {
            if (m_inUse[m]) m_pendingGrowth += m_size[m];
        }
    }
    long long newCapacity;
    if (m_pendingGrowth <= kGrowStep) {
        newCapacity = m_capacity + kGrowStep;
    } else {
        newCapacity = m_pendingGrowth + m_capacity + kLargeGrowExtra;
        m_pendingGrowth = 0;
    }
    newCapacity = Round8(newCapacity);
    void* grown = std::realloc(m_arena, static_cast<size_t>(newCapacity));
    // On failure the old arena and capacity stay as they were.
    if (!grown) return false;
    m_arena = static_cast<char*>(grown);
    m_capacity = newCapacity;
    return true;
}
