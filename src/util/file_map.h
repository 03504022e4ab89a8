// Memory mapping of one file, one window at a time.
//
// Files opened for reading are opened read-only and mapped private and
// read-only; they are never created or changed. Files opened for update (the
// database files, whose names the temporary-file routine has created) and
// files created for output are mapped shared and writable. Space is reserved
// with posix_fallocate before a mapped range is written (Reserve), so a full
// disk makes a write fail instead of raising SIGBUS in the caller's process.
#pragma once

#include <string>

enum class FileAccess {
    Read,    // existing file, read-only; never created
    Update,  // existing file, read-write; not created, symlinks refused
    Create,  // created (or truncated) read-write, mode 0600, symlinks refused
};

class KwdFileMapping {
public:
    KwdFileMapping(const char* path, unsigned long long size, FileAccess access = FileAccess::Create);
    // Takes over an open read-write descriptor (and any lock held on it).
    KwdFileMapping(int fd, unsigned long long size);
    ~KwdFileMapping();
    KwdFileMapping(const KwdFileMapping&) = delete;
    KwdFileMapping& operator=(const KwdFileMapping&) = delete;

    bool IsOk() const { return m_fd >= 0; }
    // Pointer to the bytes at offset, valid for length bytes (fewer when the
    // file ends first: see CurMapSize); null when nothing can be mapped. A
    // request inside the current window reuses it; otherwise the previous
    // pointer dies.
    char* GetData(unsigned long long offset, unsigned long long length);
    // Maps the whole logical size as one window and returns its start.
    char* MapWhole();
    unsigned long long CurMapSize() const { return m_usable; }
    // Sets the file's length (and logical size). A whole-file window follows
    // the new length (it may move); any other window is dropped. 1, or 0 when
    // the length cannot be set.
    int Realloc(unsigned long long size);
    // Makes sure disk space backs [offset, offset + length) before it is
    // written through a mapping; false when the space cannot be had.
    bool Reserve(unsigned long long offset, unsigned long long length);
    int Release();
    void SetEndOfOutFile(unsigned long long size);
    int Close();
    // Advisory exclusive lock held as long as the file is open.
    bool Lock();

    unsigned long long FileSize() const { return m_fileSize; }
    unsigned long long LogicalSize() const { return m_logicalSize; }
    unsigned long long GetPageSize() const { return m_pageSize; }
    int GetFd() const { return m_fd; }
    FileAccess GetAccess() const { return m_access; }
    // Re-reads the file's length (after writes that did not go through the mapping).
    void RefreshSize();

private:
    bool Adopt(int fd, unsigned long long size);
    bool MapWindow(unsigned long long start, unsigned long long length);

    int m_fd = -1;
    unsigned long long m_pageSize = 4096;
    char* m_window = nullptr;
    unsigned long long m_windowLength = 0;
    unsigned long long m_windowStart = 0;
    unsigned long long m_reserved = 0;  // bytes from 0 known to be backed by disk space
    unsigned long long m_logicalSize = 0;
    unsigned long long m_fileSize = 0;
    unsigned long long m_usable = 0;
    bool m_whole = false;
    FileAccess m_access;
};
