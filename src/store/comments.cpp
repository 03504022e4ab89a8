// EntityStore: which pre-comment precedes which entity, character labels and
// their label ids, and the order in which entities were stored.
#include "store/entity_store.h"

#include <algorithm>
#include <cstring>

#include "schema/kind_classes.h"

// Three-way order on kind alone; m_preComments is kept in this order by AddOnePreComment, one
// table per kind.
int TemplateVecCompare(const PreCmtKindInfo& a, const PreCmtKindInfo& b) {
    return a.kind < b.kind ? -1 : a.kind > b.kind ? 1 : 0;
}

// Text order of labels, the order m_labels holds while m_labelsById is false.
int TemplateVecCompare(const LabelId& a, const LabelId& b) { return std::strcmp(a.label, b.label); }

namespace {
// Strict order on entityId only; with upper_bound it places a new entry after every entry of the
// same id.
bool EntityBefore(const PreCmtIDInfo& a, const PreCmtIDInfo& b) { return a.entityId < b.entityId; }
}  // namespace

// ---- Pre-comments -------------------------------------------------------------------------------

void EntityStore::AddOnePreComment(int kind, long long id, long long preCommentId) {
    PreCmtKindInfo key;
    key.kind = kind;
    // The key carries only kind; lower_bound finds that kind's table or the place that keeps
    // m_preComments sorted, and a new table starts with room for 100 entries.
    auto it = std::lower_bound(m_preComments.begin(), m_preComments.end(), key,
                               [](const PreCmtKindInfo& a, const PreCmtKindInfo& b) { return a.kind < b.kind; });
    if (it == m_preComments.end() || it->kind != kind) {
        it = m_preComments.insert(it, key);
        it->list.reserve(100);
    }
    // Kept in id order (a comment of a later entity with a smaller id is still
    // found); copies of one id stay in adding order.
    PreCmtIDInfo entry{id, preCommentId};
    auto& list = it->list;
    // Fast path: an id not below the last one is appended without a search.
    if (list.empty() || list.back().entityId <= id)
        list.push_back(entry);
    else
        list.insert(std::upper_bound(list.begin(), list.end(), entry, EntityBefore), entry);
}

PreCmtKindInfo* EntityStore::GetPrecmtKindInfo(int kind) {
    PreCmtKindInfo key;
    key.kind = kind;
    int pos = 0;
    return m_preComments.SearchData(key, &pos) ? &m_preComments[pos] : nullptr;
}

// 0 means no pre-comment, both for an unknown kind and for an entity without one.
long long EntityStore::GetPreCmtID(int kind, long long id) const {
    PreCmtKindInfo key;
    key.kind = kind;
    int pos = 0;
    if (!m_preComments.SearchData(key, &pos)) return 0;
    const auto& list = m_preComments[pos].list;
    // hi is the first entry past id. With ids 3,5,5,9 and id 5, hi is at 9, so hi-1 is the second
    // 5, the one added last; with id 4, hi-1 is the 3 and the result is 0.
    auto hi = std::upper_bound(list.begin(), list.end(), PreCmtIDInfo{id, 0}, EntityBefore);
    if (hi == list.begin() || (hi - 1)->entityId != id) return 0;
    return (hi - 1)->preCommentId;  // the last comment kept for that entity
}

// ---- Labels -------------------------------------------------------------------------------------

