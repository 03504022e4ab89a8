// The entity database of a model: one database file per storage class, one id
// list (KindManager) per kind, the records themselves, and what is kept beside
// them: the largest id per kind, the pre-comments, the character labels, the
// exact input order, the database sizes, and the reports of duplicate ids.
//
// A record's word 0 names the input file it belongs to (InputFiles' current
// file when it is stored). Records are read back through one fetch
// (RecordRead); a read that is not "as stored" ends at the record's
// parameter-use area and gets the parameters' current values through the
// RecordParameterHook the parameter table provides.
//
// Sources: store/records.cpp (store, replace, read, delete), store/ids.cpp (ids,
// counts, merges, duplicates, sizes and database files), store/record_fields.cpp
// (record layout, titles, field text, slot writes), store/comments.cpp
// (pre-comments, labels, exact input order).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "schema/record_format.h"
#include "store/db_file.h"
#include "store/kind_manager.h"
#include "util/template_vec.h"

struct DeckFormat;
class Log;
class InputFiles;
struct InputFile;

// How a new id enters its kind's id list.
enum class IdMode {
    Append = 0,  // unsorted at the end; UpdateNewIdList merges them (and resolves duplicates)
    Sorted = 1,  // at its sorted place at once; an id already there is a duplicate, resolved now
};

// The parameter table as the store sees it: values for records read back.
class RecordParameterHook {
public:
    virtual ~RecordParameterHook() = default;
    // Writes the current value of parameter `name` (as file `subsystem` sees it) into `slot` of
    // `record` (recordSlots long), by the use's `mode` and `addend`.
    virtual void Apply(int subsystem, const char* name, long long* record, long long slot, int mode, long long addend,
                       long long recordSlots) = 0;
    // The value of parameter `name` as text; false when it is not defined.
    virtual bool ValueText(const char* name, std::string* value) = 0;
};

// One record read: where it goes, and whether it comes as stored.
struct RecordRead {
    // Exactly one destination: tool, else buffer (capacity bytes of room, -1 unbounded; through
    // stream when given, a stream of the kind's database file), else *copy (malloc'ed; the
    // caller frees it). A read into a missing buffer or copy fails.
    KwdDataGetTool* tool = nullptr;
    char* buffer = nullptr;
    long long capacity = -1;
    KwdDBFile::Stream* stream = nullptr;
    char** copy = nullptr;
    // As stored: the whole record with its parameter-use area. Otherwise the record ends at
    // that area and the parameters' current values are written into it.
    bool asStored = false;
    long long size = 0;  // out: the payload bytes delivered

    static RecordRead Into(KwdDataGetTool& tool, bool asStored = false) {
        RecordRead r;
        r.tool = &tool;
        r.asStored = asStored;
        return r;
    }
    static RecordRead Into(char* buffer, long long capacity, bool asStored = false,
                           KwdDBFile::Stream* stream = nullptr) {
        RecordRead r;
        r.buffer = buffer;
        r.capacity = capacity;
        r.asStored = asStored;
        r.stream = stream;
        return r;
    }
    static RecordRead Into(char** copy, bool asStored = false) {
        RecordRead r;
        r.copy = copy;
        r.asStored = asStored;
        return r;
    }
};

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

class EntityStore {
public:
    EntityStore(int modelId, DeckFormat& format, Log& log, InputFiles& files);
    ~EntityStore();
    EntityStore(const EntityStore&) = delete;
    EntityStore& operator=(const EntityStore&) = delete;

    void SetParameterHook(RecordParameterHook* hook) { m_paramHook = hook; }
    DeckFormat& Format() { return m_format; }
    Log& GetLog() { return m_log; }
    InputFiles& Files() { return m_files; }

    // ---- Ids longer than their field (store/ids.cpp) ------------------------------------------
    // Keyword variants (by opcode) whose ids may be read in the 10-column (I10) format.
    static bool CanLoadAsBigId(int code);
    // 1 when id of kind (variant row) has more digits than the variant's id field holds in the
    // reading format (output: in the writing format), else 0; checked only outside a load. With
    // ask 0 each kind is logged once; otherwise the host is asked whether to write wide ids
    // (and 0 when it says yes).
    int CheckIdLength(long long id, int kind, int row, int ask, int output);
    // Higher-order solids read: H20, H27, H64, P40, P21, T20, T15.
    long long* HighOrderSolidCounts() { return m_highOrderSolids; }

    // ---- Sizes and database files (store/ids.cpp) ------------------------------------------
    void SetDBModelSize(const char* name);
    // Adds an input file's bytes to the total, which may ask for a larger size preset.
    void CheckFileSizeAndSetModelSize(unsigned long long bytes);
    int GetDBModelSizeLevel() const { return m_sizeLevel; }
    void GetDBSizes(int storageClass, int* initialSize, int* growthSize) const;
    static int GetTFIdxWithKind(int kind) { return KwdDBFile::GetTFIdxWithKind(kind); }
    // The kind's database file, made on first use; null when it cannot be made.
    KwdDBFile* GetDBFWithKind(int kind);
    KwdDBFile* GetDBFile(int storageClass) const;
    int CompressDBFile(int kind);
    // The file names, 1024 bytes per storage class.
    void GetDBFileName(char* out) const;

