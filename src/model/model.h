// The model of one loaded keyword deck: its entity database (one id list per
// kind, one database file per storage class), its input files (subsystems),
// parameters, comments, labels, input order and log.
//
// Sources by concern:
//   model/model.cpp           construction, sizes, subsystems, flags
//   store/records.cpp     storing, replacing, reading and deleting records
//   store/ids.cpp       id conversion, counts, merging id lists, duplicates
//   store/record_fields.cpp   record layout helpers: real size, titles, field text, slot writes
//   store/log.cpp       the log file, messages, undefined references, own files
//   store/comments.cpp  pre-comments, labels, exact input order
//   params/lookup.cpp      parameter lookups used when records are read back
//   params/table.cpp    parameter registration, temporary parameters, the rebuild
//   params/expressions.cpp      parameter expressions: grammar check, plug-in chain, evaluation
//   model/query.cpp     keyword-name queries and edits for callers
//   model/add_text.cpp   keywords added from text
//   src/geometry/part_table.cpp   part-id table, element-type conflicts
//   src/geometry/element_tables.cpp  node, part and element tables, node-id conversion
//   src/geometry/element_readers.cpp element table readers, one per element family
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "schema/record_header.h"
#include "store/db_file.h"
#include "store/deck_format.h"
#include "store/log.h"
#include "store/kind_manager.h"
#include "params/parameter.h"
#include "geometry/tables.h"
#include "util/template_vec.h"
#include "schema/utility.h"

class KwdSubsys;
class KwdOutput;
namespace interp {
class PluginChain;
}
struct KwdFieldOut;
using KwdFieldSink = void (*)(void* context, const KwdFieldOut& field);
struct IncTransProc;


// Which PRE_COMMENT (kind 902) precedes an entity.
struct PreCmtIDInfo {
    long long entityId;
    long long preCommentId;
};

struct PreCmtKindInfo {
    int kind = 0;
    std::vector<PreCmtIDInfo> list;  // ascending entity id; equal ids in adding order
};
int TemplateVecCompare(const PreCmtKindInfo& a, const PreCmtKindInfo& b);

struct LabelId {
    long long id = 0;
    char label[21] = {};
};
int TemplateVecCompare(const LabelId& a, const LabelId& b);  // by label text

// Entities in the order they were stored. One row stands for `count`
// consecutive ids id, id + 1, ... of one kind and subsystem, so a deck whose
// ids run in order costs a few rows.
struct MODEL_EXACT_INPUTORDER {
    int subsystemId;
    int kind;
    long long id;
    long long count;
};

class KwdModel {
public:
    explicit KwdModel(int modelId);
    ~KwdModel();
    KwdModel(const KwdModel&) = delete;
    KwdModel& operator=(const KwdModel&) = delete;

    // ---- Load sequence (model/load.cpp) ----------------------------------------------------
    bool LoadModel(std::string path);
    // Reads one input file as a new subsystem; its id, or 0 when it was not read.
    // With longFormat the file's keywords are read in long format.
    int ReadSubsysKFile(std::string path, const long long* idOffsets, bool longFormat = false);
    void ProcessHarbexKeywordData();
    // True (after the log line) when `file` may not be read as an include of subsystem
    // `subsystemId`: it is the including file or one of its ancestors, the chain of including
    // files is already kMaxIncludeDepth long, or this load has read kMaxIncludeReads include files.
    bool CheckDeadCyclyIncludeKFile(int subsystemId, long long line, const std::string& file);
    // Files in one chain of includes, the deck counted; a deeper include is refused, which keeps
    // the reader's recursion far from the end of any thread's stack.
    static constexpr int kMaxIncludeDepth = 100;
    // Include files one load reads, repeats counted: decks that include each level twice would
    // otherwise read an exponential number of files.
    static constexpr long long kMaxIncludeReads = 10000;

    // ---- Sizes (model/model.cpp) ----------------------------------------------------------------
    void SetDBModelSize(const char* name);
    void CheckFileSizeAndSetModelSize(unsigned long long bytes);
    int GetDBModelSizeLevel() const { return m_sizeLevel; }
    void GetDBSizes(int storageClass, int* initialSize, int* growthSize) const;

