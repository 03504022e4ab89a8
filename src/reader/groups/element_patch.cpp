// KwdSubsys: element readers whose line count a field of the element decides:
// NURBS shell and solid patches, Bezier extraction patches, bearings, and the
// generalized and interpolation elements.
#include <algorithm>
#include <cctype>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"

using namespace kwdreader;

namespace {

// Counts from the deck only drive how many lines are read; a bound keeps
// their products in range.
constexpr long long kCountBound = 1000000;
// Clamps a deck count to the range 0 to kCountBound, so -3 becomes 0 and 5000000 becomes 1000000;
// products of two bounded counts stay near 1e12, well inside long long.
inline long long Bounded(long long v) { return std::max(0LL, std::min(v, kCountBound)); }
// Rounded-up division for a positive divisor, with zero for a non-positive numerator: CeilDiv(17,
// 8) is 3 and CeilDiv(0, 8) is 0.
inline long long CeilDiv(long long a, long long b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// A card of the row and how many lines of it follow.
struct CardRun {
    int card;
    // A run of zero lines reads nothing from that card.
    long long lines;
};

// The id of an element whose id field may be empty: the field plus the
// offset when positive, else one more than the last id given.
long long IdOrNext(long long field, long long offset, long long* last) {
    // A zero or negative field counts as empty, and the offset is not added to the fallback id.
    // With last 40, an empty field gives 41; a field of 5 with offset 100 then gives 105, and last
    // becomes 105.
    const long long id = field > 0 ? field + offset : *last + 1;
    *last = std::max(*last, id);
    return id;
}

}  // namespace

// ---- NURBS patches ------------------------------------------------------------------------------

int KwdSubsys::ReadElementNurbsPatch2D(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                       int hasTitle) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    // Only a row with more than seven cards has cards 6 and 7, which the trimming loop below
    // reads.
    const bool trimmed = row->ncard > 7;
    long long nextId = NextFreeId(kind);
    m_titleKind = kind;
    int warnings = 0;
    int status = 0;
    char* line = m_line.data();
    if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
    // Each pass starts one patch: its first line is decoded through card 0 from slot 2, and the
    // returned count moves slot past the fields filled.
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(4)) return status;
        long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        StartRecord(subkind);
        int used = 0;
        status = ReadCardLine(row->cards[1], slot, &used);
        if (status <= 0) {
            ReportMissingCards(group, options, row->cards, 1, row->ncard);
            return status;
        }
        slot += used;
        const long long* e = m_kwdDecodeMem;
        // The tests below use the raw values, because Bounded would turn a negative count into 0
        // and hide it.
        const long long npr = Bounded(e[4]), pr = Bounded(e[5]), nps = Bounded(e[6]), ps = Bounded(e[7]);
        const bool weights = e[9] != 0;
        // The patch id is read from slot 2 and the part id from slot 3.
        if (e[4] < 1 || e[6] < 1) {
            // No control net: the patch is not stored and the rest of the keyword is passed over,
            // its lines kept as written.
            HarbexKeywordError(KERR_WRONG_DATA, group,
                               Format(" NURBS patch NPR ( %lld ) or NPS ( %lld ) below 1", e[4], e[6]), 0, 0);
            GiveUpKeptLines();
            return ReadHarbexGetKeyword(line);
        }
        // Control points sit eight to a line, one group of lines per NPS row: NPR 10 and NPS 3
        // give 3 * 2 = 6 lines, and six more when weights are given.
        const long long netLines = nps * CeilDiv(npr, 8);
        // Knot vectors hold order plus count plus one values, eight to a line: PR 2 and NPR 10
        // give 13 knots on 2 lines. The runs follow the row's card order 2 to 5.
        const CardRun runs[] = {
            {2, CeilDiv(pr + npr + 1, 8)}, {3, CeilDiv(ps + nps + 1, 8)}, {4, netLines}, {5, weights ? netLines : 0}};
        for (const CardRun& run : runs) {
            for (long long i = 0; i < run.lines; ++i) {
                status = ReadCardLine(row->cards[run.card], slot, &used);
                if (status <= 0) {
                    ReportMissingCards(group, options, row->cards, run.card, row->ncard);
                    return status;
                }
                slot += used;
            }
        }
        if (trimmed) {
            // Trimming curves up to the next keyword: a curve card, after a title card
            // unless the line is a curve card itself.
            while ((status = ReadHarbexFile1Line(line)) > 0) {
                const char* p = line;
                while (*p == ' ') ++p;
                // A line starting with a digit or '&' is itself a curve card: card 6 takes its
                // defaults and card 7 is decoded from this line. Otherwise this line is card 6 and
                // the next line is card 7; if that read fails, the loop stops before card 7.
                if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '&') {
                    slot += FillCardDefaults(row->cards[6], slot);
                } else {
                    slot += DecodeBufferedCard(row->cards[6], slot);
                    status = ReadHarbexFile1Line(line);
                    if (status <= 0) break;
                }
                slot += DecodeBufferedCard(row->cards[7], slot);
            }
        }
        // An id the store already maps is replaced by nextId, and nextId always moves past every
        // id handed out, so two patches in one keyword cannot share an id.
        long long npid = m_kwdDecodeMem[2] + offset;
        if (Store().ExternToIntern(npid, kind) > 0) npid = nextId++;
        m_kwdDecodeMem[2] = npid;
        nextId = std::max(nextId, npid + 1);
        CheckElementPartId(m_kwdDecodeMem[3], options, &warnings);
        // The title block goes after all card data, so slot moves to its end before the entity is
        // stored.
        if (hasTitle) slot = AppendTitleBlock(slot);
        StoreKeptEntity(npid, kind, slot, group, options);
        // The trimming loop has read up to the next keyword, so a trimmed patch ends the keyword
        // and its status is returned as is.
        if (trimmed) return status;
    }
    return status;
}

