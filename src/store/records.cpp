// EntityStore: storing, replacing, reading and deleting entity records.
#include "store/entity_store.h"

#include <cstring>

#include "schema/kind_classes.h"
#include "schema/kwdtables.h"
#include "store/deck_format.h"
#include "store/input_files.h"
#include "store/log.h"
#include "util/ticks.h"

namespace {

// Kind 0, negative kinds and kinds above KWD_KIND_MAX are refused by every store, replace and
// by-id fetch path.
bool ValidStoreKind(long long kind) { return kind >= 1 && kind <= KWD_KIND_MAX; }

// Kinds that are read back without cutting the parameter-use area.
bool KeepsWholeRecord(int kind) { return IsBookkeepingKind(kind) || kind > KWD_KIND_MAX; }

// Stored size: whole slots, except element records whose size is a multiple of 4.
long long StoredBytes(int kind, long long bytes) {
    // For example, 20 bytes of an element kind stay 20, while 20 bytes of another kind become 24
    // and 13 bytes become 16.
    if (IsElementKind(kind) && bytes % 4 == 0) return bytes;
    return (bytes + 7) & ~7LL;
}

// memcpy reads the first word without needing the record to be aligned.
long long Word0(const void* record) {
    long long w;
    std::memcpy(&w, record, sizeof w);
    return w;
}

}  // namespace

EntityStore::EntityStore(int modelId, DeckFormat& format, Log& log, InputFiles& files)
    : m_modelId(modelId), m_format(format), m_log(log), m_files(files) {
    // The table ends at the first negative kind. When a kind is listed twice, its first name is
    // kept.
    for (const KWDKIND_INFO* r = kwdkind_info; r->kind >= 0; ++r) {
        if (r->kind < KWD_KIND_TABLE && !m_kindNames[r->kind]) m_kindNames[r->kind] = r->name;
    }
    SetDBModelSize("huge");
    m_exactInputOrder.reserve(1000);
    m_preComments.reserve(KWD_KIND_MAX);
    m_labels.reserve(1000);
}

// m_kindByIndex holds the same manager pointers as m_kindManagers, filled together in KindCreator,
// so only the map is deleted.
EntityStore::~EntityStore() {
    for (KwdDBFile*& f : m_dbFiles) {
        delete f;  // unmaps and removes the file
        f = nullptr;
    }
    for (auto& km : m_kindManagers) delete km.second;
    m_kindManagers.clear();
}

// An entity stored outside any input file makes one (a deck of its own, included by none).
InputFile* EntityStore::CurrentFileForStamp() {
    // The order is: the current file when its id matches CurrentId, then the file that CurrentId
    // names, and otherwise a new file that becomes current. So a stamp always has a file.
    InputFile* current = m_files.Current();
    if (current && current->id == m_files.CurrentId()) return current;
    if (m_files.CurrentId() > 0) {
        if (InputFile* f = m_files.Find(m_files.CurrentId())) return f;
    }
    InputFile& made = m_files.Add(0);
    m_files.SetCurrent(&made, made.id);
    return &made;
}

// This changes the caller's record in place. The current file's id is written into the subsystem
// bits of word 0. Subsystem records and records shorter than one word are left alone.
void EntityStore::StampRecord(int kind, long long bytes, void* record) {
    if (kind == kind::Subsystem || bytes < 8 || !record) return;
    InputFile* s = CurrentFileForStamp();
    long long w0 = Word0(record);
    // A record that already names its input file keeps it.
    if (kwdrec::SubsystemOf(w0) == 0) {
        w0 |= (static_cast<long long>(s->id) << kwdrec::kSubsysShift) & kwdrec::kSubsysMask;
        std::memcpy(record, &w0, sizeof w0);
    }
    // This flag is set on the current file even when the record kept another file's id.
    s->empty = 1;
}

