// KwdModel: node, element and part rows for the API, read straight from the entity store.
//
// Rows follow the sorted id list of their kind. Node places hold internal node numbers and the
// part place the internal part number (0 when the part does not exist). Nothing here changes
// the model: no part is created, no message logged, and never more rows are written than the
// kind's count.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/kwdmodel.h"
#include "model/recordlayout.h"

namespace {

// Store kind whose records supply the node rows and the node numbers.
constexpr int kNodeKind = 170;
// Store kind of the part records; element part ids are converted through it.
constexpr int kPartKind = 1111;

// An element record copied out of the store's view, so slots can be read after the view is gone;
// subkind selects the layout.
struct RecordCopy {
    std::vector<long long> slots;
    int subkind = 0;
};

// Slot value, or 0 for a negative slot (a field the layout lacks, -1) or one past the record's
// end.
long long At(const RecordCopy& r, long long slot)
{
    return slot >= 0 && slot < static_cast<long long>(r.slots.size()) ? r.slots[static_cast<size_t>(slot)] : 0;
}

// Where the node ids, the part and the element id lie in the records of one element variant.
struct ElementLayout {
    long long idSlot = -1;
    long long partSlot = -1;
    std::vector<long long> nodeSlots;  // in the order the row takes them
    std::string option;
    bool made = false;
};

// Builds the layout of one variant from its field list. Kind 138 takes its id from "NID", every
// other kind from "EID". Without an N1 field, nodeSlots stays empty and every node place reads 0.
ElementLayout LayoutOf(int kind, int subkind)
{
    ElementLayout l;
    l.made = true;
    const std::vector<RecordField> fields = VariantRecordFields(kind, subkind);
    const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(KwdUtility::GetKGroupByKind(kind), subkind);
    l.option = row && row->option ? row->option : "";
    // A missing field leaves its slot at -1, which At turns into 0.
    const RecordField* id = FieldNamed(fields, kind == 138 ? "NID" : "EID");
    const RecordField* part = FieldNamed(fields, "PID");
    l.idSlot = id ? id->slot : -1;
    l.partSlot = part ? part->slot : -1;
    const RecordField* n1 = FieldNamed(fields, "N1");
    if (!n1)
        return l;
    // The node fields of the card that holds N1.
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "N" + std::to_string(i);
        const RecordField* f = nullptr;
        // When a name occurs twice on the card, the last match wins.
        for (const RecordField& c : fields)
            if (c.card == n1->card && name == c.def->name)
                f = &c;
        if (!f)
            break;
        l.nodeSlots.push_back(f->slot);
    }
    return l;
}

}  // namespace

// True only when the kind has a collect set and id is in it.
bool KwdModel::IsTempSetForCollect(long long id, int kind) const
{
    auto it = m_collectSets.find(kind);
    return it != m_collectSets.end() && std::find(it->second.begin(), it->second.end(), id) != it->second.end();
}

// Nothing to rebuild; clearing the flag is enough for callers that check it.
void KwdModel::RefreshStaleTables()
{
    // The rows below come straight from the store, so they follow every edit as it is made.
    m_tablesStale = false;
}

// Writes one KWD_Node per readable node, packed without gaps, so out needs room for the node
// count; the result is the number of rows written.
int KwdModel::GetNodeData(char* out, bool /*useTable*/)
{
    const long long n = LastCount(kNodeKind, nullptr);
    if (!out || n <= 0)
        return 0;
    const int idSlot = KwdUtility::GetKindIdlocValue(kNodeKind, 1);
    int rows = 0;
    for (long long i = 1; i <= n; ++i) {
        long long payload = 0;
        const char* rec = RecordView(i, kNodeKind, &payload);
        // The record must hold the id and the three coordinates after it (idSlot+4 slots); shorter
        // records are dropped.
        if (!rec || idSlot < 0 || (idSlot + 4) * 8 > payload)
            continue;  // unreadable: skipped without a gap
        KWD_Node node;
        std::memcpy(&node.id, rec + idSlot * 8, 8);
        // x, y and z are copied in one 24-byte block from the three slots after the id.
        std::memcpy(&node.x, rec + (idSlot + 1) * 8, 24);
        std::memcpy(out + static_cast<size_t>(rows) * sizeof(KWD_Node), &node, sizeof node);
        ++rows;
    }
    return rows;
}

