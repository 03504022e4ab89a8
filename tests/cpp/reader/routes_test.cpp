// The route tables of the routed group readers, looked over as a whole: which
// rows still wait for a reader of their own, and a guard over the schema that
// no plain keyword takes its first data line as an id card the deck carries
// only under "_ID".
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

namespace {

using Via = KwdSubsys::Via;

// Rows whose own reader is still to come, by group: a generic reader stands in for each.
// A reader that lands takes its name out of this table.
const std::map<std::string, std::set<std::string>> kAwaited = {
    {"AIRBAG",
     {"ReadAirbagAle", "ReadAirbagRefGeometry", "ReadAirbagWangNefske", "ReadHarbexAirbagData",
      "ReadHarbexAirbagHybrid"}},
    {"ALE",
     {"ReadAleCouplingData", "ReadAleInjectionData", "ReadAleMappingData", "ReadAleSMMotionData", "ReadAleSMTData",
      "ReadAleSMVFData", "ReadHarbex_ALERefSysGroup", "ReadHarbex_ALEUpSwitch", "ReadHarbex_AleBurnSwitchMmg"}},
    {"BATTERY", {"ReadBatteryBchemControlSolver"}},
    {"BOUNDARY",
     {"ReadBoundaryTemperatureData", "ReadFluxBoundaryData", "ReadThermalBulknodeBoundaryData",
      "ReadThermalWeldBoundaryData"}},
    {"CESE", {"ReadCESEData"}},
    {"CHEMISTRY", {"ReadChemistryData"}},
    {"CONSTRAINED",
     {"ReadConstrainedGweldCrossFilletData", "ReadConstrainedInSolidData", "ReadConstrainedLocaldData",
      "ReadConstrainedMultipleGlobalData", "ReadHarbexCnstInterpolationSpotweld", "ReadHarbexConstrainedJointStiffness",
      "ReadHarbexConstrainedLinear"}},
    {"CONTACT", {"ReadContact2DData", "ReadContactAddWear"}},
    {"CONTROL",
     {"ReadCRAdaptive", "ReadCRImplicitDynamics", "ReadCRImplicitEigenvalue", "ReadCRImplicitModalDynamic",
      "ReadCRImplicitModes", "ReadCRImplicitResidualVector", "ReadCRImplicitSolution", "ReadControlFormingParaRead",
      "ReadControlFormingTipping", "ReadControlMPPDecoTrans", "ReadControlThermalSolver"}},
    {"CONTROLLER", {"ReadControllerPlant"}},
    {"DAMPING", {"ReadDampingFreRangeDeform", "ReadDampingPartMass"}},
    {"DATABASE", {"ReadDataBaseAleOperationData", "ReadDataBaseCrossSectionData", "ReadDataBaseHistoryNodeLocalID"}},
    {"DEFORMABLE", {"ReadDeformable2RigidAuto"}},
    {"DUALCESE", {"ReadDualcesePartEleNode", "ReadHarbexDualceseBoundaryCyclicData"}},
    {"EM", {"ReadEMData", "ReadEMIsopotentialConnect", "ReadEMPermanentMagnet"}},
    {"FREQUENCY",
     {"ReadFrequencyData", "ReadFrequencyData_DomainSeaConnection", "ReadFrequencyData_DomainSeaInput",
      "ReadFrequencyData_DomainSeaSubsystem", "ReadFrequencyData_Domain_Acoustic_bem",
      "ReadFrequencyData_Domain_Acoustic_fem", "ReadFrequencyData_Domain_RS", "ReadFrequencyData_Domain_RSD",
      "ReadFrequencyData_Domain_Random_Vibration", "ReadFrequencyData_Domain_SSD",
      "ReadFrequencyData_Domain_SSDSubcase", "ReadFrequencyData_Domain_SSD_ERP"}},
    {"ICFD",
     {"ReadICFDBoundaryFSWAVE", "ReadICFDControlOutputSubdom", "ReadICFDData", "ReadICFDData_Mat",
      "ReadICFDModelPorous", "ReadICFDOptionCardData2", "ReadICFDSetData"}},
    {"IGA", {"ReadHarbexIGA1DNurbs", "ReadHarbexIGA2DNurbs", "ReadHarbexIGA3DNurbs"}},
    {"INITIAL",
     {"ReadInitialStrainShellElement", "ReadInitialStrainShellElementNurbs", "ReadInitialStressBeamElement",
      "ReadInitialStressShellElementNurbs", "ReadInitialStressSolidElementNurbs", "ReadInitialVolumeFractionGeometry",
      "ReadInitialVolumeFractionNalegp"}},
    {"INTERFACE",
     {"ReadHarbexInterfaceIDandSSIData", "ReadHarbexInterfaceLumivex", "ReadHarbexInterfaceSPG12",
      "ReadHarbexInterfaceSpringBackHarbex"}},
    {"LOAD",
     {"ReadLoadBlast", "ReadLoadHeatExothermicReaction", "ReadLoadNurbsShellData", "ReadLoadSegmentData",
      "ReadLoadThermalRSWData", "ReadLoadThermalShell"}},
    {"MESH", {"ReadMeshData"}},
    {"PARTICLE", {"ReadParticleData"}},
    {"RIGIDWALL", {"ReadRigidGeometricCylinderData", "ReadRigidGeometricDisplayData"}},
    {"SENSOR", {"ReadSensor", "ReadSensorShell2Vent"}},
    {"STOCHASTIC", {"ReadStochasticData"}},
    {"TARNO", {"ReadTarnoDomain"}},
    {"TRANSLATE", {"ReadHarbexTranslate"}},
    {"USER", {"ReadHarbex_UserInterfaceData", "ReadHarbex_UserNonlocalSearchData"}},
    {"ZORVANE", {"ReadZorvaneDetonation", "ReadZorvaneEosPowderBurn"}},
};

TEST(ReaderRoutes, RowsStillOnAStandInAreTheListedOnes) {
    std::map<std::string, std::set<std::string>> awaited;
    for (const KwdSubsys::GroupRoutes* routes : KwdSubsys::AllGroupRoutes()) {
        for (const KwdSubsys::GroupRoute& r : *routes) {
            EXPECT_LE(r.first, r.last) << routes->group << " " << r.first;
            EXPECT_TRUE(r.via != Via::Special || r.special || r.awaits) << routes->group << " " << r.first;
            if (r.awaits) awaited[routes->group].insert(r.awaits);
        }
        if (routes->otherwise.awaits) awaited[routes->group].insert(routes->otherwise.awaits);
    }
    EXPECT_EQ(awaited, kAwaited);
}

bool IsText(short type) { return type == FT_TEXT || type == FT_KEPT_TEXT; }

// An id card: an integer id and its title or heading, or a lone ID field.
bool OpensWithIdCard(const SUBKEYWORD& row) {
    if (row.ncard < 1 || !row.cards || !row.cards[0].fields) return false;
    const KEYWORD_DATA& card = row.cards[0];
    const KEYWORD_CARD* f = card.fields;
    if (card.nfield == 2 && f[0].type == FT_INT && f[0].name && std::strstr(f[0].name, "ID") && IsText(f[1].type) &&
        f[1].name && (!strncasecmp(f[1].name, "TITLE", 5) || !strncasecmp(f[1].name, "HEADING", 7)))
        return true;
    return card.nfield == 1 && f[0].type == FT_INT && f[0].name && std::strcmp(f[0].name, "ID") == 0;
}

bool NamesTheIdCard(const char* option) {
    const std::string o = option ? option : "";
    return o.find("_ID") != std::string::npos || o.find("TITLE") != std::string::npos || o == "ID";
}

// Variants whose first card is an id card that stands in every deck, read from a line as their
// readers do: the id is the entity's own, or the card is ordinary data.
const std::set<int> kIdCardFromALine = {
    12001,
    15001,                    // *ALE_REFERENCE_SYSTEM_CURVE, _SWITCH: the id of the curve or switch
    kwcode::ContactCoupling,  // *CONTACT_COUPLING: its id card opens each coupling
    kwcode::DefineRegion,
    kwcode::DefineContactExclusion,  // *DEFINE_REGION, *DEFINE_CONTACT_EXCLUSION
    kwcode::DefineFunction,
    kwcode::DefineFunctionTabulated,        // *DEFINE_FUNCTION, _TABULATED
    kwcode::InterfaceDeHbond,               // *INTERFACE_DE_HBOND
    kwcode::ConstrainedMultipleGlobal,      // *CONSTRAINED_MULTIPLE_GLOBAL: the id card of the whole keyword
    kwcode::BoundaryCoupled,                // *BOUNDARY_COUPLED
    kwcode::LoadSegmentContactMask,         // *LOAD_SEGMENT_CONTACT_MASK: its first card is data
    kwcode::IncludeMultiscale,              // *INCLUDE_MULTISCALE
    kwcode::ChangeContactSmallPenetration,  // *CHANGE_CONTACT_SMALL_PENETRATION: the contact changed
    kwcode::ChemistryControlZnd,            // *CHEMISTRY_CONTROL_ZND
    kwcode::ModuleLoad,
    kwcode::ModuleLoadSp,
    kwcode::ModuleLoadDp,  // *MODULE_LOAD, _SP, _DP
};

// Variants whose own reader reads the id card from a line only under "_ID" (or "_TITLE"),
// from its defaults otherwise.
const std::set<int> kOwnReaderTakesTheIdCardUnderItsFlag = {
    // *DEFINE_ADAPTIVE_SOLID_TO_SPH, _DES, *DEFINE_SPH_DE_COUPLING
    kwcode::DefineAdaptiveSolidToSph, kwcode::DefineAdaptiveSolidToDes, kwcode::DefineSphDeCoupling,
    // *AIRBAG models (kind 912): the plain model, hybrid and Wang-Nefske readers.
    kwcode::AirbagAdiabaticGasModel, kwcode::AirbagFluidAndGas, kwcode::AirbagHybrid, kwcode::AirbagHybridJetting,
    kwcode::AirbagHybridJettingCm, kwcode::AirbagHybridPyrelto, kwcode::AirbagLinearFluid, kwcode::AirbagLoadCurve,
    kwcode::AirbagSimpleAirbagModel, kwcode::AirbagSimplePressureVolume, kwcode::AirbagWangNefske,
    kwcode::AirbagWangNefskePop, kwcode::AirbagWangNefskeJetting, kwcode::AirbagWangNefskeJettingCm,
    kwcode::AirbagWangNefskeJettingPop, kwcode::AirbagWangNefskeJettingPopCm, kwcode::AirbagWangNefskeMultipleJetting,
    kwcode::AirbagWangNefskeMultipleJettingCm, kwcode::AirbagWangNefskeMultipleJettingPop,
    kwcode::AirbagWangNefskeMultipleJettingPopCm,
    // *CONSTRAINED_BEAM/SHELL/SOLID_IN_SOLID (and _PENALTY)
    kwcode::ConstrainedBeamInSolid, kwcode::ConstrainedBeamInSolidPenalty, kwcode::ConstrainedShellInSolid,
    kwcode::ConstrainedShellInSolidPenalty, kwcode::ConstrainedSolidInSolid, kwcode::ConstrainedSolidInSolidPenalty,
    // *LOAD_SEGMENT, _SET, _NONUNIFORM, _SET_NONUNIFORM
    kwcode::LoadSegment, kwcode::LoadSegmentSet, kwcode::LoadSegmentNonuniform, kwcode::LoadSegmentSetNonuniform,
    20007,  // *ALE_STRUCTURED_FSI
};
// The plain *AIRBAG_PARTICLE forms, whose reader takes the id card the same way.
bool IsPlainParticleAirbag(const SUBKEYWORD& row) {
    return row.opcode / 1000 == 912 && row.option && std::strncmp(row.option, "PARTICLE", 8) == 0;
}

TEST(ReaderRoutes, NoPlainKeywordTakesItsFirstLineAsAnIdCard) {
    std::map<std::string, const KwdSubsys::GroupRoutes*> routed;
    for (const KwdSubsys::GroupRoutes* routes : KwdSubsys::AllGroupRoutes()) routed[routes->group] = routes;
    for (const KEYWORD_MAINGROUP* g = keywordbt_status; g->kgroup > 0; ++g) {
        if (!g->group) continue;
        const auto found = routed.find(g->word);
        for (const SUBKEYWORD* row = g->group; row->opcode > 0; ++row) {
            if (!OpensWithIdCard(*row) || NamesTheIdCard(row->option)) continue;
            const std::string what = std::string("*") + g->word + "_" + (row->option ? row->option : "") + " (" +
                                     std::to_string(row->opcode) + ")";
            if (found != routed.end()) {
                const KwdSubsys::GroupRoute& r = KwdSubsys::RouteOf(*found->second, row->opcode);
                if (r.via == Via::IdCard || r.via == Via::LoopNoId2IdCard || r.via == Via::Title2) {
                    EXPECT_TRUE(r.flag) << what << ": an optional id card needs the flag that reads it";
                    continue;
                }
            }
            EXPECT_TRUE(kIdCardFromALine.count(row->opcode) ||
                        kOwnReaderTakesTheIdCardUnderItsFlag.count(row->opcode) || IsPlainParticleAirbag(*row))
                << what << " opens with an id card that its plain form does not carry";
        }
    }
}

}  // namespace