// Internal kinds and kinds past kLastKind never mark the model or a file as changed.
void EntityStore::MarkModified(int kind) {
    if (IsInternalKind(kind) || kind > kLastKind) return;
    m_modified = 1;
    if (InputFile* current = m_files.Current()) current->modified = 1;
}

// The manager for a kind is created on first use with room for n entries. If its id list cannot be
// allocated, it is discarded and the result is 0. An existing manager only has to make room for n
// more.
int EntityStore::KindCreator(long long kind, long long n) {
    if (!ValidStoreKind(kind)) return 0;
    KindManager*& km = m_kindByIndex[kind];
    if (!km) {
        KindManager* made = new KindManager(static_cast<int>(kind), n, this);
        if (!made->GetEntIDList()) {
            delete made;
            return 0;
        }
        km = made;
        m_kindManagers[kind] = made;
        return 1;
    }
    return km->EnsureRoom(n) ? 1 : 0;
}

// Checks run in order and the first failure logs its error: a bad id logs 11, a bad kind 12, a bad
// size or a null record 11, and a failed manager 10. The result is 1 when stored, 0 when refused,
// or the duplicate path's result (2 when the first copy is kept). The time counter grows on every
// path.
int EntityStore::NewEntity(long long id, int kind, long long bytes, void* record, IdMode mode) {
    double start = kwdtime::Ticks();
    int result = 0;
    if (id < 1) {
        m_log.ErrorMsg(11);
    } else if (!ValidStoreKind(kind)) {
        m_log.ErrorMsg(12);
    } else if (bytes < 0 || (bytes > 0 && !record) || bytes > KwdDBFile::kMaxRecordBytes - 16) {
        m_log.ErrorMsg(11);
    } else if (!KindCreator(kind, 1)) {
        m_log.ErrorMsg(10);
    } else if (mode == IdMode::Sorted && EntityExist(id, kind)) {
        result = StoreDuplicateInUpdateMode(id, kind, bytes, record);
        // Only an actual replacement (result 1) marks the kind as touched by added text.
        if (result == 1 && m_format.addingText) m_touchedByText[kind] = 1;
    } else {
        StampRecord(kind, bytes, record);
        result = StoreKnow(id, kind, StoredBytes(kind, bytes), record, bytes, mode);
        if (result == 1) {
            if (id > m_largestId[kind]) m_largestId[kind] = id;
            m_readFlag[kind] = 1;
            MarkModified(kind);
            if (m_format.addingText) m_touchedByText[kind] = 1;
        }
    }
    m_timeNewEntity += kwdtime::Ticks() - start;
    return result;
}

