// KwdOutput: the writers of the deck-level families: *TITLE (once per output
// file), *PARAMETER (one keyword line per entity, when parameters are written)
// and *INCLUDE in a write to one file, with the cards of one include entity,
// whose file names are replaced by the names the included files are written
// under.
#include <cstring>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

constexpr int kInclude = kwcode::Include, kCosim = kwcode::IncludeCosim, kIspg = kwcode::IncludeIspg,
              kPath = kwcode::IncludePath, kPathRelative = kwcode::IncludePathRelative,
              kUnitCell = kwcode::IncludeUnitcell;
constexpr int kDualceseIncludeModel = kwcode::DualceseIncludeModel;

int CardSlots(const KEYWORD_DATA& card) { return KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield); }

// Options whose records hold a list of file names, each followed by the id of the file
// read from it.
bool IsFileNameForm(int code) {
    return code == kInclude || code == kCosim || code == kIspg || code == kDualceseIncludeModel;
}

std::string TextOfSlots(const long long* slots, long long n) {
    if (n <= 0) return std::string();
    const char* s = reinterpret_cast<const char*>(slots);
    return std::string(s, strnlen(s, static_cast<size_t>(n) * 8));
}

std::string RightTrimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

// Walks the file-name entries of a record from `first`: fn(text, continued, child) for
// each. A piece that goes on in the next entry holds " +"; the slot after a whole name
// holds the id of the file read from it, 0 when none was.
template <class Fn>
void ForEachFileNameEntry(const long long* record, long long slotCount, long long first, int fieldSlots, Fn fn) {
    long long at = first;
    while (at + fieldSlots < slotCount) {
        const std::string raw = TextOfSlots(record + at, slotCount - at);
        long long n = static_cast<long long>(raw.size()) / 8 + 1;
        if (n < fieldSlots) n = fieldSlots;
        if (at + n >= slotCount) break;
        const long long child = record[at + n];
        at += n + 1;
        fn(raw, raw.find(" +") != std::string::npos, child);
    }
}

}  // namespace

// Whether an include entity names a file that is not written into the file the entity
// goes to (when several input files go into one file, an include of one of them is not
// written).
bool KwdOutput::IncludeNamesAnotherFile(const SUBKEYWORD* row, const long long* record, long long slotCount) {
    if (!row || !row->cards || row->ncard < 1 || !IsFileNameForm(row->opcode) || m_bySubsys) return true;
    bool any = false;
    ForEachFileNameEntry(record, slotCount, 2, CardSlots(row->cards[0]),
                         [&](const std::string&, bool continued, long long child) {
                             if (continued) return;
                             KwdOutputFile* file = child > 0 ? GetSubsysOutFile(static_cast<int>(child)) : nullptr;
                             if (!file || file != m_target) any = true;
                         });
    return any;
}

// ---- *TITLE ----------------------------------------------------------------------------------------

void KwdOutput::OutputHarbexTitle(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                  long long last) {
    (void)group;
    if (!table || table[0].ncard < 1 || !table[0].cards) return;
    const KEYWORD_DATA& card = table[0].cards[0];
    // Each input file's title goes to its own file in a write by input file; one file
    // holds one title.
    const bool eachFile = m_bySubsys && InputFileList().size() >= 2;
    const WalkRules rules{{Step::File, Step::Claim, Step::Project}};
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        OutputLine("*TITLE", 6);
        const long long slots = GetCardSlotEnd();
        EncodeHarbexCard(card.nfield, card.fields, e.record + 1, reinterpret_cast<double*>(e.record + 1), 1, slots - 1);
        OutputLineBuffer();
        e.stop = !eachFile;
    });
}

// ---- *PARAMETER ------------------------------------------------------------------------------------

void KwdOutput::OutputHarbexParameter(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                      long long last) {
    if (!table) return;
    const long long n = m_ctx.store.LastCount(kind, nullptr);
    if (last <= 0 || last > n) last = n;
    const long long h = KwdUtility::GetKindIdlocValue(kind, 2);
    WalkRules rules{{Step::File, Step::Claim, Step::Project, Step::Row}};
    rules.stopAtMissing = true;
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const int code = row->opcode;
        // One "$#" line stands above the first parameter card of the write.
        const int saveName = m_nameLine;
        OutputKeywordLine(group, row->option);
        m_nameLine = saveName;

        if (row->ncard < 1 || !row->cards || !row->cards[0].fields) return;
        const KEYWORD_DATA& card = row->cards[0];
        const long long step = CardSlots(card) + 1;
        const long long slots = GetCardSlotEnd();
        const bool repeated =
            (code >= kwcode::Parameter && code <= kwcode::ParameterNoecho) || code == kwcode::ParameterType;
        if (!repeated && code != kwcode::ParameterDuplication) return;
        for (long long at = h; at + step - 1 <= slots; at += step) {
            WriteOneCard(card.nfield, card.fields, record, at, 0, slots);
            m_nameLine = 0;
            if (!repeated) break;
        }
    });
    m_nameLine = 1;
}

// ---- *INCLUDE in a write to one file ---------------------------------------------------------------

