// KwdModel: id conversion, counts, merging the id lists and reporting duplicate ids.
#include <algorithm>
#include <cstring>

#include "model/model.h"
#include "util/format_text.h"
#include "reader/core/subsys.h"
#include "schema/config.h"

namespace {

bool ValidStoreKind(int kind) { return kind >= 1 && kind <= KWD_KIND_MAX; }

// "Not found" answer for an id: always below 1, never a truncated value.
long long Missing(long long id) { return id > 0 ? -id : -1; }

}  // namespace

KindManager* KwdModel::GetKindManager(int kind) const {
    return kind >= 0 && kind < KWD_KIND_TABLE ? m_kindByIndex[kind] : nullptr;
}

long long KwdModel::ExternToIntern(long long id, int kind) const {
    if (!ValidStoreKind(kind)) return Missing(id);
    KindManager* km = m_kindByIndex[kind];
    if (!km) return 0;
    long long pos = 0;
    return km->SearchEntity(id, &pos) ? pos : Missing(id);
}

long long KwdModel::InternToExtern(long long index, int kind) const {
    if (index < 0) return -index;
    KindManager* km = GetKindManager(kind);
    if (!km || index == 0 || index > km->GetSortedCount()) return 0;
    return km->GetEntIDList()[index].id;
}

bool KwdModel::EntityExist(long long id, int kind) const {
    if (!ValidStoreKind(kind)) return false;
    KindManager* km = m_kindByIndex[kind];
    return km && km->SearchEntity(id, nullptr);
}

long long KwdModel::NeighborEntity(long long id, int kind, int lower) const {
    KindManager* km = GetKindManager(kind);
    if (!km || km->GetSortedCount() == 0) return 0;
    long long pos = 0;
    if (km->SearchEntity(id, &pos)) return pos;
    if (lower) return pos - 1;  // 0 when nothing is smaller
    return pos <= km->GetSortedCount() ? pos : 0;
}

long long KwdModel::LastCount(int kind, long long* largest) const {
    if (largest) *largest = 0;
    if (!ValidStoreKind(kind)) return 0;
    KindManager* km = m_kindByIndex[kind];
    if (!km) return 0;
    if (largest) *largest = km->LastId();
    return km->GetSortedCount();
}

long long KwdModel::largest_id_new(int kind, long long id) const {
    if (id > 0 && !EntityExist(id, kind)) return id;
    long long largest = 0;
    LastCount(kind, &largest);
    return largest + 1;
}

long long KwdModel::GetKindLargestID(int kind) const {
    return kind >= 0 && kind < KWD_KIND_TABLE ? m_largestId[kind] : 0;
}

void KwdModel::SetKindLargestID(int kind, long long id) {
    if (kind >= 0 && kind < KWD_KIND_TABLE && id > m_largestId[kind]) m_largestId[kind] = id;
}

void KwdModel::UpdateNewIdList(int kind) {
    KindManager* km = GetKindManager(kind);
    if (kind == 0 || !km) return;
    int mode = m_idUpdateMode;
    km->UpdateNewIdList();
    // A merge while a deck is read leaves the mode as it found it, so the
    // entities that follow are still appended; afterwards the lists stay sorted.
    m_idUpdateMode = m_format.loading ? mode : 1;
}

long long KwdModel::GetActualKwdIdByKind(int kind) {
    long long id = KwdConfig::GetKwdInputId();
    if (id < 1 || !IsKindRead(kind) || !EntityExist(id, kind) || HeaderSlots(kind) < 1) return 0;
    KindManager* km = m_kindByIndex[kind];
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    long long payload = 0;
    const char* rec = f ? f->RecordAt(km->GetKwdPosOffInDBFileByID(id), &payload) : nullptr;
    if (!rec || payload < 8) return 0;
    long long w0;
    std::memcpy(&w0, rec, sizeof w0);
    return kwdrec::SubsystemOf(w0) == m_curSubsysId ? id : 0;
}

void KwdModel::EntityName(long long kind, char name[48]) const {
    const char* n = kind >= 0 && kind < KWD_KIND_TABLE ? m_kindNames[kind] : nullptr;
    if (!n) n = "Unknown Entity";
    std::strncpy(name, n, 47);
    name[47] = '\0';
}

bool KwdModel::WriteTerm2(const char* name, long long id, int kind, int word0) const {
    return m_format.duplicationAction == 1 || m_format.duplicationAction == 2;
}

long long KwdModel::GetNodeIds(char* out) const {
    KindManager* km = GetKindManager(170);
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

void KwdModel::HarbexKeywordDuplicateInfo1(int kind, long long id, long long groupNumber) {
    const char* name = GetKindName(kind);
    std::string text = groupNumber <= 50 ? kwdtext::Format("%s input with ID=%lld ", name, id)
                                         : kwdtext::Format("more than 50 %s use duplicate ID ", name);
    LogMsg("Warning -Duplicate keyword: " + text, "");
    KwdSubsys* cur = GetSubsysObj(m_curSubsysId);
    const char* fn = cur && cur->GetFn() ? cur->GetFn() : "";
    LogMsg(std::string("  Warning occurs in file ") + fn, "");
}

void KwdModel::LogDuplicateSources(const std::vector<long long>& seqs, const std::vector<int>& subsystems) {
    // Only copies that come from more than one run of one file are listed.
    long long runs = 0;
    for (size_t i = 0; i < subsystems.size(); ++i)
        if (i == 0 || subsystems[i] != subsystems[i - 1]) ++runs;
    if (runs <= 1) return;
    long long count = static_cast<long long>(seqs.size());
    long long listed = count > 29 ? 20 : count;
    for (long long i = 0; i < listed; ++i) {
        KwdSubsys* s = GetSubsysObj(subsystems[i]);
        if (!s) continue;
        const char* fn = s->GetFn() ? s->GetFn() : "";
        LogMsg(kwdtext::Format("Data input seq. %lld from file %s", seqs[i], fn), "** Warning:");
    }
    if (count > 29)
        LogMsg(kwdtext::Format("......There are other more %lld that aren't listed out", count - 20), "");
}

void KwdModel::ShowWhichIncludeFile(const KdbEntIDSeqInfo* run, long long count, int kind) {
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

void KwdModel::ReportDuplicateGroup(int kind, long long id, const KdbEntIDSeqInfo* run, long long count,
                                    long long groupNumber, bool keepLast) {
    if (groupNumber > 51 || !GetKindName(kind)) return;
    HarbexKeywordDuplicateInfo1(kind, id, groupNumber);
    ShowWhichIncludeFile(run, count, kind);
    SetKeywordReadingMessage(1);
    LogMsg(keepLast ? "Last one will be used" : "First one will be used", "");
}
