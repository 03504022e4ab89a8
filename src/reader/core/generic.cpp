// KwdSubsys: generic card-sequence readers whose keywords hold one entity per
// card set (ids from a card field or a running number), the optional-card
// readers, and the helpers every generic reader shares.
#include <algorithm>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"

using namespace kwdreader;

namespace {

constexpr int kControlKind = kind::Control;
constexpr int kDatabaseKind = kind::Database;

inline int HeaderSlots(int kind) {
    const int h = KwdUtility::GetKindIdlocValue(kind, 2);
    return h > 0 ? h : 2;
}

inline bool CardHasFields(const KEYWORD_DATA& card) { return card.fields && card.nfield > 0; }

// The one-step forming controls keep a line for each card without fields (a blank line).
inline bool BlankLineCard(int opcode) {
    return opcode >= kwcode::ControlFormingOnestep && opcode <= kwcode::ControlFormingOnestepFriction;
}

}  // namespace

// ---- Shared helpers ---------------------------------------------------------------------------

// A kind whose id slot lies in the record header has no id field on its cards: a header word
// is no entity id (it would give every entity of the keyword the same one), so its entities
// take running ids.
int KwdSubsys::CardIdSlot(int kind) {
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    return idSlot >= KwdUtility::GetKindIdlocValue(kind, 2) ? idSlot : -1;
}

long long KwdSubsys::RunningId(int kind, bool controlStart) {
    const long long largest = Store().GetKindLargestID(kind);
    if (controlStart && kind == kControlKind && largest <= 920000) return 920001;
    return largest + 1;
}

int KwdSubsys::ReadTitleLine(const KEYWORD_CARD* titleCard, int* status) {
    char* line = m_line.data();
    *status = ReadHarbexFile1Line(line);
    if (*status <= 0) return 0;
    // A title line of one blank is an empty title.
    if (line[0] == ' ' && line[1] == '\0') line[0] = '\0';
    std::memset(m_titleArea, 0, sizeof m_titleArea);
    const int n = titleCard == boundary_title ? 2 : 1;  // id and title, or the title alone
    DecodeHarbexCard(n, line, titleCard, m_titleArea, reinterpret_cast<double*>(m_titleArea), 0);
    return 1;
}

long long KwdSubsys::AppendTitleBlock(long long slot) {
    const int form = KwdUtility::GetKindIdlocValue(m_titleKind, 3);
    const int slots = form == 2 ? KwdUtility::GetKeywordCardSizeIP(boundary_title, 2) : 20;
    if (!EnsureDecodeRoom(slot + slots + 1)) return slot;
    std::memcpy(m_kwdDecodeMem + slot, m_titleArea, static_cast<size_t>(slots) * 8);
    m_kwdDecodeMem[1] = slot;
    return slot + slots;
}

// Reads one line into the card at *slot. Returns the line-reader value; a
// positive value means the card was decoded and *slot moved past its mask slot.
int KwdSubsys::ReadCardLine(const KEYWORD_DATA& card, long long slot, int* slotsUsed) {
    const int status = ReadHarbexFile1Line(m_line.data());
    if (status <= 0) return status;
    *slotsUsed = DecodeBufferedCard(card, slot);
    return status;
}

int KwdSubsys::DecodeBufferedCard(const KEYWORD_DATA& card, long long slot) {
    SetHarbexKeywordVersion1(card.version);
    if (!EnsureDecodeRoom(slot + 1)) return 0;
    return DecodeHarbexCard(card.nfield, m_line.data(), card.fields, m_kwdDecodeMem + slot,
                            reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
           1;
}

// Fills a card from its defaults at slot; returns the slots used, mask included.
static int FillDefaults(KwdSubsys& s, const KEYWORD_DATA& card, long long slot) {
    const int need = KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield);
    if (!s.EnsureDecodeRoom(slot + need + 1)) return 0;
    long long* mem = s.GetDecodeMem();
    return s.DecodeHarbexCardIDDefaultValue(card.nfield, card.fields, mem + slot,
                                            reinterpret_cast<double*>(mem + slot)) +
           1;
}

// ---- One entity per card set, id from the cards -----------------------------------------------

