// KwdGeometry: the part-id table (parts made for elements that name a part no *PART defines)
// and the element-type conflicts that split a part holding two element families.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "geometry/internal.h"
#include "schema/kinds.h"
#include "util/format_text.h"

using namespace kwdgeom;

namespace {

constexpr int kPlainPartSubkind = 1;  // row 1 of the part table: plain *PART
constexpr long long kAutoPartBytes = 256;
constexpr char kAutoPartTitle[] = "auto created";

// Element kinds whose records name a part, in scan order, with the part's slot and type code.
// Inertia elements (kind 142) name no part: slot 5 of their record is a blank mask.
struct PartNamingKind {
    int kind;
    int partSlot;
    int type;
};
constexpr PartNamingKind kPartNamingKinds[] = {
    {kind::BeamElem, 3, KWD_ET_BEAM},
    {kind::ShellElem, 3, KWD_ET_SHELL},
    {kind::SolidElem, 3, KWD_ET_SOLID},
    {kind::TshellElem, 3, KWD_ET_TSHELL},
    {kind::DiscreteElem, 3, KWD_ET_DISCRETE},
    {kind::SeatbeltElem, 3, KWD_ET_SEATBELT},
    {kind::NurbsPatch2dElem, 3, KWD_ET_NURBS_PATCH},
    {kind::DiscreteSphereElem, 3, KWD_ET_DISC_SPHERE},
    {kind::Sphnode, 3, KWD_ET_SPH},
    {kind::MassElem, 5, KWD_ET_MASS},
};

// Slot of key in an open-addressing table of n slots (n odd prime), double hashing: the slot
// holding key, else the first empty one met; -1 when every probe is taken by other keys.
long long ProbeSlot(const HT* slots, long long n, long long key) {
    long long h = key % n;
    if (slots[h].row == 0 || slots[h].key == key) return h;
    if (n < 2) return -1;
    const long long step = key % (n - 1) + 1;
    for (long long k = 1; k < n; ++k) {
        h = (h + step) % n;
        if (slots[h].row == 0 || slots[h].key == key) return h;
    }
    return -1;
}

// The part-id table of one run: rows in first-seen order, slots at most half full.
class PartIdTable {
public:
    explicit PartIdTable(long long expected) { Rehash(KwdUtility::GetPrimeNumber(std::max(64LL, 2 * expected))); }

    void Add(long long partId, int type) {
        if (partId <= 0) return;
        const long long n = static_cast<long long>(m_rows.size());
        if (2 * (n + 1) > static_cast<long long>(m_slots.size())) Rehash(KwdUtility::GetPrimeNumber(4 * (n + 1)));
        m_rows.push_back({});  // room for the row the call may append
        const long long rows = KwdGeometry::HashPartIdTable(m_slots.data(), static_cast<long long>(m_slots.size()),
                                                            partId, m_rows.data(), n, type);
        m_rows.resize(static_cast<size_t>(rows));
    }
    const std::vector<PARTID_TABLE>& Rows() const { return m_rows; }

private:
    void Rehash(long long nSlots) {
        m_slots.assign(static_cast<size_t>(nSlots), HT{0, 0});
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const long long h = ProbeSlot(m_slots.data(), nSlots, m_rows[r].partId);
            m_slots[static_cast<size_t>(h)] = HT{m_rows[r].partId, static_cast<long long>(r) + 1};
        }
    }

    std::vector<HT> m_slots;
    std::vector<PARTID_TABLE> m_rows;
};

}  // namespace

void KwdGeometry::AllocGroupPartMem(int nParts) {
    m_tables.partTypes.assign(static_cast<size_t>(std::max(nParts, 0)) + 1, 0);
    std::fill(std::begin(m_tables.overflowPart), std::end(m_tables.overflowPart), 0);
}

long long KwdGeometry::HashPartIdTable(HT* slots, long long nSlots, long long partId, PARTID_TABLE* rows,
                                       long long nRows, int type) {
    if (!slots || nSlots < 1 || partId <= 0) return nRows;
    const long long h = ProbeSlot(slots, nSlots, partId);
    if (h < 0) return nRows;  // no free slot: the id is dropped
    if (slots[h].row != 0) {
        PARTID_TABLE& row = rows[slots[h].row - 1];
        ++row.count;
        if (row.firstType == 0) row.firstType = type;
        return nRows;
    }
    slots[h] = HT{partId, nRows + 1};
    rows[nRows] = PARTID_TABLE{partId, type != 0 ? 1 : 0, type};
    return nRows + 1;
}

long long KwdGeometry::CreateAutoPart(long long id) {
    if (id < 1) return 0;
    std::vector<long long> record(static_cast<size_t>(kAutoPartBytes / 8), 0);
    record[0] = kPlainPartSubkind;
    std::memcpy(&record[2], kAutoPartTitle, sizeof kAutoPartTitle - 1);
    const int idSlot = KwdUtility::GetKindIdlocValue(kind::Part, 1);
    if (idSlot < 2 || idSlot >= static_cast<int>(record.size())) return 0;
    record[static_cast<size_t>(idSlot)] = id;
    return m_store.NewEntity(id, kind::Part, kAutoPartBytes, record.data(), m_store.DefaultIdMode()) == 1 ? 1 : 0;
}

