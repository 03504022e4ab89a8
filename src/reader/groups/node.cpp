// KwdSubsys: the *NODE group. Plain node lines are the bulk of a deck: each
// is decoded straight into the decode buffer and stored with the id lists
// appended unsorted; a node with constraint codes also gets a BCODE entity.
// The other variants are one entity per line.
#include <algorithm>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/deck_format.h"
#include "store/entity_store.h"

using namespace kwdreader;

namespace {

constexpr int kNodeKind = kind::Node;
constexpr int kBoundaryCodeKind = kind::Bcode;

// How the lines of a node variant become entities.
enum class NodeLines {
    kNodes,           // node records, id from NID plus the node offset
    kNodesWithCodes,  // the same, and a BCODE entity for TC or RC above 0
    kIdField,         // one entity per line under the NID it names
    kNumbered,        // one entity per line, numbered on from the kind's largest id
    kLoop,            // the generic loop reader
};

struct NodeVariant {
    int opcode;
    NodeLines lines;
};

const NodeVariant kNodeVariants[] = {
    {kwcode::Node, NodeLines::kNodesWithCodes},     {kwcode::NodeRigidSurface, NodeLines::kNodes},
    {kwcode::NodeScalar, NodeLines::kIdField},      {kwcode::NodeScalarValue, NodeLines::kIdField},
    {kwcode::NodeToTargetVector, NodeLines::kLoop},
};

NodeLines LinesOf(int opcode) {
    for (const NodeVariant& v : kNodeVariants)
        if (v.opcode == opcode) return v.lines;
    // MERGE, MERGE_SET, MERGE_TOLERANCE, THICKNESS..., TRANSFORM: no id field.
    return NodeLines::kNumbered;
}

}  // namespace

int KwdSubsys::ReadHarbexNode(char* options) {
    GroupVariant v;
    if (!options) {
        // A bare *NODE (or *NODES) is the first row.
        v.row = &node_group[0];
        v.opcode = v.row->opcode;
        v.kind = v.opcode / 1000;
        v.subkind = 1;
        SetKindRead(v.kind);
    } else {
        int status = 0;
        if (!MatchGroupVariant("NODE", node_group, node_extra, options, {}, &v, &status)) return status;
    }
    ApplyWideIntegerRule(v.opcode);

    switch (LinesOf(v.opcode)) {
        case NodeLines::kNodesWithCodes:
            return ReadNodeLines(v.row, options, v.subkind, true);
        case NodeLines::kNodes:
            return ReadNodeLines(v.row, options, v.subkind, false);
        case NodeLines::kIdField:
            return ReadNodeIdFieldLines(v.row, options, v.kind, v.subkind);
        case NodeLines::kNumbered:
            return ReadNodeNumberedLines(v.row, v.kind, v.subkind);
        case NodeLines::kLoop:
            return ReadLoopDataNoId(v.row, "NODE", options ? options : "", v.kind, v.subkind, 0);
    }
    return 0;
}

