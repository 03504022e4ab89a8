// KwdSubsys: the *DATABASE group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kDatabaseRoutes = {"DATABASE", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexDatabase(char* options) { return ReadGroupByLayout("DATABASE", options); }
