// KwdSubsys: the *INTERFACE group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kInterfaceRoutes = {"INTERFACE", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexInterface(char* options) { return ReadGroupByLayout("INTERFACE", options); }