    // ---- Storing (store/records.cpp) -------------------------------------------------------
    // 1 stored, 2 a duplicate kept out (Sorted mode, the first one kept), 0 refused.
    int NewEntity(long long id, int kind, long long bytes, void* record, IdMode mode);
    // Stores the record under the kind's next id (largest stored + 1) and merges the kind's list,
    // so the entity is found at once. The id assigned, or 0 when the record was not stored.
    long long StoreNext(int kind, void* record, long long bytes, IdMode mode);
    // Files the record as it is: no stamp, no largest id, no checks of the id.
    int NewEntityKnow(long long id, int kind, long long bytes, void* record, IdMode mode);
    // Stores count new records of one kind, each bytes long and laid one after
    // the other in records, under ids (each at least 1), as NewEntity would one
    // by one; in Append mode the per-kind work is done once. How many were stored.
    long long NewEntityRun(int kind, long long count, const long long* ids, long long bytes, void* records,
                           IdMode mode);
    // Makes the kind's id list, or room for n more ids in it; 0 when it cannot.
    int KindCreator(long long kind, long long n);
    int EntityReplace(long long id, int kind, long long bytes, void* record);
    int EntityReplaceKnow(long long id, int kind, long long bytes, void* record);

    // ---- Reading (store/records.cpp) -------------------------------------------------------
    // The record at internal index (1-based); 1 read, 0 not.
    int Fetch(long long index, int kind, RecordRead& read);
    // The record of external id.
    int FetchById(long long id, int kind, RecordRead& read);

    // ---- Deleting (store/records.cpp) ------------------------------------------------------
    int DeleteEntityKnow(long long id, int kind);
    int DeleteEntityIntern(long long index, int kind);
    int DeleteEntityInternKnow(long long index, int kind);
    int DeleteEntityInternArray(const long long* indices, long long n, int kind);
    void DeleteMatUDefDataWhenDelMat(long long id);
    // After duplicates of material `id` were resolved: its user-material types stay
    // only when the material kept (record at `offset`) is a user-defined one.
    void KeepMatUDefDataOfKeptMaterial(long long id, long long offset);

    // ---- Ids and counts (store/ids.cpp) ----------------------------------------------------
    // 1-based index of id; a negative value (-id, never truncated) when absent
    // or when the kind is outside 1..KWD_KIND_MAX; 0 when the kind has no list.
    long long ExternToIntern(long long id, int kind) const;
    long long InternToExtern(long long index, int kind) const;
    bool EntityExist(long long id, int kind) const;
    long long NeighborEntity(long long id, int kind, int lower) const;
    // Sorted ids of the kind; *largest gets the largest of them.
    long long LastCount(int kind, long long* largest) const;
    // id when it is free (and positive), else the largest sorted id + 1.
    long long largest_id_new(int kind, long long id) const;
    long long GetKindLargestID(int kind) const;
    void SetKindLargestID(int kind, long long id);
    // Merges the appended ids of the kind into its sorted list.
    void UpdateNewIdList(int kind);
    // The mode of callers that do not choose one: Append until the first merge outside a load,
    // Sorted afterwards.
    IdMode DefaultIdMode() const { return m_defaultMode; }
    void SetDefaultIdMode(IdMode mode) { m_defaultMode = mode; }
    long long GetActualKwdIdByKind(int kind);
    int IsKindRead(int kind) const;
    const char* GetKindName(int kind) const;
    void EntityName(long long kind, char name[48]) const;
    bool WriteTerm2(const char* name, long long id, int kind, int word0) const;
    KindManager* GetKindManager(int kind) const;
    long long GetNodeIds(char* out) const;

    // ---- Duplicate ids (store/ids.cpp) -----------------------------------------------------
    // Reports one group of copies of an id (sorted by sequence).
    void ShowWhichIncludeFile(const KdbEntIDSeqInfo* run, long long count, int kind);
    void HarbexKeywordDuplicateInfo1(int kind, long long id, long long groupNumber);
    // Called by the merge for each duplicate group, numbered from 1 per merge.
    void ReportDuplicateGroup(int kind, long long id, const KdbEntIDSeqInfo* run, long long count,
                              long long groupNumber, bool keepLast);

