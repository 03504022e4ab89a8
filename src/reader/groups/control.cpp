// KwdSubsys: the *CONTROL, *CONTROLLER group readers.
//
// Each control keyword is one global switch of the run: it is stored as one
// entity numbered by its row in the group table (its subkind), whatever its
// cards hold, so a repeated keyword gives a second record of the same id and
// the model's duplicate rule keeps one.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

constexpr int kControlKind = kind::Control;
constexpr int kSubcycle = kwcode::ControlSubcycle;
constexpr int kDiscreteElement = kwcode::ControlDiscreteElement;
constexpr int kSegmentsInAleCoupling = kwcode::ControlSegmentsInAleCoupling;
constexpr int kImplicitAutoFirst = kwcode::ControlImplicitAuto;  // IMPLICIT_AUTO and its _DYN, _SPR forms
constexpr int kImplicitAutoLast = kwcode::ControlImplicitAutoSpr;

inline bool CardHasFields(const KEYWORD_DATA& card) { return card.fields && card.nfield > 0; }

}  // namespace

namespace kwdreader {
namespace {

const Route kControlRows[] = {
    // Readers whose cards depend on values of an earlier card; until each is there the
    // variant is read as its layout tables say.
    {kwcode::ControlAdaptive, kwcode::ControlAdaptive, Via::Layout, 0, nullptr, nullptr, "ReadCRAdaptive"},
    {kwcode::ControlDynamicRelaxation, kwcode::ControlDynamicRelaxation, Via::Special, 0, nullptr,
     &KwdSubsys::ReadCRDynamicRelaxation},
    {kwcode::ControlImplicitDynamics, kwcode::ControlImplicitDynamicsSpr, Via::Layout, 0, nullptr, nullptr,
     "ReadCRImplicitDynamics"},
    {kwcode::ControlImplicitEigenvalue, kwcode::ControlImplicitEigenvalue, Via::Layout, 0, nullptr, nullptr,
     "ReadCRImplicitEigenvalue"},
    {kwcode::ControlImplicitModalDynamic, kwcode::ControlImplicitModalDynamic, Via::Layout, 0, nullptr, nullptr,
     "ReadCRImplicitModalDynamic"},
    {kwcode::ControlImplicitModes, kwcode::ControlImplicitModesBinary, Via::Layout, 0, nullptr, nullptr,
     "ReadCRImplicitModes"},
    {kwcode::ControlImplicitResidualVector, kwcode::ControlImplicitResidualVector, Via::Layout, 0, nullptr, nullptr,
     "ReadCRImplicitResidualVector"},
    {kwcode::ControlImplicitSolution, kwcode::ControlImplicitSolutionSpr, Via::Layout, 0, nullptr, nullptr,
     "ReadCRImplicitSolution"},
    {kwcode::ControlMppDecompositionTransformation, kwcode::ControlMppDecompositionTransformation, Via::Layout, 0,
     nullptr, nullptr, "ReadControlMPPDecoTrans"},
    {kwcode::ControlThermalSolver, kwcode::ControlThermalSolver, Via::Layout, 0, nullptr, nullptr,
     "ReadControlThermalSolver"},
    {kwcode::ControlFormingTipping, kwcode::ControlFormingTipping, Via::Layout, 0, nullptr, nullptr,
     "ReadControlFormingTipping"},
    {kwcode::ControlFormingParameterRead, kwcode::ControlFormingParameterRead, Via::Layout, 0, nullptr, nullptr,
     "ReadControlFormingParaRead"},
    // Trailing cards that may be left out.
    {kwcode::ControlContact, kwcode::ControlContact, Via::Special, 0, nullptr, &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlDiscreteElement, kwcode::ControlDiscreteElement, Via::Special, 0, nullptr,
     &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlEosUserLibrary, kwcode::ControlEosUserLibrary, Via::Special, 0, nullptr,
     &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlImplicitSolver, kwcode::ControlImplicitSolverSpr, Via::Special, 0, nullptr,
     &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlOutput, kwcode::ControlOutput, Via::Special, 0, nullptr, &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlRemeshingEfg, kwcode::ControlRemeshingEfg, Via::Special, 0, nullptr,
     &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlShell, kwcode::ControlSolid, Via::Special, 0, nullptr, &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlSph, kwcode::ControlSph, Via::Special, 0, nullptr, &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlStagedConstruction, kwcode::ControlStagedConstruction, Via::Special, 0, nullptr,
     &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlThermalForming, kwcode::ControlThermalForming, Via::Special, 0, nullptr,
     &KwdSubsys::ReadControlOptionalCardData},
    {kwcode::ControlTimestep, kwcode::ControlTimestep, Via::Special, 0, nullptr,
     &KwdSubsys::ReadControlOptionalCardData},
    // One record of the keyword's cards, a group of them repeated.
    {kwcode::ControlCheckShell, kwcode::ControlCheckShell, Via::LoopBySubkind},
    {kwcode::Control2dRemeshingRegion, kwcode::Control2dRemeshingRegion, Via::LoopBySubkind},
    {kwcode::ControlImplicitModalDynamicDampingSpecific, kwcode::ControlImplicitModalDynamicModeGenerate,
     Via::LoopBySubkind},
    {kwcode::ControlMppDecompositionArrangeParts, kwcode::ControlMppDecompositionArrangeParts, Via::LoopBySubkind},
    {kwcode::ControlMppPfile, kwcode::ControlMppPfile, Via::LoopBySubkind},
    {kwcode::ControlRequireRevision, kwcode::ControlRequireRevision, Via::LoopBySubkind},
    {kwcode::ControlFormingAutoNet, kwcode::ControlFormingAutopositionParameterSetPositive, Via::LoopBySubkind},
    {kwcode::ControlFormingOnestep, kwcode::ControlFormingOnestep, Via::LoopBySubkind},
    {kwcode::ControlFormingOutput, kwcode::ControlFormingOutput, Via::LoopBySubkind},
    {kwcode::ControlFormingPosition, kwcode::ControlFormingPosition, Via::LoopBySubkind},
    {kwcode::ControlFormingStoning, kwcode::ControlFormingStoning, Via::LoopBySubkind},
    {kwcode::ControlFormingTemplate, kwcode::ControlFormingTemplate, Via::LoopBySubkind},
    {kwcode::ControlFormingTravel, kwcode::ControlFormingTravel, Via::LoopBySubkind},
    {kwcode::ControlFormingUser, kwcode::ControlFormingUser, Via::LoopBySubkind},
    {kwcode::ControlImplicitInertiaRelief, kwcode::ControlImplicitInertiaRelief, Via::LoopBySubkind, 1},
    {kwcode::ControlImplicitRotationalDynamics, kwcode::ControlImplicitRotationalDynamics, Via::LoopBySubkind, 1},
    {kwcode::ControlOvda, kwcode::ControlOvda, Via::LoopBySubkind, 1},
    {kwcode::ControlExplicitThermalInitial, kwcode::ControlExplicitThermalInitial, Via::GeneralNoId},
    {kwcode::ControlExplicitThermalOutput, kwcode::ControlExplicitThermalOutput, Via::GeneralNoId},
    {kwcode::ControlExplicitThermalSolver, kwcode::ControlExplicitThermalSolver, Via::GeneralNoId},
    {kwcode::ControlFormingInitialThickness, kwcode::ControlFormingInitialThickness, Via::GeneralNoId},
};

}  // namespace

const Routes kControlRoutes = {"CONTROL",
                               kControlRows,
                               static_cast<int>(std::size(kControlRows)),
                               {0, 0, Via::Special, 0, nullptr, &KwdSubsys::ReadControlData}};
const Routes kControllerRoutes = {
    "CONTROLLER", nullptr, 0, {0, 0, Via::Layout, 0, nullptr, nullptr, "ReadControllerPlant"}};

}  // namespace kwdreader

