// KwdSubsys: the *SET group. A set keyword becomes one record: the header
// (slot 2 counts the slots of the set data), the id card, then every list
// line with its mask slot and, when titled, the title block. General sets
// pick each line's layout from its option word, so that every id carries
// its reference kind. Part lists are sorted and packed. Part trees and
// porous sets have readers of their own.
#include <cctype>
#include <cstring>
#include <string>

#include "model/kwdmodel.h"
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_internal.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

// Opcodes of the variants that ReadSetData handles apart from the general path: part lists are
// sorted after reading, the two segment variants check every reference, and part trees and porous
// sets go to readers of their own.
constexpr int kPartList = 1185001;
constexpr int kSegment = 1186001, kSegmentCollect = 1204001;
constexpr int kPartTree = 1179001;
constexpr int kPorousAle = 1195001, kPorousLagrangian = 1195002;
// The id card is decoded right after these header slots, so the set id always lands in slot
// kSetHeader.
constexpr int kSetHeader = 3;  // subkind, title offset, slot count
// Slots kept free at every room check so that AppendTitleBlock can still add the title block after
// the last list line.
constexpr int kTitleSlots = 20;

// Kinds in this range take a fresh id, the largest id of the kind plus one, and leave the id slot
// as decoded.
inline bool IsIgaCollect(int kind) { return kind >= 1197 && kind <= 1199; }
// Kinds in this range also take a fresh id, but their id slot is shifted by the id offset of the
// matching plain kind from PlainSetKind.
inline bool IsCollect(int kind) { return kind >= 1200 && kind <= 1207; }

// Plain set kind whose id offsets a _COLLECT kind takes (beam, discrete, node,
// part, segment, shell, solid, thick shell).
int PlainSetKind(int collectKind) {
    // Indexed by collectKind - 1200, so only kinds that pass IsCollect may be passed. For example,
    // kind 1203 reads index 3 and gives 1185.
    static const int kPlain[] = {1181, 1183, 1184, 1185, 1186, 1187, 1188, 1189};
    return kPlain[collectKind - 1200];
}

// Counts the 8-byte slots a decoded field fills, which CheckLineIds uses to step from one field's
// value to the next. A text field takes one slot per 8 characters of the length
// GetStringFieldRealLen leaves in `stored`, and at least one slot: 20 characters give ((20 - 1) >>
// 3) + 1 = 3 slots. Number fields take one slot, and any other type takes none.
inline int FieldSlots(const KEYWORD_CARD& f) {
    if (f.type == FT_TEXT || f.type == FT_KEPT_TEXT) {
        int stored = f.width;
        KwdUtility::GetStringFieldRealLen(&stored);
        return stored < 1 ? 1 : ((stored - 1) >> 3) + 1;
    }
    return f.type == FT_INT || f.type == FT_REAL || f.type == FT_INT_FROM_REAL ? 1 : 0;
}

// Layout of a general set's line by its option word: the 1-based card of the row's
// card list. Every word not listed, ALL included, takes card 2.
struct GeneralWord {
    // Compared exactly against the trimmed, lower-cased word, so every spelling needs an entry of
    // its own (a "d" word shares the card of its plain word).
    const char* word;
    // 1-based, as the header comment says; GeneralCard subtracts one before it indexes row->cards.
    int card;
};

// Each list ends with the {nullptr, 0} row that stops GeneralCard's scan.
const GeneralWord kNodeWords[] = {{"salecpt", 3}, {"salefac", 4}, {"part", 5},      {"dpart", 5},
                                  {"node", 6},    {"dnode", 6},   {"box", 7},       {"dbox", 7},
                                  {"vol", 8},     {"dvol", 8},    {"set_shell", 9}, {"set_solid", 10},
                                  {nullptr, 0}};
const GeneralWord kSegmentWords[] = {{"salecpt", 3},   {"salefac", 4},   {"part", 5},       {"dpart", 5},
                                     {"part_io", 5},   {"psldfi", 5},    {"box", 6},        {"dbox", 6},
                                     {"vol", 7},       {"dvol", 7},      {"set_shell", 8},  {"set_solid", 9},
                                     {"set_tshell", 10}, {nullptr, 0}};
const GeneralWord kShellSolidWords[] = {{"salecpt", 3}, {"salefac", 4}, {"elem", 5}, {"delem", 5},
                                        {"box", 6},     {"dbox", 6},    {"part", 7}, {"dpart", 7},
                                        {"set", 8},     {"dset", 8},    {nullptr, 0}};
