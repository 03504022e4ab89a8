// KwdSubsys: comment keeping. Comment lines before a keyword become a
// PRE_COMMENT (kind 902) of the keyword's first entity, comment lines between
// two cards a COMMENT (kind 1) whose id the following card carries in its
// mask slot, and each *COMMENT keyword a KWD_COMMENT (kind 6), which can
// collect the ids of the entities of the keyword after it (comment anchors).
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"
#include "util/line_file.h"

using namespace kwdreader;

namespace {

constexpr int kCommentKind = kind::Comment;
constexpr int kKeywordCommentKind = kind::KwdComment;
constexpr int kPreCommentKind = kind::PreComment;

// Rounds up to a multiple of 4. For example, 37 becomes 40 and 40 stays 40.
inline long long RoundUp4(long long n) { return (n + 3) / 4 * 4; }

// When no configuration instance exists, anchors count as off.
bool AnchorsOn() { return KwdConfig::m_pInstance && KwdConfig::m_pInstance->Get_cmtanchor(); }

}  // namespace

// Lines gather in m_pendingComment, joined by '\n'. One trailing "\n" and then one "\r" are
// stripped, so "$ a\r\n" adds "$ a".
void KwdSubsys::AddKeywordComment(const char* line) {
    size_t len = std::strlen(line);
    if (len > 0 && line[len - 1] == '\n') --len;
    if (len > 0 && line[len - 1] == '\r') --len;
    if (!m_pendingComment.empty()) m_pendingComment += '\n';
    m_pendingComment.append(line, len);
}

// Slot m_savedBlockCount is reused when an earlier keyword already filled it, so m_savedBlocks
// only grows. Entries past the count are leftovers and are not stored. Returns the saved text, or
// nullptr when nothing is pending.
void* KwdSubsys::SaveCommentToBuffer() {
    if (m_pendingComment.empty()) return nullptr;
    if (m_savedBlockCount < static_cast<long long>(m_savedBlocks.size()))
        m_savedBlocks[static_cast<size_t>(m_savedBlockCount)] = m_pendingComment;
    else
        m_savedBlocks.push_back(m_pendingComment);
    m_pendingComment.clear();
    return &m_savedBlocks[static_cast<size_t>(m_savedBlockCount++)][0];
}

// The record is 32 zero bytes followed by the text and its terminator, sized up to a multiple of
// 4. The buffer is sized up to a multiple of 8 so it can be read as long long slots. For a
// 10-character text: textBytes is 11, 32+11 gives 43, m_preCommentBytes becomes 44, and the buffer
// is 48 bytes. Slots 2 and 3 stay zero until SaveCommentsToDatabase writes the kind and id.
void* KwdSubsys::SavePreComment() {
    if (m_pendingComment.empty()) return nullptr;
    const long long textBytes = static_cast<long long>(m_pendingComment.size()) + 1;
    m_preCommentBytes = RoundUp4(32 + textBytes);
    m_preComment.assign(static_cast<size_t>((m_preCommentBytes + 7) / 8 * 8), '\0');
    std::memcpy(m_preComment.data() + 32, m_pendingComment.c_str(), static_cast<size_t>(textBytes));
    m_preCommentPending = 1;
    m_pendingComment.clear();
    return m_preComment.data();
}

