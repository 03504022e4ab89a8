// KwdSubsys: the *FREQUENCY group reader. The frequency-domain options whose
// card sequence follows counts and type codes of earlier cards wait for their
// own readers; until then the layout tables' generic reader stands in.
#include "reader/core/subsys.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kRows[] = {
    {1330001, 1330006, Via::Layout, 0, &Args::title, nullptr, "ReadFrequencyData_Domain_Acoustic_bem"},
    {1330008, 1330008, Via::Layout, 0, &Args::title, nullptr, "ReadFrequencyData_Domain_Acoustic_fem"},
    {1330010, 1330010, Via::Layout, 0, &Args::title, nullptr, "ReadFrequencyData_Domain_Acoustic_fem"},
    {1330019, 1330024, Via::LoopNoId, 0},
    {1330038, 1330039, Via::Layout, 0, &Args::title, nullptr, "ReadFrequencyData_Domain_Random_Vibration"},
    {1330040, 1330040, Via::Layout, 0, nullptr, nullptr, "ReadFrequencyData_Domain_RS"},
    {1330041, 1330041, Via::Layout, 0, nullptr, nullptr, "ReadFrequencyData_Domain_RSD"},
    {1330042, 1330044, Via::Layout, 0, nullptr, nullptr, "ReadFrequencyData_Domain_SSD"},
    {1330046, 1330047, Via::Layout, 0, nullptr, nullptr, "ReadFrequencyData_Domain_SSD"},
    {1330045, 1330045, Via::Layout, 0, nullptr, nullptr, "ReadFrequencyData_Domain_SSD_ERP"},
    {1330048, 1330048, Via::Layout, 0, nullptr, nullptr, "ReadFrequencyData_Domain_SSDSubcase"},
    {1332001, 1332001, Via::Layout, 0, &Args::title, nullptr, "ReadFrequencyData_DomainSeaConnection"},
    {1335001, 1335001, Via::Layout, 0, &Args::title, nullptr, "ReadFrequencyData_DomainSeaInput"},
    {1335002, 1335002, Via::Layout, 0, &Args::title, nullptr, "ReadFrequencyData_DomainSeaSubsystem"},
};
}  // namespace
// Every other option: its cards once (the sound-speed id from its field), or fixed cards
// and a last card repeated to the next keyword line, as the layout tables lay them out.
const Routes kFrequencyRoutes = {"FREQUENCY", kRows, static_cast<int>(std::size(kRows)),
                                 {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadFrequencyData"}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexFrequency(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("FREQUENCY", frequency_group, nullptr, options, {{"_TITLE", &a.title}}, &a, &status))
        return status;
    return ReadRouted(kFrequencyRoutes, a);
}