namespace {

// Digits of a number written in a keyword line: all of them, so _1000 stays 1000 (a cap of
// three digits read it as 100), up to what a 64-bit number holds.
constexpr size_t kLineNumberDigits = 18;

// The numbers of sub-cycling given in the keyword line: *CONTROL_SUBCYCLE_K_L. False when the
// text is another SUBCYCLE variant (SUBCYCLE_MASS_SCALED_PART).
bool SubcycleNumbers(const char* text, long long* k, long long* l) {
    *k = *l = 0;
    if (std::strncmp(text, "SUBCYCLE", 8) != 0) return false;
    const char* us = std::strchr(text, '_');
    std::string kText, lText;
    if (us) {
        const char* p = us + 1;
        while (kText.size() < kLineNumberDigits && std::isdigit(static_cast<unsigned char>(*p))) kText += *p++;
        if (*p == '_') {
            ++p;
            while (lText.size() < kLineNumberDigits && std::isdigit(static_cast<unsigned char>(*p))) lText += *p++;
        }
    }
    if (kText.empty()) return false;
    *k = std::stoll(kText);
    *l = lText.empty() ? 0 : std::stoll(lText);
    return true;
}

}  // namespace

bool KwdSubsys::MatchWholeOption(const char* groupWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases,
                                 char* options, GroupArgs* args, int* status) {
    // A bare group word names no variant: the message's short form.
    const int row = MatchSubKeyword(options, group, aliases);
    if (row < 0) {
        *status = HarbexKeywordError(KERR_INVALID_KEYWORD, groupWord, options ? options : "", 0, 1);
        return false;
    }
    SetGroupArgs(groupWord, group, row, options, args);
    CheckNewIds();
    ApplyWideIntegerRule(args->opcode);
    return true;
}

