// The model's in-memory node, part and element tables and the per-part element-type table.
//
// Elements name their nodes and their part by internal numbers: the 1-based position of the
// id in the kind's sorted id list. Rows are in the kind's internal order (row i-1 for
// internal number i). The tables are built at the end of a load and again, on the next query,
// after an edit that changed nodes, elements or parts.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "carvelo/kwd_types.h"

// Element type code of a part: the element family it holds.
enum KwdElemType {
    KWD_ET_BEAM = 1,
    KWD_ET_SHELL = 2,
    KWD_ET_SOLID = 3,
    KWD_ET_TSHELL = 4,
    KWD_ET_MASS = 6,
    KWD_ET_DISCRETE = 7,
    KWD_ET_SEATBELT = 8,
    KWD_ET_INERTIA = 9,
    KWD_ET_SPH = 11,
    KWD_ET_NURBS_PATCH = 15,
    KWD_ET_DISC_SPHERE = 25,
    KWD_ET_CODES = 32,  // codes are below this
};

// One row of the temporary part-id table.
struct PARTID_TABLE {
    long long partId;
    int count;      // element references counted for the part (0 for the *PART itself)
    int firstType;  // type code of the first element that named it; 0 while only the part is known
};

// One slot of the open-addressing hash over those rows.
struct HT {
    long long key;  // part id
    long long row;  // row index + 1; 0 = empty slot
};

struct KwdPartRow {
    long long id = -1;          // external part id
    int elementType = 0;        // type code of the elements entered, 0 while none
    std::vector<int> elements;  // internal numbers within their kinds, descending after the build
    char heading[88] = {};      // the part's title, cut to 87 characters
};

struct KwdDiscSphereRow {
    int node = 0;
    int mat = 0;
    double radius = 0;
};

struct KwdSeatbeltRow {
    int node[4] = {};  // N1, N2, then N3, N4 when both are given
    int mat = 0;
};

struct KwdDiscreteRow {
    int node[2] = {};    // N2 = N1 when N2 is not given
    int springCode = 0;  // per part: DRO of a discrete section, OR 2 for a damper material
    int mat = 0;
};

// Inertia elements belong to no part.
struct KwdInertiaRow {
    int node = 0;
};

// Upper nodes N5..N8 of a shell that has them.
struct KwdShell8Row {
    long long shell = 0;  // 0-based position of the shell in internal order
    int node[4] = {};
};

struct KwdGeomTables {
    bool built = false;  // PrepareElems has run since the last load

    // Element types by internal part number (slot 0 unused): bits 0-7 the part's first type,
    // bits 8-15 a second type met for it, bits 16-63 the part made for that second type (or,
    // in the slot of a part made that way, the part it was split from).
    std::vector<unsigned long long> partTypes;
    // By type code: the part that takes elements of that type whose part had two types already.
    int overflowPart[KWD_ET_CODES] = {};

    std::vector<KWD_Node> nodes;
    std::vector<KwdPartRow> parts;
    std::vector<KWD_Beam> beams;
    std::vector<KWD_Shell> shells;
    std::vector<KWD_Solid> solids;
    std::vector<KWD_Tshell> tshells;
    std::vector<KWD_Sph> sph;
    std::vector<KwdDiscSphereRow> discSpheres;
    std::vector<KwdSeatbeltRow> seatbelts;
    std::vector<KwdDiscreteRow> discretes;
    std::vector<KwdInertiaRow> inertias;
    std::vector<KwdShell8Row> shell8;
    std::vector<int> shell8Map;  // shell position -> row of shell8, -1 for none

    // Parts made for element-type conflicts, kept across rebuilds so that a rebuild reuses
    // them instead of making new ones: (part id, type) -> id of the part made, and by type
    // code the id of the overflow part.
    std::map<std::pair<long long, int>, long long> conflictParts;
    long long overflowPartIds[KWD_ET_CODES] = {};

    // Zero-node messages written so far, per element kind (kinds up to 167).
    int zeroNodeMessages[168] = {};
    int partMissingMessages = 0;  // elements whose part does not exist
    // Internal number of the node last converted: where the next element's nodes are looked for.
    long long nodeHint = 0;
    // Set while a reader fills a caller's rows without tables: no messages, no part rows.
    bool quiet = false;

    void FreeTables() {
        built = false;
        std::vector<KWD_Node>().swap(nodes);
        std::vector<KwdPartRow>().swap(parts);
        std::vector<KWD_Beam>().swap(beams);
        std::vector<KWD_Shell>().swap(shells);
        std::vector<KWD_Solid>().swap(solids);
        std::vector<KWD_Tshell>().swap(tshells);
        std::vector<KWD_Sph>().swap(sph);
        std::vector<KwdDiscSphereRow>().swap(discSpheres);
        std::vector<KwdSeatbeltRow>().swap(seatbelts);
        std::vector<KwdDiscreteRow>().swap(discretes);
        std::vector<KwdInertiaRow>().swap(inertias);
        std::vector<KwdShell8Row>().swap(shell8);
        std::vector<int>().swap(shell8Map);
    }
};