// The COMMENT records take consecutive ids after the kind's largest id, in saving order.
// DecodeHarbexCard put the same ids into the cards' mask slots: the largest id plus the block
// count after saving. The two agree only while no other COMMENT entity is created between decoding
// and this call.
void KwdSubsys::SaveCommentsToDatabase(int kind, long long id) {
    if (m_savedBlockCount == 0 && !m_preCommentPending) return;
    KeptIdMode keep(this);
    AppendNewIds();
    const long long base = Store().GetKindLargestID(kCommentKind);
    for (long long i = 0; i < m_savedBlockCount; ++i) {
        const std::string& text = m_savedBlocks[static_cast<size_t>(i)];
        // Each record is 8 zero bytes, then the text with its terminator, rounded up to 4. A
        // 5-character text gives 5+9=14, which becomes 16 bytes.
        const long long bytes = RoundUp4(static_cast<long long>(text.size()) + 9);
        m_commentRecord.assign(static_cast<size_t>((bytes + 7) / 8 * 8), '\0');
        std::memcpy(m_commentRecord.data() + 8, text.c_str(), text.size() + 1);
        StoreInMode(base + 1 + i, kCommentKind, bytes, m_commentRecord.data());
    }
    if (m_preCommentPending) {
        long long* rec = reinterpret_cast<long long*>(m_preComment.data());
        rec[2] = kind;
        rec[3] = id;
        const long long preId = NextFreeId(kPreCommentKind);
        // The pre-comment is linked to its keyword only when the store reports that the record was
        // stored.
        if (StoreInMode(preId, kPreCommentKind, m_preCommentBytes, rec) > 0) Store().AddOnePreComment(kind, id, preId);
    }
    // Both counts reset even when a store failed, so that text is dropped. The strings themselves
    // stay in m_savedBlocks for reuse.
    m_preCommentPending = 0;
    m_savedBlockCount = 0;
}

// Releases every buffer. SaveCommentsToDatabase, by contrast, only resets the counts.
void KwdSubsys::FreeCommentBuffers() {
    m_pendingComment.clear();
    m_savedBlocks.clear();
    m_savedBlockCount = 0;
    m_preComment.clear();
    m_preCommentBytes = 0;
    m_preCommentPending = 0;
    m_commentRecord.clear();
}

// "_TITLE" is tried before "TITLE". The remaining options choose the row of comment_group, and the
// row is 0 when nothing remains. ReadCommentData receives that row plus one.
int KwdSubsys::ReadHarbexKwdComment(char* options) {
    int hasTitle = 0;
    char* rest = TakeOutKeywordString(options, "_TITLE", &hasTitle);
    if (!hasTitle) rest = TakeOutKeywordString(options, "TITLE", &hasTitle);
    int row = 0;
    if (rest && rest[0]) {
        row = MatchSubKeyword(rest, comment_group, comment_group2);
        if (row < 0) return HarbexKeywordError(KERR_INVALID_KEYWORD, "COMMENT", rest, 0, 1);
    }
    SetKindRead(kKeywordCommentKind);
    return ReadCommentData(&comment_group[row], "COMMENT", rest, kKeywordCommentKind, row + 1, comment_group[row].ncard,
                           hasTitle);
}

