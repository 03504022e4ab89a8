// Public records and enums that cross the library boundary.
//
// Layouts are fixed: native callers size buffers from them and the element records are
// also the rows of the model's element tables. No record owns memory; the only pointers
// they hold are help texts into the static keyword tables.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

// Solver version a write filters for; every card carries the lowest version that writes it.
// 16 (not a named version) means "no filter".
enum KWD_OutVersion {
    OV960 = 0,
    OV970 = 1,
    OV971 = 2,
    OV971_R4 = 3,
    OV971_R5 = 4,
    OV971_R6 = 5,
    OV971_R7 = 6,
    OV971_R8 = 7,
    OV971_R9 = 8,
    OV971_R10 = 9,
    OV971_R11 = 10,
    OV971_R12 = 11,
    OV971_R13 = 12,
    OVDEV = 13,
};

// Form of a write.
enum KWD_OutType {
    KWD_OUT_NORMAL = 0,         // one merged file
    KWD_OUT_BYSUBSYSTEM = 1,    // one file per input file
    KWD_OUT_SPECIALSUBSYS = 2,  // only the input files that were given an output name
};

// Settings of Carvelo::Set.
enum KWD_SetDataType {
    KWD_SET_SWITCHMODEL = 0,
    KWD_SET_RESETOUTSUBSYSFILENAME = 1,
    KWD_SET_OUTVERSION = 2,
    KWD_SET_OUTABSOLUTEPATH = 3,
    KWD_SET_OUTLONGFMT = 4,
    KWD_SET_OUTI10FMT = 5,
    KWD_SET_OUTPARAMETER = 6,
    KWD_SET_OUTTITLE = 7,
    KWD_SET_OUTCOMMENT = 8,
    KWD_SET_OUTVNAME = 9,
    KWD_SET_OUTEXACTIO = 10,
};

// Selectors of Carvelo::GetData and the id forms of the entity operations.
enum KWD_GetDataType {
    KWD_INFO_LISTALL = 0,
    KWD_INFO_LISTMODEL = 1,
    KWD_INFO_KWDDEFINITION = 2,
    KWD_NUM_MODELS = 3,
    KWD_CUR_MODELNO = 4,
    KWD_NUM_NODES = 5,
    KWD_NUM_BEAM = 6,
    KWD_NUM_SHELL = 7,
    KWD_NUM_SOLID = 8,
    KWD_NUM_TSHELL = 9,
    KWD_NUM_SPH = 10,
    KWD_NUM_PARTS = 11,
    KWD_NUM_ICFD_VOL_PARTS = 12,
    KWD_NODE_COORDINATES = 13,
    KWD_NODE_ID_COORDINATES = 14,
    KWD_BEAM_CONNECTIVITY_THIRD_MAT = 15,
    KWD_BEAM_ID_CONNECTIVITY_MAT = 16,
    KWD_SHELL_CONNECTIVITY_MAT = 17,
    KWD_SHELL_ID_CONNECTIVITY_MAT = 18,
    KWD_SOLID_CONNECTIVITY_MAT = 19,
    KWD_SOLID_ID_CONNECTIVITY_MAT = 20,
    KWD_TSHELL_CONNECTIVITY_MAT = 21,
    KWD_TSHELL_ID_CONNECTIVITY_MAT = 22,
    KWD_SPH_NODE_MAT = 23,
    KWD_NODE_IDS = 24,     // native only
    KWD_PART_INFO = 25,    // native only
    KWD_MODEL_TITLE = 26,  // native only
    KWD_DETAILDATA_INTERNALID = 27,
    KWD_DETAILDATA_EXTERNALID = 28,
    KWD_DETAILDATA_LABELID = 29,
    KWD_ENTITY_INTERNALIDS = 30,
    KWD_ENTITY_EXTERNALIDS = 31,
    KWD_DB_FILENAMES = 32,    // native only
    KWD_NUM_SUBSYSTEMS = 33,  // native only
    KWD_GET_OUTVERSION = 34,  // native only
    KWD_GET_SUBSYSINFO = 35,
    KWD_GET_LONGFMT = 36,
    KWD_GET_BIGID = 37,
    KWD_PARTSET_LASTID = 38,
    KWD_PART_LASTID = 39,
    KWD_ALE_STRUCTURED_MESH_LASTID = 40,
    KWD_ALE_STRUCTURED_MESH_CONTROL_POINTS_LASTID = 41,
    KWD_EOS_LASTID = 42,
    KWD_MAT_LASTID = 43,
    KWD_NODESET_LASTID = 44,
    KWD_SEGMENTSET_LASTID = 45,
    KWD_SECTION_LASTID = 46,
    KWD_HOURGLASS_LASTID = 47,
    KWD_DEFINE_BOX_LASTID = 48,
    KWD_DEFINE_CURVE_LASTID = 49,
    KWD_DEFINE_TRANSFORMATION_LASTID = 50,
    KWD_DEFINE_FUNCTION_LASTID = 51,
    KWD_ICFD_PART_LASTID = 52,
    KWD_ICFD_PART_VOL_LASTID = 53,
    KWD_ICFD_MAT_LASTID = 54,
    KWD_MESH_VOLUME_LASTID = 55,
    KWD_CIRCUIT_LASTID = 56,
    KWD_EM_LASTID = 57,
    KWD_EM_EOS_LASTID = 58,
    KWD_EM_ISOPOTENTIAL_LASTID = 59,
    KWD_EM_ISOPOTCONNECT_LASTID = 60,
    KWD_EM_ISOPOT_ROGO_LASTID = 61,
    KWD_EM_RANDLES_LASTID = 62,
    KWD_MAT_THERMAL_LASTID = 63,
};

