// The model's log: a capped log file in the deck's directory, the numbered
// error messages, the reading warning and error counts, the capped warnings
// for references to entities that do not exist, and the files the model made
// (log files and its own temporary files), removed when the log goes.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct DeckFormat;

// One file that referred to an entity that does not exist.
struct UndefReferrer {
    std::string text;
    long long id;
};

class Log {
public:
    // The log file goes to format.directory; format.loading holds its lines back until the load ends.
    explicit Log(const DeckFormat& format) : m_format(format) {}
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // One timestamped line: text, then extra after a space when given. Nothing for an empty text.
    void LogMsg(const std::string& text, const std::string& extra);
    void CloseLogFile();
    bool IsLogOpen() const { return m_logFile != nullptr; }
    const std::vector<std::string>& GetLogFiles() const { return m_logFiles; }
    // The log files written so far stay on disk when the model goes (a failed load).
    void KeepLogFiles() { m_logKept.assign(m_logFiles.size(), true); }
    // Inside a write: its lines are the write's own record, not kept past the model.
    void SetWriting(bool on) { m_writing = on; }
    // The numbered program and system errors (9 .. 13).
    void ErrorMsg(int type);
    // Counts a reading message: 1 a warning, 2 an error.
    void SetKeywordReadingMessage(int type);
    int GetReadingWarnings() const { return m_readWarnings; }
    int GetReadingErrors() const { return m_readErrors; }
    // The warning for a missing entity, once per referrer and at most kWarningLimit per kind.
    void HarbexDataNotFoundWarning(int kind, long long id, const char* referrer, long long referrerId);
    // 1 when the referrer was not yet recorded for that entity.
    int UndefEntRecordArray_AddOneItem(int kind, long long id, const char* referrer, long long referrerId);
    // A temporary file the model made: removed with the log.
    void AddOwnTempFile(const std::string& path);
    // Removes the log files not kept and the own temporary files.
    void RemoveOwnFiles();

    static constexpr int kWarningLimit = 50;

private:
    void OpenLogFile();

    const DeckFormat& m_format;
    FILE* m_logFile = nullptr;
    int m_readWarnings = 0;
    int m_readErrors = 0;
    std::map<int, std::map<long long, std::vector<UndefReferrer>>> m_undefRefs;
    std::map<int, int> m_notFoundCount;  // warnings given, per kind
    std::vector<std::string> m_logFiles;
    // Per log file: it stays when the model goes (the record of a failed load, or of
    // messages from edits that no load or write wrote).
    std::vector<bool> m_logKept;
    bool m_writing = false;
    std::vector<std::string> m_ownTempFiles;
};

// The host's yes/no question; there is no host window, so the answer is 0 (no).
int Orvanta_QuestionDialog(const void* text, const void* caption, int buttons);
int Orvanta_QuestionDialog(const std::string& title, char** lines, int n);