const GeneralWord kElementWords[] = {{"elem", 3}, {"delem", 3}, {"box", 4}, {"dbox", 4}, {"part", 5},
                                     {"dpart", 5}, {"set", 6},  {"dset", 6}, {nullptr, 0}};
const GeneralWord kPartWords[] = {{"part", 3}, {"dpart", 3}, {"set", 4}, {"dset", 4}, {nullptr, 0}};

struct GeneralRow {
    // A variant whose opcode is missing from kGeneralRows reads every list line with card index 1.
    int opcode;
    const GeneralWord* words;
};

const GeneralRow kGeneralRows[] = {
    {1184005, kNodeWords},       {1202003, kNodeWords},       {1186005, kSegmentWords},
    {1204004, kSegmentWords},    {1187004, kShellSolidWords}, {1205002, kShellSolidWords},
    {1188003, kShellSolidWords}, {1206002, kShellSolidWords}, {1181003, kElementWords},
    {1200002, kElementWords},    {1183003, kElementWords},    {1201002, kElementWords},
    {1189002, kElementWords},    {1207002, kElementWords},    {1185004, kPartWords},
    {1203003, kPartWords},
};

// Linear scan. A null result tells ReadSetData that the variant is not general, so its lines never
// have their option word inspected.
const GeneralWord* GeneralWordsOf(int opcode) {
    for (const GeneralRow& r : kGeneralRows)
        if (r.opcode == opcode) return r.words;
    return nullptr;
}

// 0-based card of the row's list for a general line: its option word,
// lower-cased and trimmed, taken from the first ten characters (or up to
// the first comma of a comma-separated line).
int GeneralCard(const GeneralWord* words, const char* line) {
    // Worked case: the line "  Box, 5" keeps its first ten characters, is cut at the comma to "
    // Box", is trimmed and lower-cased to "box", and in kNodeWords finds card 7, so the function
    // returns 6. The longest listed word, "set_tshell", is exactly ten characters long and still
    // fits.
    const size_t len = std::min<size_t>(std::strlen(line), 10);
    std::string word(line, len);
    const size_t comma = word.find(',');
    if (comma != std::string::npos) word.resize(comma);
    TrimInPlace(word);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const GeneralWord* w = words; w->word; ++w)
        if (word == w->word) return w->card - 1;
    // A word not found in the list, an empty word included, reads with index 1, the same card that
    // non-general variants use.
    return 1;
}

// Reference fields of one decoded line: whether it has any, and whether any holds a positive id.
struct LineIds {
    bool anyReference = false;
    bool anyPositive = false;
    bool anyNotPositive = false;
};

// Only integer fields with a positive link count as references. Each one sets anyPositive or
// anyNotPositive from its slot, so a line that mixes 0 and 5 sets both. Slots are walked with
// FieldSlots in field order.
LineIds CheckLineIds(const KEYWORD_CARD* fields, int n, const long long* slots) {
    LineIds r;
    long long at = 0;
    for (int i = 0; i < n; ++i) {
        const KEYWORD_CARD& f = fields[i];
        if (f.link > 0 && (f.type == FT_INT || f.type == FT_INT_FROM_REAL)) {
            r.anyReference = true;
            if (slots[at] > 0)
                r.anyPositive = true;
            else
                r.anyNotPositive = true;
        }
        at += FieldSlots(f);
    }
    return r;
}

}  // namespace

int KwdSubsys::ReadHarbexSet(char* options) {
    int title = 0;
    GroupVariant v;
    int status = 0;
    // Returns the matcher's status when no SET variant fits the options. A TITLE option word sets
    // `title`, which decides whether a title line is read and a title block appended.
    if (!MatchGroupVariant("SET", set_group, set_extra, options, {{"TITLE", &title}}, &v, &status)) return status;
    // Room for the reader's frame is ensured before any line is read. A failure is reported as out
    // of memory, and no record is made.
    if (!EnsureDecodeRoom(KwdSubsys::kReaderFrameSlots))
        return HarbexKeywordError(KERR_NO_MEMORY, "SET", v.options ? v.options : "", 0, 1);
    m_titleFlag = title;
    return ReadSetData(v.row, v.options, v.kind, v.subkind, title);
}

