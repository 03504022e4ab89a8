// KwdOutput: the generic entity loops. Each walks a range of one kind's
// entities in internal order: fetch, output file, written flag, version gate,
// keyword line when the keyword changes, then the cards through a card-sequence
// writer. The loops differ in their keyword-line forms, in what makes a new
// keyword line due and in the card writer they end in; they share one body,
// driven by the form.
//
// Each entity is written inside an entity bracket: when one of its values does
// not fit its field, the entity is written again after a keyword line of a
// wider layout (" %" or " +").
#include <cstring>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

int HeaderSlots(int kind) {
    int h = KwdUtility::GetKindIdlocValue(kind, 2);
    return h > 0 ? h : 0;
}

}  // namespace

namespace {

// How the generic reader lays out the cards of a variant, and so how they are written back.
enum class CardLayout { Counted, ByValues, Blocks, RepeatCard, RepeatBlock, FromHeader, FromSlot2 };

struct VariantLayout {
    int code = 0;
    CardLayout layout = CardLayout::FromSlot2;
    int fixed = 0;  // cards before the repeated card or block
};

VariantLayout LayoutOfVariant(int code) {
    VariantLayout v;
    v.code = code;
    const int kind = code / 1000;
    int firstRepeated = 0, blockCards = 0;
    if (code == kwcode::DefineNurbsCurve || code == kwcode::DefineAlebagInflator) {
        v.layout = CardLayout::Counted;
    } else if (code == kwcode::DefineElementGeneralizedShell) {
        // Listed with a repeated block, but read as its card list once.
        v.layout = CardLayout::FromSlot2;
    } else if (KwdUtility::GetForm1TableListVlaue(code, &firstRepeated, &blockCards) >= 0) {
        int a = 0, b = 0, c8 = 0, c9 = 0, c22 = 0;
        v.fixed = firstRepeated - 1;
        if (KwdUtility::GetForm16TableListValue(code, &a, &b, &c8, &c9, &c22) >= 0)
            v.layout = CardLayout::Blocks;
        else if (KwdUtility::GetKindIdlocValue(kind, 1) < 0 && blockCards <= 1)
            v.layout = CardLayout::RepeatCard;
        else
            v.layout = CardLayout::RepeatBlock;
    } else if (KwdUtility::GetForm3OptionCardListIp(code) >= 0 || KwdUtility::GetKindIdlocValue(kind, 1) >= 0) {
        v.layout = CardLayout::FromHeader;
    }
    return v;
}

// A variant whose cards repeat up to the next keyword line: each entity needs a keyword
// line of its own.
bool RunsToNextKeyword(CardLayout layout) {
    return layout != CardLayout::FromHeader && layout != CardLayout::FromSlot2;
}

bool RepeatsCards(CardLayout layout) { return layout == CardLayout::RepeatCard || layout == CardLayout::RepeatBlock; }

// Variants whose reader takes one entity and then looks for the next keyword line:
// *DEFINE_DE_HBOND and *DEFINE_DE_TO_SURFACE_COUPLING(_TRANSDUCER).
bool OneEntityPerKeyword(int code) {
    return code == kwcode::DefineDeHbond || code == kwcode::DefineDeToSurfaceCoupling ||
           code == kwcode::DefineDeToSurfaceCouplingTransducer;
}

}  // namespace

bool KwdOutput::KeywordLineDue(const LoopState& st, int row, int subsys, bool force) const {
    bool due = force || subsys != st.lastSubsys || row != st.lastRow || m_blockFlag != st.lastBlock;
    if (due && !force && m_exactIO && m_exactContinue && row == m_exactLastRow) due = false;
    if (m_anchorSameKind) due = false;
    return due;
}

void KwdOutput::RememberKeywordLine(LoopState& st, int row, int subsys) {
    st.lastBlock = m_blockFlag;
    st.lastRow = row;
    st.lastSubsys = subsys;
    st.lastTitle = m_titlePos;
    if (m_exactIO) m_exactLastRow = row;
}

