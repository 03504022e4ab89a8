// KwdOutput: the set writers. Every set is written with a keyword line of its
// own: the id card, then its data cards (each stored with its mask slot) up to
// where the data ends. The last card of the option's list repeats; a _GENERAL
// line is written with the layout its option word chose when it was read.
#include <cstring>

#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

int CardSlots(const KEYWORD_DATA& card) { return KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield); }

// Characters of the option word a _GENERAL line holds in its first field.
size_t OptionWordLength(const long long* slots, long long avail) {
    if (avail <= 0) return 0;
    const long long bytes = avail * 8 < 10 ? avail * 8 : 10;
    return strnlen(reinterpret_cast<const char*>(slots), static_cast<size_t>(bytes));
}

}  // namespace

void KwdOutput::OutputHarbexSetData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                    long long last, int useFile) {
    if (!table) return;
    WalkRules rules{{Step::Row, Step::Gate, Step::File, Step::Claim, Step::Project}};
    if (!useFile) rules.steps = {Step::Row, Step::Gate, Step::Claim, Step::Project};
    rules.clearTitle = true;
    ForEachWritable(table, kind, first, last, rules, nullptr,
                    [&](const Writable& e) { OutputSetDataCard(e.row, group, e.bytes / 8, e.record); });
}

void KwdOutput::OutputSetDataCard(const SUBKEYWORD* row, const std::string& group, long long slotCount,
                                  long long* record) {
    if (!row || !row->cards || !record) return;
    const int code = row->opcode;
    const int titlePos = m_titlePos;
    if (titlePos > 0 && titlePos < slotCount) slotCount = titlePos;
    const bool general = KwdUtility::GetSetGeneralCardRow(code, "", 0) >= 0;
    const int cards = row->ncard - (general ? 1 : 0);
    const int saveName = m_nameLine;

    auto body = [&](bool forced) {
        if (!forced) BeginKeywordLayout(code);
        m_nameLine = saveName;
        if (titlePos > 0) {
            OutputKeywordLine(group, row->option, "_TITLE");
            OutputTitleLine(record);
            m_titleFlag = 0;
        } else {
            OutputKeywordLine(group, row->option);
        }
        if (cards < 2) return;
        long long pos = KwdUtility::GetKindIdlocValue(code / 1000, 2);
        if (pos < 0) pos = 0;
        for (int c = 0; c + 1 < cards; ++c) {
            const KEYWORD_DATA& k = row->cards[c];
            if (k.version > m_outVersion) return;
            pos += WriteOneCard(k.nfield, k.fields, record, pos, pos, slotCount);
        }
        const KEYWORD_DATA& repeated = row->cards[cards - 1];
        if (repeated.version > m_outVersion) return;
        const int slots = CardSlots(repeated);
        while (pos + repeated.nfield <= slotCount) {
            const KEYWORD_CARD* fields = repeated.fields;
            if (general) {
                const int r = KwdUtility::GetSetGeneralCardRow(code, reinterpret_cast<const char*>(record + pos),
                                                               OptionWordLength(record + pos, slotCount - pos));
                if (r > 0 && row->cards[r].fields) fields = row->cards[r].fields;
            }
            WriteOneCard(repeated.nfield, fields, record, pos, pos, slotCount);
            m_nameLine = 0;  // the field-name line stands before the first data card only
            pos += slots + 1;
        }
    };

    BeginEntity();
    body(false);
    while (!EndEntity()) {
        // A value did not fit: the set again, in the next wider layout.
        m_layout = NextLayout(code);
        BeginEntity();
        body(true);
    }
    m_nameLine = saveName;
}
