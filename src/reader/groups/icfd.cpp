// KwdSubsys: the *ICFD group reader.
#include "reader/core/subsys.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

const Route kIcfdRows[] = {
    // Boundaries and initial values: a part list and its values, each repeated.
    {1279001, 1279001, Via::TwoLoop},
    {1279003, 1279007, Via::TwoLoop},
    {1279010, 1279012, Via::TwoLoop},
    {1279014, 1279014, Via::TwoLoop},
    {1279016, 1279016, Via::TwoLoop},
    {1280003, 1280006, Via::TwoLoop},
    {1290001, 1290001, Via::TwoLoop},
    {1290004, 1290005, Via::TwoLoop},
    {1280001, 1280001, Via::LoopNoId, 0},
    {1282001, 1282002, Via::LoopNoId, 0},
    {1282004, 1282004, Via::LoopNoId, 0},
    {1282009, 1282009, Via::LoopNoId, 0},
    {1282012, 1282012, Via::LoopNoId, 0},
    {1282018, 1282018, Via::LoopNoId, 0},
    {1282021, 1282021, Via::LoopNoId, 0},
    {1283001, 1283001, Via::LoopNoId, 0},
    {1282008, 1282008, Via::LoopNoId, 1},
    {1282011, 1282011, Via::LoopNoId, 1},
    {1281015, 1281015, Via::GeneralNoId},
    {1293001, 1293001, Via::LoopWithId, 1, &Args::title},
    {1281002, 1281002, Via::OptionalNoId},
    {1281014, 1281014, Via::OptionalNoId},
    {1281017, 1281017, Via::OptionalNoId},
    {1281025, 1281025, Via::OptionalNoId},
    {1283003, 1283003, Via::OptionalNoId},
    {1279009, 1279009, Via::Layout, 0, &Args::title, nullptr, "ReadICFDBoundaryFSWAVE"},
    {1281011, 1281011, Via::Layout, 0, &Args::title, nullptr, "ReadICFDOptionCardData2"},
    {1285001, 1285001, Via::Layout, 0, &Args::title, nullptr, "ReadICFDOptionCardData2"},
    {1281018, 1281018, Via::Layout, 0, &Args::title, nullptr, "ReadICFDControlOutputSubdom"},
    {1291001, 1291001, Via::Layout, 0, &Args::title, nullptr, "ReadICFDData_Mat"},
    {1296001, 1296001, Via::Layout, 0, &Args::title, nullptr, "ReadICFDSetData"},
    {1297001, 1297001, Via::Layout, 0, &Args::title, nullptr, "ReadICFDModelPorous"},
};

}  // namespace

const Routes kIcfdRoutes = {"ICFD", kIcfdRows, static_cast<int>(std::size(kIcfdRows)),
                            {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadICFDData"}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexICFD(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("ICFD", icfd_group, icfd_extra, options, {{"_TITLE", &a.title}}, &a, &status)) return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kIcfdRoutes, a);
}
