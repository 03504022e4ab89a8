// KwdSubsys: the *ZORVANE, *MESH group readers.
#include "reader/core/subsys.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

const Route kZorvaneRows[] = {
    {1435006, 1435006, Via::Layout, 0, &Args::title, nullptr, "ReadZorvaneDetonation"},
    {1438006, 1438006, Via::Layout, 0, &Args::title, nullptr, "ReadZorvaneEosPowderBurn"},
    {1435010, 1435014, Via::LoopNoId, 1},
    {1436001, 1436002, Via::GeneralWithId},
    {1437001, 1437001, Via::OptionalNoId},
};

const Route kMeshRows[] = {
    {1302001, 1302002, Via::LoopNoId, 0},
    {1302003, 1302005, Via::LoopNoId, 1},
    {1305001, 1305001, Via::LoopWithId, 1, &Args::title},
    // Nodes, elements, volume parts and size shapes: one entity per line (two for a shape).
    {1302006, 1302007, Via::Layout, 0, &Args::title, nullptr, "ReadMeshData"},
    {1304001, 1304001, Via::Layout, 0, &Args::title, nullptr, "ReadMeshData"},
    {1307001, 1308003, Via::Layout, 0, &Args::title, nullptr, "ReadMeshData"},
};

}  // namespace

const Routes kZorvaneRoutes = {"ZORVANE", kZorvaneRows, static_cast<int>(std::size(kZorvaneRows)),
                               {0, 0, Via::GeneralNoId}};
const Routes kMeshRoutes = {"MESH", kMeshRows, static_cast<int>(std::size(kMeshRows)), {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexZorvane(char* options) {
    // "_ID" is only taken out; "TITLE", looked for when it was not there, asks for the title card.
    Args a;
    int status = 0;
    if (!MatchGroupArgs("ZORVANE", zorvane_group, zorvane_extra, options, {{"_ID", nullptr}, {"TITLE", &a.title, true}},
                        &a, &status))
        return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kZorvaneRoutes, a);
}

int KwdSubsys::ReadHarbexMesh(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("MESH", mesh_group, mesh_extra, options, {{"_TITLE", &a.title}}, &a, &status)) return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kMeshRoutes, a);
}
