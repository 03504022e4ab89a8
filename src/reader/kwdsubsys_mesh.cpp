// KwdSubsys: the *ZORVANE, *MESH group readers.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

// With zero rows, only the default Via::Layout route is left for every ZORVANE and MESH variant.
const Routes kZorvaneRoutes = {"ZORVANE", nullptr, 0, {0, 0, Via::Layout}};
const Routes kMeshRoutes = {"MESH", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

// DispatchGroup reaches these readers through group codes 3 and 42.
int KwdSubsys::ReadHarbexZorvane(char* options) { return ReadGroupByLayout("ZORVANE", options); }
int KwdSubsys::ReadHarbexMesh(char* options) { return ReadGroupByLayout("MESH", options); }
