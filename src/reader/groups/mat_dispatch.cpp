// KwdSubsys::ReadHarbexMaterial: the *MAT dispatcher. The option text loses
// its TITLE word, is matched in the group and alias tables, and the option
// code picks the reader: a type reader of its own (a plan or a special
// reader), a generic reader of the core, or the default material reader.
#include "reader/core/internal.h"
#include "reader/groups/mat.h"
#include "schema/kwdtables.h"

namespace {

constexpr char kGroup[] = "MAT";

enum MatRoute {
    kRouteGeneral,         // ReadMaterialGeneral
    kRouteTypeGeneral,     // ReadMaterialTypeGeneral, arg = leading cards
    kRouteLoopWithId,      // ReadLoopDataWithId, arg = leading cards
    kRouteTwoLoop,         // ReadTwoLoopData
    kRouteOptionalWithId,  // ReadOptionalCardDataWithID
    kRouteOptionalNoId,    // ReadOptionalCardDataWithoutID
    kRoutePowerLaw,
    kRouteNonLocal,
    kRouteUserDefined,
    kRouteAddInelasticity,
    kRouteType84,
    kRouteType100,
    kRouteType213,
    kRouteType295,
};

struct MatRouteRow {
    int opcode;
    MatRoute route;
    int arg;
};

// Options not read by the default reader nor by a plan of reader/groups/mat_plans.cpp.
const MatRouteRow kRoutes[] = {
    {1129004, kRouteTypeGeneral, 1},  // ADD_FATIGUE
    {1126025, kRouteTypeGeneral, 2},  // ARRUDA_BOYCE_RUBBER
    {1126047, kRouteTypeGeneral, 2},  // CHRONOLOGICAL_VISCOELASTIC
    {1126130, kRouteTypeGeneral, 2},  // GENERAL_VISCOELASTIC
    {1126182, kRouteTypeGeneral, 2},  // LAMINATED_GLASS
    {1126190, kRouteTypeGeneral, 2},  // LUNG_TISSUE
    {1126320, kRouteTypeGeneral, 2},  // SID_DAMPER_DISCRETE_BEAM
    {1126393, kRouteTypeGeneral, 2},  // VISCOELASTIC_THERMAL
    {1126131, kRouteTypeGeneral, 3},  // GENERAL_VISCOELASTIC_MOISTURE
    {1126324, kRouteTypeGeneral, 3},  // SIMPLIFIED_RUBBER/FOAM
    {1126325, kRouteTypeGeneral, 3},  // SIMPLIFIED_RUBBER/FOAM_LOG_LOG_INTERPOLATION
    {1126108, kRouteTypeGeneral, 4},  // ELASTIC_VISCOPLASTIC_THERMAL
    {1126328, kRouteTypeGeneral, 4},  // SIMPLIFIED_RUBBER/FOAM_WITH_FAILURE
    {1126329, kRouteTypeGeneral, 4},  // SIMPLIFIED_RUBBER/FOAM_WITH_FAILURE_LOG_LOG_INTERPOLATION
    {1126081, kRouteTypeGeneral, 5},  // VEGTER
    {1126387, kRouteTypeGeneral, 5},  // VEGTER_STANDARD
    {1126046, kRouteTypeGeneral, 9},  // CF_MICROMECHANICS

    {1126009, kRouteLoopWithId, 3},  // ADHESIVE_CURING_VISCOELASTIC
    {1126273, kRouteLoopWithId, 4},  // PLASTICITY_COMPRESSION_TENSION
    {1126274, kRouteLoopWithId, 4},  // PLASTICITY_COMPRESSION_TENSION_EOS
    {1126391, kRouteLoopWithId, 4},  // VISCOELASTIC_HILL_FOAM
    {1126297, kRouteLoopWithId, 8},  // RATE_SENSITIVE_COMPOSITE_FABRIC
    {1126390, kRouteLoopWithId, 2},  // VISCOELASTIC_FABRIC
    {1124003, kRouteTwoLoop, 0},     // ADD_DAMAGE_DIEM
    {1129002, kRouteTwoLoop, 0},     // ADD_GENERALIZED_DAMAGE

    {1124006, kRouteOptionalNoId, 0},  // ADD_EROSION
    {1126054, kRouteOptionalWithId, 0},  // COHESIVE_MIXED_MODE_ELASTOPLASTIC_RATE and its forms
    {1126055, kRouteOptionalWithId, 0},
    {1126056, kRouteOptionalWithId, 0},
    {1126057, kRouteOptionalWithId, 0},
    {1126058, kRouteOptionalWithId, 0},
    {1126059, kRouteOptionalWithId, 0},
    {1126136, kRouteOptionalWithId, 0},  // GLASS
    {1126137, kRouteOptionalWithId, 0},  // GLASS_STOCHASTIC
    {1126179, kRouteOptionalWithId, 0},  // LAMINATED_COMPOSITE_FABRIC_SOLID
    {1126180, kRouteOptionalWithId, 0},  // LAMINATED_FRACTURE_DAIMLER_CAMANHO
    {1126214, kRouteOptionalWithId, 0},  // NONLINEAR_ORTHOTROPIC
    {1126302, kRouteOptionalWithId, 0},  // REINFORCED_THERMOPLASTIC
    {1126340, kRouteOptionalWithId, 0},  // SPH_INCOMPRESSIBLE_FLUID
    {1126365, kRouteOptionalWithId, 0},  // TABULATED_JOHNSON_COOK
    {1126366, kRouteOptionalWithId, 0},  // TABULATED_JOHNSON_COOK_LOG_INTERPOLATION
    {1126372, kRouteOptionalWithId, 0},  // THERMO_ELASTO_VISCOPLASTIC_CREEP

    {1126293, kRoutePowerLaw, 1},        // POWER_LAW_PLASTICITY
    {1125001, kRouteNonLocal, 2},        // NONLOCAL
    {1126385, kRouteUserDefined, 0},     // USER_DEFINED_MATERIAL_MODELS
    {1124007, kRouteAddInelasticity, 0},
    {1130001, kRouteType84, 0},          // WINFRITH_CONCRETE_REINFORCEMENT
    {1126344, kRouteType100, 0},         // SPOTWELD_DAMAGE-FAILURE
    {1126345, kRouteType100, 0},         // SPOTWELD_DAMAGE-FAILURE_UNIAXIAL
    {1126072, kRouteType213, 0},         // COMPOSITE_TABULATED_PLASTICITY_DAMAGE
    {1126021, kRouteType295, 0},         // ANISOTROPIC_HYPERELASTIC
};

const MatRouteRow* FindRoute(int opcode) {
    for (const MatRouteRow& r : kRoutes)
        if (r.opcode == opcode) return &r;
    return nullptr;
}

}  // namespace

