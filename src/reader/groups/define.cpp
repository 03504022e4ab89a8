// KwdSubsys: the *DEFINE group. The dispatcher sends each variant to its
// special reader or to a generic reader with the arguments of its row in
// the tables below; the rest of this file is the frame those special
// readers share: record start, one card per line, cards from defaults,
// title blocks, ids and the store.
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

// Used as the group name in every error report and is passed to each generic reader.
constexpr const char* kGroup = "DEFINE";
// The only opcode for which TAB warnings are switched off around its reader.
constexpr int kFunction = kwcode::DefineFunction;

using DefineReader = int (KwdSubsys::*)(const SUBKEYWORD*, char*, int, int, int);

// The dispatcher tries these rows in table order, and the first range containing the code wins.
// Overlapping ranges would therefore be settled by their order in the table. Which codes fall
// inside a range depends on the numbering in kwcode.
struct SpecialRow {
    int first;  // sub-keyword codes first..last
    int last;
    DefineReader reader;
};

// This table is searched before kGenericRows, so a code found here never reaches a generic reader.
// Several ranges share one reader, such as the three ReadDefineCurve rows and the three
// ReadDefineBox rows.
const SpecialRow kSpecialRows[] = {
    {kwcode::DefineTable, kwcode::DefineTable9d, &KwdSubsys::ReadDefineTable},
    {kwcode::DefineTableCompact, kwcode::DefineTableCompact, &KwdSubsys::ReadDefineTableCompact},
    {kwcode::DefineTableMatrix, kwcode::DefineTableMatrix, &KwdSubsys::ReadDefineTableMatrix},
    {kwcode::DefineCurve, kwcode::DefineCurve, &KwdSubsys::ReadDefineCurve},
    {kwcode::DefineCurve3858, kwcode::DefineCurveCompensationConstraintEnd, &KwdSubsys::ReadDefineCurve},
    {kwcode::DefineCurveEntity, kwcode::DefineCurveTriaxialLimitFromFld, &KwdSubsys::ReadDefineCurve},
    {kwcode::DefineCurveDrawbead, kwcode::DefineCurveDrawbead, &KwdSubsys::ReadDefineCurveTrim},
    {kwcode::DefineCurveTrim, kwcode::DefineCurveTrim2d, &KwdSubsys::ReadDefineCurveTrim},
    {kwcode::DefineCurveSmooth, kwcode::DefineCurveSmooth, &KwdSubsys::ReadDefineCurveSmooth},
    {kwcode::DefineCurveFeedback, kwcode::DefineCurveFeedback, &KwdSubsys::ReadDefineCurveFeedback},
    {kwcode::DefineTransformation, kwcode::DefineTransformation, &KwdSubsys::ReadDefineTransformation},
    {kwcode::DefineBox, kwcode::DefineBoxAdaptive, &KwdSubsys::ReadDefineBox},
    {kwcode::DefineBoxCoarsen, kwcode::DefineBoxCoarsen, &KwdSubsys::ReadDefineBox},
    {kwcode::DefineBoxDrawbead, kwcode::DefineBoxDrawbead, &KwdSubsys::ReadDefineBox},
    {kwcode::DefineRegion, kwcode::DefineRegion, &KwdSubsys::ReadDefineRegion},
    {kwcode::DefinePressureTube, kwcode::DefinePressureTube, &KwdSubsys::ReadDefinePressureTube},
    {kwcode::DefineContactVolume, kwcode::DefineContactVolume, &KwdSubsys::ReadDefineContactVolume},
    {kwcode::DefineCpmChamber, kwcode::DefineCpmChamber, &KwdSubsys::ReadDefineCpmChambers},
    {kwcode::DefineFibers, kwcode::DefineFibers, &KwdSubsys::ReadDefineFibers},
    {kwcode::DefineFrictionScaling, kwcode::DefineFrictionScaling, &KwdSubsys::ReadDefineFrictionScaling},
    {kwcode::DefineDeToSurfaceCoupling, kwcode::DefineDeToSurfaceCouplingTransducer,
     &KwdSubsys::ReadDefineDe2SurfaceCoupling},
    {kwcode::DefineElementGeneralizedSolid, kwcode::DefineElementGeneralizedSolid,
     &KwdSubsys::ReadDefinedeElementGeneralizeSolid},
    {kwcode::DefineDeHbond, kwcode::DefineDeHbond, &KwdSubsys::ReadDefinedeDeHbond},
    {kwcode::DefineDeBond, kwcode::DefineDeBond, &KwdSubsys::ReadDefineDeBond},
    {kwcode::DefineDeBondOverride, kwcode::DefineDeBondOverride, &KwdSubsys::ReadDefinedebondOverride},
    {kwcode::DefineDeInjectShape, kwcode::DefineDeInjectShape, &KwdSubsys::ReadDefineDeInjectShape},
    {kwcode::DefineDeInjection, kwcode::DefineDeInjectionEllipse, &KwdSubsys::ReadDefineDeInjectionEllipse},
    {kwcode::DefineAdaptiveSolidToSph, kwcode::DefineSphDeCoupling, &KwdSubsys::ReadDefineAdaptiveSolidToSph},
    {kwcode::DefineStochasticVariation, kwcode::DefineStochasticVariation, &KwdSubsys::ReadDefineStochasticVariation},
    {kwcode::DefineStochasticVariationProperties, kwcode::DefineStochasticVariationProperties,
     &KwdSubsys::ReadDefineStochasticVariationProperties},
    {kwcode::DefineSphActiveRegion, kwcode::DefineSphActiveRegion, &KwdSubsys::ReadDefineSphActRegion},
    {kwcode::DefineSphToSphCoupling, kwcode::DefineSphToSphCoupling, &KwdSubsys::ReadDefineSphToSphCoupling},
    {kwcode::DefineSphAmbientDrag, kwcode::DefineSphAmbientDrag, &KwdSubsys::ReadDefineSphAmbientDrag},
};

