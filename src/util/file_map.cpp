/*
 * Wraps one descriptor of a regular file and maps one window of it at a time. Read access maps
 * private and read-only, while update and create access map shared and read-write. A pointer from
 * GetData or MapWhole stays valid only until the next call that releases or remaps the window, and
 * m_usable gives how many bytes it covers. The logical size bounds every mapping. Reserve
 * allocates disk blocks ahead of writes within the current file size, and Realloc or
 * SetEndOfOutFile change that size.
 */
#include "util/file_map.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
// The reserve step equals the bytes already reserved, clamped to 1 MiB..64 MiB. The reservation
// therefore roughly doubles until each step reaches 64 MiB.
constexpr unsigned long long kMinReserveAhead = 1ULL << 20;
constexpr unsigned long long kMaxReserveAhead = 64ULL << 20;

// Update and create refuse a symbolic link at the path through O_NOFOLLOW, and create empties an
// existing file. Any value outside the enum opens read-only.
int OpenFlags(FileAccess access) {
    switch (access) {
        // Files named by a deck are read only when regular (checked once opened):
        // the open must not wait on a FIFO or a device.
        case FileAccess::Read:
            return O_RDONLY | O_NONBLOCK | O_CLOEXEC;
        case FileAccess::Update:
            return O_RDWR | O_NOFOLLOW | O_CLOEXEC;
        case FileAccess::Create:
            return O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
    }
    return O_RDONLY | O_CLOEXEC;
}
}  // namespace

