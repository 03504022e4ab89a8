// EntityStore: id conversion, counts, merging the id lists, reporting duplicate
// ids, ids longer than their field, the database sizes and the database files.
#include "store/entity_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "schema/config.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/deck_format.h"
#include "store/input_files.h"
#include "store/log.h"
#include "util/format_text.h"

namespace {

// A named size preset for the database files. `level` orders the presets, and SetDBModelSize moves
// only to an equal or higher level. The "small" row's zeros are never copied, because level 1
// leaves the current sizes in place.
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
    // The rows run from the largest total down, so the first row reached gives the largest preset.
    // For example, a total of 120,000,000 bytes passes 3e9, 1e9 and 3e8 and stops at 1e8, asking
    // for "large".
    unsigned long long bytes;
    const char* preset;
} kSizeThresholds[] = {
    {3000000000ULL, "xxhuge"}, {1000000000ULL, "xhuge"}, {300000000ULL, "huge"},
    {100000000ULL, "large"},   {50000000ULL, "medium"},
};

// ValidKindIndex guards table lookups over 0..KWD_KIND_TABLE-1. ValidStoreKind is narrower,
// 1..KWD_KIND_MAX, for kinds whose ids are searched.
bool ValidKindIndex(int kind) { return kind >= 0 && kind < KWD_KIND_TABLE; }
bool ValidStoreKind(int kind) { return kind >= 1 && kind <= KWD_KIND_MAX; }

// "Not found" answer for an id: always below 1, never a truncated value.
long long Missing(long long id) { return id > 0 ? -id : -1; }

}  // namespace

// Null for a kind outside the table, or for a kind whose id list was never made.
KindManager* EntityStore::GetKindManager(int kind) const {
    return kind >= 0 && kind < KWD_KIND_TABLE ? m_kindByIndex[kind] : nullptr;
}

// A kind with no list answers 0, while an absent id or a bad kind answers Missing(id), which is at
// most -1. SearchEntity puts the 1-based index into pos when it finds the id.
long long EntityStore::ExternToIntern(long long id, int kind) const {
    if (!ValidStoreKind(kind)) return Missing(id);
    KindManager* km = m_kindByIndex[kind];
    if (!km) return 0;
    long long pos = 0;
    return km->SearchEntity(id, &pos) ? pos : Missing(id);
}

// A negative index is a not-found answer from ExternToIntern, so negating it gives back the id
// that was asked for: -42 becomes 42. Indices run from 1 to the sorted count. Index 0, anything
// beyond that count, or a kind with no list gives 0.
long long EntityStore::InternToExtern(long long index, int kind) const {
    if (index < 0) return -index;
    KindManager* km = GetKindManager(kind);
    if (!km || index == 0 || index > km->GetSortedCount()) return 0;
    return km->GetEntIDList()[index].id;
}

// True only when the kind has a list and SearchEntity finds the id in it.
bool EntityStore::EntityExist(long long id, int kind) const {
    if (!ValidStoreKind(kind)) return false;
    KindManager* km = m_kindByIndex[kind];
    return km && km->SearchEntity(id, nullptr);
}

// When the id is absent, pos is treated as the place it would take. With ids 10, 20, 30 and id 25,
// pos is 3: lower gives 2 (id 20) and upper gives 3 (id 30). For id 35, pos is 4, so upper gives
// 0.
long long EntityStore::NeighborEntity(long long id, int kind, int lower) const {
    KindManager* km = GetKindManager(kind);
    if (!km || km->GetSortedCount() == 0) return 0;
    long long pos = 0;
    if (km->SearchEntity(id, &pos)) return pos;
    if (lower) return pos - 1;  // 0 when nothing is smaller
    return pos <= km->GetSortedCount() ? pos : 0;
}

