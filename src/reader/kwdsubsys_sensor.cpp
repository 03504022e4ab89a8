// KwdSubsys: the *SENSOR group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kSensorRoutes = {"SENSOR", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadSensor(char* options) { return ReadGroupByLayout("SENSOR", options); }
