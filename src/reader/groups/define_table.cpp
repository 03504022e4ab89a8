// KwdSubsys: tables and curves of the *DEFINE group. Tables and curves share
// kind 1007 and its id space. A plain table whose value lines leave their
// curve ids blank waits for the curves that follow it: each plain
// *DEFINE_CURVE read next fills the next blank id (the table-curve link).
// *DEFINE_TABLE_MATRIX takes its values from a data file named in the card.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/db_file.h"
#include "store/entity_store.h"
#include "store/log.h"

using namespace kwdreader;

namespace {

constexpr const char* kGroup = "DEFINE";
constexpr int kCurveKind = kind::DefineCurve;
constexpr int kPlainCurve = kwcode::DefineCurve;
constexpr int kFirstTable = kwcode::DefineTable, kLastTable = kwcode::DefineTable9d;
constexpr int kFileCurveType = 2;  // TCTYPE of a trim curve read from a file

inline int CardSlots(const KEYWORD_DATA& card) { return KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield); }
// Slot of field `field` within its card.
inline int FieldAt(const KEYWORD_DATA& card, int field) { return KwdUtility::GetKeywordCardSizeIP(card.fields, field); }

inline void PutReal(long long* slot, double v) { std::memcpy(slot, &v, sizeof v); }

// A regular file, opened for reading without waiting; -1 otherwise.
int OpenRegularFile(const std::string& path) {
    if (path.empty()) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

double ValueOf(const std::string& text) { return text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr); }

bool HasNonBlank(const std::string& text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return true;
    return false;
}

}  // namespace

// ---- *DEFINE_TABLE to *DEFINE_TABLE_9D ----------------------------------------------------------

int KwdSubsys::ReadDefineTable(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    CheckNewIds();
    StartRecord(subkind);
    int status = 0;
    if (!DefineTitle(hasTitle, ca_title, kind, &status)) return status;
    long long slot = 2;
    status = DefineCard(row, 0, &slot);
    if (status <= 0) return status;

    const KEYWORD_DATA& valueCard = row->cards[1];
    const int idField = FieldAt(valueCard, 1);
    long long lines = 0, blankIds = 0;
    for (;;) {
        const long long at = slot;
        status = DefineCard(row, 1, &slot);
        if (status <= 0) break;
        ++lines;
        if (m_kwdDecodeMem[at + idField] == 0) ++blankIds;
    }
    if (lines == 0) {
        DefineMissing(row, 1, row->ncard, options);
        return status;
    }
    const long long id = DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    EndList();
    MergeNewIds(kind);
    if (id > 0) {
        m_tableIdForCurves = id;
        m_tableCurvesExpected = blankIds == lines ? static_cast<int>(std::min<long long>(lines, INT_MAX)) : 0;
        m_tableCurvesRead = 0;
    }
    return status;
}

// ---- *DEFINE_CURVE and the variants read like it -------------------------------------------------

int KwdSubsys::ReadDefineCurve(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    CheckNewIds();
    int status = 0;
    long long slot = 2;
    if (!DefineFirstCard(row, options, kind, subkind, hasTitle, &slot, &status)) return status;
    if (row->ncard > 1) {
        for (;;) {
            status = DefineCard(row, 1, &slot);
            if (status <= 0) break;
        }
    }
    const long long id = DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    EndList();
    if (row->opcode == kPlainCurve && id > 0) LinkCurveToPendingTable(id);
    return status;
}

