// Process-wide scratch arena for large temporary blocks.
//
// Blocks ("modules") are numbered 1..1000. The arena is one heap block that may
// move when it grows, so callers keep the number and fetch the address again
// (GetModulePointer) after any call that can allocate.
#pragma once

class MemScratch {
public:
    enum Operation {
        OP_NEW = 1,         // new zero-filled module (size < 1: all the room left)
        OP_RESIZE = 2,      // resize, keeping the contents
        OP_FREE = 3,        // free *module and set it to 0
        OP_FREE_ABOVE = 4,  // free every module above *module; 999 drops everything
        OP_ENSURE = 5,      // grow to at least size, never shrink
        OP_GROW_ARENA = 99,
    };

    static constexpr int kModules = 1000;
    static constexpr int kFreeEntries = 600;
    static constexpr long long kInitialCapacity = 48000000;
    static constexpr long long kGrowStep = 8000000;
    static constexpr long long kLargeGrowExtra = 64000000;

    MemScratch();
    ~MemScratch();
    MemScratch(const MemScratch&) = delete;
    MemScratch& operator=(const MemScratch&) = delete;

    static MemScratch* GetMemScratchInstance();
    static MemScratch* m_pInstance;

    // The one allocation entry point: 1 done, 0 refused.
    int ModuleManager(int* module, long long size, int operation);

    char* GetModulePointer(int module) const;
    long long GetModuleSize(int module) const;
    // Room above the used mark (holes below it are not counted).
    long long ModuleLargestMem() const { return m_capacity - m_used; }
    static void MemDataCopySafe(const char* source, char* target, long long length);

    // Introspection, mainly for tests.
    long long GetCapacity() const { return m_capacity; }
    long long GetUsed() const { return m_used; }
    long long GetModulesInUse() const { return m_modulesInUse; }
    long long GetFreeEntryCount() const { return m_freeCount; }
    long long GetModuleOffset(int module) const;
    bool IsModuleInUse(int module) const;

private:
    static bool ValidNumber(int m) { return m >= 1 && m <= kModules; }
    int NewModule(int* module, long long size);
    int ResizeModule(int* module, long long size);
    int EnsureModule(int* module, long long size);
    void FreeModule(int* module);
    void DropAll();
    // Places a block of *size bytes (size >= 1) and returns its offset, or -1.
    // *size may grow when a hole is taken whole.
    long long ModuleAlloc(long long* size);
    // Places a block of all the room above the used mark; -1 when refused.
    long long ModuleAllocRest(long long* size);
    bool ModuleDeleteManage(long long* size, long long* offset);
    void ModuleDealloc(long long size, long long offset);
    bool ModuleMerge(long long size, long long offset);
    void ReleaseTop();
    void RemoveFreeEntry(long long i);
    bool ScratchReallocate(long long request);
    // Moves a module to a new place of newSize bytes, keeping min(old, new) bytes.
    int MoveModule(int m, long long newSize);
    bool EndsAtUsedMark(int m) const;

    char* m_arena = nullptr;
    long long m_used = 0;
    long long m_inUse[kModules] = {};
    long long m_offset[kModules] = {};
    long long m_size[kModules] = {};
    long long m_freeSize[kFreeEntries] = {};
    long long m_freeOffset[kFreeEntries] = {};
    long long m_capacity = 0;
    long long m_modulesInUse = 0;
    long long m_freeCount = 0;
    long long m_pendingGrowth = 0;
};
