// KwdOutput: keyword lines ("*GROUP_OPTION", the "_TITLE" and "_ID" forms and
// the layout marks " %" and " +"), title lines, optional ID cards, the output
// version gate, and the entity bracket that rewrites an entity in a wider
// layout when one of its values did not fit.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "schema/kwdtables.h"
#include "schema/record_marks.h"
#include "writer/core/output.h"

namespace {

// Variants the reader takes in the wide-integer layout when the deck's ids are big.
bool LoadsAsBigId(int opcode) {
    return std::find(std::begin(bigid_array), std::end(bigid_array), opcode) != std::end(bigid_array);
}

// A leading card that the record of the current entity leaves out: the file-name card of
// *DATABASE_BINARY_INTFOR, read only in its _FILE form.
bool LeadingCardLeftOut(const SUBKEYWORD* row, const long long* record, long long slots) {
    if (row->cards[0].fields != dt_binary_intfor_file1 || row->ncard < 2) return false;
    return !record || slots < 2 || (static_cast<unsigned long long>(record[1]) & kIntforFileMark) == 0;
}

}  // namespace

bool KwdOutput::OutputCheckVersion(const SUBKEYWORD* row) const {
    if (!row || !row->cards || row->ncard <= 0) return false;
    // An entity is judged by the first card its record holds.
    const int first = LeadingCardLeftOut(row, m_fetchedRecord, m_recordSlots) ? 1 : 0;
    return row->cards[first].version > m_outVersion;
}

void KwdOutput::OutputKeywordLine(const std::string& group, const char* option, const char* suffix) {
    std::string& line = m_keyLine;
    line.assign(1, '*');
    const char* opt = option ? option : "";
    if (group.empty() || group == opt) {
        line += opt;
    } else {
        line += group;
        line += '_';
        line += opt;
    }
    if (suffix) line += suffix;
    m_curKeyword.assign(line, 1, std::string::npos);
    // The layout of the block: wide integers, or long format when the deck as a whole is not.
    if (m_layout == KWD_LAYOUT_BIGID)
        line += " %";
    else if (m_layout == KWD_LAYOUT_LONG && !(m_ctx.format.GetSaveByLongFmt()))
        line += " +";
    OutputLine(line.data(), line.size());
    m_nameLine = 1;
}

void KwdOutput::OutputTitleLine(const long long* record) {
    if (!record || m_titlePos <= 0) return;
    const int form = KwdUtility::GetKindIdlocValue(m_curKind, 3);
    if (form == 2) {
        // The title block holds a boundary title card (id and heading), without a mask slot.
        long long* title = const_cast<long long*>(record) + m_titlePos;
        const int saveName = m_nameLine;
        m_nameLine = 0;
        m_titleFlag = 1;
        EncodeHarbexCard(2, boundary_title, title, reinterpret_cast<double*>(title), m_titlePos,
                         m_recordSlots - m_titlePos);
        m_nameLine = saveName;
        OutputLineBuffer();
        m_titleFlag = 0;
        return;
    }
    long long room = (m_recordSlots - m_titlePos) * 8;
    if (room > 160) room = 160;
    if (room <= 0) return;
    const char* text = reinterpret_cast<const char*>(record + m_titlePos);
    size_t len = strnlen(text, static_cast<size_t>(room));
    // One trailing white-space character is the reader's and goes.
    if (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\t' || text[len - 1] == '\n' || text[len - 1] == '\r'))
        --len;
    if (len > 0 && (text[0] == '*' || text[0] == '$')) {
        m_keyLine.assign("  ");
        m_keyLine.append(text, len);
        OutputLine(m_keyLine.data(), m_keyLine.size());
    } else {
        OutputLine(text, len);
    }
    m_titleFlag = 0;
}

void KwdOutput::OutputHarbexOneKeywordNameTitle(const std::string& group, const char* option, long long* record) {
    if (m_titlePos <= 0) {
        OutputKeywordLine(group, option);
        return;
    }
    OutputKeywordLine(group, option, "_TITLE");
    OutputTitleLine(record);
}

int KwdOutput::OutputHarbexIDCard(const std::string& group, const SUBKEYWORD* row, long long slotCount,
                                  long long* slots, long long index, int flag) {
    if (!row || !row->cards || row->ncard <= 0) return 0;
    const KEYWORD_DATA& card = row->cards[0];
    const int cardSlots = KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield);
    if (index < slotCount && (slots[index] & 0xFFFFFFFFLL) != 0) {
        OutputKeywordLine(group, row->option, "_ID");
        EncodeHarbexCard(card.nfield, card.fields, slots + index, reinterpret_cast<double*>(slots + index), index,
                         slotCount - index);
        OutputLineBuffer();
        return cardSlots;
    }
    if (flag) OutputKeywordLine(group, row->option);
    return cardSlots;
}