// Writes the curve id into the next blank curve field of the pending table,
// after checking that the stored record is still a table of the curve kind
// and that the value line lies inside it.
void KwdSubsys::LinkCurveToPendingTable(long long curveId) {
    if (m_tableCurvesExpected <= 0 || m_tableIdForCurves <= 0) return;
    auto clear = [this] {
        m_tableIdForCurves = 0;
        m_tableCurvesExpected = 0;
        m_tableCurvesRead = 0;
    };
    const long long index = Store().ExternToIntern(m_tableIdForCurves, kCurveKind);
    if (index < 1) return;  // not stored: the state waits

    KwdDataGetTool view(false);
    long long size = 0;
    if (!FetchAt(index, kCurveKind, RecordRead::Into(view, true), &size)) return;
    const long long* rec = static_cast<const long long*>(view.GetDataPtr());
    const SUBKEYWORD* table =
        rec && size >= 16 ? KwdUtility::GetSubkeywordRow(define_group, kwdrec::SubkindOf(rec[0])) : nullptr;
    if (!table || table->opcode < kFirstTable || table->opcode > kLastTable || table->ncard < 2) {
        clear();  // the id now names something else
        return;
    }
    const unsigned long long w1 = static_cast<unsigned long long>(rec[1]);
    const long long dataEnd =
        (w1 & (kwdrec::kTitleBit | kwdrec::kParamBit)) ? static_cast<long long>(w1 & kwdrec::kTrailMask) : size / 8;
    const KEYWORD_DATA& valueCard = table->cards[1];
    const long long firstLine = 2 + CardSlots(table->cards[0]) + 1;
    const long long lineSlots = CardSlots(valueCard) + 1;
    const long long n = m_tableCurvesRead;
    if (firstLine + lineSlots * (n + 1) > dataEnd) {
        clear();
        return;
    }
    const long long slot = firstLine + lineSlots * n + FieldAt(valueCard, 1);
    Store().EntityWriteSlots(index, kCurveKind, slot, &curveId, sizeof curveId);
    if (++m_tableCurvesRead >= m_tableCurvesExpected) clear();
}

// ---- *DEFINE_TABLE_COMPACT ------------------------------------------------------------------------

int KwdSubsys::ReadDefineTableCompact(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    int status = 0;
    long long slot = 2;
    if (!DefineFirstCard(row, options, kind, subkind, hasTitle, &slot, &status)) return status;
    const KEYWORD_DATA& first = row->cards[0];
    const bool wide = DefineFieldValue(first, 2, 1) > 7;  // NVAR
    const long long flags[3] = {DefineFieldValue(first, 2, 3), DefineFieldValue(first, 2, 4),
                                DefineFieldValue(first, 2, 5)};  // MATHIS, INEXECT, ISCALE
    // Each flag set to 1 brings its card, and its second card for more than seven variables.
    for (int f = 0; f < 3; ++f) {
        if (flags[f] != 1) continue;
        const int card = 1 + 2 * f;
        for (int c = card; c <= card + (wide ? 1 : 0); ++c) {
            status = DefineCard(row, c, &slot);
            if (status <= 0) {
                DefineMissing(row, c, row->ncard, options);
                return status;
            }
        }
    }
    // Points: card 8, with card 9 for more than seven variables.
    long long points = 0;
    for (;;) {
        status = DefineCard(row, 7, &slot);
        if (status <= 0) {
            if (points == 0) DefineMissing(row, 7, row->ncard, options);
            break;
        }
        if (wide) {
            status = DefineCard(row, 8, &slot);
            if (status <= 0) {
                DefineMissing(row, 8, row->ncard, options);
                EndList();
                return status;
            }
        }
        ++points;
    }
    DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    EndList();
    return status;
}

// ---- *DEFINE_TABLE_MATRIX -------------------------------------------------------------------------