// The records are contiguous, each bytes long. The fast path needs a valid kind, Append mode, at
// least one word per record, the size limit, room for count entries, every id at least 1, and the
// kind's file. Otherwise each record goes through NewEntity with its own checks and messages, and
// the number stored is returned.
long long EntityStore::NewEntityRun(int kind, long long count, const long long* ids, long long bytes, void* records,
                                    IdMode mode) {
    char* rec = static_cast<char*>(records);
    if (count <= 0) return 0;
    // Anything out of the plain case goes one by one, with its messages.
    bool plain = ValidStoreKind(kind) && mode == IdMode::Append && bytes >= 8 && records &&
                 bytes <= KwdDBFile::kMaxRecordBytes - 16 && KindCreator(kind, count);
    for (long long i = 0; plain && i < count; ++i) plain = ids[i] >= 1;
    KwdDBFile* f = plain ? GetDBFWithKind(kind) : nullptr;
    if (!f) {
        long long stored = 0;
        for (long long i = 0; i < count; ++i)
            stored += NewEntity(ids[i], kind, bytes, rec + i * bytes, mode) == 1 ? 1 : 0;
        return stored;
    }
    const double start = kwdtime::Ticks();
    // Word 0 is stamped the same way StampRecord does it, but the stamp is computed once for the
    // whole run.
    if (kind != kind::Subsystem) {
        InputFile* s = CurrentFileForStamp();
        const long long stamp = (static_cast<long long>(s->id) << kwdrec::kSubsysShift) & kwdrec::kSubsysMask;
        for (long long i = 0; i < count; ++i) {
            // A record that already names its input file keeps it.
            long long w0 = Word0(rec + i * bytes);
            if (kwdrec::SubsystemOf(w0) == 0) {
                w0 |= stamp;
                std::memcpy(rec + i * bytes, &w0, sizeof w0);
            }
        }
        s->empty = 1;
    }
    // The offsets WriteRecords assigns are collected in a reused buffer and handed to AppendRun.
    m_runOffsets.resize(static_cast<size_t>(count));
    // If either step refuses the run, each record is filed through StoreKnow. StoreKnow logs error
    // 10 for each record it cannot write, and the flags are updated per record stored.
    if (!f->WriteRecords(count, StoredBytes(kind, bytes), rec, bytes, bytes, m_runOffsets.data()) ||
        !m_kindByIndex[kind]->AppendRun(ids, m_runOffsets.data(), count)) {
        // Refused as a whole: each record is offered on its own, as NewEntity would.
        long long stored = 0;
        for (long long i = 0; i < count; ++i) {
            if (StoreKnow(ids[i], kind, StoredBytes(kind, bytes), rec + i * bytes, bytes, mode) != 1) continue;
            ++stored;
            if (ids[i] > m_largestId[kind]) m_largestId[kind] = ids[i];
            m_readFlag[kind] = 1;
            MarkModified(kind);
            if (m_format.addingText) m_touchedByText[kind] = 1;
        }
        m_timeNewEntity += kwdtime::Ticks() - start;
        return stored;
    }
    // On success, the largest id, the read and modified flags and the input order are updated once
    // for the whole run. The input-order rule is the same one StoreKnow applies.
    long long largest = m_largestId[kind];
    const bool inputOrder = !IsInternalKind(kind) && kind <= 1445;
    for (long long i = 0; i < count; ++i) {
        if (ids[i] > largest) largest = ids[i];
        if (inputOrder) AddKwdInfoExactInputOrder(kind, ids[i], m_files.CurrentId());
    }
    m_largestId[kind] = largest;
    m_readFlag[kind] = 1;
    MarkModified(kind);
    if (m_format.addingText) m_touchedByText[kind] = 1;
    const double spent = kwdtime::Ticks() - start;
    m_timeNewEntityKnow += spent;
    m_timeNewEntity += spent;
    return count;
}

// The id is the kind's largest plus 1, so a largest of 41 stores as 42 and returns 42. The new-id
// list is updated even when storing fails, and failure returns 0.
long long EntityStore::StoreNext(int kind, void* record, long long bytes, IdMode mode) {
    const long long id = GetKindLargestID(kind) + 1;
    const int stored = NewEntity(id, kind, bytes, record, mode);
    UpdateNewIdList(kind);
    return stored == 1 ? id : 0;
}

// The id check, word-0 stamping, duplicate handling and flag updates are all skipped, and bytes
// are stored without rounding.
int EntityStore::NewEntityKnow(long long id, int kind, long long bytes, void* record, IdMode mode) {
    if (!ValidStoreKind(kind) || bytes < 0 || (bytes > 0 && !record)) return 0;
    return StoreKnow(id, kind, bytes, record, bytes, mode);
}

