// KwdSubsys: the *DEFINE group. The dispatcher sends each variant to its
// special reader or to a generic reader with the arguments of its row in
// the tables below; the rest of this file is the frame those special
// readers share: record start, one card per line, cards from defaults,
// title blocks, ids and the store.
#include <cstring>
#include <string>

#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

constexpr const char* kGroup = "DEFINE";
constexpr int kFunction = 1003001;

using DefineReader = int (KwdSubsys::*)(const SUBKEYWORD*, char*, int, int, int);

struct SpecialRow {
    int first;  // sub-keyword codes first..last
    int last;
    DefineReader reader;
};

const SpecialRow kSpecialRows[] = {
    {1007001, 1007009, &KwdSubsys::ReadDefineTable},
    {1007010, 1007010, &KwdSubsys::ReadDefineTableCompact},
    {1007011, 1007011, &KwdSubsys::ReadDefineTableMatrix},
    {1007012, 1007012, &KwdSubsys::ReadDefineCurve},
    {1007014, 1007018, &KwdSubsys::ReadDefineCurve},
    {1007021, 1007024, &KwdSubsys::ReadDefineCurve},
    {1007019, 1007019, &KwdSubsys::ReadDefineCurveTrim},
    {1007025, 1007027, &KwdSubsys::ReadDefineCurveTrim},
    {1007028, 1007028, &KwdSubsys::ReadDefineCurveSmooth},
    {1008001, 1008001, &KwdSubsys::ReadDefineCurveFeedback},
    {1010001, 1010001, &KwdSubsys::ReadDefineTransformation},
    {987001, 987003, &KwdSubsys::ReadDefineBox},
    {987005, 987005, &KwdSubsys::ReadDefineBox},
    {987007, 987007, &KwdSubsys::ReadDefineBox},
    {972001, 972001, &KwdSubsys::ReadDefineRegion},
    {1008005, 1008005, &KwdSubsys::ReadDefinePressureTube},
    {1018001, 1018001, &KwdSubsys::ReadDefineContactVolume},
    {992001, 992001, &KwdSubsys::ReadDefineCpmChambers},
    {976002, 976002, &KwdSubsys::ReadDefineFibers},
    {1014002, 1014002, &KwdSubsys::ReadDefineFrictionScaling},
    {996022, 996023, &KwdSubsys::ReadDefineDe2SurfaceCoupling},
    {1023009, 1023009, &KwdSubsys::ReadDefinedeElementGeneralizeSolid},
    {996009, 996009, &KwdSubsys::ReadDefinedeDeHbond},
    {996004, 996004, &KwdSubsys::ReadDefineDeBond},
    {996006, 996006, &KwdSubsys::ReadDefinedebondOverride},
    {1000001, 1000001, &KwdSubsys::ReadDefineDeInjectShape},
    {996012, 996013, &KwdSubsys::ReadDefineDeInjectionEllipse},
    {983001, 983003, &KwdSubsys::ReadDefineAdaptiveSolidToSph},
    {980001, 980001, &KwdSubsys::ReadDefineStochasticVariation},
    {980002, 980002, &KwdSubsys::ReadDefineStochasticVariationProperties},
    {1004002, 1004002, &KwdSubsys::ReadDefineSphActRegion},
    {1004001, 1004001, &KwdSubsys::ReadDefineSphToSphCoupling},
    {1004003, 1004003, &KwdSubsys::ReadDefineSphAmbientDrag},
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

struct GenericRow {
    int opcode;
    GenericReader reader;
    int fixedCards;
    bool title;  // the title flag is passed on
};

const GenericRow kGenericRows[] = {
    {971001, kWithId, 0, true},   {976001, kWithId, 0, true},   {978001, kWithId, 0, true},
    {978002, kWithId, 0, true},   {984001, kWithId, 0, true},   {985001, kWithId, 0, true},
    {987009, kWithId, 0, true},   {987010, kWithId, 0, true},   {988001, kWithId, 0, true},
    {989001, kWithId, 0, true},   {990001, kWithId, 0, true},   {993001, kWithId, 0, true},
    {998001, kWithId, 0, true},   {1006001, kWithId, 0, true},  {1006002, kWithId, 0, true},
    {1006003, kWithId, 0, true},  {1007020, kWithId, 0, true},  {1007029, kWithId, 0, true},
    {1009001, kWithId, 0, true},  {1011001, kWithId, 0, true},  {1011002, kWithId, 0, true},
    {1022001, kWithId, 0, true},

    {969006, kNoId, 0, false},    {975001, kNoId, 0, false},    {975002, kNoId, 0, false},
    {996001, kNoId, 0, false},    {996025, kNoId, 0, false},    {1023001, kNoId, 0, false},
    {1023002, kNoId, 0, false},   {1023003, kNoId, 0, false},   {1023004, kNoId, 0, false},
    {1023005, kNoId, 0, false},   {1023006, kNoId, 0, false},   {1023007, kNoId, 0, false},
    {1023008, kNoId, 0, false},   {1024001, kNoId, 0, false},

    {970001, kOptionalWithId, 0, true}, {994001, kOptionalWithId, 0, true},
    {996005, kOptionalNoId, 0, false},

    {973001, kLoopWithId, 2, false},
    {1002001, kLoopWithId, 2, true},  {1003002, kLoopWithId, 2, true},  {1020002, kLoopWithId, 2, true},
    {1020004, kLoopWithId, 2, true},
    {1003001, kLoopWithId, 1, true},  {1012001, kLoopWithId, 1, true},  {1013001, kLoopWithId, 1, true},
    {1014001, kLoopWithId, 1, true},  {1014003, kLoopWithId, 1, true},  {1014004, kLoopWithId, 1, true},
    {1014005, kLoopWithId, 1, true},  {1014006, kLoopWithId, 1, true},  {1014007, kLoopWithId, 1, true},
    {1014008, kLoopWithId, 1, true},  {1014009, kLoopWithId, 1, true},  {1014010, kLoopWithId, 1, true},
    {1014011, kLoopWithId, 1, true},  {1014012, kLoopWithId, 1, true},  {1020001, kLoopWithId, 1, true},
    {1020003, kLoopWithId, 1, true},

    {996010, kLoopNoId, 4, false},  {996011, kLoopNoId, 4, false},  {996029, kLoopNoId, 4, false},
    {996019, kLoopNoId, 2, false},  {1015001, kLoopNoId, 2, false}, {1015002, kLoopNoId, 2, false},
    {1015003, kLoopNoId, 2, false},
    {977001, kLoopNoId, 0, false},  {977002, kLoopNoId, 0, false},  {979001, kLoopNoId, 0, false},
    {996027, kLoopNoId, 0, false},  {997001, kLoopNoId, 0, false},  {1001001, kLoopNoId, 0, false},
    {1021001, kLoopNoId, 0, false}, {1021002, kLoopNoId, 0, false},
    {977003, kLoopNoId2, 0, false},

    {974001, kTwoLoop1, 0, true},   {986001, kTwoLoop1, 0, true},   {1017001, kTwoLoop, 0, true},
};

}  // namespace

