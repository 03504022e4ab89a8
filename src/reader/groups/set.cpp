// KwdSubsys: the *SET group. A set keyword becomes one record: the header
// (slot 2 counts the slots of the set data), the id card, then every list
// line with its mask slot and, when titled, the title block. General sets
// pick each line's layout from its option word, so that every id carries
// its reference kind. Part lists are sorted and packed. Part trees and
// porous sets have readers of their own.
#include <cctype>
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"

using namespace kwdreader;

namespace {

constexpr int kPartList = kwcode::SetPartList;
constexpr int kSegment = kwcode::SetSegment, kSegmentCollect = kwcode::SetSegmentCollect;
constexpr int kPartTree = kwcode::SetPartTree;
constexpr int kPorousAle = kwcode::SetPorousAle, kPorousLagrangian = kwcode::SetPorousLagrangian;
// The id card is decoded from slot 3 on, and slot 2 is filled only after the whole list is read.
constexpr int kSetHeader = 3;  // subkind, title offset, slot count
// Room kept free beyond each list line in the ListRoom checks, so the title block appended after
// the list still fits.
constexpr int kTitleSlots = 20;

// Both tests rely on each group of set kinds lying between its first and last enumerator.
inline bool IsIgaCollect(int kind) { return kind >= kind::SetIgaEdgeCollect && kind <= kind::SetIgaPointCollect; }
inline bool IsCollect(int kind) { return kind >= kind::SetBeamCollect && kind <= kind::SetTshellCollect; }

// Slots a field takes in the decode buffer: numbers take one, and text takes one per eight
// characters of its stored length, at least one (stored 20 gives ((20-1)>>3)+1 = 3). Any other
// type takes none.
inline int FieldSlots(const KEYWORD_CARD& f) {
    if (f.type == FT_TEXT || f.type == FT_KEPT_TEXT) {
        int stored = f.width;
        KwdUtility::GetStringFieldRealLen(&stored);
        return stored < 1 ? 1 : ((stored - 1) >> 3) + 1;
    }
    return f.type == FT_INT || f.type == FT_REAL || f.type == FT_INT_FROM_REAL ? 1 : 0;
}

// Length of a general line's option word: the first ten characters, or up to
// the first comma of a comma-separated line.
size_t GeneralWordLength(const char* line) {
    // For "PART,3,4" this stops at the comma and gives 4; a fixed-column line gives at most 10.
    size_t n = 0;
    while (n < 10 && line[n] && line[n] != ',') ++n;
    return n;
}

// Reference fields of one decoded line: whether it has any, and whether any holds a positive id.
struct LineIds {
    bool anyReference = false;
    bool anyPositive = false;
    // Set when some reference slot holds zero or a negative value; it can be true together with
    // anyPositive.
    bool anyNotPositive = false;
};

// Walks the fields in layout order and advances the slot offset by FieldSlots, so each reference
// is read at the slot where the decoder put it. Only integer fields with a positive link count as
// references.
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

// Keeps the title flag in m_titleFlag and hands the matched row, kind and subkind to ReadSetData;
// a failed match returns its status before any line is read.
int KwdSubsys::ReadHarbexSet(char* options) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    int title = 0;
    GroupVariant v;
    int status = 0;
    if (!MatchGroupVariant("SET", set_group, set_extra, options, {{"TITLE", &title}}, &v, &status)) return status;
    if (!EnsureDecodeRoom(KwdSubsys::kReaderFrameSlots))
        return HarbexKeywordError(KERR_NO_MEMORY, "SET", v.options ? v.options : "", 0, 1);
    m_titleFlag = title;
    return ReadSetData(v.row, v.options, v.kind, v.subkind, title);
}

