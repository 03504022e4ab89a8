// KwdSubsys: the *DAMPING, *RIGIDWALL, *TRANSLATE, *DEFORMABLE group readers.
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

// Each row names a first and last opcode and the method that reads them. POROSITY shares the
// part-mass reader with the PART_MASS to PART_MASS_SET range. A matched opcode outside these rows
// falls to the default route of kDampingRoutes.
const Route kDampingRows[] = {
    {kwcode::DampingFrequencyRangeDeform, kwcode::DampingFrequencyRangeDeform, Via::Layout, 0, nullptr, nullptr,
     "ReadDampingFreRangeDeform"},
    {kwcode::DampingPorosity, kwcode::DampingPorosity, Via::Layout, 0, nullptr, nullptr, "ReadDampingPartMass"},
    {kwcode::DampingPartMass, kwcode::DampingPartMassSet, Via::Layout, 0, nullptr, nullptr, "ReadDampingPartMass"},
};

// Every rigid wall opens with its ID card, which stands in the deck only under "_ID".
const Route kRigidwallRows[] = {
    {kwcode::RigidwallGeometricCylinder, kwcode::RigidwallGeometricCylinderMotionDisplay, Via::IdCard, 0, &Args::id,
     nullptr, "ReadRigidGeometricCylinderData"},
    {kwcode::RigidwallGeometricFlatDisplay, kwcode::RigidwallGeometricFlatDisplay, Via::IdCard, 0, &Args::id, nullptr,
     "ReadRigidGeometricDisplayData"},
    {kwcode::RigidwallGeometricFlatMotionDisplay, kwcode::RigidwallGeometricFlatMotionDisplay, Via::IdCard, 0,
     &Args::id, nullptr, "ReadRigidGeometricDisplayData"},
    {kwcode::RigidwallGeometricPrismDisplay, kwcode::RigidwallGeometricPrismDisplay, Via::IdCard, 0, &Args::id, nullptr,
     "ReadRigidGeometricDisplayData"},
    {kwcode::RigidwallGeometricPrismMotionDisplay, kwcode::RigidwallGeometricPrismMotionDisplay, Via::IdCard, 0,
     &Args::id, nullptr, "ReadRigidGeometricDisplayData"},
    {kwcode::RigidwallGeometricSphereDisplay, kwcode::RigidwallGeometricSphereDisplay, Via::IdCard, 0, &Args::id,
     nullptr, "ReadRigidGeometricDisplayData"},
    {kwcode::RigidwallGeometricSphereMotionDisplay, kwcode::RigidwallGeometricSphereMotionDisplay, Via::IdCard, 0,
     &Args::id, nullptr, "ReadRigidGeometricDisplayData"},
    {kwcode::RigidwallForceTransducer, kwcode::RigidwallForceTransducer, Via::LoopWithId, 2},
};

// One row spans every opcode of the kind, from KindFirst to KindLast, so every TRANSLATE variant
// goes through ReadHarbexTranslate.
const Route kTranslateRows[] = {
    {KindFirst(kind::Translate), KindLast(kind::Translate), Via::GeneralNoId, 0, nullptr, nullptr,
     "ReadHarbexTranslate"},
};

// Only the automatic deformable-to-rigid form has a layout of its own. Every other DEFORMABLE
// variant takes the group's default route.
const Route kDeformableRows[] = {
    {kwcode::DeformableToRigidAutomatic, kwcode::DeformableToRigidAutomatic, Via::Layout, 0, nullptr, nullptr,
     "ReadDeformable2RigidAuto"},
};

}  // namespace

// The default route applies to an option that no row lists: it is read generally, without an id.
const Routes kDampingRoutes = {
    "DAMPING", kDampingRows, static_cast<int>(std::size(kDampingRows)), {0, 0, Via::GeneralNoId}};
// The default also reads an ID card through &Args::id, so rigid walls not listed in the rows open
// with it as the listed ones do.
const Routes kRigidwallRoutes = {
    "RIGIDWALL", kRigidwallRows, static_cast<int>(std::size(kRigidwallRows)), {0, 0, Via::IdCard, 0, &Args::id}};
const Routes kTranslateRoutes = {
    "TRANSLATE", kTranslateRows, static_cast<int>(std::size(kTranslateRows)), {0, 0, Via::GeneralNoId}};
const Routes kDeformableRoutes = {
    "DEFORMABLE", kDeformableRows, static_cast<int>(std::size(kDeformableRows)), {0, 0, Via::GeneralNoId}};

}  // namespace kwdreader

namespace {

// The groups without option words: a row matched, or message 1 and the skip; a row
// without cards is not a keyword either.
int ReadPlainGroup(KwdSubsys& s, const char* word, const SUBKEYWORD* group, const SUBKEYWORD* aliases,
                   const KwdSubsys::GroupRoutes& routes, char* options) {
    // Shared by DAMPING, TRANSLATE and DEFORMABLE. RIGIDWALL matches for itself because it has
    // suffixes to take out.
    Args a;
    int status = 0;
    // On a failed match, MatchGroupArgs has already put the status to return in `status`.
    if (!s.MatchGroupArgs(word, group, aliases, options, {}, &a, &status)) return status;
    // The final 1 passes the skip on, so the keyword's lines are not read as data.
    if (!a.row->cards) return s.HarbexKeywordError(KERR_INVALID_KEYWORD, word, options ? options : "", 0, 1);
    // Set from the matched opcode before any line is read, so every card of the keyword is decoded
    // under it.
    s.ApplyWideIntegerRule(a.opcode);
    return s.ReadRouted(routes, a);
}

}  // namespace

// A thin wrapper that passes the DAMPING tables and routes to ReadPlainGroup.
int KwdSubsys::ReadHarbexDamping(char* options) {
    return ReadPlainGroup(*this, "DAMPING", damping_group, damping_extra, kDampingRoutes, options);
}

int KwdSubsys::ReadHarbexRigidwall(char* options) {
    Args a;
    int status = 0;
    // Both the _ID and the _TITLE suffix are bound to a.id, which the IdCard routes read through
    // &Args::id.
    if (!MatchGroupArgs("RIGIDWALL", rigidwall_group, rigidwall_extra, options,
                        {{"_ID", &a.id}, {"_TITLE", &a.id, true}}, &a, &status))
        return status;
    // Unlike ReadPlainGroup, this path does not refuse a matched row whose cards are null.
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kRigidwallRoutes, a);
}

// A thin wrapper that passes the TRANSLATE tables and routes to ReadPlainGroup.
int KwdSubsys::ReadHarbexTranslate(char* options) {
    return ReadPlainGroup(*this, "TRANSLATE", translate_group, translate_extra, kTranslateRoutes, options);
}

// A thin wrapper that passes the DEFORMABLE tables and routes to ReadPlainGroup.
int KwdSubsys::ReadHarbexDeformable(char* options) {
    return ReadPlainGroup(*this, "DEFORMABLE", deformable_group, deformable_extra, kDeformableRoutes, options);
}