int KwdSubsys::ReadGeneralDataWithId(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                     int subkind, int hasTitle) {
    KeptLines keep(this);
    if (row->ncard < 1) return ReadHarbexFile1Line(m_line.data());  // nothing to read: one line on
    AppendNewIds();
    const int header = HeaderSlots(kind);
    const int idSlot = CardIdSlot(kind);
    const KEYWORD_CARD* titleCard = KwdUtility::GetKindIdlocValue(kind, 3) == 2 ? boundary_title : ca_title;
    m_titleKind = kind;
    const std::string opt = options ? options : "";
    int status = 0;
    for (;;) {
        if (!EnsureDecodeRoom(header + 2)) return status;
        if (!EnsureDecodeRoom(header + 1)) return status;
        long long slot = StartRecord(subkind, header);
        if (hasTitle && !ReadTitleLine(titleCard, &status)) return status;

        int cards = row->ncard;
        bool cutShort = false;
        for (int c = 0; c < cards; ++c) {
            int used = 0;
            status = ReadCardLine(row->cards[c], slot, &used);
            if (status <= 0) {
                if (c == 0) return status;
                const bool lastOnly = row->opcode == kwcode::DefineCpmVent && c == cards - 1;
                if (!lastOnly && CheckHarbexMissingData(row->cards, c, cards))
                    HarbexKeywordError(KERR_MISSING_DATA, group, opt, 0, 0);
                for (int d = c; d < cards; ++d) slot += FillDefaults(*this, row->cards[d], slot);
                cutShort = true;
                break;
            }
            slot += used;
            if (row->opcode == kwcode::DefineCurveStress && c == 0)
                cards = m_kwdDecodeMem[header + 1] == 11 ? row->ncard : row->ncard - 1;
        }

        long long id;
        if (idSlot >= 0) {
            id = m_kwdDecodeMem[idSlot];
        } else {
            id = RunningId(kind, false);
        }
        if (id < 1) {
            HarbexKeywordError(KERR_INVALID_KEYWORD, group, opt, 0, 0);
            GiveUpKeptLines();
        } else {
            if (idSlot >= 0) {
                id = OffsetIdOf(id, kind);
                m_kwdDecodeMem[idSlot] = id;
            }
            if (hasTitle) slot = AppendTitleBlock(slot);
            id = InputIdOverride(kind, id);
            Create_DBNewEntity(id, kind, slot * 8, m_kwdDecodeMem);
        }
        if (cutShort || status <= 0) return status;
    }
}

// ---- One entity per card set, running ids -----------------------------------------------------

int KwdSubsys::ReadGeneralDataNoId(const SUBKEYWORD* row, const std::string& group, const std::string& options,
                                   int kind, int subkind, int hasIdCard, int idCardFromLine) {
    return ReadRunningIdCardSets(row, group, options, kind, subkind, hasIdCard, idCardFromLine, nullptr);
}

int KwdSubsys::ReadGeneralDataNoIdWithTitle(const SUBKEYWORD* row, const std::string& group, const std::string& options,
                                            int kind, int subkind, int hasTitle) {
    return ReadRunningIdCardSets(row, group, options, kind, subkind, 0, 0, hasTitle ? define_title : nullptr);
}

