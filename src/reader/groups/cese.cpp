// KwdSubsys: the *CESE group reader. Boundary lists repeat their card to the
// next keyword line; the options with cards in a fixed order wait for the CESE
// reader, which the generic reader of their layout stands in for.
#include "reader/core/subsys.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kRows[] = {
    {1273005, 1273008, Via::LoopNoId, 0},
    {1273013, 1273016, Via::LoopNoId, 0},
    {1273019, 1273019, Via::LoopNoId, 0},
    {1273021, 1273036, Via::LoopNoId, 0},
    {1273039, 1273043, Via::LoopNoId, 0},
    // Its two cards describe one wall segment: they repeat together.
    {1273044, 1273044, Via::LoopNoId2, 0},
    {1273045, 1273046, Via::LoopNoId, 0},
    {1273048, 1273049, Via::LoopNoId, 0},
    {1273056, 1273056, Via::LoopNoId, 0},
    {1273058, 1273058, Via::LoopNoId, 0},
    {1273101, 1273102, Via::LoopNoId, 0},
    // An equation of state is referred to by its id: the id field names the entity.
    {1275001, 1275001, Via::LoopWithId, 0},
    {1273047, 1273047, Via::LoopNoId, 1},
    {1273050, 1273051, Via::LoopNoId, 1},
    {1273053, 1273054, Via::LoopNoId, 1},
    {1273104, 1273104, Via::LoopNoId, 2},
    // Surface id, curve and scale cards belong to one surface: the three repeat together.
    {KindFirst(1274), KindLast(1274), Via::LoopNoId2, 0},
};
}  // namespace
const Routes kCeseRoutes = {"CESE", kRows, static_cast<int>(std::size(kRows)),
                            {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadCESEData"}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexCESE(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("CESE", cese_group, cese_extra, options, {{"_TITLE", &a.title}}, &a, &status)) return status;
    return ReadRouted(kCeseRoutes, a);
}
