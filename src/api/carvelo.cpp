// Carvelo: the exported facade. Every method goes to the implementation object; GetData answers
// by selector into the caller's buffer.
#include "carvelo/carvelo.h"

#include <cstring>
#include <mutex>
#include <stdexcept>

#include "api/process.h"
#include "schema/config.h"
#include "schema/kinds.h"

namespace {

// Loads through LoadModel are serialised across the process.
std::mutex _mtx;

// A null path becomes a runtime_error, the one exception the facade lets out; any other path is
// copied into a std::string for the loader.
std::string PathText(const char* path) {
    if (!path) throw std::runtime_error("no deck path given");
    return path;
}

// Kinds of the count selectors 5..12 and of the largest-id selectors 38..63.
constexpr int kCountKinds[] = {kind::Node,       kind::BeamElem, kind::ShellElem, kind::SolidElem,
                               kind::TshellElem, kind::Sphnode,  kind::Part,      kind::IcfdPartVol};
// The entry at index t - KWD_PARTSET_LASTID is the kind of selector t. For example,
// KWD_SECTION_LASTID (46) gives index 8, kind::Section, and KWD_HOURGLASS_LASTID (47) gives index
// 9, kind::Hourglass.
constexpr int kLargestIdKinds[] = {kind::SetPart,
                                   kind::Part,
                                   kind::AleStructuredMesh,
                                   kind::AleStructuredMeshcp,
                                   kind::Eos,
                                   kind::Mat,
                                   kind::SetNode,
                                   kind::SetSegment,
                                   kind::Section,
                                   kind::Hourglass,
                                   kind::DefineBox,
                                   kind::DefineCurve,
                                   kind::DefineTransformation,
                                   kind::DefineFunction,
                                   kind::IcfdPart,
                                   kind::IcfdPartVol,
                                   kind::IcfdMat,
                                   kind::MeshVolume,
                                   kind::EmCircuit,
                                   kind::Em,
                                   kind::EmEos,
                                   kind::EmIsopot,
                                   kind::EmIsopotconnect,
                                   kind::EmIsopotRogo,
                                   kind::EmRandles,
                                   kind::MatThermal};
// This catches a selector added or dropped without a matching kind, but only by count: a reordered
// table still compiles.
static_assert(sizeof kLargestIdKinds / sizeof kLargestIdKinds[0] == 63 - 38 + 1, "one kind per selector");

// Writes all 8 bytes through memcpy, so the caller's buffer need not be aligned for long long.
void PutLong(char* out, long long v) { std::memcpy(out, &v, sizeof v); }

// Count selector, then that many rows of the rows selector.
template <class Row>
std::vector<Row> ReadRows(Carvelo& c, KWD_GetDataType countSelector, KWD_GetDataType rowsSelector) {
    // The count selectors write 8 bytes, which fills this long long exactly.
    long long count = 0;
    c.GetData(countSelector, reinterpret_cast<char*>(&count));
    // A zero or negative count returns an empty vector and skips the second call entirely.
    if (count <= 0) return {};
    std::vector<Row> rows(static_cast<size_t>(count));
    // The buffer holds exactly count rows of Row, whose size the header's static_asserts fix. Both
    // calls must see the same current model, or the row selector can write a different number of
    // rows.
    c.GetData(rowsSelector, reinterpret_cast<char*>(rows.data()));
    return rows;
}

}  // namespace

// Holds no model until LoadModel is called.
Carvelo::Carvelo() : m_imp(new CarveloImp) {}

// A constructor that throws never runs the destructor, so m_imp is deleted here before rethrowing
// to avoid a leak. The load result itself is not kept.
Carvelo::Carvelo(const char* path) : m_imp(new CarveloImp) {
    try {
        m_imp->LoadModel(PathText(path));
    } catch (...) {
        delete m_imp;
        m_imp = nullptr;
        throw;
    }
}

// Copying is deleted in the class, so this object is the only owner of m_imp.
Carvelo::~Carvelo() {
    delete m_imp;
    m_imp = nullptr;
}

// One mutex in the unnamed namespace serialises loads for every Carvelo in the process. The lock
// is released by lock_guard even when PathText throws on a null path.
int Carvelo::LoadModel(const char* path) {
    std::lock_guard<std::mutex> lock(_mtx);
    return m_imp->LoadModel(PathText(path));
}

bool Carvelo::DeleteModel(int n) { return m_imp->DeleteModel(n); }

