// KwdGeometry: the element table readers, one per element family. Each turns the stored records
// of its kind into table rows (internal node numbers, internal part number, shape) and,
// while the tables are built, enters every element into its part's row.
//
// Record slots: 0 and 1 are the header words, 2 the first field of card 1 (EID, or NID for
// SPH nodes and discrete spheres), 3 the part id, 4 on the nodes of card 1.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "geometry/internal.h"
#include "schema/kinds.h"

using namespace kwdgeom;

namespace {

constexpr long long kPartSlot = 3;
constexpr long long kFirstNodeSlot = 4;

// Rows are filled in place; every row starts empty, so a record that cannot be read leaves
// an empty row, never stale bytes of the caller's buffer.
template <typename Row>
Row* Rows(char* out, long long n) {
    // The caller's buffer must hold `n` rows of Row. Each one is value-initialized in place, which
    // zeroes its plain fields.
    Row* rows = reinterpret_cast<Row*>(out);
    for (long long i = 0; i < n; ++i) new (&rows[i]) Row{};
    return rows;
}

// Copies `n` consecutive slots starting at `from`; for example, from = 4 and n = 3 reads slots 4,
// 5 and 6.
void ReadIds(const RecordSlots& r, long long from, int n, long long* ids) {
    for (int i = 0; i < n; ++i) ids[i] = r.Slot(from + i);
}

// How the nodes of a solid variant are laid out.
enum class SolidNodes {
    None,       // no node card
    Eight,      // N1..N8 of card 1
    Ten,        // N1..N10 (ten-node formats); eight when N9 is 0
    Peri,       // N1..N4; places 5..10 hold -1
    HighHex,    // N1..N8 of the higher-order card
    HighPenta,  // N1..N6, spread to N1 N2 N3 N4 N5 N5 N6 N6
    HighTetra,  // N1..N4, spread to N1 N2 N3 N4 N4 N4 N4 N4
};

// Matched to a stored subkind by comparing `option` with the variant's option name.
struct SolidVariant {
    const char* option;
    SolidNodes nodes;
    int shape;  // the higher-order variants' own shape code, else -1
};

// Maps each solid option name to its node layout and, for the higher-order variants, a fixed shape
// code. An option not found here keeps the layout None, so its elements get no nodes.
const SolidVariant kSolidVariants[] = {
    {"SOLID", SolidNodes::Eight, -1},
    {"SOLID_DOF", SolidNodes::Eight, -1},
    {"SOLID_ORTHO", SolidNodes::Eight, -1},
    {"SOLID_ORTHO_DOF", SolidNodes::Eight, -1},
    {"SOLID_TET4TOTET10", SolidNodes::Eight, -1},
    {"SOLID_TET4TOTET10_ORTHO", SolidNodes::Eight, -1},
    {"SOLID_TET4TOTET10_ORTHO_DOF", SolidNodes::Eight, -1},
    {"SOLID_H8TOH20", SolidNodes::Eight, -1},
    {"SOLID_H8TOH20_DOF", SolidNodes::Eight, -1},
    {"SOLID_H8TOH20_ORTHO", SolidNodes::Eight, -1},
    {"SOLID_H8TOH20_ORTHO_DOF", SolidNodes::Eight, -1},
    {"SOLID_H8TOH27", SolidNodes::Eight, -1},
    {"SOLID_H8TOH27_DOF", SolidNodes::Eight, -1},
    {"SOLID_H8TOH27_ORTHO", SolidNodes::Eight, -1},
    {"SOLID_H8TOH27_ORTHO_DOF", SolidNodes::Eight, -1},
    {"SOLID_T4TOT10", SolidNodes::Eight, -1},
    {"SOLID_T4TOT15", SolidNodes::Eight, -1},
    {"SOLID_P6TOP21", SolidNodes::Eight, -1},
    {"SOLID_H8TOH64", SolidNodes::Eight, -1},
    {"SOLID (ten nodes format)", SolidNodes::Ten, -1},
    {"SOLID_DOF (ten nodes format)", SolidNodes::Ten, -1},
    {"SOLID_ORTHO (ten nodes format)", SolidNodes::Ten, -1},
    {"SOLID_ORTHO_DOF (ten nodes format)", SolidNodes::Ten, -1},
    {"SOLID_TET4TOTET10_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_TET4TOTET10_DOF_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_H8TOH20_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_H8TOH20_ORTHO_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_H8TOH27_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_H8TOH27_ORTHO_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_T4TOT10_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_T4TOT15_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_P6TOP21_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_H8TOH64_FORMAT2", SolidNodes::Ten, -1},
    {"SOLID_PERI", SolidNodes::Peri, -1},
    {"SOLID_H20", SolidNodes::HighHex, 6},
    {"SOLID_H20_DOF", SolidNodes::HighHex, 6},
    {"SOLID_H27", SolidNodes::HighHex, 7},
    {"SOLID_H27_DOF", SolidNodes::HighHex, 7},
    {"SOLID_H64", SolidNodes::HighHex, 10},
    {"SOLID_P21", SolidNodes::HighPenta, 8},
    {"SOLID_P40", SolidNodes::HighPenta, 11},
    {"SOLID_T15", SolidNodes::HighTetra, 9},
    {"SOLID_T20", SolidNodes::HighTetra, 12},
};

// Per subkind, made when first met: the layout and the slots of N1..N10 (-1 for a node the
// variant's cards do not have, which then reads as 0: a mask slot is never a node).
struct SolidForm {
    // Lets the per-subkind cache hold default entries for subkinds not yet seen; a form is filled
    // on first use.
    bool made = false;
    SolidNodes nodes = SolidNodes::None;
    int shape = -1;
    long long slot[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    void Ids(const RecordSlots& r, int n, long long* ids) const {
        for (int i = 0; i < n; ++i) ids[i] = r.Slot(slot[i]);  // Slot(-1) is 0
    }
};

// Looks up the subkind's option in kSolidVariants. The loop does not stop at a match, so if a name
// appeared twice the last entry would win. It then finds each node slot by field name (i = 0 looks
// up "N1", i = 9 "N10").
SolidForm MakeSolidForm(int subkind) {
    SolidForm form;
    form.made = true;
    const int code = VariantCode(kind::SolidElem, subkind);
    const char* option = VariantOption(kind::SolidElem, subkind);
    for (const SolidVariant& v : kSolidVariants)
        if (std::strcmp(v.option, option) == 0) {
            form.nodes = v.nodes;
            form.shape = v.shape;
        }
    for (int i = 0; i < 10; ++i) form.slot[i] = FieldSlot(code, ("N" + std::to_string(i + 1)).c_str());
    // If the variant has no N1 field, it gets no nodes, whatever the table says.
    if (form.slot[0] < 0) form.nodes = SolidNodes::None;
    return form;
}

// Shape of a solid from its node numbers.
int SolidShape(const int* n) {
    // All of places 5 to 10 being -1 happens only through the Peri layout's fill, and it takes
    // priority over every other test.
    if (std::all_of(n + 4, n + 10, [](int v) { return v == -1; })) return 5;  // peridynamic four-node solid
    int shape = 0;
    // Trace: nodes a b c d d d … give 2; a b c d e e f f (with e and f not both 0) give 1; a b c d
    // 0 0 0 0 gives 2. Anything else gives 0 unless N9 and N10 are both positive, which gives 3.
    if (n[4] == n[3]) {
        if (n[4] == n[5]) shape = 2;
    } else if (n[4] == n[5]) {
        if (n[4] != 0 || n[6] != 0) {
            if (n[6] == n[7]) shape = 1;
        } else if (n[7] == 0) {
            shape = 2;
        }
    }
    if (n[8] > 0 && n[9] > 0) shape = 3;
    return shape;
}

}  // namespace

// Rows are zeroed first, so a record that cannot be read leaves id, nodes and mat at 0.
// Ext2IntNodes turns the external node ids of element `i` into internal node numbers.
int KwdGeometry::ReadKeywordBeams(char* out) {
    const long long n = m_store.LastCount(kind::BeamElem, nullptr);
    if (n <= 0 || !out) return 0;
    KWD_Beam* rows = Rows<KWD_Beam>(out, n);
    RecordSlots record(m_store, kind::BeamElem, RecordSlots::kPass);
    const long long elbowMiddle = FieldSlot(kwcode::ElementBeamElbow, "MN");
    // The element's part id is passed to EnterElementInPart only when GetQuillProcess() is 2;
    // otherwise 0 is passed.
    const bool partsKnown = m_format.GetQuillProcess() == 2;
    for (long long i = 1; i <= n; ++i) {
        if (!record.Read(i)) continue;
        KWD_Beam& b = rows[i - 1];
        b.id = record.Slot(2);
        long long ids[3];
        ReadIds(record, kFirstNodeSlot, 3, ids);
        const bool elbow = VariantCode(kind::BeamElem, record.Subkind()) == kwcode::ElementBeamElbow;
        if (elbow)  // the third place holds the elbow's middle node
            ids[2] = record.Slot(elbowMiddle);
        Ext2IntNodes(ids, b.node, 3, i, kind::BeamElem);
        // Shape 29 for elbows. Otherwise 23 when the second and third internal nodes are both 0 (a
        // beam with nodes {5, 0, 0} gives 23), else 0.
        b.shape = elbow ? 29 : b.node[1] == 0 && b.node[2] == 0 ? 23 : 0;
        b.mat = EnterElementInPart(partsKnown ? record.Slot(kPartSlot) : 0, KWD_ET_BEAM, i, true);
    }
    return 1;
}

int KwdGeometry::ReadKeywordShells(char* out) {
    const long long n = m_store.LastCount(kind::ShellElem, nullptr);
    if (n <= 0 || !out) return 0;
    KWD_Shell* rows = Rows<KWD_Shell>(out, n);
    // Upper nodes belong to the tables; a caller's rows have no place for them.
    const bool upperNodes = !m_tables.quiet && m_format.GetQuillProcess() == 2;
    if (upperNodes) {
        m_tables.shell8.clear();
        m_tables.shell8Map.clear();
    }
    RecordSlots record(m_store, kind::ShellElem, RecordSlots::kPass);
    for (long long i = 1; i <= n; ++i) {
        if (!record.Read(i)) continue;
        KWD_Shell& s = rows[i - 1];
        s.id = record.Slot(2);
        long long ids[4];
        ReadIds(record, kFirstNodeSlot, 4, ids);
        Ext2IntNodes(ids, s.node, 4, i, kind::ShellElem);
        if (upperNodes) {
            // The upper four nodes sit right after the first four. They are kept only when the
            // first is positive and differs from the second, and only if the conversion succeeds.
            ReadIds(record, kFirstNodeSlot + 4, 4, ids);
            if (ids[0] > 0 && ids[0] != ids[1]) {
                KwdShell8Row upper;
                upper.shell = i - 1;
                if (Ext2IntNodes(ids, upper.node, 4, i, kind::ShellElem)) m_tables.shell8.push_back(upper);
            }
        }
        s.mat = EnterElementInPart(record.Slot(kPartSlot), KWD_ET_SHELL, i, true);
    }
    // shell8Map gives, for each shell index, its row in shell8, or -1 if it has none. For example,
    // with three shells where only the second has upper nodes, shell8 = {shell 1} and the map is
    // {-1, 0, -1}. With no upper rows the map stays empty.
    if (upperNodes && !m_tables.shell8.empty()) {
        m_tables.shell8.shrink_to_fit();
        m_tables.shell8Map.assign(static_cast<size_t>(n), -1);
        for (size_t r = 0; r < m_tables.shell8.size(); ++r)
            m_tables.shell8Map[static_cast<size_t>(m_tables.shell8[r].shell)] = static_cast<int>(r);
    }
    return 1;
}

int KwdGeometry::ReadKeywordSolids(char* out) {
    const long long n = m_store.LastCount(kind::SolidElem, nullptr);
    if (n <= 0 || !out) return 0;
    KWD_Solid* rows = Rows<KWD_Solid>(out, n);
    // Under any process other than 2 the rows stay zeroed and no element is entered into a part.
    if (m_format.GetQuillProcess() != 2) return 1;
    RecordSlots record(m_store, kind::SolidElem, RecordSlots::kPass);
    std::vector<SolidForm> forms;
    long long hex20 = 0, hex27 = 0;  // running numbers of the 20- and 27-node hexahedra
    for (long long i = 1; i <= n; ++i) {
        if (!record.Read(i)) continue;
        KWD_Solid& s = rows[i - 1];
        s.id = record.Slot(2);
        const int subkind = record.Subkind();
        // Forms are cached by subkind index and the cache grows as needed, so each subkind's
        // layout is worked out once per call.
        if (subkind >= static_cast<int>(forms.size())) forms.resize(static_cast<size_t>(subkind) + 1);
        SolidForm& form = forms[static_cast<size_t>(subkind)];
        if (!form.made) form = MakeSolidForm(subkind);

        long long ids[10] = {};
        int* nd = s.node;
        switch (form.nodes) {
            case SolidNodes::None:
                break;
            case SolidNodes::Eight:
            case SolidNodes::HighHex:
                // HighHex reads the same eight places but is never shifted; only the Eight layout
                // treats a blank N1 specially.
                form.Ids(record, 8, ids);
                if (form.nodes == SolidNodes::Eight && ids[0] == 0) {
                    // N1 left blank: the nodes are taken from N2 on, and the eighth is 0.
                    std::copy(ids + 1, ids + 8, ids);
                    ids[7] = 0;
                }
                Ext2IntNodes(ids, nd, 8, i, kind::SolidElem);
                break;
            case SolidNodes::Ten:
                form.Ids(record, 10, ids);
                // N10 is converted only when N9 is given; otherwise places 9 and 10 keep the zeros
                // from Rows.
                Ext2IntNodes(ids, nd, ids[8] != 0 ? 10 : 8, i, kind::SolidElem);
                break;
            case SolidNodes::Peri:
                form.Ids(record, 4, ids);
                Ext2IntNodes(ids, nd, 4, i, kind::SolidElem);
                // Places 5 to 10 set to -1 make SolidShape return 5.
                std::fill(nd + 4, nd + 10, -1);
                break;
            case SolidNodes::HighPenta:
            case SolidNodes::HighTetra: {
                const bool penta = form.nodes == SolidNodes::HighPenta;
                static const int kPenta[8] = {0, 1, 2, 3, 4, 4, 5, 5};
                static const int kTetra[8] = {0, 1, 2, 3, 3, 3, 3, 3};
                const int given = penta ? 6 : 4;
                int corner[6] = {};
                form.Ids(record, given, ids);
                Ext2IntNodes(ids, corner, given, i, kind::SolidElem);
                // Expands the corners by the index table: a penta's corners c0 to c5 become c0 c1
                // c2 c3 c4 c4 c5 c5, and a tetra's c0 to c3 become c0 c1 c2 c3 c3 c3 c3 c3.
                for (int k = 0; k < 8; ++k) nd[k] = corner[(penta ? kPenta : kTetra)[k]];
                break;
            }
        }
        s.shape = SolidShape(nd);
        // A variant's fixed shape code replaces the computed one, except for the peridynamic 5.
        if (s.shape != 5 && form.shape >= 0) s.shape = form.shape;
        if (s.shape == 6) {  // places 9 and 10 number the higher-order solids of each kind
            // The running number is stored as its bitwise complement: the first 20-node hexahedron
            // gets ~0 = -1, the second -2. The count starts from 0 on each call and is capped at
            // INT_MAX before complementing.
            nd[8] = static_cast<int>(~std::min<long long>(hex20++, INT_MAX));
            nd[9] = 0;
        } else if (s.shape == 7) {
            nd[9] = static_cast<int>(~std::min<long long>(hex27++, INT_MAX));
            nd[8] = 0;
        }
        s.mat = EnterElementInPart(record.Slot(kPartSlot), KWD_ET_SOLID, i, true);
    }
    return 1;
}

int KwdGeometry::ReadKeywordTshells(char* out) {
    const long long n = m_store.LastCount(kind::TshellElem, nullptr);
    if (n <= 0 || !out) return 0;
    KWD_Tshell* rows = Rows<KWD_Tshell>(out, n);
    RecordSlots record(m_store, kind::TshellElem, RecordSlots::kPass);
    for (long long i = 1; i <= n; ++i) {
        if (!record.Read(i)) continue;
        KWD_Tshell& t = rows[i - 1];
        t.id = record.Slot(2);
        long long ids[8];
        ReadIds(record, kFirstNodeSlot, 8, ids);
        Ext2IntNodes(ids, t.node, 8, i, kind::TshellElem);
        const int* nd = t.node;
        // Trace: nodes 1 2 3 4 4 4 7 8 give 2 (places 4 to 6 equal); 1 2 3 3 5 6 7 7 give 1;
        // anything else gives 0.
        t.shape = nd[3] == nd[4] && nd[4] == nd[5] ? 2 : nd[3] == nd[2] && nd[6] == nd[7] ? 1 : 0;
        t.mat = EnterElementInPart(record.Slot(kPartSlot), KWD_ET_TSHELL, i, true);
    }
    return 1;
}

int KwdGeometry::ReadKeywordSphNodes(char* out) {
    const long long n = m_store.LastCount(kind::Sphnode, nullptr);
    if (n <= 0 || !out) return 0;
    // Rows hold only the id and the part; the internal node number is not stored in them.
    KWD_Sph* rows = Rows<KWD_Sph>(out, n);
    RecordSlots record(m_store, kind::Sphnode, RecordSlots::kPass);
    for (long long i = 1; i <= n; ++i) {
        if (!record.Read(i)) continue;
        KWD_Sph& p = rows[i - 1];
        p.id = record.Slot(2);  // the external element id, which is its node's id
        long long nid = p.id;
        int node = 0;
        Ext2IntNodes(&nid, &node, 1, i, kind::Sphnode);  // reports a particle without its node
        p.mat = EnterElementInPart(record.Slot(kPartSlot), KWD_ET_SPH, i, true);
    }
    return 1;
}

int KwdGeometry::ReadKeywordDiscSpheres(char* out) {
    const long long n = m_store.LastCount(kind::DiscreteSphereElem, nullptr);
    if (n <= 0 || !out) return 0;
    KwdDiscSphereRow* rows = Rows<KwdDiscSphereRow>(out, n);
    RecordSlots record(m_store, kind::DiscreteSphereElem, RecordSlots::kPass);
    for (long long i = 1; i <= n; ++i) {
        if (!record.Read(i)) continue;
        KwdDiscSphereRow& d = rows[i - 1];
        const long long nid = record.Slot(2);
        Ext2IntNodes(&nid, &d.node, 1, i, kind::DiscreteSphereElem);
        // The radius is read as a real from slot 6.
        d.radius = record.Real(6);
        d.mat = EnterElementInPart(record.Slot(kPartSlot), KWD_ET_DISC_SPHERE, i, true);
    }
    return 1;
}

int KwdGeometry::ReadKeywordSeatbelt(char* out, int count) {
    // Never fills more rows than the caller's `count` allows, or more than the stored seatbelt
    // count.
    const long long n = std::min<long long>(count, m_store.LastCount(kind::SeatbeltElem, nullptr));
    if (n <= 0 || !out) return 0;
    KwdSeatbeltRow* rows = Rows<KwdSeatbeltRow>(out, n);
    RecordSlots record(m_store, kind::SeatbeltElem, RecordSlots::kPass);
    for (long long i = 1; i <= n; ++i) {
        if (!record.Read(i)) continue;
        KwdSeatbeltRow& b = rows[i - 1];
        const long long ids[4] = {record.Slot(4), record.Slot(5), record.Slot(8), record.Slot(9)};
        // The third and fourth node ids, from slots 8 and 9, are converted only when both are
        // positive; otherwise only the first two are converted and the rest stay 0.
        Ext2IntNodes(ids, b.node, ids[2] > 0 && ids[3] > 0 ? 4 : 2, i, kind::SeatbeltElem);
        b.mat = EnterElementInPart(record.Slot(kPartSlot), KWD_ET_SEATBELT, i, false);
    }
    return 1;
}

int KwdGeometry::ReadKeywordDiscrete(char* out, int count) {
    const long long n = std::min<long long>(count, m_store.LastCount(kind::DiscreteElem, nullptr));
    if (n <= 0 || !out) return 0;
    KwdDiscreteRow* rows = Rows<KwdDiscreteRow>(out, n);

    // Spring code of a part, from its section's DRO and its material.
    std::vector<int> codes(static_cast<size_t>(std::max(0LL, m_store.LastCount(kind::Part, nullptr))) + 1, -1);
    auto springCode = [this, &codes](int p) {
        // A part number below 1, which includes an element with no part, gives code 0 and is not
        // cached.
        if (p < 1) return 0;
        if (static_cast<size_t>(p) >= codes.size()) codes.resize(static_cast<size_t>(p) + 1, -1);
        int& code = codes[static_cast<size_t>(p)];
        if (code >= 0) return code;
        code = 0;
        RecordSlots part(m_store, kind::Part);
        if (!part.Read(p)) return code;
        const int partCode = VariantCode(kind::Part, part.Subkind());
        const int secidSlot = FieldSlot(partCode, "SECID");
        RecordSlots section(m_store, kind::Section);
        // A part with no SECID field, or whose section cannot be read, keeps code 0, and that 0 is
        // cached.
        if (secidSlot < 0 || !section.ReadId(part.Slot(secidSlot))) return code;  // a missing section
        const int secCode = VariantCode(kind::Section, section.Subkind());
        // DRO is taken only from the discrete section variant; any other section contributes 0.
        const long long dro = secCode == kwcode::SectionDiscrete ? section.Slot(FieldSlot(secCode, "DRO")) : 0;
        const bool composite = KwdUtility::IsPartComposite(kind::Part, part.Subkind()) != 0;
        // Composite parts are not looked up by MID, so their code stays 0.
        const int midSlot = composite ? -1 : FieldSlot(partCode, "MID");
        RecordSlots mat(m_store, kind::Mat);
        if (midSlot < 0 || !mat.ReadId(part.Slot(midSlot))) return code;
        const int matCode = VariantCode(kind::Mat, mat.Subkind());
        // For the viscous dampers the code is DRO with bit 2 set (DRO 1 gives 3). For the material
        // codes from MatSpringElastic through MatSpringTrilinearDegrading it is DRO itself. Any
        // other material leaves 0.
        if (matCode == kwcode::MatDamperNonlinearViscous || matCode == kwcode::MatDamperViscous)  // the viscous dampers
            code = static_cast<int>(dro | 2);
        else if (matCode >= kwcode::MatSpringElastic && matCode <= kwcode::MatSpringTrilinearDegrading)  // the springs
            code = static_cast<int>(dro);
        return code;
    };

    RecordSlots record(m_store, kind::DiscreteElem, RecordSlots::kPass);
    for (long long i = 1; i <= n; ++i) {
        if (!record.Read(i)) continue;
        KwdDiscreteRow& d = rows[i - 1];
        const long long ids[2] = {record.Slot(4), record.Slot(5)};
        Ext2IntNodes(ids, d.node, 2, i, kind::DiscreteElem);
        // A one-node discrete element uses its first node for both ends.
        if (d.node[1] == 0) d.node[1] = d.node[0];
        d.mat = EnterElementInPart(record.Slot(kPartSlot), KWD_ET_DISCRETE, i, false);
        d.springCode = springCode(d.mat);
    }
    return 1;
}

int KwdGeometry::ReadKeywordInertia(char* out, int count) {
    const long long n = std::min<long long>(count, m_store.LastCount(kind::InertiaElem, nullptr));
    if (n <= 0 || !out) return 0;
    KwdInertiaRow* rows = Rows<KwdInertiaRow>(out, n);
    RecordSlots record(m_store, kind::InertiaElem, RecordSlots::kPass);
    for (long long i = 1; i <= n; ++i) {
        if (!record.Read(i)) continue;
        // The node id comes from slot 3, and these rows are not entered into any part.
        const long long nid = record.Slot(3);
        Ext2IntNodes(&nid, &rows[i - 1].node, 1, i, kind::InertiaElem);
    }
    return 1;
}
