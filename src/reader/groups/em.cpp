// KwdSubsys: the *EM group reader. The word TITLE is taken out; only the
// keywords with an id card of their own read a title line.
#include "reader/core/subsys.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kRows[] = {
    {1255001, 1255001, Via::LoopNoId, 1},
    {1258022, 1258022, Via::LoopNoId, 1},
    {1258025, 1258025, Via::LoopNoId, 1},
    {1258027, 1258027, Via::LoopNoId, 1},
    {1258001, 1258002, Via::LoopNoId, 0},
    {1260006, 1260006, Via::LoopNoId, 0},
    {1256001, 1256001, Via::GeneralWithId, 0, &Args::title},
    {1261001, 1261001, Via::GeneralWithId, 0, &Args::title},
    {1268001, 1268001, Via::GeneralWithId, 0, &Args::title},
    {1269001, 1269001, Via::GeneralWithId, 0, &Args::title},
    {1270001, 1270001, Via::GeneralWithId, 0, &Args::title},
    {1257001, 1257001, Via::Layout, 0, nullptr, nullptr, "ReadEMPermanentMagnet"},
    {1258012, 1258012, Via::OptionalNoId},
    {1260001, 1260002, Via::OptionalNoId},
    {1260004, 1260004, Via::OptionalNoId},
    {1263001, 1263001, Via::Layout, 0, nullptr, nullptr, "ReadEMIsopotentialConnect"},
    // The second card (L, C, V0) stands in the deck only for CONTYPE 6.
    {1265001, 1265001, Via::Special, 0, nullptr, &KwdSubsys::ReadCardsWhen},
};
}  // namespace
const Routes kEmRoutes = {"EM", kRows, static_cast<int>(std::size(kRows)),
                          {0, 0, Via::Layout, 0, nullptr, nullptr, "ReadEMData"}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexEM(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("EM", em_group, em_extra, options, {{"TITLE", &a.title}}, &a, &status)) return status;
    return ReadRouted(kEmRoutes, a);
}