    // ---- Subsystems (model/model.cpp) -----------------------------------------------------------
    int GetNewSubsysID() const;
    int AddNewSubsystem(const char* name, int parentId);
    bool SubsystemExist(int id, int* position) const;
    bool SetCurSubsys(int id);
    int GetCurSubsysID() const { return m_curSubsysId; }
    KwdSubsys* GetSubsysObj(int id) const;
    int GetSubsysPID(int id) const;
    void SetDBSubsystemModifyKey(int id);
    void ResetDBModifyKey();
    int GetSubsytemNum(char* out) const;
    // Output file names of the subsystems for the next write: cleared, or set per subsystem id
    // (ids without subsystem are skipped).
    void ResetOutFn();
    void SetSubsysOutFn(KWD_Subsystem_Info* rows, int n);
    // One KWD_Subsystem_Info (id, input file name) per subsystem, in list order.
    void GetOutputSubsysInfo(char* out) const;
    std::vector<KwdSubsys*>& GetSubsystems() { return m_subsystems; }

    // ---- Database files (model/model.cpp) -------------------------------------------------------
    static int GetTFIdxWithKind(int kind) { return KwdDBFile::GetTFIdxWithKind(kind); }
    KwdDBFile* GetDBFWithKind(int kind);
    KwdDBFile* GetDBFile(int storageClass) const;
    int CompressDBFile(int kind);
    void GetDBFileName(char* out) const;

    // ---- Store (store/records.cpp) ----------------------------------------------------------
    int NewEntity(long long id, int kind, long long bytes, void* record);
    int NewEntityKnow(long long id, int kind, long long bytes, void* record);
    // Stores count new records of one kind, each bytes long and laid one after
    // the other in records, under ids (each at least 1), as NewEntity would one
    // by one with ids appended unsorted; the per-kind work is done once.
    // Returns how many were stored.
    long long NewEntityRun(int kind, long long count, const long long* ids, long long bytes, void* records);
    int KindCreator(long long kind, long long n);
    int EntityReplace(long long id, int kind, long long bytes, void* record);
    int EntityReplaceKnow(long long id, int kind, long long bytes, void* record);
    void InitStressUpdate(int kind, long long* record, long long bytes) {}

    // Reads by internal index, the record as stored.
    int EntityPtSearchInternHaveParam(long long index, int kind, long long* size, KwdDataGetTool& tool);
    int EntityPtSearchInternHaveParam(long long index, int kind, long long* size, char* buffer,
                                      long long capacity = -1);
    int EntityPtSearchInternHaveParam(long long index, int kind, long long* size, char** copy);
    // Reads by internal index, cut at the parameter-use area with the current values applied.
    int EntityPtSearchIntern(long long index, int kind, long long* size, KwdDataGetTool& tool);
    int EntityPtSearchIntern(long long index, int kind, long long* size, char* buffer, long long capacity = -1);
    int EntityPtSearchIntern(long long index, int kind, long long* size, char** copy);
    // The same into buffer, read through stream (of the kind's database file) instead of the mapping.
    int EntityPtSearchIntern(long long index, int kind, long long* size, char* buffer, long long capacity,
                             KwdDBFile::Stream& stream);
    // Reads by external id.
    int EntityPtSearch(long long id, int kind, long long* size, KwdDataGetTool& tool);
    int EntityPtSearchHaveParam(long long id, int kind, long long* size, char** copy);

    int DeleteEntityKnow(long long id, int kind);
    int DeleteEntityIntern(long long index, int kind);
    int DeleteEntityInternKnow(long long index, int kind);
    int DeleteEntityInternArray(const long long* indices, long long n, int kind);
    void DeleteMatUDefDataWhenDelMat(long long id);
    // After duplicates of material `id` were resolved: its user-material types stay
    // only when the material kept (record at `offset`) is a user-defined one.
    void KeepMatUDefDataOfKeptMaterial(long long id, long long offset);

    // ---- Ids and counts (store/ids.cpp) ---------------------------------------------------
    // 1-based index of id; a negative value (-id, never truncated) when absent
    // or when the kind is outside 1..1446; 0 when the kind has no list.
    long long ExternToIntern(long long id, int kind) const;
    long long InternToExtern(long long index, int kind) const;
    bool EntityExist(long long id, int kind) const;
    long long NeighborEntity(long long id, int kind, int lower) const;
    long long LastCount(int kind, long long* largest) const;
    long long largest_id_new(int kind, long long id) const;
    long long GetKindLargestID(int kind) const;
    void SetKindLargestID(int kind, long long id);
    void UpdateNewIdList(int kind);
    long long GetActualKwdIdByKind(int kind);
    void EntityName(long long kind, char name[48]) const;
    bool WriteTerm2(const char* name, long long id, int kind, int word0) const;
    KindManager* GetKindManager(int kind) const;
    long long GetNodeIds(char* out) const;