// *largest is cleared first, so every failing path leaves it 0. Only sorted ids are counted.
long long EntityStore::LastCount(int kind, long long* largest) const {
    if (largest) *largest = 0;
    if (!ValidStoreKind(kind)) return 0;
    KindManager* km = m_kindByIndex[kind];
    if (!km) return 0;
    if (largest) *largest = km->LastId();
    return km->GetSortedCount();
}

// Take a kind whose largest sorted id is 7 and id 3 stored. Asking for 3 gives 8, asking for 12
// gives 12 when it is free, and asking for 0 gives 8.
long long EntityStore::largest_id_new(int kind, long long id) const {
    if (id > 0 && !EntityExist(id, kind)) return id;
    long long largest = 0;
    LastCount(kind, &largest);
    return largest + 1;
}

// Kept apart from the id list's LastId. SetKindLargestID only ever raises it, and ids outside the
// table are ignored.
long long EntityStore::GetKindLargestID(int kind) const {
    return kind >= 0 && kind < KWD_KIND_TABLE ? m_largestId[kind] : 0;
}

void EntityStore::SetKindLargestID(int kind, long long id) {
    if (kind >= 0 && kind < KWD_KIND_TABLE && id > m_largestId[kind]) m_largestId[kind] = id;
}

// Kind 0 and kinds with no list are left alone.
void EntityStore::UpdateNewIdList(int kind) {
    KindManager* km = GetKindManager(kind);
    if (kind == 0 || !km) return;
    km->UpdateNewIdList();
    // A merge while a deck is read leaves the mode as it found it, so the
    // entities that follow are still appended; afterwards the lists stay sorted.
    if (!m_format.loading) m_defaultMode = IdMode::Sorted;
}

// The configured input id counts only when its entity of this kind exists, the kind was read, and
// its records carry header slots. Word 0 is then read from the database record at the offset the
// id list keeps. A payload shorter than one 8-byte word gives 0, and so does a record of another
// input file.
long long EntityStore::GetActualKwdIdByKind(int kind) {
    long long id = KwdConfig::GetKwdInputId();
    if (id < 1 || !IsKindRead(kind) || !EntityExist(id, kind) || HeaderSlots(kind) < 1) return 0;
    KindManager* km = m_kindByIndex[kind];
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    long long payload = 0;
    const char* rec = f ? f->RecordAt(km->GetKwdPosOffInDBFileByID(id), &payload) : nullptr;
    if (!rec || payload < 8) return 0;
    long long w0;
    std::memcpy(&w0, rec, sizeof w0);
    return kwdrec::SubsystemOf(w0) == m_files.CurrentId() ? id : 0;
}

// Copies at most 47 characters and always ends the name. Kinds outside the table, or without a
// name, become "Unknown Entity".
void EntityStore::EntityName(long long kind, char name[48]) const {
    const char* n = kind >= 0 && kind < KWD_KIND_TABLE ? m_kindNames[kind] : nullptr;
    if (!n) n = "Unknown Entity";
    std::strncpy(name, n, 47);
    name[47] = '\0';
}

// The answer depends only on the deck's duplication action: true for 1 or 2.
bool EntityStore::WriteTerm2(const char* name, long long id, int kind, int word0) const {
    return m_format.duplicationAction == 1 || m_format.duplicationAction == 2;
}

// Counts the positive sorted node ids. With out null it only counts, so a caller can size a buffer
// of n * 8 bytes and call again. Each id is copied with memcpy, so out needs no alignment.
long long EntityStore::GetNodeIds(char* out) const {
    KindManager* km = GetKindManager(kind::Node);
    if (!km) return 0;
    long long n = 0;
    const KdbEntIDInfo* list = km->GetEntIDList();
    for (long long i = 1; i <= km->GetSortedCount(); ++i) {
        if (list[i].id <= 0) continue;
        if (out) std::memcpy(out + n * sizeof(long long), &list[i].id, sizeof(long long));
        ++n;
    }
    return n;
}

// ---- Duplicate ids ----------------------------------------------------------------------------

