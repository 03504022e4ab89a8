// KwdSubsys: the parameter uses of the entity being read. They are kept here
// and written as the record's parameter-use area, so that the record's fields
// show the current parameter values whenever it is read back and the writer
// puts the references back.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "params/parameter_table.h"
#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "util/number_text.h"

using namespace kwdreader;

void KwdSubsys::AddOneParaItem(const char* name, long long slot, int typeCode) {
    if (!name || !name[0]) return;
    ParaUsage use;
    std::strncpy(use.name, name, sizeof use.name - 1);
    use.type = typeCode;
    use.slot = slot;
    use.addend = 0;
    // A field decoded a second time (a transformation row's node fields are read again
    // as integers) keeps one use, the later. Uses come in slot order, so the scan stops
    // at once in the common case.
    for (int i = m_paraUseCount - 1; i >= 0 && m_paraUses[i].slot >= slot; --i) {
        if (m_paraUses[i].slot == slot) {
            m_paraUses[i] = use;
            return;
        }
    }
    if (m_paraUseCount < static_cast<int>(m_paraUses.size()))
        m_paraUses[m_paraUseCount] = use;
    else
        m_paraUses.push_back(use);
    ++m_paraUseCount;
}

void KwdSubsys::InitialParamerNumber() { m_paraUseCount = 0; }

long long KwdSubsys::GetParameterData(long long* record, long long slot) {
    if (m_paraUseCount < 1) return slot;
    StageTimer timer(time_getparadata);
    record[slot] = m_paraUseCount;
    long long at = slot + 1;
    for (int i = 0; i < m_paraUseCount; ++i) {
        const ParaUsage& use = m_paraUses[i];
        ParaUseEntry entry{};
        std::memcpy(entry.name, use.name, strnlen(use.name, sizeof entry.name - 1));
        entry.slot = use.slot;
        entry.type = use.type;
        entry.addend = use.addend;
        std::memcpy(record + at, &entry, sizeof entry);
        at += static_cast<long long>(sizeof entry / 8);
    }
    return at;
}

int KwdSubsys::KwdIDNewParaName(int slot, const char* name) {
    for (int i = 0; i < m_paraUseCount; ++i) {
        if (m_paraUses[i].slot == slot) {
            std::memset(m_paraUses[i].name, 0, sizeof m_paraUses[i].name);
            std::strncpy(m_paraUses[i].name, name, sizeof m_paraUses[i].name - 1);
            return 1;
        }
    }
    return 0;
}

void KwdSubsys::CheckParaIpForSetPartSort(int slotA, int slotB) {
    if (slotA <= 0 || slotB <= 0 || slotA == slotB) return;
    int moved = 0;
    for (int i = 0; i < m_paraUseCount && moved < 2; ++i) {
        if (m_paraUses[i].slot == slotA) {
            m_paraUses[i].slot = slotB;
            ++moved;
        } else if (m_paraUses[i].slot == slotB) {
            m_paraUses[i].slot = slotA;
            ++moved;
        }
    }
}

int KwdSubsys::CheckParaLinkOffset(long long slot, long long offset) {
    for (int i = 0; i < m_paraUseCount; ++i) {
        ParaUsage& use = m_paraUses[i];
        if (use.slot != slot) continue;
        // A parameter that names ids of a kind keeps its value in every file.
        if (Params().IsParameterType(use.name)) {
            use.addend = 0;
            return 0;
        }
        use.addend = offset;
        return 1;
    }
    return 1;
}

long long KwdSubsys::CreateKwdOfNodePara(long long nodeId) {
    constexpr int kNodeParaKind = kind::Nodeparainfo;
    if (m_paraUseCount < 1) return 0;
    const int header = std::max(0, KwdUtility::GetKindIdlocValue(kNodeParaKind, 2));
    std::vector<long long> rec(static_cast<size_t>(header + 2 + 6 * m_paraUseCount), 0);
    rec[static_cast<size_t>(header)] = nodeId;
    GetParameterData(rec.data(), header + 1);
    const int r = StoreMerged(nodeId, kNodeParaKind, static_cast<long long>(rec.size()) * 8, rec.data());
    return r > 0 ? nodeId : 0;
}