    // Duplicate ids: reports one group of copies of an id (sorted by sequence).
    void ShowWhichIncludeFile(const KdbEntIDSeqInfo* run, long long count, int kind);
    void HarbexKeywordDuplicateInfo1(int kind, long long id, long long groupNumber);
    // Called by the merge for each duplicate group, numbered from 1 per merge.
    void ReportDuplicateGroup(int kind, long long id, const KdbEntIDSeqInfo* run, long long count,
                              long long groupNumber, bool keepLast);

    // ---- Records (store/record_fields.cpp) ------------------------------------------------------
    void EntityGetRealDataSize(int kind, long long* size, long long* record);
    int GetKeywordMdataoneValue() const { return m_mdataOne; }
    // Title text of a record; recordBytes, when given, bounds the reading.
    void PD_GetTitleFromMdata(int kind, const long long* record, char* out, long long recordBytes = -1);
    void EncodeSingleField(int link, int type, int width, const long long* intValue, const double* realValue,
                           char* out);
    std::string EncodeSingleFieldText(int link, int type, int width, const long long* intValue,
                                      const double* realValue, const char* text = nullptr);
    // Writes bytes at slot of the stored record of the entity at index, in
    // place; a write that does not fit inside the record's usable size is
    // refused (ErrorMsg(11), 0).
    int EntityWriteSlots(long long index, int kind, long long slot, const void* data, long long bytes);
    int GetHarbexModelTitle(char* out);
    int HeaderSlots(int kind) const;

    // ---- Log and messages (forwards to Log, store/log.h) ----------------------------------
    Log& GetLog() { return m_log; }
    void LogMsg(const std::string& text, const std::string& extra) { m_log.LogMsg(text, extra); }
    void CloseLogFile() { m_log.CloseLogFile(); }
    bool IsLogOpen() const { return m_log.IsLogOpen(); }
    const std::vector<std::string>& GetLogFiles() const { return m_log.GetLogFiles(); }
    void KeepLogFiles() { m_log.KeepLogFiles(); }
    void ErrorMsg(int type) { m_log.ErrorMsg(type); }
    void SetKeywordReadingMessage(int type) { m_log.SetKeywordReadingMessage(type); }
    int GetReadingWarnings() const { return m_log.GetReadingWarnings(); }
    int GetReadingErrors() const { return m_log.GetReadingErrors(); }
    void HarbexDataNotFoundWarning(int kind, long long id, const char* referrer, long long referrerId) {
        m_log.HarbexDataNotFoundWarning(kind, id, referrer, referrerId);
    }
    int UndefEntRecordArray_AddOneItem(int kind, long long id, const char* referrer, long long referrerId) {
        return m_log.UndefEntRecordArray_AddOneItem(kind, id, referrer, referrerId);
    }
    void AddOwnTempFile(const std::string& path) { m_log.AddOwnTempFile(path); }

    // ---- Comments, labels, input order (store/comments.cpp) ---------------------------------
    void AddOnePreComment(int kind, long long id, long long preCommentId);
    PreCmtKindInfo* GetPrecmtKindInfo(int kind);
    long long GetPreCmtID(int kind, long long id) const;
    long long GetLabelKwdId(const char* label);
    bool GetLabelWithID(char* out, long long id) const;
    void SortLabelsById();
    void SortLabelsByText();
    TemplateVec<LabelId>& GetLabels() { return m_labels; }
    void AddKwdInfoExactInputOrder(int kind, long long id, int subsystemId);
    const std::vector<MODEL_EXACT_INPUTORDER>& GetExactInputOrder() const { return m_exactInputOrder; }
    long long GetExactInputOrderCount() const;