// Reads the title line if any, then the id card, then list lines until the read status drops to
// zero or below, building one record in m_kwdDecodeMem that becomes the entity.
int KwdSubsys::ReadSetData(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    const int opcode = row->opcode;
    // Porous and part-tree sets leave here before any line is read; their readers build the record
    // themselves.
    if (opcode == kPorousAle || opcode == kPorousLagrangian)
        return ReadSetPorousData(row, options, kind, subkind, hasTitle);
    if (opcode == kPartTree) return ReadSetPartTreeData(row, options, kind, subkind, hasTitle);

    const std::string opt = options ? options : "";
    char* line = m_line.data();
    int status = 0;
    m_titleKind = kind;
    if (hasTitle) {
        if (!ReadTitleLine(ca_title, &status)) return status;
    }
    status = ReadHarbexFile1Line(line);
    // End of data before the id card: nothing is recorded.
    if (status <= 0) return status;

    StartRecord(subkind, 3);

    // Id card.
    const long long largest = Store().GetKindLargestID(kind);
    long long slot = kSetHeader + DecodeBufferedCard(row->cards[0], kSetHeader);
    long long id;
    // IGA collect sets always get a new id and keep their decoded id slot as read. Other collect
    // sets also get a new id, but their decoded slot is offset as an id of the set kind
    // GetCollectRefSetKind names. Plain sets offset a positive input id and write the final id
    // back.
    if (IsIgaCollect(kind)) {
        id = largest + 1;
    } else if (IsCollect(kind)) {
        m_kwdDecodeMem[kSetHeader] = OffsetIdOf(m_kwdDecodeMem[kSetHeader], KwdUtility::GetCollectRefSetKind(kind));
        id = largest + 1;
    } else {
        const long long sid = m_kwdDecodeMem[kSetHeader];
        id = sid > 0 ? OffsetIdOf(sid, kind) : largest + 1;
        m_kwdDecodeMem[kSetHeader] = id;
    }
    const long long listStart = slot;

    // List lines.
    const KEYWORD_DATA& lineCard = row->cards[1];
    // A non-negative row for an empty word is what marks the opcode as a general set whose lines
    // choose their own layout.
    const bool general = KwdUtility::GetSetGeneralCardRow(opcode, "", 0) >= 0;
    const bool segmentCheck = opcode == kSegment || opcode == kSegmentCollect;
    long long lines = 0;
    bool anyReference = false, anyPositive = false;
    // Size of the last layout used, so the slot count is worked out again only when consecutive
    // lines change layout.
    int cachedCard = -1;
    long long cachedSlots = 0;
    for (;;) {
        status = ReadHarbexFile1Line(line);
        if (status <= 0) break;
        const int card = general ? KwdUtility::GetSetGeneralCardRow(opcode, line, GeneralWordLength(line)) : 1;
        const KEYWORD_DATA& layout = row->cards[card];
        if (card != cachedCard) {
            cachedCard = card;
            // Every layout is sized with the field count of card 1.
            cachedSlots = KwdUtility::GetKeywordCardSizeIP(layout.fields, lineCard.nfield);
        }
        // Room for this line's slots, its mask slot and the title block. If it can't be had,
        // RefuseList ends the keyword before the entity is created.
        if (!ListRoom(slot + cachedSlots + 1 + kTitleSlots)) return RefuseList("SET", opt, id);
        SetHarbexKeywordVersion1(lineCard.version);
        // The version is set from card 1, then raised to the chosen layout's version when that one
        // is newer.
        if (layout.version > lineCard.version) SetHarbexKeywordVersion1(layout.version);
        // The same slots are passed as long long and as double storage; used is the number of
        // slots the line filled.
        const int used = DecodeHarbexCard(lineCard.nfield, line, layout.fields, m_kwdDecodeMem + slot,
                                          reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot);
        const LineIds ids = CheckLineIds(layout.fields, lineCard.nfield, m_kwdDecodeMem + slot);
        // Segment sets report any reference that is zero or negative. Other sets report a line
        // only when none of its references is positive. Reading goes on in both cases.
        if (ids.anyReference) {
            anyReference = true;
            if (ids.anyPositive) anyPositive = true;
            if (segmentCheck) {
                if (ids.anyNotPositive) HarbexKeywordError(KERR_BAD_SEGMENT, "SET", opt, id, 0);
            } else if (!ids.anyPositive) {
                HarbexKeywordError(KERR_ALL_IDS_ZERO, "SET", opt, id, 0);
            }
        }
        // One more slot per line is kept for the line's mask slot.
        slot += used + 1;
        ++lines;
    }

    // Part lists are sorted and packed in place. The returned length, which packing can make
    // smaller, sets the new end of the list.
    if (opcode == kPartList && lines > 0) {
        const long long listSlots = slot - listStart;
        slot = listStart + ReadHarbexSetData_PartListSort(1, static_cast<int>(listSlots), m_kwdDecodeMem + listStart,
                                                          static_cast<int>(listStart));
    }
    // Written before the title block is appended, so slot 2 counts the set data without the title.
    m_kwdDecodeMem[2] = slot;
    if (hasTitle) slot = AppendTitleBlock(slot);
    // slot * 8 is the byte size, at eight bytes a slot.
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    EndList();
    // Checked after the entity is created, so an empty set, or one whose references are all zero
    // or negative, is still stored and only reported.
    if (lines == 0 || (anyReference && !anyPositive)) HarbexKeywordError(KERR_EMPTY_SET, "SET", opt, id, 0);
    // The last read status, zero or below, is what the caller gets.
    return status;
}

