// KwdOutput: the entity walk every writer shares (fetch, then the steps that
// may pass an entity over, in the writer's order).
#include "store/db_file.h"
#include "writer/core/output.h"

void KwdOutput::ForEachWritable(const SUBKEYWORD* table, int kind, long long first, long long last,
                                const WalkRules& rules, const WritablePick& pick,
                                const std::function<void(const Writable&)>& body) {
    const int tableRows = KwdUtility::GetKeywordSubkindCount(table);
    for (long long i = first + 1; i <= last; ++i) {
        if (rules.clearTitle) m_titlePos = 0;
        if (rules.nameLinesOff) m_nameLine = 0;
        KwdDataGetTool tool(false);
        Writable e;
        e.index = i;
        e.record = FetchForWrite(kind, i, tool, &e.bytes, &e.subsys);
        if (!e.record) {
            if (rules.stopAtMissing) break;
            continue;
        }
        bool pass = true;
        for (const Step step : rules.steps) {
            switch (step) {
            case Step::File: pass = SetOutputKwdFileWithSubid(e.subsys); break;
            case Step::InputFile: pass = e.subsys != 0; break;
            case Step::Row: {
                e.rowIndex = kwdrec::SubkindOf(e.record[0]) - 1;
                e.row = e.rowIndex >= 0 && e.rowIndex < tableRows ? &table[e.rowIndex] : nullptr;
                if (pick && !pick(e.row, i)) {
                    pass = false;
                    break;
                }
                const SUBKEYWORD* row = e.row;
                pass = row && (rules.minCards < 0 || (row->cards && row->ncard >= rules.minCards));
                break;
            }
            case Step::Gate: pass = !OutputCheckVersion(e.row); break;
            case Step::Unwritten: pass = !IsKwdWrote(kind, i); break;
            case Step::Claim: pass = ClaimWritten(kind, i); break;
            case Step::Project: OutputHarbexProject_SubsystemID(e.subsys); break;
            }
            if (!pass) break;
        }
        if (!pass) continue;
        body(e);
        if (e.stop) break;
    }
}

std::vector<InputFile*> KwdOutput::InputFileList() const {
    std::vector<InputFile*> list;
    for (int i = 0; i < m_ctx.files.Count(); ++i) list.push_back(&m_ctx.files.At(i));
    return list;
}

int KwdOutput::FetchRecord(long long index, int kind, long long* size, KwdDataGetTool& tool) {
    RecordRead read = RecordRead::Into(tool);
    const int got = m_ctx.store.Fetch(index, kind, read);
    if (size) *size = read.size;
    return got;
}

int KwdOutput::FetchStoredRecord(long long index, int kind, long long* size, KwdDataGetTool& tool) {
    RecordRead read = RecordRead::Into(tool, true);
    const int got = m_ctx.store.Fetch(index, kind, read);
    if (size) *size = read.size;
    return got;
}
