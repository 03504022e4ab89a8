// KwdSubsys: the *INCLUDE keywords and the files they pull in. An included
// file is read at once, as a child subsystem, while this file waits; it is
// found beside the deck or in the *INCLUDE_PATH folders (never beside the
// including file), read only when it is a regular file, and refused when it
// is this file or one of the files that include it. A plain include passes
// this file's id offsets on; *INCLUDE_TRANSFORM, *INCLUDE_AUTO_OFFSET(_USER)
// and *INCLUDE_TRIM bring their own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/deck_format.h"
#include "store/entity_store.h"
#include "store/input_files.h"
#include "store/log.h"

using namespace kwdreader;

namespace {

// Turns the *INCLUDE family into stored records and reads the files they name. ReadHarbexInclude
// picks the option row, and ReadIncludeData sends it either to the file-list reader or to a reader
// for paths, multiscale, unit cells or named entities. Every reader decodes cards into
// m_kwdDecodeMem after a two-slot header, where each card is followed by one extra slot. It stores
// the record in append mode and merges the kind's ids. Options that load files store their record
// first, with the id predicted from Files().NextId(). They then call ReadHarbexIncludeFile_Kwd,
// which resolves the path through BuildIncludeFileName and the m_context.readInclude callback. The
// stored record is patched whenever the returned id differs from the predicted one.
constexpr int kIncludeKind = kind::Include;
constexpr int kMultiscaleKind = kind::IncludeMultiscale;
constexpr int kDualceseKind = kind::DualceseModel;
constexpr int kNodeKind = kind::Node;

constexpr int kInclude = kwcode::Include, kCosim = kwcode::IncludeCosim, kIspg = kwcode::IncludeIspg,
              kPath = kwcode::IncludePath, kPathRelative = kwcode::IncludePathRelative, kTrim = kwcode::IncludeTrim,
              kTransform = kwcode::IncludeTransform, kAutoOffset = kwcode::IncludeAutoOffset,
              kAutoOffsetUser = kwcode::IncludeAutoOffsetUser, kUnitCell = kwcode::IncludeUnitcell,
              kMultiscale = kwcode::IncludeMultiscale, kDualceseModel = kwcode::DualceseModel;

// These options list one file per data line and are read by ReadRepeatIncludeData with this file's
// m_idOffsets.
bool IsFileList(int code) { return code == kInclude || code == kCosim || code == kIspg; }
// These options load their file with offsets built by IncludeOffsets instead of the including
// file's offsets.
bool LoadsWithOwnOffsets(int code) {
    return code == kTrim || code == kTransform || code == kAutoOffset || code == kAutoOffsetUser;
}

// A regular file that opens for reading. The open does not wait (a FIFO would
// block a plain open) and the type is taken from the opened file itself.
bool IsReadableRegularFile(const std::string& path) {
    if (path.empty()) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO, and O_CLOEXEC keeps the descriptor out of
    // any child process.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // fstat on the open descriptor checks the very file that was opened, not a path that could
    // change between two calls.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

std::string Trimmed(const std::string& s) {
    std::string t = s;
    TrimInPlace(t);
    return t;
}

std::string RightTrimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// Reads at most n slots of 8 bytes as text and stops at the first zero byte. For example, n = 3
// gives at most 24 characters, and a negative n gives an empty string.
std::string TextAt(const long long* slots, long long n) {
    const char* p = reinterpret_cast<const char*>(slots);
    return std::string(p, strnlen(p, static_cast<size_t>(std::max(0LL, n)) * 8));
}

inline bool IsTextField(const KEYWORD_CARD& f) { return f.type == FT_TEXT || f.type == FT_KEPT_TEXT; }
inline int CardSlots(const KEYWORD_DATA& card) { return KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield); }

// Rewrites slots of a stored record in place of the record; the rest stays as stored.
void PatchStored(EntityStore& store, int kind, long long id, const std::vector<std::pair<long long, long long>>& slots,
                 bool lowWord1) {
    if (slots.empty()) return;
    char* raw = nullptr;
    long long size = 0;
    RecordRead read = RecordRead::Into(&raw, true);
    if (!store.FetchById(id, kind, read) || !raw) return;
    size = read.size;
    long long* rec = reinterpret_cast<long long*>(raw);
    bool changed = false;
    for (const auto& s : slots) {
        if (s.first < 1 || s.first >= size / 8) continue;
        long long v = s.second;
        // Word 1 of a count-form record keeps its area position and flags above bit 15.
        if (s.first == 1 && lowWord1) v = (rec[1] & ~0xFFFFLL) | (v & 0xFFFF);
        if (rec[s.first] != v) {
            rec[s.first] = v;
            changed = true;
        }
    }
    if (changed) store.EntityReplace(id, kind, size, rec);
    std::free(raw);
}

}  // namespace

