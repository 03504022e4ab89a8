// Entity database files and the record handle.
//
// A database file holds entity records one after another from offset 0, each
// framed by an 8-byte size word (the framed size, a multiple of 8). The file is
// mapped whole, starts at 64 KiB at most and grows geometrically; disk space is reserved before a record
// is accepted, so a full disk refuses the write instead of raising SIGBUS.
// Appended records are gathered and written with pwrite in large pieces (no
// page faults on fresh pages); any access to a record writes them out first,
// so the mapping always shows every record. The
// file is created by the temporary-file routine, held with an advisory lock
// while open (the load-time sweep skips locked files) and removed when the
// object dies.
#pragma once

#include <string>
#include <vector>

#include "util/file_map.h"

// Storage classes of the database files.
enum KwdStorageClass {
    DBF_NODE = 0,
    DBF_ELEM = 1,
    DBF_CAD = 2,
    DBF_REFCHECK = 3,
    DBF_ENT = 4,
    DBF_INITS = 5,
    DBF_LOG = 6,  // named, no kind maps to it
    DBF_PGP = 7,  // named, no kind maps to it
    DBF_FILE_COUNT = 6,
};

// Handle of one record read. With copy set the record is copied into a scratch
// module that the handle owns (it survives further reads and may be changed
// freely); with copy clear the data points into the mapped file, writes
// through it change the stored record, and it stays valid until the file grows.
class KwdDataGetTool {
public:
    explicit KwdDataGetTool(bool copy) : m_copy(copy) {}
    ~KwdDataGetTool();
    KwdDataGetTool(const KwdDataGetTool&) = delete;
    KwdDataGetTool& operator=(const KwdDataGetTool&) = delete;

    void* GetDataPtr();
    bool IsCopy() const { return m_copy; }
    void SetCopy(bool copy) { m_copy = copy; }
    // Makes room for a copy of n bytes and returns its address (null when none can be had).
    char* CopyBuffer(long long n);

    int m_reserved = 0;
    int m_module = 0;  // scratch module, 0 for none
    bool m_copy;
    void* m_data = nullptr;

private:
    char* m_heap = nullptr;  // used when the scratch arena has no module left
    long long m_heapSize = 0;
};

class KwdDBFile {
public:
    static constexpr long long kDeadLimit = 4000000;
    static constexpr long long kMaxRecordBytes = 2147483647;

    KwdDBFile(int storageClass, const char* dir, int initialSize, int growthSize, int modelId);
    ~KwdDBFile();
    KwdDBFile(const KwdDBFile&) = delete;
    KwdDBFile& operator=(const KwdDBFile&) = delete;

    // Storage class of a kind.
    static int GetTFIdxWithKind(int kind);
    // Base of the file name of a class ("%d_DB_Node", ...); empty for an unknown class.
    static std::string FileBaseName(int storageClass, int modelId);

    bool AllocMemPtr();
    bool IsOk() const;
    void SetMemSz(int initialSize, int growthSize);

    // Appends one record of length bytes (only sourceBytes of them are taken
    // from record when sourceBytes is given, the rest is zero). Returns the
    // framed size, or 0 when the file cannot take it (no space, no mapping).
    long long WriteData(long long length, const void* record, long long* offset, long long sourceBytes = -1);
    // Appends count records of length bytes, taken sourceBytes at a time from
    // records laid stride bytes apart (the rest zero), their offsets to
    // offsets. All or none: false when the file cannot take them all.
    bool WriteRecords(long long count, long long length, const void* records, long long stride, long long sourceBytes,
                      long long* offsets);
    // Reads the record at offset; *size is the payload size. Framed size, 0
    // when the file is not open, -1 for a damaged or misplaced record.
    long long ReadData(KwdDataGetTool& tool, long long* size, long long offset);
    // capacity, when given, is the room of buffer; a record that does not fit is refused (-2).
    long long ReadData(char* buffer, long long* size, long long offset, long long capacity = -1);
    long long ReadData(char** copy, long long* size, long long offset);
    // 1 replaced (in place at equal framed size, else appended and *offset
    // moved), 0 not open or no space, -1 damaged record.
    int ReplaceData(long long length, const void* record, long long* offset);
    // Counts the record's bytes as dead; true when more than 4,000,000 are dead.
    bool DeleteData(long long offset);
    bool InitWrite();
    void FinishWrite();

    // Start of the record payload at offset (after the size word), with its
    // payload size; null for a damaged or misplaced record.
    char* RecordAt(long long offset, long long* payload);

    // Lets go of the mapped pages that reads have made resident: the data
    // stays in the file (the mapping is shared, dirty pages go to the page
    // cache), the next touch maps it in again, and pointers into the mapping
    // stay valid. For a long pass through the mapping (the write).
    void ReleaseResidentPages();

    // Reads records through the file instead of the mapping, a window of
    // them at a time: a pass over many records (the table build) then leaves
    // no mapped pages resident behind it. Records are best asked in file order.
    class Stream {
    public:
        explicit Stream(KwdDBFile& file, size_t window = 1 << 17) : m_file(file), m_windowSize(window) {}
        // As RecordAt; the payload stays valid until the next call.
        const char* At(long long offset, long long* payload);
        KwdDBFile& File() const { return m_file; }

    private:
        bool Fill(long long offset, size_t length);
        KwdDBFile& m_file;
        size_t m_windowSize;
        std::vector<char> m_window;
        long long m_start = 0;  // file offset of m_window[0]
        long long m_end = 0;    // end of what the window holds
    };

    const std::string& GetFileName() const { return m_fileName; }
    int GetStorageClass() const { return m_class; }
    long long GetDeadBytes() const { return m_deadBytes; }
    unsigned long long GetReplacedBytes() const { return m_replacedBytes; }
    long long GetUsedBytes() const { return m_used; }
    long long GetCapacity() const { return m_capacity; }
    bool IsWriteMode() const { return m_writeMode; }
    unsigned long long GetLastReadSize() const { return m_lastSize; }
    unsigned long long GetLastReadOffset() const { return m_lastOffset; }

private:
    bool Grow(long long need);
    void FlushPending();

    int m_fd = -1;  // the file is reached through the mapping
    int m_class = -1;
    long long m_deadBytes = 0;
    unsigned long long m_lastSize = 0;
    unsigned long long m_lastOffset = 0;
    std::string m_fileName;
    bool m_invalidClass = false;
    int m_initialSize = 0;
    int m_growthSize = 0;
    char* m_base = nullptr;  // the whole file, mapped
    long long m_capacity = 0;
    long long m_used = 0;
    unsigned long long m_replacedBytes = 0;
    KwdFileMapping* m_mapping = nullptr;
    std::string m_pending;  // appended records not yet in the file, from m_pendingStart
    long long m_pendingStart = 0;
    bool m_writeMode = false;
    int m_modelId = 0;
};