// The walk of one generic loop: its form and arguments, and what the keyword lines written
// so far were.
struct KwdOutput::LoopJob {
    LoopForm form;
    const std::string& group;
    int kind;
    int force;
    int leading;
    int h;  // header slots of the kind
    LoopState st;
    long long lastId = 0;  // the id of the entity before (ID-card form)
};

void KwdOutput::GenericLoop(LoopForm form, const SUBKEYWORD* table, const std::string& group, int kind, int force,
                            int leading, long long first, long long last) {
    if (!table) return;
    LoopJob job{form, group, kind, force, leading, HeaderSlots(kind), LoopState()};
    const bool gateFirst = form == LoopForm::LinkTitle || form == LoopForm::Link1;
    WalkRules rules{{Step::File, Step::Row, Step::Claim, Step::Gate, Step::Project}};
    if (gateFirst) rules.steps = {Step::File, Step::Row, Step::Gate, Step::Claim, Step::Project};
    rules.clearTitle = true;
    rules.nameLinesOff = true;
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) { WriteLoopEntity(job, e); });
    m_nameLine = 1;
}

// One entity inside an entity bracket: when a value does not fit, it is written again in the
// next wider layout, after a keyword line of its own.
inline void KwdOutput::WriteLoopEntity(LoopJob& job, const Writable& e) {
    const bool titled = m_titlePos > 0 && !kwdrec::CountForm(job.kind);
    if (LoopPassesOver(job, e, titled)) return;
    const LoopState saved = job.st;
    BeginEntity();
    WriteLoopBody(job, e, titled, false);
    while (!EndEntity()) {
        m_layout = NextLayout(e.row->opcode);
        job.st = saved;
        m_nameLine = 1;
        BeginEntity();
        WriteLoopBody(job, e, titled, true);
    }
    if (job.form == LoopForm::Link1) job.lastId = m_cardSlotEnd > 2 ? (e.record[2] & 0xFFFFFFFFLL) : 0;
}

// Entities the model made itself, and file references whose content is written here already.
inline bool KwdOutput::LoopPassesOver(const LoopJob& job, const Writable& e, bool titled) {
    const long long* record = e.record;
    const int h = job.h;
    if (job.form == LoopForm::Title && e.row->opcode == kwcode::DualcesePart && titled && !m_dataQuery && m_mode != 4 &&
        m_mode != 5 && m_mode != 6 && m_mode < 8) {
        // A part the solver run made by itself is not written back.
        const char* title = reinterpret_cast<const char*>(record + m_titlePos);
        if (std::strncmp(title, "auto created", 13) == 0 && h + 2 < m_cardSlotEnd && record[h + 1] == 0 &&
            record[h + 2] == 0)
            return true;
    }
    if (job.form == LoopForm::ByLayout && job.kind == kind::Part && !m_dataQuery && m_cardSlotEnd > h + 1 &&
        std::memcmp(record + h, "auto created", 13) == 0)
        return true;  // a part the model made to hold elements without one is never written
    // A *DUALCESE model entity whose files' content is in this output file already.
    return job.kind == kind::DualceseModel && !m_dataQuery &&
           !DualceseModelNamesAnotherFile(e.row, record, m_cardSlotEnd);
}

inline void KwdOutput::WriteLoopBody(LoopJob& job, const Writable& e, bool titled, bool forced) {
    const bool lineDue = LoopLineDue(job, e, titled, forced);
    if (lineDue && !forced) BeginKeywordLayout(e.row->opcode);
    if (lineDue) WriteLoopKeywordLine(job, e, titled);
    // Title line: with the keyword line, and for titled entities that continue a block.
    const LoopForm form = job.form;
    if (titled && form != LoopForm::Link && form != LoopForm::Link1 && form != LoopForm::Kind2 &&
        form != LoopForm::Kind2_1) {
        if (form == LoopForm::Title3)
            WriteTitle3Line(job.kind, e.record);
        else
            OutputTitleLine(e.record);
        m_titleFlag = 0;
    }
    WriteLoopCards(job, e, forced);
}