namespace kwdtypes {
// Copies src into a fixed field of `size` bytes, cut to size - 1 characters; null gives "".
inline void CopyCut(char* dst, std::size_t size, const char* src) {
    if (!src) {
        dst[0] = '\0';
        return;
    }
    std::size_t n = ::strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}
}  // namespace kwdtypes

// ---- Nodes and elements ----------------------------------------------------------------------
// Node numbers in element records are internal node numbers (1-based positions in the sorted
// node id list); a part number is the internal part number, 0 when the part does not exist.

struct KWD_Node {
    long long id = 0;
    double x = 0, y = 0, z = 0;

    long long Id() const { return id; }
    double X() const { return x; }
    double Y() const { return y; }
    double Z() const { return z; }
    // Nodes are the same node when their ids are; coordinates are not compared.
    bool operator==(const KWD_Node& o) const { return id == o.id; }
    bool operator!=(const KWD_Node& o) const { return !(*this == o); }
};

// Node(i) answers 0 for a place outside the record instead of reading past it.
struct KWD_Solid {
    long long id = 0;
    int node[10] = {};
    int mat = 0;
    int shape = 0;

    static constexpr int kNodes = 10;
    long long Id() const { return id; }
    int Mat() const { return mat; }
    int Node(int i) const { return i >= 0 && i < kNodes ? node[i] : 0; }
    bool operator==(const KWD_Solid& o) const { return std::memcmp(node, o.node, sizeof node) == 0; }
    bool operator!=(const KWD_Solid& o) const { return !(*this == o); }
};

// A thick shell has the layout of a solid.
struct KWD_Tshell {
    long long id = 0;
    int node[10] = {};
    int mat = 0;
    int shape = 0;

    static constexpr int kNodes = 10;
    long long Id() const { return id; }
    int Mat() const { return mat; }
    int Node(int i) const { return i >= 0 && i < kNodes ? node[i] : 0; }
    bool operator==(const KWD_Tshell& o) const { return std::memcmp(node, o.node, sizeof node) == 0; }
    bool operator!=(const KWD_Tshell& o) const { return !(*this == o); }
};

// Beam nodes N1, N2, N3 (0 when not given). Shape 0; 23 when N2 and N3 are both 0; 29 for an
// elbow beam, whose third place holds the elbow's middle node.
struct KWD_Beam {
    long long id = 0;
    int node[3] = {};
    int mat = 0;
    int shape = 0;
    int spare = 0;

