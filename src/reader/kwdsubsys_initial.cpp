// KwdSubsys: the *INITIAL group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kInitialRoutes = {"INITIAL", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexInitial(char* options) { return ReadGroupByLayout("INITIAL", options); }
