// KwdSubsys: the *SENSOR group reader.
#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

// With "TITLE" a title line stands before each entity's cards.
const Route kRows[] = {
    {KindFirst(1218), KindLast(1218), Via::GeneralWithId, 0, &Args::title, nullptr, "ReadSensor"},
    {KindFirst(1220), KindLast(1220), Via::GeneralWithId, 0, nullptr, nullptr, "ReadSensor"},
    {1219004, 1219004, Via::OptionalWithId, 0, &Args::title},
    {1219009, 1219010, Via::Layout, 0, &Args::title, nullptr, "ReadSensor"},
    {KindFirst(1219), KindLast(1219), Via::GeneralWithId, 0, &Args::title},
    {1221001, 1221001, Via::GeneralNoId},
    {1221002, 1221002, Via::Layout, 0, &Args::title, nullptr, "ReadSensorShell2Vent"},
};

}  // namespace

const Routes kSensorRoutes = {"SENSOR", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralWithId}};

}  // namespace kwdreader

int KwdSubsys::ReadSensor(char* options) {
    Args a;
    int status = 0;
    // The table keeps the '-' spellings; the aliases give the '_' ones.
    if (!MatchGroupArgs("SENSOR", sensor_group, sensor_extra ? sensor_extra : sensor_group2, options,
                        {{"TITLE", &a.title}}, &a, &status))
        return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kSensorRoutes, a);
}
