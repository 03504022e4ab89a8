// KwdSubsys: the *CHEMISTRY, *STOCHASTIC group readers.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

// No rows, so every variant takes the default layout route; AllGroupRoutes collects both tables
// through kGroupReaders.
const Routes kChemistryRoutes = {"CHEMISTRY", nullptr, 0, {0, 0, Via::Layout}};
const Routes kStochasticRoutes = {"STOCHASTIC", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

// An option text matching no row of the group is reported as KERR_INVALID_KEYWORD.
int KwdSubsys::ReadHarbexChemistry(char* options) { return ReadGroupByLayout("CHEMISTRY", options); }
int KwdSubsys::ReadHarbexStochastic(char* options) { return ReadGroupByLayout("STOCHASTIC", options); }
