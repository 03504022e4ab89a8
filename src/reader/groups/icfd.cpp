// KwdSubsys: the *ICFD group reader.
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

// Each row maps a run of opcodes, named by its first and last code, to the reader kind in its Via
// value; a row whose two codes are equal covers one option only, and a row such as
// IcfdBoundaryFreeslip to IcfdBoundaryFsiFixed hands every code between them to the same TwoLoop
// reader. Rows that carry &Args::title pass the matched TITLE flag on, and Layout rows name the
// layout-table reader that reads them. The fourth field is 1 only for the nodout, pointout and
// IcfdPartVol rows and 0 or left out elsewhere, so keep it as it stands when a row is copied.
const Route kIcfdRows[] = {
    // Boundaries and initial values: a part list and its values, each repeated.
    {kwcode::IcfdBoundaryConjHeat, kwcode::IcfdBoundaryConjHeat, Via::TwoLoop},
    {kwcode::IcfdBoundaryFreeslip, kwcode::IcfdBoundaryFsiFixed, Via::TwoLoop},
    {kwcode::IcfdBoundaryNavierslip, kwcode::IcfdBoundaryGround, Via::TwoLoop},
    {kwcode::IcfdBoundaryPrescribedLevelset, kwcode::IcfdBoundaryPrescribedLevelset, Via::TwoLoop},
    {kwcode::IcfdBoundaryWeakvel, kwcode::IcfdBoundaryWeakvel, Via::TwoLoop},
    {kwcode::IcfdBoundaryPrescribedPre, kwcode::IcfdBoundaryPrescribedVel, Via::TwoLoop},
    {kwcode::IcfdInitial, kwcode::IcfdInitial, Via::TwoLoop},
    {kwcode::IcfdInitialTempnode, kwcode::IcfdInitialTurbulence, Via::TwoLoop},
    {kwcode::IcfdBoundaryPrescribedMovemesh, kwcode::IcfdBoundaryPrescribedMovemesh, Via::LoopNoId, 0},
    {kwcode::IcfdDatabaseDrag, kwcode::IcfdDatabaseDragVol, Via::LoopNoId, 0},
    {kwcode::IcfdDatabaseFlux, kwcode::IcfdDatabaseFlux, Via::LoopNoId, 0},
    {kwcode::IcfdDatabaseNtempout, kwcode::IcfdDatabaseNtempout, Via::LoopNoId, 0},
    {kwcode::IcfdDatabaseTemp, kwcode::IcfdDatabaseTemp, Via::LoopNoId, 0},
    {kwcode::IcfdDatabaseSsoutExclude, kwcode::IcfdDatabaseSsoutExclude, Via::LoopNoId, 0},
    {kwcode::IcfdDatabaseVessaro, kwcode::IcfdDatabaseVessaro, Via::LoopNoId, 0},
    {kwcode::IcfdDefineNoninertial, kwcode::IcfdDefineNoninertial, Via::LoopNoId, 0},
    {kwcode::IcfdDatabaseNodout, kwcode::IcfdDatabaseNodout, Via::LoopNoId, 1},
    {kwcode::IcfdDatabasePointout, kwcode::IcfdDatabasePointout, Via::LoopNoId, 1},
    {kwcode::IcfdControlMeshMov, kwcode::IcfdControlMeshMov, Via::GeneralNoId},
    {kwcode::IcfdPartVol, kwcode::IcfdPartVol, Via::LoopWithId, 1, &Args::title},
    {kwcode::IcfdControlAdaptSize, kwcode::IcfdControlAdaptSize, Via::OptionalNoId},
    {kwcode::IcfdControlMesh, kwcode::IcfdControlMesh, Via::OptionalNoId},
    {kwcode::IcfdControlOutput, kwcode::IcfdControlOutput, Via::OptionalNoId},
    {kwcode::IcfdControlTime, kwcode::IcfdControlTime, Via::OptionalNoId},
    {kwcode::IcfdDefineTransform, kwcode::IcfdDefineTransform, Via::OptionalNoId},
    {kwcode::IcfdBoundaryFswave, kwcode::IcfdBoundaryFswave, Via::Layout, 0, &Args::title, nullptr,
     "ReadICFDBoundaryFSWAVE"},
    {kwcode::IcfdControlImposedMove, kwcode::IcfdControlImposedMove, Via::Layout, 0, &Args::title, nullptr,
     "ReadICFDOptionCardData2"},
    {kwcode::IcfdDefinePoint, kwcode::IcfdDefinePoint, Via::Layout, 0, &Args::title, nullptr,
     "ReadICFDOptionCardData2"},
    {kwcode::IcfdControlOutputSubdom, kwcode::IcfdControlOutputSubdom, Via::Layout, 0, &Args::title, nullptr,
     "ReadICFDControlOutputSubdom"},
    {kwcode::IcfdMat, kwcode::IcfdMat, Via::Layout, 0, &Args::title, nullptr, "ReadICFDData_Mat"},
    {kwcode::IcfdSetNodeList, kwcode::IcfdSetNodeList, Via::Layout, 0, &Args::title, nullptr, "ReadICFDSetData"},
    {kwcode::IcfdModelPorous, kwcode::IcfdModelPorous, Via::Layout, 0, &Args::title, nullptr, "ReadICFDModelPorous"},
};

}  // namespace

// The row count comes from std::size, so adding or removing a row keeps it right without further
// edits. The last entry is the route for any ICFD option that no row covers: the ReadICFDData
// layout reader, given the title flag.
const Routes kIcfdRoutes = {"ICFD",
                            kIcfdRows,
                            static_cast<int>(std::size(kIcfdRows)),
                            {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadICFDData"}};

}  // namespace kwdreader

// MatchGroupArgs matches the option text against icfd_group and icfd_extra and takes the word
// _TITLE out into a.title; when it fails, the status it sets is returned and nothing is routed.
int KwdSubsys::ReadHarbexICFD(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("ICFD", icfd_group, icfd_extra, options, {{"_TITLE", &a.title}}, &a, &status)) return status;
    // The wide-integer rule is applied for the matched opcode before ReadRouted, so it is already
    // in place when the routed reader decodes the option's cards.
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kIcfdRoutes, a);
}
