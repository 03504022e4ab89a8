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
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

// The writer that OutputHarbexKeywordKind calls for a kind. RouteTable gives each kind up to
// kLastWrittenKind exactly one of these, and None writes nothing.
enum class Route {
    // Kinds with no kRows row and no group-table entry, and kind 5, which the constructor forces
    // here.
    None,
    Title,       // kind::Title
    Parameter,   // kind::Parameter
    KwdComment,  // kind::KwdComment
    Pgp,         // kind::PgpData
    Control,     // kind::Control: the group's fixed comment, then the entities
    Include,     // kind::Include
    // OutputHarbexGeneralKind with the row's a.
    GKind,
    // OutputHarbexGeneralTitle with the row's a.
    GTitle,
    // OutputHarbexGeneralKind2 with a, then b.
    GKind2,
    // OutputHarbexGeneralKind2_1 with a, then b.
    GKind2_1,
    // OutputHarbexGeneralTitle2 with b, then a; the order is reversed compared with GKind2.
    GTitle2,
    // OutputHarbexGeneralTitle3 with the row's a.
    GTitle3,
    // OutputHarbexGeneralLink with the row's a.
    GLink,
    // OutputHarbexGeneralLinkTitle with the row's a.
    GLinkTitle,
    // OutputHarbexGeneralLink1 with the row's a.
    GLink1,
    Family,  // a family writer; until it is there, the generic loop by layout
    // OutputHarbexSetData, which gets a trailing argument of 1 for every kind routed here.
    Set,     // the set writer
    Core,    // a keyword-specific writer of the core (CoreWriter)
};

using CoreWriter = void (KwdOutput::*)(const SUBKEYWORD*, const std::string&, int, long long, long long);

// Kinds whose card layouts the generic loops cannot follow.
struct CoreRow {
    // Looked up by a linear scan in CoreWriterOf, so if a kind were listed twice its first row
    // would win.
    int kind;
    // Called as a member on this KwdOutput, with the table and word that RouteTable holds for the
    // kind.
    CoreWriter writer;
};
// Every kind listed here gets Route::Core in RouteTable, which replaces the route of its kRows
// row. That row still supplies the table and group word, so Airbag keeps airbag_group and
// "AIRBAG".
const CoreRow kCoreRows[] = {
    {kind::Airbag, &KwdOutput::OutputHarbexAirbag},
    {kind::AirbagId, &KwdOutput::OutputHarbexAirbag},
    {kind::Contact, &KwdOutput::OutputHarbexContactData},
    {kind::CnstJoint, &KwdOutput::OutputHarbexConstrainedJointData},
    {kind::ContactGuidedCable, &KwdOutput::OutputHarbexContactGuidedData},
    {kind::ContactNurbs, &KwdOutput::OutputHarbexContactNurbsData},
    {kind::DefineNurbsCurve, &KwdOutput::OutputHarbexDefineNurbsCurveData},
    {kind::DefineAdaptive, &KwdOutput::OutputHarbexDefineAdaptiveData},
    {kind::DefineSph, &KwdOutput::OutputHarbexDefineSphData},
    {kind::DefineAlebagInflator, &KwdOutput::OutputHarbexDefineAlebagInflatorData},
    {kind::DefineFunction, &KwdOutput::OutputHarbexDefineFunctionData},
    {kind::Deformable, &KwdOutput::OutputHarbexDeformable},
    {kind::DeformableAutomatic, &KwdOutput::OutputHarbexDeformable},
    {kind::LoadSsa, &KwdOutput::OutputHarbexLoadSSA},
    {kind::LoadMoving, &KwdOutput::OutputHarbexLoadMovingPressure},
    // Variants with an id card or an ID and HEADING card only under "_ID", beside plain ones.
    {kind::AleGeneral, &KwdOutput::OutputHarbexIdFormRuns},
    {kind::Interface_1032, &KwdOutput::OutputHarbexIdFormRuns},
    {kind::Interface_1033, &KwdOutput::OutputHarbexIdFormRuns},
    {kind::InterfaceSsi, &KwdOutput::OutputHarbexIdFormRuns},
    {kind::BoundaryCyclic, &KwdOutput::OutputHarbexIdFormRuns},
    {kind::BoundaryPrescribed, &KwdOutput::OutputHarbexIdFormRuns},
    {kind::BoundarySpc, &KwdOutput::OutputHarbexIdFormRuns},
    {kind::BoundaryFreeFieldGroundMotion, &KwdOutput::OutputHarbexIdFormRuns},
    {kind::BoundaryPwp, &KwdOutput::OutputHarbexIdFormRuns},
    {kind::LoadSegment, &KwdOutput::OutputHarbexIdFormRuns},
};

// A kind without a core writer gives nullptr, and the Core case then writes nothing for it.
CoreWriter CoreWriterOf(int kind) {
    for (const CoreRow& r : kCoreRows)
        if (r.kind == kind) return r.writer;
    return nullptr;
}

// A run of kinds sharing one route, group table, group word and two route parameters.
struct KindRow {
    // The range is inclusive. RouteTable copies the row to each kind in it, up to
    // kLastWrittenKind.
    int first;
    int last;
    Route route;
    // The group table passed to the writer. It is null for PgpData, whose writer takes no table.
    const SUBKEYWORD* table;
    // The group name passed to the writer. Some rows leave it empty, such as PgpData and
    // Hourglass.
    const char* word;
    int a;  // force, or the leading-card count of GTitle2
    int b;  // leading cards of GKind2 / GKind2_1, force of GTitle2
};

