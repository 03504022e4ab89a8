// KwdOutput: the comments a deck carried, written back at their places: the
// comment lines before a keyword (kind 902), the comment lines between cards
// (kind 1), the fixed comment of a group (kind 4), the comments after a file's
// last keyword, and the *COMMENT blocks (kind 6) with the entities they anchor.
#include <cstring>

#include "schema/config.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

// Text from byte `offset` of a record of `bytes` bytes, without trailing line ends.
size_t RecordText(const long long* record, long long bytes, long long offset, const char** text) {
    *text = nullptr;
    // Nothing is read when the record is missing or the offset lies at or past its end. The caller
    // then gets length 0 and a null text.
    if (!record || bytes <= offset) return 0;
    // The record is an array of 8-byte words, and the offset is counted in bytes. Callers pass a
    // word index times 8: (h + 2) * 8 skips h header words and the two owner words.
    const char* s = reinterpret_cast<const char*>(record) + offset;
    // strnlen stops at the bytes left in the record. A text with no terminating zero therefore
    // ends at the record's end and is not read past it.
    size_t len = strnlen(s, static_cast<size_t>(bytes - offset));
    while (len > 0 && (s[len - 1] == '\n' || s[len - 1] == '\r')) --len;
    *text = s;
    // The length leaves out trailing CR and LF, so "abc\r\n" gives 3. The text pointer still
    // points at the first byte.
    return len;
}

}  // namespace

// Caches, per kind, how many pre-comment entries the store lists for it. A slot of -1 means the
// store was not asked yet; 0 means the kind has none.
bool KwdOutput::KindHasPreComments(int kind) {
    if (kind < 0 || kind >= kKindTableSize) return false;
    // On the first call every slot is set to -1, so each kind is looked up in the store at most
    // once.
    if (m_kindPreCmt.empty()) m_kindPreCmt.assign(kKindTableSize, -1);
    if (m_kindPreCmt[kind] < 0) {
        const PreCmtKindInfo* info = m_ctx.store.GetPrecmtKindInfo(kind);
        // A kind with no info caches 0, so later calls answer false without asking the store
        // again.
        m_kindPreCmt[kind] = info ? static_cast<long long>(info->list.size()) : 0;
    }
    // OutHarbex_OutPreCommentBeforeKwd lowers this count as the kind's comments are written. Once
    // it reaches 0 this returns false, and callers can skip further lookups for the kind.
    return m_kindPreCmt[kind] > 0;
}

// Each pre-comment index is counted once. A second call for an index already in the wrote set
// changes nothing, so the counter cannot overshoot.
void KwdOutput::MarkPreCommentWritten(long long index) {
    if (IsKwdWrote(kind::PreComment, index)) return;
    AddWroteKwdID(kind::PreComment, index);
    ++m_preCommentsWritten;
    // The flag becomes 1 once the written count reaches the store's pre-comment count. From then
    // on OutHarbex_OutPreCommentBeforeKwd and OutputHarbexKeywordKind skip every pre-comment
    // lookup.
    m_allPreCommentsWritten = m_preCommentsWritten >= m_ctx.store.LastCount(kind::PreComment, nullptr) ? 1 : 0;
}