long long EntityStore::GetLabelKwdId(const char* label) {
    // 0 is the no-id answer, for a null label and for one too long to store.
    if (!label) return 0;
    size_t len = std::strlen(label);
    if (len >= sizeof(LabelId::label)) return 0;  // labels have at most 20 characters
    LabelId key;
    std::memcpy(key.label, label, len + 1);
    // The lookup follows the current order of m_labels: a linear scan when sorted by id, a binary
    // search when sorted by text.
    if (m_labelsById) {
        for (const LabelId& l : m_labels)
            if (std::strcmp(l.label, label) == 0) return l.id;
    } else {
        int pos = 0;
        if (m_labels.SearchData(key, &pos)) return m_labels[pos].id;
    }
    // A new label takes one past the larger of both counts; with 41 as the largest, the label gets
    // 42.
    long long largest = 0;
    LastCount(kind::LabelId, &largest);
    key.id = std::max(largest, GetKindLargestID(kind::LabelId)) + 1;
    // The record is the kind's header slots (a negative count taken as 0) followed by three 8-byte
    // words, 24 bytes that hold the label text and its terminator.
    int header = std::max(HeaderSlots(kind::LabelId), 0);
    std::vector<long long> record(static_cast<size_t>(header) + 3, 0);
    std::memcpy(&record[static_cast<size_t>(header)], label, len + 1);
    // Unless NewEntity reports 1, nothing is added to m_labels and 0 is returned.
    if (NewEntity(key.id, kind::LabelId, static_cast<long long>(record.size() * 8), record.data(), m_defaultMode) != 1)
        return 0;
    if (m_labelsById) {
        m_labels.push_back(key);  // the largest id so far
    } else {
        // Inserted after equal texts so m_labels stays in text order.
        auto at = std::upper_bound(m_labels.begin(), m_labels.end(), key,
                                   [](const LabelId& a, const LabelId& b) { return TemplateVecCompare(a, b) < 0; });
        m_labels.insert(at, key);
    }
    UpdateNewIdList(kind::LabelId);
    return key.id;
}

bool EntityStore::GetLabelWithID(char* out, long long id) const {
    // Only the low 32 bits of id are compared: 0x100000005 looks up label id 5.
    long long number = id & 0xFFFFFFFFLL;
    const LabelId* found = nullptr;
    if (m_labelsById) {
        auto it = std::lower_bound(m_labels.begin(), m_labels.end(), number,
                                   [](const LabelId& l, long long v) { return l.id < v; });
        if (it != m_labels.end() && it->id == number) found = &*it;
    } else {
        // The scan keeps the last entry with that id.
        for (const LabelId& l : m_labels)
            if (l.id == number) found = &l;
    }
    if (!found) return false;
    if (out) std::strcpy(out, found->label);
    return true;
}

void EntityStore::SortLabelsById() {
    // The flag chooses the lookup used by GetLabelKwdId and GetLabelWithID, so it must match the
    // order the sort leaves.
    std::stable_sort(m_labels.begin(), m_labels.end(), [](const LabelId& a, const LabelId& b) { return a.id < b.id; });
    m_labelsById = true;
}

void EntityStore::SortLabelsByText() {
    std::stable_sort(m_labels.begin(), m_labels.end(),
                     [](const LabelId& a, const LabelId& b) { return TemplateVecCompare(a, b) < 0; });
    m_labelsById = false;
}

// ---- Exact input order --------------------------------------------------------------------------

void EntityStore::AddKwdInfoExactInputOrder(int kind, long long id, int subsystemId) {
    // Kind 0, kinds past kLastKind and internal kinds are not recorded.
    if (kind == 0 || kind > kLastKind || IsInternalKind(kind)) return;
    if (!m_exactInputOrder.empty()) {
        MODEL_EXACT_INPUTORDER& last = m_exactInputOrder.back();
        // Rows are runs of consecutive ids. The row {kind 5, id 10, count 3} covers ids 10 to 12;
        // id 13 of the same kind and subsystem raises count to 4, while id 15 starts a new row.
        if (last.kind == kind && last.subsystemId == subsystemId && last.id + last.count == id) {
            ++last.count;
            return;
        }
    }
    m_exactInputOrder.push_back({subsystemId, kind, id, 1});
}

long long EntityStore::GetExactInputOrderCount() const {
    long long n = 0;
    // Total number of entities across all runs.
    for (const auto& row : m_exactInputOrder) n += row.count;
    return n;
}