// bytes is the stored size and sourceBytes is the length the caller gave, as NewEntity passes
// them. Only the write's time goes into m_timeNewEntityKnow. When EntityIdUpdate returns a
// different non-negative offset, the record stored there for the id is deleted, so filing an id
// again frees its earlier record.
int EntityStore::StoreKnow(long long id, int kind, long long bytes, void* record, long long sourceBytes, IdMode mode) {
    double start = kwdtime::Ticks();
    KwdDBFile* f = GetDBFWithKind(kind);
    if (!f || !KindCreator(kind, 1)) {
        m_log.ErrorMsg(10);
        return 0;
    }
    long long offset = 0;
    long long written = f->WriteData(bytes, record, &offset, sourceBytes);
    m_timeNewEntityKnow += kwdtime::Ticks() - start;
    if (written <= 0) {
        m_log.ErrorMsg(10);  // no space for the record: refused, nothing filed
        return 0;
    }
    long long old = m_kindByIndex[kind]->EntityIdUpdate(id, offset, static_cast<int>(mode));
    if (old >= 0 && old != offset) f->DeleteData(old);
    if (!IsInternalKind(kind) && kind <= 1445) AddKwdInfoExactInputOrder(kind, id, m_files.CurrentId());
    return 1;
}

// WriteTerm2 decides whether the new copy replaces the stored one. The result is 2 when the stored
// copy is kept; otherwise it is EntityReplace's result.
int EntityStore::StoreDuplicateInUpdateMode(long long id, int kind, long long bytes, void* record) {
    char name[48];
    EntityName(kind, name);
    long long w0 = bytes >= 8 ? Word0(record) : 0;
    bool replace = WriteTerm2(name, id, kind, static_cast<int>(w0));
    KindManager* km = m_kindByIndex[kind];
    long long pos = 0;
    km->SearchEntity(id, &pos);
    // Reported as a merge would report it: the stored copy first, the new one after it.
    std::vector<long long> seqs = {pos + 1, km->GetSortedCount() + km->GetAppendedCount() + 2};
    int oldSubsys = 0;
    long long payload = 0;
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    const char* old = f ? f->RecordAt(km->GetKwdPosOffInDBFile(pos), &payload) : nullptr;
    // The old file comes from the stored record's word 0. The new file comes from the incoming
    // word 0, or from the current file when that word is unstamped.
    if (old && payload >= 8 && HeaderSlots(kind) >= 1) oldSubsys = kwdrec::SubsystemOf(Word0(old));
    int newSubsys = kwdrec::SubsystemOf(w0);
    if (newSubsys == 0 && HeaderSlots(kind) >= 1) newSubsys = m_files.CurrentId();
    // The counter grows on every duplicate, but only the first 51 per kind are reported, each
    // counted as a reading warning. Kinds without a name are never reported.
    if (++m_dupReported[kind] <= 51 && GetKindName(kind)) {
        HarbexKeywordDuplicateInfo1(kind, id, m_dupReported[kind]);
        LogDuplicateSources(seqs, {oldSubsys, newSubsys});
        m_log.SetKeywordReadingMessage(1);
        m_log.LogMsg(replace ? "Last one will be used" : "First one will be used", "");
    }
    if (!replace) return 2;
    return EntityReplace(id, kind, bytes, record);
}

int EntityStore::EntityReplace(long long id, int kind, long long bytes, void* record) {
    if (!ValidStoreKind(kind)) {
        m_log.ErrorMsg(12);
        return 0;
    }
    return EntityReplaceKnow(id, kind, bytes, record);
}

// An absent id returns 0 with no message. Stamping comes before the owner lookup, so an unstamped
// record is charged to the current file. ReplaceData may move the record, so the new offset is
// saved. A result of 0 logs error 10; a negative result returns 0 silently.
int EntityStore::EntityReplaceKnow(long long id, int kind, long long bytes, void* record) {
    KindManager* km = GetKindManager(kind);
    long long pos = 0;
    if (!km || !km->SearchEntity(id, &pos)) return 0;
    if (bytes < 0 || (bytes > 0 && !record) || bytes > KwdDBFile::kMaxRecordBytes - 16) {
        m_log.ErrorMsg(11);
        return 0;
    }
    KwdDBFile* f = GetDBFWithKind(kind);
    if (!f) return 0;
    if (kind != kind::Subsystem) StampRecord(kind, bytes, record);
    if (!IsInternalKind(kind) && kind <= kLastKind) {
        m_modified = 1;
        // The file the record belongs to has changed.
        InputFile* owner =
            bytes >= 8 && HeaderSlots(kind) >= 1 ? m_files.Find(kwdrec::SubsystemOf(Word0(record))) : nullptr;
        if (!owner) owner = m_files.Current();
        if (owner) owner->modified = 1;
    }
    long long offset = km->GetKwdPosOffInDBFile(pos);
    int r = f->ReplaceData(bytes, record, &offset);
    if (r == 0) {
        m_log.ErrorMsg(10);
        return 0;
    }
    if (r < 0) return 0;
    km->SetKwdPosOffInDBFile(pos, offset);
    return 1;
}

