// ParameterTable: searching and inserting by name, batches of definitions, and the lookups that
// reading a record back needs: the current value of every recorded use, and a parameter's value
// as text. Registration and the lookups of the decoder are in params/table.cpp.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "params/internal.h"
#include "params/parameter_table.h"
#include "store/log.h"
#include "util/format_text.h"

using namespace kwdparams;

// Outside a batch the whole table is binary searched. During a batch the names appended since
// BeginParaBatch are looked up first in m_paraTail, and only the sorted prefix is binary searched.
// On a miss, *position is the insertion point within that prefix.
bool ParameterTable::SearchParaWithName(const char* name, bool local, int* position) const {
    const std::vector<KwdPara>& table = Table(local);
    if (position) *position = -1;
    if (!name || table.empty()) return false;
    const size_t sorted = m_paraBatch ? m_paraSorted[local ? 1 : 0] : table.size();
    if (m_paraBatch && sorted < table.size()) {
        const auto& tail = m_paraTail[local ? 1 : 0];
        auto it = tail.find(name);
        if (it != tail.end()) {
            if (position) *position = static_cast<int>(it->second);
            return true;
        }
    }
    // The bounds are signed so that an empty sorted prefix (a batch begun on an empty table) gives
    // hi = -1 and the loop never runs.
    long long lo = 0, hi = static_cast<long long>(sorted) - 1;
    while (lo <= hi) {
        long long mid = lo + (hi - lo) / 2;
        int c = std::strcmp(name, table[mid].name);
        if (c == 0) {
            if (position) *position = static_cast<int>(mid);
            return true;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    // Example: for the names "a" and "c", searching "b" tries mid 0 (lo becomes 1), then mid 1 (hi
    // becomes 0), and reports position 1.
    if (position) *position = static_cast<int>(lo);
    return false;
}

// The caller must have checked that the name is absent. Inserting may reallocate or shift the
// vector, so references to records taken earlier are no longer valid and must be found again by
// name.
KwdPara& ParameterTable::InsertPara(const std::string& name, bool local) {
    std::vector<KwdPara>& table = Table(local);
    KwdPara* p;
    if (m_paraBatch) {
        // The tail index is the record's position only until EndParaBatch sorts the table.
        m_paraTail[local ? 1 : 0].emplace(name, table.size());
        table.emplace_back();
        p = &table.back();
    } else {
        auto at = std::lower_bound(table.begin(), table.end(), name, [](const KwdPara& r, const std::string& n) {
            return std::strcmp(r.name, n.c_str()) < 0;
        });
        p = &*table.insert(at, KwdPara());
    }
    // The name is cut to 20 characters. The rest of the array stays zero from KwdPara's
    // initialiser, so the name is always NUL-terminated.
    std::memcpy(p->name, name.data(), std::min(name.size(), sizeof p->name - 1));
    return *p;
}

// A nested call is ignored, so the sorted prefix recorded by the outer batch is kept.
void ParameterTable::BeginParaBatch() {
    if (m_paraBatch) return;
    m_paraBatch = true;
    m_paraSorted[0] = m_globalParams.size();
    m_paraSorted[1] = m_localParams.size();
}

void ParameterTable::EndParaBatch() {
    if (!m_paraBatch) return;
    m_paraBatch = false;
    auto byName = [](const KwdPara& a, const KwdPara& b) { return std::strcmp(a.name, b.name) < 0; };
    for (int t = 0; t < 2; ++t) {
        std::vector<KwdPara>& table = Table(t != 0);
        const auto middle = table.begin() + static_cast<long>(m_paraSorted[t]);
        // Only the batch's new records need sorting. The merge then restores one order over the
        // whole table, and the tail map is emptied because its indices no longer hold.
        std::sort(middle, table.end(), byName);
        std::inplace_merge(table.begin(), middle, table.end(), byName);
        m_paraTail[t].clear();
    }
}

bool ParameterTable::GetParameterIdbyParameterName(const char* name, std::string* valueText, int* idClass,
                                                   bool searchLocal, int* entity) const {
    if (entity) *entity = 0;
    if (!name) return false;
    // The name is lower-cased before the search, because records are stored by lower-case name and
    // compared with strcmp.
    std::string n = Lower(name);
    int sign = 1;
    // Example: "-Width" is searched as "width"; if that parameter is the integer 5, the text is
    // "-5". The sign is not applied to a character value.
    if (!n.empty() && n[0] == '-') {
        sign = -1;
        n.erase(0, 1);
    } else if (!n.empty() && n[0] == '+') {
        n.erase(0, 1);
    }
    const KwdPara* p = nullptr;
    int pos = 0;
    // A local record hides a global one only when searchLocal is set; otherwise only the global
    // table is searched.
    if (searchLocal && SearchParaWithName(n.c_str(), true, &pos))
        p = &m_localParams[pos];
    else if (SearchParaWithName(n.c_str(), false, &pos))
        p = &m_globalParams[pos];
    if (!p) return false;
    if (valueText) {
        const auto& v = p->values[0].value;
        if (p->type == 1)
            *valueText = kwdtext::Format("%d", sign * v.i);
        else if (p->type == 2)
            *valueText = kwdtext::Format("%f", sign * v.d);
        else
            *valueText = v.s ? v.s : "";
    }
    if (idClass) *idClass = p->idClass;
    if (entity) *entity = p->entity;
    return true;
}

bool ParameterTable::GetParameterIdbyParameterName(const char* name, char* valueText, int* idClass, bool searchLocal,
                                                   int* entity) const {
    std::string text;
    // The text is built only when the caller passes a buffer.
    if (!GetParameterIdbyParameterName(name, valueText ? &text : nullptr, idClass, searchLocal, entity)) return false;
    if (valueText) {
        // "%f" of a large real runs to hundreds of characters: the text is cut to
        // what every caller's buffer holds.
        const size_t n = std::min(text.size(), kParameterValueTextMax - 1);
        std::memcpy(valueText, text.data(), n);
        valueText[n] = '\0';
    }
    return true;
}

int ParameterTable::SetMdatabyParameterName(int subsystem, const char* name, long long* record, long long slot,
                                            int mode, long long addend, int valueIndex, long long recordSlots) {
    KindManager* params = m_store.GetKindManager(kind::Parameter);
    // Nothing is written while the store has no sorted PARAMETER entities.
    if (!params || params->GetSortedCount() == 0 || !name || !record) return 0;
    std::string n = Lower(name);
    // The same order as decoding: a local definition hides a global one.
    KwdPara* p = nullptr;
    int pos = 0;
    if (SearchParaWithName(n.c_str(), true, &pos))
        p = &m_localParams[pos];
    else if (SearchParaWithName(n.c_str(), false, &pos))
        p = &m_globalParams[pos];
    if (!p) return 0;
    // The subsystem is recorded on the parameter even when it is 0 and nothing is written.
    p->subsystem = subsystem;
    if (subsystem == 0) return 0;
    if (slot < 0 || (recordSlots >= 0 && slot >= recordSlots)) {
        m_log.ErrorMsg(11);  // a use that points outside the record is not applied
        return 0;
    }
    const auto& v = p->values[0].value;
    // Ids are 64-bit: the sum is formed in long long, never in int.
    if (p->type == 1) {
        long long sum = addend + v.i;
        // The sign of mode negates the value; mode / 2 gives ±1 for the real forms. Example:
        // integer 7 with addend 1000 and mode -1 writes -1007.
        if (mode == 1 || mode == -1)
            record[slot] = mode * sum;
        else if (mode == 2 || mode == -2) {
            double d = static_cast<double>((mode / 2) * sum);
            // A real is stored as its 64 bits in the long long slot.
            std::memcpy(&record[slot], &d, sizeof d);
        }
    } else if (p->type == 2) {
        double sum = static_cast<double>(addend) + v.d;
        if (mode == 1 || mode == -1)
            record[slot] = static_cast<long long>(sum * mode);
        else if (mode == 2 || mode == -2) {
            double d = sum * (mode / 2);
            std::memcpy(&record[slot], &d, sizeof d);
        }
    }
    return 1;
}

void ParameterTable::Apply(int subsystem, const char* name, long long* record, long long slot, int mode,
                           long long addend, long long recordSlots) {
    SetMdatabyParameterName(subsystem, name, record, slot, mode, addend, 0, recordSlots);
}

bool ParameterTable::ValueText(const char* name, std::string* value) {
    int idClass = 0, entity = 0;
    // Only the global table is searched here.
    return GetParameterIdbyParameterName(name, value, &idClass, false, &entity);
}

void ParameterTable::Clear() {
    for (std::vector<KwdPara>* table : {&m_globalParams, &m_localParams}) {
        // Each record's owned text is freed before the vector drops it. Records only point into
        // the plug-in chain, which stays as it is.
        for (KwdPara& p : *table) kwdpara::Release(p);
        table->clear();
    }
}
