// KwdSubsys: the *BOUNDARY group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kBoundaryRoutes = {"BOUNDARY", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexBoundary(char* options) { return ReadGroupByLayout("BOUNDARY", options); }
