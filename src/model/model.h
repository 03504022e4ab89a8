// The model of one loaded keyword deck. It owns its parts: the entity store
// (EntityStore: database files, id lists, records, comments, labels, input
// order), the input files (InputFiles, one reader KwdSubsys each), the deck's
// format flags (DeckFormat), the log (Log), the parameter tables and the
// geometry tables; it runs the load and the write. The one-line methods that
// forward to a part stay for the API layer and the tests.
//
// Sources by concern:
//   model/model.cpp           construction, the input files and their readers
//   model/load.cpp            the load sequence, the include checks
//   store/*                   the parts above (see their headers)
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
#include "store/entity_store.h"
#include "store/input_files.h"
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
    static constexpr int kMaxIncludeDepth = InputFiles::kMaxIncludeDepth;
    // Include files one load reads, repeats counted: decks that include each level twice would
    // otherwise read an exponential number of files.
    static constexpr long long kMaxIncludeReads = 10000;

    // ---- The parts of the model --------------------------------------------------------------
    EntityStore& GetStore() { return m_store; }
    InputFiles& GetFiles() { return m_files; }

    // ---- Sizes (forwards to EntityStore) ----------------------------------------------------
    void SetDBModelSize(const char* name) { m_store.SetDBModelSize(name); }
    void CheckFileSizeAndSetModelSize(unsigned long long bytes) { m_store.CheckFileSizeAndSetModelSize(bytes); }
    int GetDBModelSizeLevel() const { return m_store.GetDBModelSizeLevel(); }
    void GetDBSizes(int storageClass, int* initialSize, int* growthSize) const {
        m_store.GetDBSizes(storageClass, initialSize, growthSize);
    }

    // ---- Subsystems (model/model.cpp) -----------------------------------------------------------
    int GetNewSubsysID() const;
    int AddNewSubsystem(const char* name, int parentId);
    bool SubsystemExist(int id, int* position) const;
    bool SetCurSubsys(int id);
    int GetCurSubsysID() const { return m_files.CurrentId(); }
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
    std::vector<KwdSubsys*>& GetSubsystems();

    // ---- Database files (forwards to EntityStore) -------------------------------------------
    static int GetTFIdxWithKind(int kind) { return KwdDBFile::GetTFIdxWithKind(kind); }
    KwdDBFile* GetDBFWithKind(int kind) { return m_store.GetDBFWithKind(kind); }
    KwdDBFile* GetDBFile(int storageClass) const { return m_store.GetDBFile(storageClass); }
    int CompressDBFile(int kind) { return m_store.CompressDBFile(kind); }
    void GetDBFileName(char* out) const { m_store.GetDBFileName(out); }

    // ---- Store (forwards to EntityStore, in the mode SetIdUpdateFlag chose) ----------------
    int NewEntity(long long id, int kind, long long bytes, void* record) {
        return m_store.NewEntity(id, kind, bytes, record, m_store.DefaultIdMode());
    }
    int NewEntityKnow(long long id, int kind, long long bytes, void* record) {
        return m_store.NewEntityKnow(id, kind, bytes, record, m_store.DefaultIdMode());
    }
    long long NewEntityRun(int kind, long long count, const long long* ids, long long bytes, void* records) {
        return m_store.NewEntityRun(kind, count, ids, bytes, records, m_store.DefaultIdMode());
    }
    int KindCreator(long long kind, long long n) { return m_store.KindCreator(kind, n); }
    int EntityReplace(long long id, int kind, long long bytes, void* record) {
        return m_store.EntityReplace(id, kind, bytes, record);
    }
    int EntityReplaceKnow(long long id, int kind, long long bytes, void* record) {
        return m_store.EntityReplaceKnow(id, kind, bytes, record);
    }
    void InitStressUpdate(int kind, long long* record, long long bytes) {}

    // Record reads (forwards to EntityStore::Fetch): "HaveParam" reads the record as stored,
    // the others cut it at the parameter-use area with the current values applied.
    int EntityPtSearchInternHaveParam(long long index, int kind, long long* size, KwdDataGetTool& tool) {
        return FetchForward(index, false, kind, size, RecordRead::Into(tool, true));
    }
    int EntityPtSearchInternHaveParam(long long index, int kind, long long* size, char* buffer,
                                      long long capacity = -1) {
        return FetchForward(index, false, kind, size, RecordRead::Into(buffer, capacity, true));
    }
    int EntityPtSearchInternHaveParam(long long index, int kind, long long* size, char** copy) {
        return FetchForward(index, false, kind, size, RecordRead::Into(copy, true));
    }
    int EntityPtSearchIntern(long long index, int kind, long long* size, KwdDataGetTool& tool) {
        return FetchForward(index, false, kind, size, RecordRead::Into(tool));
    }
    int EntityPtSearchIntern(long long index, int kind, long long* size, char* buffer, long long capacity = -1) {
        return FetchForward(index, false, kind, size, RecordRead::Into(buffer, capacity));
    }
    int EntityPtSearchIntern(long long index, int kind, long long* size, char** copy) {
        return FetchForward(index, false, kind, size, RecordRead::Into(copy));
    }
    int EntityPtSearchIntern(long long index, int kind, long long* size, char* buffer, long long capacity,
                             KwdDBFile::Stream& stream) {
        return FetchForward(index, false, kind, size, RecordRead::Into(buffer, capacity, false, &stream));
    }
    int EntityPtSearch(long long id, int kind, long long* size, KwdDataGetTool& tool) {
        return FetchForward(id, true, kind, size, RecordRead::Into(tool));
    }
    int EntityPtSearchHaveParam(long long id, int kind, long long* size, char** copy) {
        return FetchForward(id, true, kind, size, RecordRead::Into(copy, true));
    }

    int DeleteEntityKnow(long long id, int kind) { return m_store.DeleteEntityKnow(id, kind); }
    int DeleteEntityIntern(long long index, int kind) { return m_store.DeleteEntityIntern(index, kind); }
    int DeleteEntityInternKnow(long long index, int kind) { return m_store.DeleteEntityInternKnow(index, kind); }
    int DeleteEntityInternArray(const long long* indices, long long n, int kind) {
        return m_store.DeleteEntityInternArray(indices, n, kind);
    }
    void DeleteMatUDefDataWhenDelMat(long long id) { m_store.DeleteMatUDefDataWhenDelMat(id); }
    void KeepMatUDefDataOfKeptMaterial(long long id, long long offset) {
        m_store.KeepMatUDefDataOfKeptMaterial(id, offset);
    }

    // ---- Ids and counts (forwards to EntityStore) ------------------------------------------
    long long ExternToIntern(long long id, int kind) const { return m_store.ExternToIntern(id, kind); }
    long long InternToExtern(long long index, int kind) const { return m_store.InternToExtern(index, kind); }
    bool EntityExist(long long id, int kind) const { return m_store.EntityExist(id, kind); }
    long long NeighborEntity(long long id, int kind, int lower) const { return m_store.NeighborEntity(id, kind, lower); }
    long long LastCount(int kind, long long* largest) const { return m_store.LastCount(kind, largest); }
    long long largest_id_new(int kind, long long id) const { return m_store.largest_id_new(kind, id); }
    long long GetKindLargestID(int kind) const { return m_store.GetKindLargestID(kind); }
    void SetKindLargestID(int kind, long long id) { m_store.SetKindLargestID(kind, id); }
    void UpdateNewIdList(int kind) { m_store.UpdateNewIdList(kind); }
    long long GetActualKwdIdByKind(int kind) { return m_store.GetActualKwdIdByKind(kind); }
    void EntityName(long long kind, char name[48]) const { m_store.EntityName(kind, name); }
    bool WriteTerm2(const char* name, long long id, int kind, int word0) const {
        return m_store.WriteTerm2(name, id, kind, word0);
    }
    KindManager* GetKindManager(int kind) const { return m_store.GetKindManager(kind); }
    long long GetNodeIds(char* out) const { return m_store.GetNodeIds(out); }
    void ShowWhichIncludeFile(const KdbEntIDSeqInfo* run, long long count, int kind) {
        m_store.ShowWhichIncludeFile(run, count, kind);
    }
    void HarbexKeywordDuplicateInfo1(int kind, long long id, long long groupNumber) {
        m_store.HarbexKeywordDuplicateInfo1(kind, id, groupNumber);
    }
    void ReportDuplicateGroup(int kind, long long id, const KdbEntIDSeqInfo* run, long long count,
                              long long groupNumber, bool keepLast) {
        m_store.ReportDuplicateGroup(kind, id, run, count, groupNumber, keepLast);
    }

    // ---- Records (forwards to EntityStore) -------------------------------------------------
    void EntityGetRealDataSize(int kind, long long* size, long long* record) {
        m_store.EntityGetRealDataSize(kind, size, record);
    }
    int GetKeywordMdataoneValue() const { return m_store.GetKeywordMdataoneValue(); }
    void PD_GetTitleFromMdata(int kind, const long long* record, char* out, long long recordBytes = -1) {
        m_store.PD_GetTitleFromMdata(kind, record, out, recordBytes);
    }
    void EncodeSingleField(int link, int type, int width, const long long* intValue, const double* realValue,
                           char* out) {
        m_store.EncodeSingleField(link, type, width, intValue, realValue, out);
    }
    std::string EncodeSingleFieldText(int link, int type, int width, const long long* intValue,
                                      const double* realValue, const char* text = nullptr) {
        return m_store.EncodeSingleFieldText(link, type, width, intValue, realValue, text);
    }
    int EntityWriteSlots(long long index, int kind, long long slot, const void* data, long long bytes) {
        return m_store.EntityWriteSlots(index, kind, slot, data, bytes);
    }
    int GetHarbexModelTitle(char* out) { return m_store.GetHarbexModelTitle(out); }
    int HeaderSlots(int kind) const { return m_store.HeaderSlots(kind); }
    long long ParamAreaSlot(int kind, const long long* record, long long slots) const {
        return m_store.ParamAreaSlot(kind, record, slots);
    }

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

    // ---- Comments, labels, input order (forwards to EntityStore) ---------------------------
    void AddOnePreComment(int kind, long long id, long long preCommentId) {
        m_store.AddOnePreComment(kind, id, preCommentId);
    }
    PreCmtKindInfo* GetPrecmtKindInfo(int kind) { return m_store.GetPrecmtKindInfo(kind); }
    long long GetPreCmtID(int kind, long long id) const { return m_store.GetPreCmtID(kind, id); }
    long long GetLabelKwdId(const char* label) { return m_store.GetLabelKwdId(label); }
    bool GetLabelWithID(char* out, long long id) const { return m_store.GetLabelWithID(out, id); }
    void SortLabelsById() { m_store.SortLabelsById(); }
    void SortLabelsByText() { m_store.SortLabelsByText(); }
    TemplateVec<LabelId>& GetLabels() { return m_store.GetLabels(); }
    void AddKwdInfoExactInputOrder(int kind, long long id, int subsystemId) {
        m_store.AddKwdInfoExactInputOrder(kind, id, subsystemId);
    }
    const std::vector<MODEL_EXACT_INPUTORDER>& GetExactInputOrder() const { return m_store.GetExactInputOrder(); }
    long long GetExactInputOrderCount() const { return m_store.GetExactInputOrderCount(); }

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
    int IsKindRead(int kind) const { return m_store.IsKindRead(kind); }
    const char* GetKindName(int kind) const { return m_store.GetKindName(kind); }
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
    // The id mode of the forwards above (0 append, 1 sorted); the store calls take it as an argument.
    void SetIdUpdateFlag(int mode) { m_store.SetDefaultIdMode(static_cast<IdMode>(mode)); }
    int GetIdUpdateFlag() const { return static_cast<int>(m_store.DefaultIdMode()); }
    void SetLoading(bool on) { m_format.SetLoading(on); }
    bool IsLoading() const { return m_format.IsLoading(); }
    void SetAddingText(bool on) { m_format.SetAddingText(on); }
    bool IsAddingText() const { return m_format.IsAddingText(); }
    int IsKindTouchedByText(int kind) const { return m_store.IsKindTouchedByText(kind); }
    void ClearKindsTouchedByText() { m_store.ClearKindsTouchedByText(); }
    bool IsModelModified() const { return m_store.IsModelModified(); }
    void SetReadKeywordOrder(int kind, long long noCount) { m_store.SetReadKeywordOrder(kind, noCount); }
    int GetReadOrderCounter() const { return m_store.GetReadOrderCounter(); }
    static bool IsKeywordCanLoadAsBigIDFmt(int code);
    // Milliseconds spent storing entities.
    double GetNewEntityTime() const;
    double GetNewEntityKnowTime() const;
    long long* GetHighOrderSolidCounts() { return m_highOrderSolids; }
    KwdUtility& GetUtility() { return m_utility; }

