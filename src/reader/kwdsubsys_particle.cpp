// KwdSubsys: the *PARTICLE, *USER group readers.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

// These tables have no rows of their own, yet AllGroupRoutes still lists both, from the group-47
// and group-61 rows of kGroupReaders.
const Routes kParticleRoutes = {"PARTICLE", nullptr, 0, {0, 0, Via::Layout}};
const Routes kUserRoutes = {"USER", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

// A bare keyword reads the row whose option text is the group word.
int KwdSubsys::ReadHarbexParticle(char* options) { return ReadGroupByLayout("PARTICLE", options); }
int KwdSubsys::ReadHarbexUser(char* options) { return ReadGroupByLayout("USER", options); }
