/*
 * Writes one output file through a freshly created sibling temporary and later moves it over the
 * target. The constructor finds a free temporary name and opens it, and any failure there is
 * recorded in `m_error` with `m_fd` left at -1. The output calls append to `m_buffer`, and `Flush`
 * passes it to `write()` once it passes `kFlushAt`, but only while no mark is held. The expected
 * order is output, then `EndOutput`, then `Commit`; `Discard`, which the destructor also runs,
 * closes the file and unlinks the temporary unless it was committed or kept.
 */
#include "writer/core/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pieces handed to write() at once: large enough that the calls cost little, small enough
// that a write by input file, which holds a buffer per file, stays small.
constexpr size_t kFlushAt = 1u << 20;
// Numbered temporary names tried after "temp_<base>".
constexpr int kTempNameTries = 1000;

// Retries only on EINTR. O_EXCL fails with EEXIST when the name exists, and O_NOFOLLOW refuses a
// symlink at the last path component.
int OpenExclusive(const std::string& path, mode_t mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

KwdOutputFile::KwdOutputFile(const std::string& target, const char* lineEnd)
    : m_target(target), m_lineEnd(lineEnd ? lineEnd : "\n") {
    size_t slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // A path such as "out/" has an empty base. `m_fd` stays -1, so IsOk() is false and every later
    // call does nothing.
    if (base.empty() || base == "." || base == "..") {
        m_error = EISDIR;
        return;
    }
    // A new file takes the permissions of the file it replaces.
    mode_t mode = 0666;
    struct stat st;
    // stat follows symlinks, and only a regular target passes on its mode.
    bool keepMode = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    std::string stem = dir + "temp_" + base;
    // Tries 1001 names: for "a.k" these are "temp_a.k", then "temp_a.k.1" up to "temp_a.k.1000".
    for (int n = 0; n <= kTempNameTries; ++n) {
        std::string name = n == 0 ? stem : stem + "." + std::to_string(n);
        int fd = OpenExclusive(name, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = name;
            break;
        }
        // Only a taken name moves on to the next one; any other error stops the search at once.
        if (errno != EEXIST) {
            m_error = errno;
            return;
        }
    }
    if (m_fd < 0) {
        m_error = EEXIST;
        return;
    }
    // open() applies the umask to `mode` and fchmod does not, so the target's bits come back
    // exactly. Setuid, setgid and sticky bits are dropped.
    if (keepMode) ::fchmod(m_fd, st.st_mode & 0777);
    m_buffer.reserve(kFlushAt + 4096);
}

KwdOutputFile::~KwdOutputFile() { Discard(); }

void KwdOutputFile::OutputLine(const char* line, size_t length) {
    if (m_ended || m_fd < 0) return;
    m_buffer.append(line, length);
    if (m_lineEnd.size() == 1)
        m_buffer.push_back(m_lineEnd[0]);
    else
        m_buffer.append(m_lineEnd);
    // A held mark keeps the text in memory, so Rewind can still cut it.
    if (m_marks == 0 && m_buffer.size() >= kFlushAt) Flush();
}

void KwdOutputFile::OutputText(const char* text, size_t length) {
    if (m_ended || m_fd < 0) return;
    if (m_lineEnd == "\n") {
        m_buffer.append(text, length);
    } else {
        // With "\r\n", the text "a\nb" becomes "a\r\nb".
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '\n')
                m_buffer.append(m_lineEnd);
            else
                m_buffer.push_back(text[i]);
        }
    }
    if (m_marks == 0 && m_buffer.size() >= kFlushAt) Flush();
}

unsigned long long KwdOutputFile::Mark() {
    // Flushing before the mark is counted keeps the buffer that grows while marks are held as
    // small as it can be.
    if (m_marks == 0 && m_buffer.size() >= kFlushAt) Flush();
    ++m_marks;
    return m_flushed + m_buffer.size();
}

void KwdOutputFile::ReleaseMark() {
    if (m_marks > 0) --m_marks;
}

void KwdOutputFile::Rewind(unsigned long long mark) {
    // Example: 1048576 bytes flushed and mark 1048600 gives keep 24. A mark past the current end
    // leaves the buffer as it is.
    if (mark < m_flushed) return;  // cannot happen while the mark is held
    unsigned long long keep = mark - m_flushed;
    if (keep < m_buffer.size()) m_buffer.resize(static_cast<size_t>(keep));
}

void KwdOutputFile::Flush() {
    const char* p = m_buffer.data();
    size_t left = m_buffer.size();
    // write() may take only part of the buffer, so the loop carries on from `p`. `m_flushed`
    // counts only the bytes the kernel accepted.
    while (left > 0 && !m_failed) {
        ssize_t n = ::write(m_fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_failed = true;  // a full disk fails the write
            m_error = errno;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
        m_flushed += static_cast<unsigned long long>(n);
    }
    // Also cleared after a failure, so the unwritten rest is dropped.
    m_buffer.clear();
}

bool KwdOutputFile::EndOutput() {
    // A repeated call only reports the earlier result.
    if (m_ended) return !m_failed;
    m_ended = true;
    if (m_fd < 0) return false;
    // Pending marks no longer matter, and everything buffered goes out.
    m_marks = 0;
    Flush();
    // A close error is recorded only when no write failed first, so `m_error` keeps the first
    // cause.
    if (::close(m_fd) != 0 && !m_failed) {
        m_failed = true;
        m_error = errno;
    }
    m_fd = -1;
    // Swapping with an empty string gives the reserved memory back.
    std::string().swap(m_buffer);
    return !m_failed;
}

bool KwdOutputFile::Commit() {
    if (m_committed) return true;
    if (!m_ended || m_failed || m_temp.empty()) return false;
    // The temporary lies in the target's directory, so rename replaces the target in one step.
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        m_error = errno;
        m_kept = true;  // the text stays under its temporary name, which the caller reports
        return false;
    }
    m_committed = true;
    return true;
}

void KwdOutputFile::Discard() {
    // Buffered text is not flushed here; it is lost.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_ended = true;
    if (!m_committed && !m_kept && !m_temp.empty()) ::unlink(m_temp.c_str());
    // With `m_temp` cleared, a later Discard (from the destructor) unlinks nothing, and Commit
    // returns false.
    m_temp.clear();
    std::string().swap(m_buffer);
}
