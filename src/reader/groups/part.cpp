// KwdSubsys: the *PART group. Option words may come in any order: a
// variant that does not match is matched again with its words in the table's
// order. Every part variant is stored under its PID plus the include offset;
// the inertia forms read their local-axes card only for IRCS 1; the
// composite forms read layer lines up to the next keyword and may carry an
// OPTCARD line after the title.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

constexpr int kPartKind = kind::Part;
constexpr int kPartModesKind = kind::PartMode;
constexpr int kPartMoveKind = kind::PartMove;
constexpr int kPartDuplicateKind = kind::PartDuplicate;
constexpr int kStackedElementsKind = kind::PartStackedElements;

// The words of a part option, in the order the option table joins them.
const char* const kPartWords[] = {"INERTIA", "REPOSITION", "CONTACT", "PRINT", "ATTACHMENT_NODES", "AVERAGED", "FIELD"};

bool HasWord(const SUBKEYWORD* row, const char* word) { return row->option && std::strstr(row->option, word); }

// OPTCARD position mark of a composite part, kept in word 1 above the store's bits.
constexpr long long kOptCardFlag = 1LL << 28;
constexpr int kOptCardFields = 2;  // OPTC, IRPL

bool IsOptCardLine(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    static const char kWord[] = "OPTCARD";
    for (int i = 0; kWord[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != kWord[i]) return false;
    return true;
}

}  // namespace

int KwdSubsys::ReadHarbexPartData(char* options) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    GroupVariant v;
    if (!options) {
        v.row = &part_group[0];
    } else {
        int row = MatchSubKeyword(options, part_group, part_extra);
        if (row < 0) {
            // The words again, in the table's order.
            std::string upper(options);
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            m_optionText.clear();
            for (const char* word : kPartWords) {
                if (upper.find(word) == std::string::npos) continue;
                if (!m_optionText.empty()) m_optionText += '_';
                m_optionText += word;
            }
            row = m_optionText.empty() ? -1 : MatchSubKeyword(&m_optionText[0], part_group, part_extra);
        }
        if (row < 0) return HarbexKeywordError(KERR_INVALID_KEYWORD, "PART", options, 0, 1);
        v.row = &part_group[row];
    }
    StageTimer timer(time_readpart);
    v.opcode = v.row->opcode;
    v.kind = v.opcode / 1000;
    v.subkind = static_cast<int>(v.row - part_group) + 1;
    SetKindRead(v.kind);

    switch (v.kind) {
        case kPartKind:
            if (v.opcode == kwcode::Part) return ReadPartData(v.row, options, v.kind, v.subkind);
            if (HasWord(v.row, "COMPOSITE")) return ReadPartComposite(v.row, "PART", options, v.kind, v.subkind);
            if (HasWord(v.row, "INERTIA")) return ReadPartInertiaData(v.row, options, v.kind, v.subkind);
            // PRINT, ATTACHMENT_NODES, CONTACT, REPOSITION, AVERAGED, FIELD and their _FIELD forms.
            return ReadPartRepositionData(v.row, options, v.kind, v.subkind);
        case kPartModesKind:
            return ReadPartModeData(v.row, options, v.kind, v.subkind);
        case kPartMoveKind:
            return ReadPartMoveData(v.row, options, v.kind, v.subkind);
        case kPartDuplicateKind:
            return ReadLoopDataNoId(v.row, "PART", options ? options : "", v.kind, v.subkind, 0);
        case kStackedElementsKind:
            return ReadLoopDataNoId(v.row, "PART", options ? options : "", v.kind, v.subkind, 2);
        default:
            return ReadGeneralDataNoId(v.row, "PART", options ? options : "", v.kind, v.subkind, 0, 0);
    }
}

int KwdSubsys::ReadPartData(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    return ReadPartCards(row, options, kind, subkind, false);
}

int KwdSubsys::ReadPartRepositionData(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    return ReadPartCards(row, options, kind, subkind, false);
}

int KwdSubsys::ReadPartInertiaData(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    return ReadPartCards(row, options, kind, subkind, true);
}