// Every line of the block is decoded into m_kwdDecodeMem, starting at the slot StartRecord gives.
// The result is the last read's result. A negative value means end of input. Zero means a '*' line
// ended the block, and that line is still in m_line for the caller.
int KwdSubsys::ReadCommentData(const SUBKEYWORD* row, const char* group, char* options, int kind, int rowNumber,
                               int cardCount, int hasTitle) {
    (void)group;
    (void)options;
    (void)cardCount;
    AppendNewIds();
    char* line = m_line.data();
    // Failing to reserve the first 64 slots ends the read with -1 before anything is decoded.
    if (!EnsureDecodeRoom(64)) return -1;
    long long next = StartRecord(rowNumber);

    // Text after the keyword's own word that starts with '*' is the block's first line
    // ("*COMMENT *PART ..."); it is taken before a title line takes the buffer.
    std::string ownText;
    if (StartsWith(line, "*COMMENT") && std::strlen(line) > 8) {
        const char* text = line + CommentKeywordLength(line);
        while (*text == ' ' || *text == '\t') ++text;
        if (text[0] == '*' && text[1] != '\0') ownText = text;
    }

    // Holds 160 title bytes, which is 20 slots, plus a terminator.
    char title[161] = {};
    if (hasTitle) {
        const int r = ReadHarbexFile1Line(line);
        if (r < 1) return r;
        // When this read returns 1 with a line that starts with whitespace, the title is taken as
        // empty.
        if (r == 1 && std::isspace(static_cast<unsigned char>(line[0]))) line[0] = '\0';
        std::memset(m_titleArea, 0, sizeof m_titleArea);
        DecodeHarbexCard(1, line, ca_title, m_titleArea, reinterpret_cast<double*>(m_titleArea), 0);
        std::memcpy(title, m_titleArea, 160);
    }

    // Every line of the block, including the text on the *COMMENT line, is decoded with the first
    // card's fields.
    const KEYWORD_DATA& card = row->cards[0];
    const bool ownAnchor = !ownText.empty();
    if (ownAnchor) {
        if (!EnsureDecodeRoom(next + 1)) return -1;
        next += DecodeHarbexCard(card.nfield, &ownText[0], card.fields, m_kwdDecodeMem + next,
                                 reinterpret_cast<double*>(m_kwdDecodeMem + next), next) +
                1;
    }

    // The '$' lines that end the block, each with the slot its card starts at.
    std::vector<std::pair<long long, std::string>> dollarTail;
    int r;
    // Each positive result is one card, including blank lines, which arrive as " ". The loop stops
    // at a keyword line (0) or at end of input (negative).
    while ((r = ReadHarbexFile1LineForComment(line)) > 0) {
        SetHarbexKeywordVersion1(card.version);
        // If the buffer cannot grow, reading stops early and r stays positive. The block then
        // counts as not ending the file.
        if (!EnsureDecodeRoom(next + 1)) break;
        // Only the final run of '$' lines is kept. Any other line clears the collected run.
        if (line[0] == '$')
            dollarTail.emplace_back(next, line);
        else
            dollarTail.clear();
        next += DecodeHarbexCard(card.nfield, line, card.fields, m_kwdDecodeMem + next,
                                 reinterpret_cast<double*>(m_kwdDecodeMem + next), next) +
                1;
    }
    // Without anchors the writer puts the *COMMENT blocks last, right before the comment lines
    // that followed a file's last keyword: '$' lines that end the file's last block are those
    // comment lines, unless they are all the block holds.
    const bool endsFile = r < 0 || (r == 0 && StartsWith(line, "*END"));
    if (AnchorsOn() || !endsFile || dollarTail.empty() || (dollarTail.front().first == 2 && !hasTitle))
        dollarTail.clear();
    // Moving next back to the first '$' card's slot leaves those cards out of the stored record.
    // Their text is queued again as a pending comment after the store.
    if (!dollarTail.empty()) next = dollarTail.front().first;
    if (hasTitle) {
        // The title goes after the last card as 20 slots. Slot 1 records where it starts. If the
        // buffer cannot grow, the title is left out.
        if (EnsureDecodeRoom(next + 20)) {
            m_kwdDecodeMem[1] = next;  // the store marks the record as titled
            std::memcpy(m_kwdDecodeMem + next, title, 160);
            next += 20;
        }
    }
    // A record that holds nothing past its first two slots, such as an empty untitled block, is
    // not stored.
    if (next > 2) {
        const long long id = NextFreeId(kind);
        Create_DBNewEntity(id, kind, next * 8, m_kwdDecodeMem);
    }
    // Pending after the store, they stay with the end of the file.
    for (const auto& tail : dollarTail) AddKeywordComment(tail.second.c_str());
    // With m_anchorId at zero, CmtAnchor_AddOneKwd collects nothing until something sets it again.
    // So a *COMMENT line that carries its own '*' text anchors no keyword ids.
    if (ownAnchor && AnchorsOn()) {
        m_anchorId = 0;
        m_anchorKeywordCount = 0;
        m_anchorIds.clear();
        m_anchorKind = m_anchorRow = 0;
    }
    return r;
}