// Each part row is 128 bytes: the id in its first 8 bytes and the title, cut to fit, in the 88
// bytes from offset 40; bytes 8 to 39 are not written.
int KwdModel::GetPartInfo(char* out)
{
    const long long n = LastCount(kPartKind, nullptr);
    if (!out || n <= 0)
        return 0;
    const int idSlot = KwdUtility::GetKindIdlocValue(kPartKind, 1);
    int rows = 0;
    std::vector<char> title(1024);
    for (long long i = 1; i <= n; ++i) {
        long long payload = 0;
        const char* rec = RecordView(i, kPartKind, &payload);
        if (!rec || idSlot < 0 || (idSlot + 1) * 8 > payload)
            continue;
        char* row = out + static_cast<size_t>(rows) * 128;
        std::memcpy(row, rec + idSlot * 8, 8);
        PD_GetTitleFromMdata(kPartKind, reinterpret_cast<const long long*>(rec), title.data(), payload);
        kwdtypes::CopyCut(row + 40, 88, title.data());
        ++rows;
    }
    return rows;
}

// Type 1 to 5 picks the kind and the row struct: beam, shell, solid, thick shell or SPH rows. Any
// other type, or a null out, writes nothing.
int KwdModel::GetElemetConns(char* out, int type)
{
    static const int kinds[] = {0, 136, 134, 133, 135, 138};
    if (!out || type < 1 || type > 5)
        return 0;
    const int kind = kinds[type];
    const long long n = LastCount(kind, nullptr);
    // Indexed by subkind and grown on demand; made marks entries already computed, so each
    // variant's fields are looked up once per call.
    std::vector<ElementLayout> layouts;  // by subkind, made when first met
    // Counters shared by all rows of this call: the first 20-node solid gets N9 = -1, the second
    // -2, and so on.
    long long shape6 = 0, shape7 = 0;    // running numbers of 20- and 27-node solids
    // A zero, negative or unknown node id becomes node number 0.
    auto nodeNumber = [this](long long id) -> int {
        if (id <= 0)
            return 0;
        const long long i = ExternToIntern(id, kNodeKind);
        return i > 0 ? static_cast<int>(i) : 0;
    };
    int rows = 0;
    for (long long i = 1; i <= n; ++i) {
        long long payload = 0;
        const char* view = RecordView(i, kind, &payload);
        // A record without even the first slot (the subkind) is skipped and leaves no gap in out.
        if (!view || payload < 8)
            continue;
        RecordCopy rec;
        rec.slots.resize(static_cast<size_t>(payload / 8));
        std::memcpy(rec.slots.data(), view, rec.slots.size() * 8);
        rec.subkind = kwdrec::SubkindOf(rec.slots[0]);
        if (rec.subkind >= static_cast<int>(layouts.size()))
            layouts.resize(static_cast<size_t>(rec.subkind) + 1);
        ElementLayout& l = layouts[static_cast<size_t>(rec.subkind)];
        if (!l.made)
            l = LayoutOf(kind, rec.subkind);
        const long long id = At(rec, l.idSlot);
        const long long pid = ExternToIntern(At(rec, l.partSlot), kPartKind);
        // The internal part number, or 0 when the element's part id has no part record.
        const int mat = pid > 0 ? static_cast<int>(pid) : 0;
        std::vector<int> nodes;
        for (long long s : l.nodeSlots)
            nodes.push_back(nodeNumber(At(rec, s)));
        // Node places past the layout's node slots read 0.
        auto node = [&nodes](size_t k) { return k < nodes.size() ? nodes[k] : 0; };
        char* row = out;
        switch (type) {
        case 1: {
            KWD_Beam b;
            b.id = id;
            b.mat = mat;
            for (int k = 0; k < 3; ++k)
                b.node[k] = node(static_cast<size_t>(k));
            // Beams with neither N2 nor N3 get shape 23.
            if (b.node[1] == 0 && b.node[2] == 0)
                b.shape = 23;
            // An elbow beam takes its third node from the first field of card 1 instead of N3 and
            // gets shape 29.
            if (l.option == "BEAM_ELBOW") {
                // The middle node is the one field of the second card.
                const std::vector<RecordField> f = VariantRecordFields(kind, rec.subkind);
                auto mid = std::find_if(f.begin(), f.end(), [](const RecordField& r) { return r.card == 1; });
                b.node[2] = mid != f.end() ? nodeNumber(At(rec, mid->slot)) : 0;
                b.shape = 29;
            }
            row += static_cast<size_t>(rows) * sizeof b;
            std::memcpy(row, &b, sizeof b);
            break;
        }
        case 2: {
            KWD_Shell s;
            s.id = id;
            s.mat = mat;
            for (int k = 0; k < 4; ++k)
                s.node[k] = node(static_cast<size_t>(k));
            std::memcpy(row + static_cast<size_t>(rows) * sizeof s, &s, sizeof s);
            break;
        }
        case 3: {
            KWD_Solid s;
            s.id = id;
            s.mat = mat;
            int* nd = s.node;
            const std::string& o = l.option;
            // A peridynamic solid keeps four nodes and marks the six remaining places -1.
            if (o == "SOLID_PERI") {
                for (int k = 0; k < 10; ++k)
                    nd[k] = k < 4 ? node(static_cast<size_t>(k)) : -1;
            } else if (o == "SOLID_P21" || o == "SOLID_P40") {
                // Six nodes spread over eight places by repeating N5 and N6, e.g. a b c d e f
                // becomes a b c d e e f f.
                const int from[8] = {0, 1, 2, 3, 4, 4, 5, 5};
                for (int k = 0; k < 8; ++k)
                    nd[k] = node(static_cast<size_t>(from[k]));
            } else if (o == "SOLID_T15" || o == "SOLID_T20") {
                // Four nodes, the last one repeated into places 4 to 7.
                const int from[8] = {0, 1, 2, 3, 3, 3, 3, 3};
                for (int k = 0; k < 8; ++k)
                    nd[k] = node(static_cast<size_t>(from[k]));
            } else {
                // Ten nodes only when N9 is set; otherwise at most eight, so a ten-node card
                // without N9 is read as an eight-node solid.
                const size_t take = nodes.size() >= 10 && node(8) != 0 ? 10 : std::min<size_t>(nodes.size(), 8);
                for (size_t k = 0; k < take; ++k)
                    nd[k] = nodes[k];
            }
            if (o == "SOLID_PERI") {
                s.shape = 5;
            } else {
                // Degenerate forms from repeated nodes: 1 2 3 4 4 4 … gives shape 2; 1 2 3 4 5 5 6
                // 6 gives shape 1; four nodes then zeros (N5 to N8 all 0) also gives shape 2.
                if (nd[4] == nd[3]) {
                    if (nd[4] == nd[5])
                        s.shape = 2;
                } else if (nd[4] == nd[5]) {
                    if (nd[4] != 0 || nd[6] != 0) {
                        if (nd[6] == nd[7])
                            s.shape = 1;
                    } else if (nd[7] == 0) {
                        s.shape = 2;
                    }
                }
                // Both N9 and N10 set marks a ten-node solid (shape 3).
                if (nd[8] > 0 && nd[9] > 0)
                    s.shape = 3;
                // A higher-order variant's shape overrides the code derived from its nodes.
                static const std::pair<const char*, int> orders[] = {
                    {"SOLID_H20", 6}, {"SOLID_H20_DOF", 6}, {"SOLID_H27", 7}, {"SOLID_H27_DOF", 7},
                    {"SOLID_P21", 8}, {"SOLID_T15", 9},     {"SOLID_H64", 10}, {"SOLID_P40", 11},
                    {"SOLID_T20", 12}};
                for (const auto& [name, code] : orders)
                    if (o == name)
                        s.shape = code;
                // 20- and 27-node solids carry their running number, negated, in N9 or N10 and 0
                // in the other place.
                if (s.shape == 6) {
                    nd[8] = static_cast<int>(-(++shape6));
                    nd[9] = 0;
                } else if (s.shape == 7) {
                    nd[9] = static_cast<int>(-(++shape7));
                    nd[8] = 0;
                }
            }
            std::memcpy(row + static_cast<size_t>(rows) * sizeof s, &s, sizeof s);
            break;
        }
        case 4: {
            KWD_Tshell t;
            t.id = id;
            t.mat = mat;
            for (int k = 0; k < 8; ++k)
                t.node[k] = node(static_cast<size_t>(k));
            int* nd = t.node;
            // Shape 2 when N4, N5 and N6 coincide; shape 1 when N4 equals N3 and N8 equals N7;
            // otherwise 0.
            t.shape = (nd[3] == nd[4] && nd[4] == nd[5]) ? 2 : (nd[3] == nd[2] && nd[6] == nd[7]) ? 1 : 0;
            std::memcpy(row + static_cast<size_t>(rows) * sizeof t, &t, sizeof t);
            break;
        }
        // SPH rows hold only the id and part; the node slots are not read.
        case 5: {
            KWD_Sph p;
            p.id = id;
            p.mat = mat;
            std::memcpy(row + static_cast<size_t>(rows) * sizeof p, &p, sizeof p);
            break;
        }
        }
        ++rows;
    }
    return rows;
}
