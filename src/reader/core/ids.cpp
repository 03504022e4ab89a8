// KwdSubsys: the id-list chores of the readers, in one place.
//
// While a deck is read, the store appends a kind's new ids to its id list and
// merges them in when the kind's keyword is done (IdMode::Append); in
// IdMode::Sorted a store first looks whether the id is taken and applies the
// duplicate rule. Readers choose the mode of the stores that follow, ask for
// free ids and merge through these members only; a store that needs a mode of
// its own passes it as the argument.
#include "reader/core/subsys.h"
#include "store/entity_store.h"

KwdSubsys::KeptIdMode::KeptIdMode(KwdSubsys* s) : m_s(s), m_mode(s->Store().DefaultIdMode()) {}

KwdSubsys::KeptIdMode::~KeptIdMode() { m_s->Store().SetDefaultIdMode(m_mode); }

void KwdSubsys::AppendNewIds() { Store().SetDefaultIdMode(IdMode::Append); }

void KwdSubsys::CheckNewIds() { Store().SetDefaultIdMode(IdMode::Sorted); }

bool KwdSubsys::AppendsNewIds() const { return Store().DefaultIdMode() == IdMode::Append; }

long long KwdSubsys::NextFreeId(int kind) const { return Store().GetKindLargestID(kind) + 1; }

void KwdSubsys::MergeNewIds(int kind) { Store().UpdateNewIdList(kind); }

void KwdSubsys::MergeNewIdsKeepingMode(int kind) {
    KeptIdMode keep(this);
    MergeNewIds(kind);
}

void KwdSubsys::MergeReadIds(int kind) {
    if (Store().IsKindRead(kind)) MergeNewIds(kind);
}

int KwdSubsys::StoreMerged(long long id, int kind, long long bytes, void* record) {
    KeptIdMode keep(this);  // a merge after the load switches the mode to Sorted
    const int r = StoreInMode(id, kind, bytes, record);
    MergeNewIds(kind);
    return r;
}

int KwdSubsys::StoreInMode(long long id, int kind, long long bytes, void* record) {
    return Store().NewEntity(id, kind, bytes, record, Store().DefaultIdMode());
}

int KwdSubsys::StoreChecked(long long id, int kind, long long bytes, void* record) {
    return Store().NewEntity(id, kind, bytes, record, IdMode::Sorted);
}

long long KwdSubsys::StoreAppendedRun(int kind, long long count, const long long* ids, long long bytes, void* records) {
    return Store().NewEntityRun(kind, count, ids, bytes, records, IdMode::Append);
}

long long KwdSubsys::StoreAtNextId(int kind, long long slots) {
    const long long id = InputIdOverride(kind, NextFreeId(kind));
    Create_DBNewEntity(id, kind, slots * 8, m_kwdDecodeMem);
    MergeNewIds(kind);
    return id;
}