// The page size keeps its default when sysconf fails. The open is retried when a signal interrupts
// it. Mode 0600 applies only to a newly created file. If Adopt refuses the descriptor, it is
// closed and the object has no file.
KwdFileMapping::KwdFileMapping(const char* path, unsigned long long size, FileAccess access) : m_access(access) {
    long page = sysconf(_SC_PAGESIZE);
    if (page > 0) m_pageSize = static_cast<unsigned long long>(page);
    if (!path) return;
    int fd;
    do {
        fd = ::open(path, OpenFlags(access), 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    if (!Adopt(fd, size)) ::close(fd);
}

// A caller's descriptor is always taken over: it is kept on success and closed on failure.
KwdFileMapping::KwdFileMapping(int fd, unsigned long long size) : m_access(FileAccess::Update) {
    long page = sysconf(_SC_PAGESIZE);
    if (page > 0) m_pageSize = static_cast<unsigned long long>(page);
    if (fd >= 0 && !Adopt(fd, size)) ::close(fd);
}

// Anything but a regular file is refused. For writable access a smaller file grows to size but is
// never shrunk, and size 0 means the whole file. For example, an existing 4096-byte file with size
// 65536 grows to 65536 with 4096 counted as reserved. A 100000-byte file with size 65536 stays on
// disk, but the logical size becomes 65536.
bool KwdFileMapping::Adopt(int fd, unsigned long long size) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    m_fileSize = static_cast<unsigned long long>(st.st_size);
    if (m_access != FileAccess::Read) {
        m_reserved = m_fileSize;
        if (m_fileSize < size) {
            if (ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
            m_fileSize = size;
        }
        m_logicalSize = size ? size : m_fileSize;
    } else {
        m_logicalSize = m_fileSize;
    }
    m_fd = fd;
    return true;
}

KwdFileMapping::~KwdFileMapping() { Close(); }

bool KwdFileMapping::MapWindow(unsigned long long start, unsigned long long length) {
    // The old window is released first, so a failed map leaves nothing mapped.
    Release();
    if (length == 0) return false;
    int prot = PROT_READ;
    int flags = MAP_PRIVATE;
    if (m_access != FileAccess::Read) {
        prot |= PROT_WRITE;
        flags = MAP_SHARED;
    }
    void* p = mmap(nullptr, length, prot, flags, m_fd, static_cast<off_t>(start));
    if (p == MAP_FAILED) return false;
    m_window = static_cast<char*>(p);
    m_windowStart = start;
    m_windowLength = length;
    return true;
}

// The current window is reused when the offset lies inside it and either the length fits or the
// window already reaches the logical end. In that case m_usable can be shorter than length.
// Otherwise a page-aligned window is mapped. For example, with 4096-byte pages, offset 5000 and
// length 100 map 4096 bytes from 4096, giving 3192 usable bytes.
char* KwdFileMapping::GetData(unsigned long long offset, unsigned long long length) {
    m_usable = 0;
    if (m_fd < 0 || offset >= m_logicalSize) return nullptr;
    if (m_window && offset >= m_windowStart && offset < m_windowStart + m_windowLength) {
        unsigned long long end = m_windowStart + m_windowLength;
        if (offset + length <= end || end >= m_logicalSize) {
            m_usable = end - offset;
            return m_window + (offset - m_windowStart);
        }
    }
    unsigned long long start = offset - offset % m_pageSize;
    unsigned long long skew = offset - start;
    unsigned long long len = std::max(m_pageSize, skew + length);
    len = std::min(len, m_logicalSize - start);
    m_whole = false;
    if (!MapWindow(start, len)) return nullptr;
    m_usable = len - skew;
    return m_window + skew;
}

char* KwdFileMapping::MapWhole() {
    if (m_fd < 0) return nullptr;
    // A whole mapping is reused only while it still spans the current logical size.
    if (m_whole && m_window && m_windowLength == m_logicalSize) {
        m_usable = m_windowLength;
        return m_window;
    }
    m_whole = false;
    if (!MapWindow(0, m_logicalSize)) return nullptr;
    m_whole = true;
    m_usable = m_windowLength;
    return m_window;
}

// The file is grown or shrunk to size. A whole mapping is resized in place with mremap when
// possible; otherwise it is dropped and the next access maps again. The result is 1 once the file
// size has changed.
int KwdFileMapping::Realloc(unsigned long long size) {
    if (m_fd < 0 || m_access == FileAccess::Read) return 0;
    if (ftruncate(m_fd, static_cast<off_t>(size)) != 0) return 0;
    m_fileSize = size;
    m_logicalSize = size;
    m_reserved = std::min(m_reserved, size);
    if (m_whole && m_window && size > 0) {
        void* p = mremap(m_window, m_windowLength, size, MREMAP_MAYMOVE);
        if (p != MAP_FAILED) {
            m_window = static_cast<char*>(p);
            m_windowLength = size;
            return 1;
        }
    }
    Release();
    return 1;
}

// The file must already be at least end bytes long, so it has to be sized first. The allocation
// tries a full step ahead and falls back to exactly end. For example, with 3 MiB reserved and end
// at 3.5 MiB, the target is 6 MiB. posix_fallocate reports failure through its return value.
bool KwdFileMapping::Reserve(unsigned long long offset, unsigned long long length) {
    if (m_fd < 0 || m_access == FileAccess::Read) return false;
    unsigned long long end = offset + length;
    if (end <= m_reserved) return true;
    if (end > m_fileSize) return false;
    unsigned long long ahead = std::clamp(m_reserved, kMinReserveAhead, kMaxReserveAhead);
    unsigned long long target = std::min(m_fileSize, std::max(end, m_reserved + ahead));
    int rc = posix_fallocate(m_fd, static_cast<off_t>(m_reserved), static_cast<off_t>(target - m_reserved));
    if (rc != 0 && target > end) {
        target = end;
        rc = posix_fallocate(m_fd, static_cast<off_t>(m_reserved), static_cast<off_t>(target - m_reserved));
    }
    if (rc != 0) return false;
    m_reserved = target;
    return true;
}

int KwdFileMapping::Release() {
    int rc = 0;
    // The state is reset even when munmap fails, and munmap's result is returned.
    if (m_window) rc = munmap(m_window, m_windowLength);
    m_window = nullptr;
    m_windowLength = 0;
    m_windowStart = 0;
    m_whole = false;
    return rc;
}

void KwdFileMapping::SetEndOfOutFile(unsigned long long size) {
    Release();
    if (m_fd < 0 || m_access == FileAccess::Read) return;
    // The sizes change only when the truncate succeeds.
    if (ftruncate(m_fd, static_cast<off_t>(size)) == 0) {
        m_fileSize = size;
        m_logicalSize = size;
        m_reserved = std::min(m_reserved, size);
    }
}

int KwdFileMapping::Close() {
    Release();
    int rc = 0;
    if (m_fd >= 0) rc = ::close(m_fd);
    m_fd = -1;
    return rc;
}

// The exclusive lock does not block and fails at once if another descriptor holds it.
bool KwdFileMapping::Lock() { return m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) == 0; }

// The size is read again from disk, and a window that now reaches past the end is dropped.
void KwdFileMapping::RefreshSize() {
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0) return;
    m_fileSize = static_cast<unsigned long long>(st.st_size);
    m_logicalSize = m_fileSize;
    if (m_window && m_windowStart + m_windowLength > m_logicalSize) Release();
}