    static constexpr int kNodes = 3;
    long long Id() const { return id; }
    int Mat() const { return mat; }
    int Node(int i) const { return i >= 0 && i < kNodes ? node[i] : 0; }
    // A beam is its two end nodes.
    bool operator==(const KWD_Beam& o) const { return node[0] == o.node[0] && node[1] == o.node[1]; }
    bool operator!=(const KWD_Beam& o) const { return !(*this == o); }
};

struct KWD_Shell {
    long long id = 0;
    int node[4] = {};
    int mat = 0;

    static constexpr int kNodes = 4;
    long long Id() const { return id; }
    int Mat() const { return mat; }
    int Node(int i) const { return i >= 0 && i < kNodes ? node[i] : 0; }
    bool operator==(const KWD_Shell& o) const { return std::memcmp(node, o.node, sizeof node) == 0; }
    bool operator!=(const KWD_Shell& o) const { return !(*this == o); }
};

struct KWD_Sph {
    long long id = 0;  // external element id
    int mat = 0;

    long long Id() const { return id; }
    int Mat() const { return mat; }
    bool operator==(const KWD_Sph& o) const { return id == o.id; }
    bool operator!=(const KWD_Sph& o) const { return !(*this == o); }
};

// ---- Part properties -------------------------------------------------------------------------
// In the order of the *PART card fields SECID, MID, EOSID, HGID, GRAV, ADPOPT, TMID.
struct KWD_PartProp {
    long long secid = 0;
    long long mid = 0;
    long long eosid = 0;
    long long hgid = 0;
    long long grav = 0;
    long long adpopt = 0;
    long long tmid = 0;

    long long SecID() const { return secid; }
    long long MID() const { return mid; }
    long long EosID() const { return eosid; }
    long long HgID() const { return hgid; }
    long long Grav() const { return grav; }
    long long Adpopt() const { return adpopt; }
    long long TmID() const { return tmid; }
    void SetSecID(long long v) { secid = v; }
    void SetMID(long long v) { mid = v; }
    void SetEosID(long long v) { eosid = v; }
    void SetHgID(long long v) { hgid = v; }
    void SetGrav(long long v) { grav = v; }
    void SetAdpopt(long long v) { adpopt = v; }
    void SetTmID(long long v) { tmid = v; }
};

// ---- Field values ----------------------------------------------------------------------------

// One field value: an integer, a real, or a text of up to 255 characters and its NUL.
union fieldval {
    long long ival;
    double dval;
    char sval[256];
};

// One field of one entity. dtype: 0 text, 1 integer, 2 real, -1 integer that may be written
// as a real, -2 value stored as text. ip: the field's slot in the entity record, the position
// the field setters take.
class KWD_FieldValue {
public:
    char name[12];
    int dtype;
    int ip;
    fieldval value;
    const char* help;

    KWD_FieldValue() : name{}, dtype(1), ip(0), help("") { std::memset(&value, 0, sizeof value); }

    KWD_FieldValue(const char* name_, int dtype_, int ip_, const fieldval& value_, const char* help_)
        : dtype(dtype_), ip(ip_), help(help_) {
        std::memset(name, 0, sizeof name);
        kwdtypes::CopyCut(name, 11, name_);  // at most 10 characters
        std::memcpy(&value, &value_, sizeof value);
        if (IsText(dtype)) kwdtypes::CopyCut(value.sval, sizeof value.sval, value_.sval);
    }

    const char* Name() const { return name; }
    int DType() const { return dtype; }
    int Ip() const { return ip; }
    fieldval FieldValue() const { return value; }
    const char* HelpInfo() const { return help; }

    bool operator==(const KWD_FieldValue& o) const {
        if (std::strcmp(name, o.name) != 0 || dtype != o.dtype) return false;
        switch (dtype) {
            case 0:
            case -2:
                return std::strcmp(value.sval, o.value.sval) == 0;
            case 1:
            case -1:
                return value.ival == o.value.ival;
            case 2:
                return value.dval == o.value.dval;  // NaN equals nothing
            default:
                return true;
        }
    }
    bool operator!=(const KWD_FieldValue& o) const { return !(*this == o); }