int KwdGeometry::CheckDPIDOfAleSM() {
    const long long n = m_store.LastCount(kind::AleStructuredMesh, nullptr);
    const int dpidSlot = FieldSlot(kwcode::AleStructuredMesh, "DPID");
    if (n <= 0 || dpidSlot < 0) return 0;
    RecordSlots mesh(m_store, kind::AleStructuredMesh);
    int made = 0;
    for (long long i = 1; i <= n; ++i) {
        if (!mesh.Read(i) || VariantCode(kind::AleStructuredMesh, mesh.Subkind()) != kwcode::AleStructuredMesh)
            continue;
        const long long dpid = mesh.Slot(dpidSlot);
        // An id below 1 names no part; the store would only refuse it.
        if (dpid < 1 || m_store.ExternToIntern(dpid, kind::Part) >= 1) continue;
        if (CreateAutoPart(dpid)) {
            made = 1;
            m_store.UpdateNewIdList(kind::Part);  // a later mesh may name the same part
        }
    }
    return made;
}

void KwdGeometry::ProcessHarbexPartIdTable() {
    CheckDPIDOfAleSM();
    const long long parts = m_store.LastCount(kind::Part, nullptr);
    long long elements = 0;
    for (int kind = kind::SolidElem; kind <= 150; ++kind) elements += std::max(0LL, m_store.LastCount(kind, nullptr));
    if (parts + elements == 0) return;

    PartIdTable table(parts + 64);
    {
        IdLookup defined(m_store, kind::Part);
        for (long long i = 1; i <= defined.Count(); ++i) table.Add(defined.ExternOf(i), 0);
    }
    const long long definedRows = static_cast<long long>(table.Rows().size());
    for (const PartNamingKind& k : kPartNamingKinds) {
        const long long n = m_store.LastCount(k.kind, nullptr);
        if (n <= 0) continue;
        RecordSlots element(m_store, k.kind, RecordSlots::kPass);
        for (long long i = 1; i <= n; ++i)
            if (element.Read(i)) table.Add(element.Slot(k.partSlot), k.type);
    }
    if (m_format.GetQuillProcess() != 2) return;
    bool made = false;
    for (size_t r = static_cast<size_t>(definedRows); r < table.Rows().size(); ++r)
        made = CreateAutoPart(table.Rows()[r].partId) || made;
    if (made) m_store.UpdateNewIdList(kind::Part);
}

int KwdGeometry::CheckEletypeConflict(int partIndex, int type, long long* newPartId) {
    if (partIndex < 1 || type <= 0 || type >= KWD_ET_CODES) return 0;
    std::vector<unsigned long long>& table = m_tables.partTypes;
    if (static_cast<size_t>(partIndex) >= table.size()) table.resize(static_cast<size_t>(partIndex) + 1, 0);
    const unsigned long long slot = table[static_cast<size_t>(partIndex)];
    if (slot == 0) {
        table[static_cast<size_t>(partIndex)] = static_cast<unsigned long long>(type);
        return 0;
    }
    const int first = static_cast<int>(slot & 0xFF);
    const int second = static_cast<int>((slot >> 8) & 0xFF);
    if (type == first) return 0;
    if (type == second) {
        const long long q = static_cast<long long>(slot >> 16);
        if (newPartId) *newPartId = m_store.InternToExtern(q, kind::Part);
        return static_cast<int>(q);
    }
    const bool third = second != 0;
    if (third && m_tables.overflowPart[type] != 0) {
        if (newPartId) *newPartId = m_store.InternToExtern(m_tables.overflowPart[type], kind::Part);
        return m_tables.overflowPart[type];
    }

    // A part for this type: the one made by an earlier build when it is still there, else a
    // new one after the largest part id.
    const long long partId = m_store.InternToExtern(partIndex, kind::Part);
    long long& known = third ? m_tables.overflowPartIds[type] : m_tables.conflictParts[{partId, type}];
    long long id = known > 0 && m_store.ExternToIntern(known, kind::Part) >= 1 ? known : 0;
    if (id == 0) {
        long long largest = 0;
        m_store.LastCount(kind::Part, &largest);
        if (largest >= LLONG_MAX || !CreateAutoPart(largest + 1))
            return 0;  // no part can be made: the element stays where it is
        id = largest + 1;
        m_store.UpdateNewIdList(kind::Part);
        m_log.LogMsg(kwdtext::Format("Part %lld created for part %lld due to element type conflict", id, partId), "");
        known = id;
    }
    const long long n = m_store.ExternToIntern(id, kind::Part);
    if (n < 1 || n > INT_MAX) return 0;
    if (static_cast<size_t>(n) >= table.size()) table.resize(static_cast<size_t>(n) + 1, 0);
    table[static_cast<size_t>(n)] =
        static_cast<unsigned long long>(type) + (static_cast<unsigned long long>(partIndex) << 16);
    if (third)
        m_tables.overflowPart[type] = static_cast<int>(n);
    else
        table[static_cast<size_t>(partIndex)] = static_cast<unsigned long long>(first) +
                                                (static_cast<unsigned long long>(type) << 8) +
                                                (static_cast<unsigned long long>(n) << 16);
    if (newPartId) *newPartId = id;
    return static_cast<int>(n);
}

int KwdGeometry::Entutility_CheckPartID(long long partId, int type) {
    if (partId == 0) return -1;
    const long long p = m_store.ExternToIntern(partId, kind::Part);
    if (p < 1 || p > static_cast<long long>(m_tables.parts.size())) return 0;
    const int held = m_tables.parts[static_cast<size_t>(p) - 1].elementType;
    if (held == 0) return 0;
    return held == type ? 1 : -1;
}
