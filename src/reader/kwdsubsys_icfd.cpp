// KwdSubsys: the *ICFD group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kIcfdRoutes = {"ICFD", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexICFD(char* options) { return ReadGroupByLayout("ICFD", options); }