// The generic reader a variant goes to, with its arguments.
enum GenericReader : unsigned char {
    kWithId,          // ReadGeneralDataWithId (title)
    kNoId,            // ReadGeneralDataNoId, no id card
    kOptionalWithId,  // ReadOptionalCardDataWithID (title)
    kOptionalNoId,    // ReadOptionalCardDataWithoutID
    kLoopWithId,      // ReadLoopDataWithId (fixed cards, title unless noted)
    kLoopNoId,        // ReadLoopDataNoId (fixed cards)
    kLoopNoId2,       // ReadLoopDataNoId_2 (fixed cards)
    kTwoLoop1,        // ReadTwoLoopData1 (title)
    kTwoLoop,         // ReadTwoLoopData (title)
};

// Matched on the exact opcode, unlike the ranges of SpecialRow.
struct GenericRow {
    int opcode;
    GenericReader reader;
    // Passed as the card count only to the three loop readers; the other readers ignore it. For
    // example, DefineFunction passes 1 and DefineDeInjectBonded passes 4.
    int fixedCards;
    // When false, the reader gets 0 whatever the TITLE option said.
    bool title;  // the title flag is passed on
};

// Searched linearly, and the first row with the opcode decides. An opcode found in neither table
// goes to ReadGeneralDataNoIdWithTitle.
const GenericRow kGenericRows[] = {
    {kwcode::DefineFormingSolidSurface, kWithId, 0, true},
    {kwcode::DefineFilter, kWithId, 0, true},
    {kwcode::DefinePblastAirgeo, kWithId, 0, true},
    {kwcode::DefinePblastGeometry, kWithId, 0, true},
    {kwcode::DefineAlebagBag, kWithId, 0, true},
    {kwcode::DefineAlebagHole, kWithId, 0, true},
    {kwcode::DefineBoxNodesAdaptive, kWithId, 0, true},
    {kwcode::DefineBoxSph, kWithId, 0, true},
    {kwcode::DefineControlVolume, kWithId, 0, true},
    {kwcode::DefineControlVolumeFlowArea, kWithId, 0, true},
    {kwcode::DefineControlVolumeInteraction, kWithId, 0, true},
    {kwcode::DefineCpmGasProperties, kWithId, 0, true},
    {kwcode::DefineMultiSheetConnectors, kWithId, 0, true},
    {kwcode::DefineCoordinateNodes, kWithId, 0, true},
    {kwcode::DefineCoordinateSystem, kWithId, 0, true},
    {kwcode::DefineCoordinateVector, kWithId, 0, true},
    {kwcode::DefineCurveDuplicate, kWithId, 0, true},
    {kwcode::DefineCurveStress, kWithId, 0, true},
    {kwcode::DefineSdOrientation, kWithId, 0, true},
    {kwcode::DefineVector, kWithId, 0, true},
    {kwcode::DefineVectorNodes, kWithId, 0, true},
    {kwcode::DefineGroundMotion, kWithId, 0, true},

    {kwcode::DefineSetAdaptive, kNoId, 0, false},
    {kwcode::DefineStochasticElementSolidVariaton, kNoId, 0, false},
    {kwcode::DefineStochasticElementShellVariaton, kNoId, 0, false},
    {kwcode::DefineDeActiveRegion, kNoId, 0, false},
    {kwcode::DefineFrictionOrientation, kNoId, 0, false},
    {kwcode::DefineElementDeathSolid, kNoId, 0, false},
    {kwcode::DefineElementDeathSolidSet, kNoId, 0, false},
    {kwcode::DefineElementDeathBeam, kNoId, 0, false},
    {kwcode::DefineElementDeathBeamSet, kNoId, 0, false},
    {kwcode::DefineElementDeathShell, kNoId, 0, false},
    {kwcode::DefineElementDeathShellSet, kNoId, 0, false},
    {kwcode::DefineElementDeathThickShell, kNoId, 0, false},
    {kwcode::DefineElementDeathThickShellSet, kNoId, 0, false},
    {kwcode::DefineTrimSeedPointCoordinates, kNoId, 0, false},

    {kwcode::DefineCpmNpdata, kOptionalWithId, 0, true},
    {kwcode::DefineCpmVent, kOptionalWithId, 0, true},
    {kwcode::DefineDeByPart, kOptionalNoId, 0, false},

    {kwcode::DefineContactExclusion, kLoopWithId, 2, false},
    {kwcode::DefineMultiDrawbeadsIges, kLoopWithId, 2, true},
    {kwcode::DefineFunctionTabulated, kLoopWithId, 2, true},
    {kwcode::DefineSpotweldFailure, kLoopWithId, 2, true},
    {kwcode::DefineSpotweldFailurePid, kLoopWithId, 2, true},
    {kwcode::DefineFunction, kLoopWithId, 1, true},
    {kwcode::DefineField, kLoopWithId, 1, true},
    {kwcode::DefinePointCloud, kLoopWithId, 1, true},
    {kwcode::DefineFriction, kLoopWithId, 1, true},
    {kwcode::DefineFrictionSingleSurface, kLoopWithId, 1, true},
    {kwcode::DefineFrictionAirbagSingleSurface, kLoopWithId, 1, true},
    {kwcode::DefineFrictionAutomaticGeneral, kLoopWithId, 1, true},
    {kwcode::DefineFrictionAutomaticSingleSurface, kLoopWithId, 1, true},
    {kwcode::DefineFrictionAutomaticSingleSurfaceMortar, kLoopWithId, 1, true},
    {kwcode::DefineFrictionAutomaticNodesToSurface, kLoopWithId, 1, true},
    {kwcode::DefineFrictionAutomaticSurfaceToSurface, kLoopWithId, 1, true},
    {kwcode::DefineFrictionAutomaticSurfaceToSurfaceMortar, kLoopWithId, 1, true},
    {kwcode::DefineFrictionAutomaticOneWaySurfaceToSurface, kLoopWithId, 1, true},
    {kwcode::DefineFrictionErodingSingleSurface, kLoopWithId, 1, true},
    {kwcode::DefineSpotweldFailureResultants, kLoopWithId, 1, true},
    {kwcode::DefineSpotweldFailureAdd, kLoopWithId, 1, true},

    {kwcode::DefineDeInjectBonded, kLoopNoId, 4, false},
    {kwcode::DefineDeInjectBondedEllipse, kLoopNoId, 4, false},
    {kwcode::DefineQuasarCoupling, kLoopNoId, 4, false},
    {kwcode::DefineDePatternOutput, kLoopNoId, 2, false},
    {kwcode::DefineDeathTimesNodes, kLoopNoId, 2, false},
    {kwcode::DefineDeathTimesSet, kLoopNoId, 2, false},
    {kwcode::DefineDeathTimesRigid, kLoopNoId, 2, false},
    {kwcode::DefineFabricAssemblies, kLoopNoId, 0, false},
    {kwcode::DefineMaterialHistories, kLoopNoId, 0, false},
    {kwcode::DefineFormingContact, kLoopNoId, 0, false},
    {kwcode::DefinePartFromLayer, kLoopNoId, 0, false},
    {kwcode::DefineMultiscale, kLoopNoId, 0, false},
    {kwcode::DefineTargetBoundary, kLoopNoId, 0, false},
    {kwcode::DefineSpotweldRuptureStress, kLoopNoId, 0, false},
    {kwcode::DefineSpotweldMultiscale, kLoopNoId, 0, false},
    {kwcode::DefineMaterialHistoriesNames, kLoopNoId2, 0, false},

    {kwcode::DefineNurbsCurve, kTwoLoop1, 0, true},
    {kwcode::DefineAlebagInflator, kTwoLoop1, 0, true},
    {kwcode::DefineConnectionPropertiesAdd, kTwoLoop, 0, true},
};

}  // namespace

