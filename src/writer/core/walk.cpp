// KwdOutput: the entity walk every writer shares (fetch, then the steps that
// may pass an entity over, in the writer's order).
#include "store/db_file.h"
#include "writer/core/output.h"

// Runs `rules.steps` in their listed order, and the first step that fails rejects the entity. Row
// must come before Gate because Gate reads `e.row`. The subkind stored in the record is 1-based; a
// value outside the table leaves `e.row` null, so the entity fails. `pick` may reject an entity
// after Row, and a negative `minCards` skips the card-count check. Project always passes.
bool KwdOutput::PassesWalkSteps(const SUBKEYWORD* table, int tableRows, int kind, const WalkRules& rules,
                                const WritablePick& pick, Writable& e) {
    for (const Step step : rules.steps) {
        bool pass = true;
        switch (step) {
            case Step::File:
                pass = SetOutputKwdFileWithSubid(e.subsys);
                break;
            case Step::InputFile:
                pass = e.subsys != 0;
                break;
            case Step::Row: {
                e.rowIndex = kwdrec::SubkindOf(e.record[0]) - 1;
                e.row = e.rowIndex >= 0 && e.rowIndex < tableRows ? &table[e.rowIndex] : nullptr;
                if (pick && !pick(e.row, e.index)) return false;
                const SUBKEYWORD* row = e.row;
                pass = row && (rules.minCards < 0 || (row->cards && row->ncard >= rules.minCards));
                break;
            }
            case Step::Gate:
                pass = !OutputCheckVersion(e.row);
                break;
            case Step::Unwritten:
                pass = !IsKwdWrote(kind, e.index);
                break;
            case Step::Claim:
                pass = ClaimWritten(kind, e.index);
                break;
            case Step::Project:
                OutputHarbexProject_SubsystemID(e.subsys);
                break;
        }
        if (!pass) return false;
    }
    return true;
}

// The pointers point into `m_ctx.files` and hold only while that list is unchanged.
std::vector<InputFile*> KwdOutput::InputFileList() const {
    std::vector<InputFile*> list;
    for (int i = 0; i < m_ctx.files.Count(); ++i) list.push_back(&m_ctx.files.At(i));
    return list;
}

// `size` may be null. The two fetchers differ only in the extra argument to RecordRead::Into.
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