    // ---- Record layout (store/record_fields.cpp) -------------------------------------------
    // The usable size of a record read back (the parameter-use area cut, the current values
    // applied); GetKeywordMdataoneValue then tells where its title lies.
    void EntityGetRealDataSize(int kind, long long* size, long long* record);
    int GetKeywordMdataoneValue() const { return m_mdataOne; }
    // Title text of a record; recordBytes, when given, bounds the reading.
    void PD_GetTitleFromMdata(int kind, const long long* record, char* out, long long recordBytes = -1);
    void EncodeSingleField(int link, int type, int width, const long long* intValue, const double* realValue,
                           char* out);
    std::string EncodeSingleFieldText(int link, int type, int width, const long long* intValue, const double* realValue,
                                      const char* text = nullptr);
    // Writes bytes at slot of the stored record of the entity at index, in
    // place; a write that does not fit inside the record's usable size is
    // refused (ErrorMsg(11), 0).
    int EntityWriteSlots(long long index, int kind, long long slot, const void* data, long long bytes);
    int GetHarbexModelTitle(char* out);
    int HeaderSlots(int kind) const;
    // Slot of the parameter-use area of a record of `slots` slots, -1 when it has none.
    long long ParamAreaSlot(int kind, const long long* record, long long slots) const;

    // ---- Comments, labels, input order (store/comments.cpp) --------------------------------
    void AddOnePreComment(int kind, long long id, long long preCommentId);
    PreCmtKindInfo* GetPrecmtKindInfo(int kind);
    long long GetPreCmtID(int kind, long long id) const;
    // The label's id; a new LABEL entity when the label is new. 0 when it cannot be had.
    long long GetLabelKwdId(const char* label);
    bool GetLabelWithID(char* out, long long id) const;
    void SortLabelsById();
    void SortLabelsByText();
    TemplateVec<LabelId>& GetLabels() { return m_labels; }
    void AddKwdInfoExactInputOrder(int kind, long long id, int subsystemId);
    const std::vector<MODEL_EXACT_INPUTORDER>& GetExactInputOrder() const { return m_exactInputOrder; }
    long long GetExactInputOrderCount() const;

    // ---- State ------------------------------------------------------------------------------
    int IsKindTouchedByText(int kind) const;
    void ClearKindsTouchedByText();
    bool IsModelModified() const { return m_modified != 0; }
    void SetModelModified(bool on) { m_modified = on ? 1 : 0; }
    // Numbers the keyword groups in the order they are first read.
    void SetReadKeywordOrder(int kind, long long noCount);
    int GetReadOrderCounter() const { return m_inputOrderCounter; }
    // Clock ticks (util/ticks.h) spent storing entities, and filing them.
    double GetNewEntityTicks() const { return m_timeNewEntity; }
    double GetNewEntityKnowTicks() const { return m_timeNewEntityKnow; }

private:
    InputFile* CurrentFileForStamp();
    void StampRecord(int kind, long long bytes, void* record);
    void MarkModified(int kind);
    int StoreDuplicateInUpdateMode(long long id, int kind, long long bytes, void* record);
    int StoreKnow(long long id, int kind, long long bytes, void* record, long long sourceBytes, IdMode mode);
    void LogDuplicateSources(const std::vector<long long>& seqs, const std::vector<int>& subsystems);
    const char* FileNameOf(int fileId) const;

    int m_modelId;
    DeckFormat& m_format;
    Log& m_log;
    InputFiles& m_files;
    RecordParameterHook* m_paramHook = nullptr;
    unsigned char m_idLenWarned[KWD_KIND_TABLE] = {};  // kinds warned for ids longer than their field
    long long m_highOrderSolids[7] = {};               // H20, H27, H64, P40, P21, T20, T15

    // Database sizes: node file in units of 64 bytes, the others in bytes.
    int m_nodeInitSize = 200000, m_nodeGrowSize = 200000;
    int m_elemInitSize = 5000000, m_elemGrowSize = 10000000;
    int m_cadInitSize = 2000000, m_cadGrowSize = 2000000;
    int m_entInitSize = 8000000, m_entGrowSize = 2000000;
    int m_sizeLevel = 1;
    unsigned long long m_inputBytes = 0;
    KwdDBFile* m_dbFiles[DBF_FILE_COUNT] = {};
    std::map<long long, KindManager*> m_kindManagers;
    KindManager* m_kindByIndex[KWD_KIND_TABLE] = {};  // the same managers, by kind

    IdMode m_defaultMode = IdMode::Append;
    std::string m_title = "Harbex keyword deck by Quill";
    long long m_largestId[KWD_KIND_TABLE] = {};
    int m_readFlag[KWD_KIND_TABLE] = {};
    const char* m_kindNames[KWD_KIND_TABLE] = {};
    int m_touchedByText[KWD_KIND_TABLE] = {};
    int m_dupReported[KWD_KIND_TABLE] = {};  // duplicates met in Sorted mode, per kind
    int m_inputOrderCounter = 0;
    int m_modified = 0;
    int m_mdataOne = 0;
    double m_timeNewEntity = 0;
    double m_timeNewEntityKnow = 0;
    std::vector<long long> m_runOffsets;  // database offsets of the records of one NewEntityRun

    TemplateVec<PreCmtKindInfo> m_preComments;
    TemplateVec<LabelId> m_labels;
    bool m_labelsById = false;
    std::vector<MODEL_EXACT_INPUTORDER> m_exactInputOrder;
};