// What makes a new keyword line due differs between the loop forms.
inline bool KwdOutput::LoopLineDue(const LoopJob& job, const Writable& e, bool titled, bool forced) {
    const bool force = job.force != 0;
    switch (job.form) {
        case LoopForm::Kind:
        case LoopForm::ByLayout: {
            const int code = e.row->opcode;
            const bool own =
                job.form == LoopForm::ByLayout &&
                (RunsToNextKeyword(static_cast<CardLayout>(CachedLayout(code).layout)) || OneEntityPerKeyword(code));
            return titled || forced || KeywordLineDue(job.st, e.rowIndex, e.subsys, force || own);
        }
        case LoopForm::Title:
        case LoopForm::Title2:
        case LoopForm::Title3:
            return forced || KeywordLineDue(job.st, e.rowIndex, e.subsys, force) ||
                   (m_titlePos != job.st.lastTitle && !m_anchorSameKind);
        case LoopForm::LinkTitle:
            return forced || !((m_exactIO && m_exactContinue && e.rowIndex == m_exactLastRow) || m_anchorSameKind);
        case LoopForm::Link1:
            return false;  // the ID-card writer decides
        default:
            return forced || KeywordLineDue(job.st, e.rowIndex, e.subsys, force);
    }
}

void KwdOutput::WriteLoopKeywordLine(LoopJob& job, const Writable& e, bool titled) {
    const LoopForm form = job.form;
    const int code = e.row->opcode;
    const char* option = e.row->option;
    char caseOption[64];
    if (form == LoopForm::Kind && (code == kwcode::CaseBegin || code == kwcode::CaseEnd)) {
        std::snprintf(caseOption, sizeof caseOption, "%s_%lld", option, e.index);
        option = caseOption;
    }
    const bool kind2 = form == LoopForm::Kind2 || form == LoopForm::Kind2_1;
    if (kind2 && code == kwcode::Case)
        OutputKeywordLine("", "CASE");
    else if (kind2 && code == 1373001)
        OutputKeywordLine("", option);
    else if (form == LoopForm::Title3)
        OutputKeywordLine(job.group, option, titled ? "_ID" : nullptr);
    else if (titled && form != LoopForm::Link)
        OutputKeywordLine(job.group, option, "_TITLE");
    else
        OutputKeywordLine(job.group, option);
    RememberKeywordLine(job.st, e.rowIndex, e.subsys);
    if (titled && (form == LoopForm::Kind || form == LoopForm::ByLayout)) job.st = LoopState();
}

// The title of an "_ID" form: the kind's own title card, or the plain title line.
void KwdOutput::WriteTitle3Line(int kind, long long* record) {
    const int tform = KwdUtility::GetKindIdlocValue(kind, 3);
    if (tform != 2 && tform != 1) {
        OutputTitleLine(record);
        return;
    }
    const KEYWORD_CARD* card = tform == 2 ? boundary_title : define_title;
    const int nf = tform == 2 ? 2 : 1;
    const int saveName = m_nameLine;
    m_nameLine = 0;
    m_titleFlag = 1;
    EncodeHarbexCard(nf, card, record + m_titlePos, reinterpret_cast<double*>(record + m_titlePos), m_titlePos,
                     m_recordSlots - m_titlePos);
    m_titleFlag = 0;
    m_nameLine = saveName;
    OutputLineBuffer();
}