int KwdSubsys::ReadRunningIdCardSets(const SUBKEYWORD* row, const std::string& group, const std::string& options,
                                     int kind, int subkind, int hasIdCard, int idCardFromLine,
                                     const KEYWORD_CARD* titleCard) {
    KeptLines keep(this);
    AppendNewIds();
    const int idSlot = CardIdSlot(kind);
    const int opcode = row->opcode;
    long long next = kind == kDatabaseKind ? subkind : NextFreeId(kind);
    m_titleKind = kind;
    bool anyFields = false;
    for (int c = 0; c < row->ncard; ++c) anyFields = anyFields || CardHasFields(row->cards[c]);
    int status = 0;
    for (int entity = 0;; ++entity) {
        if (!EnsureDecodeRoom(4)) return status;
        long long slot = StartRecord(subkind);
        if (titleCard && !ReadTitleLine(titleCard, &status)) return status;
        int c = 0;
        if (hasIdCard && row->ncard > 0) {
            if (idCardFromLine) {
                int used = 0;
                status = ReadCardLine(row->cards[0], slot, &used);
                if (status <= 0) return status;
                slot += used;
            } else {
                slot += FillDefaults(*this, row->cards[0], slot);
            }
            c = 1;
        }
        int cards = row->ncard;
        const int firstRead = c;
        bool cutShort = false;
        for (; c < cards; ++c) {
            const KEYWORD_DATA& card = row->cards[c];
            if (!CardHasFields(card) && !BlankLineCard(opcode)) {
                slot += FillDefaults(*this, card, slot);  // a card without fields takes no line
                continue;
            }
            int used = 0;
            status = ReadCardLine(card, slot, &used);
            if (status <= 0) {
                if (c == firstRead) return status;
                const bool exempt = (opcode == kwcode::ConstrainedSpr2 && c == 3) ||
                                    (opcode == kwcode::AlePrescribedMotion && c == 1 && !titleCard);
                if (!exempt && CheckHarbexMissingData(row->cards, c, cards))
                    HarbexKeywordError(KERR_MISSING_DATA, group, options, 0, 0);
                cutShort = true;
                break;
            }
            const long long first = slot;
            slot += used;
            if (c == firstRead) {
                // Variants whose card count the first card decides.
                if (opcode == kwcode::BoundaryAmbient)
                    cards = std::min(row->ncard, m_kwdDecodeMem[first + 2] == 4 ? 2 : 1);
                if (opcode == kwcode::DatabaseFrequencyBinaryD3spcm)
                    cards = std::min(row->ncard, m_kwdDecodeMem[first] == 3 ? 2 : 1);
                if (opcode == kwcode::BoundaryTemperatureRsw)
                    cards = std::min(row->ncard, m_kwdDecodeMem[first + 1] == 1 ? 3 : 2);
                if (opcode >= kwcode::DatabaseAbstat && opcode <= kwcode::DatabaseTrhist && card.nfield >= 4 &&
                    m_kwdDecodeMem[first + 3] == 0)
                    m_kwdDecodeMem[first + 3] = 1;
            }
        }

        long long id = next;
        if (idSlot >= 0 && idSlot < slot) {
            id = OffsetIdOf(std::max(m_kwdDecodeMem[idSlot], next), kind);
            m_kwdDecodeMem[idSlot] = id;
        } else if (kind == kind::Rigidwall && m_kwdDecodeMem[2] != 0) {
            m_kwdDecodeMem[2] = OffsetIdOf(m_kwdDecodeMem[2], kind);
            id = std::max(id, m_kwdDecodeMem[2]);
        }
        next = id + 1;
        if (titleCard) slot = AppendTitleBlock(slot);
        Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);

        if (titleCard && (opcode == kwcode::CaseBegin || opcode == kwcode::CaseEnd)) {
            // *CASE_BEGIN and *CASE_END hold one entity each.
            status = ReadHarbexFile1Line(m_line.data());
            return status > 0 ? 0 : status;
        }
        if (!anyFields) return ReadHarbexFile1Line(m_line.data());
        if (cutShort || status <= 0) return status;
    }
}

// ---- *LOAD and *BOUNDARY forms with an ID and HEADING card -------------------------------------

int KwdSubsys::ReadGeneralTitle2Data(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                     int subkind, int idFlag) {
    KeptLines keep(this);
    if (row->ncard < 1) return ReadHarbexFile1Line(m_line.data());  // nothing to read: one line on
    AppendNewIds();
    const std::string opt = options ? options : "";
    long long next = NextFreeId(kind);
    const int titleSlots = KwdUtility::GetKeywordCardSizeIP(boundary_title, 2);
    int status = 0;
    for (;;) {
        if (!EnsureDecodeRoom(4)) return status;
        long long slot = StartRecord(subkind);
        if (idFlag) {
            if (!ReadTitleLine(boundary_title, &status)) return status;
            m_titleArea[0] = OffsetIdOf(m_titleArea[0], kind);
        }
        bool cutShort = false;
        for (int c = 0; c < row->ncard; ++c) {
            int used = 0;
            status = ReadCardLine(row->cards[c], slot, &used);
            if (status <= 0) {
                if (c == 0) return status;
                HarbexKeywordError(KERR_MISSING_DATA, group, opt, 0, 0);
                cutShort = true;
                break;
            }
            slot += used;
        }
        if (idFlag && EnsureDecodeRoom(slot + titleSlots + 1)) {
            std::memcpy(m_kwdDecodeMem + slot, m_titleArea, static_cast<size_t>(titleSlots) * 8);
            m_kwdDecodeMem[1] = slot;
            slot += titleSlots;
        }
        Create_DBNewEntity(InputIdOverride(kind, next++), kind, slot * 8, m_kwdDecodeMem);
        if (cutShort || status <= 0) return status;
    }
}

// ---- Keywords whose last cards may be left out ------------------------------------------------