int KwdSubsys::ReadHarbexDefine(char* options) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    int title = 0;
    GroupVariant v;
    int status = 0;
    if (!MatchGroupVariant(kGroup, define_group, define_extra, options, {{"TITLE", &title}}, &v, &status))
        return status;
    // The readers build their first cards without asking for room.
    if (!EnsureDecodeRoom(kReaderFrameSlots))
        return HarbexKeywordError(KERR_NO_MEMORY, kGroup, v.options ? v.options : "", 0, 1);
    m_titleFlag = title;
    const int code = v.opcode;
    for (const SpecialRow& r : kSpecialRows)
        if (code >= r.first && code <= r.last) return (this->*r.reader)(v.row, v.options, v.kind, v.subkind, title);

    const std::string opt = v.options ? v.options : "";
    for (const GenericRow& r : kGenericRows) {
        if (r.opcode != code) continue;
        const int t = r.title ? title : 0;
        switch (r.reader) {
        case kWithId:
            return ReadGeneralDataWithId(v.row, kGroup, v.options, v.kind, v.subkind, t);
        case kNoId:
            return ReadGeneralDataNoId(v.row, kGroup, opt, v.kind, v.subkind, 0, 0);
        case kOptionalWithId:
            return ReadOptionalCardDataWithID(v.row, kGroup, v.options, v.kind, v.subkind, t);
        case kOptionalNoId:
            return ReadOptionalCardDataWithoutID(v.row, kGroup, v.options, v.kind, v.subkind);
        case kLoopWithId: {
            // A function's text may hold TAB characters.
            if (code == kFunction) SetTabWarningsOff(true);
            status = ReadLoopDataWithId(v.row, kGroup, opt, v.kind, v.subkind, r.fixedCards, t);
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
    return ReadGeneralDataNoIdWithTitle(v.row, kGroup, opt, v.kind, v.subkind, title);
}

// ---- Reader frame -----------------------------------------------------------------------------

// The title card when hasTitle is set: 1 when it was read (or none is due),
// 0 when a keyword line or the end of the file stood in its place.
int KwdSubsys::DefineTitle(int hasTitle, const KEYWORD_CARD* titleCard, int kind, int* status) {
    m_titleKind = kind;
    if (!hasTitle) return 1;
    return ReadTitleLine(titleCard, status);
}

// Reads one line as card `card` of the row at *slot; a positive status means
// it was decoded and *slot moved past its mask slot.
int KwdSubsys::DefineCard(const SUBKEYWORD* row, int card, long long* slot) {
    int used = 0;
    const int status = ReadCardLine(row->cards[card], *slot, &used);
    if (status > 0) *slot += used;
    return status;
}

// Opens an entity: header words, title line and card 1, reporting the missing cards
// (the row's cards, or the first `missingCount`) when card 1 is not there. False at
// the end of the keyword's data.
bool KwdSubsys::DefineFirstCard(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle,
                                long long* slot, int* status, int missingCount) {
    StartRecord(subkind);
    if (!DefineTitle(hasTitle, ca_title, kind, status) || (*status = DefineCard(row, 0, slot)) <= 0) {
        DefineMissing(row, 0, missingCount < 0 ? row->ncard : missingCount, options);
        return false;
    }
    return true;
}

void KwdSubsys::DefineDefaults(const SUBKEYWORD* row, int card, long long* slot) {
    SetHarbexKeywordVersion1(row->cards[card].version);
    *slot += FillCardDefaults(row->cards[card], *slot);
}

void KwdSubsys::DefineMissing(const SUBKEYWORD* row, int missing, int count, const char* options) {
    ReportMissingCards(kGroup, options, row->cards, missing, count);
}

// The kind's id field plus the file's id offset, written back; the next free
// id for a kind without an id field.
long long KwdSubsys::DefineFieldId(int kind) {
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    if (idSlot < 0) return NextFreeId(kind);
    const long long id = OffsetIdOf(m_kwdDecodeMem[idSlot], kind);
    m_kwdDecodeMem[idSlot] = id;
    return id;
}

// Integer value of field `field` of a card decoded at cardSlot.
long long KwdSubsys::DefineFieldValue(const KEYWORD_DATA& card, long long cardSlot, int field) const {
    if (!card.fields || field >= card.nfield) return 0;
    const long long at = cardSlot + KwdUtility::GetKeywordCardSizeIP(card.fields, field);
    const long long v = m_kwdDecodeMem[at];
    if (card.fields[field].type != FT_REAL) return v;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return static_cast<long long>(d);
}

long long KwdSubsys::DefineStore(long long id, int kind, long long slot, int hasTitle, const char* options) {
    if (id < 1) {
        HarbexKeywordError(KERR_INVALID_KEYWORD, kGroup, options ? options : "", 0, 0);
        InitialParamerNumber();
        GiveUpKeptLines();
        return 0;
    }
    if (hasTitle) slot = AppendTitleBlock(slot);
    id = InputIdOverride(kind, id);
    return Create_DBNewEntity(id, kind, slot * 8, m_kwdDecodeMem) > 0 ? id : 0;
}