int KwdSubsys::ReadElementNurbsPatch3D(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    long long nextId = NextFreeId(kind);
    int warnings = 0;
    int stored = 0;
    int status;
    char* line = m_line.data();
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        // Unlike the 2D reader, failures break out of the loop so that the ids of patches already
        // stored are still merged below.
        if (!EnsureDecodeRoom(4)) break;
        long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        StartRecord(subkind);
        int used = 0;
        status = ReadCardLine(row->cards[1], slot, &used);
        if (status <= 0) {
            ReportMissingCards(group, options, row->cards, 1, row->ncard);
            break;
        }
        slot += used;
        const long long* e = m_kwdDecodeMem;
        const long long npr = Bounded(e[4]), pr = Bounded(e[5]), nps = Bounded(e[6]), ps = Bounded(e[7]),
                        npt = Bounded(e[8]), pt = Bounded(e[9]);
        // The weight flag sits in slot 11 here because the third direction adds NPT and PT in
        // slots 8 and 9.
        const bool weights = e[11] != 0;
        if (e[4] < 1 || e[6] < 1) {
            HarbexKeywordError(KERR_WRONG_DATA, group,
                               Format(" NURBS patch NPR ( %lld ) or NPS ( %lld ) below 1", e[4], e[6]), 0, 0);
            GiveUpKeptLines();
            status = ReadHarbexGetKeyword(line);
            break;
        }
        // (npr + 7) / 8 equals CeilDiv(npr, 8) because npr is bounded to zero or more. Each NPS by
        // NPT pair of indices gets its own group of lines.
        const long long netLines = nps * npt * ((npr + 7) / 8);
        // (p + n + 8) / 8 is the ceiling of (p + n + 1) / 8: PR 3 and NPR 5 give 9 knots and 16 /
        // 8 = 2 lines.
        const CardRun runs[] = {{2, (pr + npr + 8) / 8},
                                {3, (ps + nps + 8) / 8},
                                {4, (pt + npt + 8) / 8},
                                {5, netLines},
                                {6, weights ? netLines : 0}};
        bool complete = true;
        for (const CardRun& run : runs) {
            // Once a read fails, complete stays false and every later run reads nothing, so no
            // card after the missing one is touched.
            for (long long i = 0; i < run.lines && complete; ++i) {
                status = ReadCardLine(row->cards[run.card], slot, &used);
                if (status <= 0) {
                    ReportMissingCards(group, options, row->cards, run.card, row->ncard);
                    complete = false;
                } else {
                    slot += used;
                }
            }
        }
        if (!complete) break;
        long long npeid = m_kwdDecodeMem[2] + offset;
        if (Store().ExternToIntern(npeid, kind) > 0) npeid = nextId++;
        m_kwdDecodeMem[2] = npeid;
        nextId = std::max(nextId, npeid + 1);
        CheckElementPartId(m_kwdDecodeMem[3], options, &warnings);
        // Only patches the store accepts are counted, and MergeNewIds runs only when at least one
        // was.
        if (StoreKeptEntity(npeid, kind, slot, group, options) > 0) ++stored;
    }
    if (stored) MergeNewIds(kind);
    return status;
}

// ---- Bezier extraction patches ----------------------------------------------------------------

