// KwdModel: storing, replacing, reading and deleting entity records.
#include <cstring>

#include "model/model.h"
#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "schema/kwdtables.h"

namespace {

bool ValidStoreKind(long long kind) { return kind >= 1 && kind <= KWD_KIND_MAX; }

// Kinds whose records carry no subsystem stamp and no modified mark.
bool BookkeepingKind(int kind) { return kind >= 561 && kind <= 909; }

// Kinds that are read back without cutting the parameter-use area.
bool KeepsWholeRecord(int kind) {
    return (kind >= 1 && kind <= 4) || kind == 170 || kind == 561 || (kind >= 1242 && kind <= 1244) ||
           kind > KWD_KIND_MAX;
}

// Stored size: whole slots, except element records whose size is a multiple of 4.
long long StoredBytes(int kind, long long bytes) {
    bool element = kind >= 133 && kind <= 166;
    if (element && bytes % 4 == 0) return bytes;
    return (bytes + 7) & ~7LL;
}

long long Word0(const void* record) {
    long long w;
    std::memcpy(&w, record, sizeof w);
    return w;
}

}  // namespace

// The store is timed per call, millions of times a load: in clock ticks, turned into
// milliseconds when read.
double KwdModel::GetNewEntityTime() const { return kwdreader::TicksToMs(m_timeNewEntity); }
double KwdModel::GetNewEntityKnowTime() const { return kwdreader::TicksToMs(m_timeNewEntityKnow); }

KwdSubsys* KwdModel::CurrentSubsystemForStamp() {
    if (m_curSubsysId > 0) {
        if (KwdSubsys* s = GetSubsysObj(m_curSubsysId)) return s;
    }
    AddNewSubsystem(nullptr, 0);
    return m_curSubsys;
}

void KwdModel::StampRecord(int kind, long long bytes, void* record) {
    if (kind == 561 || bytes < 8 || !record) return;
    KwdSubsys* s = CurrentSubsystemForStamp();
    long long w0 = Word0(record);
    // A record that already names its input file keeps it.
    if (kwdrec::SubsystemOf(w0) == 0) {
        w0 |= (static_cast<long long>(s->GetID()) << kwdrec::kSubsysShift) & kwdrec::kSubsysMask;
        std::memcpy(record, &w0, sizeof w0);
    }
    s->SetEmpty(1);
}

void KwdModel::MarkModified(int kind) {
    if (BookkeepingKind(kind) || kind > 1444) return;
    m_modified = 1;
    if (m_curSubsys) m_curSubsys->SetModified(1);
}

