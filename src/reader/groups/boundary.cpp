// KwdSubsys: the *BOUNDARY group reader, and the prescribed-motion reader whose
// offset card stands in the deck only for the motions that use it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

// Each row covers a closed range of keyword codes and says how its keywords are read. The whole
// prescribed-motion range, from EdgeUvw to SetPointUvw, goes to ReadPrescribedBoundaryData with
// the _ID flag. The flux and temperature rows name the layout reader of their cards.
const Route kRows[] = {
    {kwcode::BoundaryCyclic, kwcode::BoundaryCyclic, Via::Title2, 0, &Args::id},
    {kwcode::BoundarySpcNode, kwcode::BoundarySpcSetBirthDeath, Via::Title2, 0, &Args::id},
    {kwcode::BoundaryFreeFieldGroundMotionNode, kwcode::BoundaryFreeFieldGroundMotionSet, Via::Title2, 0, &Args::id},
    {kwcode::BoundaryPwpNode, kwcode::BoundaryPwpNode, Via::Title2, 0, &Args::id},
    {kwcode::BoundaryElementMethodNeighbor, kwcode::BoundaryElementMethodWake, Via::LoopNoId},
    {kwcode::BoundarySaleMeshFace, kwcode::BoundarySaleMeshFace, Via::LoopNoId},
    {kwcode::BoundaryFluxSegment, kwcode::BoundaryFluxSet, Via::Layout, 0, nullptr, nullptr, "ReadFluxBoundaryData"},
    {kwcode::BoundaryFluxTrajectory, kwcode::BoundaryFluxTrajectory, Via::Layout, 0, nullptr, nullptr,
     "ReadBoundaryTemperatureData"},
    {kwcode::BoundaryTemperatureRsw, kwcode::BoundaryTemperatureRsw, Via::Layout, 0, nullptr, nullptr,
     "ReadBoundaryTemperatureData"},
    {kwcode::BoundaryTemperatureTrajectory, kwcode::BoundaryTemperatureTrajectory, Via::Layout, 0, nullptr, nullptr,
     "ReadBoundaryTemperatureData"},
    {kwcode::BoundaryMcol, kwcode::BoundaryPrecrack, Via::LoopNoId, 1},
    {kwcode::BoundaryPrescribedFinalGeometry, kwcode::BoundaryPrescribedFinalGeometry, Via::LoopNoId, 1},
    {kwcode::BoundaryPrescribedAccelerometerRigid, kwcode::BoundaryPrescribedAccelerometerRigid, Via::LoopNoId, 1},
    {kwcode::BoundaryPrescribedMotionEdgeUvw, kwcode::BoundaryPrescribedMotionSetPointUvw, Via::Special, 0, &Args::id,
     &KwdSubsys::ReadPrescribedBoundaryData},
    {kwcode::BoundaryRadiationEnclosure, kwcode::BoundaryRadiationEnclosure, Via::TwoLoop},
    {kwcode::BoundaryThermalBulknode, kwcode::BoundaryThermalBulknode, Via::Layout, 0, nullptr, nullptr,
     "ReadThermalBulknodeBoundaryData"},
    {kwcode::BoundaryThermalWeld, kwcode::BoundaryThermalWeldTrajectory, Via::Layout, 0, nullptr, nullptr,
     "ReadThermalWeldBoundaryData"},
    {kwcode::BoundarySpcSymmetryPlane, kwcode::BoundarySpcSymmetryPlane, Via::GeneralWithId},
    {kwcode::BoundaryCoupled, kwcode::BoundaryCoupled, Via::GeneralWithId},
    {kwcode::BoundaryPzepot, kwcode::BoundaryPzepot, Via::GeneralWithId},
};

// The OFFSET1, OFFSET2, LRB, NODE1, NODE2 card of the prescribed motions.
const KEYWORD_CARD* const kOffsetCards[] = {
    bo_prescribed_motion_edge_uvw2,     bo_prescribed_motion_face_xyz2,      bo_prescribed_motion_node2,
    bo_prescribed_motion_point_uvw2,    bo_prescribed_motion_rigid2,         bo_prescribed_motion_rigid_local2,
    bo_prescribed_motion_set2,          bo_prescribed_motion_set_box3,       bo_prescribed_motion_set_edge_uvw2,
    bo_prescribed_motion_set_face_xyz2, bo_prescribed_motion_set_point_uvw2, bo_prescribed_motion_set_segment2,
};

// Compares card-table pointers, not their contents. A card counts as the offset card only if its
// field table is one of the twelve listed.
bool IsOffsetCard(const KEYWORD_CARD* fields) {
    for (const KEYWORD_CARD* c : kOffsetCards)
        if (c == fields) return true;
    return false;
}

}  // namespace

