/*
 * Keeps, for one entity kind, a growable 1-based array of id and offset pairs: a sorted prefix
 * searched by binary search, followed by an unsorted tail that reading appends to. EnsureRoom and
 * ExpandIDList grow the array with realloc, sized from EntityInitSize and EntityShuffelSize.
 * UpdateNewIdList folds the tail in. It sorts the tail by merging its ascending runs, has the
 * EntityStore report each duplicate group, and deletes the dropped copies' records from the kind's
 * database file. It then merges the survivors into the sorted part from the back. Sorted positions
 * shift on insert, remove, compact and merge, so an index held across those calls may name another
 * entity.
 */
#include "store/kind_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "schema/kind_classes.h"
#include "store/deck_format.h"
#include "store/entity_store.h"

namespace {
bool ById(const KdbEntIDInfo& a, const KdbEntIDInfo& b) { return a.id < b.id; }
bool ByIdSeq(const KdbEntIDSeqInfo& a, const KdbEntIDSeqInfo& b) { return a.id != b.id ? a.id < b.id : a.seq < b.seq; }

// Decks come as a few files, each in ascending id order, so the appended ids
// are mostly a handful of ascending runs: merging the runs is linear per run
// level where a general sort would take n log n (and degrade on such input).
// Entries arrive in seq order, so an ascending run by id is sorted by ByIdSeq.
void SortBySeqRuns(KdbEntIDSeqInfo* work, long long k) {
    constexpr size_t kMaxRuns = 256;
    std::vector<long long> starts{0};
    for (long long j = 1; j < k; ++j) {
        if (work[j].id >= work[j - 1].id) continue;
        if (starts.size() == kMaxRuns) {
            std::sort(work, work + k, ByIdSeq);
            return;
        }
        starts.push_back(j);
    }
    // A single run is already in ByIdSeq order, because entries arrive with ascending seq.
    if (starts.size() == 1) return;
    starts.push_back(k);
    auto* spare = static_cast<KdbEntIDSeqInfo*>(std::malloc(static_cast<size_t>(k) * sizeof(KdbEntIDSeqInfo)));
    if (!spare) {
        std::sort(work, work + k, ByIdSeq);
        return;
    }
    KdbEntIDSeqInfo* from = work;
    KdbEntIDSeqInfo* to = spare;
    // Each pass merges neighbouring runs pairwise, alternating between work and spare, so 5 runs
    // become 3, then 2, then 1.
    while (starts.size() > 2) {
        std::vector<long long> merged{0};
        size_t r = 0;
        for (; r + 2 < starts.size(); r += 2) {
            std::merge(from + starts[r], from + starts[r + 1], from + starts[r + 1], from + starts[r + 2],
                       to + starts[r], ByIdSeq);
            merged.push_back(starts[r + 2]);
        }
        if (r + 1 < starts.size()) {  // an odd run left over moves as it is
            std::copy(from + starts[r], from + starts[r + 1], to + starts[r]);
            merged.push_back(starts[r + 1]);
        }
        starts.swap(merged);
        std::swap(from, to);
    }
    // After an odd number of passes the result sits in spare and has to be copied back.
    if (from != work) std::copy(from, from + k, work);
    std::free(spare);
}
}  // namespace

long long KindManager::EntityInitSize(int kind) {
    if (kind == kind::Node || IsElementKind(kind)) return 200000;
    if (kind >= 671 && kind <= 769) return 100000;
    if (kind > kLastKind || IsInternalKind(kind)) return 50000;
    return 2000;
}

KindManager::KindManager(int kind, long long n, EntityStore* store) : m_kind(kind), m_model(store) {
    long long cap = std::max(EntityInitSize(kind), n);
    // One extra slot because entry 0 is never used. If calloc fails, capacity stays 0 and
    // EnsureRoom refuses every later addition.
    m_list = static_cast<KdbEntIDInfo*>(std::calloc(static_cast<size_t>(cap) + 1, sizeof(KdbEntIDInfo)));
    m_capacity = m_list ? cap : 0;
}

KindManager::~KindManager() { std::free(m_list); }