int KwdSubsys::ReadOptionalCards(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                 bool idFromCard, int hasTitle) {
    KeptLines keep(this);
    AppendNewIds();
    const std::string opt = options ? options : "";
    const int opcode = row->opcode;
    const int form3 = KwdUtility::GetForm3OptionCardListIp(opcode);
    const int optional = form3 >= 0 ? std::max(0, static_cast<int>(kwdform3_subkind[form3].col[1])) : 0;
    const int required = std::max(0, row->ncard - optional);
    m_titleKind = kind;
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = StartRecord(subkind);
    int status = 0;
    if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;

    const bool intforFile = opcode == kwcode::DatabaseBinaryIntfor && opt == "BINARY_INTFOR_FILE";
    if (intforFile) m_kwdDecodeMem[1] = static_cast<long long>(kIntforFileMark);
    for (int c = 0; c < row->ncard; ++c) {
        const KEYWORD_DATA& card = row->cards[c];
        if (opcode == kwcode::DatabaseBinaryIntfor && card.fields == dt_binary_intfor_file1 && !intforFile) {
            // Without the _FILE option the file-name card stays empty and takes no line.
            const int k = KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield);
            if (!EnsureDecodeRoom(slot + k + 1)) return status;
            std::memset(m_kwdDecodeMem + slot, 0, static_cast<size_t>(k + 1) * 8);
            slot += k + 1;
            continue;
        }
        int used = 0;
        status = ReadCardLine(card, slot, &used);
        if (status <= 0) {
            if (c < required) {
                if (!idFromCard || CheckHarbexMissingData(row->cards, c, row->ncard - 1))
                    HarbexKeywordError(KERR_MISSING_DATA, group ? group : "", opt, 0, 0);
                return status;
            }
            break;
        }
        slot += used;
    }
    long long id;
    if (idFromCard) {
        id = OffsetIdOf(m_kwdDecodeMem[2], kind);
        m_kwdDecodeMem[2] = id;
    } else {
        id = (kind == kControlKind || kind == kDatabaseKind) ? subkind : RunningId(kind, false);
    }
    if (hasTitle) slot = AppendTitleBlock(slot);
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    return status;
}

int KwdSubsys::ReadOptionalCardDataWithoutID(const SUBKEYWORD* row, const char* group, char* options, int kind,
                                             int subkind) {
    return ReadOptionalCards(row, group, options, kind, subkind, false, 0);
}

int KwdSubsys::ReadOptionalCardDataWithID(const SUBKEYWORD* row, const char* group, char* options, int kind,
                                          int subkind, int hasTitle) {
    return ReadOptionalCards(row, group, options, kind, subkind, true, hasTitle);
}

// ---- A whole keyword read from its group table ------------------------------------------------

int KwdSubsys::ReadOneKwdData(const SUBKEYWORD* group, const SUBKEYWORD* aliases, const char* mainWord, char* options) {
    KeptLines keep(this);
    const std::string word = mainWord ? mainWord : "";
    int titleFound = 0;
    char* rest = TakeOutKeywordString(options, "TITLE", &titleFound);
    int rowIndex;
    if (!options) {
        rowIndex = (word == "PART" || word == "NODE" || word == "KEYWORD") ? 0 : -1;
    } else {
        rowIndex = rest ? MatchSubKeyword(rest, group, aliases) : -1;
    }
    if (rowIndex < 0 || !group) return HarbexKeywordError(KERR_INVALID_KEYWORD, word, options ? options : "", 0, 1);
    const SUBKEYWORD* row = &group[rowIndex];
    if (row->opcode == kwcode::SetNodeAdd) return 0;
    if (row->ncard < 1) return ReadHarbexFile1Line(m_line.data());
    const int kind = row->opcode / 1000;
    SetKindRead(kind);
    AppendNewIds();
    const int header = HeaderSlots(kind);
    const int idSlot = CardIdSlot(kind);
    const std::string opt = options ? options : "";
    int status = 0;
    for (int set = 0;; ++set) {
        if (!EnsureDecodeRoom(header + 2)) return status;
        StartRecord(rowIndex + 1);
        long long slot = header;
        for (int c = 0; c < row->ncard; ++c) {
            int used = 0;
            status = ReadCardLine(row->cards[c], slot, &used);
            if (status <= 0) {
                if (set == 0 && c == 0) HarbexKeywordError(KERR_MISSING_DATA, word, opt, 0, 0);
                return status;
            }
            slot += used;
        }
        long long id = idSlot >= 0 ? OffsetIdOf(m_kwdDecodeMem[idSlot], kind) : 0;
        if (id < 1) id = RunningId(kind, false);
        if (idSlot >= 0) m_kwdDecodeMem[idSlot] = id;
        Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    }
}
