// KwdGeometry: the node, part and element tables, the node-id conversion every element reader
// uses with its two messages, and the section and id queries answered around them.
#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "geometry/internal.h"
#include "schema/kinds.h"
#include "util/format_text.h"

using namespace kwdgeom;

namespace {

constexpr int kZeroNodeMessageLimit = 50;
constexpr int kPartMessageLimit = 50;

// What the node messages call the element's keyword.
const char* Referrer(int kind) {
    switch (kind) {
        case kind::SolidElem:
            return "*ELEMENT_SOLID";
        case kind::ShellElem:
            return "*ELEMENT_SHELL";
        case kind::TshellElem:
            return "*ELEMENT_TSHELL";
        case kind::BeamElem:
            return "*ELEMENT_BEAM";
        case kind::Sphnode:
            return "*ELEMENT_SPH";
        case kind::DiscreteElem:
            return "*ELEMENT_DISCRETE";
        case kind::InertiaElem:
            return "*ELEMENT_INERTIA";
        case kind::SeatbeltElem:
            return "*ELEMENT_SEATBELT";
        case kind::DiscreteSphereElem:
            return "*ELEMENT_DISCRETE_SPHERE";
        default:
            return "";
    }
}

}  // namespace

// ---- Building ----------------------------------------------------------------------------------

void KwdGeometry::BuildGeometryTables() {
    AllocGroupPartMem(static_cast<int>(std::min<long long>(m_store.LastCount(kind::Part, nullptr), INT_MAX)));
    ProcessHarbexPartIdTable();
    PrepareElems();
}

void KwdGeometry::PrepareElems() {
    KwdGeomTables& g = m_tables;
    g.FreeTables();
    g.quiet = false;
    // Conflicts are resolved afresh on every build; the parts made by earlier builds are
    // found again through conflictParts.
    AllocGroupPartMem(static_cast<int>(std::min<long long>(m_store.LastCount(kind::Part, nullptr), INT_MAX)));

    // Nodes: row i-1 is internal node i even when its record cannot be read (then it keeps
    // its id and the origin), so that node numbers stay positions in the table.
    const long long nodes = m_store.LastCount(kind::Node, nullptr);
    if (nodes > 0) {
        g.nodes.resize(static_cast<size_t>(nodes));
        const int idSlot = KwdUtility::GetKindIdlocValue(kind::Node, 1);
        RecordSlots record(m_store, kind::Node, RecordSlots::kPass);
        for (long long i = 1; i <= nodes; ++i) {
            KWD_Node& row = g.nodes[static_cast<size_t>(i) - 1];
            row.id = m_store.InternToExtern(i, kind::Node);
            if (!record.Read(i)) continue;
            row.x = record.Real(idSlot + 1);
            row.y = record.Real(idSlot + 2);
            row.z = record.Real(idSlot + 3);
        }
    }

    const long long parts = m_store.LastCount(kind::Part, nullptr);
    if (parts > 0) SyncPartRows();

    // Element tables, each sized by its kind's count and filled by its reader; the order
    // decides which family keeps a part and which moves to a part made for it.
    auto build = [this](auto& table, int kind, const std::function<int(char*, int)>& reader) {
        const long long n = m_store.LastCount(kind, nullptr);
        if (n <= 0) return;
        table.assign(static_cast<size_t>(n), {});
        reader(reinterpret_cast<char*>(table.data()), static_cast<int>(std::min<long long>(n, INT_MAX)));
    };
    build(g.beams, kind::BeamElem, [this](char* out, int) { return ReadKeywordBeams(out); });
    build(g.shells, kind::ShellElem, [this](char* out, int) { return ReadKeywordShells(out); });
    build(g.solids, kind::SolidElem, [this](char* out, int) { return ReadKeywordSolids(out); });
    build(g.tshells, kind::TshellElem, [this](char* out, int) { return ReadKeywordTshells(out); });
    build(g.sph, kind::Sphnode, [this](char* out, int) { return ReadKeywordSphNodes(out); });
    build(g.discSpheres, kind::DiscreteSphereElem, [this](char* out, int) { return ReadKeywordDiscSpheres(out); });
    build(g.seatbelts, kind::SeatbeltElem, [this](char* out, int n) { return ReadKeywordSeatbelt(out, n); });
    build(g.discretes, kind::DiscreteElem, [this](char* out, int n) { return ReadKeywordDiscrete(out, n); });
    build(g.inertias, kind::InertiaElem, [this](char* out, int n) { return ReadKeywordInertia(out, n); });

    for (KwdPartRow& row : g.parts) std::sort(row.elements.begin(), row.elements.end(), std::greater<int>());
    g.built = true;
}