// Codes that match no row take the trailing route and are read as plain card sets without an id.
const Routes kBoundaryRoutes = {"BOUNDARY", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralNoId}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexBoundary(char* options) {
    Args a;
    int status = 0;
    // "_ID" is taken out of the option text and sets a.id. If the match fails, the status it left
    // is returned as it is.
    if (!MatchGroupArgs("BOUNDARY", boundary_group, boundary_extra, options, {{"_ID", &a.id}}, &a, &status))
        return status;
    // A variant that matches but has no card list is reported as an invalid keyword, with the
    // option text as it was given.
    if (!a.row->cards) return HarbexKeywordError(KERR_INVALID_KEYWORD, "BOUNDARY", options ? options : "", 0, 1);
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kBoundaryRoutes, a);
}

// Several motions per keyword. Under "_ID" each begins with its ID and HEADING line, kept as
// the entity's title area. The offset card is in the deck only when |DOF| is 9, 10 or 11 or
// VAD is 4; otherwise the record ends before it, and it is written back so.
int KwdSubsys::ReadPrescribedBoundaryData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    if (row->ncard < 1) return ReadHarbexFile1Line(m_line.data());
    AppendNewIds();
    m_titleKind = a.kind;
    // The slot count of the title area. The title area is copied in after a motion's cards under
    // _ID.
    const int titleSlots = KwdUtility::GetKeywordCardSizeIP(boundary_title, 2);
    const KEYWORD_DATA& first = row->cards[0];
    // DOF and VAD are found at slot 2 plus these offsets, counted from the start of the first
    // card's fields.
    const int dofAt = KwdUtility::GetKeywordCardSizeIP(first.fields, 1);
    const int vadAt = KwdUtility::GetKeywordCardSizeIP(first.fields, 2);
    // Entity ids are handed out one after another from the kind's next free id. The ID on an _ID
    // line goes only into the title area.
    long long next = NextFreeId(a.kind);
    std::vector<std::string> taken;  // lines of the motion being read
    int status = 0;
    for (;;) {
        // Cleared for each motion, so that a motion cut short saves back only its own lines.
        taken.clear();
        if (!EnsureDecodeRoom(4)) return status;
        long long slot = StartRecord(a.subkind);
        if (a.id) {
            if (!ReadTitleLine(boundary_title, &status)) return status;
            taken.emplace_back(m_line.data());
            // The title area's first slot holds the motion's ID, moved by the kind's id offset.
            m_titleArea[0] = OffsetIdOf(m_titleArea[0], a.kind);
        }
        bool complete = true;
        for (int c = 0; c < row->ncard; ++c) {
            const KEYWORD_DATA& card = row->cards[c];
            // The first card is never skipped, since DOF and VAD come from it. For example, DOF
            // -10 gives |DOF| 10 and the card is read; DOF 1 with VAD 2 skips it; DOF 3 with VAD 4
            // reads it.
            if (c > 0 && IsOffsetCard(card.fields)) {
                const long long dof = std::llabs(m_kwdDecodeMem[2 + dofAt]);
                const long long vad = m_kwdDecodeMem[2 + vadAt];
                if (!(dof >= 9 && dof <= 11) && vad != 4) continue;
            }
            int used = 0;
            status = ReadCardLine(card, slot, &used);
            if (status <= 0) {
                complete = false;
                break;
            }
            taken.emplace_back(m_line.data());
            slot += used;
        }
        if (!complete) {
            // A motion cut short by the next keyword is not made; its lines stay as they stand.
            if (!taken.empty()) HarbexKeywordError(KERR_MISSING_DATA, "BOUNDARY", a.options ? a.options : "", 0, 0);
            for (const std::string& line : taken) SaveUndefinedKeywordData(line.c_str(), 0);
            return status;
        }
        // The title area goes after the card data, and slot 1 records where it begins. If no room
        // can be had, the motion is stored without its title.
        if (a.id && EnsureDecodeRoom(slot + titleSlots + 1)) {
            std::memcpy(m_kwdDecodeMem + slot, m_titleArea, static_cast<size_t>(titleSlots) * 8);
            m_kwdDecodeMem[1] = slot;
            slot += titleSlots;
        }
        // Slots are 8-byte values, so the record size in bytes is slot * 8. Each motion uses the
        // next id.
        Create_DBNewEntity(InputIdOverride(a.kind, next++), a.kind, slot * 8, m_kwdDecodeMem);
    }
}
