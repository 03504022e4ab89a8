// KwdSubsys: the *CONSTRAINED group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kConstrainedRoutes = {"CONSTRAINED", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexConstrained(char* options) { return ReadGroupByLayout("CONSTRAINED", options); }
