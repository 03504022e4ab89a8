// KwdSubsys: the *TARNO, *FATIGUE group readers.
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_routes.h"

using namespace kwdreader;

namespace kwdreader {

// Both routes list no entries (nullptr, 0).
const Routes kTarnoRoutes = {"TARNO", nullptr, 0, {0, 0, Via::Layout}};
const Routes kFatigueRoutes = {"FATIGUE", nullptr, 0, {0, 0, Via::Layout}};

}  // namespace kwdreader

// Each reader passes its group name to ReadGroupByLayout and returns that status unchanged.
int KwdSubsys::ReadHarbexTarno(char* options) { return ReadGroupByLayout("TARNO", options); }
int KwdSubsys::ReadHarbexFatigue(char* options) { return ReadGroupByLayout("FATIGUE", options); }
