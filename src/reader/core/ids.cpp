// KwdSubsys: the id-list chores of the readers, in one place.
//
// While a deck is read, the store appends a kind's new ids to its id list and
// merges them in when the kind's keyword is done (the appending mode); in the
// checking mode a store first looks whether the id is taken and applies the
// duplicate rule. Readers choose the mode, ask for free ids and merge through
// these members only.
#include "model/model.h"
#include "reader/core/subsys.h"

KwdSubsys::KeptIdMode::KeptIdMode(KwdSubsys* s) : m_s(s), m_mode(s->m_model->GetIdUpdateFlag()) {}

KwdSubsys::KeptIdMode::~KeptIdMode() { m_s->m_model->SetIdUpdateFlag(m_mode); }

void KwdSubsys::AppendNewIds() { m_model->SetIdUpdateFlag(0); }

void KwdSubsys::CheckNewIds() { m_model->SetIdUpdateFlag(1); }

long long KwdSubsys::NextFreeId(int kind) const { return m_model->GetKindLargestID(kind) + 1; }

void KwdSubsys::MergeNewIds(int kind) { m_model->UpdateNewIdList(kind); }

void KwdSubsys::MergeNewIdsKeepingMode(int kind) {
    KeptIdMode keep(this);
    MergeNewIds(kind);
}

bool KwdSubsys::AppendsNewIds() const { return m_model->GetIdUpdateFlag() == 0; }

void KwdSubsys::MergeReadIds(int kind) {
    if (m_model->IsKindRead(kind)) MergeNewIds(kind);
}

int KwdSubsys::StoreMerged(long long id, int kind, long long bytes, void* record) {
    KeptIdMode keep(this);
    const int r = m_model->NewEntity(id, kind, bytes, record);
    MergeNewIds(kind);
    return r;
}

int KwdSubsys::StoreChecked(long long id, int kind, long long bytes, void* record) {
    KeptIdMode keep(this);
    CheckNewIds();
    return m_model->NewEntity(id, kind, bytes, record);
}

long long KwdSubsys::StoreAppendedRun(int kind, long long count, const long long* ids, long long bytes,
                                      void* records) {
    KeptIdMode keep(this);
    AppendNewIds();
    return m_model->NewEntityRun(kind, count, ids, bytes, records);
}

long long KwdSubsys::StoreAtNextId(int kind, long long slots) {
    const long long id = InputIdOverride(kind, NextFreeId(kind));
    Create_DBNewEntity(id, kind, slots * 8, m_kwdDecodeMem);
    MergeNewIds(kind);
    return id;
}
