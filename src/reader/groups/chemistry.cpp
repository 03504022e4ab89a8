// KwdSubsys: the *CHEMISTRY and *STOCHASTIC group readers.
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
// Rows whose last member is &Args::title pass on the _TITLE flag taken from the keyword line. The
// three GeneralWithId rows do not, so they never get a title card.
const Route kChemistryRows[] = {
    {kwcode::ChemistryControl0d, kwcode::ChemistryControlInflator, Via::LoopNoId, 2},
    {kwcode::ChemistryControl1d, kwcode::ChemistryControl1d, Via::LoopNoId, 2},
    // No title card for these, whatever the keyword line holds.
    {kwcode::ChemistryControlBlast1d, kwcode::ChemistryControlBlast1d, Via::GeneralWithId},
    {kwcode::ChemistryControlZnd, kwcode::ChemistryControlPyrptechnic, Via::GeneralWithId},
    {kwcode::ChemistryDetInitiation, kwcode::ChemistryDetInitiation, Via::GeneralWithId},
    {kwcode::ChemistryControlCsp, kwcode::ChemistryControlCsp, Via::LoopWithId, 1, &Args::title},
    {kwcode::ChemistryComposition, kwcode::ChemistryComposition, Via::LoopWithId, 1, &Args::title},
    {kwcode::ChemistryInflatorProperties, kwcode::ChemistryInflatorProperties, Via::OptionalWithId, 0, &Args::title},
};
}  // namespace
// BATTERY, CONTROL_FULL, CONTROL_TBX, MODEL and PATH.
const Routes kChemistryRoutes = {"CHEMISTRY",
                                 kChemistryRows,
                                 static_cast<int>(std::size(kChemistryRows)),
                                 {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadChemistryData"}};
// No rows, so every STOCHASTIC code falls to the layout reader ReadStochasticData, with the _TITLE
// flag passed on.
const Routes kStochasticRoutes = {
    "STOCHASTIC", nullptr, 0, {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadStochasticData"}};
}  // namespace kwdreader

// "_TITLE" is taken out into a.title. No extra match table is given, so only chemistry_group is
// matched.
int KwdSubsys::ReadHarbexChemistry(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("CHEMISTRY", chemistry_group, nullptr, options, {{"_TITLE", &a.title}}, &a, &status))
        return status;
    return ReadRouted(kChemistryRoutes, a);
}

// Same steps as CHEMISTRY: "_TITLE" is taken out into a.title, the variant is matched in
// stochastic_group alone, and it is routed to the layout reader.
int KwdSubsys::ReadHarbexStochastic(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("STOCHASTIC", stochastic_group, nullptr, options, {{"_TITLE", &a.title}}, &a, &status))
        return status;
    return ReadRouted(kStochasticRoutes, a);
}