// Reads one *DEFINE keyword. It matches the variant, makes sure there is decode room, then tries
// the special ranges, then the generic rows, then the titled fallback. The chosen reader's status
// is returned unchanged.
int KwdSubsys::ReadHarbexDefine(char* options) {
    // The guard lives for the whole call, so it covers every reader below, including the early
    // returns.
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    // Set to nonzero by MatchGroupVariant when the option text carries "TITLE".
    int title = 0;
    GroupVariant v;
    int status = 0;
    // On a failed match, the status set by MatchGroupVariant is returned and no reader runs.
    if (!MatchGroupVariant(kGroup, define_group, define_extra, options, {{"TITLE", &title}}, &v, &status))
        return status;
    // The readers build their first cards without asking for room.
    if (!EnsureDecodeRoom(kReaderFrameSlots))
        return HarbexKeywordError(KERR_NO_MEMORY, kGroup, v.options ? v.options : "", 0, 1);
    // Stored before dispatch, so the readers see the flag as a member as well as through their
    // argument.
    m_titleFlag = title;
    const int code = v.opcode;
    for (const SpecialRow& r : kSpecialRows)
        if (code >= r.first && code <= r.last) return (this->*r.reader)(v.row, v.options, v.kind, v.subkind, title);

    // Readers that take std::string get an empty string for null options, while the others get the
    // raw pointer.
    const std::string opt = v.options ? v.options : "";
    for (const GenericRow& r : kGenericRows) {
        if (r.opcode != code) continue;
        // The TITLE option counts only for rows marked title, so kLoopWithId rows such as
        // DefineContactExclusion read without a title.
        const int t = r.title ? title : 0;
        switch (r.reader) {
            case kWithId:
                return ReadGeneralDataWithId(v.row, kGroup, v.options, v.kind, v.subkind, t);
            case kNoId:
                // The kNoId readers always get zero for both trailing arguments, even when TITLE
                // was given.
                return ReadGeneralDataNoId(v.row, kGroup, opt, v.kind, v.subkind, 0, 0);
            case kOptionalWithId:
                return ReadOptionalCardDataWithID(v.row, kGroup, v.options, v.kind, v.subkind, t);
            case kOptionalNoId:
                return ReadOptionalCardDataWithoutID(v.row, kGroup, v.options, v.kind, v.subkind);
            case kLoopWithId: {
                // A function's text may hold TAB characters.
                if (code == kFunction) SetTabWarningsOff(true);
                status = ReadLoopDataWithId(v.row, kGroup, opt, v.kind, v.subkind, r.fixedCards, t);
                // Switched back on right after the read, whatever status came back, so that later
                // keywords warn again.
                if (code == kFunction) SetTabWarningsOff(false);
                return status;
            }
            case kLoopNoId:
                return ReadLoopDataNoId(v.row, kGroup, opt, v.kind, v.subkind, r.fixedCards);
            case kLoopNoId2:
                return ReadLoopDataNoId_2(v.row, kGroup, v.options, v.kind, v.subkind, r.fixedCards);
            case kTwoLoop1:
                return ReadTwoLoopData1(v.row, kGroup, v.options, v.subkind, t);
            case kTwoLoop:
                return ReadTwoLoopData(v.row, kGroup, v.options, v.subkind, t);
        }
    }
    // This fallback gets the TITLE flag whether or not the opcode is marked title anywhere.
    return ReadGeneralDataNoIdWithTitle(v.row, kGroup, opt, v.kind, v.subkind, title);
}

