// KwdSubsys: the *CONTACT group reader.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

const Routes kContactRoutes = {"CONTACT", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexContact(char* options) { return ReadGroupByLayout("CONTACT", options); }