// Writes the one pre-comment record tied to (kind, id) just before that entity's keyword. For kind
// 0 the id is first checked against the input files. For other kinds the id must match the owner
// id stored in the record.
void KwdOutput::OutHarbex_OutPreCommentBeforeKwd(int kind, long long id) {
    // Returns at once when every pre-comment is already out, when comments are switched off, or
    // when the id is negative.
    if (m_allPreCommentsWritten || !m_writeComments || id < 0) return;
    if (kind == 0) {
        if (!m_ctx.files.Find(static_cast<int>(id))) return;
    }
    if (m_ctx.store.LastCount(kind::PreComment, nullptr) <= 0) return;
    // The store maps (kind, id) to an external pre-comment number. A value of 0 or less means the
    // entity has no comment.
    const long long pc = m_ctx.store.GetPreCmtID(kind, id);
    if (pc <= 0) return;
    // The internal index is also the key of the wrote set. A comment that another path (for
    // example OutputTrailingComments) already wrote is therefore not repeated.
    const long long index = m_ctx.store.ExternToIntern(pc, kind::PreComment);
    if (index <= 0 || IsKwdWrote(kind::PreComment, index)) return;
    KwdDataGetTool tool(false);
    long long bytes = 0;
    if (FetchRecord(index, kind::PreComment, &bytes, tool) <= 0) return;
    const long long* record = static_cast<const long long*>(tool.GetDataPtr());
    // Layout of the record: word h holds the owner kind, word h + 1 holds the owner id, and the
    // text starts at word h + 2.
    const int h = KwdUtility::GetKindIdlocValue(kind::PreComment, 2);
    // A record too short to hold both owner words, or owned by another kind, writes nothing and is
    // not marked as written.
    if (!record || bytes < (h + 2) * 8 || record[h] != kind) return;
    // The subsystem packed in word 0 selects the output file the comment goes to.
    const int subsys = kwdrec::SubsystemOf(record[0]);
    if (kind > 0) {
        // For an entity, three things must hold: the stored owner id matches, the subsystem is
        // nonzero, and an output file can be set for it. If any fails, nothing is written.
        if (record[h + 1] != id || subsys == 0 || !SetOutputKwdFileWithSubid(subsys)) return;
    } else {
        // For kind 0 the file is the record's subsystem when writing by subsystem. Otherwise it is
        // the first input file's id, or 0 when there are no input files.
        int file = m_bySubsys ? subsys : InputFileList().empty() ? 0 : InputFileList().front()->id;
        // A nonzero id overrides that choice and names the file directly.
        if (id != 0) file = static_cast<int>(id);
        if (!SetOutputKwdFileWithSubid(file)) return;
    }
    const char* text = nullptr;
    size_t len = RecordText(record, bytes, (h + 2) * 8, &text);
    // An empty text writes no lines, but the comment below still counts as written, so it is not
    // looked for again.
    if (len > 0) OutputTextLines(text, len);
    MarkPreCommentWritten(index);
    // Each write takes a different entry of the kind's list: once as many were written as
    // the list holds, the kind's other entities need not look.
    if (kind > 0 && kind < static_cast<int>(m_kindPreCmt.size()) && m_kindPreCmt[kind] > 0) --m_kindPreCmt[kind];
}

// Goes through pre-comment indices 1..n in order. It writes each one not yet written whose owner
// kind is 0 and whose subsystem maps to this output file.
void KwdOutput::OutputTrailingComments(KwdOutputFile* file) {
    // Comments after the last keyword of an input file stand before that file's *END.
    if (!m_writeComments || !file) return;
    // Internal indices start at 1, the same keys the wrote set uses.
    const long long n = m_ctx.store.LastCount(kind::PreComment, nullptr);
    const int h = KwdUtility::GetKindIdlocValue(kind::PreComment, 2);
    for (long long i = 1; i <= n; ++i) {
        if (IsKwdWrote(kind::PreComment, i)) continue;
        KwdDataGetTool tool(false);
        long long bytes = 0;
        if (FetchRecord(i, kind::PreComment, &bytes, tool) <= 0) continue;
        const long long* record = static_cast<const long long*>(tool.GetDataPtr());
        // Only kind-0 records count as trailing comments. Entity-owned comments still unwritten
        // are left alone here.
        if (!record || bytes < (h + 2) * 8 || record[h] != 0) continue;
        if (GetSubsysOutFile(kwdrec::SubsystemOf(record[0])) != file) continue;
        const char* text = nullptr;
        size_t len = RecordText(record, bytes, (h + 2) * 8, &text);
        if (len > 0) {
            // Goes straight to the file rather than through OutputTextLines. A single newline is
            // added because RecordText removed the line ends.
            file->OutputText(text, len);
            file->OutputText("\n", 1);
        }
        MarkPreCommentWritten(i);
    }
}

// Writes the text of a kind-1 comment record, which starts after one header word at byte 8.
// Returns its length in bytes, or 0 when the number has no record or the text is empty, so a
// caller can tell whether anything was written.
long KwdOutput::OutputCommentCards(long long commentNumber) {
    const long long index = m_ctx.store.ExternToIntern(commentNumber, kind::Comment);
    if (index <= 0) return 0;
    KwdDataGetTool tool(false);
    long long bytes = 0;
    if (Read_DBEntityPtSearch(index, kind::Comment, &bytes, tool) <= 0) return 0;
    const long long* record = static_cast<const long long*>(tool.GetDataPtr());
    const char* text = nullptr;
    size_t len = RecordText(record, bytes, 8, &text);
    if (len == 0) return 0;
    OutputTextLines(text, len);
    // The result counts the text bytes left after trailing line ends were removed, narrowed to
    // long.
    return static_cast<long>(len);
}

