// KwdSubsys: the *PARTICLE and *USER group readers. Neither takes an option
// word out.
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kUserRows[] = {
    {KindFirst(kind::UserInterface), KindLast(kind::UserInterface), Via::Layout, 0, nullptr, nullptr,
     "ReadHarbex_UserInterfaceData"},
    {KindFirst(kind::UserInterfaceForce), KindLast(kind::UserInterfaceForce), Via::Layout, 0, nullptr, nullptr,
     "ReadHarbex_UserInterfaceData"},
    {kwcode::UserNonlocalSearch, kwcode::UserNonlocalSearch, Via::Layout, 0, nullptr, nullptr,
     "ReadHarbex_UserNonlocalSearchData"},
    {kwcode::UserLoading, kwcode::UserLoadingSet, Via::LoopNoId, 0},
};
}  // namespace
const Routes kParticleRoutes = {
    "PARTICLE", nullptr, 0, {0, 0, Via::GeneralNoId, 0, nullptr, nullptr, "ReadParticleData"}};
// A matched option of no other row is read rather than skipped, so its lines are kept.
const Routes kUserRoutes = {"USER", kUserRows, static_cast<int>(std::size(kUserRows)), {0, 0, Via::GeneralNoId}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexParticle(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("PARTICLE", particle_group, nullptr, options, {}, &a, &status)) return status;
    return ReadRouted(kParticleRoutes, a);
}

int KwdSubsys::ReadHarbexUser(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("USER", user_group, nullptr, options, {}, &a, &status)) return status;
    return ReadRouted(kUserRoutes, a);
}
