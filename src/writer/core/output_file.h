// One output file of a write.
//
// A target is never written in place: the text goes to a new file created
// exclusively (O_CREAT | O_EXCL | O_NOFOLLOW) beside the target, named
// "temp_<base>" when that name is free, otherwise "temp_<base>.<n>", and
// Commit renames it over the target once the whole write has succeeded. A file
// that is dropped (Discard, or destruction before Commit) is removed, so a
// failed write leaves every target as it was and no temporary file behind.
//
// Lines are gathered in a large buffer and written in big pieces. A mark taken
// with Mark() lets the writer take back the lines written after it (Rewind);
// the buffer is never flushed while a mark is held.
#pragma once

#include <string>

class KwdOutputFile {
public:
    // Creates the temporary file for `target`; check IsOk(). `lineEnd` ends each line.
    KwdOutputFile(const std::string& target, const char* lineEnd);
    ~KwdOutputFile();
    KwdOutputFile(const KwdOutputFile&) = delete;
    KwdOutputFile& operator=(const KwdOutputFile&) = delete;

    bool IsOk() const { return m_fd >= 0 && !m_failed; }
    bool WriteFailed() const { return m_failed; }
    const std::string& GetTarget() const { return m_target; }
    const std::string& GetTempPath() const { return m_temp; }
    // errno of the failure that made the file unusable, 0 when none.
    int GetError() const { return m_error; }

    // Appends one line and the line end.
    void OutputLine2FileOrBuf(const char* line) { OutputLine(line, std::char_traits<char>::length(line)); }
    void OutputLine(const char* line, size_t length);
    // Appends text as it is (it carries its own line ends, "\n" turned into the line end).
    void OutputText(const char* text, size_t length);

    // Logical position of the next byte; lines written after it can be taken back.
    unsigned long long Mark();
    void ReleaseMark();
    // Takes back everything written after `mark` (valid while the mark is held).
    void Rewind(unsigned long long mark);

    // Writes out the buffer and closes the file; false when any write or the close failed.
    bool EndOutput();
    bool IsEnded() const { return m_ended; }
    // Renames the ended file over the target; false on failure, and the temporary
    // file is then kept (Discard leaves it) so that its text is not lost.
    bool Commit();
    bool IsCommitted() const { return m_committed; }
    // Removes the temporary file unless it was committed or kept.
    void Discard();

    unsigned long long BytesWritten() const { return m_flushed + m_buffer.size(); }

private:
    void Flush();

    std::string m_target;
    std::string m_temp;
    std::string m_lineEnd;
    std::string m_buffer;
    unsigned long long m_flushed = 0;
    int m_fd = -1;
    int m_marks = 0;
    int m_error = 0;
    bool m_failed = false;
    bool m_ended = false;
    bool m_committed = false;
    bool m_kept = false;
};