// ---- Reading ----------------------------------------------------------------------------------

int EntityStore::Fetch(long long index, int kind, RecordRead& read) {
    // The destination is chosen in order: tool, then buffer, then copy. A buffer is filled
    // straight from the stream when the stream reads this kind's file; otherwise it goes through
    // ReadData with the capacity. With no destination the result is 0. Unless asStored is set or
    // the kind keeps whole records, the size is cut to the card data, and parameter uses are
    // replayed into the destination.
    if (!read.tool && !read.buffer && !read.copy) return 0;
    // Only a copy destination is cleared, so a failed fetch leaves no stale pointer behind.
    if (read.copy && !read.tool && !read.buffer) *read.copy = nullptr;
    read.size = 0;
    KindManager* km = GetKindManager(kind);
    // A kind with nothing sorted returns 0 with no message. An index out of range logs error 11.
    if (!km || km->GetSortedCount() == 0) return 0;
    if (index < 1 || index > km->GetSortedCount()) {
        m_log.ErrorMsg(11);
        return 0;
    }
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    if (!f) return 0;
    long long offset = km->GetKwdPosOffInDBFile(index);
    long long sz = 0;
    long long r;
    long long* record;
    if (read.tool) {
        r = f->ReadData(*read.tool, &sz, offset);
        record = static_cast<long long*>(read.tool->GetDataPtr());
    } else if (read.buffer && read.stream && &read.stream->File() == f) {
        const char* rec = read.stream->At(offset, &sz);
        if (!rec) return 0;
        // A negative capacity means no limit. A record larger than the buffer is refused before
        // anything is copied.
        if (read.capacity >= 0 && sz > read.capacity) return 0;
        std::memcpy(read.buffer, rec, static_cast<size_t>(sz));
        // Any positive value counts as success in the check below.
        r = sz + 8;
        record = reinterpret_cast<long long*>(read.buffer);
    } else if (read.buffer) {
        r = f->ReadData(read.buffer, &sz, offset, read.capacity);
        record = reinterpret_cast<long long*>(read.buffer);
    } else {
        r = f->ReadData(read.copy, &sz, offset);
        record = reinterpret_cast<long long*>(*read.copy);
    }
    if (r <= 0) return 0;
    if (!read.asStored && sz > 0 && !KeepsWholeRecord(kind)) EntityGetRealDataSize(kind, &sz, record);
    read.size = sz;
    // In the cut form, a record with no card data left counts as not found.
    return read.asStored || sz > 0 ? 1 : 0;
}

// The id is mapped to its sorted position first. A bad kind logs error 12 only for asStored reads.
int EntityStore::FetchById(long long id, int kind, RecordRead& read) {
    read.size = 0;
    if (read.copy && !read.tool && !read.buffer) *read.copy = nullptr;
    if (!ValidStoreKind(kind)) {
        if (read.asStored) m_log.ErrorMsg(12);
        return 0;
    }
    long long index = ExternToIntern(id, kind);
    if (index < 1) return 0;
    return Fetch(index, kind, read);
}

// ---- Deleting ---------------------------------------------------------------------------------

