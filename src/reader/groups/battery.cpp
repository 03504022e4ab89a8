// KwdSubsys: the *BATTERY group reader. "_ID" is taken out and read as the
// plain keyword: no battery card list opens with an id card.
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kRows[] = {
    {kwcode::BatteryEchemControlSolver, kwcode::BatteryEchemControlSolver, Via::Layout, 0, nullptr, nullptr,
     "ReadBatteryBchemControlSolver"},
    {kwcode::BatteryDatabaseHistoryNodelistOnEleset, kwcode::BatteryDatabaseHistoryNodelistOnEleset, Via::LoopNoId, 1},
};
}  // namespace
const Routes kBatteryRoutes = {"BATTERY", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralNoId}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexBattery(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("BATTERY", battery_group, battery_extra, options, {{"_ID", &a.id}}, &a, &status)) return status;
    if (a.row->ncard < 1 || !a.row->cards)
        return HarbexKeywordError(KERR_INVALID_KEYWORD, "BATTERY", a.options ? a.options : "", 0, 1);
    return ReadRouted(kBatteryRoutes, a);
}
