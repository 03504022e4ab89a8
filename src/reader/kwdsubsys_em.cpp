// KwdSubsys: the *EM group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kEmRoutes = {"EM", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexEM(char* options) { return ReadGroupByLayout("EM", options); }
