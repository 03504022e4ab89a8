/*
 * Reads and writes text files line by line. KwdInputFile reads through windows of its mapping,
 * mapping again from a pending line's start when the line may run past a window, and gathers
 * output in a string that Flush writes with pwrite at the flushed offset, never through the
 * mapping. Output reaches the file at 1 MiB, on rewind, at EndOutput or at destruction, and is
 * ignored after EndOutput. KwdFile reads with read() into its own buffer, finds a line by counting
 * "\n" from the start, and writes through a separate stdio stream.
 */
#include "util/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "schema/config.h"

namespace {
constexpr size_t kFlushAt = 1 << 20;

// The configured ending is looked up for each line, so KwdConfig::m_pInstance must exist whenever
// a line is written.
const char* LineEnd() { return KwdConfig::m_pInstance->GetCfgOutputFileEnding() > 0 ? "\r\n" : "\n"; }

// True when the bytes hold a "\r" that is not followed by "\n"; a "\r" as the last
// byte counts only at the end of the file. Looked at once per file, in its first window.
bool HasLoneCr(const char* p, size_t n, bool atEnd) {
    // memchr jumps from one "\r" to the next; a "\r" in the last byte has no visible successor, so
    // atEnd decides whether it counts.
    for (const char* end = p + n; (p = static_cast<const char*>(std::memchr(p, '\r', end - p))); ++p) {
        if (p + 1 < end ? p[1] != '\n' : atEnd) return true;
    }
    return false;
}

FileAccess AccessForSizes(unsigned long long initialSize, unsigned long long growthStep) {
    return initialSize == 0 && growthStep == 0 ? FileAccess::Read : FileAccess::Create;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// KwdInputFile

long long KwdInputFile::ReadWindowSizeFor(unsigned long long fileSize) {
    // One step per 51200 bytes: under 7 steps (358400 bytes) the window is 8192; a 1048576-byte
    // file has 20 steps and gets 21 * 1024 = 21504; from 4095 steps on, the cap of 4194304 holds.
    unsigned long long s = fileSize / 51200;
    if (s < 7) return 8192;
    return static_cast<long long>(std::min<unsigned long long>((s + 1) * 1024, 4194304));
}

KwdInputFile::KwdInputFile(const char* path, unsigned long long initialSize, unsigned long long growthStep)
    : KwdInputFile(path, AccessForSizes(initialSize, growthStep), initialSize, growthStep) {}

KwdInputFile::KwdInputFile(const char* path, FileAccess access, unsigned long long initialSize,
                           unsigned long long growthStep)
    : m_map(path, 0, access), m_path(path ? path : ""), m_mappedSize(initialSize), m_growthStep(growthStep) {
    m_fileSize = m_map.FileSize();
    m_windowSize = ReadWindowSizeFor(m_fileSize);
    m_endFlag = m_fileSize == 0;
}

KwdInputFile::~KwdInputFile() {
    if (!m_ended && m_map.IsOk() && m_map.GetAccess() != FileAccess::Read) Flush();
    m_map.Close();
}

bool KwdInputFile::Read() {
    m_window = m_map.GetData(m_readPos, static_cast<unsigned long long>(m_windowSize));
    // At the file's end the window may hold fewer bytes than asked; a failed map gives an empty
    // window.
    m_inWindow = m_window ? m_map.CurMapSize() : 0;
    m_posInWindow = 0;
    m_readPos += m_inWindow;
    m_endFlag = m_readPos >= m_fileSize;
    // The line-end mode is set once, from at most 65536 bytes of the first window; atEnd holds
    // only when those bytes run to the file's end.
    if (m_window && !m_lineEndsKnown) {
        m_lineEndsKnown = true;
        m_loneCr = HasLoneCr(m_window, static_cast<size_t>(std::min<unsigned long long>(m_inWindow, 1 << 16)),
                             m_endFlag && m_inWindow <= (1 << 16));
    }
    return m_window != nullptr;
}

// The first line end in p[0, n): "\n", or in a file with lone "\r" line ends "\r" too.
const char* KwdInputFile::FindLineEnd(const char* p, size_t n) const {
    if (!m_loneCr) return static_cast<const char*>(std::memchr(p, '\n', n));
    for (const char* end = p + n; p < end; ++p)
        if (*p == '\n' || *p == '\r') return p;
    return nullptr;
}

// After a "\r" line end: the "\n" of a "\r\n" belongs to the same line end.
void KwdInputFile::PassLfAfterCr() {
    // A "\r" in a window's last byte needs the next window mapped to see whether a "\n" follows
    // it.
    if (m_posInWindow >= m_inWindow && (m_endFlag || !Read())) return;
    if (m_window[m_posInWindow] == '\n') ++m_posInWindow;
}

// Returns the copied length with its line end, 0 at the file's end, -1 when nothing can be mapped,
// and max for a cut line.
int KwdInputFile::Get1Line(char* buffer, int max) {
    if (!buffer || max < 1) return 0;
    buffer[0] = '\0';
    if (!m_map.IsOk()) return -1;
    if (!m_window && !m_endFlag && !Read()) return -1;
    unsigned long long limit = static_cast<unsigned long long>(max);
    unsigned long long avail = m_inWindow - m_posInWindow;
    // A line ended by "\r" needs the byte after it in the window, to pass a "\n" there.
    if ((avail < limit || (m_loneCr && avail == limit)) && !m_endFlag) {
        // The pending line may run past the window: map the next window from its start.
        m_readPos -= avail;
        // m_readPos was moved back by avail, so the next window starts at the pending line; the
        // window grows to at least max + 1 bytes. Example: max 10000 with an 8192-byte window
        // gives 10001.
        if (m_windowSize <= max) m_windowSize = static_cast<long long>(max) + 1;
        if (!Read()) return -1;
        avail = m_inWindow;
    }
    if (avail == 0) return 0;
    const char* p = m_window + m_posInWindow;
    size_t n = static_cast<size_t>(std::min(avail, limit));
    const char* nl = FindLineEnd(p, n);
    if (nl) {
        // len counts the line-end byte and is at most max, so buffer[len] fits in the max + 1
        // bytes.
        size_t len = static_cast<size_t>(nl - p) + 1;
        std::memcpy(buffer, p, len);
        buffer[len] = '\0';
        m_posInWindow += len;
        if (*nl == '\r') PassLfAfterCr();
        return static_cast<int>(len);
    }
    if (m_endFlag && avail <= limit) {
        // The last line of the file, without a line end.
        std::memcpy(buffer, p, static_cast<size_t>(avail));
        buffer[avail] = '\0';
        m_posInWindow += avail;
        return static_cast<int>(avail);
    }
    // The line is longer than the copied bytes: max are kept and the rest is skipped. A line of
    // exactly max characters also lands here, returning max with only its line end skipped.
    std::memcpy(buffer, p, n);
    buffer[n] = '\0';
    m_posInWindow += n;
    SkipToLineEnd();
    return max;
}

void KwdInputFile::SkipToLineEnd() {
    for (;;) {
        const char* p = m_window + m_posInWindow;
        const char* nl = FindLineEnd(p, static_cast<size_t>(m_inWindow - m_posInWindow));
        if (nl) {
            m_posInWindow = static_cast<unsigned long long>(nl - m_window) + 1;
            if (*nl == '\r') PassLfAfterCr();
            return;
        }
        m_posInWindow = m_inWindow;
        if (m_endFlag || !Read()) return;
    }
}

void KwdInputFile::RewindFile() {
    m_map.Release();
    if (m_map.GetAccess() != FileAccess::Read && m_map.IsOk()) {
        // A file written through this object is read back from what was written.
        Flush();
        // Flush grew the file with pwrite, outside the mapping, so its length is read again and
        // the window size follows it.
        m_map.RefreshSize();
        m_fileSize = m_map.FileSize();
        m_windowSize = ReadWindowSizeFor(m_fileSize);
    }
    m_window = nullptr;
    m_readPos = 0;
    m_inWindow = 0;
    m_posInWindow = 0;
    m_endFlag = m_fileSize == 0;
}

void KwdInputFile::OutputLine2FileOrBuf(const char* line) {
    // Lines are dropped after EndOutput, on a read-only file, or when the file never opened.
    if (!line || m_ended || !m_map.IsOk() || m_map.GetAccess() == FileAccess::Read) return;
    size_t before = m_outBuffer.size();
    if (m_commentOut && line[0] == '*') m_outBuffer += "*COMMENT ";
    m_outBuffer += line;
    m_outBuffer += LineEnd();
    m_written += m_outBuffer.size() - before;
    if (m_outBuffer.size() >= kFlushAt) Flush();
}

bool KwdInputFile::Flush() {
    const char* p = m_outBuffer.data();
    size_t left = m_outBuffer.size();
    while (left > 0 && !m_writeFailed) {
        // Writes start at m_flushed; a short write goes on from where it stopped, and EINTR
        // retries it.
        ssize_t n = pwrite(m_map.GetFd(), p, left, static_cast<off_t>(m_flushed));
        if (n < 0) {
            if (errno == EINTR) continue;
            m_writeFailed = true;  // a full disk fails the write, it never raises a signal
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
        m_flushed += static_cast<unsigned long long>(n);
    }
    // The buffer empties even after a failure; once m_writeFailed is set, no later Flush writes
    // anything.
    m_outBuffer.clear();
    return !m_writeFailed;
}

int KwdInputFile::EndOutput() {
    if (m_ended || !m_map.IsOk()) return 0;
    Flush();
    m_map.RefreshSize();
    // A file longer than the bytes written, as its length was just re-read, is cut back to
    // m_flushed.
    if (m_map.FileSize() > m_flushed) m_map.SetEndOfOutFile(m_flushed);
    int rc = m_map.Close();
    m_ended = true;
    m_commentOut = false;
    m_outBuffer.clear();
    m_outBuffer.shrink_to_fit();
    // A repeated call returns 0; any earlier write failure makes the result -1 whatever Close
    // returned.
    return m_writeFailed ? -1 : rc;
}

// ---------------------------------------------------------------------------------------------
// KwdFile

KwdFile::KwdFile(std::string path) : m_path(std::move(path)) {}

KwdFile::~KwdFile() { Close(); }

int KwdFile::OpenFileHd() {
    if (m_fd >= 0) ::close(m_fd);
    // A regular file only; the open does not wait on a FIFO or a device.
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) return 0;
    struct stat st;
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return 0;
    }
    m_fileSize = static_cast<unsigned long long>(st.st_size);
    m_buffer.assign(static_cast<size_t>(KwdInputFile::ReadWindowSizeFor(m_fileSize)), '\0');
    m_inBuffer = m_pos = 0;
    m_endFlag = false;
    m_totalRead = 0;
    return 1;
}

unsigned long KwdFile::Read(void* target, unsigned long n) {
    if (m_fd < 0 || !target) return 0;
    char* p = static_cast<char*>(target);
    unsigned long got = 0;
    while (got < n) {
        // Reads until n bytes, end of file or an error; the count gathered is returned either way.
        ssize_t r = ::read(m_fd, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<unsigned long>(r);
    }
    m_totalRead += got;
    return got;
}

long long KwdFile::Seek(long long offset, int whence) {
    if (m_fd < 0) return -1;
    m_inBuffer = m_pos = 0;
    m_endFlag = false;
    return lseek(m_fd, static_cast<off_t>(offset), whence);
}

int KwdFile::RewindFile() {
    if (m_fd < 0) return -1;
    m_totalRead = 0;
    return Seek(0, SEEK_SET) < 0 ? -1 : 0;
}

bool KwdFile::Refill() {
    if (m_endFlag) return false;
    long long rest = m_inBuffer - m_pos;
    if (rest > 0 && m_pos > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_pos, static_cast<size_t>(rest));
    m_inBuffer = rest;
    m_pos = 0;
    long long room = static_cast<long long>(m_buffer.size()) - m_inBuffer;
    if (room <= 0) return true;
    unsigned long got = Read(m_buffer.data() + m_inBuffer, static_cast<unsigned long>(room));
    // Zero bytes, from end of file or an error, set the end flag, which only Seek or OpenFileHd
    // clears.
    if (got == 0) m_endFlag = true;
    m_inBuffer += static_cast<long long>(got);
    return got > 0;
}

int KwdFile::Get1Line(char* buffer, int max) {
    if (!buffer || max < 1) return 0;
    buffer[0] = '\0';
    if (m_fd < 0) return -1;
    // The buffer must hold max + 1 bytes so the refill loop can gather max; only "\n" ends lines
    // in this reader.
    if (static_cast<long long>(m_buffer.size()) <= max) m_buffer.resize(static_cast<size_t>(max) + 1);
    while (m_inBuffer - m_pos < max && !m_endFlag) Refill();
    long long avail = m_inBuffer - m_pos;
    if (avail == 0) return 0;
    const char* p = m_buffer.data() + m_pos;
    size_t n = static_cast<size_t>(std::min<long long>(avail, max));
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', n));
    if (nl) {
        size_t len = static_cast<size_t>(nl - p) + 1;
        std::memcpy(buffer, p, len);
        buffer[len] = '\0';
        m_pos += static_cast<long long>(len);
        return static_cast<int>(len);
    }
    std::memcpy(buffer, p, n);
    buffer[n] = '\0';
    m_pos += static_cast<long long>(n);
    // Skipping runs when bytes may follow the copied ones; an unterminated last line that fits
    // returns its own length instead.
    if (avail > max || !m_endFlag) {
        // Skip the rest of an overlong line, refilling as often as it takes.
        for (;;) {
            const char* q = m_buffer.data() + m_pos;
            const char* e = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(m_inBuffer - m_pos)));
            if (e) {
                m_pos = e - m_buffer.data() + 1;
                break;
            }
            m_pos = m_inBuffer;
            if (!Refill()) break;
        }
    }
    return static_cast<int>(n);
}

