// KwdSubsys: the *ZORVANE, *MESH group readers.
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

// The two Layout rows name their readers and take Args::title; the other rows use a general or
// loop reader.
const Route kZorvaneRows[] = {
    {kwcode::ZorvaneDetonation, kwcode::ZorvaneDetonation, Via::Layout, 0, &Args::title, nullptr,
     "ReadZorvaneDetonation"},
    {kwcode::ZorvaneEosPowderBurn, kwcode::ZorvaneEosPowderBurn, Via::Layout, 0, &Args::title, nullptr,
     "ReadZorvaneEosPowderBurn"},
    {kwcode::ZorvaneMaterialEos, kwcode::ZorvaneMaterialCutoff, Via::LoopNoId, 1},
    {kwcode::ZorvaneBoxMesh, kwcode::ZorvaneCylindricalMesh, Via::GeneralWithId},
    {kwcode::ZorvaneInitial, kwcode::ZorvaneInitial, Via::OptionalNoId},
};

// The Layout rows send their ranges to ReadMeshData.
const Route kMeshRows[] = {
    {kwcode::MeshBl, kwcode::MeshBlSym, Via::LoopNoId, 0},
    {kwcode::MeshEmbedshell, kwcode::MeshSize, Via::LoopNoId, 1},
    {kwcode::MeshVolume, kwcode::MeshVolume, Via::LoopWithId, 1, &Args::title},
    // Nodes, elements, volume parts and size shapes: one entity per line (two for a shape).
    {kwcode::MeshSizeShape, kwcode::MeshVolumePart, Via::Layout, 0, &Args::title, nullptr, "ReadMeshData"},
    {kwcode::MeshSurfaceElement, kwcode::MeshSurfaceElement, Via::Layout, 0, &Args::title, nullptr, "ReadMeshData"},
    {kwcode::MeshVolumeElement, kwcode::MeshSurfaceNode, Via::Layout, 0, &Args::title, nullptr, "ReadMeshData"},
};

}  // namespace

// Holds the group name, the rows and their count, plus a trailing route whose codes are both zero:
// GeneralNoId here and Layout for MESH.
const Routes kZorvaneRoutes = {
    "ZORVANE", kZorvaneRows, static_cast<int>(std::size(kZorvaneRows)), {0, 0, Via::GeneralNoId}};
const Routes kMeshRoutes = {"MESH", kMeshRows, static_cast<int>(std::size(kMeshRows)), {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexZorvane(char* options) {
    // "_ID" is only taken out; "TITLE", looked for when it was not there, asks for the title card.
    Args a;
    int status = 0;
    // When matching fails, the reader returns the status the match set.
    if (!MatchGroupArgs("ZORVANE", zorvane_group, zorvane_extra, options, {{"_ID", nullptr}, {"TITLE", &a.title, true}},
                        &a, &status))
        return status;
    // Applied to the matched opcode before routing.
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kZorvaneRoutes, a);
}

int KwdSubsys::ReadHarbexMesh(char* options) {
    Args a;
    int status = 0;
    // MESH takes only _TITLE, which goes into a.title.
    if (!MatchGroupArgs("MESH", mesh_group, mesh_extra, options, {{"_TITLE", &a.title}}, &a, &status)) return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kMeshRoutes, a);
}
