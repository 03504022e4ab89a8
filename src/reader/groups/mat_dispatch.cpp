// KwdSubsys::ReadHarbexMaterial: the *MAT dispatcher. The option text loses
// its TITLE word, is matched in the group and alias tables, and the option
// code picks the reader: a type reader of its own (a plan or a special
// reader), a generic reader of the core, or the default material reader.
#include "reader/core/internal.h"
#include "reader/groups/mat.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

namespace {

// Group name handed to the matcher and to the readers that take a group argument.
constexpr char kGroup[] = "MAT";

// Which reader a route row sends its option to. Each value from kRoutePowerLaw on calls a reader
// of its own.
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

// One row of kRoutes. arg is forwarded only by the type-general, loop-with-id, power-law and
// nonlocal routes; the other routes ignore it, and their rows hold 0.
struct MatRouteRow {
    int opcode;
    MatRoute route;
    int arg;
};

// Options not read by the default reader nor by a plan of reader/groups/mat_plans.cpp.
const MatRouteRow kRoutes[] = {
    {kwcode::MatAddFatigue, kRouteTypeGeneral, 1},                   // ADD_FATIGUE
    {kwcode::MatArrudaBoyceRubber, kRouteTypeGeneral, 2},            // ARRUDA_BOYCE_RUBBER
    {kwcode::MatChronologicalViscoelastic, kRouteTypeGeneral, 2},    // CHRONOLOGICAL_VISCOELASTIC
    {kwcode::MatGeneralViscoelastic, kRouteTypeGeneral, 2},          // GENERAL_VISCOELASTIC
    {kwcode::MatLaminatedGlass, kRouteTypeGeneral, 2},               // LAMINATED_GLASS
    {kwcode::MatLungTissue, kRouteTypeGeneral, 2},                   // LUNG_TISSUE
    {kwcode::MatSidDamperDiscreteBeam, kRouteTypeGeneral, 2},        // SID_DAMPER_DISCRETE_BEAM
    {kwcode::MatViscoelasticThermal, kRouteTypeGeneral, 2},          // VISCOELASTIC_THERMAL
    {kwcode::MatGeneralViscoelasticMoisture, kRouteTypeGeneral, 3},  // GENERAL_VISCOELASTIC_MOISTURE
    {kwcode::MatSimplifiedRubberFoam, kRouteTypeGeneral, 3},         // SIMPLIFIED_RUBBER/FOAM
    {kwcode::MatSimplifiedRubberFoamLogLogInterpolation, kRouteTypeGeneral,
     3},                                                                 // SIMPLIFIED_RUBBER/FOAM_LOG_LOG_INTERPOLATION
    {kwcode::MatElasticViscoplasticThermal, kRouteTypeGeneral, 4},       // ELASTIC_VISCOPLASTIC_THERMAL
    {kwcode::MatSimplifiedRubberFoamWithFailure, kRouteTypeGeneral, 4},  // SIMPLIFIED_RUBBER/FOAM_WITH_FAILURE
    {kwcode::MatSimplifiedRubberFoamWithFailureLogLogInterpolation, kRouteTypeGeneral,
     4},                                                  // SIMPLIFIED_RUBBER/FOAM_WITH_FAILURE_LOG_LOG_INTERPOLATION
    {kwcode::MatVegter, kRouteTypeGeneral, 5},            // VEGTER
    {kwcode::MatVegterStandard, kRouteTypeGeneral, 5},    // VEGTER_STANDARD
    {kwcode::MatCfMicromechanics, kRouteTypeGeneral, 9},  // CF_MICROMECHANICS

    {kwcode::MatAdhesiveCuringViscoelastic, kRouteLoopWithId, 3},       // ADHESIVE_CURING_VISCOELASTIC
    {kwcode::MatPlasticityCompressionTension, kRouteLoopWithId, 4},     // PLASTICITY_COMPRESSION_TENSION
    {kwcode::MatPlasticityCompressionTensionEos, kRouteLoopWithId, 4},  // PLASTICITY_COMPRESSION_TENSION_EOS
    {kwcode::MatViscoelasticHillFoam, kRouteLoopWithId, 4},             // VISCOELASTIC_HILL_FOAM
    {kwcode::MatRateSensitiveCompositeFabric, kRouteLoopWithId, 8},     // RATE_SENSITIVE_COMPOSITE_FABRIC
    {kwcode::MatViscoelasticFabric, kRouteLoopWithId, 2},               // VISCOELASTIC_FABRIC
    {kwcode::MatAddDamageDiem, kRouteTwoLoop, 0},                       // ADD_DAMAGE_DIEM
    {kwcode::MatAddGeneralizedDamage, kRouteTwoLoop, 0},                // ADD_GENERALIZED_DAMAGE

    {kwcode::MatAddErosion, kRouteOptionalNoId, 0},  // ADD_EROSION
    {kwcode::MatCohesiveMixedModeElastoplasticRate, kRouteOptionalWithId,
     0},  // COHESIVE_MIXED_MODE_ELASTOPLASTIC_RATE and its forms
    {kwcode::MatCohesiveMixedModeElastoplasticRate3modes, kRouteOptionalWithId, 0},
    {kwcode::MatCohesiveMixedModeElastoplasticRateFunctions, kRouteOptionalWithId, 0},
    {kwcode::MatCohesiveMixedModeElastoplasticRateFunctions3modes, kRouteOptionalWithId, 0},
    {kwcode::MatCohesiveMixedModeElastoplasticRateThermal, kRouteOptionalWithId, 0},
    {kwcode::MatCohesiveMixedModeElastoplasticRateThermal3modes, kRouteOptionalWithId, 0},
    {kwcode::MatGlass, kRouteOptionalWithId, 0},                            // GLASS
    {kwcode::MatGlassStochastic, kRouteOptionalWithId, 0},                  // GLASS_STOCHASTIC
    {kwcode::MatLaminatedCompositeFabricSolid, kRouteOptionalWithId, 0},    // LAMINATED_COMPOSITE_FABRIC_SOLID
    {kwcode::MatLaminatedFractureDaimlerCamanho, kRouteOptionalWithId, 0},  // LAMINATED_FRACTURE_DAIMLER_CAMANHO
    {kwcode::MatNonlinearOrthotropic, kRouteOptionalWithId, 0},             // NONLINEAR_ORTHOTROPIC
    {kwcode::MatReinforcedThermoplastic, kRouteOptionalWithId, 0},          // REINFORCED_THERMOPLASTIC
    {kwcode::MatSphIncompressibleFluid, kRouteOptionalWithId, 0},           // SPH_INCOMPRESSIBLE_FLUID
    {kwcode::MatTabulatedJohnsonCook, kRouteOptionalWithId, 0},             // TABULATED_JOHNSON_COOK
    {kwcode::MatTabulatedJohnsonCookLogInterpolation, kRouteOptionalWithId,
     0},                                                                  // TABULATED_JOHNSON_COOK_LOG_INTERPOLATION
    {kwcode::MatThermoElastoViscoplasticCreep, kRouteOptionalWithId, 0},  // THERMO_ELASTO_VISCOPLASTIC_CREEP

    {kwcode::MatPowerLawPlasticity, kRoutePowerLaw, 1},            // POWER_LAW_PLASTICITY
    {kwcode::MatNonlocal, kRouteNonLocal, 2},                      // NONLOCAL
    {kwcode::MatUserDefinedMaterialModels, kRouteUserDefined, 0},  // USER_DEFINED_MATERIAL_MODELS
    {kwcode::MatAddInelasticity, kRouteAddInelasticity, 0},
    {kwcode::MatWinfrithConcreteReinforcement, kRouteType84, 0},        // WINFRITH_CONCRETE_REINFORCEMENT
    {kwcode::MatSpotweldDamageFailure, kRouteType100, 0},               // SPOTWELD_DAMAGE-FAILURE
    {kwcode::MatSpotweldDamageFailureUniaxial, kRouteType100, 0},       // SPOTWELD_DAMAGE-FAILURE_UNIAXIAL
    {kwcode::MatCompositeTabulatedPlasticityDamage, kRouteType213, 0},  // COMPOSITE_TABULATED_PLASTICITY_DAMAGE
    {kwcode::MatAnisotropicHyperelastic, kRouteType295, 0},             // ANISOTROPIC_HYPERELASTIC
};

// Linear scan in table order. If an opcode were listed twice, only its first row would be used. A
// null result means the option has no row, and the caller then uses the default reader.
const MatRouteRow* FindRoute(int opcode) {
    for (const MatRouteRow& r : kRoutes)
        if (r.opcode == opcode) return &r;
    return nullptr;
}

}  // namespace