int KwdSubsys::ReadNodeLines(const SUBKEYWORD* row, char* options, int subkind, bool boundaryCodes) {
    StageTimer timer(time_readnode);
    const KEYWORD_DATA& card = row->cards[0];
    DeckFmt().SetHarbexKeywordVersion(card.version);
    AppendNewIds();
    const long long offset = GetIdOffset(kNodeKind);
    const int n = card.nfield;
    const long long bytes = 8LL * (n + 2);
    char* line = m_line.data();
    RunScope run(this);
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(n + 3)) break;
        DecodeHarbexCard(n, line, card.fields, m_kwdDecodeMem + 1, reinterpret_cast<double*>(m_kwdDecodeMem + 1), 1);
        long long* rec = m_kwdDecodeMem;
        if (RefuseIdOutOfRange(kNodeKind, subkind)) continue;
        long long id = rec[1] + offset;
        rec[1] = id;
        RecordBuilder::Start(rec, subkind, 1);  // the id follows the subkind
        if (id == 0) {
            HarbexKeywordError(KERR_NODE_ID_ZERO, "NODE", options ? options : "", 0, 0);
            // The line is kept as written, so that nothing of the deck is lost.
            SaveUndefinedKeywordData(line, 0);
            InitialParamerNumber();
            continue;
        }
        const long long readId = id - offset;
        if (m_matDbLists) {
            // A material database brings in the nodes listed for it, under the ids they take.
            // Asked before anything of the line is stored, so that a dropped node leaves no BCODE.
            long long newId = 0;
            if (!GetMatDBRelatedSetID(readId, kNodeKind, &newId)) {
                InitialParamerNumber();
                continue;
            }
            id = rec[1] = newId;
        }
        const long long tc = rec[5], rc = rec[6];
        const bool codes = boundaryCodes && (tc > 0 || rc > 0);
        if (!codes && !m_matDbLists && AddToRun(id, kNodeKind, bytes, rec)) continue;
        // The node goes first: the store takes the pending comments and the
        // parameter uses of the line with it.
        const int stored = Create_DBNewEntity(id, kNodeKind, bytes, rec);
        if (stored > 0 && m_matDbLists) {
            AddMatdbReadRelatedKindAndID(kNodeKind, readId, 0, 0);
            if (m_matDbSecond) AddMatdbReadRelatedKindAndID(kNodeKind, readId, 1, 0);
            m_matDbNodeRead = true;
        }
        if (codes) {
            long long codeRec[4] = {0, id < 0 ? -id : id, tc, rc};
            Create_DBNewEntity(codeRec[1], kBoundaryCodeKind, sizeof codeRec, codeRec);
            AppendNewIds();
        }
    }
    FlushRun();
    Store().SetReadKeywordOrder(kNodeKind, 0);
    return status;
}

int KwdSubsys::ReadNodeIdFieldLines(const SUBKEYWORD* row, char* options, int kind, int subkind) {
    const KEYWORD_DATA& card = row->cards[0];
    AppendNewIds();
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        const int used = DecodeBufferedCard(card, 2);
        const long long id = m_kwdDecodeMem[2];
        if (id == 0) {
            HarbexKeywordError(KERR_NODE_ID_ZERO, "NODE", options ? options : "", 0, 0);
            SaveUndefinedKeywordData(line, 0);
            InitialParamerNumber();
            continue;
        }
        StartRecord(subkind);
        Create_DBNewEntity(InputIdOverride(kind, id), kind, 8LL * (2 + used), m_kwdDecodeMem);
    }
    MergeNewIds(kind);
    return status;
}

int KwdSubsys::ReadNodeNumberedLines(const SUBKEYWORD* row, int kind, int subkind) {
    const KEYWORD_DATA& card = row->cards[0];
    AppendNewIds();
    long long largest = 0;
    Store().LastCount(kind, &largest);
    long long next = std::max(largest, Store().GetKindLargestID(kind)) + 1;
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        const int used = DecodeBufferedCard(card, 2);
        StartRecord(subkind);
        Create_DBNewEntity(InputIdOverride(kind, next), kind, 8LL * (2 + used), m_kwdDecodeMem);
        ++next;
    }
    MergeNewIds(kind);
    return status;
}

bool KwdSubsys::GetMatDBRelatedSetID(long long id, int kind, long long* newId) {
    for (MatDbEntry& e : m_matDbIds) {
        if (e.kind != kind || e.id != id || e.flag != 0) continue;
        if (!e.settled) {
            long long use = e.newId > 0 ? e.newId : id;
            if (Store().EntityExist(use, kind)) {
                long long largest = 0;
                Store().LastCount(kind, &largest);
                use = std::max(largest, Store().GetKindLargestID(kind)) + 1;
            }
            e.newId = use;
            e.settled = true;
        }
        if (newId) *newId = e.newId;
        return true;
    }
    return false;
}

void KwdSubsys::AddMatdbReadRelatedKindAndID(int kind, long long id, int flag, long long newId) {
    for (MatDbEntry& e : m_matDbIds) {
        if (e.kind != kind || e.id != id || e.flag != flag) continue;
        if (newId > 0) e.newId = newId;
        return;
    }
    m_matDbIds.push_back(MatDbEntry{kind, id, flag, newId > 0 ? newId : 0, false});
}

std::vector<long long> KwdSubsys::GetMatDbIds(int kind, int flag) const {
    std::vector<long long> ids;
    for (const MatDbEntry& e : m_matDbIds)
        if (e.kind == kind && e.flag == flag) ids.push_back(e.id);
    return ids;
}
