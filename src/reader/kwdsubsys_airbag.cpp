// KwdSubsys: the *AIRBAG group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kAirbagRoutes = {"AIRBAG", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexAirbag(char* options) { return ReadGroupByLayout("AIRBAG", options); }
