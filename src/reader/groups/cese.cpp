// KwdSubsys: the *CESE group reader. Boundary lists repeat their card to the
// next keyword line; the options with cards in a fixed order wait for the CESE
// reader, which the generic reader of their layout stands in for.
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kRows[] = {
    {kwcode::CeseBoundaryAxisymmetricMsurf, kwcode::CeseBoundaryAxisymmetricSet, Via::LoopNoId, 0},
    {kwcode::CeseBoundaryConjHeatMsurf, kwcode::CeseBoundaryConjHeatSegment, Via::LoopNoId, 0},
    {kwcode::CeseBoundaryCyclicSegment, kwcode::CeseBoundaryCyclicSegment, Via::LoopNoId, 0},
    {kwcode::CeseBoundaryFsiPart, kwcode::CeseBoundarySlidingSet, Via::LoopNoId, 0},
    {kwcode::CeseBoundarySolidWallMsurf, kwcode::CeseBoundarySolidWallSegment, Via::LoopNoId, 0},
    // Its two cards describe one wall segment: they repeat together.
    {kwcode::CeseBoundarySolidWallSegmentRotate, kwcode::CeseBoundarySolidWallSegmentRotate, Via::LoopNoId2, 0},
    {kwcode::CeseBoundarySolidWallSet, kwcode::CeseBoundarySolidWallSetRotate, Via::LoopNoId, 0},
    {kwcode::CeseSurfaceMechssidD3plot, kwcode::CeseSurfaceMechvarsD3plot, Via::LoopNoId, 0},
    {kwcode::CeseDefinePoint, kwcode::CeseDefinePoint, Via::LoopNoId, 0},
    {kwcode::CeseFsiExclude, kwcode::CeseFsiExclude, Via::LoopNoId, 0},
    {kwcode::CeseInitialElement, kwcode::CeseInitialSet, Via::LoopNoId, 0},
    // An equation of state is referred to by its id: the id field names the entity.
    {kwcode::CeseEosCavHomogEquilib, kwcode::CeseEosCavHomogEquilib, Via::LoopWithId, 0},
    {kwcode::CeseChemistryD3plot, kwcode::CeseChemistryD3plot, Via::LoopNoId, 1},
    {kwcode::CeseDatabaseElout, kwcode::CeseDatabaseFluxavg, Via::LoopNoId, 1},
    {kwcode::CeseDatabasePointout, kwcode::CeseDatabaseSsetdrag, Via::LoopNoId, 1},
    {kwcode::CeseInitialChemistryElement, kwcode::CeseInitialChemistryElement, Via::LoopNoId, 2},
    // Surface id, curve and scale cards belong to one surface: the three repeat together.
    {KindFirst(kind::CeseBoundaryPrescrebed), KindLast(kind::CeseBoundaryPrescrebed), Via::LoopNoId2, 0},
};
}  // namespace
const Routes kCeseRoutes = {
    "CESE", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadCESEData"}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexCESE(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("CESE", cese_group, cese_extra, options, {{"_TITLE", &a.title}}, &a, &status)) return status;
    return ReadRouted(kCeseRoutes, a);
}