int KwdSubsys::ReadHarbexControl(char* options) {
    // The control words stay whole: "TITLE" and "_ID" are part of the option texts here.
    long long k = 0, l = 0;
    if (options && SubcycleNumbers(options, &k, &l)) {
        // *CONTROL_SUBCYCLE_K_L: the numbers stand in the keyword line, no card follows.
        char word[] = "SUBCYCLE";
        const int row = MatchSubKeyword(word, control_group, control_extra);
        if (row >= 0) {
            constexpr int kind = kSubcycle / 1000;
            SetKindRead(kind);
            AppendNewIds();
            if (!EnsureDecodeRoom(6)) return 0;
            const long long record[] = {row + 1, 0, k, l, 0};
            std::memcpy(m_kwdDecodeMem, record, sizeof record);
            Create_DBNewEntity(InputIdOverride(kind, row + 1), kind, sizeof record, m_kwdDecodeMem);
            MergeNewIds(kind);
            return ReadHarbexFile1Line(m_line.data());
        }
    }
    GroupArgs a;
    int status = 0;
    if (!MatchWholeOption("CONTROL", control_group, control_extra, options, &a, &status)) return status;
    return ReadRouted(kControlRoutes, a);
}

int KwdSubsys::ReadHarbexController(char* options) {
    GroupArgs a;
    int status = 0;
    if (!MatchWholeOption("CONTROLLER", controller_group, controller_extra, options, &a, &status)) return status;
    return ReadRouted(kControllerRoutes, a);
}

// ---- Control readers ----------------------------------------------------------------------------

// The record of a control keyword (subkind, header flags, then its cards) is stored under the
// subkind as id.
void KwdSubsys::StoreControlRecord(const GroupArgs& a, int kind, long long slots) {
    Create_DBNewEntity(InputIdOverride(kind, a.subkind), kind, slots * 8, m_kwdDecodeMem);
}

int KwdSubsys::ReadControlData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int kind = kControlKind;  // the explicit-thermal rows that reach here are kept with the controls
    AppendNewIds();
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = StartRecord(a.subkind);
    const int n = row->ncard;
    if (n < 1 || !CardHasFields(row->cards[0])) {
        // A one-word switch: no card to read.
        if (!EnsureDecodeRoom(slot + 1)) return 0;
        m_kwdDecodeMem[slot++] = 0;
        StoreControlRecord(a, kind, slot);
        return ReadHarbexFile1Line(m_line.data());
    }
    int status = 1;
    int read = 0;
    for (; read < n; ++read) {
        int used = 0;
        status = ReadCardLine(row->cards[read], slot, &used);
        if (status <= 0) break;
        slot += used;
    }
    if (read == n) {
        StoreControlRecord(a, kind, slot);
        return ReadHarbexFile1Line(m_line.data());
    }
    // The data ended early: the cards not given take their defaults, except where a shorter
    // keyword is a form of its own.
    const int code = row->opcode;
    const bool keepShort =
        code == kSegmentsInAleCoupling || (code >= kImplicitAutoFirst && code <= kImplicitAutoLast && read == n - 1);
    if (!keepShort)
        for (int c = read; c < n; ++c) slot += FillCardDefaults(row->cards[c], slot);
    StoreControlRecord(a, kind, slot);
    return status;
}

