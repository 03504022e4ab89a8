// KwdModel: construction and destruction, database sizes, the subsystem list,
// the database files and the small flags.
#include "model/model.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "reader/core/subsys.h"
#include "schema/kwdtables.h"

namespace {

struct SizePreset {
    const char* name;
    int level;
    int node[2], elem[2], cad[2];  // initial, growth
};

// Level 1 keeps the sizes the model has.
const SizePreset kSizePresets[] = {
    {"small", 1, {0, 0}, {0, 0}, {0, 0}},
    {"medium", 2, {1100000, 500000}, {20000000, 10000000}, {2000000, 2000000}},
    {"large", 3, {2200000, 1000000}, {50000000, 30000000}, {20000000, 10000000}},
    {"huge", 4, {5200000, 3000000}, {100000000, 50000000}, {20000000, 10000000}},
    {"xhuge", 5, {10000000, 6000000}, {200000000, 100000000}, {20000000, 10000000}},
    {"xxhuge", 6, {20000000, 10000000}, {400000000, 200000000}, {20000000, 10000000}},
};

// Input totals at which a larger preset is asked for.
const struct {
    unsigned long long bytes;
    const char* preset;
} kSizeThresholds[] = {
    {3000000000ULL, "xxhuge"}, {1000000000ULL, "xhuge"}, {300000000ULL, "huge"},
    {100000000ULL, "large"},   {50000000ULL, "medium"},
};

bool ValidKindIndex(int kind) { return kind >= 0 && kind < KWD_KIND_TABLE; }

}  // namespace

