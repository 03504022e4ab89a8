// KwdSubsys: the *DAMPING, *RIGIDWALL, *TRANSLATE, *DEFORMABLE group readers.
#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

const Route kDampingRows[] = {
    {1348002, 1348002, Via::Layout, 0, nullptr, nullptr, "ReadDampingFreRangeDeform"},
    {1348004, 1348004, Via::Layout, 0, nullptr, nullptr, "ReadDampingPartMass"},
    {1349001, 1349002, Via::Layout, 0, nullptr, nullptr, "ReadDampingPartMass"},
};

// Every rigid wall opens with its ID card, which stands in the deck only under "_ID".
const Route kRigidwallRows[] = {
    {1172001, 1172016, Via::IdCard, 0, &Args::id, nullptr, "ReadRigidGeometricCylinderData"},
    {1172018, 1172018, Via::IdCard, 0, &Args::id, nullptr, "ReadRigidGeometricDisplayData"},
    {1172020, 1172020, Via::IdCard, 0, &Args::id, nullptr, "ReadRigidGeometricDisplayData"},
    {1172022, 1172022, Via::IdCard, 0, &Args::id, nullptr, "ReadRigidGeometricDisplayData"},
    {1172024, 1172024, Via::IdCard, 0, &Args::id, nullptr, "ReadRigidGeometricDisplayData"},
    {1172026, 1172026, Via::IdCard, 0, &Args::id, nullptr, "ReadRigidGeometricDisplayData"},
    {1172028, 1172028, Via::IdCard, 0, &Args::id, nullptr, "ReadRigidGeometricDisplayData"},
    {1173001, 1173001, Via::LoopWithId, 2},
};

const Route kTranslateRows[] = {
    {KindFirst(1230), KindLast(1230), Via::GeneralNoId, 0, nullptr, nullptr, "ReadHarbexTranslate"},
};

const Route kDeformableRows[] = {
    {1074001, 1074001, Via::Layout, 0, nullptr, nullptr, "ReadDeformable2RigidAuto"},
};

}  // namespace

const Routes kDampingRoutes = {"DAMPING", kDampingRows, static_cast<int>(std::size(kDampingRows)),
                               {0, 0, Via::GeneralNoId}};
const Routes kRigidwallRoutes = {"RIGIDWALL", kRigidwallRows, static_cast<int>(std::size(kRigidwallRows)),
                                 {0, 0, Via::IdCard, 0, &Args::id}};
const Routes kTranslateRoutes = {"TRANSLATE", kTranslateRows, static_cast<int>(std::size(kTranslateRows)),
                                 {0, 0, Via::GeneralNoId}};
const Routes kDeformableRoutes = {"DEFORMABLE", kDeformableRows, static_cast<int>(std::size(kDeformableRows)),
                                  {0, 0, Via::GeneralNoId}};

}  // namespace kwdreader

namespace {

// The groups without option words: a row matched, or message 1 and the skip; a row
// without cards is not a keyword either.
int ReadPlainGroup(KwdSubsys& s, const char* word, const SUBKEYWORD* group, const SUBKEYWORD* aliases,
                   const KwdSubsys::GroupRoutes& routes, char* options) {
    Args a;
    int status = 0;
    if (!s.MatchGroupArgs(word, group, aliases, options, {}, &a, &status)) return status;
    if (!a.row->cards) return s.HarbexKeywordError(KERR_INVALID_KEYWORD, word, options ? options : "", 0, 1);
    s.ApplyWideIntegerRule(a.opcode);
    return s.ReadRouted(routes, a);
}

}  // namespace

int KwdSubsys::ReadHarbexDamping(char* options) {
    return ReadPlainGroup(*this, "DAMPING", damping_group, damping_extra, kDampingRoutes, options);
}

int KwdSubsys::ReadHarbexRigidwall(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("RIGIDWALL", rigidwall_group, rigidwall_extra, options,
                        {{"_ID", &a.id}, {"_TITLE", &a.id, true}}, &a, &status))
        return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kRigidwallRoutes, a);
}

int KwdSubsys::ReadHarbexTranslate(char* options) {
    return ReadPlainGroup(*this, "TRANSLATE", translate_group, translate_extra, kTranslateRoutes, options);
}

int KwdSubsys::ReadHarbexDeformable(char* options) {
    return ReadPlainGroup(*this, "DEFORMABLE", deformable_group, deformable_extra, kDeformableRoutes, options);
}