// Reads a DUALCESE set like a plain set, but with one fixed layout for every list line, no
// reference checks and no mask slot. An input id of zero or less takes NextFreeId.
int KwdSubsys::ReadHarbexDualceseSetData(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    m_titleKind = kind;
    const std::string opt = options ? options : "";
    char* line = m_line.data();
    int status = 0;
    if (hasTitle && !ReadTitleLine(dualcese_title1, &status)) return status;
    status = ReadHarbexFile1Line(line);
    // A row with fewer than two cards has no list layout, so this returns with the id line read
    // and nothing recorded.
    if (status <= 0 || row->ncard < 2) return status;
    if (!EnsureDecodeRoom(kSetHeader + 1)) return status;
    StartRecord(subkind, 3);
    long long slot = kSetHeader + DecodeBufferedCard(row->cards[0], kSetHeader);
    const long long sid = m_kwdDecodeMem[kSetHeader];
    const long long id = sid > 0 ? OffsetIdOf(sid, kind) : NextFreeId(kind);
    m_kwdDecodeMem[kSetHeader] = id;

    const KEYWORD_DATA& lineCard = row->cards[1];
    // The +1 is only spare room in the check below; the slot advance uses just what the card
    // decodes.
    const long long lineSlots = KwdUtility::GetKeywordCardSizeIP(lineCard.fields, lineCard.nfield) + 1;
    for (;;) {
        status = ReadHarbexFile1Line(line);
        if (status <= 0) break;
        line = m_line.data();
        if (!ListRoom(slot + lineSlots + kTitleSlots)) return RefuseList("DUALCESE", opt, id);
        slot += DecodeBufferedCard(lineCard, slot);
    }
    m_kwdDecodeMem[2] = slot;
    if (hasTitle) slot = AppendTitleBlock(slot);
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    EndList();
    return status;
}

// Part trees: every card but the last is read once into the record after the kind's header slots,
// then the last card repeats until the data ends. No title block or slot count is written, and the
// title flag is not used.
int KwdSubsys::ReadSetPartTreeData(const SUBKEYWORD* row, char* options, int kind, int subkind, int /*hasTitle*/) {
    const std::string opt = options ? options : "";
    const int header = Store().HeaderSlots(kind);
    StartRecord(subkind, 3);
    long long slot = header;
    int status = 0;
    const int leading = row->ncard - 1;
    for (int c = 0; c < leading; ++c) {
        status = DefineCard(row, c, &slot);
        // A missing first card is a normal end; a missing later card is reported as missing data.
        if (status <= 0) {
            if (c > 0) HarbexKeywordError(KERR_MISSING_DATA, "SET", opt, 0, 0);
            return status;
        }
    }
    const KEYWORD_DATA& tail = row->cards[leading];
    const long long tailSlots = KwdUtility::GetKeywordCardSizeIP(tail.fields, tail.nfield);
    // The kind's id location says where the id lies; without one the tree takes NextFreeId.
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    long long id = idSlot >= 0 ? OffsetIdOf(m_kwdDecodeMem[idSlot], kind) : NextFreeId(kind);
    if (idSlot >= 0) m_kwdDecodeMem[idSlot] = id;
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

// Reads porous sets one after another until the first card of the next set is missing. Each set
// gets its own record, and the next free id advances once per set: three sets with a free id of 7
// are created with 7, 8 and 9 handed to InputIdOverride.
int KwdSubsys::ReadSetPorousData(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    const std::string opt = options ? options : "";
    const int header = Store().HeaderSlots(kind);
    m_titleKind = kind;
    long long next = NextFreeId(kind);
    int status = 0;
    for (;;) {
        // Each titled set has its own title line before its cards.
        if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
        StartRecord(subkind, 3);
        long long slot = header;
        for (int c = 0; c < row->ncard; ++c) {
            status = DefineCard(row, c, &slot);
            // The loop only ends here. A missing first card ends the keyword quietly, and a
            // missing later card is reported.
            if (status <= 0) {
                if (c > 0) HarbexKeywordError(KERR_MISSING_DATA, "SET", opt, 0, 0);
                return status;
            }
        }
        // Only EIDBEG is an id; the first fields of the other cards are reals.
        m_kwdDecodeMem[header] = OffsetIdOf(m_kwdDecodeMem[header], kind);
        if (hasTitle) slot = AppendTitleBlock(slot);
        Create_DBNewEntity(InputIdOverride(kind, next), kind, slot * 8, m_kwdDecodeMem);
        ++next;
    }
}
