// KwdSubsys: generic readers of one entity per keyword whose last cards
// repeat: fixed cards, then one card or a group of cards per data line until
// the next keyword line.
#include <algorithm>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

// Repetition counts read from a deck beyond this are taken as garbage.
constexpr long long kMaxRepeat = 100000000;

}  // namespace

// Reads cards [first, last) of the row, one line each, from *slot. A card
// missing where the row needs it gives the missing-data message; false then.
// *read counts the cards read.
bool KwdSubsys::ReadLoopFixedCards(const SUBKEYWORD* row, int first, int last, long long* slot,
                                   const std::string& group, const std::string& options, int* status, int* read) {
    // ReadCardLine gives each card's status. At zero or below, the message is given only when
    // CheckHarbexMissingData finds that the cards from c on were needed. *slot moves past the
    // slots each card filled, so the next card lands right after it.
    for (int c = first; c < last; ++c) {
        int used = 0;
        *status = ReadCardLine(row->cards[c], *slot, &used);
        if (*status <= 0) {
            if (CheckHarbexMissingData(row->cards, c, last))
                HarbexKeywordError(KERR_MISSING_DATA, group, options, 0, 0);
            return false;
        }
        *slot += used;
        if (read) ++*read;
    }
    return true;
}

// The entity's id: its id field plus the file's id offset, written back; the
// next running id when the kind has no id field among the slots read.
long long KwdSubsys::LoopEntityId(int kind, int idSlot, long long slot) {
    // An id slot outside the slots read falls back to the running id. The offset id is written
    // back so the stored record carries it.
    if (idSlot < 0 || idSlot >= slot) return RunningId(kind, false);
    const long long id = OffsetIdOf(m_kwdDecodeMem[idSlot], kind);
    m_kwdDecodeMem[idSlot] = id;
    return id;
}

int KwdSubsys::ReadLoopDataNoId(const SUBKEYWORD* row, const std::string& group, const std::string& options, int kind,
                                int subkind, int nFixedCards) {
    return ReadLoopDataNoId_Title(row, group, options, kind, subkind, nFixedCards, 0);
}

int KwdSubsys::ReadLoopDataNoId_Title(const SUBKEYWORD* row, const std::string& group, const std::string& options,
                                      int kind, int subkind, int nFixedCards, int hasTitle) {
    KeptLines keep(this);
    AppendNewIds();
    m_titleKind = kind;
    // The id comes from the running counter, taken before any card is read; no data field supplies
    // it.
    const long long id = RunningId(kind, true);
    // Without room for the record's start, nothing is read or stored and 0 is returned.
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = StartRecord(subkind);
    int status = 0;
    if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
    const int fixed = std::min(nFixedCards, row->ncard);
    if (!ReadLoopFixedCards(row, 0, fixed, &slot, group, options, &status, nullptr)) return status;
    // Only cards[fixed] repeats, one per line, until a line fails to read as that card; any later
    // cards of the row are not read here.
    if (fixed < row->ncard) {
        const KEYWORD_DATA& repeated = row->cards[fixed];
        for (;;) {
            int used = 0;
            status = ReadCardLine(repeated, slot, &used);
            if (status <= 0) break;
            slot += used;
        }
    } else {
        // With no repeated card the next line is read, so the caller still gets the status of the
        // line after the data.
        status = ReadHarbexFile1Line(m_line.data());
    }
    if (hasTitle) slot = AppendTitleBlock(slot);
    // The byte size is the slot count times 8, the width of one long long slot.
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    return status;
}