// The cards, through the card-sequence writer of the loop form.
inline void KwdOutput::WriteLoopCards(LoopJob& job, const Writable& e, bool forced) {
    const SUBKEYWORD* row = e.row;
    long long* record = e.record;
    const int code = row->opcode;
    const long long end = m_cardSlotEnd;
    const long long h = job.h;
    switch (job.form) {
        case LoopForm::Kind:
            if (code == kwcode::ConstrainedNodeInterpolation || code == kwcode::ConstrainedImmersedInSpg)
                OutputHarbexKeywordGroup2(row, end - 2, record + 2, 1, 2);
            else
                OutputHarbexKeywordGroup(row, end - 2, record + 2, 2);
            break;
        case LoopForm::Title:
            OutputHarbexKeywordGroup(row, end - h, record + h, h);
            break;
        case LoopForm::Kind2:
        case LoopForm::Kind2_1: {
            int lead = job.leading;
            if (code == kwcode::ElementLancing || code == kwcode::FatigueLoadstep)
                lead = 0;
            else if (code == kwcode::ModuleUse)
                lead = 1;
            else if (job.leading == -1 || !RepeatsCards(static_cast<CardLayout>(CachedLayout(code).layout)))
                lead = row->ncard;  // read as a fixed card list: nothing repeats
            if (job.form == LoopForm::Kind2)
                OutputHarbexKeywordGroup2(row, end - 2, record + 2, lead, 2);
            else
                OutputHarbexKeywordGroup2_1(row, end - 2, record + 2, lead, 2);
            break;
        }
        case LoopForm::Title2:
            OutputHarbexKeywordGroup2(row, end - 2, record + 2, job.leading, 2);
            break;
        case LoopForm::Title3:
            OutputHarbexKeywordGroup2(row, end - 2, record + 2, row->ncard, 2);
            break;
        case LoopForm::Link:
            OutputHarbexKeywordLink(row, end - h, row->ncard, record + h, 0, h);
            break;
        case LoopForm::LinkTitle:
            OutputHarbexKeywordLink(row, end - 2, row->ncard, record + 2, 0, 2);
            break;
        case LoopForm::Link1:
            WriteIdCardForm(job, e, forced);
            break;
        case LoopForm::ByLayout:
            WriteCardsByLayout(row, record, end);
            break;
    }
}

// The ID card (its writer decides the keyword line), then the cards after it. An entity
// without an id after one without an id continues the block: no lines above its cards.
void KwdOutput::WriteIdCardForm(LoopJob& job, const Writable& e, bool forced) {
    const SUBKEYWORD* row = e.row;
    long long* record = e.record;
    const int code = row->opcode;
    const long long end = m_cardSlotEnd;
    const long long id = end > 2 ? (record[2] & 0xFFFFFFFFLL) : 0;
    if (forced) BeginKeywordLayout(code, m_layout);
    LoopState& st = job.st;
    const int idSlots = OutputHarbexIDCard1(job.group, row, end, record, 2, job.force || forced, st.lastRow,
                                            st.lastSubsys, job.lastId != 0 ? 1 : 0, st.lastBlock);
    const long long from = 2 + idSlots + 1;
    if (id == 0 && job.lastId == 0) {
        const int saveSuppress = m_commentSuppress, saveVName = m_writeVName, saveName = m_nameLine;
        m_commentSuppress = 1;
        m_writeVName = 0;
        m_nameLine = 0;
        WriteCardsAfterId(row, record, from, end);
        m_commentSuppress = saveSuppress;
        m_writeVName = saveVName;
        m_nameLine = saveName;
    } else {
        WriteCardsAfterId(row, record, from, end);
    }
    RememberKeywordLine(st, e.rowIndex, e.subsys);
}

// The cards after the ID card; a variant whose cards repeat (read as complete groups)
// writes every group it holds.
void KwdOutput::WriteCardsAfterId(const SUBKEYWORD* row, long long* record, long long from, long long end) {
    const VariantLayoutCache& lay = CachedLayout(row->opcode);
    const CardLayout l = static_cast<CardLayout>(lay.layout);
    if ((l == CardLayout::RepeatCard || l == CardLayout::RepeatBlock) && lay.fixed >= 1) {
        const SUBKEYWORD rest{row->ncard - 1, row->opcode, row->option, row->cards + 1};
        OutputHarbexKeywordGroup2_1(&rest, end - from, record + from, lay.fixed - 1, from);
    } else {
        OutputHarbexKeywordLink(row, end - from, row->ncard, record + from, 1, from);
    }
}