    // ---- Parameter tables: registration and the decoder's lookups (params/table.cpp) -------
    // Registers one definition: 0 nothing registered, 1 a record added, 2 a record updated.
    int AddParameterToArray(long long entity, long long slot, int type, int idClass, std::string name,
                            std::string value, int subsystem, int isExpression, int isLocal);
    // A name that a field uses but nothing defines: a PARAMETER_TMP entity and a global record.
    void AddTempParameter(std::string name, std::string value, int type, int row);
    // Registers the definitions of the PARAMETER entities with internal indices first+1..last.
    void RebuildParameterArray1(long long first, long long last);
    void CheckTmpParamWhenRebuildParaArray();
    // Defines or redefines a parameter as a PARAMETER entity; its id, or 0.
    long long AddNewParameter(const char* name, const char* value, int type, int row, int idClass, long long extra);
    void AutoReplaceParameterValue(const char* name, const char* value, int type, int row, long long extra,
                                   int subsystemId);
    // The record a field's reference names: the local table first, then the global one.
    const KwdPara* FindUsedPara(const char* name) const;
    // want 1: a long long into out; 2: a double; -1: the record's own type (*outType 1 or 2);
    // 0: the text of a character parameter into out, a std::string.
    bool IsUsedParaDefined(const char* name, int want, void* out, int* outType) const;
    // prefix + text + suffix of a character parameter into out; empty for a numeric one.
    bool IsStringParaDefined(const char* name, const char* prefix, const char* suffix, std::string* out) const;
    // 1 when the parameter names ids of a kind (*PARAMETER_TYPE), so include offsets do not apply.
    int IsParameterType(const char* name) const;
    bool IsPlaceholderReplaced() const { return m_placeholderReplaced; }

    // ---- Parameter expressions (params/expressions.cpp) ---------------------------------------------
    // An expression is checked against the expression grammar, turned into a script function
    // over the parameters it names and compiled into the model's plug-in chain, whose tables see
    // nothing of the interpreter's global table. A refused or failed expression gives the value 0
    // and a log line; the definition stays as text in its PARAMETER entity.
    void CompileParameterExpression(KwdPara& p, const std::string& expression, bool local);
    void EvaluateParameterExpression(KwdPara& p, bool local);
    // Creates the model's plug-in chain on first use.
    void InitializeCparser();
    // Compiles script text into a new plug-in table: 1, or 0 with *reason.
    int PlugScript(const std::string& text, std::string* reason = nullptr);
    interp::_Symbol* FindPluggedExpression(const std::string& name);
    // 1 with the result in *out; 0 without a call (no function, more than 128 values); for the
    // integer form a negative interpreter status when the result is not finite or does not fit.
    int EvalExpressionFloat(interp::_Symbol* function, double* out, const double* values, int count);
    int EvalExpressionInt(interp::_Symbol* function, long* out, const double* values, int count);
    // Evaluates the expression parameter of that name by its type and stores the result as its
    // value; values are unused (the arguments are the current values of the names it uses).
    double EvalueFloatExpression(const char* name, const double* values, int isLocal);
    long EvalueIntegerExpression(const char* name, const double* values, int isLocal);
    int GetPluginCount() const;

    // ---- Parameters read back into records (params/lookup.cpp) ---------------------------------
    bool SearchParaWithName(const char* name, bool local, int* position) const;
    // A new record of that name in the table (the name not yet there): in its sorted place, or,
    // while a batch of definitions is registered, at the table's end. The batch's end sorts those
    // into place at once, so that registering n names costs n log n, not n^2 moves.
    KwdPara& InsertPara(const std::string& name, bool local);
    void BeginParaBatch();
    void EndParaBatch();
    int SetMdatabyParameterName(int subsystem, const char* name, long long* record, long long slot, int mode,
                                long long addend, int valueIndex, long long recordSlots = -1);
    // The value as text ("%d", "%f" or the text, a leading '-' in name negating it), id class and
    // defining entity. The char form writes at most kParameterValueTextMax bytes with the NUL.
    static constexpr size_t kParameterValueTextMax = 128;
    bool GetParameterIdbyParameterName(const char* name, char* valueText, int* idClass, int subsystemIndex,
                                       int* entity);
    bool GetParameterIdbyParameterName(const char* name, std::string* valueText, int* idClass, int subsystemIndex,
                                       int* entity);
    long GetParaCount() const { return static_cast<long>(m_globalParams.size()); }
    long GetLocalParaCount() const { return static_cast<long>(m_localParams.size()); }
    std::vector<KwdPara>& GetGlobalParams() { return m_globalParams; }
    std::vector<KwdPara>& GetLocalParams() { return m_localParams; }
    void SetParameterDuplicateFlag(int flag) { m_paraDuplicateFlag = flag; }
    int GetParameterDuplicateFlag() const { return m_paraDuplicateFlag; }

