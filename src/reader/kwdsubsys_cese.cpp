// KwdSubsys: the *CESE group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kCeseRoutes = {"CESE", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexCESE(char* options) { return ReadGroupByLayout("CESE", options); }
