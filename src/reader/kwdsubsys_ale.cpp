// KwdSubsys: the *ALE group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kAleRoutes = {"ALE", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexAle(char* options) { return ReadGroupByLayout("ALE", options); }