// The caller sizes out for the selector. A null buffer answers false before any work is done.
bool Carvelo::GetData(KWD_GetDataType type, char* out) {
    const int t = static_cast<int>(type);
    if (!out) return false;
    // Selectors 5..12 map to kCountKinds[t - 5]; for example, KWD_NUM_SHELL (7) gives index 2,
    // kind::ShellElem. LastCount's return value, the count, is written as 8 bytes, and the largest
    // id it reports is dropped.
    if (t >= KWD_NUM_NODES && t <= KWD_NUM_ICFD_VOL_PARTS) {
        long long largest = 0;
        PutLong(out, m_imp->LastCount(kCountKinds[t - KWD_NUM_NODES], &largest));
        return true;
    }
    // For selectors 38..63 the same call is made, but here the count is dropped and the largest id
    // is written as 8 bytes.
    if (t >= KWD_PARTSET_LASTID && t <= KWD_MAT_THERMAL_LASTID) {
        long long largest = 0;
        m_imp->LastCount(kLargestIdKinds[t - KWD_PARTSET_LASTID], &largest);
        PutLong(out, largest);
        return true;
    }
    switch (type) {
        // Model count and current model number are written as a 4-byte int, unlike the 8-byte
        // counts above.
        case KWD_NUM_MODELS: {
            const int n = m_imp->GetModelNum();
            std::memcpy(out, &n, sizeof n);
            return true;
        }
        case KWD_CUR_MODELNO: {
            const int n = m_imp->GetCurModelNo();
            std::memcpy(out, &n, sizeof n);
            return true;
        }
        // The row selectors write as many rows as the matching count selector reports; the number
        // passed to GetElemetConns chooses beam 1, shell 2, solid 3, tshell 4, sph 5.
        case KWD_NODE_COORDINATES:
            m_imp->GetNodeData(out);
            return true;
        case KWD_BEAM_CONNECTIVITY_THIRD_MAT:
            m_imp->GetElemetConns(out, 1);
            return true;
        case KWD_SHELL_CONNECTIVITY_MAT:
            m_imp->GetElemetConns(out, 2);
            return true;
        case KWD_SOLID_CONNECTIVITY_MAT:
            m_imp->GetElemetConns(out, 3);
            return true;
        case KWD_TSHELL_CONNECTIVITY_MAT:
            m_imp->GetElemetConns(out, 4);
            return true;
        case KWD_SPH_NODE_MAT:
            m_imp->GetElemetConns(out, 5);
            return true;
        // The native-only selectors hand the raw buffer on, and the implementation decides how
        // much it writes.
        case KWD_NODE_IDS:
            m_imp->GetNodeIds(out);
            return true;
        case KWD_PART_INFO:
            m_imp->GetPartInfo(out);
            return true;
        case KWD_MODEL_TITLE:
            m_imp->GetHarbexModelTitle(out);
            return true;
        case KWD_DB_FILENAMES:
            m_imp->GetDBFileName(out);
            return true;
        case KWD_NUM_SUBSYSTEMS:
            m_imp->GetSubsytemNum(out);
            return true;
        case KWD_GET_OUTVERSION:
            m_imp->GetOutVersion(out);
            return true;
        case KWD_GET_SUBSYSINFO:
            m_imp->GetOutSubsysInfo(out);
            return true;
        case KWD_GET_LONGFMT:
            m_imp->GetModelLongFmt(out);
            return true;
        case KWD_GET_BIGID:
            m_imp->GetModelBigId(out);
            return true;
        // Every other selector answers false with the buffer untouched: 0..2, the *_ID_* variants
        // (14, 16, 18, 20, 22) and 27..31.
        default:
            return false;
    }
}

// Count first, then that many rows; ReadRows applies the same two steps for each of the six
// element kinds.
std::vector<KWD_Node> Carvelo::GetDataNodeArray() {
    return ReadRows<KWD_Node>(*this, KWD_NUM_NODES, KWD_NODE_COORDINATES);
}

std::vector<KWD_Beam> Carvelo::GetDataBeamArray() {
    return ReadRows<KWD_Beam>(*this, KWD_NUM_BEAM, KWD_BEAM_CONNECTIVITY_THIRD_MAT);
}

std::vector<KWD_Shell> Carvelo::GetDataShellArray() {
    return ReadRows<KWD_Shell>(*this, KWD_NUM_SHELL, KWD_SHELL_CONNECTIVITY_MAT);
}

std::vector<KWD_Solid> Carvelo::GetDataSolidArray() {
    return ReadRows<KWD_Solid>(*this, KWD_NUM_SOLID, KWD_SOLID_CONNECTIVITY_MAT);
}

std::vector<KWD_Tshell> Carvelo::GetDataTshellArray() {
    return ReadRows<KWD_Tshell>(*this, KWD_NUM_TSHELL, KWD_TSHELL_CONNECTIVITY_MAT);
}