    // ---- Keyword-name queries and edits for callers (model/query.cpp) -----------------------
    // An entity named by number or by character label; a value to store.
    using EntityRef = std::variant<long long, std::string>;
    using FieldInput = std::variant<long long, double, std::string>;

    // Group table and 0-based row (-1 when the option names none) of "[*]GROUP[_OPTION]".
    bool GetKwdInfoByName(const char* name, const SUBKEYWORD** group, int* row);
    void GetModelKindKwds(const SUBKEYWORD* group, int* counts, int kind, int subkind);
    // Initial-state keywords of a kind kept in the input files' temporary files; perSubkind, when
    // given, receives each variant's count at its 0-based row, for rows below `rows`.
    int GetInitKeywordCountInTempfile(int kind, int* perSubkind = nullptr, int rows = 0);
    void GetModelKGroupKwds(const SUBKEYWORD* group);
    // Keyword name to entity count: the whole model (no group), one group (no option), or one
    // keyword. The result is replaced by the next call.
    std::map<std::string, int>& ModelKwdInfo(const char* group, const char* option);
    std::map<int, std::map<std::string, KWD_SubsysKwds>> ModelSubsysKwdInfo();
    std::vector<long long>& GetEntityIDs(const char* keyword, bool external);
    // Every field of one entity, collected by the writer's card walk at output version 16; the
    // entity's keyword text also goes to standard output.
    std::map<std::string, KWD_FieldValue>& GetEntityData(const char* keyword, const EntityRef& id,
                                                          bool internal);
    // One field handed over by the writer's card walk in data-query mode.
    void AddOneFieldValueForPy(const char* name, int dtype, int ip, long long value, int card, int field,
                               const char* help);
    void AddOneFieldValueForPy(const char* name, int dtype, int ip, double value, int card, int field,
                               const char* help);
    void AddOneFieldValueForPy(const char* name, int dtype, int ip, const std::string& value, int card,
                               int field, const char* help);
    int SetEntityData(const char* keyword, const EntityRef& id, bool internal, int position,
                      const FieldInput& value);
    long SetPartProperty(KWD_GetDataType type, long long id, const KWD_PartProp& prop);
    int DelEntity(const char* keyword, long long id, bool internal);
    int DelEntity(const char* keyword, const long long* ids, int n, bool internal);
    // Node, element and part tables no longer match the store after an edit; the next query
    // that answers from them rebuilds them first.
    void MarkTablesStale() { m_tablesStale = true; }
    bool AreTablesStale() const { return m_tablesStale; }
    // Runs the table build that a stale edit deferred (geometry/arrays.cpp).
    void RefreshStaleTables();

    // ---- Keywords added from text (model/add_text.cpp) -------------------------------------
    void NewKeyword(const char* text);
    int CheckKeywordIDLenWithIDField(long long id, int kind, int row, int ask, int output);

    // ---- Node, element and part arrays (geometry) ----------------------------------------------
    bool IsTempSetForCollect(long long id, int kind) const;
    int GetNodeData(char* out, bool useTable);
    int GetElemetConns(char* out, int type);
    int GetPartInfo(char* out);

    // ---- Geometry: part-id table and node, part, element tables (src/geometry) ------------------
    // Makes the per-part element-type table for nParts parts (it grows when parts are made).
    void AllocGroupPartMem(int nParts);
    // Hashes every part id and the part of every element; makes the parts that elements name
    // and no *PART defines (processing mode 2) and the container parts of structured ALE meshes.
    void ProcessHarbexPartIdTable();
    // One part id into the table: rows must have room for one more row. The new row count.
    static long long HashPartIdTable(HT* slots, long long nSlots, long long partId, PARTID_TABLE* rows,
                                     long long nRows, int type);
    int CheckDPIDOfAleSM();
    // 0 when the element stays in part partIndex; else the internal number of the part that
    // takes it, whose external id goes to *newPartId.
    int CheckEletypeConflict(int partIndex, int type, long long* newPartId);
    // 1 when the part holds elements of type, -1 when it holds others (or partId is 0), 0 when
    // it does not exist or holds none.
    int Entutility_CheckPartID(long long partId, int type);

