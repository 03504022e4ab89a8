// KwdSubsys: the *FREQUENCY group reader. The frequency-domain options whose
// card sequence follows counts and type codes of earlier cards wait for their
// own readers; until then the layout tables' generic reader stands in.
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kRows[] = {
    {kwcode::FrequencyDomainAcousticBem, kwcode::FrequencyDomainAcousticBemPower, Via::Layout, 0, &Args::title, nullptr,
     "ReadFrequencyData_Domain_Acoustic_bem"},
    {kwcode::FrequencyDomainAcousticFem, kwcode::FrequencyDomainAcousticFem, Via::Layout, 0, &Args::title, nullptr,
     "ReadFrequencyData_Domain_Acoustic_fem"},
    {kwcode::FrequencyDomainAcousticFemModal, kwcode::FrequencyDomainAcousticFemModal, Via::Layout, 0, &Args::title,
     nullptr, "ReadFrequencyData_Domain_Acoustic_fem"},
    {kwcode::FrequencyDomainLocalNodeSet, kwcode::FrequencyDomainLocalPartSetExclude, Via::LoopNoId, 0},
    {kwcode::FrequencyDomainRandomVibration, kwcode::FrequencyDomainRandomVibrationFatigue, Via::Layout, 0,
     &Args::title, nullptr, "ReadFrequencyData_Domain_Random_Vibration"},
    {kwcode::FrequencyDomainResponseSpectrum, kwcode::FrequencyDomainResponseSpectrum, Via::Layout, 0, nullptr, nullptr,
     "ReadFrequencyData_Domain_RS"},
    {kwcode::FrequencyDomainResponseSpectrumDdam, kwcode::FrequencyDomainResponseSpectrumDdam, Via::Layout, 0, nullptr,
     nullptr, "ReadFrequencyData_Domain_RSD"},
    {kwcode::FrequencyDomainSsd, kwcode::FrequencyDomainSsdDirectFrequencyDependent, Via::Layout, 0, nullptr, nullptr,
     "ReadFrequencyData_Domain_SSD"},
    {kwcode::FrequencyDomainSsdFatigue, kwcode::FrequencyDomainSsdFrf, Via::Layout, 0, nullptr, nullptr,
     "ReadFrequencyData_Domain_SSD"},
    {kwcode::FrequencyDomainSsdErp, kwcode::FrequencyDomainSsdErp, Via::Layout, 0, nullptr, nullptr,
     "ReadFrequencyData_Domain_SSD_ERP"},
    {kwcode::FrequencyDomainSsdSubcase, kwcode::FrequencyDomainSsdSubcase, Via::Layout, 0, nullptr, nullptr,
     "ReadFrequencyData_Domain_SSDSubcase"},
    {kwcode::FrequencyDomainSeaConnection, kwcode::FrequencyDomainSeaConnection, Via::Layout, 0, &Args::title, nullptr,
     "ReadFrequencyData_DomainSeaConnection"},
    {kwcode::FrequencyDomainSeaInput, kwcode::FrequencyDomainSeaInput, Via::Layout, 0, &Args::title, nullptr,
     "ReadFrequencyData_DomainSeaInput"},
    {kwcode::FrequencyDomainSeaSubsystem, kwcode::FrequencyDomainSeaSubsystem, Via::Layout, 0, &Args::title, nullptr,
     "ReadFrequencyData_DomainSeaSubsystem"},
};
}  // namespace
// Every other option: its cards once (the sound-speed id from its field), or fixed cards
// and a last card repeated to the next keyword line, as the layout tables lay them out.
const Routes kFrequencyRoutes = {"FREQUENCY",
                                 kRows,
                                 static_cast<int>(std::size(kRows)),
                                 {0, 0, Via::Layout, 0, &Args::title, nullptr, "ReadFrequencyData"}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexFrequency(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("FREQUENCY", frequency_group, nullptr, options, {{"_TITLE", &a.title}}, &a, &status))
        return status;
    return ReadRouted(kFrequencyRoutes, a);
}