int KwdSubsys::ReadHarbexMaterial(char* options, int kind) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    int title = 0;
    GroupVariant v;
    int status = 0;
    if (!MatchGroupVariant(kGroup, mat_group, mat_extra, options, {{"TITLE", &title}}, &v, &status)) return status;
    m_titleFlag = title;
    // The matched text may live in the take-out work text: the readers keep their own copy.
    m_optionText.assign(v.options ? v.options : "");
    char* opt = &m_optionText[0];
    const SUBKEYWORD* row = v.row;
    const int opcode = v.opcode;
    const int subkind = v.subkind;
    if (kind != 0)
        SetKindRead(kind);
    else
        kind = v.kind;

    if (const MatPlan* plan = FindMaterialPlan(opcode)) return ReadMaterialByPlan(*plan, row, opt, kind, subkind, title);
    const MatRouteRow* route = FindRoute(opcode);
    if (!route) return ReadMaterialGeneral(row, kGroup, opt, kind, subkind, 1, title);
    switch (route->route) {
    case kRouteTypeGeneral: return ReadMaterialTypeGeneral(row, opt, kind, subkind, route->arg, title);
    case kRouteLoopWithId: return ReadLoopDataWithId(row, kGroup, opt, kind, subkind, route->arg, title);
    case kRouteTwoLoop: return ReadTwoLoopData(row, kGroup, opt, subkind, title);
    case kRouteOptionalWithId: return ReadOptionalCardDataWithID(row, kGroup, opt, kind, subkind, title);
    case kRouteOptionalNoId: return ReadOptionalCardDataWithoutID(row, kGroup, opt, kind, subkind);
    case kRoutePowerLaw: return ReadMaterialPowerLawPlasticity(row, kGroup, opt, kind, subkind, route->arg, title);
    case kRouteNonLocal: return ReadMaterialNonLocal(row, opt, kind, subkind, route->arg, title);
    case kRouteUserDefined: return ReadMaterialUserDefined(row, opt, kind, subkind, title);
    case kRouteAddInelasticity: return ReadMaterialAddInelasticity(row, opt, kind, subkind, title);
    case kRouteType84: return ReadMaterialType84(row, opt, kind, subkind, title);
    case kRouteType100: return ReadMaterialType100(row, opt, kind, subkind, title);
    case kRouteType213: return ReadMaterialType213(row, opt, kind, subkind, title);
    case kRouteType295: return ReadMaterialType295(row, opt, kind, subkind, title);
    default: return ReadMaterialGeneral(row, kGroup, opt, kind, subkind, 1, title);
    }
}
