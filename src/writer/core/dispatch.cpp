// KwdOutput: the kind dispatcher, its table of routes, the group walk in the
// group directory's write order, the per-group field-name flags and the
// write-order presets.
//
// Every kind that a reader stores has a route. Kinds whose family writer is not
// there yet go through the generic loop that mirrors the generic reader of
// their variant (OutputHarbexGenericByLayout), so every loaded deck is written
// back whole; a family writer replaces that route by taking its row.
#include <algorithm>
#include <array>
#include <cstring>

#include "schema/config.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

enum class Route {
    None,
    Title,       // kind 2
    Parameter,   // kind 3
    KwdComment,  // kind 6
    Pgp,         // kind 906
    Control,     // kind 920: the group's fixed comment, then the entities
    Include,     // kind 1224
    GKind,
    GTitle,
    GKind2,
    GKind2_1,
    GTitle2,
    GTitle3,
    GLink,
    GLinkTitle,
    GLink1,
    Family,      // a family writer; until it is there, the generic loop by layout
    Set,         // the set writer
    Core,        // a keyword-specific writer of the core (CoreWriter)
};

using CoreWriter = void (KwdOutput::*)(const SUBKEYWORD*, const std::string&, int, long long, long long);

// Kinds whose card layouts the generic loops cannot follow.
struct CoreRow {
    int kind;
    CoreWriter writer;
};
const CoreRow kCoreRows[] = {
    {912, &KwdOutput::OutputHarbexAirbag},
    {913, &KwdOutput::OutputHarbexAirbag},
    {961, &KwdOutput::OutputHarbexContactData},
    {1046, &KwdOutput::OutputHarbexConstrainedJointData},
    {963, &KwdOutput::OutputHarbexContactGuidedData},
    {964, &KwdOutput::OutputHarbexContactNurbsData},
    {974, &KwdOutput::OutputHarbexDefineNurbsCurveData},
    {983, &KwdOutput::OutputHarbexDefineAdaptiveData},
    {1004, &KwdOutput::OutputHarbexDefineSphData},
    {986, &KwdOutput::OutputHarbexDefineAlebagInflatorData},
    {1003, &KwdOutput::OutputHarbexDefineFunctionData},
    {1073, &KwdOutput::OutputHarbexDeformable},
    {1074, &KwdOutput::OutputHarbexDeformable},
    {1154, &KwdOutput::OutputHarbexLoadSSA},
    {1161, &KwdOutput::OutputHarbexLoadMovingPressure},
    // Variants with an id card or an ID and HEADING card only under "_ID", beside plain ones.
    {20, &KwdOutput::OutputHarbexIdFormRuns},
    {1032, &KwdOutput::OutputHarbexIdFormRuns},
    {1033, &KwdOutput::OutputHarbexIdFormRuns},
    {1034, &KwdOutput::OutputHarbexIdFormRuns},
    {1079, &KwdOutput::OutputHarbexIdFormRuns},
    {1085, &KwdOutput::OutputHarbexIdFormRuns},
    {1090, &KwdOutput::OutputHarbexIdFormRuns},
    {1103, &KwdOutput::OutputHarbexIdFormRuns},
    {1106, &KwdOutput::OutputHarbexIdFormRuns},
    {1152, &KwdOutput::OutputHarbexIdFormRuns},
};

CoreWriter CoreWriterOf(int kind) {
    for (const CoreRow& r : kCoreRows)
        if (r.kind == kind) return r.writer;
    return nullptr;
}

struct KindRow {
    int first;
    int last;
    Route route;
    const SUBKEYWORD* table;
    const char* word;
    int a;  // force, or the leading-card count of GTitle2
    int b;  // leading cards of GKind2 / GKind2_1, force of GTitle2
};