// Cards from fixed on are read in turn, starting over at fixed, until a line fails. The entity is
// stored only when some card was read and the id from its id field is at least 1.
int KwdSubsys::ReadLoopDataWithId(const SUBKEYWORD* row, const std::string& group, const std::string& options, int kind,
                                  int subkind, int nFixedCards, int hasTitle) {
    KeptLines keep(this);
    AppendNewIds();
    m_titleKind = kind;
    const int idSlot = CardIdSlot(kind);
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = StartRecord(subkind);
    int status = 0;
    if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
    const int fixed = std::min(nFixedCards, row->ncard);
    int cardsRead = 0;
    // An interpolation constraint's first card names the node whose rows the later cards read.
    const bool interpolation =
        fixed > 0 && (row->cards[0].fields == cn_interpolation1 || row->cards[0].fields == cn_interpolation_local1);
    // Card 0 is read alone so its slot 2 value can be set as m_loopRowReference before the other
    // fixed cards are read.
    bool complete = ReadLoopFixedCards(row, 0, std::min(fixed, 1), &slot, group, options, &status, &cardsRead);
    if (complete && interpolation) m_loopRowReference = static_cast<int>(m_kwdDecodeMem[2]);
    complete = complete && ReadLoopFixedCards(row, 1, fixed, &slot, group, options, &status, &cardsRead);
    if (complete) {
        int c = fixed;
        // With 4 cards and 2 fixed, the cards read are 2, 3, 2, 3 and so on; only a failed read
        // ends the loop.
        while (fixed < row->ncard) {
            int used = 0;
            status = ReadCardLine(row->cards[c], slot, &used);
            if (status <= 0) break;
            slot += used;
            ++cardsRead;
            if (++c >= row->ncard) c = fixed;
        }
        if (fixed >= row->ncard) status = ReadHarbexFile1Line(m_line.data());
    }
    // Cleared on every path after reading, so no later keyword sees this reference.
    m_loopRowReference = -1;
    // With no card read, no entity is made and the stopping line's status is passed on.
    if (cardsRead == 0) return status;
    const long long id = LoopEntityId(kind, idSlot, slot);
    // An id below 1 is reported and nothing is stored.
    if (id < 1) {
        HarbexKeywordError(KERR_INVALID_KEYWORD, group, options, 0, 0);
        return status;
    }
    if (hasTitle) slot = AppendTitleBlock(slot);
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    return status;
}

// After the fixed cards come groups of the remaining cards, two at most for ControlFormingTipping,
// until a line fails. A group cut after its first card gets the missing-data message. Because slot
// moves card by card, the cards of that group already read stay in the record.
int KwdSubsys::ReadLoopDataWithIDbySubkind(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                           int subkind, int nFixedCards) {
    KeptLines keep(this);
    AppendNewIds();
    const std::string opt = options ? options : "";
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = StartRecord(subkind);
    int status = 0;
    const int fixed = std::min(nFixedCards, row->ncard);
    if (!ReadLoopFixedCards(row, 0, fixed, &slot, group, opt, &status, nullptr)) return status;
    const int groupCards =
        row->opcode == kwcode::ControlFormingTipping ? std::min(2, row->ncard - fixed) : row->ncard - fixed;
    if (groupCards > 0) {
        for (;;) {
            int done = 0;
            for (; done < groupCards; ++done) {
                int used = 0;
                status = ReadCardLine(row->cards[fixed + done], slot, &used);
                if (status <= 0) break;
                slot += used;
            }
            if (status <= 0) {
                if (done > 0) HarbexKeywordError(KERR_MISSING_DATA, group, opt, 0, 0);
                break;
            }
        }
    } else {
        status = ReadHarbexFile1Line(m_line.data());
    }
    // The subkind, passed through InputIdOverride, serves as the entity's id.
    Create_DBNewEntity(InputIdOverride(kind, subkind), kind, slot * 8, m_kwdDecodeMem);
    return status;
}

int KwdSubsys::ReadLoopDataNoId_2(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind,
                                  int nFixedCards) {
    return ReadCompleteGroups(row, group, options, kind, subkind, nFixedCards, 0, 1);
}

int KwdSubsys::ReadLoopDataNoId_2_Title(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                        int subkind, int nFixedCards, int hasTitle) {
    return ReadCompleteGroups(row, group, options, kind, subkind, nFixedCards, hasTitle, 1);
}

