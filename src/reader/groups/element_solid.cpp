// KwdSubsys: solid elements. A solid line is read with the eight-node card;
// a line that names no corner nodes (EID PID alone) switches the keyword to
// the variant's two-line form (EID PID, then ten nodes or the node card of
// the FORMAT2 forms), and a line with four corner nodes switches it back.
// The high-order solids read their own card lists and are counted by type.
#include <iterator>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"

using namespace kwdreader;

namespace {

// Variant of the keyword line -> variant of its two-line form.
struct TwoLineForm {
    int opcode;
    int twoLine;
};

const TwoLineForm kTwoLineForms[] = {
    {kwcode::ElementSolid, kwcode::ElementSolidTenNodesFormat},
    {kwcode::ElementSolidDof, kwcode::ElementSolidDofTenNodesFormat},
    {kwcode::ElementSolidTet4totet10, kwcode::ElementSolidTet4totet10Format2},
    {kwcode::ElementSolidT4tot10, kwcode::ElementSolidTet4totet10Format2},
    {kwcode::ElementSolidTet4totet10OrthoDof, kwcode::ElementSolidTet4totet10DofFormat2},
    {kwcode::ElementSolidOrtho, kwcode::ElementSolidOrthoTenNodesFormat},
    {kwcode::ElementSolidOrthoDof, kwcode::ElementSolidOrthoDofTenNodesFormat},
    {kwcode::ElementSolidH8toh20, kwcode::ElementSolidH8toh20Format2},
    {kwcode::ElementSolidH8toh20Ortho, kwcode::ElementSolidH8toh20OrthoFormat2},
    {kwcode::ElementSolidH8toh27, kwcode::ElementSolidH8toh27Format2},
    {kwcode::ElementSolidH8toh27Ortho, kwcode::ElementSolidH8toh27OrthoFormat2},
    {kwcode::ElementSolidP6top21, kwcode::ElementSolidP6top21Format2},
    {kwcode::ElementSolidH8toh64, kwcode::ElementSolidH8toh64Format2},
    {kwcode::ElementSolidTet4totet10Format2, kwcode::ElementSolidTet4totet10Format2},
    {kwcode::ElementSolidTet4totet10DofFormat2, kwcode::ElementSolidTet4totet10DofFormat2},
    {kwcode::ElementSolidTenNodesFormat, kwcode::ElementSolidTenNodesFormat},
    {kwcode::ElementSolidDofTenNodesFormat, kwcode::ElementSolidDofTenNodesFormat},
    {kwcode::ElementSolidOrthoTenNodesFormat, kwcode::ElementSolidOrthoTenNodesFormat},
    {kwcode::ElementSolidOrthoDofTenNodesFormat, kwcode::ElementSolidOrthoDofTenNodesFormat},
    {kwcode::ElementSolidH8toh20Format2, kwcode::ElementSolidH8toh20Format2},
    {kwcode::ElementSolidH8toh20OrthoFormat2, kwcode::ElementSolidH8toh20OrthoFormat2},
    {kwcode::ElementSolidH8toh27Format2, kwcode::ElementSolidH8toh27Format2},
    {kwcode::ElementSolidH8toh27OrthoFormat2, kwcode::ElementSolidH8toh27OrthoFormat2},
    {kwcode::ElementSolidP6top21Format2, kwcode::ElementSolidP6top21Format2},
    {kwcode::ElementSolidH8toh64Format2, kwcode::ElementSolidH8toh64Format2},
};

int TwoLineFormOf(int opcode) {
    for (const TwoLineForm& f : kTwoLineForms)
        if (f.opcode == opcode) return f.twoLine;
    return 0;
}

// High-order solids and their counter in the model (H20, H27, H64, P40, P21, T20, T15).
const int kHighOrderSolids[] = {kwcode::ElementSolidH20, kwcode::ElementSolidH27, kwcode::ElementSolidH64,
                                kwcode::ElementSolidP40, kwcode::ElementSolidP21, kwcode::ElementSolidT20,
                                kwcode::ElementSolidT15};

int HighOrderIndex(int opcode) {
    for (int i = 0; i < static_cast<int>(std::size(kHighOrderSolids)); ++i)
        if (kHighOrderSolids[i] == opcode) return i;
    return -1;
}

const SUBKEYWORD* RowOf(int opcode) {
    const int subkind = KwdUtility::GetEntitySubkind(element_group, opcode);
    return subkind > 0 ? &element_group[subkind - 1] : nullptr;
}

// Slots of the eight-node card EID PID N1..N8 from slot 2, and its mask slot.
constexpr int kEid = 2, kPid = 3, kN1 = 4, kOneLineMask = 12;
// A two-line element keeps EID PID with a mask slot of its own (slot 4), then its node cards.
constexpr int kTwoLineMask = 4, kTwoLineNodes = 5;
// Mask bits the two-field first card keeps: its own blank flags and the comment number.
constexpr unsigned long long kTwoFieldMask = (3ULL << 62) | 0xFFFFFFFFULL;

}  // namespace

int KwdSubsys::ReadElementSolidGeneral(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    const int highOrder = HighOrderIndex(row->opcode);
    const SUBKEYWORD* twoLineRow = RowOf(TwoLineFormOf(row->opcode));
    const int twoLineSubkind = twoLineRow ? static_cast<int>(twoLineRow - element_group) + 1 : 0;
    const SUBKEYWORD* solidRow = RowOf(kwcode::ElementSolid);
    const KEYWORD_DATA& lineCard = highOrder >= 0 || !solidRow ? row->cards[0] : solidRow->cards[0];
    bool twoLine = false;
    int warnings = 0;
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(kOneLineMask + 1)) break;
        long long slot = 2 + DecodeBufferedCard(lineCard, 2);
        long long* e = m_kwdDecodeMem;
        const SUBKEYWORD* form = row;
        int formSubkind = subkind;
        if (highOrder >= 0) {
            ++Store().HighOrderSolidCounts()[highOrder];
        } else {
            const long long* n = e + kN1;
            if (!twoLine)
                twoLine = twoLineRow && n[0] + n[1] + n[2] + n[3] == 0;
            else if (n[0] != 0 && n[1] != 0 && n[2] != 0 && n[3] != 0)
                twoLine = false;
            if (twoLine) {
                form = twoLineRow;
                formSubkind = twoLineSubkind;
                e[kTwoLineMask] =
                    static_cast<long long>(static_cast<unsigned long long>(e[kOneLineMask]) & kTwoFieldMask);
                slot = kTwoLineNodes;
            }
        }
        RecordBuilder::Start(e, formSubkind);
        e[kEid] += offset;
        const long long id = e[kEid];
        CheckElementPartId(e[kPid], options, &warnings);
        status = ReadCardsOnce(form, 1, form->ncard, &slot, group, options);
        StoreKeptEntity(id, kind, slot, group, options);
        if (status <= 0) return status;
    }
    return status;
}