int KwdFile::SeektoLine(long long line) {
    if (RewindFile() < 0) return 0;
    for (long long passed = 1; passed < line;) {
        if (m_pos >= m_inBuffer && !Refill()) return 0;
        const char* q = m_buffer.data() + m_pos;
        const char* e = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(m_inBuffer - m_pos)));
        if (e) {
            m_pos = e - m_buffer.data() + 1;
            ++passed;
        } else {
            m_pos = m_inBuffer;
        }
    }
    // The line must start inside the file.
    if (m_pos >= m_inBuffer && !Refill()) return 0;
    return 1;
}

int KwdFile::SeekLineToLine(long long fromLine, long long toLine) {
    // Staying put needs equal lines and something read since the last open or seek; otherwise the
    // line is found again from the file's start.
    if (fromLine == toLine && (m_pos > 0 || m_inBuffer > 0)) return 1;
    return SeektoLine(toLine);
}

bool KwdFile::OpenFileStm() {
    if (m_out) std::fclose(m_out);
    m_out = std::fopen(m_path.c_str(), "wb");
    return m_out != nullptr;
}

void KwdFile::OutputLine2FileOrBuf(const char* line) {
    if (m_outputOff || !m_out || !line) return;
    if (m_commentOut && line[0] == '*') std::fputs("*COMMENT ", m_out);
    std::fputs(line, m_out);
    std::fputs(LineEnd(), m_out);
}

void KwdFile::Close() {
    // Both handles are reset, so the destructor's later Close does nothing.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (m_out) std::fclose(m_out);
    m_out = nullptr;
}