// idCardFromLine decides whether card 0 comes from the deck or takes its defaults.
int KwdSubsys::ReadLoopDataNoId_2IDOption(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                          int subkind, int nFixedCards, int idCardFromLine) {
    return ReadCompleteGroups(row, group, options, kind, subkind, nFixedCards, 0, idCardFromLine);
}

// Reads the fixed cards, then groups of the remaining cards until a line fails. Only complete
// groups enter the record, and the entity gets the next running id.
int KwdSubsys::ReadCompleteGroups(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind,
                                  int nFixedCards, int hasTitle, int firstCardFromLine) {
    KeptLines keep(this);
    AppendNewIds();
    m_titleKind = kind;
    const std::string opt = options ? options : "";
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = StartRecord(subkind);
    int status = 0;
    if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
    const int fixed = std::min(nFixedCards, row->ncard);
    int cardsKept = 0;
    if (fixed > 0 && !firstCardFromLine) {
        // The ID card is not in the deck: it takes its defaults.
        slot += KwdUtility::GetKeywordCardSizeIP(row->cards[0].fields, row->cards[0].nfield) + 1;
        // Without that room nothing is stored, and the status, still 0, is returned.
        if (!EnsureDecodeRoom(slot + 1)) return status;
        DecodeHarbexCardIDDefaultValue(row->cards[0].nfield, row->cards[0].fields, m_kwdDecodeMem + 2,
                                       reinterpret_cast<double*>(m_kwdDecodeMem + 2));
        ++cardsKept;
    }
    // Reading starts at cardsKept, which is 1 when card 0 was defaulted, so that card is not read
    // from a line.
    if (!ReadLoopFixedCards(row, cardsKept, fixed, &slot, group, opt, &status, &cardsKept)) return status;
    const int groupCards = row->ncard - fixed;
    if (groupCards > 0) {
        for (;;) {
            // A cut group leaves slot unchanged, so its data lie past the record's end and are not
            // stored.
            long long groupSlot = slot;
            // The kept-line count before the group lets a cut group give back only its own lines.
            const int groupStart = KeptLineCount();
            int done = 0;
            for (; done < groupCards; ++done) {
                int used = 0;
                status = ReadCardLine(row->cards[fixed + done], groupSlot, &used);
                if (status <= 0) break;
                groupSlot += used;
            }
            if (done == groupCards) {
                slot = groupSlot;  // only complete groups enter the record
                cardsKept += done;
            } else {
                GiveUpKeptLines(groupStart);  // a group cut short is kept as unrecognised lines
            }
            if (status <= 0) break;
        }
    } else {
        status = ReadHarbexFile1Line(m_line.data());
    }
    // A defaulted ID card counts as kept, so such a record is stored even when no data line was
    // read.
    if (cardsKept > 0) {
        if (hasTitle) slot = AppendTitleBlock(slot);
        Create_DBNewEntity(InputIdOverride(kind, RunningId(kind, false)), kind, slot * 8, m_kwdDecodeMem);
    }
    return status;
}

// ---- Fixed cards, then repeated blocks laid out by the layout tables --------------------------

int KwdSubsys::ReadTwoLoopData(const SUBKEYWORD* row, const std::string& group, char* options, int subkind,
                               int hasTitle) {
    return ReadRepeatedBlocks(row, group, options, subkind, hasTitle, false);
}

int KwdSubsys::ReadTwoLoopData1(const SUBKEYWORD* row, const std::string& group, char* options, int subkind,
                                int hasTitle) {
    return ReadRepeatedBlocks(row, group, options, subkind, hasTitle, true);
}