// The group's fixed comment is stored under external number groupId * 256 + 1. For example, the
// Control route passes 15 and so looks up 3841.
void KwdOutput::OuputHarbexKeywordFixComment(long long groupId) {
    // When there are no keyword-comment records at all, the id lookup is skipped.
    if (m_ctx.store.LastCount(kind::KeywordComment, nullptr) <= 0) return;
    const long long index = m_ctx.store.ExternToIntern(groupId * 256 + 1, kind::KeywordComment);
    if (index <= 0) return;
    KwdDataGetTool tool(false);
    long long bytes = 0;
    if (FetchRecord(index, kind::KeywordComment, &bytes, tool) <= 0) return;
    const char* text = nullptr;
    size_t len = RecordText(static_cast<const long long*>(tool.GetDataPtr()), bytes, 8, &text);
    if (len > 0) OutputTextLines(text, len);
}

// *COMMENT blocks: the comment lines, then (with comment anchors on) the entities
// that followed the block in the deck.
void KwdOutput::OutputHarbexKwdComment(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                       long long last) {
    // m_nameLine is cleared for the block and restored at the end. The anchored entities written
    // inside go through OutputHarbexKeywordKind, which sets m_nameLine again from m_writeVName.
    if (!table) return;
    const int saveNameLine = m_nameLine;
    m_nameLine = 0;
    // h is the first data word of a comment record. c is the word count of one comment card, and
    // each card takes c + 1 words of the record, as the advances of pos show.
    const int h = KwdUtility::GetKindIdlocValue(kind, 2);
    const int c = KwdUtility::GetKeywordCardSizeIP(cmt_comment1, 1);
    // With this setting off, anchor groups neither decide whether a block is written nor get
    // written after it.
    const bool anchors = KwdConfig::m_pInstance->Get_cmtanchor() != 0;
    // The anchored entities of the block before set the "$#" flag again: off before each.
    WalkRules rules{{Step::Row, Step::Gate, Step::File, Step::Claim, Step::Project}};
    rules.nameLinesOff = true;
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& w) {
        long long* record = w.record;
        const int subsys = w.subsys;
        // s is the record's length in 8-byte words.
        const long long s = w.bytes / 8;

        // Word 1 packs flag bits and a word index. With kParamBit set, the trail field gives where
        // the anchor groups begin: a is that index capped at s. Without the bit, a is s, meaning
        // no anchors.
        const unsigned long long w1 = static_cast<unsigned long long>(record[1]);
        long long a = s;
        if (w1 & kwdrec::kParamBit) {
            a = static_cast<long long>(w1 & kwdrec::kTrailMask);
            if (a > s) a = s;
            // With anchors on and at least one group pair stored, the first group must still name
            // an entity the store knows. Otherwise the whole block is skipped, so no *COMMENT is
            // written for entities that are gone.
            if (a + 2 < s && anchors) {
                const long long n = record[a + 1];
                bool any = false;
                for (long long k = 0; k < n && a + 2 + k < s; ++k)
                    if (m_ctx.store.ExternToIntern(record[a + 2 + k], static_cast<int>(record[a])) > 0) any = true;
                if (n <= 0 || !any) return;
            }
        }
        // The title block of the TITLE form (20 slots) stands between the cards and the
        // anchors: word 1 gives its slot, or, once anchors were recorded, it ends at them.
        long long cardEnd = a;
        long long titleAt = 0;
        if (w1 & kwdrec::kTitleBit) {
            // With anchors recorded, the 20 title slots sit just before them: a = 60 gives t = 40.
            // Without anchors, the trail field gives the title slot directly.
            const long long t = (w1 & kwdrec::kParamBit) ? a - 20 : static_cast<long long>(w1 & kwdrec::kTrailMask);
            // A slot before the data or not before cardEnd is ignored and no _TITLE is written.
            // Otherwise the cards stop where the title begins.
            if (t >= h && t < cardEnd) cardEnd = titleAt = t;
        }
        // For example, group "COMMENT" gives "*COMMENT", or "*COMMENT_TITLE" when a title block
        // was found.
        const std::string keyword = "*" + group + (titleAt ? "_TITLE" : "");
        // Points m_titlePos and m_recordSlots at the title block for OutputTitleLine, then puts
        // back the caller's values.
        auto writeTitle = [&]() {
            if (!titleAt) return;
            const int savePos = m_titlePos;
            const long long saveSlots = m_recordSlots;
            m_titlePos = static_cast<int>(titleAt);
            m_recordSlots = titleAt + 20;
            OutputTitleLine(record);
            m_titlePos = savePos;
            m_recordSlots = saveSlots;
        };
        long long pos = h;
        // The first card is encoded ahead of time only when a whole card fits before cardEnd. Its
        // text decides how the keyword line is written.
        if (cardEnd >= h + c) {
            EncodeHarbexCard(1, cmt_comment1, record + pos, reinterpret_cast<double*>(record + pos), pos,
                             cardEnd - pos);
            pos += c + 1;
            const char* line = GetLineBuffer();
            size_t len = GetLineLength();
            size_t lead = 0;
            while (lead < len && line[lead] == ' ') ++lead;
            m_keyLine = keyword;
            // When the first card starts with '*' after leading blanks, its text is joined onto
            // the keyword line and the title follows. Otherwise the keyword, title and card go out
            // as three lines.
            if (lead < len && line[lead] == '*') {
                m_keyLine.append(line + lead, len - lead);
                OutputLine(m_keyLine.data(), m_keyLine.size());
                writeTitle();
            } else {
                // The encoded card waits in the line buffer while the title is written.
                const std::string card(line, len);
                OutputLine(m_keyLine.data(), m_keyLine.size());
                writeTitle();
                OutputLine(card.data(), card.size());
            }
        } else {
            // Without a whole first card, the block is just the keyword line and its title.
            m_keyLine = keyword;
            OutputLine(m_keyLine.data(), m_keyLine.size());
            writeTitle();
        }
        // The rest of the cards, each c words plus one, stop when a whole card no longer fits
        // before cardEnd. A partial tail is not written.
        while (pos + c <= cardEnd) {
            EncodeHarbexCard(1, cmt_comment1, record + pos, reinterpret_cast<double*>(record + pos), pos,
                             cardEnd - pos);
            OutputLineBuffer();
            pos += c + 1;
        }
        // Without anchors, or with none recorded, the block ends after its cards.
        if (!anchors || a >= s) return;
        // The anchored entities, in runs of consecutive internal indices.
        std::vector<long long> groups;
        // Each anchor group is laid out as kind, count, then count ids. Starts are collected until
        // a negative count or until no kind and count pair fits. For example, a = 50 with
        // record[51] = 3 gives groups at 50 and 55.
        for (long long g = a; g + 1 < s;) {
            groups.push_back(g);
            long long n = record[g + 1];
            if (n < 0) break;
            g += 2 + n;
        }
        // m_anchorWalk, m_anchorWriting and m_anchorSameKind are set while the anchored entities
        // are dispatched. m_anchorWalk and m_anchorSameKind are cleared afterwards.
        m_anchorWalk = true;
        int prevKind = -1;
        for (long long g : groups) {
            m_anchorWriting = true;
            const int k = static_cast<int>(record[g]);
            const long long n = record[g + 1];
            std::vector<long long> idx;
            for (long long j = 0; j < n && g + 2 + j < s; ++j) {
                // Ids the store no longer maps are dropped from the run list.
                long long v = m_ctx.store.ExternToIntern(record[g + 2 + j], k);
                if (v > 0) idx.push_back(v);
            }
            // When none of a group's ids exists, the kind is still dispatched with 0, 0, which
            // OutputHarbexKeywordKind treats as the kind's whole range.
            if (idx.empty()) {
                OutputHarbexKeywordKind(k, k, 0, 0);
                prevKind = k;
                continue;
            }
            size_t r = 0;
            while (r < idx.size()) {
                size_t e = r;
                while (e + 1 < idx.size() && idx[e + 1] == idx[e] + 1) ++e;
                // Because && short-circuits, the output file is set only when this run repeats the
                // previous run's kind. The flag is true only if that set succeeds.
                m_anchorSameKind = k == prevKind && SetOutputKwdFileWithSubid(subsys);
                OutputHarbexKeywordKind(k, k, idx[r], idx[e]);
                prevKind = k;
                r = e + 1;
            }
        }
        m_anchorSameKind = false;
        m_anchorWalk = false;
    });
    m_nameLine = saveNameLine;
}