int KwdSubsys::ReadSetData(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    // Porous sets and part trees are sent to their own readers before any line is read, so the
    // steps below apply only to list sets.
    m_model->SetIdUpdateFlag(0);
    const int opcode = row->opcode;
    if (opcode == kPorousAle || opcode == kPorousLagrangian)
        return ReadSetPorousData(row, options, kind, subkind, hasTitle);
    if (opcode == kPartTree) return ReadSetPartTreeData(row, options, kind, subkind, hasTitle);

    // Copied once so that every error report below can name the options, with an empty string when
    // none were given.
    const std::string opt = options ? options : "";
    char* line = m_line.data();
    int status = 0;
    m_titleKind = kind;
    // The title line comes before the id card. If it cannot be read, the reader stops with its
    // status and makes no record.
    if (hasTitle) {
        if (!ReadTitleLine(ca_title, &status)) return status;
    }
    // A missing id card ends the keyword with that status and creates no record.
    status = ReadHarbexFile1Line(line);
    if (status <= 0) return status;

    // Slot 2 stays 0 until the list is complete, and then it receives the slot count.
    m_kwdDecodeMem[0] = subkind;
    m_kwdDecodeMem[1] = 0;
    m_kwdDecodeMem[2] = 0;

    // Id card.
    const long long largest = m_model->GetKindLargestID(kind);
    // `slot` now points just past the id card and is where the first list line will be decoded.
    long long slot = kSetHeader + DecodeBufferedCard(row->cards[0], kSetHeader);
    long long id;
    // Choosing the id. For a plain kind, a card id of 10 with an id offset of 1000 gives 1010,
    // which is written back into the id slot. A card id of 0 or below gives largest + 1 instead.
    if (IsIgaCollect(kind)) {
        id = largest + 1;
    } else if (IsCollect(kind)) {
        m_kwdDecodeMem[kSetHeader] += GetIdOffset(PlainSetKind(kind));
        id = largest + 1;
    } else {
        const long long sid = m_kwdDecodeMem[kSetHeader];
        id = sid > 0 ? sid + GetIdOffset(kind) : largest + 1;
        m_kwdDecodeMem[kSetHeader] = id;
    }
    // Kept so that the part-list sort can work on the list slots alone, without the header or the
    // id card.
    const long long listStart = slot;

    // List lines.
    const KEYWORD_DATA& lineCard = row->cards[1];
    const GeneralWord* generalWords = GeneralWordsOf(opcode);
    // Segment sets report a bad segment as soon as any reference on a line is not positive. Other
    // sets complain only when no reference on the line is positive.
    const bool segmentCheck = opcode == kSegment || opcode == kSegmentCollect;
    long long lines = 0;
    bool anyReference = false, anyPositive = false;
    // The slot size depends only on the chosen card, so it is recomputed only when a line picks a
    // different card from the line before it. The size is taken with the field count of card 1
    // even when another card's layout is used.
    int cachedCard = -1;
    long long cachedSlots = 0;
    for (;;) {
        // The first read that returns 0 or less ends the list, and that status is also what the
        // function returns.
        status = ReadHarbexFile1Line(line);
        if (status <= 0) break;
        const int card = generalWords ? GeneralCard(generalWords, line) : 1;
        const KEYWORD_DATA& layout = row->cards[card];
        if (card != cachedCard) {
            cachedCard = card;
            cachedSlots = KwdUtility::GetKeywordCardSizeIP(layout.fields, lineCard.nfield);
        }
        // The room asked for covers this line's slots, its mask slot and the title block. If it is
        // refused, RefuseList returns and the set is not created.
        if (!ListRoom(slot + cachedSlots + 1 + kTitleSlots)) return RefuseList("SET", opt, id);
        // The version is set to that of the line card, then raised to the chosen layout's version
        // when that one is newer.
        SetHarbexKeywordVersion1(lineCard.version);
        if (layout.version > lineCard.version) SetHarbexKeywordVersion1(layout.version);
        // Integers and reals are decoded into the same slots, viewed through two pointer types.
        const int used = DecodeHarbexCard(lineCard.nfield, line, layout.fields, m_kwdDecodeMem + slot,
                                          reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot);
        // These checks only report errors. The line is kept in the record whatever they find.
        const LineIds ids = CheckLineIds(layout.fields, lineCard.nfield, m_kwdDecodeMem + slot);
        if (ids.anyReference) {
            anyReference = true;
            if (ids.anyPositive) anyPositive = true;
            if (segmentCheck) {
                if (ids.anyNotPositive) HarbexKeywordError(KERR_BAD_SEGMENT, "SET", opt, id, 0);
            } else if (!ids.anyPositive) {
                HarbexKeywordError(KERR_ALL_IDS_ZERO, "SET", opt, id, 0);
            }
        }
        // The extra slot is the line's mask slot: a line that fills 8 slots moves `slot` on by 9.
        slot += used + 1;
        ++lines;
    }

    // The sort returns the packed length of the list, which replaces the slot count read. It is
    // skipped for an empty list.
    if (opcode == kPartList && lines > 0) {
        const long long listSlots = slot - listStart;
        slot = listStart + ReadHarbexSetData_PartListSort(1, static_cast<int>(listSlots), m_kwdDecodeMem + listStart,
                                                          static_cast<int>(listStart));
    }
    // Recorded before the title block is appended, so slot 2 counts only the header, the id card
    // and the list lines.
    m_kwdDecodeMem[2] = slot;
    if (hasTitle) slot = AppendTitleBlock(slot);
    // The record size is given in bytes, at 8 bytes per slot.
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    EndList();
    // Reported after the record has been created, when there were no list lines at all or when
    // every reference in the set was zero or negative.
    if (lines == 0 || (anyReference && !anyPositive)) HarbexKeywordError(KERR_EMPTY_SET, "SET", opt, id, 0);
    return status;
}

