// KwdSubsys: the *SENSOR group reader.
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

// With "TITLE" a title line stands before each entity's cards.
const Route kRows[] = {
    {KindFirst(kind::SensorControl), KindLast(kind::SensorControl), Via::GeneralWithId, 0, &Args::title, nullptr,
     "ReadSensor"},
    {KindFirst(kind::SensorSwitch), KindLast(kind::SensorSwitch), Via::GeneralWithId, 0, nullptr, nullptr,
     "ReadSensor"},
    {kwcode::SensorDefineElementSet, kwcode::SensorDefineElementSet, Via::OptionalWithId, 0, &Args::title},
    {kwcode::SensorDefineFunction, kwcode::SensorDefineFunctionUpdate, Via::Layout, 0, &Args::title, nullptr,
     "ReadSensor"},
    {KindFirst(kind::SensorDefine), KindLast(kind::SensorDefine), Via::GeneralWithId, 0, &Args::title},
    {kwcode::SensorCpmAirbag, kwcode::SensorCpmAirbag, Via::GeneralNoId},
    {kwcode::SensorSwitchShellToVent, kwcode::SensorSwitchShellToVent, Via::Layout, 0, &Args::title, nullptr,
     "ReadSensorShell2Vent"},
};

}  // namespace

// The row count comes from the array itself, so a row added to kRows is counted with no other
// edit. The trailing route, 0 to 0 read as GeneralWithId, is passed apart from the rows.
const Routes kSensorRoutes = {"SENSOR", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralWithId}};

}  // namespace kwdreader

// Matches the option text against the sensor tables, with TITLE setting a.title, then reads the
// keyword through the route whose opcode range holds a.opcode. When matching fails, the status it
// leaves is returned and nothing is read.
int KwdSubsys::ReadSensor(char* options) {
    Args a;
    int status = 0;
    // The table keeps the '-' spellings; the aliases give the '_' ones.
    if (!MatchGroupArgs("SENSOR", sensor_group, sensor_extra ? sensor_extra : sensor_group2, options,
                        {{"TITLE", &a.title}}, &a, &status))
        return status;
    // Runs on the matched opcode before routing, so its effect is in place when the routed reader
    // decodes the cards.
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kSensorRoutes, a);
}