void KwdOutput::OutputHarbexIncludeData(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                        long long first, long long last) {
    (void)force;
    if (!table) return;
    // Written to one file, a deck with included files holds their content, not the lines.
    if (!m_bySubsys && InputFileList().size() > 1 && m_outType != 2 && m_outType != 3) {
        // The comments that stood before the include lines still go out (the fetch writes them).
        for (long long i = first + 1; i <= last && !m_allPreCommentsWritten; ++i) {
            KwdDataGetTool tool(false);
            long long bytes = 0;
            Read_DBEntityPtSearchIntern(i, kind, &bytes, tool);
        }
        return;
    }
    WalkRules rules{{Step::File, Step::Claim, Step::Project, Step::Row, Step::Gate}};
    rules.nameLinesOff = true;
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const long long slots = GetCardSlotEnd();
        if (!IncludeNamesAnotherFile(row, record, slots)) return;
        m_nameLine = 1;
        OutputKeywordLine(group, row->option);
        const int code = row->opcode;
        if (code == kPath || code == kPathRelative)
            OutputHarbexIncludePath(row, slots - 2, record + 2, 2);
        else if (code == kUnitCell)
            OutputHarbexKeywordGroup2(row, slots - 2, record + 2, row->ncard - 1, 2);
        else
            OutputHarbexIncludeCards(row, slots, record, 2, e.subsys);
    });
    m_nameLine = 1;
}

// ---- Cards of one include entity -------------------------------------------------------------------

void KwdOutput::OutputHarbexIncludeCards(const SUBKEYWORD* row, long long slotCount, long long* record,
                                         long long firstSlot, int subsystemId) {
    if (!row || !row->cards || row->ncard < 1 || !record) return;
    const int code = row->opcode;
    if (IsFileNameForm(code)) {
        const KEYWORD_DATA& card = row->cards[0];
        if (!card.fields || card.nfield < 1) return;
        const int fieldSlots = CardSlots(card);
        std::vector<std::string> pending;
        if (subsystemId > 0 && !m_target && !m_write2Screen) SetOutputKwdFileWithSubid(subsystemId);
        ForEachFileNameEntry(record, slotCount, firstSlot, fieldSlots,
                             [&](const std::string& raw, bool continued, long long child) {
                                 if (m_target || m_write2Screen) pending.push_back(RightTrimmed(raw));
                                 if (continued) return;
                                 // A file not written under a name of its own keeps the name it was read by.
                                 if (child <= 0 || Output_IncludeOneFileName(static_cast<int>(child), 1, nullptr) == 0)
                                     for (const std::string& line : pending) OutputFileNameLines(line);
                                 pending.clear();
                             });
        for (const std::string& line : pending) OutputFileNameLines(line);
        return;
    }

    if (OutputCheckVersion(row)) return;
    long long pos = firstSlot;
    for (int c = 0; c < row->ncard; ++c) {
        const KEYWORD_DATA& card = row->cards[c];
        if (card.version > m_outVersion) break;
        if (!card.fields || card.nfield <= 0) continue;
        long long n = CardSlots(card);
        const bool fileCard =
            (c == 0 && card.fields == in_include1) || (c == 1 && card.fields == in_multiscale_spotweld2);
        if (c == 0 && card.fields == in_include1 && card.nfield == 1 && pos < slotCount) {
            // A name longer than the field took the room it needed.
            const long long own = static_cast<long long>(TextOfSlots(record + pos, slotCount - pos).size()) / 8 + 1;
            if (own > n) n = own;
        }
        if (pos + n > slotCount) break;
        if (fileCard) {
            const int child = static_cast<int>(record[1] & 0xFFFF);
            if (child <= 0 || Output_IncludeOneFileName(child, 1, nullptr) == 0) {
                if (card.nfield == 1) {
                    const std::string name = RightTrimmed(TextOfSlots(record + pos, n));
                    size_t b = 0;
                    while (b < name.size() && name[b] == ' ') ++b;
                    OutputFileNameLines(name.substr(b));
                } else {
                    EncodeHarbexCard(card.nfield, card.fields, record + pos, reinterpret_cast<double*>(record + pos),
                                     pos, slotCount - pos);
                    OutputLineBuffer();
                }
            }
        } else if (card.fields == du_model1 && c == 0) {
            // The model file's output name stands in the file-name field.
            EncodeHarbexCard(card.nfield, card.fields, record + pos, reinterpret_cast<double*>(record + pos), pos,
                             slotCount - pos);
            const long long idAt = pos + n;
            std::string name;
            if (idAt < slotCount && record[idAt] > 0)
                Output_IncludeOneFileName(static_cast<int>(record[idAt]), 1, &name);
            if (!name.empty()) {
                const int unitWidth = card.fields[0].width;
                std::string line(GetLineBuffer(), GetLineLength());
                line.resize(static_cast<size_t>(unitWidth), ' ');
                line += name;
                OutputLine(line.data(), line.size());
            } else {
                OutputLineBuffer();
            }
        } else {
            EncodeHarbexCard(card.nfield, card.fields, record + pos, reinterpret_cast<double*>(record + pos), pos,
                             slotCount - pos);
            OutputLineBuffer();
        }
        pos += n + 1;
    }
}
