// KwdSubsys: the *IGA and *DUALCESE group readers. Their options that name
// keyword files are read by the include machinery: *IGA_INCLUDE_BEZIER (one
// file named by its first card) and *DUALCESE_MODEL / *DUALCESE_INCLUDE_MODEL
// (file lists); the DUALCESE sets go to their set reader.
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
// No row here carries &Args::title, which agrees with the title flag being cleared before routing.
// The NURBS options go to named layout readers. BREP, face and volume options loop with an id,
// edge, shell and point options are read once with an id, and IgaIncludeBezier goes to its Special
// member reader.
const Route kIgaRows[] = {
    {kwcode::Iga1dNurbsUvw, kwcode::Iga1dNurbsXyz, Via::Layout, 0, nullptr, nullptr, "ReadHarbexIGA1DNurbs"},
    {kwcode::Iga2dNurbsUvw, kwcode::Iga2dNurbsXyz, Via::Layout, 0, nullptr, nullptr, "ReadHarbexIGA2DNurbs"},
    {kwcode::Iga3dNurbsXyz, kwcode::Iga3dNurbsXyz, Via::Layout, 0, nullptr, nullptr, "ReadHarbexIGA3DNurbs"},
    {kwcode::Iga1dBrep, kwcode::Iga1dBrep, Via::LoopWithId, 1},
    {kwcode::Iga2dBrep, kwcode::Iga2dBrep, Via::LoopWithId, 1},
    {kwcode::IgaFaceUvw, kwcode::IgaFaceXyz, Via::LoopWithId, 1},
    {kwcode::IgaVolumeXyz, kwcode::IgaVolumeXyz, Via::LoopWithId, 1},
    {kwcode::IgaEdgeUvw, kwcode::IgaEdgeXyz, Via::GeneralWithId},
    {kwcode::IgaShell, kwcode::IgaPointUvw, Via::GeneralWithId},
    {kwcode::IgaIncludeBezier, kwcode::IgaIncludeBezier, Via::Special, 0, nullptr, &KwdSubsys::ReadIgaIncludeBezier},
};
// KindFirst and KindLast make a row cover every opcode of a kind; the DualceseEos row runs from
// the first code of that kind to the last of DualceseMat and so spans both. The later rows name
// kwcode runs instead. All five set kinds share ReadDualceseSet, and the model kind goes to
// ReadDualceseModel. Most rows pass the title flag on, but the element, node, set and model rows
// do not.
const Route kDualceseRows[] = {
    {KindFirst(kind::DualceseControlMeshMov), KindLast(kind::DualceseControlMeshMov), Via::GeneralWithId, 0,
     &Args::title},
    {KindFirst(kind::DualceseEos), KindLast(kind::DualceseMat), Via::GeneralWithId, 0, &Args::title},
    {KindFirst(kind::DualcesePart), KindLast(kind::DualcesePart), Via::GeneralWithId, 0, &Args::title},
    {KindFirst(kind::DualceseReactionRate), KindLast(kind::DualceseReactionRate), Via::GeneralWithId, 0, &Args::title},
    // One element or node a line, named by its first field.
    {KindFirst(kind::DualceseEle2d), KindLast(kind::DualceseEle3d), Via::GeneralWithId, 0, nullptr, nullptr,
     "ReadDualcesePartEleNode"},
    {KindFirst(kind::DualceseNode), KindLast(kind::DualceseNode), Via::GeneralWithId, 0, nullptr, nullptr,
     "ReadDualcesePartEleNode"},
    {KindFirst(kind::DualceseElementset), KindLast(kind::DualceseElementset), Via::Special, 0, nullptr,
     &KwdSubsys::ReadDualceseSet},
    {KindFirst(kind::DualceseNodeset), KindLast(kind::DualceseNodeset), Via::Special, 0, nullptr,
     &KwdSubsys::ReadDualceseSet},
    {KindFirst(kind::DualcesePartset), KindLast(kind::DualcesePartset), Via::Special, 0, nullptr,
     &KwdSubsys::ReadDualceseSet},
    {KindFirst(kind::DualcesePointset), KindLast(kind::DualcesePointset), Via::Special, 0, nullptr,
     &KwdSubsys::ReadDualceseSet},
    {KindFirst(kind::DualceseSegmentset), KindLast(kind::DualceseSegmentset), Via::Special, 0, nullptr,
     &KwdSubsys::ReadDualceseSet},
    {KindFirst(kind::DualceseModel), KindLast(kind::DualceseModel), Via::Special, 0, nullptr,
     &KwdSubsys::ReadDualceseModel},
    {KindFirst(kind::DualcesePointSource), KindLast(kind::DualcesePointSource), Via::GeneralTitle, 0, &Args::title},
    {kwcode::DualceseBoundaryAxisymmetricMsurf, kwcode::DualceseBoundaryAxisymmetricSegmentSet, Via::LoopNoIdTitle, 0,
     &Args::title},
    {kwcode::DualceseBoundaryConjHeatMsurf, kwcode::DualceseBoundaryConjHeatSegmentSet, Via::LoopNoIdTitle, 0,
     &Args::title},
    {kwcode::DualceseBoundaryFsiMsurf, kwcode::DualceseBoundaryNonReflectiveSegmentSet, Via::LoopNoIdTitle, 0,
     &Args::title},
    {kwcode::DualceseBoundaryReflectiveMsurf, kwcode::DualceseBoundarySolidWallSegmentSetRotate, Via::LoopNoIdTitle, 0,
     &Args::title},
    {kwcode::DualceseD3plot, kwcode::DualceseD3plot, Via::LoopNoIdTitle, 0, &Args::title},
    {kwcode::DualceseD3plotFluidSsid, kwcode::DualceseD3plotFluidSsid, Via::LoopNoIdTitle, 1, &Args::title},
    {kwcode::DualceseDatabaseHistorySegmentSet, kwcode::DualceseDatabaseHistorySegmentSet, Via::LoopNoIdTitle, 1,
     &Args::title},
    {kwcode::DualceseBoundaryCyclicMsurf, kwcode::DualceseBoundaryCyclicSegmentSet, Via::GeneralTitle, 0, &Args::title,
     nullptr, "ReadHarbexDualceseBoundaryCyclicData"},
    {kwcode::DualceseBoundaryPrescribedMsurf, kwcode::DualceseBoundaryPrescribedHybridSegmentSet, Via::LoopNoId2Title,
     0, &Args::title},
    {kwcode::DualceseBoundaryPrescribedTwoPhaseMsurf, kwcode::DualceseBoundaryPrescribedVnSegmentSet,
     Via::LoopNoId2Title, 0, &Args::title},
    {kwcode::DualcesePointSourceStructnodeSet, kwcode::DualcesePointSourceStructnodeSet, Via::LoopWithId, 1,
     &Args::title},
};
}  // namespace
// An IGA option that no row covers is read once by the general reader with no id and no title.
const Routes kIgaRoutes = {"IGA", kIgaRows, static_cast<int>(std::size(kIgaRows)), {0, 0, Via::GeneralNoId}};
// An unmatched DUALCESE option falls back to the general title reader, and it gets the title flag.
const Routes kDualceseRoutes = {
    "DUALCESE", kDualceseRows, static_cast<int>(std::size(kDualceseRows)), {0, 0, Via::GeneralTitle, 0, &Args::title}};
}  // namespace kwdreader