// ---- Reader frame -----------------------------------------------------------------------------

// The title card when hasTitle is set: 1 when it was read (or none is due),
// 0 when a keyword line or the end of the file stood in its place.
int KwdSubsys::DefineTitle(int hasTitle, const KEYWORD_CARD* titleCard, int kind, int* status) {
    // The kind is recorded even when no title is due.
    m_titleKind = kind;
    // With no title due it returns 1, so callers go straight on to card 1.
    if (!hasTitle) return 1;
    return ReadTitleLine(titleCard, status);
}

// Reads one line as card `card` of the row at *slot; a positive status means
// it was decoded and *slot moved past its mask slot.
int KwdSubsys::DefineCard(const SUBKEYWORD* row, int card, long long* slot) {
    // Receives the number of slots the decoded card took.
    int used = 0;
    const int status = ReadCardLine(row->cards[card], *slot, &used);
    // The slot moves only on success. After a failed line it still points where a default fill or
    // the store expects the next card. For example, slot 2 and a card taking 5 slots leave slot at
    // 7.
    if (status > 0) *slot += used;
    return status;
}

// Opens an entity: header words, title line and card 1, reporting the missing cards
// (the row's cards, or the first `missingCount`) when card 1 is not there. False at
// the end of the keyword's data.
bool KwdSubsys::DefineFirstCard(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle,
                                long long* slot, int* status, int missingCount) {
    // Starts a fresh record for each entity before its title is read.
    StartRecord(subkind);
    // Card 1 is read only after the title succeeds. If the title fails, *status keeps the title's
    // status.
    if (!DefineTitle(hasTitle, ca_title, kind, status) || (*status = DefineCard(row, 0, slot)) <= 0) {
        // A negative missingCount reports all of the row's cards. The readers that pass 2 report
        // only cards 0 and 1.
        DefineMissing(row, 0, missingCount < 0 ? row->ncard : missingCount, options);
        return false;
    }
    return true;
}

