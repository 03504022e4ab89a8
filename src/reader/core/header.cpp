// KwdSubsys: the keywords that describe a deck rather than its model:
// *KEYWORD (memory, CPU count and number formats), *TITLE and *SUBSYSTEMID.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/db_file.h"
#include "store/deck_format.h"
#include "store/entity_store.h"
#include "store/input_files.h"
#include "util/number_text.h"

using namespace kwdreader;

namespace {

// Reads the deck-describing keywords into the entity store and the deck format.
// ReadHarbexKeywrodCardData picks a subkeyword row from the ID and JOBID options. It then pulls
// the bare memory number and the MEMORY, MEMORY2, NCPU, I10 and LONG settings straight out of the
// raw keyword line, and raises the deck's memory to the largest value seen. It stores one record
// built from the keyword line plus, for some rows, a second card. ReadHarbexTitle stores a title
// record, reusing the id of the last title when that one came from the same file. ApplySubsystemId
// renumbers this file and restamps its stored records.
constexpr int kKeywordKind = kind::Keyword;
constexpr int kTitleKind = kind::Title;
constexpr int kMaxSubsystemId = 65535;

// The character after the first '=' that follows `word` in the line; 0 when none.
char SettingAfter(const char* line, const char* word) {
    const char* at = std::strstr(line, word);
    if (!at) return 0;
    const char* eq = std::strchr(at, '=');
    return eq ? eq[1] : 0;
}

// The text after the '=' of `word`: leading blanks gone, cut at its first
// blank and where "NCPU" begins, trailing blanks gone. False when there is none.
bool SettingText(const char* line, const char* word, std::string* out) {
    const char* at = std::strstr(line, word);
    if (!at) return false;
    const char* eq = std::strchr(at, '=');
    if (!eq) return false;
    std::string text(eq + 1);
    size_t b = 0;
    while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    text.erase(0, b);
    text = text.substr(0, text.find(' '));
    const size_t ncpu = text.find("NCPU");
    if (ncpu != std::string::npos) text.resize(ncpu);
    TrimInPlace(text);
    *out = text;
    return true;
}

// Reads the leading digits and scales them by the last character of the whole text, not the
// character after the digits. "64m" gives 64 × 1000000 = 64000000, and "512" gives 512.
// Accumulation stops before it would overflow, and the scaled product is clamped to the largest
// long long.
long long ScaledMemory(const std::string& text) {
    long long value = 0;
    size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value > (9223372036854775807LL - 9) / 10) break;
        value = value * 10 + (text[i] - '0');
    }
    if (i == 0) return -1;  // no number: the memory value stays as it is
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    const long long scale = last == 'K' ? 1000LL : last == 'M' ? 1000000LL : last == 'B' ? 1000000000LL : 1LL;
    return value > 9223372036854775807LL / scale ? 9223372036854775807LL : value * scale;
}

}  // namespace

