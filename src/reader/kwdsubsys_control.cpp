// KwdSubsys: the *CONTROL, *CONTROLLER group readers.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

// Empty row lists: all CONTROL and CONTROLLER variants take the default route and are read by
// their layouts.
const Routes kControlRoutes = {"CONTROL", nullptr, 0, {0, 0, Via::Layout}};
const Routes kControllerRoutes = {"CONTROLLER", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

// Matches the option text against the group, retrying with _ID or _TITLE taken out.
int KwdSubsys::ReadHarbexControl(char* options) { return ReadGroupByLayout("CONTROL", options); }
int KwdSubsys::ReadHarbexController(char* options) { return ReadGroupByLayout("CONTROLLER", options); }
