// KwdSubsys: the *DAMPING, *RIGIDWALL, *TRANSLATE, *DEFORMABLE group readers.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

// Four routed groups with empty tables: each variant of DAMPING, RIGIDWALL, TRANSLATE and
// DEFORMABLE takes the default layout route.
const Routes kDampingRoutes = {"DAMPING", nullptr, 0, {0, 0, Via::Layout}};
const Routes kRigidwallRoutes = {"RIGIDWALL", nullptr, 0, {0, 0, Via::Layout}};
const Routes kTranslateRoutes = {"TRANSLATE", nullptr, 0, {0, 0, Via::Layout}};
const Routes kDeformableRoutes = {"DEFORMABLE", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

// Each reader looks its group up by word and passes it to ReadHarbexGroupGeneric; text that
// matches no row, even with _ID or _TITLE taken out, gives KERR_INVALID_KEYWORD.
int KwdSubsys::ReadHarbexDamping(char* options) { return ReadGroupByLayout("DAMPING", options); }
int KwdSubsys::ReadHarbexRigidwall(char* options) { return ReadGroupByLayout("RIGIDWALL", options); }
int KwdSubsys::ReadHarbexTranslate(char* options) { return ReadGroupByLayout("TRANSLATE", options); }
int KwdSubsys::ReadHarbexDeformable(char* options) { return ReadGroupByLayout("DEFORMABLE", options); }