// Builds and stores one keyword record, then returns the status of the line after the keyword's
// data. That line is left in m_line for the caller.
int KwdSubsys::ReadHarbexKeywrodCardData(char* options) {
    int jobid = 0, id = 0;
    // The JOBID text is taken out first. The rest is copied into m_optionText so that the ID
    // lookup works on member storage instead of the caller's buffer.
    char* rest = TakeOutKeywordString(options, "JOBID", &jobid);
    if (rest) {
        m_optionText.assign(rest);
        rest = &m_optionText[0];
    }
    TakeOutKeywordString(rest, "ID", &id);
    // ID wins over JOBID. With ID present the row is 1, with only JOBID it is 2, and with neither
    // it is 0.
    const int rowIndex = id ? 1 : jobid ? 2 : 0;
    const SUBKEYWORD* row = &keyword_group[rowIndex];
    const std::string line(m_line.data());

    // Bare memory number after the first blank, scaled by the letter that follows.
    std::string memoryText;
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) {
        long long value = 0;
        bool digits = false;
        size_t i = blank;
        // Blanks among the digits are skipped, so the scan continues past them to the first other
        // character. The scan starts at the first blank of the line.
        for (; i < line.size() && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == ' '); ++i) {
            if (line[i] == ' ') continue;
            digits = true;
            // Once the value reaches 1e17, further digits are dropped instead of overflowing.
            if (value < 100000000000000000LL) value = value * 10 + (line[i] - '0');
        }
        if (digits) {
            // The letter scales the number only when it follows a digit directly
            // ("20M"); "100 MEMORY=..." is a bare 100.
            const char c = i < line.size() && std::isdigit(static_cast<unsigned char>(line[i - 1])) ? line[i] : '\0';
            if (c == 'K') value *= 1000;
            if (c == 'M') value *= 1000000;
            memoryText = Format("%lld", value);
            // The deck's memory only grows: a smaller value on a later *KEYWORD leaves it
            // unchanged.
            if (value > DeckFmt().GetKywMemory()) DeckFmt().SetKywMemory(value);
        }
    }

    // Both long-format flags are reset on every *KEYWORD, so they reflect only this line.
    m_wideIntegersByDeck = 0;
    if (std::strstr(line.c_str(), "I10")) {
        const char c = SettingAfter(line.c_str(), "I10");
        if (c == 'Y') {
            m_wideIntegersByDeck = 1;
            DeckFmt().SetBigidFmt(1);
        } else if (c == 'N') {
            DeckFmt().SetBigidFmt(0);
        }
    }
    m_keywordLongOption = 0;
    const char longSetting = SettingAfter(line.c_str(), "LONG");
    // "LONG=Y" sets option 1 and "LONG=K" sets option 2. Both turn the deck's long format on, and
    // no setting here turns it off.
    if (longSetting == 'Y' || longSetting == 'K') {
        m_keywordLongOption = longSetting == 'Y' ? 1 : 2;
        DeckFmt().SetLongFmt(1);
    }
    std::string text;
    // An explicit MEMORY= is applied after the bare number. It replaces the bare text in the
    // record, while the deck memory keeps the larger of the two.
    if (SettingText(line.c_str(), "MEMORY", &text)) {
        const long long value = ScaledMemory(text);
        if (value > DeckFmt().GetKywMemory()) DeckFmt().SetKywMemory(value);
        memoryText = text;
    }
    std::string memory2Text;
    SettingText(line.c_str(), "MEMORY2", &memory2Text);
    long long ncpu = 0;
    std::string ncpuText;
    // Text that strtoll cannot read leaves NCPU at 0.
    if (SettingText(line.c_str(), "NCPU", &ncpuText)) ncpu = std::strtoll(ncpuText.c_str(), nullptr, 10);

    // The first card comes from the keyword line itself.
    SetKindRead(kKeywordKind);
    const KEYWORD_DATA& first = row->cards[0];
    const int firstSlots = KwdUtility::GetKeywordCardSizeIP(first.fields, first.nfield);
    // Makes room for the two header slots, the first card and its mask, plus extra.
    if (!EnsureDecodeRoom(2 + firstSlots + 1 + 64)) return -1;
    // Zeroing means unset numeric fields read as 0 and text fields stay zero-terminated.
    std::memset(m_kwdDecodeMem, 0, static_cast<size_t>(2 + firstSlots + 1) * 8);
    long long slot = StartRecord(rowIndex + 1);
    for (int i = 0; i < first.nfield && first.fields; ++i) {
        const KEYWORD_CARD& f = first.fields[i];
        int stored = f.width;
        KwdUtility::GetStringFieldRealLen(&stored);
        // A text field takes ((stored - 1) >> 3) + 1 slots. A stored width of 20 gives 19 >> 3 =
        // 2, plus 1, which is 3 slots or 24 bytes.
        const int nslots = f.type == FT_TEXT || f.type == FT_KEPT_TEXT ? ((stored - 1) >> 3) + 1 : 1;
        const std::string name = f.name ? f.name : "";
        if (f.type == FT_TEXT || f.type == FT_KEPT_TEXT) {
            // Only fields named MEMORY and MEMORY2 receive text. Any other text field of the first
            // card stays empty, and the copy leaves at least one zero byte.
            const std::string& value = name == "MEMORY" ? memoryText : name == "MEMORY2" ? memory2Text : std::string();
            std::memcpy(m_kwdDecodeMem + slot, value.data(),
                        std::min(value.size(), static_cast<size_t>(nslots) * 8 - 1));
        } else if (name == "NCPU") {
            m_kwdDecodeMem[slot] = ncpu;
        }
        slot += nslots;
    }
    m_kwdDecodeMem[slot++] = 0;  // mask

    int status = 1;
    bool ended = false;
    // Only the ID and JOBID rows read a second card. If a keyword line comes instead, that card is
    // decoded without a data line.
    if (rowIndex > 0 && row->ncard > 1) {
        const KEYWORD_DATA& second = row->cards[1];
        status = ReadHarbexFile1Line(m_line.data());
        if (status > 0) {
            slot += DecodeBufferedCard(second, slot);
        } else {
            ended = true;
            slot += DecodeHarbexCardIDValue(&second, 0, slot, m_kwdDecodeMem, nullptr) + 1;
        }
    }
    const long long entityId = InputIdOverride(kKeywordKind, NextFreeId(kKeywordKind));
    SavePreComment();
    Create_DBNewEntity(entityId, kKeywordKind, slot * 8, m_kwdDecodeMem);
    // When the second card met a keyword line, that line is already in m_line and must not be
    // skipped by another read.
    if (ended) return status;
    return ReadHarbexFile1Line(m_line.data());
}