int KwdSubsys::ReadDefineTableMatrix(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    StartRecord(subkind);
    int status = 0;
    if (!DefineTitle(hasTitle, ca_title, kind, &status)) {
        DefineMissing(row, 0, row->ncard, options);
        return status;
    }
    char* line = m_line.data();
    status = ReadHarbexFile1Line(line);
    if (status <= 0) {
        DefineMissing(row, 0, row->ncard, options);
        return status;
    }
    // The file name runs from column 11 to the end of the line (after the
    // first comma of a comma-separated line).
    std::string name;
    if (const char* comma = std::strchr(line, ','))
        name = comma + 1;
    else if (std::strlen(line) > 10)
        name = line + 10;
    TrimInPlace(name);
    const std::string written = name;
    long long slot = 2;
    slot += DecodeBufferedCard(row->cards[0], slot);
    const long long card2 = slot;
    status = DefineCard(row, 1, &slot);
    if (status <= 0) {
        DefineMissing(row, 1, row->ncard, options);
        return status;
    }

    const long long nrow = DefineFieldValue(row->cards[1], card2, 0);
    const long long ncol = DefineFieldValue(row->cards[1], card2, 1);
    long long wanted = 0;
    if (nrow < 1 || ncol < 1 || __builtin_mul_overflow(nrow, ncol, &wanted)) {
        // Nothing is sized from counts that cannot hold; the cards are kept.
        HarbexKeywordError(KERR_WRONG_DATA, kGroup, options ? options : "", 0, 0);
        wanted = 0;
    }
    long long found = 0;
    if (wanted > 0) {
        std::string path;
        const bool resolved = BuildIncludeFileName(name, path) != 0;
        const int read = resolved ? ReadTableMatrixValues(path, wanted, &slot, &found) : -1;
        if (read < 0) {
            GetLog().LogMsg(Format("Error - Cannot find *DEFINE_TABLE_MATRIX file: %s", written.c_str()), "");
            return status;
        }
        if (read == 0) return RefuseList(kGroup, options ? options : "", 0);
        if (found != wanted)
            GetLog().LogMsg("Error - The number of values found in the file does not match NROW*NCOL !!", "");
    }
    if (!ListRoom(slot + 1)) return RefuseList(kGroup, options ? options : "", 0);
    m_kwdDecodeMem[slot++] = 0;
    DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    EndList();
    return status;
}

// Reads at most `wanted` values from the file at path into the decode buffer
// from *slot on. A newline or a comma ends a value; the text after the last
// one counts as a value when it holds anything. Records never grow beyond
// the values the file holds. 1 when read, 0 when the values found could not
// get their memory, -1 when the path is not a regular file that opens.
int KwdSubsys::ReadTableMatrixValues(const std::string& path, long long wanted, long long* slot, long long* found) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return -1;
    std::vector<char> chunk(1 << 16);
    std::string text;
    long long count = 0;
    bool full = false;
    bool ok = true;
    auto store = [&](double v) {
        if (!ListRoom(*slot + 1)) return false;
        PutReal(m_kwdDecodeMem + *slot, v);
        ++*slot;
        ++count;
        return true;
    };
    while (!full && ok) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = chunk[static_cast<size_t>(i)];
            if (c != '\n' && c != ',') {
                text += c;
                continue;
            }
            if (count == wanted) {
                full = true;
                break;
            }
            if (!store(ValueOf(text))) {
                ok = false;
                break;
            }
            text.clear();
        }
    }
    ::close(fd);
    if (ok && !full && count < wanted && HasNonBlank(text)) ok = store(ValueOf(text));
    *found = count;
    return ok ? 1 : 0;
}

// ---- Trim and draw-bead curves --------------------------------------------------------------------

int KwdSubsys::ReadDefineCurveTrim(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        long long slot = 2;
        if (!DefineTitle(hasTitle, ca_title, kind, &status) || (status = DefineCard(row, 0, &slot)) <= 0) return status;
        if (DefineFieldValue(row->cards[0], 2, 1) == kFileCurveType) {
            // The curve comes from a file: card 3 follows card 1 at once.
            status = DefineCard(row, 2, &slot);
            DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
            if (status <= 0) return status;
            continue;
        }
        for (;;) {
            status = DefineCard(row, 1, &slot);
            if (status <= 0) break;
        }
        DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
        EndList();
        return status;
    }
}

// ---- *DEFINE_CURVE_SMOOTH -------------------------------------------------------------------------

int KwdSubsys::ReadDefineCurveSmooth(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    int status = 0;
    long long slot = 2;
    if (!DefineFirstCard(row, options, kind, subkind, hasTitle, &slot, &status)) return status;
    DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
    return status;
}

// ---- *DEFINE_CURVE_FEEDBACK -----------------------------------------------------------------------

int KwdSubsys::ReadDefineCurveFeedback(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    int status = 0;
    for (;;) {
        StartRecord(subkind);
        long long slot = 2;
        if (!DefineTitle(hasTitle, ca_title, kind, &status) || (status = DefineCard(row, 0, &slot)) <= 0) return status;
        status = DefineCard(row, 1, &slot);
        if (status <= 0) DefineMissing(row, 1, row->ncard, options);
        DefineStore(DefineFieldId(kind), kind, slot, hasTitle, options);
        if (status <= 0) return status;
    }
}