// Returns -1 with an empty line at end of input. A blank line becomes " " and returns 1. A data
// line returns its trimmed length. A keyword line returns 0 after being uppercased. A line holding
// only '*' is skipped but still counted in m_lineNumber.
int KwdSubsys::ReadHarbexFile1LineForComment(char* line) {
    for (;;) {
        std::memset(line, ' ', kLineMax);
        const int n = GetRawLine(line, kLineMax - 4);
        if (n <= 0) {
            line[0] = '\0';
            return -1;
        }
        ++m_lineNumber;
        int len = n;
        if (len > 0 && line[len - 1] == '\n') --len;
        if (len > 0 && line[len - 1] == '\r') --len;
        while (len > 0 && line[len - 1] == ' ') --len;
        line[len] = '\0';
        if (len == 0) {
            line[0] = ' ';
            line[1] = '\0';
            m_lineConsumed = false;
            return 1;
        }
        if (line[0] != '*') {
            m_lineConsumed = false;
            return len;
        }
        // A lone '*' is neither data nor a keyword, so reading goes on to the next line.
        if (len == 1) continue;
        UpperAscii(line);
        // Only a keyword line moves the comment anchor. Data lines never reach this call.
        AdvanceCommentAnchor();
        return 0;
    }
}

// Ids are collected only while an anchor is open. The first id fixes the kind and option row, and
// later ids of another kind or row are ignored. For example, after kind 5 row 1, an id of kind 5
// row 2 is dropped.
void KwdSubsys::CmtAnchor_AddOneKwd(int kind, int optionRow, long long id) {
    if (m_anchorId == 0) return;
    if ((m_anchorKind != 0 && m_anchorKind != kind) || (m_anchorRow != 0 && m_anchorRow != optionRow)) return;
    if (m_anchorIds.empty()) {
        m_anchorKind = kind;
        m_anchorRow = optionRow;
    }
    m_anchorIds.push_back(id);
}

// Counts the collected ids only when the comment entity exists in the store. Otherwise, or with
// nothing collected, the result is 0.
int KwdSubsys::CmtAnchor_GetAnchoredKwdNum(long long commentId) {
    if (m_anchorIds.empty()) return 0;
    MergeNewIdsKeepingMode(kKeywordCommentKind);
    return Store().EntityExist(commentId, kKeywordCommentKind) ? static_cast<int>(m_anchorIds.size()) : 0;
}

// The anchor state is cleared whether or not the record could be fetched. Example: a 48-byte
// record (6 slots) with 3 ids grows to 6+2+3=11 slots. Slot 1 becomes 6 with the parameter bit
// set, and it keeps the title bit it had.
void KwdSubsys::CmtAnchor_RecordKwdIDs(long long commentId) {
    if (m_anchorIds.empty()) return;
    MergeNewIdsKeepingMode(kKeywordCommentKind);
    char* copy = nullptr;
    long long size = 0;
    // A record under 16 bytes lacks slot 1, which is rewritten below, so such a record is left
    // unchanged.
    if (FetchById(commentId, kKeywordCommentKind, RecordRead::Into(&copy, true), &size) && copy && size >= 16) {
        // The record grows by the anchor block: kind, count, ids.
        const long long slots = size / 8;
        const long long n = static_cast<long long>(m_anchorIds.size());
        std::vector<long long> rec(static_cast<size_t>(slots + 2 + n), 0);
        std::memcpy(rec.data(), copy, static_cast<size_t>(slots) * 8);
        rec[static_cast<size_t>(slots)] = m_anchorKind;
        rec[static_cast<size_t>(slots + 1)] = n;
        std::memcpy(&rec[static_cast<size_t>(slots + 2)], m_anchorIds.data(), static_cast<size_t>(n) * 8);
        // The title (TITLE form) stays marked: it is the 20 slots before the anchor block.
        rec[1] = static_cast<long long>(static_cast<unsigned long long>(slots) | kwdrec::kParamBit |
                                        (static_cast<unsigned long long>(rec[1]) & kwdrec::kTitleBit));
        Store().EntityReplace(commentId, kKeywordCommentKind, static_cast<long long>(rec.size()) * 8, rec.data());
    }
    std::free(copy);
    m_anchorIds.clear();
    m_anchorKind = 0;
    m_anchorRow = 0;
}