const char* EntityStore::FileNameOf(int fileId) const {
    // An unknown file id gives an empty name rather than null, so the result can always be
    // appended to a message.
    const InputFile* f = m_files.Find(fileId);
    return f ? f->inputName.c_str() : "";
}

// Groups 1 to 50 name the id. Beyond that a general line is logged instead, and since
// ReportDuplicateGroup stops after group 51, it appears once per merge.
void EntityStore::HarbexKeywordDuplicateInfo1(int kind, long long id, long long groupNumber) {
    const char* name = GetKindName(kind);
    std::string text = groupNumber <= 50 ? kwdtext::Format("%s input with ID=%lld ", name, id)
                                         : kwdtext::Format("more than 50 %s use duplicate ID ", name);
    m_log.LogMsg("Warning -Duplicate keyword: " + text, "");
    m_log.LogMsg(std::string("  Warning occurs in file ") + FileNameOf(m_files.CurrentId()), "");
}

// Runs are changes of file between neighbouring copies. Files [3,3,5] make 2 runs and are listed,
// while [3,3,3] make 1 and log nothing. From 30 copies upward, only the first 20 are listed: 35
// copies give 20 lines and "other more 15".
void EntityStore::LogDuplicateSources(const std::vector<long long>& seqs, const std::vector<int>& subsystems) {
    // Only copies that come from more than one run of one file are listed.
    long long runs = 0;
    for (size_t i = 0; i < subsystems.size(); ++i)
        if (i == 0 || subsystems[i] != subsystems[i - 1]) ++runs;
    if (runs <= 1) return;
    long long count = static_cast<long long>(seqs.size());
    long long listed = count > 29 ? 20 : count;
    for (long long i = 0; i < listed; ++i) {
        const InputFile* f = m_files.Find(subsystems[i]);
        if (!f) continue;
        m_log.LogMsg(kwdtext::Format("Data input seq. %lld from file %s", seqs[i], f->inputName.c_str()),
                     "** Warning:");
    }
    if (count > 29)
        m_log.LogMsg(kwdtext::Format("......There are other more %lld that aren't listed out", count - 20), "");
}

// Sorting a copy keeps the caller's run untouched and puts the copies in input order. Word 0 is
// read only for kinds with header slots. Otherwise every copy reports the file of word 0 = 0,
// which makes a single run, so LogDuplicateSources lists nothing.
void EntityStore::ShowWhichIncludeFile(const KdbEntIDSeqInfo* run, long long count, int kind) {
    if (!run || count < 1) return;
    std::vector<KdbEntIDSeqInfo> copies(run, run + count);
    std::sort(copies.begin(), copies.end(),
              [](const KdbEntIDSeqInfo& a, const KdbEntIDSeqInfo& b) { return a.seq < b.seq; });
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    bool stamped = HeaderSlots(kind) >= 1;
    std::vector<long long> seqs;
    std::vector<int> subsystems;
    for (const auto& c : copies) {
        long long payload = 0;
        const char* rec = f && stamped ? f->RecordAt(c.offset, &payload) : nullptr;
        long long w0 = 0;
        if (rec && payload >= 8) std::memcpy(&w0, rec, sizeof w0);
        seqs.push_back(c.seq);
        subsystems.push_back(kwdrec::SubsystemOf(w0));
    }
    LogDuplicateSources(seqs, subsystems);
}

// Groups after 51, and kinds without a name, are not reported. The keyword-reading message flag is
// raised before the line that tells which copy is used.
void EntityStore::ReportDuplicateGroup(int kind, long long id, const KdbEntIDSeqInfo* run, long long count,
                                       long long groupNumber, bool keepLast) {
    if (groupNumber > 51 || !GetKindName(kind)) return;
    HarbexKeywordDuplicateInfo1(kind, id, groupNumber);
    ShowWhichIncludeFile(run, count, kind);
    m_log.SetKeywordReadingMessage(1);
    m_log.LogMsg(keepLast ? "Last one will be used" : "First one will be used", "");
}