int KwdModel::KindCreator(long long kind, long long n) {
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

int KwdModel::NewEntity(long long id, int kind, long long bytes, void* record) {
    double start = kwdreader::Ticks();
    int result = 0;
    if (id < 1) {
        ErrorMsg(11);
    } else if (!ValidStoreKind(kind)) {
        ErrorMsg(12);
    } else if (bytes < 0 || (bytes > 0 && !record) || bytes > KwdDBFile::kMaxRecordBytes - 16) {
        ErrorMsg(11);
    } else if (!KindCreator(kind, 1)) {
        ErrorMsg(10);
    } else if (m_idUpdateMode == 1 && EntityExist(id, kind)) {
        result = StoreDuplicateInUpdateMode(id, kind, bytes, record);
        if (result == 1 && m_format.addingText) m_touchedByText[kind] = 1;
    } else {
        StampRecord(kind, bytes, record);
        result = StoreKnow(id, kind, StoredBytes(kind, bytes), record, bytes);
        if (result == 1) {
            if (id > m_largestId[kind]) m_largestId[kind] = id;
            m_readFlag[kind] = 1;
            MarkModified(kind);
            if (m_format.addingText) m_touchedByText[kind] = 1;
        }
    }
    m_timeNewEntity += kwdreader::Ticks() - start;
    return result;
}

long long KwdModel::NewEntityRun(int kind, long long count, const long long* ids, long long bytes, void* records) {
    char* rec = static_cast<char*>(records);
    if (count <= 0) return 0;
    // Anything out of the plain case goes one by one, with its messages.
    bool plain = ValidStoreKind(kind) && m_idUpdateMode == 0 && bytes >= 8 && records &&
                 bytes <= KwdDBFile::kMaxRecordBytes - 16 && KindCreator(kind, count);
    for (long long i = 0; plain && i < count; ++i) plain = ids[i] >= 1;
    KwdDBFile* f = plain ? GetDBFWithKind(kind) : nullptr;
    if (!f) {
        long long stored = 0;
        for (long long i = 0; i < count; ++i) stored += NewEntity(ids[i], kind, bytes, rec + i * bytes) == 1 ? 1 : 0;
        return stored;
    }
    const double start = kwdreader::Ticks();
    if (kind != 561) {
        KwdSubsys* s = CurrentSubsystemForStamp();
        const long long stamp = (static_cast<long long>(s->GetID()) << kwdrec::kSubsysShift) & kwdrec::kSubsysMask;
        for (long long i = 0; i < count; ++i) {
            // A record that already names its input file keeps it.
            long long w0 = Word0(rec + i * bytes);
            if (kwdrec::SubsystemOf(w0) == 0) {
                w0 |= stamp;
                std::memcpy(rec + i * bytes, &w0, sizeof w0);
            }
        }
        s->SetEmpty(1);
    }
    m_runOffsets.resize(static_cast<size_t>(count));
    if (!f->WriteRecords(count, StoredBytes(kind, bytes), rec, bytes, bytes, m_runOffsets.data()) ||
        !m_kindByIndex[kind]->AppendRun(ids, m_runOffsets.data(), count)) {
        // Refused as a whole: each record is offered on its own, as NewEntity would.
        long long stored = 0;
        for (long long i = 0; i < count; ++i) {
            if (StoreKnow(ids[i], kind, StoredBytes(kind, bytes), rec + i * bytes, bytes) != 1) continue;
            ++stored;
            if (ids[i] > m_largestId[kind]) m_largestId[kind] = ids[i];
            m_readFlag[kind] = 1;
            MarkModified(kind);
            if (m_format.addingText) m_touchedByText[kind] = 1;
        }
        m_timeNewEntity += kwdreader::Ticks() - start;
        return stored;
    }
    long long largest = m_largestId[kind];
    const bool inputOrder = !BookkeepingKind(kind) && kind <= 1445;
    for (long long i = 0; i < count; ++i) {
        if (ids[i] > largest) largest = ids[i];
        if (inputOrder) AddKwdInfoExactInputOrder(kind, ids[i], m_curSubsysId);
    }
    m_largestId[kind] = largest;
    m_readFlag[kind] = 1;
    MarkModified(kind);
    if (m_format.addingText) m_touchedByText[kind] = 1;
    const double spent = kwdreader::Ticks() - start;
    m_timeNewEntityKnow += spent;
    m_timeNewEntity += spent;
    return count;
}

int KwdModel::NewEntityKnow(long long id, int kind, long long bytes, void* record) {
    if (!ValidStoreKind(kind) || bytes < 0 || (bytes > 0 && !record)) return 0;
    return StoreKnow(id, kind, bytes, record, bytes);
}

int KwdModel::StoreKnow(long long id, int kind, long long bytes, void* record, long long sourceBytes) {
    double start = kwdreader::Ticks();
    KwdDBFile* f = GetDBFWithKind(kind);
    if (!f || !KindCreator(kind, 1)) {
        ErrorMsg(10);
        return 0;
    }
    long long offset = 0;
    long long written = f->WriteData(bytes, record, &offset, sourceBytes);
    m_timeNewEntityKnow += kwdreader::Ticks() - start;
    if (written <= 0) {
        ErrorMsg(10);  // no space for the record: refused, nothing filed
        return 0;
    }
    long long old = m_kindByIndex[kind]->EntityIdUpdate(id, offset, m_idUpdateMode);
    if (old >= 0 && old != offset) f->DeleteData(old);
    if (!BookkeepingKind(kind) && kind <= 1445) AddKwdInfoExactInputOrder(kind, id, m_curSubsysId);
    return 1;
}

int KwdModel::StoreDuplicateInUpdateMode(long long id, int kind, long long bytes, void* record) {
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
    if (old && payload >= 8 && HeaderSlots(kind) >= 1) oldSubsys = kwdrec::SubsystemOf(Word0(old));
    int newSubsys = kwdrec::SubsystemOf(w0);
    if (newSubsys == 0 && HeaderSlots(kind) >= 1) newSubsys = m_curSubsysId;
    if (++m_dupReported[kind] <= 51 && GetKindName(kind)) {
        HarbexKeywordDuplicateInfo1(kind, id, m_dupReported[kind]);
        LogDuplicateSources(seqs, {oldSubsys, newSubsys});
        SetKeywordReadingMessage(1);
        LogMsg(replace ? "Last one will be used" : "First one will be used", "");
    }
    if (!replace) return 2;
    return EntityReplace(id, kind, bytes, record);
}

int KwdModel::EntityReplace(long long id, int kind, long long bytes, void* record) {
    if (!ValidStoreKind(kind)) {
        ErrorMsg(12);
        return 0;
    }
    return EntityReplaceKnow(id, kind, bytes, record);
}

int KwdModel::EntityReplaceKnow(long long id, int kind, long long bytes, void* record) {
    KindManager* km = GetKindManager(kind);
    long long pos = 0;
    if (!km || !km->SearchEntity(id, &pos)) return 0;
    if (bytes < 0 || (bytes > 0 && !record) || bytes > KwdDBFile::kMaxRecordBytes - 16) {
        ErrorMsg(11);
        return 0;
    }
    KwdDBFile* f = GetDBFWithKind(kind);
    if (!f) return 0;
    if (kind != 561) StampRecord(kind, bytes, record);
    if (!BookkeepingKind(kind) && kind <= 1444) {
        m_modified = 1;
        // The file the record belongs to has changed.
        KwdSubsys* owner = bytes >= 8 && HeaderSlots(kind) >= 1 ? GetSubsysObj(kwdrec::SubsystemOf(Word0(record)))
                                                                : nullptr;
        if (!owner) owner = m_curSubsys;
        if (owner) owner->SetModified(1);
    }
    long long offset = km->GetKwdPosOffInDBFile(pos);
    int r = f->ReplaceData(bytes, record, &offset);
    if (r == 0) {
        ErrorMsg(10);
        return 0;
    }
    if (r < 0) return 0;
    km->SetKwdPosOffInDBFile(pos, offset);
    return 1;
}

// ---- Reading ----------------------------------------------------------------------------------

int KwdModel::ReadIntern(long long index, int kind, long long* size, KwdDataGetTool* tool, char* buffer,
                         long long capacity, char** copy, bool cut, KwdDBFile::Stream* stream) {
    if (size) *size = 0;
    KindManager* km = GetKindManager(kind);
    if (!km || km->GetSortedCount() == 0) return 0;
    if (index < 1 || index > km->GetSortedCount()) {
        ErrorMsg(11);
        return 0;
    }
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    if (!f) return 0;
    long long offset = km->GetKwdPosOffInDBFile(index);
    long long sz = 0;
    long long r;
    long long* record;
    if (stream && buffer && &stream->File() == f) {
        const char* rec = stream->At(offset, &sz);
        if (!rec) return 0;
        if (capacity >= 0 && sz > capacity) return 0;
        std::memcpy(buffer, rec, static_cast<size_t>(sz));
        r = sz + 8;
        record = reinterpret_cast<long long*>(buffer);
    } else if (tool) {
        r = f->ReadData(*tool, &sz, offset);
        record = static_cast<long long*>(tool->GetDataPtr());
    } else if (buffer) {
        r = f->ReadData(buffer, &sz, offset, capacity);
        record = reinterpret_cast<long long*>(buffer);
    } else {
        r = f->ReadData(copy, &sz, offset);
        record = copy ? reinterpret_cast<long long*>(*copy) : nullptr;
    }
    if (r <= 0) return 0;
    if (cut) {
        if (sz > 0 && !KeepsWholeRecord(kind)) EntityGetRealDataSize(kind, &sz, record);
        if (size) *size = sz;
        return sz > 0 ? 1 : 0;
    }
    if (size) *size = sz;
    return 1;
}

int KwdModel::EntityPtSearchInternHaveParam(long long index, int kind, long long* size, KwdDataGetTool& tool) {
    return ReadIntern(index, kind, size, &tool, nullptr, -1, nullptr, false);
}

int KwdModel::EntityPtSearchInternHaveParam(long long index, int kind, long long* size, char* buffer,
                                            long long capacity) {
    if (!buffer) return 0;
    return ReadIntern(index, kind, size, nullptr, buffer, capacity, nullptr, false);
}

int KwdModel::EntityPtSearchInternHaveParam(long long index, int kind, long long* size, char** copy) {
    if (!copy) return 0;
    *copy = nullptr;
    return ReadIntern(index, kind, size, nullptr, nullptr, -1, copy, false);
}

int KwdModel::EntityPtSearchIntern(long long index, int kind, long long* size, KwdDataGetTool& tool) {
    return ReadIntern(index, kind, size, &tool, nullptr, -1, nullptr, true);
}

int KwdModel::EntityPtSearchIntern(long long index, int kind, long long* size, char* buffer, long long capacity) {
    if (!buffer) return 0;
    return ReadIntern(index, kind, size, nullptr, buffer, capacity, nullptr, true);
}

int KwdModel::EntityPtSearchIntern(long long index, int kind, long long* size, char* buffer, long long capacity,
                                   KwdDBFile::Stream& stream) {
    if (!buffer) return 0;
    return ReadIntern(index, kind, size, nullptr, buffer, capacity, nullptr, true, &stream);
}

int KwdModel::EntityPtSearchIntern(long long index, int kind, long long* size, char** copy) {
    if (!copy) return 0;
    *copy = nullptr;
    return ReadIntern(index, kind, size, nullptr, nullptr, -1, copy, true);
}

int KwdModel::EntityPtSearch(long long id, int kind, long long* size, KwdDataGetTool& tool) {
    if (size) *size = 0;
    if (kind > KWD_KIND_MAX) return 0;
    long long index = ExternToIntern(id, kind);
    if (index < 1) return 0;
    return ReadIntern(index, kind, size, &tool, nullptr, -1, nullptr, true);
}

int KwdModel::EntityPtSearchHaveParam(long long id, int kind, long long* size, char** copy) {
    if (size) *size = 0;
    if (copy) *copy = nullptr;
    if (!ValidStoreKind(kind)) {
        ErrorMsg(12);
        return 0;
    }
    long long index = ExternToIntern(id, kind);
    if (index < 1 || !copy) return 0;
    return ReadIntern(index, kind, size, nullptr, nullptr, -1, copy, false);
}

// ---- Deleting ---------------------------------------------------------------------------------

int KwdModel::DeleteEntityKnow(long long id, int kind) {
    KindManager* km = GetKindManager(kind);
    long long pos = 0;
    if (!km || !km->SearchEntity(id, &pos)) return 0;
    return DeleteEntityInternKnow(pos, kind);
}

int KwdModel::DeleteEntityIntern(long long index, int kind) {
    KindManager* km = GetKindManager(kind);
    if (!km) return 0;
    if (index < 1 || index > km->GetSortedCount()) {
        ErrorMsg(11);
        return 0;
    }
    return DeleteEntityInternKnow(index, kind);
}

int KwdModel::DeleteEntityInternKnow(long long index, int kind) {
    KindManager* km = GetKindManager(kind);
    if (!km || index < 1 || index > km->GetSortedCount()) return 0;
    const KdbEntIDInfo entry = km->GetEntIDList()[index];
    if (KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind))) f->DeleteData(entry.offset);
    km->RemoveAt(index);
    m_largestId[kind] = km->LastId();
    if (km->GetSortedCount() + km->GetAppendedCount() == 0) m_readFlag[kind] = 0;
    if (kind == 1126) DeleteMatUDefDataWhenDelMat(entry.id);
    return 1;
}