    static bool IsText(int t) { return t == 0 || t == -2; }
};

// One field of a keyword card, as the card definitions hand it out.
class KWD_CardDefinition {
public:
    short dtype = 0;
    short len = 0;
    char link[20] = {};
    char name[11] = {};
    char def[512] = {};
    const char* help = nullptr;

    KWD_CardDefinition() = default;

    KWD_CardDefinition(short dtype_, short len_, int link_, const char* name_, const char* def_, const char* help_)
        : dtype(dtype_), len(len_), help(help_) {
        // Negative-identifier links (low byte zero) read better as the row they name.
        if (link_ < -255)
            std::snprintf(link, sizeof link, "-(%d<<8)", -(link_ >> 8));
        else
            std::snprintf(link, sizeof link, "%d", link_);
        if (name_) kwdtypes::CopyCut(name, sizeof name, name_);
        if (def_) kwdtypes::CopyCut(def, sizeof def, def_);
    }

    short DType() const { return dtype; }
    short FieldLen() const { return len; }
    const char* Link() const { return link; }
    const char* Name() const { return name; }
    const char* DefaultVal() const { return def; }
    const char* HelpInfo() const { return help; }
};

// ---- Input files -----------------------------------------------------------------------------

// One input file of a model: its subsystem id and a file name (at most 2,047 characters).
// Arrays of it are laid out record after record.
struct KWD_Subsystem_Info {
    int id;
    char filename[2048];
};

// Per input file and keyword: largest and smallest external id and the entity count.
struct KWD_SubsysKwds {
    long long maxId = 0;
    long long minId = 0;
    long long count = 0;
    std::string text;
};

// ---- Layouts callers rely on -----------------------------------------------------------------
static_assert(sizeof(KWD_Node) == 32, "KWD_Node layout");
static_assert(sizeof(KWD_Solid) == 56 && offsetof(KWD_Solid, mat) == 48 && offsetof(KWD_Solid, shape) == 52,
              "KWD_Solid layout");
static_assert(sizeof(KWD_Tshell) == 56 && offsetof(KWD_Tshell, mat) == 48 && offsetof(KWD_Tshell, shape) == 52,
              "KWD_Tshell layout");
static_assert(sizeof(KWD_Beam) == 32 && offsetof(KWD_Beam, mat) == 20 && offsetof(KWD_Beam, shape) == 24 &&
                  offsetof(KWD_Beam, spare) == 28,
              "KWD_Beam layout");
static_assert(sizeof(KWD_Shell) == 32 && offsetof(KWD_Shell, mat) == 24, "KWD_Shell layout");
static_assert(sizeof(KWD_Sph) == 16 && offsetof(KWD_Sph, mat) == 8, "KWD_Sph layout");
static_assert(sizeof(KWD_PartProp) == 56, "KWD_PartProp layout");
static_assert(sizeof(fieldval) == 256, "fieldval layout");
static_assert(sizeof(KWD_FieldValue) == 288 && offsetof(KWD_FieldValue, dtype) == 12 &&
                  offsetof(KWD_FieldValue, ip) == 16 && offsetof(KWD_FieldValue, value) == 24 &&
                  offsetof(KWD_FieldValue, help) == 280,
              "KWD_FieldValue layout");
static_assert(sizeof(KWD_CardDefinition) == 560 && offsetof(KWD_CardDefinition, link) == 4 &&
                  offsetof(KWD_CardDefinition, name) == 24 && offsetof(KWD_CardDefinition, def) == 35 &&
                  offsetof(KWD_CardDefinition, help) == 552,
              "KWD_CardDefinition layout");
static_assert(sizeof(KWD_Subsystem_Info) == 2052 && offsetof(KWD_Subsystem_Info, filename) == 4,
              "KWD_Subsystem_Info layout");