// ---- Sizes -------------------------------------------------------------------------------------

void EntityStore::SetDBModelSize(const char* name) {
    // The name is matched without regard to case. A null or unknown name falls to the level-1
    // preset, which changes nothing. A preset below the current level is ignored, so sizes never
    // shrink.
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
    // Files of these classes that already exist take the new sizes now. Files made later get them
    // from GetDBSizes in GetDBFWithKind.
    for (int cls : {DBF_NODE, DBF_ELEM, DBF_CAD}) {
        if (m_dbFiles[cls]) {
            int init = 0, grow = 0;
            GetDBSizes(cls, &init, &grow);
            m_dbFiles[cls]->SetMemSz(init, grow);
        }
    }
}

// The total builds up over every input file. Because lower presets are ignored, a later, smaller
// file cannot undo a larger preset.
void EntityStore::CheckFileSizeAndSetModelSize(unsigned long long bytes) {
    m_inputBytes += bytes;
    for (const auto& t : kSizeThresholds) {
        if (m_inputBytes >= t.bytes) {
            SetDBModelSize(t.preset);
            return;
        }
    }
}

// DBF_INITS shares the element sizes, DBF_REFCHECK has fixed sizes, and every other class uses the
// entity sizes. Either out pointer may be null.
void EntityStore::GetDBSizes(int storageClass, int* initialSize, int* growthSize) const {
    int init, grow;
    switch (storageClass) {
        case DBF_NODE:
            init = m_nodeInitSize;
            grow = m_nodeGrowSize;
            break;
        case DBF_ELEM:
        case DBF_INITS:
            init = m_elemInitSize;
            grow = m_elemGrowSize;
            break;
        case DBF_CAD:
            init = m_cadInitSize;
            grow = m_cadGrowSize;
            break;
        case DBF_REFCHECK:
            init = 8000000;
            grow = 2000000;
            break;
        default:
            init = m_entInitSize;
            grow = m_entGrowSize;
            break;
    }
    if (initialSize) *initialSize = init;
    if (growthSize) *growthSize = grow;
}

// ---- Database files ----------------------------------------------------------------------------