// One part per title line: the title, the part card, then every further card
// of the option once. In the inertia forms the local-axes card follows only
// for IRCS 1.
int KwdSubsys::ReadPartCards(const SUBKEYWORD* row, char* options, int kind, int subkind, bool inertia) {
    AppendNewIds();
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    const long long offset = GetIdOffset(kind);
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(4)) break;
        long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        StartRecord(subkind);
        int used = 0;
        status = ReadCardLine(row->cards[1], slot, &used);
        if (status <= 0) {
            // A title without its part card is no part.
            ReportMissingCards("PART", options, row->cards, 1, row->ncard);
            return status;
        }
        slot += used;
        if (idSlot >= 2 && idSlot < slot) m_kwdDecodeMem[idSlot] += offset;
        const long long id = idSlot >= 2 && idSlot < slot ? m_kwdDecodeMem[idSlot] : 0;
        long long ircs = 0;
        for (int c = 2; c < row->ncard && status > 0; ++c) {
            const KEYWORD_DATA& card = row->cards[c];
            if (inertia && card.fields == pa_inertia6 && ircs != 1) continue;
            const long long start = slot;
            status = ReadCardLine(card, slot, &used);
            if (status <= 0) {
                ReportMissingCards("PART", options, row->cards, c, row->ncard);
                break;
            }
            slot += used;
            if (card.fields == pa_inertia3) ircs = m_kwdDecodeMem[start + 4];
        }
        StoreKeptEntity(id, kind, slot, "PART", options);
        if (status <= 0) return status;
    }
    return status;
}

int KwdSubsys::ReadPartComposite(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = StartRecord(subkind);
    const int fixed = row->ncard - 1;
    std::string optCard;  // the last OPTCARD line after the title
    char* line = m_line.data();
    int status = 1;
    int c = 0;
    while (c < fixed) {
        status = ReadHarbexFile1Line(line);
        if (status <= 0) break;
        if (c == 1 && IsOptCardLine(line)) {
            optCard.assign(line);
            MarkLineConsumed();
            continue;
        }
        slot += DecodeBufferedCard(row->cards[c], slot);
        ++c;
    }
    if (c < fixed) ReportMissingCards(group, options, row->cards, c, row->ncard);
    if (c >= 2) {
        if (idSlot >= 2 && idSlot < slot) m_kwdDecodeMem[idSlot] = OffsetIdOf(m_kwdDecodeMem[idSlot], kind);
        if (c == fixed) {
            SetHarbexKeywordVersion1(row->cards[fixed].version);
            while ((status = ReadHarbexFile1Line(line)) > 0) slot += DecodeBufferedCard(row->cards[fixed], slot);
        }
        if (!optCard.empty()) {
            const long long at = slot;
            slot += DecodeHarbexCard(kOptCardFields, &optCard[0], pa_composite1, m_kwdDecodeMem + at,
                                     reinterpret_cast<double*>(m_kwdDecodeMem + at), at) +
                    1;
            m_kwdDecodeMem[1] = (at | kOptCardFlag) << kReaderMarkShift;
        }
        const long long id = idSlot >= 2 && idSlot < slot ? m_kwdDecodeMem[idSlot] : 0;
        StoreKeptEntity(id, kind, slot, group, options);
    }
    return status;
}

int KwdSubsys::ReadPartModeData(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    AppendNewIds();
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = 2;
    int used = 0;
    int status = ReadCardLine(row->cards[0], slot, &used);
    if (status <= 0) return status;
    slot += used;
    StartRecord(subkind);
    m_kwdDecodeMem[2] = OffsetIdOf(m_kwdDecodeMem[2], kind);
    const long long id = m_kwdDecodeMem[2];
    const long long modeCards = m_kwdDecodeMem[7] != 0 ? (m_kwdDecodeMem[3] - 1) / 8 + 1 : 0;
    long long dampingCards = 0;
    // FILENAME, then the MODE cards KMFLAG asks for.
    status = ReadCardsOnce(row, 1, 2, &slot);
    for (long long i = 0; i < modeCards && status > 0; ++i) status = ReadCardsOnce(row, 2, 3, &slot);
    if (status <= 0) {
        ReportMissingCards("PART", options, row->cards, 1, row->ncard);
    } else {
        // Every further line is a damping card; their number is the reader's mark in word 1.
        while ((status = ReadHarbexFile1Line(m_line.data())) > 0) {
            slot += DecodeBufferedCard(row->cards[3], slot);
            ++dampingCards;
        }
        m_kwdDecodeMem[1] = dampingCards << kReaderMarkShift;
    }
    StoreKeptEntity(id, kind, slot, "PART", options);
    return status;
}

int KwdSubsys::ReadPartMoveData(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    AppendNewIds();
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = 2;
    int lines = 0;
    int status;
    // PID names a part or a part set: the decoder gives it the include offset of the one it names.
    while ((status = ReadHarbexFile1Line(m_line.data())) > 0) {
        slot += DecodeBufferedCard(row->cards[0], slot);
        ++lines;
    }
    if (lines > 0) {
        StartRecord(subkind);
        StoreKeptEntity(NextFreeId(kind), kind, slot, "PART", options);
    }
    return status;
}