// When MatchGroupArgs rejects the option text, its status is returned before any reader runs.
int KwdSubsys::ReadHarbexIga(char* options) {
    Args a;
    int status = 0;
    // No IGA reader reads a title line: the word is taken out and let go.
    if (!MatchGroupArgs("IGA", iga_group, iga_extra, options, {{"_TITLE", &a.title}}, &a, &status)) return status;
    a.title = 0;
    return ReadRouted(kIgaRoutes, a);
}

// Unlike IGA, a.title is left as matched, so _TITLE reaches every row that names &Args::title and
// the fallback route.
int KwdSubsys::ReadHarbexDualcese(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("DUALCESE", dualcese_group, dualcese_extra, options, {{"_TITLE", &a.title}}, &a, &status))
        return status;
    return ReadRouted(kDualceseRoutes, a);
}

// A Special route calls its member with the bundled GroupArgs. This one unpacks them for the
// first-card include reader and passes the group name along.
int KwdSubsys::ReadIgaIncludeBezier(const GroupArgs& a) {
    return ReadFirstCardIncludeFileData(a.row, a.group, a.options, a.kind, a.subkind);
}

// The repeat include reader takes no group name, so only the row, options, kind and subkind are
// forwarded.
int KwdSubsys::ReadDualceseModel(const GroupArgs& a) {
    return ReadRepeatIncludeData(a.row, a.options, a.kind, a.subkind);
}

// The title flag is passed in as an argument and is also stored in m_titleFlag before the call.
// The member therefore holds this keyword's flag, not one left from an earlier keyword, while the
// set is read.
int KwdSubsys::ReadDualceseSet(const GroupArgs& a) {
    m_titleFlag = a.title;
    return ReadHarbexDualceseSetData(a.row, a.options, a.kind, a.subkind, a.title);
}