int KwdModel::DeleteEntityInternArray(const long long* indices, long long n, int kind) {
    KindManager* km = GetKindManager(kind);
    if (!km) return 0;
    if (n <= 0 || !indices) return 1;
    KdbEntIDInfo* list = km->GetEntIDList();
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    long long count = km->GetSortedCount();
    long long first = count + 1;
    for (long long i = 0; i < n; ++i) {
        long long idx = indices[i];
        if (idx < 1 || idx > count || list[idx].id <= 0) continue;  // a repeated index deletes once
        if (f) f->DeleteData(list[idx].offset);
        if (kind == 1126) DeleteMatUDefDataWhenDelMat(list[idx].id);
        list[idx].id = -1;
        if (idx < first) first = idx;
    }
    km->CompactSorted(first);
    m_largestId[kind] = km->LastId();
    if (km->GetSortedCount() + km->GetAppendedCount() == 0) m_readFlag[kind] = 0;
    UpdateNewIdList(kind);
    return 1;
}

void KwdModel::DeleteMatUDefDataWhenDelMat(long long id) {
    if (EntityExist(id, 870)) DeleteEntityKnow(id, 870);
}

void KwdModel::KeepMatUDefDataOfKeptMaterial(long long id, long long offset) {
    if (!EntityExist(id, 870)) return;
    KwdDBFile* f = GetDBFWithKind(1126);
    long long payload = 0;
    const char* rec = f ? f->RecordAt(offset, &payload) : nullptr;
    long long w0 = 0;
    if (rec && payload >= 8) std::memcpy(&w0, rec, sizeof w0);
    const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(mat_group, kwdrec::SubkindOf(w0));
    if (!row || row->opcode != 1126385) DeleteEntityKnow(id, 870);
}