    // Frees and builds the node, part and element tables.
    void PrepareElems();
    // The whole table build: element-type table, part-id table, then PrepareElems.
    void BuildGeometryTables();
    // External node ids of one element to internal numbers (0 for a missing or zero id, with
    // its message); 0 when the model has no node list.
    int Ext2IntNodes(const long long* ids, int* out, int n, long long elementIndex, int kind);
    // Internal node numbers to external ids; a number outside the node list is written negated.
    int Int2ExtNodes(long long* ids, const int* nodes, int n) const;
    void NodeNotFoundErrorMsg(long long nodeId, long long elementIndex, int kind);
    void ZeroNodeIDInElement(long long elementIndex, int kind);
    long long GetElementMaxUserId() const;
    int GetBeamType(long long partId);
    bool GetIIStressBeamElemType(long long beamId);
    // True when the shell at 0-based position has upper nodes; they go to upperNodes[4].
    bool Is8NodeShell(long long position, int* upperNodes = nullptr) const;
    const KwdGeomTables& GetGeomTables() const { return m_geom; }

    // Element table readers: each fills its rows (one per element, internal order) at out.
    int ReadKeywordBeams(char* out);
    int ReadKeywordShells(char* out);
    int ReadKeywordSolids(char* out);
    int ReadKeywordTshells(char* out);
    int ReadKeywordSphNodes(char* out);
    int ReadKeywordDiscSpheres(char* out);
    int ReadKeywordSeatbelt(char* out, int count);
    int ReadKeywordDiscrete(char* out, int count);
    int ReadKeywordInertia(char* out, int count);

    // ---- Writing (model/write.cpp) ---------------------------------------------------------
    // Writes the model for output type outType (KWD_OutType); 1 when every named file was
    // written and put in place, else 0 with the reasons in the log.
    int WriteModel(int outType, const char* options, int process);
    // Walks every card of one entity (output version 16, whatever the settings hold) and
    // hands each field to AddOneFieldValueForPy, or to sink when one is given; with
    // toScreen the entity's keyword text also goes to standard output.
    int WalkEntityFields(int kind, long long index, bool toScreen, KwdFieldSink sink = nullptr,
                         void* context = nullptr);