// Cards of a variant laid out as the generic reader stores it.
const KwdOutput::VariantLayoutCache& KwdOutput::CachedLayout(int code) {
    // Consecutive entities mostly share their variant: the table lookups are made once.
    if (m_variantLayout.code != code) {
        VariantLayout v = LayoutOfVariant(code);
        if (HasCountedCards(code)) v.layout = CardLayout::ByValues;  // its card counts stand in its values
        m_variantLayout.code = code;
        m_variantLayout.layout = static_cast<int>(v.layout);
        m_variantLayout.fixed = v.fixed;
    }
    return m_variantLayout;
}

void KwdOutput::WriteCardsByLayout(const SUBKEYWORD* row, long long* record, long long end) {
    const VariantLayoutCache& last = CachedLayout(row->opcode);
    const int code = row->opcode;
    switch (static_cast<CardLayout>(last.layout)) {
        case CardLayout::Counted:
            OutputHarbexKeywordGroup3_1(code, end, record);
            break;
        case CardLayout::ByValues:
            WriteCountedCards(row, end, record);
            break;
        case CardLayout::Blocks:
            WriteLayoutBlocks(row, end, record, false, -1, -1);
            break;
        case CardLayout::RepeatCard:
            OutputHarbexKeywordGroup2(row, end - 2, record + 2, last.fixed, 2);
            break;
        case CardLayout::RepeatBlock:
            OutputHarbexKeywordGroup2_1(row, end - 2, record + 2, last.fixed, 2);
            break;
        case CardLayout::FromHeader: {
            const long long h = HeaderSlots(code / 1000);
            OutputHarbexKeywordGroup(row, end - h, record + h, h);
            break;
        }
        case CardLayout::FromSlot2:
            if (code / 1000 == kind::DualceseModel)
                WriteDualceseModelNames(row, record, end);
            else
                OutputHarbexKeywordGroup(row, end - 2, record + 2, 2);
            break;
    }
}

void KwdOutput::OutputHarbexGeneralKind(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                        long long first, long long last) {
    GenericLoop(LoopForm::Kind, table, group, kind, force, 0, first, last);
}

void KwdOutput::OutputHarbexGeneralTitle(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                         long long first, long long last) {
    GenericLoop(LoopForm::Title, table, group, kind, force, 0, first, last);
}

void KwdOutput::OutputHarbexGeneralKind2(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                         int leading, long long first, long long last) {
    GenericLoop(LoopForm::Kind2, table, group, kind, force, leading, first, last);
}

void KwdOutput::OutputHarbexGeneralKind2_1(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                           int leading, long long first, long long last) {
    GenericLoop(LoopForm::Kind2_1, table, group, kind, force, leading, first, last);
}

void KwdOutput::OutputHarbexGeneralTitle2(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                          int leading, long long first, long long last) {
    GenericLoop(LoopForm::Title2, table, group, kind, force, leading, first, last);
}

void KwdOutput::OutputHarbexGeneralTitle3(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                          long long first, long long last) {
    GenericLoop(LoopForm::Title3, table, group, kind, force, 0, first, last);
}

void KwdOutput::OutputHarbexGeneralLink(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                        long long first, long long last) {
    GenericLoop(LoopForm::Link, table, group, kind, force, 0, first, last);
}

void KwdOutput::OutputHarbexGeneralLinkTitle(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                             long long first, long long last) {
    GenericLoop(LoopForm::LinkTitle, table, group, kind, force, 0, first, last);
}

void KwdOutput::OutputHarbexGeneralLink1(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                         long long first, long long last) {
    GenericLoop(LoopForm::Link1, table, group, kind, force, 0, first, last);
}

void KwdOutput::OutputHarbexGenericByLayout(const SUBKEYWORD* table, const std::string& group, int kind,
                                            long long first, long long last) {
    GenericLoop(LoopForm::ByLayout, table, group, kind, 0, 0, first, last);
}
