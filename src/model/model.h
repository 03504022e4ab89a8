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
//   params/*                  the parameter tables (ParameterTable, params/parameter_table.h)
//   model/query.cpp     keyword-name queries and edits for callers
//   model/add_text.cpp   keywords added from text
//   geometry/geometry.h  the node, part and element tables (KwdGeometry), forwarded here
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "geometry/geometry.h"
#include "params/parameter_table.h"
#include "reader/core/context.h"
#include "schema/record_format.h"
#include "schema/utility.h"
#include "store/db_file.h"
#include "store/deck_format.h"
#include "store/entity_store.h"
#include "store/input_files.h"
#include "store/kind_manager.h"
#include "store/log.h"
#include "util/template_vec.h"
#include "writer/core/context.h"

class KwdSubsys;
class KwdOutput;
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
    bool CheckDeadCyclyIncludeKFile(int subsystemId, long long line, const std::string& file) {
        return m_files.RefusesInclude(subsystemId, line, file, m_log);
    }
    // Files in one chain of includes, the deck counted; a deeper include is refused, which keeps
    // the reader's recursion far from the end of any thread's stack.
    static constexpr int kMaxIncludeDepth = InputFiles::kMaxIncludeDepth;
    // Include files one load reads, repeats counted.
    static constexpr long long kMaxIncludeReads = InputFiles::kMaxIncludeReads;

    // ---- The parts of the model --------------------------------------------------------------
    EntityStore& GetStore() { return m_store; }
    InputFiles& GetFiles() { return m_files; }
    ParameterTable& GetParams() { return m_params; }
    // What a reader of this model reaches; its include files are read by ReadSubsysKFile.
    ReadContext MakeReadContext();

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
    long long NeighborEntity(long long id, int kind, int lower) const {
        return m_store.NeighborEntity(id, kind, lower);
    }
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
    std::string EncodeSingleFieldText(int link, int type, int width, const long long* intValue, const double* realValue,
                                      const char* text = nullptr) {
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

    // ---- Parameters (params/: ParameterTable) ---------------------------------------------------
    ParameterTable& Params() { return m_params; }
    const ParameterTable& Params() const { return m_params; }
    // Forwards to the table for the reader, the api and the tests.
    void AddTempParameter(std::string name, std::string value, int type, int row) {
        m_params.AddTempParameter(std::move(name), std::move(value), type, row);
    }
    void RebuildParameterArray1(long long first, long long last) { m_params.RebuildParameterArray1(first, last); }
    void CheckTmpParamWhenRebuildParaArray() { m_params.CheckTmpParamWhenRebuildParaArray(); }
    long long AddNewParameter(const char* name, const char* value, int type, int row, int idClass, long long extra) {
        return m_params.AddNewParameter(name, value, type, row, idClass, extra);
    }
    void AutoReplaceParameterValue(const char* name, const char* value, int type, int row, long long extra,
                                   int subsystemId) {
        m_params.AutoReplaceParameterValue(name, value, type, row, extra, subsystemId);
    }
    int AddParameterToArray(long long entity, long long slot, int type, int idClass, std::string name,
                            std::string value, int subsystem, int isExpression, int isLocal) {
        return m_params.AddParameterToArray(entity, slot, type, idClass, std::move(name), std::move(value), subsystem,
                                            isExpression, isLocal);
    }
    const KwdPara* FindUsedPara(const char* name) const { return m_params.FindUsedPara(name); }
    bool IsUsedParaDefined(const char* name, int want, void* out, int* outType) const {
        return m_params.IsUsedParaDefined(name, want, out, outType);
    }
    bool IsStringParaDefined(const char* name, const char* prefix, const char* suffix, std::string* out) const {
        return m_params.IsStringParaDefined(name, prefix, suffix, out);
    }
    int IsParameterType(const char* name) const { return m_params.IsParameterType(name); }
    bool IsPlaceholderReplaced() const { return m_params.IsPlaceholderReplaced(); }
    void CompileParameterExpression(KwdPara& p, const std::string& expression, bool local) {
        m_params.CompileParameterExpression(p, expression, local);
    }
    void EvaluateParameterExpression(KwdPara& p, bool local) { m_params.EvaluateParameterExpression(p, local); }
    void InitializeCparser() { m_params.InitializeCparser(); }
    int PlugScript(const std::string& text, std::string* reason = nullptr) { return m_params.PlugScript(text, reason); }
    interp::_Symbol* FindPluggedExpression(const std::string& name) { return m_params.FindPluggedExpression(name); }
    int EvalExpressionFloat(interp::_Symbol* function, double* out, const double* values, int count) {
        return m_params.EvalExpressionFloat(function, out, values, count);
    }
    int EvalExpressionInt(interp::_Symbol* function, long* out, const double* values, int count) {
        return m_params.EvalExpressionInt(function, out, values, count);
    }
    double EvalueFloatExpression(const char* name, const double* values, int isLocal) {
        return m_params.EvalueFloatExpression(name, values, isLocal);
    }
    long EvalueIntegerExpression(const char* name, const double* values, int isLocal) {
        return m_params.EvalueIntegerExpression(name, values, isLocal);
    }
    int GetPluginCount() const { return m_params.GetPluginCount(); }
    bool SearchParaWithName(const char* name, bool local, int* position) const {
        return m_params.SearchParaWithName(name, local, position);
    }
    KwdPara& InsertPara(const std::string& name, bool local) { return m_params.InsertPara(name, local); }
    void BeginParaBatch() { m_params.BeginParaBatch(); }
    void EndParaBatch() { m_params.EndParaBatch(); }
    int SetMdatabyParameterName(int subsystem, const char* name, long long* record, long long slot, int mode,
                                long long addend, int valueIndex, long long recordSlots = -1) {
        return m_params.SetMdatabyParameterName(subsystem, name, record, slot, mode, addend, valueIndex, recordSlots);
    }
    // subsystemIndex 1..number of subsystems searches the local table first.
    static constexpr size_t kParameterValueTextMax = ParameterTable::kParameterValueTextMax;
    bool GetParameterIdbyParameterName(const char* name, char* valueText, int* idClass, int subsystemIndex,
                                       int* entity) const {
        return m_params.GetParameterIdbyParameterName(name, valueText, idClass, IsSubsysIndex(subsystemIndex), entity);
    }
    bool GetParameterIdbyParameterName(const char* name, std::string* valueText, int* idClass, int subsystemIndex,
                                       int* entity) const {
        return m_params.GetParameterIdbyParameterName(name, valueText, idClass, IsSubsysIndex(subsystemIndex), entity);
    }
    long GetParaCount() const { return m_params.GetParaCount(); }
    long GetLocalParaCount() const { return m_params.GetLocalParaCount(); }
    std::vector<KwdPara>& GetGlobalParams() { return m_params.GetGlobalParams(); }
    std::vector<KwdPara>& GetLocalParams() { return m_params.GetLocalParams(); }
    void SetParameterDuplicateFlag(int flag) { m_params.SetParameterDuplicateFlag(flag); }
    int GetParameterDuplicateFlag() const { return m_params.GetParameterDuplicateFlag(); }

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
    std::map<std::string, KWD_FieldValue>& GetEntityData(const char* keyword, const EntityRef& id, bool internal);
    // One field handed over by the writer's card walk in data-query mode.
    void AddOneFieldValueForPy(const char* name, int dtype, int ip, long long value, int card, int field,
                               const char* help);
    void AddOneFieldValueForPy(const char* name, int dtype, int ip, double value, int card, int field,
                               const char* help);
    void AddOneFieldValueForPy(const char* name, int dtype, int ip, const std::string& value, int card, int field,
                               const char* help);
    int SetEntityData(const char* keyword, const EntityRef& id, bool internal, int position, const FieldInput& value);
    long SetPartProperty(KWD_GetDataType type, long long id, const KWD_PartProp& prop);
    int DelEntity(const char* keyword, long long id, bool internal);
    int DelEntity(const char* keyword, const long long* ids, int n, bool internal);
    // Node, element and part tables no longer match the store after an edit; the next query
    // that answers from them rebuilds them first.
    void MarkTablesStale() { m_geometry.MarkStale(); }
    bool AreTablesStale() const { return m_geometry.IsStale(); }
    // Runs the table build that a stale edit deferred.
    void RefreshStaleTables() { m_geometry.RefreshStaleTables(); }

    // ---- Keywords added from text (model/add_text.cpp) -------------------------------------
    void NewKeyword(const char* text);
    int CheckKeywordIDLenWithIDField(long long id, int kind, int row, int ask, int output) {
        return m_store.CheckIdLength(id, kind, row, ask, output);
    }

    // Temporary *_COLLECT sets: true when set id of kind is one of them.
    bool IsTempSetForCollect(long long id, int kind) const;

    // ---- Node, part and element tables (forwards to KwdGeometry, geometry/geometry.h) ----------
    KwdGeometry& Geometry() { return m_geometry; }
    int GetNodeData(char* out, bool useTable) { return m_geometry.GetNodeData(out, useTable); }
    int GetElemetConns(char* out, int type) { return m_geometry.GetElemetConns(out, type); }
    int GetPartInfo(char* out) { return m_geometry.GetPartInfo(out); }
    void AllocGroupPartMem(int nParts) { m_geometry.AllocGroupPartMem(nParts); }
    void ProcessHarbexPartIdTable() { m_geometry.ProcessHarbexPartIdTable(); }
    int Entutility_CheckPartID(long long partId, int type) { return m_geometry.Entutility_CheckPartID(partId, type); }
    void PrepareElems() { m_geometry.PrepareElems(); }
    void BuildGeometryTables() { m_geometry.BuildGeometryTables(); }
    int Ext2IntNodes(const long long* ids, int* out, int n, long long elementIndex, int kind) {
        return m_geometry.Ext2IntNodes(ids, out, n, elementIndex, kind);
    }
    int Int2ExtNodes(long long* ids, const int* nodes, int n) const { return m_geometry.Int2ExtNodes(ids, nodes, n); }
    long long GetElementMaxUserId() const { return m_geometry.GetElementMaxUserId(); }
    int GetBeamType(long long partId) { return m_geometry.GetBeamType(partId); }
    bool GetIIStressBeamElemType(long long beamId) { return m_geometry.GetIIStressBeamElemType(beamId); }
    bool Is8NodeShell(long long position, int* upperNodes = nullptr) const {
        return m_geometry.Is8NodeShell(position, upperNodes);
    }
    const KwdGeomTables& GetGeomTables() const { return m_geometry.Tables(); }
    int ReadKeywordBeams(char* out) { return m_geometry.ReadKeywordBeams(out); }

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
    // The parameter values as the store and the writer see them.
    RecordParameterHook& GetParameterValues() { return m_params; }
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
    static bool IsKeywordCanLoadAsBigIDFmt(int code) { return EntityStore::CanLoadAsBigId(code); }
    // Milliseconds spent storing entities.
    double GetNewEntityTime() const;
    double GetNewEntityKnowTime() const;
    long long* GetHighOrderSolidCounts() { return m_store.HighOrderSolidCounts(); }
    KwdUtility& GetUtility() { return m_utility; }

private:
    // One record read; *size as the read left it (untouched when there was nowhere to read to).
    int FetchForward(long long key, bool byId, int kind, long long* size, RecordRead read);
    // A reader object for each input file the store made on its own.
    void SyncSubsystems() const;
    bool IsSubsysIndex(int index) const { return index >= 1 && index <= m_files.Count(); }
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
    // The reader of each input file, in the order of m_files; owned.
    mutable std::vector<KwdSubsys*> m_subsystems;
    std::map<long long, std::vector<long long>> m_collectSets;  // temporary *_COLLECT sets
    ParameterTable m_params{m_store, m_log};                    // global and local parameters, compiled expressions

    // Kept for the writer: include transforms and part moves (geometry processing).
    std::vector<IncTransProc*> m_includeTransforms;

    // Results that the caller queries refer to (replaced by the next call).
    std::map<std::string, int> m_keywordCounts;
    std::vector<long long> m_idResult;
    std::map<std::string, KWD_FieldValue> m_entityFields;

    KwdGeometry m_geometry{m_store, m_log, m_format};  // node, part and element tables
    KwdUtility m_utility;
};
