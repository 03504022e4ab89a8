// The route tables of the routed group readers, one per main group; each is
// defined beside its group reader.
#pragma once

#include "reader/core/subsys.h"

namespace kwdreader {

using Route = KwdSubsys::GroupRoute;
using Routes = KwdSubsys::GroupRoutes;
using Via = KwdSubsys::Via;
using Args = KwdSubsys::GroupArgs;

// A route for every variant of a kind.
constexpr int KindFirst(int kind) { return kind * 1000; }
constexpr int KindLast(int kind) { return kind * 1000 + 999; }

extern const Routes kAirbagRoutes;
extern const Routes kConstrainedRoutes;
extern const Routes kContactRoutes;
extern const Routes kLoadRoutes;
extern const Routes kBoundaryRoutes;
extern const Routes kDampingRoutes;
extern const Routes kRigidwallRoutes;
extern const Routes kTranslateRoutes;
extern const Routes kDeformableRoutes;
extern const Routes kSensorRoutes;
extern const Routes kDatabaseRoutes;
extern const Routes kInterfaceRoutes;
extern const Routes kControlRoutes;
extern const Routes kControllerRoutes;
extern const Routes kAleRoutes;
extern const Routes kIcfdRoutes;
extern const Routes kZorvaneRoutes;
extern const Routes kMeshRoutes;
extern const Routes kFrequencyRoutes;
extern const Routes kCeseRoutes;
extern const Routes kEmRoutes;
extern const Routes kChemistryRoutes;
extern const Routes kStochasticRoutes;
extern const Routes kTarnoRoutes;
extern const Routes kFatigueRoutes;
extern const Routes kParticleRoutes;
extern const Routes kUserRoutes;
extern const Routes kBatteryRoutes;
extern const Routes kInitialRoutes;
// Groups whose reader stands beside the include machinery (not in the routed registry).
extern const Routes kIgaRoutes;
extern const Routes kDualceseRoutes;

}  // namespace kwdreader