// The kind is the opcode's thousands: 12034 gives 12. The layout table gives the 1-based first
// repeated card and the block size; with no entry, every card is fixed. With firstCard 3, ncard 5
// and blockCards 4, fixed is 2 and the block clamps to 3 cards.
int KwdSubsys::ReadRepeatedBlocks(const SUBKEYWORD* row, const std::string& group, char* options, int subkind,
                                  int hasTitle, bool counted) {
    KeptLines keep(this);
    const int kind = row->opcode / 1000;
    SetKindRead(kind);
    AppendNewIds();
    m_titleKind = kind;
    const std::string opt = options ? options : "";
    const int idSlot = CardIdSlot(kind);
    const int titleForm = KwdUtility::GetKindIdlocValue(kind, 3);
    int firstCard = 1, blockCards = 0;
    if (KwdUtility::GetForm1TableListVlaue(row->opcode, &firstCard, &blockCards) < 0) {
        firstCard = row->ncard + 1;
        blockCards = 0;
    }
    const int fixed = std::max(0, std::min(firstCard - 1, row->ncard));
    blockCards = std::max(0, std::min(blockCards, row->ncard - fixed));

    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = StartRecord(subkind);
    int status = 0;
    // Title form 2 reads a boundary title and appends no title block; only form 1 appends one at
    // the end.
    if (hasTitle && !ReadTitleLine(titleForm == 2 ? boundary_title : ca_title, &status)) return status;
    if (!ReadLoopFixedCards(row, 0, fixed, &slot, group, opt, &status, nullptr)) return status;
    // The id is taken after the fixed cards and before any block, so only the fixed cards' id
    // field can supply it.
    const long long id = LoopEntityId(kind, idSlot, slot);

    // Reads `times` repetitions of the block of `count` cards from card `first`;
    // false (after the message) when a repetition is cut short.
    auto readBlock = [&](int first, int count, long long times) -> bool {
        // A negative times repeats until the data end, which may fall only between repetitions. A
        // repetition cut short gives the missing-data message, and no entity is stored.
        for (long long t = 0; times < 0 || t < times; ++t) {
            for (int k = 0; k < count; ++k) {
                int used = 0;
                status = ReadCardLine(row->cards[first + k], slot, &used);
                if (status <= 0) {
                    if (times < 0 && k == 0) return true;  // the data end between repetitions
                    HarbexKeywordError(KERR_MISSING_DATA, group, opt, 0, 0);
                    return false;
                }
                slot += used;
            }
        }
        return true;
    };

    if (!counted) {
        if (blockCards > 0) {
            if (!readBlock(fixed, blockCards, -1)) return status;
        } else {
            status = ReadHarbexFile1Line(m_line.data());
        }
    } else {
        // Counted blocks take their repeat counts from the record: slots 6 and 7. For
        // DefineNurbsCurve, count1 is (n + p) / 8 + 1 from slots 3 and 4, and count2 is n; with n
        // 10 and p 4, count1 is 14 / 8 + 1 = 2.
        long long count1 = 0, count2 = 0;
        if (row->opcode == kwcode::DefineNurbsCurve) {
            const long long n = m_kwdDecodeMem[3], p = m_kwdDecodeMem[4];
            count2 = n;
            count1 = n > 0 || p > 0 ? (n + p) / 8 + 1 : 0;
        } else {
            count1 = m_kwdDecodeMem[6];
            count2 = m_kwdDecodeMem[7];
        }
        int second = 0, secondCards = 0, c8 = 0, c9 = 0, c22 = 0;
        // The form-16 table gives the second block's first card and size, clamped to the row.
        KwdUtility::GetForm16TableListValue(row->opcode, &second, &secondCards, &c8, &c9, &c22);
        secondCards = std::max(0, std::min(secondCards, row->ncard - second));
        // A count above kMaxRepeat is reported as wrong data and nothing is stored; a count of
        // zero or below skips its block.
        if (count1 > kMaxRepeat || count2 > kMaxRepeat) {
            HarbexKeywordError(KERR_WRONG_DATA, group, opt, 0, 0);
            return status;
        }
        if (count1 > 0 && blockCards > 0 && !readBlock(fixed, blockCards, count1)) return status;
        if (count2 > 0 && secondCards > 0 && !readBlock(second, secondCards, count2)) return status;
    }
    if (hasTitle && titleForm == 1) slot = AppendTitleBlock(slot);
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    return status;
}
