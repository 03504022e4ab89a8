// KwdSubsys: small services for group readers: compacting a set's id list,
// the number of an airbag option, kept initial-state counts and *CASE lists.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "util/initial_temp_file.h"

int KwdSubsys::ReadHarbexSetData_PartListSort(int grouped, int count, long long* ids, int firstSlot) {
    // Positions of the id slots; in the grouped layout every ninth slot is a
    // mask slot, which is never read or moved.
    std::vector<long long>& pos = m_sortPositions;
    pos.clear();
    const long long n = grouped ? count : 8LL * count;
    for (long long i = 0; i < n; ++i)
        if (!grouped || i % 9 != 8) pos.push_back(i);
    auto swapUses = [&](long long a, long long b) {
        CheckParaIpForSetPartSort(static_cast<int>(firstSlot + a), static_cast<int>(firstSlot + b));
    };

    long long end = static_cast<long long>(pos.size());
    bool usesInList = false;
    for (int i = 0; i < m_paraUseCount && !usesInList; ++i)
        usesInList = m_paraUses[i].slot >= firstSlot && m_paraUses[i].slot < firstSlot + n;
    if (!usesInList) {
        // No parameter use has to follow its value: sort the ids at once, so
        // that a list of any length is packed in n log n.
        std::vector<long long> values;
        values.reserve(pos.size());
        for (long long p : pos)
            if (ids[p] > 0) values.push_back(ids[p]);
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        for (size_t k = 0; k < pos.size(); ++k) ids[pos[k]] = k < values.size() ? values[k] : 0;
        end = static_cast<long long>(values.size());
    }
    for (long long i = 0; usesInList && i < end; ++i) {
        long long& vi = ids[pos[i]];
        if (vi <= 0) {
            long long j = end - 1;
            while (j > i && ids[pos[j]] <= 0) --j;
            if (j <= i) {
                end = i;
                break;
            }
            vi = ids[pos[j]];
            ids[pos[j]] = 0;
            swapUses(pos[i], pos[j]);
            end = j;
        }
        for (long long j = i + 1; j < end; ++j) {
            long long& vj = ids[pos[j]];
            if (vj <= 0) {
                vj = 0;
            } else if (vj < vi) {
                std::swap(vi, vj);
                swapUses(pos[i], pos[j]);
            }
        }
        for (long long j = i + 1; j < end; ++j)
            if (ids[pos[j]] == vi) ids[pos[j]] = 0;
    }

    if (grouped) {
        const long long last = end > 0 ? pos[end - 1] : -1;
        const long long rowEnd = last < 0 ? 9 : (last / 9 + 1) * 9;
        for (long long s = last + 1; s < rowEnd && s < n; ++s)
            if (s % 9 != 8) ids[s] = 0;
        // The ids moved, so the blank bits of each kept row say again which fields are
        // empty; the mask's other bits (the row's comment number) stay.
        for (long long row = 0; row + 8 < rowEnd && row + 8 < n; row += 9) {
            unsigned long long mask = static_cast<unsigned long long>(ids[row + 8]) & ~(0xFFULL << 56);
            for (int f = 0; f < 8; ++f)
                if (ids[row + f] == 0) mask |= 1ULL << (63 - f);
            ids[row + 8] = static_cast<long long>(mask);
        }
        return static_cast<int>(rowEnd);
    }
    const long long cards = end > 0 ? (end - 1) / 8 + 1 : 1;
    for (long long s = end; s < cards * 8 && s < n; ++s) ids[s] = 0;
    return static_cast<int>(cards);
}

long long KwdSubsys::CheckAirbagNumericID(char* options) {
    if (!options) return 0;
    char* us = std::strrchr(options, '_');
    if (!us) return 0;
    const char* p = us + 1;
    const char* e = p;
    while (*e && *e != ' ') {
        if (!std::isdigit(static_cast<unsigned char>(*e))) return 0;
        ++e;
    }
    const long long value = e > p ? std::strtoll(p, nullptr, 10) : 0;
    *us = '\0';
    return value;
}

int KwdSubsys::GetInitKeywordCountInTempfile(int kind, int* counts, int rows) {
    return m_iniTmpFile ? m_iniTmpFile->GetInitKeywordCountInTempfile(kind, counts, rows) : 0;
}

int KwdSubsys::AddKwd2CaseGroup(int kind, long long id) {
    if (kind < 1 || kind > 1446 || m_openCaseId <= 0) return 0;
    std::vector<long long>& list = m_caseLists[m_openCaseId][kind];
    if (list.empty() || id > list.back() || std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
    return 0;
}