// The dispatcher's table, kinds 0..1442. Rows of Route::Family name the family
// writer in a comment.
const KindRow kRows[] = {
    {kind::Title, kind::Title, Route::Title, title_group, "TITLE", 0, 0},
    {kind::Parameter, kind::Parameter, Route::Parameter, parameter_group, "PARAMETER", 1, 0},
    {kind::KwdComment, kind::KwdComment, Route::KwdComment, comment_group, "COMMENT", 0, 0},
    {kind::AleStructuredMesh, kind::AleStructuredMesh, Route::Family, ale_group, "ALE", 0,
     0},  // OutputHarbexAle, variant 0
    {kind::Ale, kind::Ale, Route::Family, ale_group, "ALE", 0, 0},
    {kind::AleSfiSwitchMmg, kind::AleSfiSwitchMmg, Route::GLink1, ale_group, "ALE", 1,
     0},  // the ID card under "_ID" only
    {kind::AleMulmatGroup, kind::AleStructuredMulmatGroup, Route::Family, ale_group, "ALE", 0, 0},
    {kind::AleStructuredMeshcp, kind::AleStructuredMeshcp, Route::Family, ale_group, "ALE", 1,
     0},  // OutputHarbexAle, variant 1
    {kind::AleRefsysCurve, kind::AleRefsysSwitch, Route::Family, ale_group, "ALE", 1, 0},
    {kind::AleSfiMmg, kind::AleSfiMmg, Route::Family, ale_group, "ALE", 1, 0},
    {kind::AleGeneral, kind::AleGeneral, Route::Family, ale_group, "ALE", 1,
     0},  // OutputHarbexIdFormRuns: STRUCTURED_FSI's id card
    {kind::AleCouplingNodal, kind::AleCouplingNodal, Route::GLink1, ale_group, "ALE", 1,
     0},  // until OutputHarbexALECoupleNodalData: ID card under "_ID"
    {kind::SolidElem, kind::TshellElem, Route::Family, element_group, "ELEMENT", 0, 0},  // OutputHarbexElement
    {kind::Sphnode, kind::Sphnode, Route::Family, element_group, "ELEMENT", 0, 0},
    {kind::DiscreteElem, kind::ShellBextPatch, Route::Family, element_group, "ELEMENT", 0, 0},
    {kind::MassMatrix, kind::BeamPulley, Route::Family, element_group, "ELEMENT", 0, 0},
    {kind::PlotelElem, kind::BearingElem, Route::Family, element_group, "ELEMENT", 0, 0},
    {kind::BeamElem, kind::BeamElem, Route::Family, element_group, "ELEMENT", 0, 0},  // OutputHarbexElementBeam
    {kind::MassPart, kind::MassPart, Route::GLink, element_group, "ELEMENT", 0, 0},
    {kind::SeatbeltAccelerometer, kind::SeatbeltRetractor, Route::GLink, element_group, "ELEMENT", 0, 0},
    {kind::SeatbeltSensor, kind::SeatbeltSensor, Route::Family, element_group, "ELEMENT", 0,
     0},  // OutputHarbexSeatbeltSensor
    {kind::SeatbeltSlipring, kind::SeatbeltSlipring, Route::Family, element_group, "ELEMENT", 0,
     0},  // OutputHarbexSeatbeltSlipring
    {kind::GeneralizedElem, kind::InterpolationElem, Route::GKind2, element_group, "ELEMENT", 0, 1},
    {kind::ToTarget, kind::ToTarget, Route::GKind2, node_group, "NODE", 1, 0},
    {kind::Node, kind::Node, Route::Family, node_group, "NODE", 0, 0},  // OutputHarbexNodes
    {kind::NodeScalar, kind::NodeThickness, Route::GLink, node_group, "NODE", 0, 0},
    {kind::Initial, kind::InitialVolumeFraction, Route::Family, initial_group, "INITIAL", 0,
     0},  // OutputHarbexInitialData
    {kind::InitialStressTshellSet, kind::InitialStressSolidNurbsPatch, Route::Family, initial_group, "INITIAL", 0, 0},
    {kind::InitialStessSphDes, kind::InitialStessSphDes, Route::GKind2, initial_group, "INITIAL", 1, 0},
    {kind::MatDatabase, kind::MatDatabase, Route::Family, mat_group, "MAT", 0, 0},  // OutputHarbexMaterial
    {kind::MatDatabase1, kind::MatDatabase1, Route::Family, mat_group, "MAT", 0, 0},
    {kind::MatDatabase2, kind::MatDatabase2, Route::Family, mat_group, "MAT", 0, 0},
    {kind::MatDatabase3, kind::MatDatabase3, Route::Family, mat_group, "MAT", 0, 0},
    {kind::MatAdderosion, kind::WinfrithConcrete, Route::Family, mat_group, "MAT", 0, 0},
    {kind::MatDatabaseDefine, kind::MatDatabaseDefine, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineCurve
    {kind::MatDatabase1Define, kind::MatDatabase1Define, Route::Family, define_group, "DEFINE", 0, 0},
    {kind::MatDatabase2Define, kind::MatDatabase2Define, Route::Family, define_group, "DEFINE", 0, 0},
    {kind::MatDatabase3Define, kind::MatDatabase3Define, Route::Family, define_group, "DEFINE", 0, 0},
    {kind::DefineTable, kind::DefineTable, Route::Family, define_group, "DEFINE", 0, 0},
    {kind::DefineCurve, kind::DefineCurvemisc, Route::Family, define_group, "DEFINE", 0, 0},
    {kind::PgpData, kind::PgpData, Route::Pgp, nullptr, "", 0, 0},
    {kind::Airbag, kind::AirbagId, Route::Family, airbag_group, "AIRBAG", 0, 0},  // OutputHarbexAirbag
    {kind::AirbagInteraction, kind::AirbagShellReference, Route::Family, airbag_group, "AIRBAG", 0,
     0},                                                                             // OutputHarbexAirbagReference
    {kind::Control, kind::Control, Route::Control, control_group, "CONTROL", 0, 0},  // OutputHarbexControl
    {kind::ControlForming, kind::ControlForming, Route::Family, control_group, "CONTROL", 0,
     0},  // OutputHarbexMetalformApplicationControl
    {kind::ControlExplicitThermal, kind::ControlFormingCommon, Route::GKind, control_group, "CONTROL", 1, 0},
    {kind::Database, kind::DatabaseExtent, Route::Family, database_group, "DATABASE", 0,
     0},  // OutputHarbexDatabaseData
    {kind::DatabasePwp, kind::DatabaseRecoverNode, Route::Family, database_group, "DATABASE", 0, 0},
    // The CSID and TITLE card of a cross section stands only under "_ID".
    {kind::DatabaseSectionPlane, kind::DatabaseSectionPlane, Route::GLink1, database_group, "DATABASE", 1, 0},
    {kind::DatabaseHistoryBeam, kind::DatabaseHistorySeatbelt, Route::Family, database_group, "DATABASE", 0, 0},
    {kind::DatabaseFsi, kind::DatabaseFsi, Route::Family, database_group, "DATABASE", 0, 0},
    {kind::DatabasePowerSpectralDensity, kind::DatabaseCpmSensor, Route::Family, database_group, "DATABASE", 0, 0},
    {kind::Contact1d, kind::Contact1d, Route::GKind, contact_group, "CONTACT", 1, 0},
    {kind::ContactAutoMove, kind::ContactEntity, Route::GKind, contact_group, "CONTACT", 1, 0},
    {kind::ContactGebod, kind::ContactRigidsurface, Route::GKind, contact_group, "CONTACT", 1, 0},
    {kind::Contact2d, kind::Contact2d, Route::Family, contact_group, "CONTACT", 0, 0},  // OutputHarbexContactData
    {kind::Contact, kind::Contact, Route::Family, contact_group, "CONTACT", 0, 0},
    {kind::ContactAddWear, kind::ContactAddWear, Route::Family, contact_group, "CONTACT", 0,
     0},  // OutputHarbexContactAddWear
    {kind::ContactExclude, kind::ContactExclude, Route::GKind2, contact_group, "CONTACT", 1, 1},
    {kind::ContactCoupling, kind::ContactCoupling, Route::GKind2, contact_group, "CONTACT", 1, 1},
    {kind::ContactGuidedCable, kind::ContactGuidedCable, Route::Family, contact_group, "CONTACT", 0,
     0},  // OutputHarbexContactGuidedData
    {kind::ContactNurbs, kind::ContactNurbs, Route::Family, contact_group, "CONTACT", 0,
     0},  // OutputHarbexContactNurbsData
    {kind::Delete, kind::Delete, Route::GKind, delete_group, "DELETE", 1, 0},
    {kind::DefineCommon, kind::DefineCommon, Route::GKind, define_group, "DEFINE", 1, 0},
    {kind::DefineFormingSolidSurface, kind::DefineFormingSolidSurface, Route::GKind, define_group, "DEFINE", 1, 0},
    {kind::DefineStochasticElement, kind::DefineFilter, Route::GKind, define_group, "DEFINE", 1, 0},
    {kind::DefinePblast, kind::DefinePblast, Route::GKind, define_group, "DEFINE", 1, 0},
    {kind::DefineHaz, kind::DefineConstruction, Route::GKind, define_group, "DEFINE", 1, 0},
    {kind::DefineControlVolume, kind::DefineControlVolumeInteraction, Route::GKind, define_group, "DEFINE", 1, 0},
    {kind::DefinePlane, kind::DefinePlane, Route::GKind, define_group, "DEFINE", 1, 0},
    {kind::DefineHexSpotweld, kind::DefineHexSpotweld, Route::GKind, define_group, "DEFINE", 1, 0},
    {kind::DefineCpmNpdata, kind::DefineCpmNpdata, Route::GTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineBox, kind::DefineBox, Route::GTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineCpmVent, kind::DefineCpmVent, Route::GTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineVector, kind::DefineVector, Route::GTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineRegion, kind::DefineRegion, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineRegionData
    {kind::DefineContactExclusion, kind::DefineContactExclusion, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineContactVolumeData
    {kind::DefineContact, kind::DefineContact, Route::Family, define_group, "DEFINE", 0, 0},
    {kind::DefineNurbsCurve, kind::DefineNurbsCurve, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineNurbsCurveData
    {kind::DefineFabric, kind::DefineFabric, Route::GKind2_1, define_group, "DEFINE", 1, 0},
    {kind::DefineForming, kind::DefineForming, Route::GKind2, define_group, "DEFINE", 1, 0},
    {kind::DefineMultiscale, kind::DefineMultiscale, Route::GKind2, define_group, "DEFINE", 1, 0},
    {kind::DefineTarget, kind::DefineTarget, Route::GKind2, define_group, "DEFINE", 1, 0},
    {kind::DefineSpotweldRupture, kind::DefineSpotweldRupture, Route::GKind2, define_group, "DEFINE", 1, 0},
    {kind::DefineTrimSeed, kind::DefineTrimSeed, Route::GKind2, define_group, "DEFINE", 1, 0},
    {kind::DefineStochasticVariation, kind::DefineStochasticVariation, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineStochasticVariation
    {kind::DefineAdaptive, kind::DefineAdaptive, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineAdaptiveData
    {kind::DefineAlebagBag, kind::DefineAlebagHole, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineCpmGas, kind::DefineCpmGas, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineCpmSensor, kind::DefineCpmSensor, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineMultiSheetConnectors, kind::DefineMultiSheetConnectors, Route::GLinkTitle, define_group, "DEFINE", 1,
     0},
    {kind::DefineCoord, kind::DefineCoord, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineSd, kind::DefineSd, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineGroundMotion, kind::DefineGroundMotion, Route::GLinkTitle, define_group, "DEFINE", 1, 0},
    {kind::DefineAlebagInflator, kind::DefineAlebagInflator, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineAlebagInflatorData
    {kind::DefineCpmChamberGroup, kind::DefineCpmChamberGroup, Route::Family, define_group, "DEFINE", 0,
     0},                                                                            // OutputHarbexDefineChamber
    {kind::DefineDe, kind::DefineDe, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineDEData
    {kind::DefineDeInjectShape, kind::DefineDeInjectShape, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineDEInjectShapeData
    {kind::DefineDrawbeads, kind::DefineDrawbeads, Route::GKind2, define_group, "DEFINE", 1, 2},
    {kind::DefineDeathTimes, kind::DefineDeathTimes, Route::GKind2, define_group, "DEFINE", 1, 2},
    {kind::DefineFunction, kind::DefineFunction, Route::Family, define_group, "DEFINE", 0,
     0},                                                                              // OutputHarbexDefineFunctionData
    {kind::DefineSph, kind::DefineSph, Route::Family, define_group, "DEFINE", 0, 0},  // OutputHarbexDefineSphData
    {kind::DefineTransformation, kind::DefineTransformation, Route::GTitle2, define_group, "DEFINE", 1, 1},
    {kind::DefineField, kind::DefinePointCloud, Route::GTitle2, define_group, "DEFINE", 1, 1},
    {kind::DefineFriction, kind::DefineFriction, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineFrictionData
    {kind::DefineSpotweldFailure, kind::DefineSpotweldFailure, Route::Family, define_group, "DEFINE", 0, 0},
    {kind::DefineConnection, kind::DefineConnectionAdd, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineConnectionData
    {kind::DefineElementDeathTime, kind::DefineElementDeathTime, Route::Family, define_group, "DEFINE", 0,
     0},  // OutputHarbexDefineElementData
    {kind::IntegrationBeam, kind::IntegrationShell, Route::Family, integration_group, "INTEGRATION", 0,
     0},  // OutputHarbexIntegrationData
    {kind::Interface_1032, kind::Interface_1032, Route::Family, interface_group, "INTERFACE", 0,
     0},  // OutputHarbexInterfaceData
    {kind::Interface_1033, kind::InterfaceSsi, Route::Family, interface_group, "INTERFACE", 0,
     0},  // OutputHarbexInterfaceSSIData
    {kind::InterfaceDebond, kind::InterfaceDebond, Route::GKind2, interface_group, "INTERFACE", 1, 1},
    {kind::CnstAdaptivity, kind::CnstAdaptivity, Route::Family, constrained_group, "CONSTRAINED", 0,
     0},  // OutputHarbexConstrainedData
    {kind::CnstExtraNode, kind::CnstBeaminsolid, Route::Family, constrained_group, "CONSTRAINED", 0, 0},
    // The id card of these stands in the deck only with "_ID" (the readers take it so).
    {kind::CnstGeneralizedWeld, kind::CnstGeneralizedWeld, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {kind::CnstLagrange, kind::CnstLagrange, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {kind::CnstNodeSet, kind::CnstNodeSet, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {kind::CnstRivet, kind::CnstRivet, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {kind::CnstSpotweld, kind::CnstSpotweld, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {kind::CnstLocal, kind::CnstLocal, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {kind::CnstBeaminsolid, kind::CnstBeaminsolid, Route::GLink1, constrained_group, "CONSTRAINED", 0, 0},
    {kind::CnstCommon, kind::CnstCommon, Route::GKind, constrained_group, "CONSTRAINED", 1, 0},
    {kind::Deformable, kind::DeformableAutomatic, Route::Family, deformable_group, "DEFORMABLE", 0,
     0},  // OutputHarbexDeformable
    {kind::BoundaryConvection, kind::BoundaryConvection, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundaryNonReflecting, kind::BoundaryNonReflecting, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundaryPressureOutflow, kind::BoundaryPressureOutflow, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundarySliding, kind::BoundarySliding, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundarySymmetry, kind::BoundaryAcoustic, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundaryOutflow, kind::BoundaryOutflow, Route::GLink, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundaryCyclic, kind::BoundaryMcol, Route::Family, boundary_group, "BOUNDARY", 0,
     0},  // OutputHarbexBoundaryData
    {kind::BoundaryPrescribed, kind::BoundaryPrescribed, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundaryRadiation, kind::BoundarySale, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundarySpc, kind::BoundarySpc, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundaryThermalElement, kind::BoundaryThermalWeld, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundarySph, kind::BoundaryPzepot, Route::Family, boundary_group, "BOUNDARY", 0, 0},
    {kind::BoundaryAmbient, kind::BoundaryAmbient, Route::GLink, boundary_group, "BOUNDARY", 1, 0},
    {kind::Part, kind::Part, Route::Family, part_group, "PART", 0, 0},          // OutputHarbexPartData
    {kind::PartMode, kind::PartMode, Route::Family, part_group, "PART", 0, 0},  // OutputHarbexPartModeData
    {kind::PartMove, kind::PartMove, Route::GKind2, part_group, "PART", 1, 0},
    {kind::PartDuplicate, kind::PartDuplicate, Route::GKind2, part_group, "PART", 1, 0},
    {kind::PartSensor, kind::PartAnneal, Route::GKind, part_group, "PART", 1, 0},
    {kind::PartStackedElements, kind::PartStackedElements, Route::GKind2, part_group, "PART", 1, 2},
    {kind::Eos, kind::Eos, Route::Family, eos_group, "EOS", 0, 0},  // OutputHarbexEosData
    {kind::Hourglass, kind::Hourglass, Route::GTitle, hourglass_group, "", 0, 0},
    {kind::Section, kind::Section, Route::Family, section_group, "SECTION", 0, 0},  // OutputHarbexSectionData
    {kind::LoadNormal, kind::LoadNormal, Route::GLink, load_group, "LOAD", 0, 0},
    {kind::LoadBeam, kind::LoadBlastSegment, Route::GLink, load_group, "LOAD", 0, 0},
    {kind::LoadBlast, kind::LoadDensity, Route::GLink, load_group, "LOAD", 0, 0},
    {kind::LoadMask, kind::LoadMask, Route::GLink, load_group, "LOAD", 0, 0},
    {kind::LoadRigid, kind::LoadRigid, Route::GLink, load_group, "LOAD", 0, 0},
    {kind::LoadSuperplastic, kind::LoadSurface, Route::GLink, load_group, "LOAD", 0, 0},
    {kind::LoadMotion, kind::LoadMotion, Route::GLink, load_group, "LOAD", 0, 0},
    // The ID card of these stands in the deck only with "_ID" (the readers take it so).
    {kind::LoadAle, kind::LoadAle, Route::GLink1, load_group, "LOAD", 1, 0},
    {kind::LoadShell, kind::LoadShell, Route::GLink1, load_group, "LOAD", 1, 0},
    {kind::LoadVibroAcoustic, kind::LoadVibroAcoustic, Route::GLink1, load_group, "LOAD", 1, 0},
    {kind::LoadBlastEnhanced, kind::LoadBlastEnhanced, Route::Family, load_group, "LOAD", 0,
     0},  // OutputHarbexLoadBlast
    {kind::LoadEroding, kind::LoadEroding, Route::GKind, load_group, "LOAD", 1, 0},
    {kind::LoadSteadyStateRolling, kind::LoadSteadyStateRolling, Route::GKind, load_group, "LOAD", 1, 0},
    {kind::LoadRemovePart, kind::LoadRemovePart, Route::GKind, load_group, "LOAD", 1, 0},
    {kind::LoadExpansion, kind::LoadExpansion, Route::GTitle3, load_group, "LOAD", 1, 0},
    {kind::LoadFaceXyz, kind::LoadFaceUvw, Route::GKind2_1, load_group, "LOAD", 1, 0},
    {kind::LoadNode, kind::LoadNode, Route::GKind2_1, load_group, "LOAD", 1, 0},
    {kind::LoadPointUvw, kind::LoadPointUvw, Route::GKind2_1, load_group, "LOAD", 1, 0},
    {kind::LoadHeat, kind::LoadHeat, Route::Family, load_group, "LOAD", 0,
     0},  // OutputHarbexLoadHeatExothermicReaction
    {kind::LoadSegment, kind::LoadSegment, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadSegmentData
    {kind::LoadSsa, kind::LoadSsa, Route::Family, load_group, "LOAD", 0, 0},          // OutputHarbexLoadSSA
    {kind::LoadThermal, kind::LoadThermal, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadThermal
    {kind::LoadThermalShell, kind::LoadThermalShell, Route::GKind2, load_group, "LOAD", 1, 1},
    {kind::LoadThermalBeam, kind::LoadThermalBeam, Route::GKind2, load_group, "LOAD", 1, 1},
    {kind::LoadMoving, kind::LoadMoving, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadMovingPressure
    {kind::LoadSeismicSsi, kind::LoadSeismicSsi, Route::Family, load_group, "LOAD", 0, 0},  // OutputHarbexLoadSeismic
    {kind::LoadThermalElement, kind::LoadThermalElement, Route::GKind2, load_group, "LOAD", 1, 0},
    {kind::ThermalNode, kind::ThermalNode, Route::GKind2, load_group, "LOAD", 1, 0},
    {kind::LoadNurbsShell, kind::LoadNurbsShell, Route::GLink1, load_group, "LOAD", 1,
     0},  // OutputHarbexLoadNurbsShellData
    {kind::Rigidwall, kind::Rigidwall, Route::GLink1, rigidwall_group, "RIGIDWALL", 1, 0},
    {kind::RigidwallForceTransducer, kind::RigidwallForceTransducer, Route::GKind2, rigidwall_group, "RIGIDWALL", 1, 2},
    {kind::SetIgaEdge, kind::SetMulti, Route::Set, set_group, "SET", 0, 0},
    {kind::SetPointList, kind::SetMode, Route::Set, set_group, "SET", 0, 0},
    {kind::SetIgaEdgeCollect, kind::SetTshellCollect, Route::Set, set_group, "SET", 0, 0},
    {kind::SetPorous, kind::SetPorous, Route::GLink, set_group, "SET", 0, 0},
    {kind::UserInterface, kind::UserInterfaceForce, Route::Family, user_group, "USER", 0, 0},  // OutputHarbexUserData
    {kind::Termination, kind::Termination, Route::GKind, termination_group, "TERMINATION", 1, 0},
    {kind::SensorControl, kind::SensorControl, Route::Family, sensor_group, "SENSOR", 0,
     0},  // OutputHarbexSensorSwitchData
    {kind::SensorSwitch, kind::SensorSwitch, Route::Family, sensor_group, "SENSOR", 0, 0},
    {kind::SensorDefine, kind::SensorDefine, Route::Family, sensor_group, "SENSOR", 0, 0},  // OutputHarbexSensorData
    {kind::SensorCpmAirbag, kind::SensorCpmAirbag, Route::Family, sensor_group, "SENSOR", 0, 0},
    {kind::Include, kind::Include, Route::Include, include_group, "INCLUDE", 1, 0},
    {kind::IncludeMultiscale, kind::IncludeMultiscale, Route::GKind, include_group, "INCLUDE", 0, 0},
    {kind::Change, kind::Change, Route::GKind, change_group, "CHANGE", 1, 0},
    {kind::Translate, kind::Translate, Route::GKind, translate_group, "TRANSLATE", 1, 0},
    {kind::RailTrack, kind::RailTrain, Route::GKind, rail_group, "RAIL", 1, 0},
    {kind::Stress, kind::Stress, Route::GKind, stress_group, "STRESS", 1, 0},
    {kind::Case, kind::Case, Route::GKind2, case_group, "CASE", 1, 2},
    {kind::CaseBegin, kind::CaseEnd, Route::GKind, case_group, "CASE", 1, 0},
    {kind::Perturbation, kind::Perturbation, Route::Family, perturbation_group, "PERTURBATION", 0,
     0},  // OutputHarbexPerturbation
    {kind::ControllerPlant, kind::ControllerPlant, Route::GLink, controller_group, "CONTROLLER", 0, 0},
    {kind::Ef, kind::Ef, Route::GLink, ef_group, "EF", 0, 0},
    {kind::EmRandles, kind::EmPointSet, Route::Family, em_group, "EM", 0, 0},  // OutputHarbexEm
    {kind::EmPermanentMagnet, kind::EmEpLaplaceDirichlet, Route::Family, em_group, "EM", 0, 0},
    {kind::EmContact, kind::EmContact, Route::GKind, em_group, "EM", 0, 0},
    {kind::Cese, kind::CeseMat, Route::Family, cese_group, "CESE", 0, 0},           // OutputHarbexCeseData
    {kind::IcfdBoundary, kind::IcfdPart, Route::Family, icfd_group, "ICFD", 0, 0},  // OutputHarbexIcfdData
    {kind::IcfdSection, kind::IcfdSection, Route::Family, icfd_group, "ICFD", 0, 0},
    {kind::IcfdModel, kind::IcfdModelSpeciesTransportt, Route::Family, icfd_group, "ICFD", 0, 0},
    {kind::IcfdPartVol, kind::IcfdPartVol, Route::Family, icfd_group, "ICFD", 0, 0},  // OutputHarbexICFDPartVolumeData
    {kind::IcfdSetNode, kind::IcfdSetNode, Route::Family, icfd_group, "ICFD", 0, 0},  // OutputHarbexSetData
    {kind::Mesh, kind::Mesh, Route::Family, mesh_group, "MESH", 0, 0},                // OutputHarbexMeshData
    {kind::MeshVolume, kind::MeshVolume, Route::Family, mesh_group, "MESH", 0, 0},
    {kind::MeshSurfaceNode, kind::MeshSurfaceElement, Route::GKind, mesh_group, "MESH", 0, 0},
    {kind::MeshVolumeNode, kind::MeshNode, Route::GKind, mesh_group, "MESH", 0, 0},
    {kind::Chemistry, kind::ChemistryPath, Route::Family, chemistry_group, "CHEMISTRY", 0,
     0},  // OutputHarbexChemistryData
    {kind::Stochastic, kind::Stochastic, Route::Family, stochastic_group, "STOCHASTIC", 0,
     0},  // OutputHarbexStochasticData
    {kind::Frequency, kind::FrequencyDsc, Route::Family, frequency_group, "FREQUENCY", 0,
     0},  // OutputHarbexFrequencyData
    {kind::FrequencyDomainSea, kind::FrequencyDomainSea, Route::Family, frequency_group, "FREQUENCY", 0, 0},
    {kind::Particle, kind::Particle, Route::GKind, particle_group, "PARTICLE", 1, 0},
    {kind::ComponentGebod, kind::ComponentHybridJoint, Route::GKind, component_group, "COMPONENT", 1, 0},
    {kind::Damping, kind::DampingPartStructural, Route::Family, damping_group, "DAMPING", 0, 0},  // OutputHarbexDamping
    {kind::TarnoDomain, kind::TarnoDomain, Route::Family, tarno_group, "TARNO", 0, 0},  // OutputHarbexTarnoMainData
    {kind::TarnoIdSet, kind::TarnoPointSet, Route::GTitle2, tarno_group, "TARNO", 1, 1},
    {kind::TarnoTimeSequence, kind::TarnoTimeSequence, Route::Family, tarno_group, "TARNO", 0,
     0},  // OutputHarbexTarnoData
    {kind::TarnoVariableGroup, kind::TarnoVariableGroup, Route::GTitle2, tarno_group, "TARNO", 3, 1},
    {kind::RveGeneral, kind::RveGeneral, Route::Family, rve_group, "RVE", 0, 0},  // OutputHarbexRVEData
    {kind::Module, kind::Module, Route::GKind2, module_group, "MODULE", 1, 0},
    {kind::ModuleLoad, kind::ModuleLoad, Route::GKind2, module_group, "MODULE", 1, 1},
    {kind::Fatigue, kind::Fatigue, Route::Family, fatigue_group, "FATIGUE", 0, 0},  // OutputHarbexFatigueData
    {kind::Exclude, kind::Exclude, Route::GKind2, exclude_group, "EXCLUDE", 1, 0},
    {kind::Iga1d, kind::Iga1d, Route::GKind2, iga_group, "IGA", 1, 1},
    {kind::Iga2d, kind::Iga2d, Route::GKind2, iga_group, "IGA", 1, 1},
    {kind::IgaFaceUvw, kind::IgaFaceXyz, Route::GKind2, iga_group, "IGA", 1, 1},
    {kind::IgaVolume, kind::IgaVolume, Route::GKind2, iga_group, "IGA", 1, 1},
    {kind::Iga1dNurbsUvw, kind::Iga1dNurbsXyz, Route::Family, iga_group, "IGA", 0, 0},  // OutputHarbexIGAData
    {kind::Iga2dNurbsUvw, kind::Iga2dNurbsXyz, Route::Family, iga_group, "IGA", 0, 0},
    {kind::Iga3dNurbsXyz, kind::Iga3dNurbsXyz, Route::Family, iga_group, "IGA", 0, 0},
    {kind::IgaEdgeUvw, kind::IgaEdgeXyz, Route::GKind, iga_group, "IGA", 1, 0},
    {kind::IgaIncludeBezier, kind::IgaPoint, Route::GKind, iga_group, "IGA", 1, 0},
    {kind::IgaTied, kind::Iga3dBezierXyz, Route::GKind, iga_group, "IGA", 1, 0},
    {kind::BatteryEchem, kind::BatteryDatabase, Route::Family, battery_group, "BATTERY", 0,
     0},                                                                    // OutputHarbexBatteryData
    {kind::Cosim, kind::Cosim, Route::Family, cosim_group, "COSIM", 0, 0},  // OutputHarbexCosimData
    {kind::Dualcese, kind::Dualceseinitial, Route::Family, dualcese_group, "DUALCESE", 0,
     0},  // OutputHarbexDualceseData
    {kind::DualceseMeshGeometry, kind::DualceseModel, Route::Family, dualcese_group, "DUALCESE", 0, 0},
    {kind::DualcesePointSource, kind::DualcesePointSourceSet, Route::Family, dualcese_group, "DUALCESE", 0, 0},
    {kind::DualceseSolver, kind::DualceseSolver, Route::Family, dualcese_group, "DUALCESE", 0, 0},
    {kind::DualceseControlMeshMov, kind::DualceseControlMeshMov, Route::GTitle, dualcese_group, "DUALCESE", 1, 0},
    {kind::DualceseEos, kind::DualceseMat, Route::GTitle, dualcese_group, "DUALCESE", 1, 0},
    {kind::DualcesePart, kind::DualcesePart, Route::GTitle, dualcese_group, "DUALCESE", 1, 0},
    {kind::DualceseReactionRate, kind::DualceseReactionRate, Route::GTitle, dualcese_group, "DUALCESE", 1, 0},
    {kind::DualceseEle2d, kind::DualceseEle3d, Route::Family, dualcese_group, "DUALCESE", 0,
     0},  // OutputHarbexDualcesePartEleNodeData
    {kind::DualceseNode, kind::DualceseNode, Route::Family, dualcese_group, "DUALCESE", 0, 0},
    {kind::DualceseElementset, kind::DualceseElementset, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {kind::DualceseNodeset, kind::DualceseNodeset, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {kind::DualcesePartset, kind::DualcesePartset, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {kind::DualcesePointset, kind::DualcesePointset, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {kind::DualceseSegmentset, kind::DualceseSegmentset, Route::Set, dualcese_group, "DUALCESE", 0, 0},
    {kind::Zorvane, kind::Zorvane, Route::Family, zorvane_group, "ZORVANE", 0, 0},  // OutputHarbexZorvaneKind
    {kind::ZorvaneBoxMesh, kind::ZorvaneBoxMesh, Route::GKind2, zorvane_group, "ZORVANE", 1, 1},
    {kind::ZorvaneInitial, kind::ZorvaneInitial, Route::GKind, zorvane_group, "ZORVANE", 1,
     0},  // its last cards optional, none repeated
    {kind::IspgCommon, kind::IspgMat, Route::GKind, ispg_group, "ISPG", 1, 0},
};

// Largest kind the dispatcher writes.
constexpr int kLastWrittenKind = kind::LabelId;

// Route of each kind: a row of the table, or the group's generic loop for a kind
// that the group tables hold but the table has no row for.
struct RouteTable {
    // One row per kind from 0 to kLastWrittenKind, indexed by kind. A row copied from a run keeps
    // that run's first and last.
    std::array<KindRow, kLastWrittenKind + 1> rows{};

    // Built in passes, each overwriting the one before: first every row set to None, then Family
    // for kinds a group table names, then the kRows runs, then Core for the kCoreRows kinds, and
    // last kind 5 set back to None.
    RouteTable() {
        // A default row has no table and an empty word, so its None route writes nothing.
        for (int k = 0; k <= kLastWrittenKind; ++k) rows[k] = {k, k, Route::None, nullptr, "", 0, 0};
        // Every kind a group table names is stored by a reader.
        for (const KEYWORD_MAINGROUP* g = keywordbt_status; g->kgroup > 0; ++g) {
            // A group with no table is skipped, and the walk goes on. The walk stops at the first
            // row whose kgroup is not above 0.
            if (!g->group) continue;
            // A group table ends at the first entry with no cards, a non-positive opcode or no
            // option.
            for (const SUBKEYWORD* r = g->group; r->ncard > 0 && r->opcode > 0 && r->option; ++r) {
                // The kind is the opcode's thousands, so opcode 1442003 gives kind 1442.
                int k = r->opcode / 1000;
                // The first group that names a kind keeps it. A later group naming the same kind
                // does not replace it.
                if (k < 0 || k > kLastWrittenKind || rows[k].route != Route::None) continue;
                // Such a kind goes through the generic loop by layout, under the naming group's
                // table and word, with both route parameters 0.
                rows[k] = {k, k, Route::Family, g->group, g->word, 0, 0};
            }
        }
        // kRows overrides the group-table defaults, and where runs overlap the later row wins.
        // CnstBeaminsolid falls in the CnstExtraNode..CnstBeaminsolid Family run but ends up as
        // GLink1 from its own later row.
        for (const KindRow& r : kRows)
            for (int k = r.first; k <= r.last && k <= kLastWrittenKind; ++k) rows[k] = r;
        // Only the route changes, so the core writer gets the table and word set by the earlier
        // passes.
        for (const CoreRow& c : kCoreRows) rows[c.kind].route = Route::Core;
        // The header writes kind 5; the end of the write writes kind 562.
        rows[5].route = Route::None;
    }
};

// The table is built once, on first use. Group tables changed in keywordbt_status after that are
// not picked up.
const RouteTable& Routes() {
    static const RouteTable table;
    return table;
}

}  // namespace

// Keyword, UndefinedKeyword and PgpData always count as routed. Any other kind in range needs a
// route other than None, so kind 5 reports false, as does any kind past kLastWrittenKind.
bool KwdOutput::HasWriterRoute(int kind) {
    if (kind == kind::Keyword || kind == kind::UndefinedKeyword || kind == kind::PgpData) return true;
    if (kind < 0 || kind > kLastWrittenKind) return false;
    return Routes().rows[kind].route != Route::None;
}

// Writes kinds k1..k2 in order, each limited to internal indices e1..e2 by the writer its route
// picks. An e1 or e2 of 0 means the start or the end of the kind. Before each kind's writer,
// OutHarbex_OutPreCommentBeforeKwd is called with id 0.
void KwdOutput::OutputHarbexKeywordKind(int k1, int k2, long long e1, long long e2) {
    // Name lines are reset from m_writeVName on every call. That is why callers that change
    // m_nameLine, such as OutputHarbexKwdComment, restore it themselves.
    m_nameLine = m_writeVName ? 1 : 0;
    // A writer that writes other entities in the middle of its own block (a transformation
    // after the include that uses it, the entities of a *COMMENT) finds its layout again.
    const int callerLayout = m_layout;
    for (int k = k1; k <= k2; ++k) {
        // When m_mode is 9, these kinds are skipped even if stored.
        if (m_mode == 9 &&
            (k == kind::Node || (k >= 132 && k <= 167) || (k >= kind::InitialStrain && k <= kind::InitialStressDepth)))
            continue;
        // A kind the store never read gives nothing, not even its pre-comment.
        if (!m_ctx.store.IsKindRead(k)) continue;
        // For example, e1 = 4 and e2 = 6 give lower 3 and upper 6, so writers get one less than
        // the first index. e1 = e2 = 0 give 0 and the kind's last count.
        const long long upper = e2 != 0 ? e2 : m_ctx.store.LastCount(k, nullptr);
        const long long lower = e1 != 0 ? e1 - 1 : 0;
        // This comes before the range check, so a kind past kLastWrittenKind still gets its
        // pre-comment, though no writer runs for it.
        if (!m_allPreCommentsWritten) OutHarbex_OutPreCommentBeforeKwd(k, 0);
        if (k < 0 || k > kLastWrittenKind) continue;
        const KindRow& r = Routes().rows[k];
        // A null word turns into an empty group name.
        const std::string group = r.word ? r.word : "";
        switch (r.route) {
            case Route::None:
                break;
            case Route::Title:
                OutputHarbexTitle(r.table, group, k, lower, upper);
                break;
            case Route::Parameter:
                // With m_writeParams off, parameters are skipped without any output.
                if (m_writeParams) OutputHarbexParameter(r.table, group, k, lower, upper);
                break;
            case Route::KwdComment:
                OutputHarbexKwdComment(r.table, group, k, lower, upper);
                break;
            case Route::Pgp:
                // The PGP writer gets only the index range, no table or group word.
                OutputHarbexKwdPGPData(lower, upper);
                break;
            case Route::Control:
                // The fixed comment of group 15 comes before the control entities. It is looked up
                // again each time this kind is dispatched.
                OuputHarbexKeywordFixComment(15);
                OutputHarbexGenericByLayout(r.table, group, k, lower, upper);
                break;
            // Outside a data query, a write by subsystem with more than one input file uses
            // OutputHarbexIncludeData1; otherwise OutputHarbexIncludeData is used. Both get the
            // row's a.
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
                // Core routes come only from kCoreRows, so the lookup finds a writer for every
                // kind routed here.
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
                // Per the KindRow field notes, b is the force value and a the leading-card count,
                // so TarnoVariableGroup passes 1 and then 3.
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
                // Family routes that have no writer of their own yet, and Control, share this
                // generic loop that mirrors the reader's layout.
                OutputHarbexGenericByLayout(r.table, group, k, lower, upper);
                break;
        }
        // Restored after each kind, so a writer called from inside another writer's block leaves
        // that writer's layout as it was.
        m_layout = callerLayout;
    }
}

// ---- Group walk ---------------------------------------------------------------------------------

namespace {

// Rows the group walk visits: from the first while the code is above 0 and a table is set.
int WalkedRows() {
    // Counts rows up to the first one with kgroup not above 0 or with no table. Unlike RouteTable,
    // a row without a table ends this walk instead of being skipped, so groups after it are not
    // walked.
    int n = 0;
    while (keywordbt_status[n].kgroup > 0 && keywordbt_status[n].group) ++n;
    // Every group-level method below (walk, status, presets, flags) works over just these rows.
    return n;
}

// A lastkind of 0 means the group covers only its firstkind.
int LastKindOf(const KEYWORD_MAINGROUP& g) { return g.lastkind ? g.lastkind : g.firstkind; }

}  // namespace

// Runs once per KwdOutput, guarded by m_vnameFlagsSet. Later changes to m_writeVName do not reset
// the per-group flags set here.
void KwdOutput::SetOutputVnameField_flags() {
    if (m_vnameFlagsSet) return;
    const int n = WalkedRows();
    for (int i = 0; i < n; ++i) {
        keywordbt_status[i].namelineflag = m_writeVName ? 1 : 0;
        // Only the first 50 rows get an m_groupOutput entry. Rows past that get just their
        // namelineflag.
        if (i < 50) m_groupOutput[i] = m_writeVName ? 1 : 0;
    }
    m_vnameFlagsSet = true;
}

// Writes groups by writeorder from 1 up to the largest. For each order value, the first eligible
// row holding it is written and later rows with the same value are not. Values no row holds leave
// gaps, and writeorder 0 is never written.
void KwdOutput::OutputGroupWalk() {
    const int n = WalkedRows();
    int largest = 0;
    for (int i = 0; i < n; ++i)
        if (keywordbt_status[i].writeorder > largest) largest = keywordbt_status[i].writeorder;
    for (int o = 1; o <= largest; ++o) {
        for (int i = 0; i < n; ++i) {
            KEYWORD_MAINGROUP& g = keywordbt_status[i];
            // Title and Parameter groups are never written by this walk. A skipped row lets a
            // later row with the same order be written instead.
            if (g.writeorder != o || g.firstkind == kind::Title || g.firstkind == kind::Parameter) continue;
            const int saveVName = m_writeVName;
            // With name lines on, each group's own flag decides. With them off, no group turns
            // them on.
            if (saveVName) m_writeVName = g.namelineflag;
            OutputHarbexKeywordKind(g.firstkind, LastKindOf(g), 0, 0);
            // The caller's setting comes back after each group, so one group's flag does not carry
            // into the next.
            m_writeVName = saveVName;
            break;
        }
    }
}

// Sets hasdata for each walked row: 1 when any kind in its range has at least one stored entity.
// Parameter needs at least 2 to count.
void KwdOutput::CheckKeywordButtonStatus() {
    const int n = WalkedRows();
    for (int i = 0; i < n; ++i) {
        KEYWORD_MAINGROUP& g = keywordbt_status[i];
        g.hasdata = 0;
        const int last = LastKindOf(g);
        // A range whose lastkind is below firstkind keeps hasdata at 0.
        if (last < g.firstkind) continue;
        for (int k = g.firstkind; k <= last; ++k) {
            const long long count = m_ctx.store.LastCount(k, nullptr);
            // The loop stops at the first kind with data, since one is enough to mark the group.
            if (count >= (k == kind::Parameter ? 2 : 1)) {
                g.hasdata = 1;
                break;
            }
        }
    }
}

// Refreshes hasdata, then applies a preset. 2 numbers the groups with data in table order. 3 keeps
// each group's read order and places unread groups with data after it. 1 keeps the default order.
// Any other value keeps the current orders. The define-before-include swap then applies in every
// case.
void KwdOutput::OutputKeyword_Command_SetOrder(int preset) {
    CheckKeywordButtonStatus();
    const int n = WalkedRows();
    if (preset == 2) {
        int next = 0;
        // Preset 2 renumbers only the first 50 rows. Rows past 50 keep their writeorder and output
        // flag.
        for (int i = 0; i < n && i < 50; ++i) {
            keywordbt_status[i].writeorder = 0;
            m_groupOutput[i] = 0;
        }
        for (int i = 0; i < n && i < 50; ++i) {
            if (!keywordbt_status[i].hasdata) continue;
            // For example, data in rows 0, 3 and 7 gives them orders 1, 2 and 3. The rest get 0,
            // which OutputGroupWalk never writes.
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
            // A group that was read keeps its read order. Unread groups with data follow the
            // largest read order in row order, so a largest read order of 12 gives 13, then 14.
            g.writeorder = g.readorder > 0 ? g.readorder : largestRead + ++extra;
            if (i < 50) m_groupOutput[i] = 1;
        }
    } else if (preset == 1) {
        // Rows with data keep their default order, numbered without gaps.
        std::vector<int> rows;
        // Unlike presets 2 and 3, this preset leaves m_groupOutput untouched.
        for (int i = 0; i < n && i < 50; ++i)
            if (keywordbt_status[i].hasdata) rows.push_back(i);
        // stable_sort keeps table order among rows with equal default orders.
        std::stable_sort(rows.begin(), rows.end(), [](int a, int b) {
            return keywordbt_status[a].defwriteorder < keywordbt_status[b].defwriteorder;
        });
        // Rows past the first 50 keep whatever writeorder they had.
        for (int i = 0; i < n && i < 50; ++i) keywordbt_status[i].writeorder = 0;
        int next = 0;
        for (int i : rows) keywordbt_status[i].writeorder = ++next;
    }
    // Definitions are written before the includes that may use them.
    KEYWORD_MAINGROUP* define = nullptr;
    KEYWORD_MAINGROUP* include = nullptr;
    for (int i = 0; i < n; ++i) {
        // If several rows carry the same code, the last one in the table is the one kept.
        if (keywordbt_status[i].kgroup == 19) define = &keywordbt_status[i];
        if (keywordbt_status[i].kgroup == 33) include = &keywordbt_status[i];
    }
    // The swap needs both groups to have data and include to come no later than define. For
    // example, define 8 and include 5 become define 5 and include 8.
    if (define && include && define->hasdata && include->hasdata && include->writeorder <= define->writeorder)
        std::swap(define->writeorder, include->writeorder);
}
