// Log: the log file, the numbered error messages, the reading-message
// counters, the capped warnings for undefined references, and the removal of
// the files the model made.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "store/log.h"

#include "schema/kind_classes.h"
#include "schema/utility.h"
#include "store/deck_format.h"
#include "util/format_text.h"

Log::~Log() {
    CloseLogFile();
    RemoveOwnFiles();
}

void Log::OpenLogFile() {
    // The returned name is malloc'd and freed right after copying. Without O_CREAT the open fails
    // unless the file exists; O_NOFOLLOW makes it fail when the name is a symbolic link, and
    // O_TRUNC empties it.
    char* name = KwdUtility::CreateTempFile1(m_format.directory.c_str(), "Kwd_Log", "log");
    if (!name) return;
    std::string path = name;
    std::free(name);
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return;
    m_logFile = fdopen(fd, "w+");
    if (!m_logFile) {
        ::close(fd);
        return;
    }
    // m_logFiles and m_logKept grow together, so index i pairs a path with its keep flag. Each
    // reopen after a close adds a new file.
    m_logFiles.push_back(path);
    m_logKept.push_back(false);
}

void Log::LogMsg(const std::string& text, const std::string& extra) {
    if (text.empty()) return;
    if (!m_logFile) OpenLogFile();
    if (!m_logFile) return;  // lost; the next message tries again
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    // Time fields are not zero-padded, so 9:05:03 is written as 9:5:3.
    std::fprintf(m_logFile, "%d:%d:%d   :", t.tm_hour, t.tm_min, t.tm_sec);
    std::fputs(text.c_str(), m_logFile);
    if (!extra.empty()) {
        std::fputc(' ', m_logFile);
        std::fputs(extra.c_str(), m_logFile);
    }
    std::fputc('\n', m_logFile);
    if (m_format.loading) return;  // a load's lines go out in bulk when it closes the log
    // Outside a load a message is on disk at once, and one from an edit outlives the model.
    std::fflush(m_logFile);
    // Only the most recently opened log can be marked here, and only outside writing.
    // RemoveOwnFiles spares marked logs.
    if (!m_writing) m_logKept.back() = true;
}

void Log::CloseLogFile() {
    if (m_logFile) std::fclose(m_logFile);
    m_logFile = nullptr;
}

void Log::ErrorMsg(int type) {
    struct Message {
        int type;
        const char* text;
        const char* category;
    };
    static const Message messages[] = {
        {9, "NSTACK too small in DB_QuickSortId ", "** Prog Error:"},
        {10, "System did not allocate requested memory! Serious System Error ", "** Error:"},
        {11, "Invalid entity ID! ", "** Prog Error:"},
        {12, "Entity Kind is not valid! Must be defined! ", "** Prog Error:"},
        {13, "Element Type is not valid! Must be defined! ", "** Prog Error:"},
    };
    // Unknown types log one fixed fallback line.
    for (const Message& m : messages) {
        if (m.type == type) {
            LogMsg(m.text, m.category);
            return;
        }
    }
    LogMsg("NOT USED! ", "** Prog Error:");
}

void Log::SetKeywordReadingMessage(int type) {
    // Types other than 1 and 2 change no counter.
    if (type == 1)
        ++m_readWarnings;
    else if (type == 2)
        ++m_readErrors;
}

int Log::UndefEntRecordArray_AddOneItem(int kind, long long id, const char* referrer, long long referrerId) {
    // Returns 1 only for a new pair of referrer text and referrer id under this kind and id.
    // Out-of-range or internal kinds and a null referrer record nothing.
    if (kind < 0 || kind > 1445 || IsInternalKind(kind) || !referrer) return 0;
    std::vector<UndefReferrer>& refs = m_undefRefs[kind][id];
    for (const UndefReferrer& r : refs)
        if (r.id == referrerId && r.text == referrer) return 0;
    refs.push_back({referrer, referrerId});
    return 1;
}

void Log::HarbexDataNotFoundWarning(int kind, long long id, const char* referrer, long long referrerId) {
    if (kind < 0 || kind > 1445) return;
    char desc[64];
    KwdUtility::GetKindDesp(kind, desc);
    // The cap is checked before recording, so once a kind reaches kWarningLimit, later references
    // are not recorded either.
    if (m_notFoundCount[kind] >= kWarningLimit) return;
    if (!UndefEntRecordArray_AddOneItem(kind, id, referrer, referrerId)) return;
    ++m_notFoundCount[kind];
    ++m_readWarnings;
    LogMsg(kwdtext::Format("Warning - %s %lld not found:", desc, id), "");
    if (referrerId != 0)
        LogMsg(kwdtext::Format("  Referenced in %s ID = %lld", referrer, referrerId), "");
    else
        LogMsg(kwdtext::Format("  Referenced in %s", referrer), "");
    // Written once, on the warning that reaches the limit exactly.
    if (m_notFoundCount[kind] == kWarningLimit)
        LogMsg(kwdtext::Format("This is the last warning message for - %s", desc), "");
}

void Log::AddOwnTempFile(const std::string& path) {
    if (!path.empty()) m_ownTempFiles.push_back(path);
}

void Log::RemoveOwnFiles() {
    // Temp files are always unlinked and forgotten. Log paths stay listed, so a second call tries
    // the unmarked ones again.
    for (size_t i = 0; i < m_logFiles.size(); ++i)
        if (!m_logKept[i]) unlink(m_logFiles[i].c_str());
    for (const std::string& f : m_ownTempFiles) unlink(f.c_str());
    m_ownTempFiles.clear();
}

int Orvanta_QuestionDialog(const void* text, const void* caption, int buttons) { return 0; }

int Orvanta_QuestionDialog(const std::string& title, char** lines, int n) { return 0; }