KwdModel::KwdModel(int modelId) : m_modelId(modelId) {
    m_subsystems.reserve(100);
    for (const KWDKIND_INFO* r = kwdkind_info; r->kind >= 0; ++r) {
        if (r->kind < KWD_KIND_TABLE && !m_kindNames[r->kind]) m_kindNames[r->kind] = r->name;
    }
    SetDBModelSize("huge");
    m_exactInputOrder.reserve(1000);
    m_preComments.reserve(1446);
    m_labels.reserve(1000);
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

KwdModel::~KwdModel() {
    m_log.CloseLogFile();
    for (KwdDBFile*& f : m_dbFiles) {
        delete f;  // unmaps and removes the file
        f = nullptr;
    }
    for (KwdSubsys* s : m_subsystems) delete s;
    m_subsystems.clear();
    FreeParameters();
    for (auto& km : m_kindManagers) delete km.second;
    m_kindManagers.clear();
}

// ---- Sizes -------------------------------------------------------------------------------------

void KwdModel::SetDBModelSize(const char* name) {
    std::string lower = name ? name : "";
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const SizePreset* preset = &kSizePresets[0];
    for (const SizePreset& p : kSizePresets)
        if (lower == p.name) preset = &p;
    if (preset->level < m_sizeLevel) return;
    m_sizeLevel = preset->level;
    if (preset->level == 1) return;
    m_nodeInitSize = preset->node[0];
    m_nodeGrowSize = preset->node[1];
    m_elemInitSize = preset->elem[0];
    m_elemGrowSize = preset->elem[1];
    m_cadInitSize = preset->cad[0];
    m_cadGrowSize = preset->cad[1];
    for (int cls : {DBF_NODE, DBF_ELEM, DBF_CAD}) {
        if (m_dbFiles[cls]) {
            int init = 0, grow = 0;
            GetDBSizes(cls, &init, &grow);
            m_dbFiles[cls]->SetMemSz(init, grow);
        }
    }
}

void KwdModel::CheckFileSizeAndSetModelSize(unsigned long long bytes) {
    m_inputBytes += bytes;
    for (const auto& t : kSizeThresholds) {
        if (m_inputBytes >= t.bytes) {
            SetDBModelSize(t.preset);
            return;
        }
    }
}

void KwdModel::GetDBSizes(int storageClass, int* initialSize, int* growthSize) const {
    int init, grow;
    switch (storageClass) {
    case DBF_NODE: init = m_nodeInitSize; grow = m_nodeGrowSize; break;
    case DBF_ELEM:
    case DBF_INITS: init = m_elemInitSize; grow = m_elemGrowSize; break;
    case DBF_CAD: init = m_cadInitSize; grow = m_cadGrowSize; break;
    case DBF_REFCHECK: init = 8000000; grow = 2000000; break;
    default: init = m_entInitSize; grow = m_entGrowSize; break;
    }
    if (initialSize) *initialSize = init;
    if (growthSize) *growthSize = grow;
}

// ---- Subsystems --------------------------------------------------------------------------------

int KwdModel::GetNewSubsysID() const {
    int largest = 0;
    for (const KwdSubsys* s : m_subsystems) largest = std::max(largest, s->GetID());
    return largest + 1;
}

int KwdModel::AddNewSubsystem(const char* name, int parentId) {
    int id = GetNewSubsysID();
    KwdSubsys* s = new KwdSubsys(this, id, parentId);
    m_subsystems.push_back(s);
    m_curSubsys = s;
    m_curSubsysId = id;
    return id;
}

bool KwdModel::SubsystemExist(int id, int* position) const {
    auto it = std::lower_bound(m_subsystems.begin(), m_subsystems.end(), id,
                               [](const KwdSubsys* s, int v) { return s->GetID() < v; });
    bool found = it != m_subsystems.end() && (*it)->GetID() == id;
    if (position) *position = found ? static_cast<int>(it - m_subsystems.begin()) : 0;
    return found;
}

bool KwdModel::SetCurSubsys(int id) {
    int pos = 0;
    if (!SubsystemExist(id, &pos)) return false;
    m_curSubsys = m_subsystems[pos];
    m_curSubsysId = id;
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
    m_modified = 0;
    for (KwdSubsys* s : m_subsystems) s->SetModified(0);
}

int KwdModel::GetSubsytemNum(char* out) const {
    int n = static_cast<int>(m_subsystems.size());
    if (out) std::memcpy(out, &n, sizeof n);
    return n;
}

void KwdModel::ResetOutFn() {
    for (KwdSubsys* s : m_subsystems) s->ResetOutFn();
}

void KwdModel::SetSubsysOutFn(KWD_Subsystem_Info* rows, int n) {
    if (!rows) return;
    for (int i = 0; i < n; ++i) {
        KwdSubsys* s = GetSubsysObj(rows[i].id);
        if (!s) continue;  // no such input file
        const std::string name(rows[i].filename, strnlen(rows[i].filename, sizeof rows[i].filename));
        s->SetOutFn(name.c_str());
    }
}

void KwdModel::GetOutputSubsysInfo(char* out) const {
    if (!out) return;
    for (KwdSubsys* s : m_subsystems) {
        KWD_Subsystem_Info info{};
        info.id = s->GetID();
        kwdtypes::CopyCut(info.filename, sizeof info.filename, s->GetFn());  // longer names are cut
        std::memcpy(out, &info, sizeof info);
        out += sizeof info;
    }
}

// ---- Database files ----------------------------------------------------------------------------

KwdDBFile* KwdModel::GetDBFWithKind(int kind) {
    int cls = GetTFIdxWithKind(kind);
    if (!m_dbFiles[cls]) {
        int init = 0, grow = 0;
        GetDBSizes(cls, &init, &grow);
        KwdDBFile* f = new KwdDBFile(cls, m_format.directory.c_str(), init, grow, m_modelId);
        if (!f->IsOk()) {
            delete f;
            return nullptr;  // the next call tries again
        }
        m_dbFiles[cls] = f;
    }
    return m_dbFiles[cls];
}

KwdDBFile* KwdModel::GetDBFile(int storageClass) const {
    return storageClass >= 0 && storageClass < DBF_FILE_COUNT ? m_dbFiles[storageClass] : nullptr;
}

int KwdModel::CompressDBFile(int kind) {
    // Dead records stay where they are: offsets in the id lists never move.
    GetDBFWithKind(kind);
    return 0;
}

void KwdModel::GetDBFileName(char* out) const {
    if (!out) return;
    for (int cls = 0; cls < DBF_FILE_COUNT; ++cls) {
        if (!m_dbFiles[cls]) continue;
        char* slot = out + cls * 1024;
        const std::string& name = m_dbFiles[cls]->GetFileName();
        size_t n = std::min<size_t>(name.size(), 1023);
        std::memcpy(slot, name.data(), n);
        slot[n] = '\0';
    }
}

// ---- Flags and accessors -----------------------------------------------------------------------

int KwdModel::IsKindRead(int kind) const { return ValidKindIndex(kind) ? m_readFlag[kind] : 0; }

const char* KwdModel::GetKindName(int kind) const { return ValidKindIndex(kind) ? m_kindNames[kind] : nullptr; }

int KwdModel::IsKindTouchedByText(int kind) const { return ValidKindIndex(kind) ? m_touchedByText[kind] : 0; }

void KwdModel::ClearKindsTouchedByText() { std::fill(std::begin(m_touchedByText), std::end(m_touchedByText), 0); }

void KwdModel::SetReadKeywordOrder(int kind, long long noCount) {
    if (noCount == 0) ++m_largestId[860];
    for (KEYWORD_MAINGROUP* row = keywordbt_status; row->group && row->kgroup > 0; ++row) {
        int last = row->lastkind ? row->lastkind : row->firstkind;
        if (kind < row->firstkind || kind > last) continue;
        if (row->readorder == 0) row->readorder = ++m_inputOrderCounter;
        return;
    }
}

bool KwdModel::IsKeywordCanLoadAsBigIDFmt(int code) {
    return std::find(std::begin(bigid_array), std::end(bigid_array), code) != std::end(bigid_array);
}
int Orvanta_QuestionDialog(const void* text, const void* caption, int buttons) { return 0; }

int Orvanta_QuestionDialog(const std::string& title, char** lines, int n) { return 0; }