int KwdSubsys::ReadSetPartTreeData(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*hasTitle*/) {
    const std::string opt = options ? options : "";
    // Part trees decode their cards from the model's header size for the kind, not from
    // kSetHeader.
    const int header = m_model->HeaderSlots(kind);
    m_kwdDecodeMem[0] = subkind;
    m_kwdDecodeMem[1] = 0;
    m_kwdDecodeMem[2] = 0;
    long long slot = header;
    int status = 0;
    const int leading = row->ncard - 1;
    // Each card before the last is read once. A missing first card ends the keyword quietly, and a
    // later one is reported as missing data.
    for (int c = 0; c < leading; ++c) {
        status = DefineCard(row, c, &slot);
        if (status <= 0) {
            if (c > 0) HarbexKeywordError(KERR_MISSING_DATA, "SET", opt, 0, 0);
            return status;
        }
    }
    const KEYWORD_DATA& tail = row->cards[leading];
    const long long tailSlots = KwdUtility::GetKeywordCardSizeIP(tail.fields, tail.nfield);
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    // When the kind has an id location, the decoded id there is shifted by the id offset and
    // written back. Otherwise the tree takes largest + 1.
    long long id = idSlot >= 0 ? m_kwdDecodeMem[idSlot] + GetIdOffset(kind) : m_model->GetKindLargestID(kind) + 1;
    if (idSlot >= 0) m_kwdDecodeMem[idSlot] = id;
    // The last card repeats, one decoded copy per line, until a read fails.
    for (;;) {
        status = ReadHarbexFile1Line(m_line.data());
        if (status <= 0) break;
        if (!ListRoom(slot + tailSlots + 1)) return RefuseList("SET", opt, id);
        slot += DecodeBufferedCard(tail, slot);
    }
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    EndList();
    return status;
}

int KwdSubsys::ReadSetPorousData(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    const std::string opt = options ? options : "";
    const int header = m_model->HeaderSlots(kind);
    m_titleKind = kind;
    // Porous records take consecutive ids, starting one above the kind's largest id and rising by
    // one for each record.
    long long next = m_model->GetKindLargestID(kind) + 1;
    int status = 0;
    // Each pass reads one whole record, with an optional title line and every card of the row. The
    // loop ends only through the return taken when a card cannot be read, and only a failure after
    // the first card is reported as missing data.
    for (;;) {
        if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
        m_kwdDecodeMem[0] = subkind;
        m_kwdDecodeMem[1] = 0;
        m_kwdDecodeMem[2] = 0;
        long long slot = header;
        for (int c = 0; c < row->ncard; ++c) {
            status = DefineCard(row, c, &slot);
            if (status <= 0) {
                if (c > 0) HarbexKeywordError(KERR_MISSING_DATA, "SET", opt, 0, 0);
                return status;
            }
        }
        // Only EIDBEG is an id; the first fields of the other cards are reals.
        m_kwdDecodeMem[header] += GetIdOffset(kind);
        // The title block is appended after the id shift, and once per record.
        if (hasTitle) slot = AppendTitleBlock(slot);
        Create_DBNewEntity(InputIdOverride(kind, next), kind, slot * 8, m_kwdDecodeMem);
        ++next;
    }
}