// Used where a field value skips a card, so the record keeps the same slot layout as when the card
// is read.
void KwdSubsys::DefineDefaults(const SUBKEYWORD* row, int card, long long* slot) {
    // The card's version is set before its defaults are filled.
    SetHarbexKeywordVersion1(row->cards[card].version);
    *slot += FillCardDefaults(row->cards[card], *slot);
}

// Passes the group name and option text, so the report names the keyword.
void KwdSubsys::DefineMissing(const SUBKEYWORD* row, int missing, int count, const char* options) {
    ReportMissingCards(kGroup, options, row->cards, missing, count);
}

// The kind's id field plus the file's id offset, written back; the next free
// id for a kind without an id field.
long long KwdSubsys::DefineFieldId(int kind) {
    // A negative index means the kind has no id field.
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    if (idSlot < 0) return NextFreeId(kind);
    // The offset id is written back into the decode memory, so the stored record holds the shifted
    // id rather than the decoded one.
    const long long id = OffsetIdOf(m_kwdDecodeMem[idSlot], kind);
    m_kwdDecodeMem[idSlot] = id;
    return id;
}

// Integer value of field `field` of a card decoded at cardSlot.
long long KwdSubsys::DefineFieldValue(const KEYWORD_DATA& card, long long cardSlot, int field) const {
    // A card without fields, or a field index at or past nfield, gives 0.
    if (!card.fields || field >= card.nfield) return 0;
    // The field's position is the card's start plus the slot size of the fields before it.
    const long long at = cardSlot + KwdUtility::GetKeywordCardSizeIP(card.fields, field);
    const long long v = m_kwdDecodeMem[at];
    // Integer fields come back as stored. A real field is bit-copied into a double and truncated
    // toward zero, so 2.9 gives 2 and -1.5 gives -1.
    if (card.fields[field].type != FT_REAL) return v;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return static_cast<long long>(d);
}

long long KwdSubsys::DefineStore(long long id, int kind, long long slot, int hasTitle, const char* options) {
    // An id below 1 is rejected: the error is reported, parameter numbering is reset, the kept
    // lines are given up, and 0 is returned without storing.
    if (id < 1) {
        HarbexKeywordError(KERR_INVALID_KEYWORD, kGroup, options ? options : "", 0, 0);
        InitialParamerNumber();
        GiveUpKeptLines();
        return 0;
    }
    // The title block goes after the cards, and slot moves past it.
    if (hasTitle) slot = AppendTitleBlock(slot);
    id = InputIdOverride(kind, id);
    // The length is in bytes, eight per long long slot, so slot 12 means 96 bytes. The id is
    // returned only when the entity was created, otherwise 0.
    return Create_DBNewEntity(id, kind, slot * 8, m_kwdDecodeMem) > 0 ? id : 0;
}