void KwdGeometry::SyncPartRows() {
    KwdGeomTables& g = m_tables;
    const long long parts = m_store.LastCount(kind::Part, nullptr);
    if (static_cast<long long>(g.parts.size()) >= parts) return;
    const long long from = static_cast<long long>(g.parts.size()) + 1;
    g.parts.resize(static_cast<size_t>(parts));
    RecordSlots record(m_store, kind::Part);
    std::vector<char> title(4096);
    for (long long i = from; i <= parts; ++i) {
        KwdPartRow& row = g.parts[static_cast<size_t>(i) - 1];
        row.id = m_store.InternToExtern(i, kind::Part);
        if (!record.Read(i)) continue;
        title[0] = '\0';
        m_store.PD_GetTitleFromMdata(kind::Part, record.Data(), title.data(), record.Slots() * 8);
        kwdtypes::CopyCut(row.heading, sizeof row.heading, title.data());
    }
}

int KwdGeometry::EnterElementInPart(long long partId, int type, long long element, bool resolveConflict) {
    KwdGeomTables& g = m_tables;
    long long p = partId > 0 ? m_store.ExternToIntern(partId, kind::Part) : 0;
    if (p < 1 || p > INT_MAX) {
        // Capped like the other per-element warnings: a deck without parts would say it for
        // every element.
        if (!g.quiet && g.partMissingMessages++ < kPartMessageLimit) m_log.LogMsg("The part id does not existed", "");
        return 0;
    }
    if (g.quiet)  // a caller's rows without tables: the part as the element names it
        return static_cast<int>(p);
    if (resolveConflict) {
        long long made = 0;
        const int q = CheckEletypeConflict(static_cast<int>(p), type, &made);
        if (q >= 1) p = q;
    }
    if (static_cast<long long>(g.parts.size()) < p) SyncPartRows();  // a part made just now
    if (static_cast<long long>(g.parts.size()) < p) return static_cast<int>(p);
    KwdPartRow& row = g.parts[static_cast<size_t>(p) - 1];
    if (element <= INT_MAX) row.elements.push_back(static_cast<int>(element));
    row.elementType = type;
    return static_cast<int>(p);
}

// ---- Node numbers ------------------------------------------------------------------------------

int KwdGeometry::Ext2IntNodes(const long long* ids, int* out, int n, long long elementIndex, int kind) {
    if (n <= 0) return 1;
    std::fill(out, out + n, 0);
    const IdLookup nodes(m_store, kind::Node);
    if (nodes.Empty()) return m_format.GetQuillProcess() == 2 ? 0 : 1;
    int convert = n;
    if (n == 10 && ids[9] == 0)  // a ten-node card without N10
        convert = ids[4] == ids[5] && ids[5] == ids[6] ? 4 : 8;
    const bool noUpperNodes =
        kind == kind::SolidElem && convert == 8 && ids[4] == 0 && ids[5] == 0 && ids[6] == 0 && ids[7] == 0;
    for (int i = 0; i < convert; ++i) {
        const long long id = ids[i];
        if (id != 0) {
            const long long k = nodes.FindNear(id, &m_tables.nodeHint);
            if (k > 0 && k <= INT_MAX)
                out[i] = static_cast<int>(k);
            else
                NodeNotFoundErrorMsg(id, elementIndex, kind);
            continue;
        }
        if (kind == kind::BeamElem)  // every beam node but N1 is optional
            continue;
        if (kind == kind::DiscreteElem && i == 1) {  // a discrete element without N2 acts on N1
            out[1] = out[0];
            continue;
        }
        if (noUpperNodes && i >= 4) continue;
        ZeroNodeIDInElement(elementIndex, kind);
    }
    return 1;
}

