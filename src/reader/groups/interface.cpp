// KwdSubsys: the *INTERFACE group reader.
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

// Name of the layout reader shared by every IdCard row and by the default route, so interface
// options with no row of their own also reach it.
constexpr const char* kIdAndSsi = "ReadHarbexInterfaceIDandSSIData";

// The options whose first card is the ID card take it from a line only under "_ID" or
// "_TITLE"; the others (`otherwise`) open with an ordinary card.
const Route kRows[] = {
    {kwcode::InterfaceDeHbond, kwcode::InterfaceDeHbond, Via::LoopWithId, 1},
    {kwcode::InterfaceSpringbackExclude, kwcode::InterfaceSpringbackSeamlessNothickness, Via::Layout, 0, nullptr,
     nullptr, "ReadHarbexInterfaceSpringBackHarbex"},
    {kwcode::InterfaceLumivex, kwcode::InterfaceLumivex, Via::Layout, 0, nullptr, nullptr,
     "ReadHarbexInterfaceLumivex"},
    {kwcode::InterfaceSpg1, kwcode::InterfaceSpg2, Via::Layout, 0, nullptr, nullptr, "ReadHarbexInterfaceSPG12"},
    {kwcode::InterfaceAcoustic, kwcode::InterfaceBlanksizeInitialTrim, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {kwcode::InterfaceBlanksizeSymmetricPlane, kwcode::InterfaceCompensation3dAccelerator, Via::IdCard, 0, &Args::id,
     nullptr, kIdAndSsi},
    {kwcode::InterfaceCompensation3dMultiSteps, kwcode::InterfaceCompensation3dRefineRigid, Via::IdCard, 0, &Args::id,
     nullptr, kIdAndSsi},
    {kwcode::InterfaceLinkingDiscreteNodeNode, kwcode::InterfaceLinkingFile, Via::IdCard, 0, &Args::id, nullptr,
     kIdAndSsi},
    {kwcode::InterfaceLinkingNodeNode, kwcode::InterfaceJoy, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {kwcode::InterfaceWeldlineDevelopment, kwcode::InterfaceThicknessChangeCompensation, Via::IdCard, 0, &Args::id,
     nullptr, kIdAndSsi},
    {kwcode::InterfaceComponentNode, kwcode::InterfaceComponentSph, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {kwcode::InterfaceSsi, kwcode::InterfaceSsiStaticOffset, Via::IdCard, 0, &Args::id, nullptr, kIdAndSsi},
    {kwcode::InterfaceSsiAuxEmbedded, kwcode::InterfaceSsiAuxEmbeddedConstrainedOffset, Via::IdCard, 0, &Args::id,
     nullptr, kIdAndSsi},
};

}  // namespace

// Opcodes outside every row's range fall to this default: read with no ID card (GeneralNoId), but
// still under the ID-and-SSI reader.
const Routes kInterfaceRoutes = {
    "INTERFACE", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralNoId, 0, nullptr, nullptr, kIdAndSsi}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexInterface(char* options) {
    Args a;
    int status = 0;
    // Both "_ID" and "_TITLE" set a.id, the flag the IdCard rows name, so only then is their first
    // card taken from a line.
    if (!MatchGroupArgs("INTERFACE", interface_group, interface_extra, options,
                        {{"_ID", &a.id}, {"_TITLE", &a.id, true}}, &a, &status))
        return status;
    // Called with the matched opcode before routing, in the same order as the other group readers.
    ApplyWideIntegerRule(a.opcode);
    // Reads by the row whose opcode range holds a.opcode, or by the default route when none does.
    return ReadRouted(kInterfaceRoutes, a);
}