    // ---- Flags and accessors (model/model.cpp) --------------------------------------------------
    int GetModelID() const { return m_modelId; }
    DeckFormat& GetFormat() { return m_format; }
    char* GetCurPath() { return m_format.GetCurPath(); }
    void SetCurPath(const std::string& dir) { m_format.SetCurPath(dir); }
    int IsKindRead(int kind) const;
    const char* GetKindName(int kind) const;
    void SetImportFile(bool on) { m_format.SetImportFile(on); }
    bool IsImportFile() const { return m_format.IsImportFile(); }
    void SetDuplicationAction(int a) { m_format.SetDuplicationAction(a); }
    int GetDuplicationAction() const { return m_format.GetDuplicationAction(); }
    int GetFirstOrLast() const { return m_format.GetFirstOrLast(); }
    void SetQuillProcess(int p) { m_format.SetQuillProcess(p); }
    int GetQuillProcess() const { return m_format.GetQuillProcess(); }
    void SetSpecialFmt(int v) { m_format.SetSpecialFmt(v); }
    int GetSpecialFmt() const { return m_format.GetSpecialFmt(); }
    void SetBigidFmt(int v) { m_format.SetBigidFmt(v); }
    int GetBigidFmt() const { return m_format.GetBigidFmt(); }
    void SetI10Fmt(int v) { m_format.SetI10Fmt(v); }
    int GetI10Fmt() const { return m_format.GetI10Fmt(); }
    void SetLongFmt(int v) { m_format.SetLongFmt(v); }
    int GetLongFmt() const { return m_format.GetLongFmt(); }
    void SetKywMemory(long long v) { m_format.SetKywMemory(v); }
    long long GetKywMemory() const { return m_format.GetKywMemory(); }
    void SetSaveByBigID(int v) { m_format.SetSaveByBigID(v); }
    int GetSaveByBigID() const { return m_format.GetSaveByBigID(); }
    void SetSaveByLongFmt(int v) { m_format.SetSaveByLongFmt(v); }
    int GetSaveByLongFmt() const { return m_format.GetSaveByLongFmt(); }
    bool IsOutFormatChosen() const { return m_format.IsOutFormatChosen(); }
    void SetOutVersion(int v) { m_format.SetOutVersion(v); }
    void RaiseOutVersionByRead(int v) { m_format.RaiseOutVersionByRead(v); }
    int GetOutVersion() const { return m_format.GetOutVersion(); }
    bool IsOutVersionChosen() const { return m_format.IsOutVersionChosen(); }
    void SetOutAbsolutePath(int v) { m_format.SetOutAbsolutePath(v); }
    int GetOutAbsolutePath() const { return m_format.GetOutAbsolutePath(); }
    void SetProcessType(int v) { m_format.SetProcessType(v); }
    int GetProcessType() const { return m_format.GetProcessType(); }
    void SetHarbexKeywordVersion(int v) { m_format.SetHarbexKeywordVersion(v); }
    int GetKeywordVersion() const { return m_format.GetKeywordVersion(); }
    int GetOutputProcess() const { return m_format.GetOutputProcess(); }
    void SetIdUpdateFlag(int mode) { m_idUpdateMode = mode; }
    int GetIdUpdateFlag() const { return m_idUpdateMode; }
    void SetLoading(bool on) { m_format.SetLoading(on); }
    bool IsLoading() const { return m_format.IsLoading(); }
    void SetAddingText(bool on) { m_format.SetAddingText(on); }
    bool IsAddingText() const { return m_format.IsAddingText(); }
    int IsKindTouchedByText(int kind) const;
    void ClearKindsTouchedByText();
    bool IsModelModified() const { return m_modified != 0; }
    void SetReadKeywordOrder(int kind, long long noCount);
    int GetReadOrderCounter() const { return m_inputOrderCounter; }
    static bool IsKeywordCanLoadAsBigIDFmt(int code);
    // Milliseconds spent storing entities.
    double GetNewEntityTime() const;
    double GetNewEntityKnowTime() const;
    long long* GetHighOrderSolidCounts() { return m_highOrderSolids; }
    KwdUtility& GetUtility() { return m_utility; }

private:
    friend class KindManager;

    KwdSubsys* CurrentSubsystemForStamp();
    void StampRecord(int kind, long long bytes, void* record);
    void MarkModified(int kind);
    int StoreDuplicateInUpdateMode(long long id, int kind, long long bytes, void* record);
    int StoreKnow(long long id, int kind, long long bytes, void* record, long long sourceBytes);
    // Slot of the parameter-use area of a record, -1 when it has none.
    long long ParamAreaSlot(int kind, const long long* record, long long slots) const;
    void LogDuplicateSources(const std::vector<long long>& seqs, const std::vector<int>& subsystems);
    int ReadIntern(long long index, int kind, long long* size, KwdDataGetTool* tool, char* buffer,
                   long long capacity, char** copy, bool cut, KwdDBFile::Stream* stream = nullptr);
    // Geometry helpers: stores a part made by the system ("auto created"); its internal number
    // or 0. Enters an element into the tables' part rows, resolving type conflicts.
    long long CreateAutoPart(long long id);
    int EnterElementInPart(long long partId, int type, long long element, bool resolveConflict);
    void SyncPartRows();  // part rows for parts the rows do not hold yet
    void ApplyParameterUses(int kind, long long* size, long long* record);
    void FreeParameters();
    // Record of a parameter table by name, null when absent.
    KwdPara* ParaRecord(const std::string& name, bool local);
    // Slot of the first card and the parameter definitions of one stored PARAMETER entity.
    void RegisterParameterEntity(long long index, bool expressions);
    // Record of the entity at index as stored, viewed in place; null when it cannot be had.
    char* RecordView(long long index, int kind, long long* payload);
    // Ends the parameter uses of the slots first..last of a stored record: the value written
    // there no longer follows a parameter.
    void DropParameterUses(long long index, int kind, long long first, long long last);
    bool ResolveEntityRef(const EntityRef& id, long long* number);
    // A number field of a repeated card that starts at `position`, as the card walk reports it.
    bool RepeatedNumberField(int kind, long long index, long long position, KEYWORD_CARD* def);
    bool NameToRow(const char* name, bool wholeRest, bool bareTitle, const SUBKEYWORD** group, int* row);
    void AddFieldEntry(const char* name, int dtype, int ip, const fieldval& value, int card, int field,
                       const char* help);