// ---- Group reader -------------------------------------------------------------------------------

bool KwdSubsys::KeywordLineAsksLongFiles() const {
    // "*INCLUDE +": the files the keyword names are in long format. The keyword
    // line is still in the line buffer when a reader starts.
    const char* line = m_line.data();
    // Only a keyword line counts. Any '+' after its first blank asks for long files, so "*INCLUDE
    // +" gives true and "*INCLUDE" gives false.
    if (line[0] != '*') return false;
    const char* blank = std::strchr(line, ' ');
    return blank && std::strchr(blank, '+');
}

int KwdSubsys::ReadHarbexInclude(char* options) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = -1;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup("INCLUDE", &aliases, &kgroup);
    if (!group) return HarbexKeywordError(KERR_INVALID_KEYWORD, "INCLUDE", options ? options : "", 0, 1);
    m_includeLongFiles = KeywordLineAsksLongFiles();
    int row = -1;
    // Options are matched from a member copy, because MatchSubKeyword works on a writable buffer.
    if (options && options[0]) {
        m_optionText.assign(options);
        row = MatchSubKeyword(&m_optionText[0], group, aliases);
        if (row < 0) return HarbexKeywordError(KERR_INVALID_KEYWORD, "INCLUDE", options, 0, 1);
    } else {
        // Without options, the plain *INCLUDE row is searched. The group ends at the first row
        // with no cards.
        for (int i = 0; group[i].ncard > 0 && row < 0; ++i)
            if (group[i].opcode == kInclude) row = i;
        if (row < 0) return HarbexKeywordError(KERR_INVALID_KEYWORD, "INCLUDE", "", 0, 1);
    }
    // The kind is the opcode's thousands, and the subkind passed on is the row index plus 1.
    SetKindRead(group[row].opcode / 1000);
    return ReadIncludeData(&group[row], options, row + 1);
}

int KwdSubsys::ReadIncludeData(const SUBKEYWORD* row, char* options, int subkind) {
    const int code = row->opcode;
    // File lists set and merge their own id mode, so they return before append mode is set here.
    if (IsFileList(code)) return ReadRepeatIncludeData(row, options, kIncludeKind, subkind);
    const int kind = code == kMultiscale ? kMultiscaleKind : kIncludeKind;
    AppendNewIds();
    int status;
    if (code == kPath || code == kPathRelative)
        status = ReadIncludePaths(row, kind, subkind);
    else if (code == kMultiscale)
        status = ReadIncludeMultiscale(row, options, kind, subkind);
    else if (code == kUnitCell)
        status = ReadIncludeUnitCell(row, options, kind, subkind);
    else
        status = ReadIncludeEntities(row, options, kind, subkind);
    // The merge follows every reader below, including those that failed partway.
    MergeNewIds(kind);
    return status;
}

// ---- Options stored as read -------------------------------------------------------------------

