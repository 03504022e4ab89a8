// Line files: KwdInputFile reads a file line by line through a mapped window
// and writes a file line by line; KwdFile is a plain read()-based line reader
// that can move to a given line.
//
// Lines end with "\n", or "\r\n" when the configured output line ending is
// positive. A file read whose first window ends a line with a lone "\r" is read
// with "\r", "\r\n" and "\n" all as line ends (the "\r" stays in the line
// handed out, the "\n" after it is passed); other files are cut at "\n" alone. Every Get1Line copies at most max characters and a NUL, so the
// buffer holds max + 1 bytes; the rest of a longer line is skipped up to its
// line end, wherever that lies in the file. The end-of-file result (0) comes
// only at the true end of the file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "util/file_map.h"

class KwdInputFile {
public:
    // Sizes 0 and 0 open an existing file for reading; any other sizes create
    // the file for writing (owner-only access).
    KwdInputFile(const char* path, unsigned long long initialSize = 0, unsigned long long growthStep = 0);
    KwdInputFile(const char* path, FileAccess access, unsigned long long initialSize = 0,
                 unsigned long long growthStep = 0);
    ~KwdInputFile();
    KwdInputFile(const KwdInputFile&) = delete;
    KwdInputFile& operator=(const KwdInputFile&) = delete;

    bool IsOk() const { return m_map.IsOk(); }
    KwdFileMapping& GetMapping() { return m_map; }
    const std::string& GetPath() const { return m_path; }
    unsigned long long FileSize() const { return m_fileSize; }
    long long GetReadWindowSize() const { return m_windowSize; }
    // Window size for reading a file of that many bytes.
    static long long ReadWindowSizeFor(unsigned long long fileSize);

    // Reading.
    bool Read();
    int Get1Line(char* buffer, int max);
    void RewindFile();

    // Writing.
    void OutputLine2FileOrBuf(const char* line);
    void SetOutputKwdcmted(bool on) { m_commentOut = on; }
    int EndOutput();
    unsigned long long BytesWritten() const { return m_written; }
    bool WriteFailed() const { return m_writeFailed; }

    // The whole public interface of the mapping stays reachable as in the
    // callers' habit: file->m_map.IsOk().
    KwdFileMapping m_map;

private:
    void SkipToLineEnd();
    bool Flush();
    const char* FindLineEnd(const char* p, size_t n) const;
    void PassLfAfterCr();

    // Reader state.
    unsigned long long m_fileSize = 0;
    unsigned long long m_readPos = 0;  // file offset where the next window starts
    long long m_windowSize = 8192;
    unsigned long long m_inWindow = 0;
    unsigned long long m_posInWindow = 0;
    bool m_endFlag = false;
    bool m_lineEndsKnown = false;  // the first window has been looked at
    bool m_loneCr = false;         // a lone "\r" ends lines too
    char* m_window = nullptr;
    std::string m_path;

    // Writer state.
    unsigned long long m_mappedSize = 0;
    unsigned long long m_growthStep = 0;
    unsigned long long m_written = 0;  // bytes handed to OutputLine2FileOrBuf so far
    unsigned long long m_flushed = 0;  // bytes already in the file
    std::string m_outBuffer;
    bool m_commentOut = false;
    bool m_writeFailed = false;
    bool m_ended = false;
};

class KwdFile {
public:
    explicit KwdFile(std::string path);
    ~KwdFile();
    KwdFile(const KwdFile&) = delete;
    KwdFile& operator=(const KwdFile&) = delete;

    int OpenFileHd();
    bool HdValid() const { return m_fd >= 0; }
    unsigned long long FileSize() const { return m_fileSize; }
    unsigned long Read(void* target, unsigned long n);
    long long Seek(long long offset, int whence);
    int RewindFile();
    int SeektoLine(long long line);
    int SeekLineToLine(long long fromLine, long long toLine);
    int Get1Line(char* buffer, int max);

    bool OpenFileStm();
    bool StmValid() const { return m_out != nullptr; }
    FILE* GetFileStm() { return m_out; }
    bool IsOk() const { return m_out != nullptr || m_fd >= 0; }
    void OutputLine2FileOrBuf(const char* line);
    void SetCommentOut(int on) { m_commentOut = on; }
    void SetOutputOff(int off) { m_outputOff = off; }
    void SetCountTotal(bool on) { m_countTotal = on; }
    void Close();

private:
    // Refills the buffer after moving the unread bytes to its start; false at end of file.
    bool Refill();

    int m_fd = -1;
    FILE* m_out = nullptr;
    unsigned long long m_fileSize = 0;
    unsigned long long m_totalRead = 0;
    std::vector<char> m_buffer;
    long long m_inBuffer = 0;
    long long m_pos = 0;
    bool m_endFlag = false;
    std::string m_path;
    bool m_countTotal = false;
    int m_commentOut = 0;
    int m_outputOff = 0;
};