long long KindManager::EntityShuffelSize() const {
    int init = 0, grow = 0;
    if (m_kind == kind::Node) {
        m_model->GetDBSizes(DBF_NODE, &init, &grow);
        return grow;
    }
    if (IsElementKind(m_kind) || (m_kind >= kind::InitialStrain && m_kind <= kind::InitialStressBeam)) {
        m_model->GetDBSizes(DBF_ELEM, &init, &grow);
        return grow / 40;
    }
    if (m_kind >= 671 && m_kind <= 769) return 100000;
    if (m_kind > kLastKind || IsInternalKind(m_kind)) {
        m_model->GetDBSizes(DBF_CAD, &init, &grow);
        return grow;
    }
    return 10000;
}

bool KindManager::ExpandIDList(long long n) {
    // Never less than half the list again, so a list of millions grows a few times only.
    long long step = std::max({EntityShuffelSize(), n, m_capacity / 2, 1LL});
    long long cap = m_capacity + step;
    // When realloc fails, the old list stays valid and unchanged.
    void* grown = std::realloc(m_list, static_cast<size_t>(cap + 1) * sizeof(KdbEntIDInfo));
    if (!grown) return false;
    m_list = static_cast<KdbEntIDInfo*>(grown);
    m_capacity = cap;
    return true;
}

bool KindManager::EnsureRoom(long long n) {
    if (!m_list) return false;
    if (m_sorted + m_appended + n <= m_capacity) return true;
    return ExpandIDList(n);
}

