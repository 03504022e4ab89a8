// KwdModel: construction and destruction, the input files and their readers,
// and the forwards that need more than one line.
#include "model/model.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"

// The working directory becomes the format's directory, which is where temporary files go. The
// buffer doubles on ERANGE, and any other getcwd failure leaves the directory text empty.
KwdModel::KwdModel(int modelId) : m_modelId(modelId) {
    m_subsystems.reserve(100);
    std::vector<char> cwd(4096);
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE) {
            cwd.assign(1, '\0');
            break;
        }
        cwd.resize(cwd.size() * 2);
    }
    m_format.directory = cwd.data();
}

// The log is closed first and then each owned reader is deleted; the member parts are destroyed
// after this body, in reverse declaration order.
KwdModel::~KwdModel() {
    m_log.CloseLogFile();
    for (KwdSubsys* s : m_subsystems) delete s;
    m_subsystems.clear();
    m_params.Clear();
}

ReadContext KwdModel::MakeReadContext() {
    return ReadContext{m_store,
                       m_params,
                       m_files,
                       m_format,
                       m_log,
                       [this](const std::string& path, const long long* idOffsets, bool longFormat) {
                           // Every include a reader meets is routed back here, so it is read as a
                           // new subsystem whose parent is the file current at that moment.
                           return ReadSubsysKFile(path, idOffsets, longFormat);
                       }};
}

// ---- Record reads -------------------------------------------------------------------------------

int KwdModel::FetchForward(long long key, bool byId, int kind, long long* size, RecordRead read) {
    // A read has somewhere to go when tool, buffer or copy is set. A lookup by id reports the size
    // even without one, so *size stays untouched only for an index read with no target.
    const bool somewhere = read.tool || read.buffer || read.copy;
    const int got = byId ? m_store.FetchById(key, kind, read) : m_store.Fetch(key, kind, read);
    if (size && (somewhere || byId)) *size = read.size;
    return got;
}

// The store is timed per call, millions of times a load: in clock ticks, turned into
// milliseconds when read.
double KwdModel::GetNewEntityTime() const { return kwdreader::TicksToMs(m_store.GetNewEntityTicks()); }
double KwdModel::GetNewEntityKnowTime() const { return kwdreader::TicksToMs(m_store.GetNewEntityKnowTicks()); }

// ---- Subsystems --------------------------------------------------------------------------------

void KwdModel::SyncSubsystems() const {
    // A reader renumbers its file on *SUBSYSTEMID: its place in the list follows the new id.
    auto byId = [](const KwdSubsys* a, const KwdSubsys* b) { return a->GetID() < b->GetID(); };
    // Sorting only when the order is broken keeps the list ordered by id, which the binary
    // searches in SubsystemExist and the insert below depend on.
    if (!std::is_sorted(m_subsystems.begin(), m_subsystems.end(), byId))
        std::sort(m_subsystems.begin(), m_subsystems.end(), byId);
    // As many readers as files means none is missing. Fewer means some file was added without a
    // reader, and the loop finds it by address.
    if (static_cast<int>(m_subsystems.size()) >= m_files.Count()) return;
    for (int i = 0; i < m_files.Count(); ++i) {
        InputFile& f = const_cast<InputFiles&>(m_files).At(i);
        bool held = false;
        for (const KwdSubsys* s : m_subsystems) held = held || &s->GetFile() == &f;
        if (held) continue;
        // The new reader goes after every reader whose id is not larger, so the id order holds.
        KwdSubsys* s = new KwdSubsys(const_cast<KwdModel*>(this)->MakeReadContext(), f);
        auto at = std::upper_bound(m_subsystems.begin(), m_subsystems.end(), f.id,
                                   [](int v, const KwdSubsys* x) { return v < x->GetID(); });
        m_subsystems.insert(at, s);
    }
}

std::vector<KwdSubsys*>& KwdModel::GetSubsystems() {
    SyncSubsystems();
    return m_subsystems;
}

int KwdModel::GetNewSubsysID() const { return m_files.NextId(); }

// The new file becomes current, so later reads go to this subsystem; the name argument is not
// used.
int KwdModel::AddNewSubsystem(const char* name, int parentId) {
    SyncSubsystems();
    InputFile& f = m_files.Add(parentId);
    m_subsystems.push_back(new KwdSubsys(MakeReadContext(), f));
    m_files.SetCurrent(&f, f.id);
    return f.id;
}

bool KwdModel::SubsystemExist(int id, int* position) const {
    SyncSubsystems();
    auto it = std::lower_bound(m_subsystems.begin(), m_subsystems.end(), id,
                               [](const KwdSubsys* s, int v) { return s->GetID() < v; });
    bool found = it != m_subsystems.end() && (*it)->GetID() == id;
    // On a miss the position is 0, which is also a valid index, so callers use it only when true
    // comes back.
    if (position) *position = found ? static_cast<int>(it - m_subsystems.begin()) : 0;
    return found;
}

bool KwdModel::SetCurSubsys(int id) {
    int pos = 0;
    if (!SubsystemExist(id, &pos)) return false;
    m_files.SetCurrent(&m_subsystems[pos]->GetFile(), id);
    return true;
}

KwdSubsys* KwdModel::GetSubsysObj(int id) const {
    int pos = 0;
    return SubsystemExist(id, &pos) ? m_subsystems[pos] : nullptr;
}

int KwdModel::GetSubsysPID(int id) const {
    const KwdSubsys* s = GetSubsysObj(id);
    return s ? s->GetPID() : 0;
}

void KwdModel::SetDBSubsystemModifyKey(int id) {
    if (KwdSubsys* s = GetSubsysObj(id)) s->SetModified(1);
}

void KwdModel::ResetDBModifyKey() {
    m_store.SetModelModified(false);
    m_files.ResetModified();
}

// When out is given, the count is also copied into it as the raw bytes of an int.
int KwdModel::GetSubsytemNum(char* out) const {
    SyncSubsystems();
    int n = static_cast<int>(m_subsystems.size());
    if (out) std::memcpy(out, &n, sizeof n);
    return n;
}

void KwdModel::ResetOutFn() {
    for (KwdSubsys* s : GetSubsystems()) s->ResetOutFn();
}

void KwdModel::SetSubsysOutFn(KWD_Subsystem_Info* rows, int n) {
    if (!rows) return;
    for (int i = 0; i < n; ++i) {
        KwdSubsys* s = GetSubsysObj(rows[i].id);
        if (!s) continue;  // no such input file
        // The name is read up to the first zero or the full field width, so a field with no
        // terminating zero is still bounded.
        const std::string name(rows[i].filename, strnlen(rows[i].filename, sizeof rows[i].filename));
        s->SetOutFn(name.c_str());
    }
}

void KwdModel::GetOutputSubsysInfo(char* out) const {
    if (!out) return;
    SyncSubsystems();
    for (KwdSubsys* s : m_subsystems) {
        KWD_Subsystem_Info info{};
        info.id = s->GetID();
        kwdtypes::CopyCut(info.filename, sizeof info.filename, s->GetFn());  // longer names are cut
        // Records are packed back to back, one per subsystem in id order, so out needs room for as
        // many records as there are subsystems.
        std::memcpy(out, &info, sizeof info);
        out += sizeof info;
    }
}
