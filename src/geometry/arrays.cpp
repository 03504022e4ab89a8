// KwdGeometry: node, element and part rows for the API, copied from the node, part and element
// tables.
//
// Rows follow the sorted id list of their kind. Node places hold internal node numbers and the
// part place the internal part number (0 when the part does not exist). An edit that changed
// nodes, elements or parts marks the tables stale; the next query here first runs the table
// build that the edit deferred. No query writes more rows than the kind's count.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "geometry/internal.h"
#include "schema/kinds.h"

using namespace kwdgeom;

namespace {

constexpr int kPartInfoBytes = 128;
constexpr int kPartHeadingAt = 40;

// Copies at most `count` rows of a table to out; the number copied.
template <typename Row>
int CopyRows(const std::vector<Row>& table, long long count, char* out) {
    const size_t n = static_cast<size_t>(std::clamp<long long>(count, 0, static_cast<long long>(table.size())));
    if (n > 0) std::memcpy(out, table.data(), n * sizeof(Row));
    return static_cast<int>(std::min<size_t>(n, INT_MAX));
}

}  // namespace

void KwdGeometry::RefreshStaleTables() {
    if (!m_stale) return;
    m_stale = false;
    // The same build as at the end of a load; parts it makes are the edit's effect. What it
    // logs goes to a log file of its own, closed again like the log of a load.
    const bool logOpen = m_log.IsLogOpen();
    BuildGeometryTables();
    if (!logOpen) m_log.CloseLogFile();
}

int KwdGeometry::GetNodeData(char* out, bool useTable) {
    RefreshStaleTables();
    const long long n = m_store.LastCount(kind::Node, nullptr);
    if (!out || n <= 0) return 0;
    if (useTable && m_tables.built) return CopyRows(m_tables.nodes, n, out);
    // From the store: row i-1 is node i, its id kept when its record cannot be read.
    const int idSlot = KwdUtility::GetKindIdlocValue(kind::Node, 1);
    RecordSlots record(m_store, kind::Node, RecordSlots::kPass);
    KWD_Node* rows = reinterpret_cast<KWD_Node*>(out);
    for (long long i = 1; i <= n; ++i) {
        KWD_Node node;
        node.id = m_store.InternToExtern(i, kind::Node);
        if (record.Read(i)) {
            node.x = record.Real(idSlot + 1);
            node.y = record.Real(idSlot + 2);
            node.z = record.Real(idSlot + 3);
        }
        rows[i - 1] = node;
    }
    return static_cast<int>(std::min<long long>(n, INT_MAX));
}

int KwdGeometry::GetPartInfo(char* out) {
    RefreshStaleTables();
    const long long n = m_store.LastCount(kind::Part, nullptr);
    if (!out || n <= 0) return 0;
    if (!m_tables.built) {  // no tables yet: rows from the store
        m_tables.parts.clear();
        SyncPartRows();
    }
    const long long rows = std::min<long long>(n, static_cast<long long>(m_tables.parts.size()));
    for (long long i = 0; i < rows; ++i) {
        const KwdPartRow& part = m_tables.parts[static_cast<size_t>(i)];
        char* row = out + i * kPartInfoBytes;
        std::memcpy(row, &part.id, sizeof part.id);
        kwdtypes::CopyCut(row + kPartHeadingAt, kPartInfoBytes - kPartHeadingAt, part.heading);
    }
    return static_cast<int>(std::min<long long>(rows, INT_MAX));
}

int KwdGeometry::GetElemetConns(char* out, int type) {
    static const int kKinds[] = {0, kind::BeamElem, kind::ShellElem, kind::SolidElem, kind::TshellElem, kind::Sphnode};
    if (!out || type < 1 || type > 5) return 0;
    RefreshStaleTables();
    const int kind = kKinds[type];
    const long long n = m_store.LastCount(kind, nullptr);
    if (n <= 0) return 0;
    if (m_tables.built) {
        switch (type) {
            case 1:
                return CopyRows(m_tables.beams, n, out);
            case 2:
                return CopyRows(m_tables.shells, n, out);
            case 3:
                return CopyRows(m_tables.solids, n, out);
            case 4:
                return CopyRows(m_tables.tshells, n, out);
            default:
                return CopyRows(m_tables.sph, n, out);
        }
    }
    // No tables: the kind's reader fills the caller's rows, and only those (no part rows, no
    // parts made, no messages).
    m_tables.quiet = true;
    switch (type) {
        case 1:
            ReadKeywordBeams(out);
            break;
        case 2:
            ReadKeywordShells(out);
            break;
        case 3:
            ReadKeywordSolids(out);
            break;
        case 4:
            ReadKeywordTshells(out);
            break;
        default:
            ReadKeywordSphNodes(out);
            break;
    }
    m_tables.quiet = false;
    return static_cast<int>(std::min<long long>(n, INT_MAX));
}