bool KindManager::SearchEntity(long long id, long long* position) const {
    long long lo = 1, hi = m_sorted;
    while (lo <= hi) {
        long long mid = lo + (hi - lo) / 2;
        long long v = m_list[mid].id;
        if (v == id) {
            if (position) *position = mid;
            return true;
        }
        if (v < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // On a miss, lo is where id would be inserted. For example, sorted ids 2,5,9 searched for 6
    // end with lo 3.
    if (position) *position = lo;
    return false;
}

long long KindManager::EntityIdUpdate(long long id, long long offset, int idUpdateMode) {
    if (!EnsureRoom(1)) return -1;
    if (idUpdateMode == 0) {
        // Appended: a copy of an existing id is found and logged by the next merge.
        m_list[m_sorted + m_appended + 1] = {id, offset};
        ++m_appended;
        return -1;
    }
    long long pos = 0;
    if (SearchEntity(id, &pos)) {
        long long old = m_list[pos].offset;
        m_list[pos].offset = offset;
        return old;
    }
    long long total = m_sorted + m_appended;
    // Moves entries pos through total, the appended tail included, up one slot. The tail therefore
    // keeps following the grown sorted part. memmove is needed because the ranges overlap.
    std::memmove(&m_list[pos + 1], &m_list[pos], static_cast<size_t>(total - pos + 1) * sizeof(KdbEntIDInfo));
    m_list[pos] = {id, offset};
    ++m_sorted;
    return -1;
}

bool KindManager::AppendRun(const long long* ids, const long long* offsets, long long n) {
    if (!EnsureRoom(n)) return false;
    KdbEntIDInfo* at = m_list + m_sorted + m_appended + 1;
    for (long long i = 0; i < n; ++i) at[i] = {ids[i], offsets[i]};
    m_appended += n;
    return true;
}

long long KindManager::GetKwdPosOffInDBFile(long long index) const {
    if (!m_list || index < 0 || index > m_sorted) return -1;
    return m_list[index].offset;
}

long long KindManager::GetKwdPosOffInDBFileByID(long long id) const {
    long long pos = 0;
    if (!m_list || !SearchEntity(id, &pos)) return -1;
    return m_list[pos].offset;
}

void KindManager::SetKwdPosOffInDBFile(long long index, long long offset) {
    if (m_list && index >= 1 && index <= m_sorted) m_list[index].offset = offset;
}

bool KindManager::GetAllEntityId(long long* out) const {
    if (!out || m_sorted < 1) return false;
    for (long long i = 1; i <= m_sorted; ++i) out[i - 1] = m_list[i].id;
    return true;
}

void KindManager::QuickSortEntityId() {
    long long n = m_sorted + m_appended;
    // std::sort is not stable, and equal ids stay side by side with no duplicate resolution or
    // record deletion.
    std::sort(m_list + 1, m_list + n + 1, ById);
    m_sorted = n;
    m_appended = 0;
}

void KindManager::RemoveAt(long long index) {
    if (index < 1 || index > m_sorted) return;
    long long total = m_sorted + m_appended;
    std::memmove(&m_list[index], &m_list[index + 1], static_cast<size_t>(total - index) * sizeof(KdbEntIDInfo));
    --m_sorted;
}

void KindManager::CompactSorted(long long from) {
    if (from < 1) from = 1;
    long long w = from;
    // Entries before from are left untouched. If any entry is dropped, the appended tail is moved
    // down so it directly follows the shortened sorted part.
    for (long long r = from; r <= m_sorted; ++r)
        if (m_list[r].id > 0) m_list[w++] = m_list[r];
    long long kept = w - 1;
    if (kept != m_sorted && m_appended > 0)
        std::memmove(&m_list[w], &m_list[m_sorted + 1], static_cast<size_t>(m_appended) * sizeof(KdbEntIDInfo));
    m_sorted = kept;
}

void KindManager::UpdateNewIdList() {
    if (m_appended == 0 || !m_list) return;
    const long long s = m_sorted;
    const long long k = m_appended;
    const long long n = s + k;
    KdbEntIDInfo* tail = m_list + s + 1;

    // Ids read in ascending order past the sorted part: nothing to sort or resolve.
    bool inOrder = tail[0].id > 0 && (s == 0 || tail[0].id > m_list[s].id);
    for (long long j = 1; inOrder && j < k; ++j) inOrder = tail[j].id > tail[j - 1].id;
    if (inOrder || n < 2) {
        m_sorted = n;
        m_appended = 0;
        return;
    }

    KdbEntIDSeqInfo* work =
        static_cast<KdbEntIDSeqInfo*>(std::malloc(static_cast<size_t>(k) * sizeof(KdbEntIDSeqInfo)));
    if (!work) {
        QuickSortEntityId();  // no memory to resolve duplicates: at least keep the list searchable
        return;
    }
    // Tail entry j sits at s+j+1, so its seq is s+j+2. A sorted hit at pos gets pos+1, which is
    // always smaller, so the sorted copy comes first in arrival order.
    for (long long j = 0; j < k; ++j) work[j] = {tail[j].id, s + j + 2, tail[j].offset};
    SortBySeqRuns(work, k);

    KwdDBFile* db = m_model->GetDBFWithKind(m_kind);
    auto dropRecord = [&](long long offset) {
        if (db && db->DeleteData(offset)) m_model->CompressDBFile(m_kind);
    };
    // A nonzero setting keeps the last copy of a duplicated id; zero keeps the first.
    const bool keepLast = m_model->Format().GetFirstOrLast() != 0;
    long long groups = 0;
    long long kept = 0;  // work entries that go into the list, compacted to the front
    std::vector<KdbEntIDSeqInfo> group;
    for (long long i = 0; i < k;) {
        long long j = i;
        while (j + 1 < k && work[j + 1].id == work[i].id) ++j;
        long long id = work[i].id;
        // Ids that are not positive sort to the front. Their records are deleted, and the ids
        // never enter the list.
        if (id <= 0) {
            for (long long x = i; x <= j; ++x) dropRecord(work[x].offset);
            i = j + 1;
            continue;
        }
        long long pos = 0;
        bool inSorted = s > 0 && SearchEntity(id, &pos);
        if (!inSorted && i == j) {
            // kept never exceeds i, so compacting in place never overwrites a work entry not yet
            // read.
            work[kept++] = work[i];
            i = j + 1;
            continue;
        }
        // A duplicate group, in arrival order: the sorted copy came first.
        group.clear();
        if (inSorted) group.push_back({id, pos + 1, m_list[pos].offset});
        group.insert(group.end(), work + i, work + j + 1);
        const KdbEntIDSeqInfo keep = keepLast ? group.back() : group.front();
        m_model->ReportDuplicateGroup(m_kind, id, group.data(), static_cast<long long>(group.size()), ++groups,
                                      keepLast);
        for (const auto& g : group)
            if (g.seq != keep.seq) dropRecord(g.offset);
        if (m_kind == kind::Mat) m_model->KeepMatUDefDataOfKeptMaterial(id, keep.offset);
        // The sorted entry keeps its position and only takes the kept offset, so its internal id
        // does not change.
        if (inSorted)
            m_list[pos].offset = keep.offset;
        else
            work[kept++] = keep;
        i = j + 1;
    }

    // Merge the remaining new ids into the sorted part from the back.
    long long a = s, b = kept - 1, w = s + kept;
    while (b >= 0) {
        if (a >= 1 && m_list[a].id > work[b].id)
            m_list[w--] = m_list[a--];
        else {
            m_list[w--] = {work[b].id, work[b].offset};
            --b;
        }
    }
    std::free(work);
    m_sorted = s + kept;
    m_appended = 0;
}