std::vector<KWD_Sph> Carvelo::GetDataSphArray() { return ReadRows<KWD_Sph>(*this, KWD_NUM_SPH, KWD_SPH_NODE_MAT); }

std::vector<std::string> Carvelo::AllSupportedKwds(const char* group) { return m_imp->ListAllKeywords(group); }

std::map<std::string, KWD_CardDefinition> Carvelo::GetKwdCardsDefiniton(const char* keyword) {
    return m_imp->GetKwdCardsDefiniton(keyword);
}

std::map<std::string, int> Carvelo::ModelKwdInfo(const char* main, const char* sub) {
    return m_imp->ModelKwdInfo(main, sub);
}

std::map<int, std::map<std::string, KWD_SubsysKwds>> Carvelo::ModelSubsysKwdInfo() {
    return m_imp->ModelSubsysKwdInfo();
}

std::vector<long long> Carvelo::GetEntityIDs(const char* keyword, bool external) {
    return m_imp->GetEntityIDs(keyword, external);
}

// The first six settings act on the implementation object and its current model. The last five
// change the process-wide KwdConfig, so they affect every model and always answer true.
bool Carvelo::Set(KWD_SetDataType type, int value) {
    KwdConfig* config = KwdConfig::m_pInstance;
    switch (type) {
        case KWD_SET_SWITCHMODEL:
            return m_imp->SetCurModel(value);
        case KWD_SET_RESETOUTSUBSYSFILENAME:
            return m_imp->ResetOutFn();
        case KWD_SET_OUTVERSION:
            return m_imp->SetOutVersion(value);
        case KWD_SET_OUTABSOLUTEPATH:
            return m_imp->SetOutAbsolutePath(value);
        case KWD_SET_OUTLONGFMT:
            return m_imp->SetOutByLongFmt(value);
        case KWD_SET_OUTI10FMT:
            return m_imp->SetOutI10Fmt(value);
        case KWD_SET_OUTPARAMETER:
            config->SetOuputParameter(value);
            return true;
        case KWD_SET_OUTTITLE:
            config->SetOuputTitle(value);
            return true;
        case KWD_SET_OUTCOMMENT:
            config->SetOuputComment(value);
            return true;
        case KWD_SET_OUTVNAME:
            config->SetOuputVName(value);
            return true;
        case KWD_SET_OUTEXACTIO:
            config->SetOutExactIO(value);
            return true;
        default:
            return false;
    }
}

// infos points at n KWD_Subsystem_Info records laid out one after another.
void Carvelo::SetSubsysOutFn(KWD_Subsystem_Info* infos, int n) { m_imp->SetSubsysOutFn(infos, n); }

// outType takes a KWD_OutType value.
bool Carvelo::WriteCurModel(int outType) { return m_imp->WriteCurModel(outType); }

void Carvelo::NewKeyword(const char* text) { m_imp->NewKeyword(text); }

bool Carvelo::SetPartProperty(KWD_GetDataType type, long long partId, const KWD_PartProp& prop) {
    return m_imp->SetPartProperty(type, partId, prop);
}

// Only KWD_DETAILDATA_INTERNALID marks the id as internal; EXTERNALID, LABELID or any other
// selector treats it as external.
int Carvelo::DelEntity(KWD_GetDataType type, const char* keyword, long long id) {
    return m_imp->DelEntity(keyword, id, type == KWD_DETAILDATA_INTERNALID);
}

int Carvelo::DelEntity(KWD_GetDataType type, const char* keyword, long long* ids, int n) {
    return m_imp->DelEntity(keyword, ids, n, type == KWD_DETAILDATA_INTERNALID);
}

std::map<std::string, KWD_FieldValue> Carvelo::GetEntityData(KWD_GetDataType type, const char* keyword, long long id) {
    return m_imp->GetEntityData(keyword, id, type == KWD_DETAILDATA_INTERNALID);
}

// The integer, real and text setters reach SetEntityData overloads chosen by the value's type. pos
// is the field's ip slot from GetEntityData.
bool Carvelo::SetEntityIData(KWD_GetDataType type, const char* keyword, long long id, int pos, long long value) {
    return m_imp->SetEntityData(keyword, id, type == KWD_DETAILDATA_INTERNALID, pos, value);
}

bool Carvelo::SetEntityFData(KWD_GetDataType type, const char* keyword, long long id, int pos, double value) {
    return m_imp->SetEntityData(keyword, id, type == KWD_DETAILDATA_INTERNALID, pos, value);
}

bool Carvelo::SetEntitySData(KWD_GetDataType type, const char* keyword, long long id, int pos, std::string value) {
    return m_imp->SetEntityData(keyword, id, type == KWD_DETAILDATA_INTERNALID, pos, value);
}
