// KwdSubsys: the *BATTERY group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kBatteryRoutes = {"BATTERY", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexBattery(char* options) { return ReadGroupByLayout("BATTERY", options); }