// The dispatcher's table, kinds 0..1442. Rows of Route::Family name the family
// writer in a comment.
const KindRow kRows[] = {
    {2, 2, Route::Title, title_group, "TITLE", 0, 0},
    {3, 3, Route::Parameter, parameter_group, "PARAMETER", 1, 0},
    {6, 6, Route::KwdComment, comment_group, "COMMENT", 0, 0},
    {8, 8, Route::Family, ale_group, "ALE", 0, 0},  // OutputHarbexAle, variant 0
    {10, 10, Route::Family, ale_group, "ALE", 0, 0},
    {16, 16, Route::GLink1, ale_group, "ALE", 1, 0},  // the ID card under "_ID" only
    {18, 19, Route::Family, ale_group, "ALE", 0, 0},
    {9, 9, Route::Family, ale_group, "ALE", 1, 0},  // OutputHarbexAle, variant 1
    {12, 15, Route::Family, ale_group, "ALE", 1, 0},
    {17, 17, Route::Family, ale_group, "ALE", 1, 0},
    {20, 20, Route::Family, ale_group, "ALE", 1, 0},  // OutputHarbexIdFormRuns: STRUCTURED_FSI's id card
    {11, 11, Route::GLink1, ale_group, "ALE", 1, 0},  // until OutputHarbexALECoupleNodalData: ID card under "_ID"
    {133, 135, Route::Family, element_group, "ELEMENT", 0, 0},  // OutputHarbexElement
    {138, 138, Route::Family, element_group, "ELEMENT", 0, 0},
    {140, 149, Route::Family, element_group, "ELEMENT", 0, 0},
    {152, 154, Route::Family, element_group, "ELEMENT", 0, 0},
    {162, 164, Route::Family, element_group, "ELEMENT", 0, 0},
    {136, 136, Route::Family, element_group, "ELEMENT", 0, 0},  // OutputHarbexElementBeam
    {151, 151, Route::GLink, element_group, "ELEMENT", 0, 0},
    {156, 158, Route::GLink, element_group, "ELEMENT", 0, 0},
    {159, 159, Route::Family, element_group, "ELEMENT", 0, 0},  // OutputHarbexSeatbeltSensor
    {160, 160, Route::Family, element_group, "ELEMENT", 0, 0},  // OutputHarbexSeatbeltSlipring
    {165, 166, Route::GKind2, element_group, "ELEMENT", 0, 1},
    {169, 169, Route::GKind2, node_group, "NODE", 1, 0},
    {170, 170, Route::Family, node_group, "NODE", 0, 0},  // OutputHarbexNodes
    {171, 174, Route::GLink, node_group, "NODE", 0, 0},
    {175, 186, Route::Family, initial_group, "INITIAL", 0, 0},  // OutputHarbexInitialData
    {188, 193, Route::Family, initial_group, "INITIAL", 0, 0},
    {187, 187, Route::GKind2, initial_group, "INITIAL", 1, 0},
    {651, 651, Route::Family, mat_group, "MAT", 0, 0},  // OutputHarbexMaterial
    {653, 653, Route::Family, mat_group, "MAT", 0, 0},
    {655, 655, Route::Family, mat_group, "MAT", 0, 0},
    {657, 657, Route::Family, mat_group, "MAT", 0, 0},
    {1124, 1130, Route::Family, mat_group, "MAT", 0, 0},
    {652, 652, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineCurve
    {654, 654, Route::Family, define_group, "DEFINE", 0, 0},
    {656, 656, Route::Family, define_group, "DEFINE", 0, 0},
    {658, 658, Route::Family, define_group, "DEFINE", 0, 0},
    {1005, 1005, Route::Family, define_group, "DEFINE", 0, 0},
    {1007, 1008, Route::Family, define_group, "DEFINE", 0, 0},
    {906, 906, Route::Pgp, nullptr, "", 0, 0},
    {912, 913, Route::Family, airbag_group, "AIRBAG", 0, 0},  // OutputHarbexAirbag
    {914, 917, Route::Family, airbag_group, "AIRBAG", 0, 0},  // OutputHarbexAirbagReference
    {920, 920, Route::Control, control_group, "CONTROL", 0, 0},  // OutputHarbexControl
    {921, 921, Route::Family, control_group, "CONTROL", 0, 0},  // OutputHarbexMetalformApplicationControl
    {922, 923, Route::GKind, control_group, "CONTROL", 1, 0},
    {926, 927, Route::Family, database_group, "DATABASE", 0, 0},  // OutputHarbexDatabaseData
    {929, 932, Route::Family, database_group, "DATABASE", 0, 0},
    // The CSID and TITLE card of a cross section stands only under "_ID".
    {928, 928, Route::GLink1, database_group, "DATABASE", 1, 0},
    {934, 942, Route::Family, database_group, "DATABASE", 0, 0},
    {944, 944, Route::Family, database_group, "DATABASE", 0, 0},
    {946, 948, Route::Family, database_group, "DATABASE", 0, 0},
    {952, 952, Route::GKind, contact_group, "CONTACT", 1, 0},
    {955, 956, Route::GKind, contact_group, "CONTACT", 1, 0},
    {958, 960, Route::GKind, contact_group, "CONTACT", 1, 0},
    {953, 953, Route::Family, contact_group, "CONTACT", 0, 0},  // OutputHarbexContactData
    {961, 961, Route::Family, contact_group, "CONTACT", 0, 0},
    {954, 954, Route::Family, contact_group, "CONTACT", 0, 0},  // OutputHarbexContactAddWear
    {957, 957, Route::GKind2, contact_group, "CONTACT", 1, 1},
    {962, 962, Route::GKind2, contact_group, "CONTACT", 1, 1},
    {963, 963, Route::Family, contact_group, "CONTACT", 0, 0},  // OutputHarbexContactGuidedData
    {964, 964, Route::Family, contact_group, "CONTACT", 0, 0},  // OutputHarbexContactNurbsData
    {966, 966, Route::GKind, delete_group, "DELETE", 1, 0},
    {969, 969, Route::GKind, define_group, "DEFINE", 1, 0},
    {971, 971, Route::GKind, define_group, "DEFINE", 1, 0},
    {975, 976, Route::GKind, define_group, "DEFINE", 1, 0},
    {978, 978, Route::GKind, define_group, "DEFINE", 1, 0},
    {981, 982, Route::GKind, define_group, "DEFINE", 1, 0},
    {988, 990, Route::GKind, define_group, "DEFINE", 1, 0},
    {999, 999, Route::GKind, define_group, "DEFINE", 1, 0},
    {1019, 1019, Route::GKind, define_group, "DEFINE", 1, 0},
    {970, 970, Route::GTitle, define_group, "DEFINE", 1, 0},
    {987, 987, Route::GTitle, define_group, "DEFINE", 1, 0},
    {994, 994, Route::GTitle, define_group, "DEFINE", 1, 0},
    {1011, 1011, Route::GTitle, define_group, "DEFINE", 1, 0},
    {972, 972, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineRegionData
    {973, 973, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineContactVolumeData
    {1018, 1018, Route::Family, define_group, "DEFINE", 0, 0},
    {974, 974, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineNurbsCurveData
    {977, 977, Route::GKind2_1, define_group, "DEFINE", 1, 0},
    {979, 979, Route::GKind2, define_group, "DEFINE", 1, 0},
    {997, 997, Route::GKind2, define_group, "DEFINE", 1, 0},
    {1001, 1001, Route::GKind2, define_group, "DEFINE", 1, 0},
    {1021, 1021, Route::GKind2, define_group, "DEFINE", 1, 0},
    {1024, 1024, Route::GKind2, define_group, "DEFINE", 1, 0},
    {980, 980, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineStochasticVariation
    {983, 983, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineAdaptiveData
    {984, 985, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {993, 993, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {995, 995, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {998, 998, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {1006, 1006, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {1009, 1009, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {1022, 1022, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {986, 986, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineAlebagInflatorData
    {992, 992, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineChamber
    {996, 996, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineDEData
    {1000, 1000, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineDEInjectShapeData
    {1002, 1002, Route::GKind2, define_group, "DEFINE", 1, 2},
    {1015, 1015, Route::GKind2, define_group, "DEFINE", 1, 2},
    {1003, 1003, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineFunctionData
    {1004, 1004, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineSphData
    {1010, 1010, Route::GTitle2, define_group, "DEFINE", 1, 1},
    {1012, 1013, Route::GTitle2, define_group, "DEFINE", 1, 1},
    {1014, 1014, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineFrictionData
    {1020, 1020, Route::Family, define_group, "DEFINE", 0, 0},
    {1016, 1017, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineConnectionData
    {1023, 1023, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineElementData
    {1028, 1029, Route::Family, integration_group, "INTEGRATION", 0, 0},  // OutputHarbexIntegrationData
    {1032, 1032, Route::Family, interface_group, "INTERFACE", 0, 0},  // OutputHarbexInterfaceData
    {1033, 1034, Route::Family, interface_group, "INTERFACE", 0, 0},  // OutputHarbexInterfaceSSIData
    {1035, 1035, Route::GKind2, interface_group, "INTERFACE", 1, 1},
    {1039, 1039, Route::Family, constrained_group, "CONSTRAINED", 0, 0},  // OutputHarbexConstrainedData
    {1041, 1067, Route::Family, constrained_group, "CONSTRAINED", 0, 0},
    // The id card of these stands in the deck only with "_ID" (the readers take it so).
    {1042, 1042, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {1049, 1049, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {1052, 1052, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {1054, 1054, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {1056, 1056, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {1060, 1060, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {1067, 1067, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {1068, 1068, Route::GKind, constrained_group, "CONSTRAINED", 1, 0},
    {1073, 1074, Route::Family, deformable_group, "DEFORMABLE", 0, 0},  // OutputHarbexDeformable
    {1078, 1078, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {1084, 1084, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {1086, 1086, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {1089, 1089, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {1091, 1094, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {1100, 1100, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {1079, 1083, Route::Family, boundary_group, "BOUNDARY", 0, 0},  // OutputHarbexBoundaryData
    {1085, 1085, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {1087, 1088, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {1090, 1090, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {1096, 1099, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {1101, 1107, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {1095, 1095, Route::GLink, boundary_group, "BOUNDARY", 1, 0},
    {1111, 1111, Route::Family, part_group, "PART", 0, 0},  // OutputHarbexPartData
    {1112, 1112, Route::Family, part_group, "PART", 0, 0},  // OutputHarbexPartModeData
    {1113, 1113, Route::GKind2, part_group, "PART", 1, 0},
    {1117, 1117, Route::GKind2, part_group, "PART", 1, 0},
    {1114, 1116, Route::GKind, part_group, "PART", 1, 0},
    {1118, 1118, Route::GKind2, part_group, "PART", 1, 2},
    {1120, 1120, Route::Family, eos_group, "EOS", 0, 0},  // OutputHarbexEosData
    {1121, 1121, Route::GTitle, hourglass_group, "", 0, 0},
    {1132, 1132, Route::Family, section_group, "SECTION", 0, 0},  // OutputHarbexSectionData
    {1135, 1135, Route::GLink, load_group, "LOAD", 0, 0},
    {1137, 1138, Route::GLink, load_group, "LOAD", 0, 0},
    {1140, 1143, Route::GLink, load_group, "LOAD", 0, 0},
    {1149, 1149, Route::GLink, load_group, "LOAD", 0, 0},
    {1151, 1151, Route::GLink, load_group, "LOAD", 0, 0},
    {1156, 1157, Route::GLink, load_group, "LOAD", 0, 0},
    {1160, 1160, Route::GLink, load_group, "LOAD", 0, 0},
    // The ID card of these stands in the deck only with "_ID" (the readers take it so).
    {1136, 1136, Route::GLink1, load_group, "LOAD", 1, 0},
    {1153, 1153, Route::GLink1, load_group, "LOAD", 1, 0},
    {1162, 1162, Route::GLink1, load_group, "LOAD", 1, 0},
    {1139, 1139, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadBlast
    {1144, 1144, Route::GKind, load_group, "LOAD", 1, 0},
    {1155, 1155, Route::GKind, load_group, "LOAD", 1, 0},
    {1164, 1164, Route::GKind, load_group, "LOAD", 1, 0},
    {1145, 1145, Route::GTitle3, load_group, "LOAD", 1, 0},
    {1146, 1147, Route::GKind2_1, load_group, "LOAD", 1, 0},
    {1150, 1150, Route::GKind2_1, load_group, "LOAD", 1, 0},
    {1169, 1169, Route::GKind2_1, load_group, "LOAD", 1, 0},
    {1148, 1148, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadHeatExothermicReaction
    {1152, 1152, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadSegmentData
    {1154, 1154, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadSSA
    {1158, 1158, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadThermal
    {1159, 1159, Route::GKind2, load_group, "LOAD", 1, 1},
    {1166, 1166, Route::GKind2, load_group, "LOAD", 1, 1},
    {1161, 1161, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadMovingPressure
    {1163, 1163, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadSeismic
    {1165, 1165, Route::GKind2, load_group, "LOAD", 1, 0},
    {1167, 1167, Route::GKind2, load_group, "LOAD", 1, 0},
    {1168, 1168, Route::GLink1, load_group, "LOAD", 1, 0},  // OutputHarbexLoadNurbsShellData
    {1172, 1172, Route::GLink1, rigidwall_group, "RIGIDWALL", 1, 0},
    {1173, 1173, Route::GKind2, rigidwall_group, "RIGIDWALL", 1, 2},
    {1176, 1191, Route::Set, set_group, "SET", 0, 0},
    {1193, 1194, Route::Set, set_group, "SET", 0, 0},
    {1197, 1207, Route::Set, set_group, "SET", 0, 0},
    {1195, 1195, Route::GLink, set_group, "SET", 0, 0},
    {1212, 1214, Route::Family, user_group, "USER", 0, 0},  // OutputHarbexUserData
    {1216, 1216, Route::GKind, termination_group, "TERMINATION", 1, 0},
    {1218, 1218, Route::Family, sensor_group, "SENSOR", 0, 0},  // OutputHarbexSensorSwitchData
    {1220, 1220, Route::Family, sensor_group, "SENSOR", 0, 0},
    {1219, 1219, Route::Family, sensor_group, "SENSOR", 0, 0},  // OutputHarbexSensorData
    {1221, 1221, Route::Family, sensor_group, "SENSOR", 0, 0},
    {1224, 1224, Route::Include, include_group, "INCLUDE", 1, 0},
    {1225, 1225, Route::GKind, include_group, "INCLUDE", 0, 0},
    {1228, 1228, Route::GKind, change_group, "CHANGE", 1, 0},
    {1230, 1230, Route::GKind, translate_group, "TRANSLATE", 1, 0},
    {1232, 1233, Route::GKind, rail_group, "RAIL", 1, 0},
    {1235, 1235, Route::GKind, stress_group, "STRESS", 1, 0},
    {1238, 1238, Route::GKind2, case_group, "CASE", 1, 2},
    {1239, 1240, Route::GKind, case_group, "CASE", 1, 0},
    {1245, 1245, Route::Family, perturbation_group, "PERTURBATION", 0, 0},  // OutputHarbexPerturbation
    {1247, 1247, Route::GLink, controller_group, "CONTROLLER", 0, 0},
    {1250, 1250, Route::GLink, ef_group, "EF", 0, 0},
    {1253, 1255, Route::Family, em_group, "EM", 0, 0},  // OutputHarbexEm
    {1257, 1270, Route::Family, em_group, "EM", 0, 0},
    {1256, 1256, Route::GKind, em_group, "EM", 0, 0},
    {1273, 1276, Route::Family, cese_group, "CESE", 0, 0},  // OutputHarbexCeseData
    {1279, 1292, Route::Family, icfd_group, "ICFD", 0, 0},  // OutputHarbexIcfdData
    {1294, 1294, Route::Family, icfd_group, "ICFD", 0, 0},
    {1297, 1299, Route::Family, icfd_group, "ICFD", 0, 0},
    {1293, 1293, Route::Family, icfd_group, "ICFD", 0, 0},  // OutputHarbexICFDPartVolumeData
    {1296, 1296, Route::Family, icfd_group, "ICFD", 0, 0},  // OutputHarbexSetData
    {1302, 1302, Route::Family, mesh_group, "MESH", 0, 0},  // OutputHarbexMeshData
    {1305, 1305, Route::Family, mesh_group, "MESH", 0, 0},
    {1303, 1304, Route::GKind, mesh_group, "MESH", 0, 0},
    {1306, 1308, Route::GKind, mesh_group, "MESH", 0, 0},
    {1311, 1324, Route::Family, chemistry_group, "CHEMISTRY", 0, 0},  // OutputHarbexChemistryData
    {1327, 1327, Route::Family, stochastic_group, "STOCHASTIC", 0, 0},  // OutputHarbexStochasticData
    {1330, 1332, Route::Family, frequency_group, "FREQUENCY", 0, 0},  // OutputHarbexFrequencyData
    {1335, 1335, Route::Family, frequency_group, "FREQUENCY", 0, 0},
    {1338, 1338, Route::GKind, particle_group, "PARTICLE", 1, 0},
    {1342, 1345, Route::GKind, component_group, "COMPONENT", 1, 0},
    {1348, 1351, Route::Family, damping_group, "DAMPING", 0, 0},  // OutputHarbexDamping
    {1355, 1355, Route::Family, tarno_group, "TARNO", 0, 0},  // OutputHarbexTarnoMainData
    {1357, 1358, Route::GTitle2, tarno_group, "TARNO", 1, 1},
    {1359, 1359, Route::Family, tarno_group, "TARNO", 0, 0},  // OutputHarbexTarnoData
    {1360, 1360, Route::GTitle2, tarno_group, "TARNO", 3, 1},
    {1363, 1363, Route::Family, rve_group, "RVE", 0, 0},  // OutputHarbexRVEData
    {1366, 1366, Route::GKind2, module_group, "MODULE", 1, 0},
    {1367, 1367, Route::GKind2, module_group, "MODULE", 1, 1},
    {1370, 1370, Route::Family, fatigue_group, "FATIGUE", 0, 0},  // OutputHarbexFatigueData
    {1373, 1373, Route::GKind2, exclude_group, "EXCLUDE", 1, 0},
    {1376, 1376, Route::GKind2, iga_group, "IGA", 1, 1},
    {1381, 1381, Route::GKind2, iga_group, "IGA", 1, 1},
    {1384, 1385, Route::GKind2, iga_group, "IGA", 1, 1},
    {1390, 1390, Route::GKind2, iga_group, "IGA", 1, 1},
    {1377, 1378, Route::Family, iga_group, "IGA", 0, 0},  // OutputHarbexIGAData
    {1382, 1383, Route::Family, iga_group, "IGA", 0, 0},
    {1391, 1391, Route::Family, iga_group, "IGA", 0, 0},
    {1379, 1380, Route::GKind, iga_group, "IGA", 1, 0},
    {1386, 1389, Route::GKind, iga_group, "IGA", 1, 0},
    {1392, 1394, Route::GKind, iga_group, "IGA", 1, 0},
    {1397, 1400, Route::Family, battery_group, "BATTERY", 0, 0},  // OutputHarbexBatteryData
    {1404, 1404, Route::Family, cosim_group, "COSIM", 0, 0},  // OutputHarbexCosimData
    {1407, 1412, Route::Family, dualcese_group, "DUALCESE", 0, 0},  // OutputHarbexDualceseData
    {1420, 1421, Route::Family, dualcese_group, "DUALCESE", 0, 0},
    {1427, 1428, Route::Family, dualcese_group, "DUALCESE", 0, 0},
    {1432, 1432, Route::Family, dualcese_group, "DUALCESE", 0, 0},
    {1413, 1413, Route::GTitle, dualcese_group, "DUALCESE", 1, 0},
    {1417, 1419, Route::GTitle, dualcese_group, "DUALCESE", 1, 0},
    {1424, 1424, Route::GTitle, dualcese_group, "DUALCESE", 1, 0},
    {1430, 1430, Route::GTitle, dualcese_group, "DUALCESE", 1, 0},
    {1414, 1415, Route::Family, dualcese_group, "DUALCESE", 0, 0},  // OutputHarbexDualcesePartEleNodeData
    {1422, 1422, Route::Family, dualcese_group, "DUALCESE", 0, 0},
    {1416, 1416, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {1423, 1423, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {1426, 1426, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {1429, 1429, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {1431, 1431, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {1435, 1435, Route::Family, zorvane_group, "ZORVANE", 0, 0},  // OutputHarbexZorvaneKind
    {1436, 1436, Route::GKind2, zorvane_group, "ZORVANE", 1, 1},
    {1437, 1437, Route::GKind, zorvane_group, "ZORVANE", 1, 0},  // its last cards optional, none repeated
    {1441, 1442, Route::GKind, ispg_group, "ISPG", 1, 0},
};

// Largest kind the dispatcher writes.
constexpr int kLastWrittenKind = 1444;

// Route of each kind: a row of the table, or the group's generic loop for a kind
// that the group tables hold but the table has no row for.
struct RouteTable {
    std::array<KindRow, kLastWrittenKind + 1> rows{};

    RouteTable() {
        for (int k = 0; k <= kLastWrittenKind; ++k) rows[k] = {k, k, Route::None, nullptr, "", 0, 0};
        // Every kind a group table names is stored by a reader.
        for (const KEYWORD_MAINGROUP* g = keywordbt_status; g->kgroup > 0; ++g) {
            if (!g->group) continue;
            for (const SUBKEYWORD* r = g->group; r->ncard > 0 && r->opcode > 0 && r->option; ++r) {
                int k = r->opcode / 1000;
                if (k < 0 || k > kLastWrittenKind || rows[k].route != Route::None) continue;
                rows[k] = {k, k, Route::Family, g->group, g->word, 0, 0};
            }
        }
        for (const KindRow& r : kRows)
            for (int k = r.first; k <= r.last && k <= kLastWrittenKind; ++k) rows[k] = r;
        for (const CoreRow& c : kCoreRows) rows[c.kind].route = Route::Core;
        // The header writes kind 5; the end of the write writes kind 562.
        rows[5].route = Route::None;
    }
};

const RouteTable& Routes() {
    static const RouteTable table;
    return table;
}

}  // namespace

bool KwdOutput::HasWriterRoute(int kind) {
    if (kind == 5 || kind == 562 || kind == 906) return true;
    if (kind < 0 || kind > kLastWrittenKind) return false;
    return Routes().rows[kind].route != Route::None;
}

void KwdOutput::OutputHarbexKeywordKind(int k1, int k2, long long e1, long long e2) {
    m_nameLine = m_writeVName ? 1 : 0;
    // A writer that writes other entities in the middle of its own block (a transformation
    // after the include that uses it, the entities of a *COMMENT) finds its layout again.
    const int callerLayout = m_layout;
    for (int k = k1; k <= k2; ++k) {
        if (m_mode == 9 && (k == 170 || (k >= 132 && k <= 167) || (k >= 176 && k <= 182))) continue;
        if (!m_ctx.store.IsKindRead(k)) continue;
        const long long upper = e2 != 0 ? e2 : m_ctx.store.LastCount(k, nullptr);
        const long long lower = e1 != 0 ? e1 - 1 : 0;
        if (!m_allPreCommentsWritten) OutHarbex_OutPreCommentBeforeKwd(k, 0);
        if (k < 0 || k > kLastWrittenKind) continue;
        const KindRow& r = Routes().rows[k];
        const std::string group = r.word ? r.word : "";
        switch (r.route) {
        case Route::None:
            break;
        case Route::Title:
            OutputHarbexTitle(r.table, group, k, lower, upper);
            break;
        case Route::Parameter:
            if (m_writeParams) OutputHarbexParameter(r.table, group, k, lower, upper);
            break;
        case Route::KwdComment:
            OutputHarbexKwdComment(r.table, group, k, lower, upper);
            break;
        case Route::Pgp:
            OutputHarbexKwdPGPData(lower, upper);
            break;
        case Route::Control:
            OuputHarbexKeywordFixComment(15);
            OutputHarbexGenericByLayout(r.table, group, k, lower, upper);
            break;
        case Route::Include:
            // A field walk takes every card through the encoder, file names included.
            if (m_dataQuery)
                OutputHarbexGenericByLayout(r.table, group, k, lower, upper);
            else if (m_bySubsys && InputFileList().size() > 1)
                OutputHarbexIncludeData1(r.table, group, k, r.a, lower, upper);
            else
                OutputHarbexIncludeData(r.table, group, k, r.a, lower, upper);
            break;
        case Route::Set:
            OutputHarbexSetData(r.table, group, k, lower, upper, 1);
            break;
        case Route::Core:
            if (CoreWriter w = CoreWriterOf(k)) (this->*w)(r.table, group, k, lower, upper);
            break;
        case Route::GKind:
            OutputHarbexGeneralKind(r.table, group, k, r.a, lower, upper);
            break;
        case Route::GTitle:
            OutputHarbexGeneralTitle(r.table, group, k, r.a, lower, upper);
            break;
        case Route::GKind2:
            OutputHarbexGeneralKind2(r.table, group, k, r.a, r.b, lower, upper);
            break;
        case Route::GKind2_1:
            OutputHarbexGeneralKind2_1(r.table, group, k, r.a, r.b, lower, upper);
            break;
        case Route::GTitle2:
            OutputHarbexGeneralTitle2(r.table, group, k, r.b, r.a, lower, upper);
            break;
        case Route::GTitle3:
            OutputHarbexGeneralTitle3(r.table, group, k, r.a, lower, upper);
            break;
        case Route::GLink:
            OutputHarbexGeneralLink(r.table, group, k, r.a, lower, upper);
            break;
        case Route::GLinkTitle:
            OutputHarbexGeneralLinkTitle(r.table, group, k, r.a, lower, upper);
            break;
        case Route::GLink1:
            OutputHarbexGeneralLink1(r.table, group, k, r.a, lower, upper);
            break;
        case Route::Family:
            OutputHarbexGenericByLayout(r.table, group, k, lower, upper);
            break;
        }
        m_layout = callerLayout;
    }
}

// ---- Group walk ---------------------------------------------------------------------------------

namespace {

// Rows the group walk visits: from the first while the code is above 0 and a table is set.
int WalkedRows() {
    int n = 0;
    while (keywordbt_status[n].kgroup > 0 && keywordbt_status[n].group) ++n;
    return n;
}

int LastKindOf(const KEYWORD_MAINGROUP& g) { return g.lastkind ? g.lastkind : g.firstkind; }

}  // namespace

void KwdOutput::SetOutputVnameField_flags() {
    if (m_vnameFlagsSet) return;
    const int n = WalkedRows();
    for (int i = 0; i < n; ++i) {
        keywordbt_status[i].namelineflag = m_writeVName ? 1 : 0;
        if (i < 50) m_groupOutput[i] = m_writeVName ? 1 : 0;
    }
    m_vnameFlagsSet = true;
}

void KwdOutput::OutputGroupWalk() {
    const int n = WalkedRows();
    int largest = 0;
    for (int i = 0; i < n; ++i)
        if (keywordbt_status[i].writeorder > largest) largest = keywordbt_status[i].writeorder;
    for (int o = 1; o <= largest; ++o) {
        for (int i = 0; i < n; ++i) {
            KEYWORD_MAINGROUP& g = keywordbt_status[i];
            if (g.writeorder != o || g.firstkind == 2 || g.firstkind == 3) continue;
            const int saveVName = m_writeVName;
            if (saveVName) m_writeVName = g.namelineflag;
            OutputHarbexKeywordKind(g.firstkind, LastKindOf(g), 0, 0);
            m_writeVName = saveVName;
            break;
        }
    }
}

void KwdOutput::CheckKeywordButtonStatus() {
    const int n = WalkedRows();
    for (int i = 0; i < n; ++i) {
        KEYWORD_MAINGROUP& g = keywordbt_status[i];
        g.hasdata = 0;
        const int last = LastKindOf(g);
        if (last < g.firstkind) continue;
        for (int k = g.firstkind; k <= last; ++k) {
            const long long count = m_ctx.store.LastCount(k, nullptr);
            if (count >= (k == 3 ? 2 : 1)) {
                g.hasdata = 1;
                break;
            }
        }
    }
}

void KwdOutput::OutputKeyword_Command_SetOrder(int preset) {
    CheckKeywordButtonStatus();
    const int n = WalkedRows();
    if (preset == 2) {
        int next = 0;
        for (int i = 0; i < n && i < 50; ++i) {
            keywordbt_status[i].writeorder = 0;
            m_groupOutput[i] = 0;
        }
        for (int i = 0; i < n && i < 50; ++i) {
            if (!keywordbt_status[i].hasdata) continue;
            keywordbt_status[i].writeorder = ++next;
            m_groupOutput[i] = 1;
        }
    } else if (preset == 3) {
        int largestRead = 0;
        for (int i = 0; i < n; ++i)
            if (keywordbt_status[i].readorder > largestRead) largestRead = keywordbt_status[i].readorder;
        int extra = 0;
        for (int i = 0; i < n; ++i) {
            KEYWORD_MAINGROUP& g = keywordbt_status[i];
            g.writeorder = 0;
            if (i < 50) m_groupOutput[i] = 0;
            if (!g.hasdata) continue;
            g.writeorder = g.readorder > 0 ? g.readorder : largestRead + ++extra;
            if (i < 50) m_groupOutput[i] = 1;
        }
    } else if (preset == 1) {
        // Rows with data keep their default order, numbered without gaps.
        std::vector<int> rows;
        for (int i = 0; i < n && i < 50; ++i)
            if (keywordbt_status[i].hasdata) rows.push_back(i);
        std::stable_sort(rows.begin(), rows.end(), [](int a, int b) {
            return keywordbt_status[a].defwriteorder < keywordbt_status[b].defwriteorder;
        });
        for (int i = 0; i < n && i < 50; ++i) keywordbt_status[i].writeorder = 0;
        int next = 0;
        for (int i : rows) keywordbt_status[i].writeorder = ++next;
    }
    // Definitions are written before the includes that may use them.
    KEYWORD_MAINGROUP* define = nullptr;
    KEYWORD_MAINGROUP* include = nullptr;
    for (int i = 0; i < n; ++i) {
        if (keywordbt_status[i].kgroup == 19) define = &keywordbt_status[i];
        if (keywordbt_status[i].kgroup == 33) include = &keywordbt_status[i];
    }
    if (define && include && define->hasdata && include->hasdata && include->writeorder <= define->writeorder)
        std::swap(define->writeorder, include->writeorder);
}