int KwdGeometry::Int2ExtNodes(long long* ids, const int* nodes, int n) const {
    const IdLookup list(m_store, kind::Node);
    if (list.Empty()) return 0;
    for (int i = 0; i < n; ++i)
        ids[i] =
            nodes[i] >= 1 && nodes[i] <= list.Count() ? list.ExternOf(nodes[i]) : -static_cast<long long>(nodes[i]);
    return 1;
}

void KwdGeometry::NodeNotFoundErrorMsg(long long nodeId, long long elementIndex, int kind) {
    if (m_tables.quiet) return;
    m_log.HarbexDataNotFoundWarning(kind::Node, nodeId, Referrer(kind), m_store.InternToExtern(elementIndex, kind));
}

void KwdGeometry::ZeroNodeIDInElement(long long elementIndex, int kind) {
    if (m_tables.quiet || kind < 0 || kind > 167 || m_tables.zeroNodeMessages[kind] >= kZeroNodeMessageLimit) return;
    ++m_tables.zeroNodeMessages[kind];
    const char* referrer = kind == kind::Sphnode || kind == kind::DiscreteSphereElem ? "" : Referrer(kind);
    m_log.LogMsg(
        kwdtext::Format("Element %lld has node ID=0, in ", m_store.InternToExtern(elementIndex, kind)) + referrer, "");
}

// ---- Queries -----------------------------------------------------------------------------------

long long KwdGeometry::GetElementMaxUserId() const {
    long long best = 0;
    auto consider = [this, &best](int kind) {
        long long largest = 0;
        if (m_store.LastCount(kind, &largest) > 0) best = std::max(best, largest);
    };
    for (int kind = kind::SolidElem; kind <= 150; ++kind) consider(kind);
    consider(kind::PlotelElem);  // *ELEMENT_PLOTEL
    return best;
}

namespace {

// The section record named by the part's SECID; false when part or section is missing.
bool ReadPartSection(EntityStore& store, long long partId, RecordSlots& section) {
    RecordSlots part(store, kind::Part);
    if (!part.ReadId(partId)) return false;
    const int secidSlot = FieldSlot(VariantCode(kind::Part, part.Subkind()), "SECID");
    return secidSlot >= 0 && section.ReadId(part.Slot(secidSlot));
}

// ELFORM: the field after the section id on the section's first card.
long long SectionElform(const RecordSlots& section) {
    const int secid = FieldSlot(VariantCode(kind::Section, section.Subkind()), "SECID");
    return secid >= 0 ? section.Slot(secid + 1) : 0;
}

}  // namespace

int KwdGeometry::GetBeamType(long long partId) {
    RecordSlots section(m_store, kind::Section);
    if (!ReadPartSection(m_store, partId, section)) return 0;
    return static_cast<int>(static_cast<unsigned int>(SectionElform(section) & 0xFFFFFFFFLL));
}

bool KwdGeometry::GetIIStressBeamElemType(long long beamId) {
    RecordSlots beam(m_store, kind::BeamElem);
    RecordSlots section(m_store, kind::Section);
    if (!beam.ReadId(beamId) || !ReadPartSection(m_store, beam.Slot(3), section)) return false;
    if (VariantCode(kind::Section, section.Subkind()) != kwcode::SectionBeam) return false;
    const long long elform = SectionElform(section);
    return elform == 2 || elform == 4;
}

bool KwdGeometry::Is8NodeShell(long long position, int* upperNodes) const {
    const std::vector<int>& map = m_tables.shell8Map;
    if (position < 0 || position >= static_cast<long long>(map.size()) || map[static_cast<size_t>(position)] < 0)
        return false;
    if (upperNodes) {
        const KwdShell8Row& row = m_tables.shell8[static_cast<size_t>(map[static_cast<size_t>(position)])];
        std::copy(row.node, row.node + 4, upperNodes);
    }
    return true;
}
