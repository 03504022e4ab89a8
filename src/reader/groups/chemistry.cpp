// KwdSubsys: the *CHEMISTRY and *STOCHASTIC group readers.
#include "reader/core/subsys.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kChemistryRows[] = {
    {1311001, 1311002, Via::LoopNoId, 2},
    {1313001, 1313001, Via::LoopNoId, 2},
    // No title card for these, whatever the keyword line holds.
    {1314001, 1314001, Via::GeneralWithId},
    {1317001, 1319001, Via::GeneralWithId},
    {1321001, 1321001, Via::GeneralWithId},
    {1315001, 1315001, Via::LoopWithId, 1, &Args::title},
    {1320001, 1320001, Via::LoopWithId, 1, &Args::title},
    {1322001, 1322001, Via::OptionalWithId, 0, &Args::title},
};
}  // namespace
// BATTERY, CONTROL_FULL, CONTROL_TBX, MODEL and PATH.
const Routes kChemistryRoutes = {"CHEMISTRY", kChemistryRows, static_cast<int>(std::size(kChemistryRows)),
                                 {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadChemistryData"}};
const Routes kStochasticRoutes = {"STOCHASTIC", nullptr, 0,
                                  {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadStochasticData"}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexChemistry(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("CHEMISTRY", chemistry_group, nullptr, options, {{"_TITLE", &a.title}}, &a, &status))
        return status;
    return ReadRouted(kChemistryRoutes, a);
}

int KwdSubsys::ReadHarbexStochastic(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("STOCHASTIC", stochastic_group, nullptr, options, {{"_TITLE", &a.title}}, &a, &status))
        return status;
    return ReadRouted(kStochasticRoutes, a);
}