int EntityStore::DeleteEntityKnow(long long id, int kind) {
    // Looks the id up and deletes at its position. An absent id returns 0.
    KindManager* km = GetKindManager(kind);
    long long pos = 0;
    if (!km || !km->SearchEntity(id, &pos)) return 0;
    return DeleteEntityInternKnow(pos, kind);
}

int EntityStore::DeleteEntityIntern(long long index, int kind) {
    KindManager* km = GetKindManager(kind);
    if (!km) return 0;
    // An index out of range logs error 11 before deletion is attempted.
    if (index < 1 || index > km->GetSortedCount()) {
        m_log.ErrorMsg(11);
        return 0;
    }
    return DeleteEntityInternKnow(index, kind);
}

int EntityStore::DeleteEntityInternKnow(long long index, int kind) {
    KindManager* km = GetKindManager(kind);
    if (!km || index < 1 || index > km->GetSortedCount()) return 0;
    // The entry is copied because RemoveAt shifts the list, and its id is still needed for a Mat
    // kind below.
    const KdbEntIDInfo entry = km->GetEntIDList()[index];
    if (KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind))) f->DeleteData(entry.offset);
    km->RemoveAt(index);
    // The largest id and the read flag are taken from what remains. An emptied kind reads as
    // unread.
    m_largestId[kind] = km->LastId();
    if (km->GetSortedCount() + km->GetAppendedCount() == 0) m_readFlag[kind] = 0;
    if (kind == kind::Mat) DeleteMatUDefDataWhenDelMat(entry.id);
    return 1;
}

// Each valid index is marked with id -1 and its data freed, then the list is compacted once from
// the lowest marked index. For example, indices {5, 2, 5} with 8 entries delete 5 and 2, and
// compaction starts at 2. The result is 1 even when nothing is deleted, and 0 only when there is
// no manager.
int EntityStore::DeleteEntityInternArray(const long long* indices, long long n, int kind) {
    KindManager* km = GetKindManager(kind);
    if (!km) return 0;
    if (n <= 0 || !indices) return 1;
    KdbEntIDInfo* list = km->GetEntIDList();
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    long long count = km->GetSortedCount();
    // count + 1 means nothing has been marked yet.
    long long first = count + 1;
    for (long long i = 0; i < n; ++i) {
        long long idx = indices[i];
        if (idx < 1 || idx > count || list[idx].id <= 0) continue;  // a repeated index deletes once
        if (f) f->DeleteData(list[idx].offset);
        if (kind == kind::Mat) DeleteMatUDefDataWhenDelMat(list[idx].id);
        list[idx].id = -1;
        if (idx < first) first = idx;
    }
    km->CompactSorted(first);
    m_largestId[kind] = km->LastId();
    if (km->GetSortedCount() + km->GetAppendedCount() == 0) m_readFlag[kind] = 0;
    UpdateNewIdList(kind);
    return 1;
}

void EntityStore::DeleteMatUDefDataWhenDelMat(long long id) {
    // A Mat's user-defined datatype record shares its id and goes with it.
    if (EntityExist(id, kind::MatUdefDatatype)) DeleteEntityKnow(id, kind::MatUdefDatatype);
}

// The Mat record at offset is read, and its subkind is looked up in mat_group. The datatype record
// with the same id is deleted unless that row is the user-defined material models opcode. A
// missing record yields subkind 0 and follows the same rule.
void EntityStore::KeepMatUDefDataOfKeptMaterial(long long id, long long offset) {
    if (!EntityExist(id, kind::MatUdefDatatype)) return;
    KwdDBFile* f = GetDBFWithKind(kind::Mat);
    long long payload = 0;
    const char* rec = f ? f->RecordAt(offset, &payload) : nullptr;
    long long w0 = 0;
    if (rec && payload >= 8) std::memcpy(&w0, rec, sizeof w0);
    const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(mat_group, kwdrec::SubkindOf(w0));
    if (!row || row->opcode != kwcode::MatUserDefinedMaterialModels) DeleteEntityKnow(id, kind::MatUdefDatatype);
}
