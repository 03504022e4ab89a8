// KwdSubsys: the *ALE group reader.
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

const Route kAleRows[] = {
    {kwcode::AleStructuredMesh, kwcode::AleStructuredMesh, Via::GeneralWithId},
    {kwcode::AleReferenceSystemCurve, kwcode::AleReferenceSystemCurve, Via::GeneralWithId},
    {kwcode::AleReferenceSystemNode, kwcode::AleReferenceSystemSwitch, Via::GeneralWithId},
    {kwcode::AleStructuredMeshControlPoints, kwcode::AleStructuredMeshControlPoints, Via::LoopWithId, 1},
    {kwcode::AleAmbientHydrostatic, kwcode::AleAmbientHydrostatic, Via::LoopNoId, 1},
    {kwcode::AleCouplingRigidBody, kwcode::AleCouplingRigidBody, Via::LoopNoId, 1},
    {kwcode::AleSwitchMmg, kwcode::AleSwitchMmg, Via::LoopNoId, 1},
    {kwcode::AleEssentialBoundary, kwcode::AleEssentialBoundary, Via::LoopNoId, 0},
    {kwcode::AleSmoothing, kwcode::AleSmoothing, Via::GeneralNoId},
    {kwcode::AleFsiProjection, kwcode::AleFsiProjection, Via::GeneralNoId},
    {kwcode::AleMultiMaterialGroup, kwcode::AleMultiMaterialGroupSet, Via::GeneralNoId},
    {kwcode::AleStructuredMultiMaterialGroup, kwcode::AleStructuredMultiMaterialGroupAxisym, Via::GeneralNoId},
    {kwcode::AleMeshInterface, kwcode::AlePrescribedMotion, Via::GeneralNoId},
    {kwcode::AleFragmentation, kwcode::AleFragmentation, Via::GeneralNoId},
    {kwcode::AleRefine, kwcode::AleRefine, Via::GeneralNoId},
    {kwcode::AleStructuredMeshRefine, kwcode::AleStructuredMeshRefine, Via::GeneralNoId},
    // The ID card (ID, title) stands in the deck only under "_ID" or "TITLE".
    {kwcode::AleFsiSwitchMmg, kwcode::AleFailSwitchMmg, Via::IdCard, 0, &Args::id},
    {kwcode::AleCouplingNodalConstraint, kwcode::AleCouplingNodalConstraint, Via::IdCard, 0, &Args::id, nullptr,
     "ReadAleCouplingData"},
    {kwcode::AleCouplingNodalDrag, kwcode::AleCouplingNodalDrag, Via::IdCard, 0,
     &Args::id},  // the drag form has the constraint's cards
    {kwcode::AleCouplingNodalPenalty, kwcode::AleCouplingNodalPenalty, Via::IdCard, 0, &Args::id, nullptr,
     "ReadAleCouplingData"},
    {kwcode::AleFsiToLoadNode, kwcode::AleFsiToLoadNode, Via::OptionalNoId},
    {kwcode::AleMappingFromLagrangian, kwcode::AleMappingFromLagrangian, Via::OptionalNoId},
    {kwcode::AleBurnSwitchMmg, kwcode::AleBurnSwitchMmg, Via::Layout, 0, nullptr, nullptr,
     "ReadHarbex_AleBurnSwitchMmg"},
    {kwcode::AleInjection, kwcode::AleInjection, Via::Layout, 0, nullptr, nullptr, "ReadAleInjectionData"},
    {kwcode::AleReferenceSystemGroup, kwcode::AleReferenceSystemGroup, Via::Layout, 0, nullptr, nullptr,
     "ReadHarbex_ALERefSysGroup"},
    {kwcode::AleMapping, kwcode::AleMapping, Via::Layout, 0, nullptr, nullptr, "ReadAleMappingData"},
    {kwcode::AleStructuredFsi, kwcode::AleStructuredFsi, Via::Special, 0, &Args::id,
     &KwdSubsys::ReadAleStructuredFsiData},
    {kwcode::AleStructuredMeshMotion, kwcode::AleStructuredMeshMotion, Via::Layout, 0, nullptr, nullptr,
     "ReadAleSMMotionData"},
    {kwcode::AleStructuredMeshTrim, kwcode::AleStructuredMeshTrim, Via::Layout, 0, nullptr, nullptr, "ReadAleSMTData"},
    {kwcode::AleStructuredMeshVolumeFilling, kwcode::AleStructuredMeshVolumeFilling, Via::Layout, 0, nullptr, nullptr,
     "ReadAleSMVFData"},
    {kwcode::AleUpSwitch, kwcode::AleUpSwitch, Via::Layout, 0, nullptr, nullptr, "ReadHarbex_ALEUpSwitch"},
};

}  // namespace

// The tank test has no reader of its own: its cards are read as its layout says.
const Routes kAleRoutes = {"ALE", kAleRows, static_cast<int>(std::size(kAleRows)), {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexAle(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("ALE", ale_group, ale_extra, options, {{"_ID", &a.id}, {"TITLE", &a.id, true}}, &a, &status))
        return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kAleRoutes, a);
}

// Structured-mesh couplings, set after set: the id card (COUPID, TITLE) from a line only under
// _ID, then the coupling card and the time card. A set cut short after its first line takes the
// defaults of the cards it lacks. Couplings are numbered from the kind's largest id, whatever
// COUPID holds, so a plain coupling keeps COUPID 0 and is written back plain.
int KwdSubsys::ReadAleStructuredFsiData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int kind = a.kind;
    const char* options = a.options ? a.options : "";
    AppendNewIds();
    int status = 1;
    for (;;) {
        if (!EnsureDecodeRoom(4)) return status;
        long long pos = StartRecord(a.subkind);
        int c = 0;
        if (!a.id && row->ncard > 0) pos += FillCardDefaults(row->cards[c++], pos);
        const int firstRead = c;
        for (; c < row->ncard; ++c) {
            int used = 0;
            status = ReadCardLine(row->cards[c], pos, &used);
            if (status <= 0) break;
            pos += used;
        }
        if (c == firstRead) return status;  // no set begins here
        if (c < row->ncard) {
            ReportMissingCards(a.group, options, row->cards, c, row->ncard);
            for (; c < row->ncard; ++c) pos += FillCardDefaults(row->cards[c], pos);
        }
        StoreAtNextId(kind, pos);
        if (status <= 0) return status;
    }
}