int KwdSubsys::ReadControlOptionalCardData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int code = row->opcode;
    AppendNewIds();
    const int form3 = KwdUtility::GetForm3OptionCardListIp(code);
    const int optional = form3 >= 0 ? std::max(0, static_cast<int>(kwdform3_subkind[form3].col[1])) : 0;
    const int n = row->ncard;
    const int required = std::max(1, n - optional);
    const std::string opt = a.options ? a.options : "";
    if (!EnsureDecodeRoom(4)) return 0;
    const int header = std::max(2, KwdUtility::GetKindIdlocValue(a.kind, 2));
    long long slot = StartRecord(a.subkind, header);
    std::vector<std::string> taken;  // lines read, kept when the keyword is given up
    int status = 1;
    long long cap = -1;
    for (int c = 0; c < n; ++c) {
        int used = 0;
        const long long first = slot;
        status = ReadCardLine(row->cards[c], slot, &used);
        if (status <= 0) {
            if (c >= required) break;
            if (code == kDiscreteElement && c == 1 && cap == 0) {
                // Without capillary forces the liquid card may be left out: it takes its
                // defaults, every field blank, and the optional cards stay out.
                const KEYWORD_DATA& card = row->cards[1];
                const int used = FillCardDefaults(card, slot);
                if (used < 1) return status;
                unsigned long long blank = 0;
                for (int f = 0; f < card.nfield && f < 64; ++f) blank |= 1ULL << (63 - f);
                m_kwdDecodeMem[slot + used - 1] = static_cast<long long>(blank);
                slot += used;
                break;
            }
            if (CheckHarbexMissingData(row->cards, c, n - 1))
                HarbexKeywordError(KERR_MISSING_DATA, "CONTROL", opt, 0, 0);
            for (const std::string& line : taken) SaveUndefinedKeywordData(line.c_str(), 0);
            return status;
        }
        taken.emplace_back(m_line.data());
        slot += used;
        if (code == kDiscreteElement && c == 0 && row->cards[0].nfield >= 7) cap = m_kwdDecodeMem[first + 6];
    }
    StoreControlRecord(a, a.kind, slot);
    return status;
}

int KwdSubsys::ReadCRDynamicRelaxation(const GroupArgs& a) {
    // Card 1, then by IDRFLG: 3 or 6 the part-set card; 2 the count card and its part rows.
    const SUBKEYWORD* row = a.row;
    AppendNewIds();
    if (!EnsureDecodeRoom(4) || row->ncard < 4) return ReadControlData(a);
    long long slot = StartRecord(a.subkind);
    int used = 0;
    int status = ReadCardLine(row->cards[0], slot, &used);
    if (status <= 0) return status;  // no card: nothing to keep
    const long long idrflg = row->cards[0].nfield >= 8 ? m_kwdDecodeMem[slot + 7] : 0;
    slot += used;
    if (idrflg == 3 || idrflg == 6) {
        status = ReadCardLine(row->cards[1], slot, &used);
        if (status > 0) {
            slot += used;
            status = ReadHarbexFile1Line(m_line.data());
        }
    } else if (idrflg == 2) {
        // The count card follows card 1 directly, then its part rows; the mark in slot 1
        // tells the writer that part rows follow the count card.
        const long long countAt = slot;
        status = ReadCardLine(row->cards[2], slot, &used);
        if (status > 0) {
            slot += used;
            const long long np = m_kwdDecodeMem[countAt + 1];
            long long rows = 0;
            for (; rows < np; ++rows) {
                status = ReadCardLine(row->cards[3], slot, &used);
                if (status <= 0) break;
                slot += used;
            }
            if (rows > 0) m_kwdDecodeMem[1] = static_cast<long long>(65536ULL << kReaderMarkShift);
            if (status > 0) status = ReadHarbexFile1Line(m_line.data());
        }
    } else {
        status = ReadHarbexFile1Line(m_line.data());
    }
    StoreControlRecord(a, a.kind, slot);
    return status;
}
