// KwdSubsys: the *CONSTRAINED group reader: option words LOCAL, _ID (or
// _TITLE) and _FAILURE out, the variant matched, and each row handed to its
// reader. Joints, nodal rigid bodies and couplings in solids have readers of
// their own (reader/groups/constrained_special.cpp); the other special layouts are
// read by the generic reader of their form until their readers come.
#include <cstring>

#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

const Route kRows[] = {
    {kwcode::ConstrainedJointConstantVelocity, kwcode::ConstrainedJointCoorUniversal, Via::Special, 0, &Args::id,
     &KwdSubsys::ReadHarbexConstrainedJoint},
    {kwcode::ConstrainedNodalRigidBody, kwcode::ConstrainedNodalRigidBodySpcInertiaOverrideThermal, Via::Special, 0,
     &Args::id, &KwdSubsys::ReadNodalRigidBodyData},
    {kwcode::ConstrainedBeamInSolid, kwcode::ConstrainedSolidInSolidPenalty, Via::Special, 0, &Args::id,
     &KwdSubsys::ReadHarbexConstrainedBeamInSolid},
    // An id and heading card that the deck carries only under _ID (or _TITLE).
    {kwcode::ConstrainedJointStiffnessCylindrical, kwcode::ConstrainedJointStiffnessTranslational, Via::GeneralTitle, 0,
     &Args::id, nullptr, "ReadHarbexConstrainedJointStiffness"},
    {kwcode::ConstrainedLagrangeInSolid, kwcode::ConstrainedLagrangeInSolidEdge, Via::IdCard, 0, &Args::id, nullptr,
     "ReadConstrainedInSolidData"},
    {kwcode::ConstrainedGeneralizedWeldCombined, kwcode::ConstrainedGeneralizedWeldCrossFillet, Via::IdCard, 0,
     &Args::id, nullptr, "ReadConstrainedGweldCrossFilletData"},
    {kwcode::ConstrainedLocal, kwcode::ConstrainedLocal, Via::IdCard, 0, &Args::id, nullptr,
     "ReadConstrainedLocaldData"},
    {kwcode::ConstrainedGeneralizedWeldButt, kwcode::ConstrainedGeneralizedWeldSpot, Via::IdCard, 0, &Args::id},
    {kwcode::ConstrainedNodeSet, kwcode::ConstrainedNodeSet, Via::IdCard, 0, &Args::id},
    {kwcode::ConstrainedRivet, kwcode::ConstrainedRivet, Via::IdCard, 0, &Args::id},
    {kwcode::ConstrainedSpotweld, kwcode::ConstrainedSpotweldFilteredForce, Via::IdCard, 0, &Args::id},
    {kwcode::ConstrainedInterpolationSpotweld, kwcode::ConstrainedInterpolationSpotweld, Via::GeneralNoId, 0, nullptr,
     nullptr, "ReadHarbexCnstInterpolationSpotweld"},
    {kwcode::ConstrainedLinearGlobal, kwcode::ConstrainedLinearLocal, Via::LoopNoId, 1, nullptr, nullptr,
     "ReadHarbexConstrainedLinear"},
    {kwcode::ConstrainedMultipleGlobal, kwcode::ConstrainedMultipleGlobal, Via::Layout, 0, nullptr, nullptr,
     "ReadConstrainedMultipleGlobalData"},
    {kwcode::ConstrainedSpr2, kwcode::ConstrainedSpr2, Via::OptionalNoId},
    {kwcode::ConstrainedCoordinate, kwcode::ConstrainedCoordinateLocal, Via::GeneralWithId},
    {kwcode::ConstrainedPoints, kwcode::ConstrainedPoints, Via::GeneralWithId},
    {kwcode::ConstrainedInterpolation, kwcode::ConstrainedInterpolationLocal, Via::LoopWithId, 1},
    {kwcode::ConstrainedJointUserForce, kwcode::ConstrainedJointUserForce, Via::LoopWithId, 1},
    {kwcode::ConstrainedSpline, kwcode::ConstrainedSpline, Via::LoopWithId, 1},
    {kwcode::ConstrainedNodeInterpolation, kwcode::ConstrainedImmersedInSpg, Via::LoopNoId, 1},
    {kwcode::ConstrainedSoilPile, kwcode::ConstrainedSoilPile, Via::LoopNoId2, 1},
    {kwcode::ConstrainedSoilPileSet, kwcode::ConstrainedSoilPileSet, Via::LoopNoId2, 1},
    {kwcode::ConstrainedSoilPileConstants, kwcode::ConstrainedSoilPileCurves, Via::LoopNoId2, 2},
    {kwcode::ConstrainedSoilPileConstantsSet, kwcode::ConstrainedSoilPileCurvesSet, Via::LoopNoId2, 2},
    // Rows without a reader of their own (*CONSTRAINED_EULER_IN_EULER, RIGID_BODIES_SET and the
    // rest) are read as plain card sets so that their entities are kept.
};

}  // namespace

const Routes kConstrainedRoutes = {"CONSTRAINED", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralNoId}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexConstrained(char* options) {
    // These option texts name variants of their own: their LOCAL stays. LOCAL_ID is LOCAL with _ID.
    static const char* const kLocalVariants[] = {"LOCAL", "INTERPOLATION_LOCAL", "COORDINATE_LOCAL", "LOCAL_ID"};
    bool keepLocal = false;
    for (const char* v : kLocalVariants) keepLocal = keepLocal || (options && std::strcmp(options, v) == 0);
    Args a;
    int status = 0;
    if (!MatchGroupArgs("CONSTRAINED", constrained_group, constrained_extra, options,
                        {{keepLocal ? nullptr : "LOCAL", &a.local},
                         {"_ID", &a.id},
                         {"_TITLE", &a.id, true},
                         {"_FAILURE", &a.failure}},
                        &a, &status))
        return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kConstrainedRoutes, a);
}
