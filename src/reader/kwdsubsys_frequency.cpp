// KwdSubsys: the *FREQUENCY group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kFrequencyRoutes = {"FREQUENCY", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexFrequency(char* options) { return ReadGroupByLayout("FREQUENCY", options); }