private:
    // The parameter tables as the store sees them.
    class ParameterHook : public RecordParameterHook {
    public:
        explicit ParameterHook(KwdModel& model) : m_model(model) {}
        void Apply(int subsystem, const char* name, long long* record, long long slot, int mode, long long addend,
                   long long recordSlots) override;
        bool ValueText(const char* name, std::string* value) override;

    private:
        KwdModel& m_model;
    };
    // One record read; *size as the read left it (untouched when there was nowhere to read to).
    int FetchForward(long long key, bool byId, int kind, long long* size, RecordRead read);
    // A reader object for each input file the store made on its own.
    void SyncSubsystems() const;
    // Geometry helpers: stores a part made by the system ("auto created"); its internal number
    // or 0. Enters an element into the tables' part rows, resolving type conflicts.
    long long CreateAutoPart(long long id);
    int EnterElementInPart(long long partId, int type, long long element, bool resolveConflict);
    void SyncPartRows();  // part rows for parts the rows do not hold yet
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

    int m_modelId;
    // The parts of the model; declared first, so they go last.
    DeckFormat m_format;
    Log m_log{m_format};
    InputFiles m_files;
    EntityStore m_store{m_modelId, m_format, m_log, m_files};
    ParameterHook m_paramHook{*this};
    // The reader of each input file, in the order of m_files; owned.
    mutable std::vector<KwdSubsys*> m_subsystems;
    std::vector<KwdPara> m_globalParams;
    std::vector<KwdPara> m_localParams;
    std::map<long long, std::vector<long long>> m_collectSets;  // temporary *_COLLECT sets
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

    // Kept for the writer: include transforms and part moves (geometry processing).
    std::vector<IncTransProc*> m_includeTransforms;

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
