// KwdSubsys: the *LOAD group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kLoadRoutes = {"LOAD", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexLoad(char* options) { return ReadGroupByLayout("LOAD", options); }
