// KwdSubsys: the *INTERFACE group reader.
#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

constexpr const char* kIdAndSsi = "ReadHarbexInterfaceIDandSSIData";

// The options whose first card is the ID card take it from a line only under "_ID" or
// "_TITLE"; the others (`otherwise`) open with an ordinary card.
const Route kRows[] = {
    {1033004, 1033004, Via::LoopWithId, 1},
    {1032035, 1032042, Via::Layout, 0, nullptr, nullptr, "ReadHarbexInterfaceSpringBackHarbex"},
    {1032021, 1032021, Via::Layout, 0, nullptr, nullptr, "ReadHarbexInterfaceLumivex"},
    {1032033, 1032034, Via::Layout, 0, nullptr, nullptr, "ReadHarbexInterfaceSPG12"},
    {1032001, 1032004, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {1032006, 1032015, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {1032017, 1032020, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {1032022, 1032025, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {1032027, 1032032, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {1032043, 1032044, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {1033001, 1033003, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {1033005, 1033010, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {1034002, 1034004, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
};

}  // namespace

const Routes kInterfaceRoutes = {"INTERFACE", kRows, static_cast<int>(std::size(kRows)),
                                 {0, 0, Via::GeneralNoId, 0, nullptr, nullptr, kIdAndSsi}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexInterface(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("INTERFACE", interface_group, interface_extra, options,
                        {{"_ID", &a.id}, {"_TITLE", &a.id, true}}, &a, &status))
        return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kInterfaceRoutes, a);
}
