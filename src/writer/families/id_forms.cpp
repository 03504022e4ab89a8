// KwdOutput: kinds whose variants differ in how the deck carries their id. A
// variant whose ID card the reader takes from a line only under "_ID" is written
// with "_ID" and that card when the entity has an id, plainly without it; a
// variant with an ID and HEADING card is written so with its title area; the
// others as their generic reader lays them out.
#include <string>

#include "schema/kwdtables.h"
#include "writer/core/output.h"

void KwdOutput::OutputHarbexIdFormRuns(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                       long long last) {
    if (!table) return;
    const int rows = KwdUtility::GetKeywordSubkindCount(table);
    // The id form of internal entity i, read from its subkind without the writer's fetch.
    auto formOf = [&](long long i) {
        KwdDataGetTool tool(false);
        long long bytes = 0;
        if (FetchRecord(i, kind, &bytes, tool) <= 0 || bytes < 8) return -1;
        const long long* record = static_cast<const long long*>(tool.GetDataPtr());
        const int row = record ? kwdrec::SubkindOf(record[0]) - 1 : -1;
        if (row < 0 || row >= rows) return -1;
        return m_ctx.idCardFormOf ? m_ctx.idCardFormOf(group.c_str(), table[row].opcode) : 0;
    };
    for (long long i = first; i < last;) {
        const int form = formOf(i + 1);
        long long j = i + 1;
        while (j < last && formOf(j + 1) == form) ++j;
        if (form == 1)
            OutputHarbexGeneralLink1(table, group, kind, 1, i, j);
        else if (form == 2)
            OutputHarbexGeneralTitle3(table, group, kind, 0, i, j);
        else
            OutputHarbexGenericByLayout(table, group, kind, i, j);
        i = j;
    }
}