int KwdSubsys::ReadIncludePaths(const SUBKEYWORD* row, int kind, int subkind) {
    // Decodes every data line with the same card until a keyword line. Each line is followed by
    // one extra slot, and the record is stored only when some line was decoded past the header, so
    // an empty *INCLUDE_PATH stores nothing.
    char* line = m_line.data();
    const KEYWORD_DATA& card = row->cards[0];
    if (!EnsureDecodeRoom(4)) return -1;
    long long slot = StartRecord(subkind);
    int status = ReadHarbexFile1Line(line);
    while (status > 0) {
        SetHarbexKeywordVersion1(card.version);
        slot += DecodeHarbexCard(card.nfield, line, card.fields, m_kwdDecodeMem + slot,
                                 reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
                1;
        status = ReadHarbexFile1Line(line);
    }
    if (slot > 2) {
        StoreAtNextId(kind, slot);
    }
    return status;
}

// Every card of the row needs a data line. A missing line reports an error and stores nothing.
int KwdSubsys::ReadIncludeMultiscale(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    char* line = m_line.data();
    if (!EnsureDecodeRoom(4)) return -1;
    long long slot = StartRecord(subkind);
    int status = 0;
    for (int c = 0; c < row->ncard; ++c) {
        status = ReadHarbexFile1Line(line);
        if (status <= 0) {
            HarbexKeywordError(KERR_MISSING_DATA, "INCLUDE", options ? options : "", 0, 0);
            return status;
        }
        const KEYWORD_DATA& card = row->cards[c];
        SetHarbexKeywordVersion1(card.version);
        slot += DecodeHarbexCard(card.nfield, line, card.fields, m_kwdDecodeMem + slot,
                                 reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
                1;
    }
    // The record's id comes from the kind's id field shifted by this file's offset, when that
    // field lies inside the decoded record. Otherwise the next free id is used.
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    long long id = NextFreeId(kind);
    if (idSlot >= 2 && idSlot < slot) {
        m_kwdDecodeMem[idSlot] = OffsetIdOf(m_kwdDecodeMem[idSlot], kind);
        id = m_kwdDecodeMem[idSlot];
    }
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    MergeNewIds(kind);
    return status;
}

// Each card but the last is read once, and the last card repeats until a keyword line. A row with
// no cards is refused.
int KwdSubsys::ReadIncludeUnitCell(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    char* line = m_line.data();
    if (!EnsureDecodeRoom(4) || row->ncard < 1) return -1;
    long long slot = StartRecord(subkind);
    int status = 0;
    for (int c = 0; c + 1 < row->ncard; ++c) {
        status = ReadHarbexFile1Line(line);
        if (status <= 0) {
            HarbexKeywordError(KERR_MISSING_DATA, "INCLUDE", options ? options : "", 0, 0);
            return status;
        }
        const KEYWORD_DATA& card = row->cards[c];
        SetHarbexKeywordVersion1(card.version);
        slot += DecodeHarbexCard(card.nfield, line, card.fields, m_kwdDecodeMem + slot,
                                 reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
                1;
    }
    // The last card repeats for every further data line.
    const KEYWORD_DATA& last = row->cards[row->ncard - 1];
    status = ReadHarbexFile1Line(line);
    while (status > 0) {
        SetHarbexKeywordVersion1(last.version);
        slot += DecodeHarbexCard(last.nfield, line, last.fields, m_kwdDecodeMem + slot,
                                 reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
                1;
        status = ReadHarbexFile1Line(line);
    }
    StoreAtNextId(kind, slot);
    return status;
}

// ---- Options whose first card names one file ----------------------------------------------------

int KwdSubsys::ReadIncludeFileName(const KEYWORD_DATA& card, std::string* name, long long* slotsUsed) {
    char* line = m_line.data();
    std::string joined;
    long long used = 0;
    if (card.fields == in_include1) {
        // A raw line that ends in " +" continues on the next one.
        std::string text = Trimmed(line);
        // Example: "dir/a +" followed by "b.k" joins to "dir/ab.k". The two characters " +" are
        // dropped with nothing put in their place.
        while (text.size() > 2 && text.compare(text.size() - 2, 2, " +") == 0) {
            joined += text.substr(0, text.size() - 2);
            const int status = ReadHarbexFile1Line(line);
            if (status <= 0) return status;  // the name never ended: nothing is stored
            text = Trimmed(line);
        }
        joined += text;
        // The whole joined name is decoded as one line, so it may be longer than a single line.
        used = DecodeHarbexCard(card.nfield, &joined[0], card.fields, m_kwdDecodeMem + 2,
                                reinterpret_cast<double*>(m_kwdDecodeMem + 2), 2);
        *name = TextAt(m_kwdDecodeMem + 2, used);
        *slotsUsed = used;
        return 1;
    }
    // Any other text card: a decoded name that holds " +" continues.
    for (;;) {
        used = DecodeHarbexCard(card.nfield, line, card.fields, m_kwdDecodeMem + 2,
                                reinterpret_cast<double*>(m_kwdDecodeMem + 2), 2);
        const int firstSlots =
            card.nfield == 1 ? static_cast<int>(used) : KwdUtility::GetKeywordCardSizeIP(card.fields, 1);
        const std::string text = TextAt(m_kwdDecodeMem + 2, firstSlots);
        // " +" anywhere in the decoded field ends that line's part of the name. The text before it
        // is kept without trailing blanks.
        const size_t cont = text.find(" +");
        if (cont == std::string::npos) {
            joined += text;
            break;
        }
        joined += RightTrimmed(text.substr(0, cont));
        const int status = ReadHarbexFile1Line(line);
        if (status <= 0) return status;
    }
    // The joined name goes into the record from slot 2; a lone name field takes the room it needs.
    const int firstSlots = KwdUtility::GetKeywordCardSizeIP(card.fields, 1);
    // A lone name field is widened to hold the whole name plus a zero byte. For a 30-character
    // name that is 30 / 8 + 1 = 4 slots. The mask that followed the decoded card is moved to after
    // the widened field.
    if (card.nfield == 1) {
        const long long mask = m_kwdDecodeMem[2 + used];
        const long long need = std::max<long long>({used, firstSlots, static_cast<long long>(joined.size()) / 8 + 1});
        if (!EnsureDecodeRoom(2 + need + 1)) return -1;
        std::memset(m_kwdDecodeMem + 2, 0, static_cast<size_t>(need) * 8);
        std::memcpy(m_kwdDecodeMem + 2, joined.data(), joined.size());
        m_kwdDecodeMem[2 + need] = mask;
        used = need;
    } else {
        // With more fields, the name is cut to the first field's room less one byte, but *name
        // still returns the full joined name.
        char* first = reinterpret_cast<char*>(m_kwdDecodeMem + 2);
        const size_t room = static_cast<size_t>(firstSlots) * 8;
        std::memset(first, 0, room);
        std::memcpy(first, joined.data(), std::min(joined.size(), room - 1));
    }
    *name = joined;
    *slotsUsed = used;
    return 1;
}

// Fills one offset per kind for the file about to be read. *INCLUDE_TRIM uses the default import
// offsets. *INCLUDE_TRANSFORM uses seven values from its second card and one from its third. The
// automatic options place nodes and elements past the largest ids read so far.
void KwdSubsys::IncludeOffsets(const SUBKEYWORD* row, const long long* cardStart, std::vector<long long>& offsets,
                               bool* importMode) {
    offsets.assign(kKindTableSize, 0);
    const int code = row->opcode;
    // cardStart[c]: slot of card c in the decode buffer, 0 when the option has no such card.
    if (code == kTrim) {
        GetKindImportDefaultOffsetValue(offsets.data());
        return;
    }
    if (code == kTransform) {
        long long eight[8] = {};
        if (cardStart[1] > 0)
            for (int i = 0; i < 7; ++i) eight[i] = m_kwdDecodeMem[cardStart[1] + i];
        if (cardStart[2] > 0) eight[7] = m_kwdDecodeMem[cardStart[2]];
        SetIncludeFileOffset(eight, 1, offsets.data());
        return;
    }
    // *INCLUDE_AUTO_OFFSET(_USER): past the largest node and element ids so far.
    bool nodes = true, elements = true;
    long long nodeFloor = 0, elementFloor = 0;
    // The user form takes node and element floors from its second card. A floor below 1 leaves
    // that part's offsets at 0.
    if (code == kAutoOffsetUser) {
        nodeFloor = cardStart[1] > 0 ? m_kwdDecodeMem[cardStart[1]] : 0;
        elementFloor = cardStart[1] > 0 ? m_kwdDecodeMem[cardStart[1] + 1] : 0;
        nodes = nodeFloor >= 1;
        elements = elementFloor >= 1;
    }
    // The largest id is the larger of the last stored id and the recorded largest id.
    auto largest = [this](int kind) {
        long long last = 0;
        Store().LastCount(kind, &last);
        return std::max(last, Store().GetKindLargestID(kind));
    };
    // If no nodes have been read yet, the node offset stays 0 even when a floor is given.
    if (nodes && Store().IsKindRead(kNodeKind)) {
        MergeNewIds(kNodeKind);
        const long long n = largest(kNodeKind);
        Store().SetKindLargestID(kNodeKind, n);
        offsets[kNodeKind] = std::max(n, nodeFloor);
    }
    if (elements) {
        // m starts at the floor and rises to the largest id over element kinds from SolidElem
        // through 150 and PlotelElem.
        long long m = elementFloor;
        for (int kind = kind::SolidElem; kind <= 150; ++kind) {
            if (Store().IsKindRead(kind)) MergeNewIds(kind);
            m = std::max(m, largest(kind));
        }
        m = std::max(m, largest(kind::PlotelElem));
        // Element ids share one range: every element kind of the file goes past them all.
        for (int kind = kind::SolidElem; kind <= kind::ShellBextPatch; ++kind) {
            offsets[kind] = m;
            if (Store().IsKindRead(kind)) Store().SetKindLargestID(kind, m);
        }
        // These kinds each keep an offset of their own largest id instead of the shared one.
        for (int kind = 150; kind <= kind::InterpolationElem; ++kind) {
            if (!Store().IsKindRead(kind)) continue;
            MergeNewIds(kind);
            offsets[kind] = largest(kind);
        }
    }
    *importMode = true;
}

// Each pass stores one include record and may read its file. It loops until a keyword line, and
// returns at once after a pass whose later cards were cut off.
int KwdSubsys::ReadIncludeEntities(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    (void)options;
    char* line = m_line.data();
    const int code = row->opcode;
    int status = 0;
    for (;;) {
        // A keyword line before the first card ends the keyword without storing anything.
        status = ReadHarbexFile1Line(line);
        if (status <= 0) return status;
        if (!EnsureDecodeRoom(4)) return -1;
        long long slot = StartRecord(subkind);
        std::vector<long long> cardStart(static_cast<size_t>(row->ncard) + 1, 0);

        // The first card names the file.
        std::string name;
        const KEYWORD_DATA& first = row->cards[0];
        cardStart[0] = slot;
        if (first.nfield >= 1 && IsTextField(first.fields[0])) {
            long long used = 0;
            SetHarbexKeywordVersion1(first.version);
            const int r = ReadIncludeFileName(first, &name, &used);
            if (r <= 0) return r;  // a keyword line met while the name continued
            slot += used + 1;
        } else {
            SetHarbexKeywordVersion1(first.version);
            slot += DecodeHarbexCard(first.nfield, line, first.fields, m_kwdDecodeMem + slot,
                                     reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
                    1;
        }

        // Further cards; cards cut off by a keyword line take their defaults.
        bool cut = false;
        // Once a keyword line cuts the cards, it stays in m_line and all remaining cards take
        // their defaults.
        for (int c = 1; c < row->ncard; ++c) {
            const KEYWORD_DATA& card = row->cards[c];
            cardStart[static_cast<size_t>(c)] = slot;
            if (!cut) {
                status = ReadHarbexFile1Line(line);
                cut = status <= 0;
            }
            if (cut) {
                if (!EnsureDecodeRoom(slot + CardSlots(card) + 2)) return -1;
                slot += DecodeHarbexCardIDDefaultValue(card.nfield, card.fields, m_kwdDecodeMem + slot,
                                                       reinterpret_cast<double*>(m_kwdDecodeMem + slot)) +
                        1;
                continue;
            }
            SetHarbexKeywordVersion1(card.version);
            slot += DecodeHarbexCard(card.nfield, line, card.fields, m_kwdDecodeMem + slot,
                                     reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
                    1;
        }
        // MULTISCALE_SPOTWELD names its file on the second card.
        if (name.empty() && row->ncard > 1 && row->cards[1].nfield >= 1 && IsTextField(row->cards[1].fields[0]))
            name = Trimmed(
                TextAt(m_kwdDecodeMem + cardStart[1], KwdUtility::GetKeywordCardSizeIP(row->cards[1].fields, 1)));

        const bool loads = LoadsWithOwnOffsets(code);
        // The child file is expected to get the next subsystem id. That id is written into word 1
        // before the record is stored.
        const int predicted = loads ? Files().NextId() : 0;
        if (loads) m_kwdDecodeMem[1] = predicted;
        const long long id = InputIdOverride(kind, NextFreeId(kind));

        // The offsets are taken from the decoded cards before the record is stored.
        std::vector<long long> offsets;
        bool importMode = false;
        if (loads) {
            // Only the second and third cards' positions are passed on; position 0 marks a card as
            // absent.
            const long long places[3] = {0, row->ncard > 1 ? cardStart[1] : 0, row->ncard > 2 ? cardStart[2] : 0};
            IncludeOffsets(row, places, offsets, &importMode);
        }
        Create_DBNewEntity(id, kind, slot * 8, m_kwdDecodeMem);
        MergeNewIds(kind);

        if (loads) {
            const bool before = DeckFmt().IsImportFile();
            // Import mode is switched on only around the file read when the offsets asked for it.
            if (importMode) DeckFmt().SetImportFile(true);
            const int got = ReadHarbexIncludeFile_Kwd(name, offsets.data());
            // The trimmed file leaves the import mode on; the automatic offsets restore it.
            if (importMode && code != kTrim) DeckFmt().SetImportFile(before);
            // The record names the file that was read, or none.
            if (got != predicted) PatchStored(Store(), kind, id, {{1, got}}, true);
        }
        if (cut) return status;
    }
}

// ---- File lists ---------------------------------------------------------------------------------

int KwdSubsys::ReadRepeatIncludeData(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    (void)options;
    const int code = row->opcode;
    if (!IsFileList(code) && kind != kDualceseKind) return 0;
    if (row->ncard < 1 || !row->cards[0].fields) return 0;
    char* line = m_line.data();
    const KEYWORD_DATA& card = row->cards[0];
    const int nameField = code == kDualceseModel ? 1 : 0;
    if (card.nfield <= nameField) return 0;
    const int nameAt = KwdUtility::GetKeywordCardSizeIP(card.fields, nameField);
    const int cardSlots = CardSlots(card);
    const int width = card.fields[nameField].width;
    m_includeLongFiles = KeywordLineAsksLongFiles();

    AppendNewIds();
    if (!EnsureDecodeRoom(4)) return -1;
    long long slot = StartRecord(subkind);
    // Child files are predicted to take consecutive ids from here in the order they are read.
    const int firstId = Files().NextId();

    struct Block {
        long long idSlot;  // the slot after the card: the file's subsystem id for a final block
        std::string text;
        bool final;
    };
    std::vector<Block> blocks;
    int finals = 0;
    int status = ReadHarbexFile1Line(line);
    while (status > 0) {
        SetHarbexKeywordVersion1(card.version);
        long long used = DecodeHarbexCard(card.nfield, line, card.fields, m_kwdDecodeMem + slot,
                                          reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot);
        // The name region always covers the card's full size, even when fewer slots were decoded.
        used = std::max<long long>(used, cardSlots);
        const long long nameSlots = used - nameAt;
        char* field = reinterpret_cast<char*>(m_kwdDecodeMem + slot + nameAt);
        std::string text = TextAt(m_kwdDecodeMem + slot + nameAt, nameSlots);
        const bool continued = text.find(" +") != std::string::npos;
        if (continued) {
            text = RightTrimmed(text);
        } else if (code != kDualceseModel && !text.empty() && text.size() >= static_cast<size_t>(width) &&
                   text.size() % 8 == 0) {
            // Its terminating zero gets a slot of its own before the id slot.
            text += ' ';
        }
        std::memset(field, 0, static_cast<size_t>(nameSlots) * 8);
        std::memcpy(field, text.data(), std::min(text.size(), static_cast<size_t>(nameSlots) * 8 - 1));
        // Only a line that ends a name takes an id, so a name continued over lines uses a single
        // id.
        if (!continued) m_kwdDecodeMem[slot + used] = firstId + finals++;
        blocks.push_back({slot + used, text, !continued});
        slot += used + 1;
        status = ReadHarbexFile1Line(line);
    }
    if (blocks.empty()) return status;
    const long long id = StoreAtNextId(kind, slot);

    // Each file in turn, with this file's own offsets. A final block ends up
    // with the id of the file read from it, or 0 when none was.
    std::vector<std::pair<long long, long long>> changes;
    std::string name;
    int k = 0;
    for (const Block& b : blocks) {
        if (!b.final) {
            // Example: blocks "a +" and "b.k" read one file named "ab.k".
            name += RightTrimmed(b.text.substr(0, b.text.find(" +")));
            continue;
        }
        name += b.text;
        const int predicted = firstId + k++;
        int got = 0;
        // A blank name reads nothing, so got stays 0 and its id slot is patched to 0.
        if (!Trimmed(name).empty()) got = ReadHarbexIncludeFile_Kwd(name, m_idOffsets.data());
        if (got != predicted) changes.push_back({b.idSlot, got});
        name.clear();
    }
    // All id changes are applied with one fetch and at most one replace.
    PatchStored(Store(), kind, id, changes, false);
    return status;
}

// ---- A file named by a first card (*IGA_INCLUDE_BEZIER) -----------------------------------------

int KwdSubsys::ReadFirstCardIncludeFileData(const SUBKEYWORD* row, const char* group, char* options, int kind,
                                            int subkind) {
    char* line = m_line.data();
    const std::string word = group ? group : "";
    const std::string option = options ? options : "";
    m_includeLongFiles = KeywordLineAsksLongFiles();
    AppendNewIds();
    if (!EnsureDecodeRoom(4) || row->ncard < 1) return -1;
    long long slot = StartRecord(subkind);
    int status = ReadHarbexFile1Line(line);
    if (status <= 0) {
        HarbexKeywordError(KERR_MISSING_DATA, word, option, 0, 0);
        return status;
    }
    const KEYWORD_DATA& first = row->cards[0];
    SetHarbexKeywordVersion1(first.version);
    const long long used = DecodeHarbexCard(first.nfield, line, first.fields, m_kwdDecodeMem + slot,
                                            reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot);
    const std::string name =
        first.nfield >= 1 && IsTextField(first.fields[0])
            ? Trimmed(TextAt(m_kwdDecodeMem + slot,
                             first.nfield == 1 ? used : KwdUtility::GetKeywordCardSizeIP(first.fields, 1)))
            : std::string();
    m_kwdDecodeMem[slot + used] = 1;
    slot += used + 1;
    for (int c = 1; c < row->ncard; ++c) {
        status = ReadHarbexFile1Line(line);
        if (status <= 0) {
            HarbexKeywordError(KERR_MISSING_DATA, word, option, 0, 0);
            return status;
        }
        const KEYWORD_DATA& card = row->cards[c];
        SetHarbexKeywordVersion1(card.version);
        slot += DecodeHarbexCard(card.nfield, line, card.fields, m_kwdDecodeMem + slot,
                                 reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
                1;
    }
    const long long id = StoreAtNextId(kind, slot);
    if (!name.empty() && ReadHarbexIncludeFile_Kwd(name, m_idOffsets.data()) > 0) {
        // The loaded mark is a reader's mark: above the store's bits of word 1.
        char* raw = nullptr;
        long long size = 0;
        // The record is fetched again so the mark is added to word 1 as currently stored.
        if (FetchById(id, kind, RecordRead::Into(&raw, true), &size) && raw) {
            const long long w1 = reinterpret_cast<long long*>(raw)[1];
            std::free(raw);
            PatchStored(Store(), kind, id, {{1, w1 | (1LL << kReaderMarkShift)}}, false);
        }
    }
    return status;
}

// ---- One include file -----------------------------------------------------------------------------

int KwdSubsys::ReadHarbexIncludeFile_Kwd(const std::string& name, const long long* offsets) {
    std::string n = name;
    std::string path;
    const int found = BuildIncludeFileName(n, path);
    // Refusal is checked on the resolved path before any error about a missing file.
    if (Files().RefusesInclude(m_id, m_lineNumber, path, GetLog())) return 0;
    if (!found || !IsReadableRegularFile(path)) {
        HarbexKeywordError(KERR_INCLUDE_NOT_OPEN, "INCLUDE", path, 0, 0);
        return 0;
    }
    const int id = m_context.readInclude ? m_context.readInclude(path, offsets, m_includeLongFiles) : 0;
    // After a child file, this file becomes the current input again.
    Files().SetCurrent(m_id);
    return id;
}

// Returns 1 with path set when a readable file is found. An empty name also returns 1, leaving
// path unchanged. Otherwise it returns 0 with path set to the last path joined to the deck's
// folder, for the error message.
int KwdSubsys::BuildIncludeFileName(std::string& name, std::string& path) {
    std::replace(name.begin(), name.end(), '\\', '/');
    TrimInPlace(name);
    if (name.empty()) return 1;
    const std::string dir = DeckFmt().GetCurPath() ? DeckFmt().GetCurPath() : "";
    // Example: folder "/work" and name "sub\a.k" give "/work/sub/a.k", while an absolute name is
    // used as it is.
    path = name[0] == '/' || dir.empty() ? name : dir + "/" + name;
    if (IsReadableRegularFile(path)) return 1;
    std::string lastWithDir = path;

    // The *INCLUDE_PATH folders read so far, in the order they were stored.
    long long largest = 0;
    const long long n = Store().LastCount(kIncludeKind, &largest);
    std::string folder;
    for (long long index = 1; index <= n; ++index) {
        char* raw = nullptr;
        long long size = 0;
        if (!FetchAt(index, kIncludeKind, RecordRead::Into(&raw), &size) || !raw) continue;
        const long long* rec = reinterpret_cast<const long long*>(raw);
        const long long slots = size / 8;
        const SUBKEYWORD* row =
            slots >= 2 ? KwdUtility::GetSubkeywordRow(include_group, kwdrec::SubkindOf(rec[0])) : nullptr;
        if (!row || (row->opcode != kPath && row->opcode != kPathRelative) || row->ncard < 1) {
            std::free(raw);
            continue;
        }
        const long long entrySlots = CardSlots(row->cards[0]);
        // Each folder entry takes a card's slots plus one slot after it.
        for (long long at = 2; at + entrySlots + 1 <= slots; at += entrySlots + 1) {
            std::string entry = TextAt(rec + at, entrySlots);
            const size_t plus = entry.rfind('+');
            if (plus != std::string::npos) {
                // The folder continues in the next entry.
                entry[plus] = ' ';
                folder += Trimmed(entry);
                continue;
            }
            folder += Trimmed(entry);
            if (folder.empty()) continue;  // an empty entry names no folder
            // A folder written with backslashes gets a backslash before the name. The name already
            // has forward slashes.
            const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
            if (folder.back() != '/' && folder.back() != '\\') folder += separator;
            // Each folder is tried as written, then under the deck's folder. With folder "inc" and
            // deck folder "/work" the tries are "inc/a.k" and then "/work/inc/a.k".
            const std::string a = folder + name;
            folder.clear();
            path = a;
            if (IsReadableRegularFile(a)) {
                std::free(raw);
                return 1;
            }
            if (!dir.empty()) {
                path = lastWithDir = dir + "/" + a;
                if (IsReadableRegularFile(path)) {
                    std::free(raw);
                    return 1;
                }
            }
        }
        std::free(raw);
    }
    path = lastWithDir;
    return 0;
}
