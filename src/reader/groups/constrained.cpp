// KwdSubsys: the *CONSTRAINED group reader: option words LOCAL, _ID (or
// _TITLE) and _FAILURE out, the variant matched, and each row handed to its
// reader. Joints, nodal rigid bodies and couplings in solids have readers of
// their own (reader/groups/constrained_special.cpp); the other special layouts are
// read by the generic reader of their form until their readers come.
#include <cstring>

#include "reader/core/subsys.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

const Route kRows[] = {
    {1046001, 1046028, Via::Special, 0, &Args::id, &KwdSubsys::ReadHarbexConstrainedJoint},
    {1051001, 1051016, Via::Special, 0, &Args::id, &KwdSubsys::ReadNodalRigidBodyData},
    {1067001, 1067006, Via::Special, 0, &Args::id, &KwdSubsys::ReadHarbexConstrainedBeamInSolid},
    // An id and heading card that the deck carries only under _ID (or _TITLE).
    {1047001, 1047004, Via::GeneralTitle, 0, &Args::id, nullptr, "ReadHarbexConstrainedJointStiffness"},
    {1049001, 1049002, Via::IdCard, 0, &Args::id, nullptr, "ReadConstrainedInSolidData"},
    {1042002, 1042003, Via::IdCard, 0, &Args::id, nullptr, "ReadConstrainedGweldCrossFilletData"},
    {1060001, 1060001, Via::IdCard, 0, &Args::id, nullptr, "ReadConstrainedLocaldData"},
    {1042001, 1042005, Via::IdCard, 0, &Args::id},
    {1052001, 1052001, Via::IdCard, 0, &Args::id},
    {1054001, 1054001, Via::IdCard, 0, &Args::id},
    {1056001, 1056002, Via::IdCard, 0, &Args::id},
    {1045001, 1045001, Via::GeneralNoId, 0, nullptr, nullptr, "ReadHarbexCnstInterpolationSpotweld"},
    {1050001, 1050002, Via::LoopNoId, 1, nullptr, nullptr, "ReadHarbexConstrainedLinear"},
    {1066001, 1066001, Via::Layout, 0, nullptr, nullptr, "ReadConstrainedMultipleGlobalData"},
    {1062001, 1062001, Via::OptionalNoId},
    {1064001, 1064002, Via::GeneralWithId},
    {1059001, 1059001, Via::GeneralWithId},
    {1044001, 1044002, Via::LoopWithId, 1},
    {1048001, 1048001, Via::LoopWithId, 1},
    {1061001, 1061001, Via::LoopWithId, 1},
    {1068004, 1068005, Via::LoopNoId, 1},
    {1069000, 1069000, Via::LoopNoId2, 1},
    {1069003, 1069003, Via::LoopNoId2, 1},
    {1069001, 1069002, Via::LoopNoId2, 2},
    {1069004, 1069005, Via::LoopNoId2, 2},
    // Rows without a reader of their own (*CONSTRAINED_EULER_IN_EULER, RIGID_BODIES_SET and the
    // rest) are read as plain card sets so that their entities are kept.
};

}  // namespace

const Routes kConstrainedRoutes = {"CONSTRAINED", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralNoId}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexConstrained(char* options) {
    // These option texts name variants of their own: their LOCAL stays. LOCAL_ID is LOCAL with _ID.
    static const char* const kLocalVariants[] = {"LOCAL", "INTERPOLATION_LOCAL", "COORDINATE_LOCAL", "LOCAL_ID"};
    bool keepLocal = false;
    for (const char* v : kLocalVariants) keepLocal = keepLocal || (options && std::strcmp(options, v) == 0);
    Args a;
    int status = 0;
    if (!MatchGroupArgs("CONSTRAINED", constrained_group, constrained_extra, options,
                        {{keepLocal ? nullptr : "LOCAL", &a.local},
                         {"_ID", &a.id},
                         {"_TITLE", &a.id, true},
                         {"_FAILURE", &a.failure}},
                        &a, &status))
        return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kConstrainedRoutes, a);
}
