// The node, part and element tables of one model, built from its entity store: the part-id
// table and the parts made for elements (processing mode 2), the element-type conflicts that
// split a part, the node-id conversion of the element readers with its messages, and the
// queries answered from the tables.
//
// Sources: geometry/part_table.cpp (part-id table, type conflicts), geometry/element_tables.cpp
// (building, node numbers, section queries), geometry/element_readers.cpp (one reader per
// element family), geometry/arrays.cpp (rows for the API).
#pragma once

#include "geometry/tables.h"

class EntityStore;
class Log;
struct DeckFormat;

class KwdGeometry {
public:
    // The tables read store, log what they find to log, and take the processing mode from format.
    KwdGeometry(EntityStore& store, Log& log, const DeckFormat& format)
        : m_store(store), m_log(log), m_format(format) {}
    KwdGeometry(const KwdGeometry&) = delete;
    KwdGeometry& operator=(const KwdGeometry&) = delete;

    const KwdGeomTables& Tables() const { return m_tables; }

    // ---- Rows for the API (geometry/arrays.cpp) ------------------------------------------------
    // No query writes more rows than the kind's count; each first runs a deferred build.
    int GetNodeData(char* out, bool useTable);
    int GetElemetConns(char* out, int type);
    int GetPartInfo(char* out);
    // The tables no longer match the store after an edit; the next query that answers from them
    // rebuilds them first.
    void MarkStale() { m_stale = true; }
    bool IsStale() const { return m_stale; }
    // Runs the table build that a stale edit deferred.
    void RefreshStaleTables();

    // ---- Part-id table and element-type conflicts (geometry/part_table.cpp) --------------------
    // Makes the per-part element-type table for nParts parts (it grows when parts are made).
    void AllocGroupPartMem(int nParts);
    // Hashes every part id and the part of every element; makes the parts that elements name
    // and no *PART defines (processing mode 2) and the container parts of structured ALE meshes.
    void ProcessHarbexPartIdTable();
    // One part id into the table: rows must have room for one more row. The new row count.
    static long long HashPartIdTable(HT* slots, long long nSlots, long long partId, PARTID_TABLE* rows, long long nRows,
                                     int type);
    int CheckDPIDOfAleSM();
    // 0 when the element stays in part partIndex; else the internal number of the part that
    // takes it, whose external id goes to *newPartId.
    int CheckEletypeConflict(int partIndex, int type, long long* newPartId);
    // 1 when the part holds elements of type, -1 when it holds others (or partId is 0), 0 when
    // it does not exist or holds none.
    int Entutility_CheckPartID(long long partId, int type);

    // ---- Building, node numbers, queries (geometry/element_tables.cpp) -------------------------
    // Frees and builds the node, part and element tables.
    void PrepareElems();
    // The whole table build: element-type table, part-id table, then PrepareElems.
    void BuildGeometryTables();
    // External node ids of one element to internal numbers (0 for a missing or zero id, with
    // its message); 0 when the model has no node list.
    int Ext2IntNodes(const long long* ids, int* out, int n, long long elementIndex, int kind);
    // Internal node numbers to external ids; a number outside the node list is written negated.
    int Int2ExtNodes(long long* ids, const int* nodes, int n) const;
    void NodeNotFoundErrorMsg(long long nodeId, long long elementIndex, int kind);
    void ZeroNodeIDInElement(long long elementIndex, int kind);
    long long GetElementMaxUserId() const;
    int GetBeamType(long long partId);
    bool GetIIStressBeamElemType(long long beamId);
    // True when the shell at 0-based position has upper nodes; they go to upperNodes[4].
    bool Is8NodeShell(long long position, int* upperNodes = nullptr) const;

    // ---- Element table readers (geometry/element_readers.cpp) ----------------------------------
    // Each fills its rows (one per element, internal order) at out.
    int ReadKeywordBeams(char* out);
    int ReadKeywordShells(char* out);
    int ReadKeywordSolids(char* out);
    int ReadKeywordTshells(char* out);
    int ReadKeywordSphNodes(char* out);
    int ReadKeywordDiscSpheres(char* out);
    int ReadKeywordSeatbelt(char* out, int count);
    int ReadKeywordDiscrete(char* out, int count);
    int ReadKeywordInertia(char* out, int count);

private:
    // Stores a part made by the system ("auto created"); 1 when stored, else 0.
    long long CreateAutoPart(long long id);
    // Enters an element into the tables' part rows, resolving type conflicts.
    int EnterElementInPart(long long partId, int type, long long element, bool resolveConflict);
    void SyncPartRows();  // part rows for parts the rows do not hold yet

    EntityStore& m_store;
    Log& m_log;
    const DeckFormat& m_format;
    KwdGeomTables m_tables;
    bool m_stale = false;
};