int KwdOutput::OutputHarbexIDCard1(const std::string& group, const SUBKEYWORD* row, long long slotCount,
                                   long long* record, long long index, int force, int lastOptionRow, int lastSubsystem,
                                   int afterId, int lastBlockFlag) {
    if (!row || !row->cards || row->ncard <= 0) return 0;
    const KEYWORD_DATA& card = row->cards[0];
    const int cardSlots = KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield);
    const long long id = index < slotCount ? (record[index] & 0xFFFFFFFFLL) : 0;
    bool heading = false;
    if (card.nfield >= 2 && index + 1 < slotCount) {
        const char* text = reinterpret_cast<const char*>(record + index + 1);
        long long room = (slotCount - index - 1) * 8;
        size_t len = strnlen(text, static_cast<size_t>(room > 160 ? 160 : room));
        while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\t')) --len;
        heading = len > 0;
    }
    const bool hasId = id != 0 || heading;
    const int subsys = kwdrec::SubsystemOf(record[0]);
    const int optionRow = kwdrec::SubkindOf(record[0]) - 1;
    m_nameLine = 0;
    // An id card needs an "_ID" keyword line of its own unless the entity before opened one.
    bool due = force || subsys != lastSubsystem || optionRow != lastOptionRow || m_blockFlag != lastBlockFlag ||
               (hasId && !afterId);
    if (due && m_exactIO && m_exactContinue && optionRow == m_exactLastRow) due = false;
    if (m_anchorSameKind) due = false;
    if (due) {
        m_nameLine = 1;
        if (hasId) {
            OutputKeywordLine(group, row->option, "_ID");
        } else if (optionRow != lastOptionRow || subsys != lastSubsystem || afterId ||
                   (m_exactIO && optionRow != m_exactLastRow)) {
            OutputKeywordLine(group, row->option);
        }
        if (m_exactIO) m_exactLastRow = optionRow;
    }
    if (hasId && index < slotCount) {
        EncodeHarbexCard(card.nfield, card.fields, record + index, reinterpret_cast<double*>(record + index), index,
                         slotCount - index);
        OutputLineBuffer();
    }
    m_nameLine = 1;
    return cardSlots;
}

// ---- Layouts ---------------------------------------------------------------------------------------

void KwdOutput::BeginKeywordLayout(int opcode, int atLeast) {
    int layout = KWD_LAYOUT_FIXED;
    if (m_ctx.format.GetSaveByBigID() && LoadsAsBigId(opcode)) layout = KWD_LAYOUT_BIGID;
    m_layout = layout > atLeast ? layout : atLeast;
}

int KwdOutput::NextLayout(int opcode) const {
    if (m_layout == KWD_LAYOUT_FIXED && LoadsAsBigId(opcode)) return KWD_LAYOUT_BIGID;
    return KWD_LAYOUT_LONG;
}

void KwdOutput::BeginEntity() {
    if (m_entityDepth++ > 0) return;
    m_overflow = false;
    m_writtenSinceMark.clear();
    m_entityMarks.clear();
    if (m_target) m_entityMarks.emplace_back(m_target, m_target->Mark());
}

void KwdOutput::NoteEntityTarget(KwdOutputFile* file) {
    if (m_entityDepth == 0 || !file) return;
    for (const auto& m : m_entityMarks)
        if (m.first == file) return;
    m_entityMarks.emplace_back(file, file->Mark());
}

bool KwdOutput::EndEntity() {
    if (m_entityDepth == 0) return true;
    if (--m_entityDepth > 0) return true;
    const bool again = m_overflow && !m_write2Screen && !m_failed;
    for (const auto& m : m_entityMarks) {
        if (again) m.first->Rewind(m.second);
        m.first->ReleaseMark();
    }
    m_entityMarks.clear();
    m_overflow = false;
    if (!again) return true;
    for (const auto& w : m_writtenSinceMark) {
        long long idx = w.second;
        int kind = w.first;
        if (kind >= 0 && kind + 1 < static_cast<int>(m_kindStart.size())) {
            long long word = m_kindStart[kind] + idx;
            if (word >= 0 && word < static_cast<long long>(m_written.size())) m_written[word] = 0;
        }
    }
    m_writtenSinceMark.clear();
    return false;
}