int KwdSubsys::ReadElementShellBextPatch(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    // The header is at least two slots, and card 0 is decoded just after it.
    const int header = std::max(2, KwdUtility::GetKindIdlocValue(kind, 2));
    // An id slot below 2 means the record has no id field, so each element gets the largest id so
    // far plus one.
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    long long lastId = Store().GetKindLargestID(kind);
    const char* group = "ELEMENT";
    int status;
    char* line = m_line.data();
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(header + 1)) break;
        long long slot = header + DecodeBufferedCard(row->cards[0], header);
        StartRecord(subkind);
        // The element count comes from the third slot of card 0 and sets how many element blocks
        // follow card 1.
        const long long elements = Bounded(m_kwdDecodeMem[header + 2]);
        int used = 0;
        status = ReadCardLine(row->cards[1], slot, &used);
        if (status <= 0) {
            ReportMissingCards(group, options, row->cards, 1, row->ncard);
            return status;
        }
        // The weight flag is the first field of card 1, read before slot moves past it.
        const bool weights = m_kwdDecodeMem[slot] != 0;
        slot += used;
        for (long long b = 0; b < elements; ++b) {
            // blockCard marks where this element's card 2 starts, so e[1], e[2], e[3] and e[5] are
            // read relative to it.
            const long long blockCard = slot;
            status = ReadCardLine(row->cards[2], slot, &used);
            if (status <= 0) {
                ReportMissingCards(group, options, row->cards, 2, row->ncard);
                return status;
            }
            slot += used;
            const long long* e = m_kwdDecodeMem + blockCard;
            // The point count is the product of both values plus one: 2 and 2 give 9 points, 2
            // lines per row of values, and 9 * 2 = 18 lines of card 7.
            const long long points = (Bounded(e[1]) + 1) * (Bounded(e[2]) + 1);
            const long long rowLines = CeilDiv(points, 8);
            // Cards 3 and 4 are read only when their flags in card 2 are nonzero.
            const CardRun runs[] = {{3, e[3] != 0 ? rowLines : 0},
                                    {4, e[5] != 0 ? rowLines : 0},
                                    {5, rowLines},
                                    {6, weights ? rowLines : 0},
                                    {7, points * rowLines}};
            for (const CardRun& run : runs) {
                for (long long i = 0; i < run.lines; ++i) {
                    status = ReadCardLine(row->cards[run.card], slot, &used);
                    if (status <= 0) {
                        ReportMissingCards(group, options, row->cards, run.card, row->ncard);
                        return status;
                    }
                    slot += used;
                }
            }
        }
        const long long id = IdOrNext(idSlot >= 2 ? m_kwdDecodeMem[idSlot] : 0, offset, &lastId);
        // The resolved id is written back so the stored record carries it instead of the empty
        // field.
        if (idSlot >= 2) m_kwdDecodeMem[idSlot] = id;
        StoreKeptEntity(id, kind, slot, group, options);
    }
    return status;
}

// ---- Bearings ---------------------------------------------------------------------------------

int KwdSubsys::ReadElementBearing(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    const int header = std::max(2, KwdUtility::GetKindIdlocValue(kind, 2));
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    long long lastId = Store().GetKindLargestID(kind);
    m_titleKind = kind;
    const char* group = "ELEMENT";
    int status = 0;
    // The loop ends only through a return: a failed title read, no decode room, or a failed card
    // read.
    for (;;) {
        if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
        if (!EnsureDecodeRoom(header + 1)) return status;
        StartRecord(subkind);
        long long slot = header;
        // Each card of the row takes exactly one line, in row order.
        for (int c = 0; c < row->ncard; ++c) {
            int used = 0;
            status = ReadCardLine(row->cards[c], slot, &used);
            if (status <= 0) {
                // A title without its bearing is reported like a missing card.
                if (c > 0 || hasTitle) ReportMissingCards(group, options, row->cards, c, row->ncard);
                return status;
            }
            slot += used;
        }
        const long long id = IdOrNext(idSlot >= 2 ? m_kwdDecodeMem[idSlot] : 0, offset, &lastId);
        if (idSlot >= 2) m_kwdDecodeMem[idSlot] = id;
        if (hasTitle) slot = AppendTitleBlock(slot);
        StoreKeptEntity(id, kind, slot, group, options);
    }
}

// ---- Generalized and interpolation elements: a counted run of second cards ----------------------

int KwdSubsys::ReadElementCountedLines(const SUBKEYWORD* row, char* options, int kind, int subkind, int perLine) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    const int header = std::max(2, KwdUtility::GetKindIdlocValue(kind, 2));
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    long long lastId = Store().GetKindLargestID(kind);
    int status;
    char* line = m_line.data();
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(header + 4)) break;
        long long slot = header + DecodeBufferedCard(row->cards[0], header);
        StartRecord(subkind);
        // The count comes from the third slot of card 0 and is not bounded here, only the number
        // of lines.
        const long long count = m_kwdDecodeMem[header + 2];
        // Counts of 8 and 10 with eight per line give 1 and 2 lines. Integer division truncates,
        // so a count of 0 still gives 1 line and a count of -20 gives -1, which reads none.
        const long long lines = std::min((count - 1) / perLine + 1, kCountBound);
        for (long long i = 0; i < lines; ++i) {
            int used = 0;
            status = ReadCardLine(row->cards[1], slot, &used);
            if (status <= 0) {
                ReportMissingCards("ELEMENT", options, row->cards, 1, row->ncard);
                return status;
            }
            slot += used;
        }
        const long long id = IdOrNext(idSlot >= 2 ? m_kwdDecodeMem[idSlot] : 0, offset, &lastId);
        if (idSlot >= 2) m_kwdDecodeMem[idSlot] = id;
        StoreKeptEntity(id, kind, slot, "ELEMENT", options);
    }
    return status;
}

int KwdSubsys::ReadElementGeneralShellSolid(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    // Generalized elements list their values eight to a line.
    return ReadElementCountedLines(row, options, kind, subkind, 8);
}

int KwdSubsys::ReadElementInterpolationShellSolid(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    // Interpolation elements list their values four to a line.
    return ReadElementCountedLines(row, options, kind, subkind, 4);
}