KwdDBFile* EntityStore::GetDBFWithKind(int kind) {
    // The file is made on first use, in the format's directory, with the sizes that hold at that
    // moment. A file that fails IsOk is deleted and not kept.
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

// Only looks the file up and never makes one. An out-of-range class gives null.
KwdDBFile* EntityStore::GetDBFile(int storageClass) const {
    return storageClass >= 0 && storageClass < DBF_FILE_COUNT ? m_dbFiles[storageClass] : nullptr;
}

// Returns 0 whether or not the file could be made.
int EntityStore::CompressDBFile(int kind) {
    // Dead records stay where they are: offsets in the id lists never move.
    GetDBFWithKind(kind);
    return 0;
}

// out must hold DBF_FILE_COUNT * 1024 bytes. Slots of classes with no file are left as they were,
// and each name is cut to 1023 bytes plus its terminator.
void EntityStore::GetDBFileName(char* out) const {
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

// ---- Kind state ------------------------------------------------------------------------------

int EntityStore::IsKindRead(int kind) const { return ValidKindIndex(kind) ? m_readFlag[kind] : 0; }

const char* EntityStore::GetKindName(int kind) const { return ValidKindIndex(kind) ? m_kindNames[kind] : nullptr; }

int EntityStore::IsKindTouchedByText(int kind) const { return ValidKindIndex(kind) ? m_touchedByText[kind] : 0; }

void EntityStore::ClearKindsTouchedByText() { std::fill(std::begin(m_touchedByText), std::end(m_touchedByText), 0); }

// A call with noCount 0 counts one more read in the InputOrder kind's largest id. The walk stops
// at the first group row covering the kind, where a lastkind of 0 covers firstkind alone. A group
// gets its order number only on its first read.
void EntityStore::SetReadKeywordOrder(int kind, long long noCount) {
    if (noCount == 0) ++m_largestId[kind::InputOrder];
    for (KEYWORD_MAINGROUP* row = keywordbt_status; row->group && row->kgroup > 0; ++row) {
        int last = row->lastkind ? row->lastkind : row->firstkind;
        if (kind < row->firstkind || kind > last) continue;
        if (row->readorder == 0) row->readorder = ++m_inputOrderCounter;
        return;
    }
}

// ---- Ids longer than their field ------------------------------------------------------------------

bool EntityStore::CanLoadAsBigId(int code) {
    // A linear search of bigid_array for the opcode.
    return std::find(std::begin(bigid_array), std::end(bigid_array), code) != std::end(bigid_array);
}

// Returns 0 during a load and for kinds outside the table. With ask 0, a kind already warned is
// not checked again.
int EntityStore::CheckIdLength(long long id, int kind, int row, int ask, int output) {
    if (m_format.IsLoading() || kind < 0 || kind >= KWD_KIND_TABLE) return 0;
    if (ask == 0 && m_idLenWarned[kind]) return 0;
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    const int header = KwdUtility::GetKindIdlocValue(kind, 2);
    // The id must lie in a slot at or after the header slot, or there is no id field to check.
    if (idSlot <= 0 || header <= 0 || header > idSlot) return 0;
    const SUBKEYWORD* variant = KwdUtility::GetSubkeywordRow(KwdUtility::GetKGroupByKind(kind), row);
    if (!variant || variant->ncard < 1) return 0;
    const std::vector<RecordField> fields = VariantRecordFields(kind, row);
    const RecordField* field = FieldAtSlot(fields, idSlot);
    const int width = field ? field->def->width : 0;
    if (width <= 0) return 0;

    // The digit limit comes from the format. Long format gives 16, special or big-id gives 10, and
    // otherwise the field width applies. For example, width 8 makes id 123456789, with 9 digits,
    // too long.
    int digits;
    if (output)
        digits = m_format.GetSaveByLongFmt() ? 16 : m_format.GetSaveByBigID() ? 10 : width;
    else
        digits = m_format.GetLongFmt() ? 16 : (m_format.GetSpecialFmt() || m_format.GetBigidFmt()) ? 10 : width;
    const std::string idText = kwdtext::Format("%lld", id);
    const int length = static_cast<int>(idText.size());
    if (length <= digits) return 0;

    const char* word = KwdUtility::GetKeywordMNameByKind(kind);
    const char* option = variant->option ? variant->option : "";
    if (ask == 0) {
        m_idLenWarned[kind] = 1;
        m_log.LogMsg(
            kwdtext::Format("Warning -*%s_%s ID(%lld) is more than %d digits", word ? word : "", option, id, digits),
            "");
        m_log.SetKeywordReadingMessage(1);
        return 1;
    }
    // Only opcodes listed in bigid_array, with ids of at most 10 digits, are offered the I10
    // switch, and only while big-id saving is off. Answer 2 turns on big ids for both writing and
    // reading, and returns 0.
    if (CanLoadAsBigId(variant->opcode) && length <= 10 && !m_format.GetSaveByBigID()) {
        std::string lines[3] = {kwdtext::Format("Keyword ID(%lld) is more than %d digits", id, digits),
                                kwdtext::Format("*%s_%s", word ? word : "", option),
                                "Do you want to save as I10 format?"};
        char* texts[3] = {&lines[0][0], &lines[1][0], &lines[2][0]};
        if (Orvanta_QuestionDialog(std::string("Warning"), texts, 3) == 2) {
            m_format.SetSaveByBigID(1);
            m_format.SetBigidFmt(1);
            return 0;
        }
    }
    return 1;
}