    // Database sizes: node file in units of 64 bytes, the others in bytes.
    int m_nodeInitSize = 200000, m_nodeGrowSize = 200000;
    int m_elemInitSize = 5000000, m_elemGrowSize = 10000000;
    int m_cadInitSize = 2000000, m_cadGrowSize = 2000000;
    int m_entInitSize = 8000000, m_entGrowSize = 2000000;
    int m_modelId;
    // The parts of the model; declared first, so they go last.
    DeckFormat m_format;
    Log m_log{m_format};
    KwdDBFile* m_dbFiles[DBF_FILE_COUNT] = {};
    std::vector<KwdSubsys*> m_subsystems;       // ascending id; owned
    std::map<long long, KindManager*> m_kindManagers;
    KindManager* m_kindByIndex[KWD_KIND_TABLE] = {};  // the same managers, by kind
    std::vector<KwdPara> m_globalParams;
    std::vector<KwdPara> m_localParams;
    std::map<long long, std::vector<long long>> m_collectSets;  // temporary *_COLLECT sets
    int m_curSubsysId = 0;
    KwdSubsys* m_curSubsys = nullptr;
    int m_sizeLevel = 1;
    unsigned long long m_inputBytes = 0;
    std::string m_title = "Harbex keyword deck by Quill";
    long long m_largestId[KWD_KIND_TABLE] = {};
    int m_readFlag[KWD_KIND_TABLE] = {};
    const char* m_kindNames[KWD_KIND_TABLE] = {};
    int m_touchedByText[KWD_KIND_TABLE] = {};
    int m_dupReported[KWD_KIND_TABLE] = {};  // duplicates met in id-update mode, per kind
    int m_inputOrderCounter = 0;
    int m_idUpdateMode = 0;
    int m_modified = 0;
    int m_mdataOne = 0;
    double m_timeNewEntity = 0;
    double m_timeNewEntityKnow = 0;
    std::vector<long long> m_runOffsets;  // database offsets of the records of one NewEntityRun
    long long m_highOrderSolids[7] = {};  // H20, H27, H64, P40, P21, T20, T15
    int m_paraDuplicateFlag = -1;
    // During a batch: records [0, m_paraSorted[t]) of table t (0 global, 1 local) are sorted by
    // name, the rest are the batch's new names, found through m_paraTail[t].
    bool m_paraBatch = false;
    size_t m_paraSorted[2] = {0, 0};
    std::unordered_map<std::string, size_t> m_paraTail[2];
    bool m_placeholderReplaced = false;
    // The plug-in tables of the model's compiled expressions, freed with the model.
    struct PluginChainDeleter {
        void operator()(interp::PluginChain* chain) const;
    };
    std::unique_ptr<interp::PluginChain, PluginChainDeleter> m_plugins;

    // Kept for the writer: include transforms and part moves (geometry
    // processing), pre-comments, labels, exact input order.
    std::vector<IncTransProc*> m_includeTransforms;
    TemplateVec<PreCmtKindInfo> m_preComments;
    TemplateVec<LabelId> m_labels;
    bool m_labelsById = false;
    std::vector<MODEL_EXACT_INPUTORDER> m_exactInputOrder;

    long long m_includeReads = 0;     // include files read by the current load
    long long m_includeRefused = 0;   // include files refused by the cap of the current load

    // Results that the caller queries refer to (replaced by the next call).
    std::map<std::string, int> m_keywordCounts;
    std::vector<long long> m_idResult;
    std::map<std::string, KWD_FieldValue> m_entityFields;
    bool m_tablesStale = false;
    unsigned char m_idLenWarned[KWD_KIND_TABLE] = {};  // kinds warned for ids longer than their field

    KwdGeomTables m_geom;  // node, part and element tables (src/geometry)
    KwdUtility m_utility;

};

// The host's yes/no question; there is no host window, so the answer is 0 (no).
int Orvanta_QuestionDialog(const void* text, const void* caption, int buttons);
int Orvanta_QuestionDialog(const std::string& title, char** lines, int n);