// The order is: match the option text, copy the matched text, settle the kind, then pick a reader.
// A plan wins over a route row, and a route row wins over the default reader. The chosen reader's
// status is returned unchanged.
int KwdSubsys::ReadHarbexMaterial(char* options, int kind) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    int title = 0;
    GroupVariant v;
    int status = 0;
    // When matching fails, the status the matcher left in status is returned and no reader runs.
    // title stays 0 unless the matcher sets it through the TITLE pair.
    if (!MatchGroupVariant(kGroup, mat_group, mat_extra, options, {{"TITLE", &title}}, &v, &status)) return status;
    // The title flag is stored on the subsystem before any reader runs, so readers see it without
    // being passed it.
    m_titleFlag = title;
    // The matched text may live in the take-out work text: the readers keep their own copy.
    m_optionText.assign(v.options ? v.options : "");
    // The readers take a writable char*, so they get the start of the owned copy. A null match was
    // turned into an empty string above, so opt always points at a terminated buffer.
    char* opt = &m_optionText[0];
    const SUBKEYWORD* row = v.row;
    const int opcode = v.opcode;
    const int subkind = v.subkind;
    // A nonzero kind from the caller overrides the matched row's kind and is recorded with
    // SetKindRead. A kind of 0 means the kind comes from the matched row, v.kind.
    if (kind != 0)
        SetKindRead(kind);
    else
        kind = v.kind;

    // Plans are checked first. An opcode that has a plan is read by that plan even if kRoutes also
    // lists it.
    if (const MatPlan* plan = FindMaterialPlan(opcode))
        return ReadMaterialByPlan(*plan, row, opt, kind, subkind, title);
    const MatRouteRow* route = FindRoute(opcode);
    // Any opcode without a plan or a route row falls to the default reader, with 1 as its one
    // argument.
    if (!route) return ReadMaterialGeneral(row, kGroup, opt, kind, subkind, 1, title);
    // For the argument-taking routes, arg is handed straight through. For example, the VEGTER row
    // (kRouteTypeGeneral, 5) calls ReadMaterialTypeGeneral with nFixedCards 5, and the NONLOCAL
    // row (kRouteNonLocal, 2) calls ReadMaterialNonLocal with nFixedCards 2.
    switch (route->route) {
        case kRouteTypeGeneral:
            return ReadMaterialTypeGeneral(row, opt, kind, subkind, route->arg, title);
        case kRouteLoopWithId:
            return ReadLoopDataWithId(row, kGroup, opt, kind, subkind, route->arg, title);
        case kRouteTwoLoop:
            // This reader is given neither the kind nor arg, only the row, group, text, subkind
            // and title flag.
            return ReadTwoLoopData(row, kGroup, opt, subkind, title);
        case kRouteOptionalWithId:
            return ReadOptionalCardDataWithID(row, kGroup, opt, kind, subkind, title);
        case kRouteOptionalNoId:
            // This reader is given the kind but not the title flag.
            return ReadOptionalCardDataWithoutID(row, kGroup, opt, kind, subkind);
        case kRoutePowerLaw:
            // The POWER_LAW_PLASTICITY row's arg of 1 arrives as the reader's warnFlag, so missing
            // second cards get reported.
            return ReadMaterialPowerLawPlasticity(row, kGroup, opt, kind, subkind, route->arg, title);
        case kRouteNonLocal:
            return ReadMaterialNonLocal(row, opt, kind, subkind, route->arg, title);
        case kRouteUserDefined:
            return ReadMaterialUserDefined(row, opt, kind, subkind, title);
        case kRouteAddInelasticity:
            return ReadMaterialAddInelasticity(row, opt, kind, subkind, title);
        case kRouteType84:
            return ReadMaterialType84(row, opt, kind, subkind, title);
        case kRouteType100:
            return ReadMaterialType100(row, opt, kind, subkind, title);
        case kRouteType213:
            return ReadMaterialType213(row, opt, kind, subkind, title);
        case kRouteType295:
            return ReadMaterialType295(row, opt, kind, subkind, title);
        // kRouteGeneral has no case of its own, so a row that carried it would also land here and
        // get the default reader.
        default:
            return ReadMaterialGeneral(row, kGroup, opt, kind, subkind, 1, title);
    }
}
