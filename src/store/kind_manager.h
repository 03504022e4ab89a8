// Per-kind id lists: each external id with the file offset of its record.
//
// Entries 1..sorted count are sorted by id (binary search); entries after them
// are appended while a deck is read and folded in by UpdateNewIdList, which
// sorts only the appended part, resolves duplicate ids (the store logs them and
// the dropped copies' records are deleted) and merges in one linear pass. The
// 1-based position of an id in the sorted part is the entity's internal id.
#pragma once

class EntityStore;

struct KdbEntIDInfo {
    long long id;
    long long offset;  // of the record in the kind's database file
};

// Work entry of a merge.
struct KdbEntIDSeqInfo {
    long long id;
    long long seq;  // list position + 1 at the start of the merge: arrival order
    long long offset;
};

class KindManager {
public:
    KindManager(int kind, long long n, EntityStore* store);
    ~KindManager();
    KindManager(const KindManager&) = delete;
    KindManager& operator=(const KindManager&) = delete;

    static long long EntityInitSize(int kind);
    long long EntityShuffelSize() const;
    // Raises the capacity by the larger of the growth step and n.
    bool ExpandIDList(long long n);
    // Makes room for n more entries.
    bool EnsureRoom(long long n);

    // Binary search among the sorted entries. Not found: *position is where
    // id would go (1 .. sorted count + 1).
    bool SearchEntity(long long id, long long* position) const;
    // Files a new id. Mode 0 appends it (the merge resolves duplicates); mode 1
    // inserts it at its sorted place, or replaces the offset of an existing id.
    // Returns the offset that was replaced, or -1.
    long long EntityIdUpdate(long long id, long long offset, int idUpdateMode);
    // Appends n ids with their offsets unsorted, as EntityIdUpdate in mode 0 does one by one.
    bool AppendRun(const long long* ids, const long long* offsets, long long n);
    long long GetKwdPosOffInDBFile(long long index) const;
    // Offset of the record of id; -1 when absent (offset 0 is a real record).
    long long GetKwdPosOffInDBFileByID(long long id) const;
    void SetKwdPosOffInDBFile(long long index, long long offset);
    KdbEntIDInfo* GetEntIDList() { return m_list; }
    const KdbEntIDInfo* GetEntIDList() const { return m_list; }
    bool GetAllEntityId(long long* out) const;
    void UpdateNewIdList();
    // Folds the appended entries in and sorts everything, without the duplicate check.
    void QuickSortEntityId();
    // Removes the sorted entry at index; the entries after it, appended ones too, move down.
    void RemoveAt(long long index);
    // Drops the sorted entries whose id is not positive, keeping the order.
    void CompactSorted(long long from);

    int GetKind() const { return m_kind; }
    long long GetSortedCount() const { return m_sorted; }
    long long GetAppendedCount() const { return m_appended; }
    long long GetCapacity() const { return m_capacity; }
    long long LastId() const { return m_sorted > 0 ? m_list[m_sorted].id : 0; }

private:
    int m_kind;
    long long m_sorted = 0;
    long long m_capacity = 0;
    long long m_appended = 0;
    EntityStore* m_model;
    KdbEntIDInfo* m_list = nullptr;  // 1-based; entry 0 is never used
};
