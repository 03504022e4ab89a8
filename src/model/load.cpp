// KwdModel: the load sequence. A deck is read as the first subsystem (its
// includes follow as children), then the id lists are merged and the
// post-processing runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "model/model.h"
#include "reader/core/subsys.h"
#include "util/format_text.h"

namespace {

// True when the path names a regular file that opens for reading.
bool OpensForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

std::string WorkingDirectory() {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return ".";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

}  // namespace

bool KwdModel::LoadModel(std::string path) {
    // A deck that does not open leaves no trace: no notice, no folder, no log.
    if (path.empty() || !OpensForReading(path)) return false;

    ResetTimeConsuming();
    std::cout << "Load model: " << path << std::endl;

    std::string dir = path;
    for (char& c : dir)
        if (c == '\\') c = '/';
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos)
        dir = WorkingDirectory();
    else
        dir.resize(slash == 0 ? 1 : slash);
    SetCurPath(dir);
    KwdUtility::RemoveTempFiles(m_format.directory.c_str());
    LogMsg(path, "");

    double start = KwdUtility::getCurrentTime();
    std::vector<long long> offsets(KWD_KIND_TABLE, 0);
    SetLoading(true);
    m_files.ResetIncludeCounts();
    ReadSubsysKFile(path, offsets.data());
    SetLoading(false);
    if (m_files.IncludesRefused() > 1)
        LogMsg(kwdtext::Format("%lld include files not read: one load reads at most %lld", m_files.IncludesRefused(),
                               kMaxIncludeReads),
               "");

    LogMsg(kwdtext::Format("Total time reading the file: %g", KwdUtility::getCurrentTime() - start), "");
    LogMsg(kwdtext::Format("time consuming in API read file 1 line: %g", Get_time_read1line()), "");
    LogMsg(kwdtext::Format("time consuming in API decode one card: %g", Get_time_decodecard()), "");
    LogMsg(kwdtext::Format("time consuming in API create new keyword: %g", Get_time_createnewkwd()), "");
    LogMsg(kwdtext::Format("time consuming in API new entity: %g", GetNewEntityTime()), "");
    LogMsg(kwdtext::Format("time consuming in API new entity known: %g", GetNewEntityKnowTime()), "");
    LogMsg(kwdtext::Format("time consuming in API process id offset: %g", Get_time_setfieldoffset()), "");
    LogMsg(kwdtext::Format("time consuming in API read node: %g", Get_time_readnode()), "");
    LogMsg(kwdtext::Format("time consuming in API read element: %g", Get_time_readelement()), "");
    LogMsg(kwdtext::Format("time consuming in API read part: %g", Get_time_readpart()), "");
    LogMsg(kwdtext::Format("time consuming in API save undef: %g", Get_time_saveudef()), "");
    LogMsg(kwdtext::Format("time consuming in API get para data: %g", Get_time_getparadata()), "");

    start = KwdUtility::getCurrentTime();
    ProcessHarbexKeywordData();
    LogMsg(kwdtext::Format("Total time update all keyword kinds: %g", KwdUtility::getCurrentTime() - start), "");

    // A deck was read when its subsystem is there and the store could keep
    // what it read: a model with no database file at all stored nothing.
    bool stored = false;
    for (int c = 0; c < DBF_FILE_COUNT; ++c) stored = stored || GetDBFile(c) != nullptr;
    const bool loaded = !m_subsystems.empty() && stored;
    if (!loaded) {
        if (!m_subsystems.empty() && !stored) LogMsg("No database file could be created for the model", "");
        KeepLogFiles();  // the log of a failed load stays as its record
    }
    CloseLogFile();
    return loaded;
}

int KwdModel::ReadSubsysKFile(std::string path, const long long* idOffsets, bool longFormat) {
    SyncSubsystems();
    InputFile* previous = m_files.Current();
    const int previousId = m_files.CurrentId();
    InputFile& file = m_files.Add(previousId);
    KwdSubsys* s = new KwdSubsys(MakeReadContext(), file);
    m_subsystems.push_back(s);
    m_files.SetCurrent(&file, file.id);

    s->SetLongFormatByInclude(longFormat);
    if (longFormat) SetLongFmt(1);  // the model holds values of 20 columns
    const bool read = s->LoadKFile(path, idOffsets, false);
    const int id = read ? s->GetID() : 0;
    if (!read) {
        for (auto it = m_subsystems.begin(); it != m_subsystems.end(); ++it) {
            if (*it == s) {
                m_subsystems.erase(it);
                break;
            }
        }
        delete s;
        m_files.Remove(&file);
    }
    if (previous && m_files.Find(previousId) == previous) {
        m_files.SetCurrent(previous, previousId);
    } else if (!read) {
        m_files.SetCurrent(nullptr, 0);
    } else {
        m_files.SetCurrent(m_files.Current(), file.id);  // *SUBSYSTEMID may have renumbered it
    }
    return id;
}

void KwdModel::ProcessHarbexKeywordData() {
    for (int kind = 0; kind <= 1444; ++kind) {
        if (!IsKindRead(kind)) continue;
        UpdateNewIdList(kind);
        long long last = 0;
        LastCount(kind, &last);
        SetKindLargestID(kind, last);
    }
    UpdateNewIdList(902);
    AllocGroupPartMem(static_cast<int>(std::min<long long>(LastCount(1111, nullptr), INT_MAX)));
    ProcessHarbexPartIdTable();
    // The reference walk (missing references logged), include transforms,
    // part moves and node transforms follow here, in this order, from the
    // subsystems that own them; the node, element and part tables come last.
    PrepareElems();
}