// Stores one *TITLE record from the line after the keyword and returns the status of the line
// after that one.
int KwdSubsys::ReadHarbexTitle(char* options) {
    (void)options;
    // The title is stored in append mode and merged right after it is stored.
    AppendNewIds();
    SetKindRead(kTitleKind);
    long long largest = Store().GetKindLargestID(kTitleKind);
    long long id = largest + 1;
    // The previous title's id is reused only when titles are already stored and m_openCaseId is 0.
    if (Store().IsKindRead(kTitleKind) && largest >= 1 && m_openCaseId == 0) {
        // A second *TITLE of the same file replaces the first when the ids are merged.
        MergeNewIdsKeepingMode(kTitleKind);
        long long last = 0;
        const long long count = Store().LastCount(kTitleKind, &last);
        KwdDataGetTool tool(true);
        long long size = 0;
        // The record must hold at least word 0 before its subsystem bits are read.
        if (count >= 1 && FetchAt(count, kTitleKind, RecordRead::Into(tool, true), &size) && size >= 8) {
            const long long word0 = *static_cast<const long long*>(tool.GetDataPtr());
            if (kwdrec::SubsystemOf(word0) == Files().CurrentId()) id = last;
        }
    }
    const int status = ReadHarbexFile1Line(m_line.data());
    // With no data line, nothing is stored and the keyword line that ended it is returned.
    if (status <= 0) return status;
    const SUBKEYWORD* row = &title_group[0];
    if (!EnsureDecodeRoom(2)) return status;
    // Unlike *KEYWORD, the title record starts with a header of its subkind alone.
    const long long first = StartRecord(1, 1);  // the title's header is its subkind alone
    const long long slot = first + DecodeBufferedCard(row->cards[0], first);
    Create_DBNewEntity(InputIdOverride(kTitleKind, id), kTitleKind, slot * 8, m_kwdDecodeMem);
    MergeNewIdsKeepingMode(kTitleKind);
    return ReadHarbexFile1Line(m_line.data());
}

// Gives this file a new subsystem id. It returns true when the id is unchanged or was applied, and
// false after reporting an error.
bool KwdSubsys::ApplySubsystemId(long long number) {
    if (number == m_id) return true;
    const bool taken = Files().Find(static_cast<int>(number)) != nullptr;
    // The id must lie in 1..65535 and must not already belong to another input file.
    if (number < 1 || number > kMaxSubsystemId || taken) {
        HarbexKeywordError(KERR_WRONG_DATA, "SUBSYSTEMID", Format("%lld", number), 0, 0);
        return false;
    }
    const int oldId = m_id;
    // Checked before m_id changes, so the current-file pointer follows this file only when it was
    // current.
    const bool current = Files().CurrentId() == oldId;
    m_id = static_cast<int>(number);
    // The input files (and the model's readers) order themselves by id again when next asked.
    if (current) Files().SetCurrent(m_id);

    // Records this file stored already carry the old id: stamp them anew.
    KeptIdMode keep(this);
    for (int kind = 1; kind <= 1446; ++kind) {
        // Subsystem records are skipped, as are kinds that have nothing read.
        if (kind == kind::Subsystem || !Store().IsKindRead(kind)) continue;
        MergeNewIds(kind);
        long long last = 0;
        const long long count = Store().LastCount(kind, &last);
        for (long long index = 1; index <= count; ++index) {
            KwdDataGetTool tool(false);
            long long size = 0;
            if (!FetchAt(index, kind, RecordRead::Into(tool, true), &size) || size < 8) continue;
            long long* word0 = static_cast<long long*>(tool.GetDataPtr());
            // Only the subsystem bits of word 0 in the fetched record are rewritten to the new id,
            // and all other bits are kept.
            if (kwdrec::SubsystemOf(*word0) != oldId) continue;
            *word0 = (*word0 & ~kwdrec::kSubsysMask) | (static_cast<long long>(m_id) << kwdrec::kSubsysShift);
        }
    }
    return true;
}
