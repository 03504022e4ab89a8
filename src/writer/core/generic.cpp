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

#include "model/model.h"
#include "reader/core/subsys.h"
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
bool RunsToNextKeyword(CardLayout layout) { return layout != CardLayout::FromHeader && layout != CardLayout::FromSlot2; }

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

void KwdOutput::GenericLoop(LoopForm form, const SUBKEYWORD* table, const std::string& group, int kind, int force,
                            int leading, long long first, long long last) {
    if (!m_model || !table) return;
    LoopState st;
    const int h = HeaderSlots(kind);
    const int tableRows = KwdUtility::GetKeywordSubkindCount(table);
    const bool gateFirst = form == LoopForm::LinkTitle || form == LoopForm::Link1;
    long long lastId = 0;
    for (long long i = first + 1; i <= last; ++i) {
        m_titlePos = 0;
        m_nameLine = 0;
        KwdDataGetTool tool(false);
        long long bytes = 0;
        int subsys = 0;
        long long* record = FetchForWrite(kind, i, tool, &bytes, &subsys);
        if (!record) continue;
        if (!SetOutputKwdFileWithSubid(subsys)) continue;
        const int rowIndex = kwdrec::SubkindOf(record[0]) - 1;
        if (rowIndex < 0 || rowIndex >= tableRows) continue;
        const SUBKEYWORD* row = &table[rowIndex];
        if (gateFirst && OutputCheckVersion(row)) continue;
        if (!ClaimWritten(kind, i)) continue;
        if (!gateFirst && OutputCheckVersion(row)) continue;
        OutputHarbexProject_SubsystemID(subsys);

        const int code = row->opcode;
        const bool titled = m_titlePos > 0 && !kwdrec::CountForm(kind);
        if (form == LoopForm::Title && code == kwcode::DualcesePart && titled && !m_dataQuery && m_mode != 4 && m_mode != 5 &&
            m_mode != 6 && m_mode < 8) {
            // A part the solver run made by itself is not written back.
            const char* title = reinterpret_cast<const char*>(record + m_titlePos);
            if (std::strncmp(title, "auto created", 13) == 0 && h + 2 < m_cardSlotEnd && record[h + 1] == 0 &&
                record[h + 2] == 0)
                continue;
        }
        if (form == LoopForm::ByLayout && kind == kind::Part && !m_dataQuery && m_cardSlotEnd > h + 1 &&
            std::memcmp(record + h, "auto created", 13) == 0)
            continue;  // a part the model made to hold elements without one is never written
        if (kind == kind::DualceseModel && !m_dataQuery && !DualceseModelNamesAnotherFile(row, record, m_cardSlotEnd))
            continue;  // the content of the files it names is in this output file already
        const bool fromHeader = form == LoopForm::Title || form == LoopForm::Link;
        const long long start = fromHeader ? h : (form == LoopForm::ByLayout ? -1 : 2);

        const LoopState saved = st;
        bool forced = false;
        auto body = [&]() {
            // Keyword line.
            bool lineDue;
            if (form == LoopForm::Kind || form == LoopForm::ByLayout) {
                const bool own = form == LoopForm::ByLayout &&
                                 (RunsToNextKeyword(static_cast<CardLayout>(CachedLayout(code).layout)) ||
                                  OneEntityPerKeyword(code));
                lineDue = titled || forced || KeywordLineDue(st, rowIndex, subsys, force != 0 || own);
            } else if (form == LoopForm::Title || form == LoopForm::Title2 || form == LoopForm::Title3) {
                lineDue = forced || KeywordLineDue(st, rowIndex, subsys, force != 0) ||
                          (m_titlePos != st.lastTitle && !m_anchorSameKind);
            } else if (form == LoopForm::LinkTitle) {
                lineDue = forced || !((m_exactIO && m_exactContinue && rowIndex == m_exactLastRow) || m_anchorSameKind);
            } else if (form == LoopForm::Link1) {
                lineDue = false;  // the ID-card writer decides
            } else {
                lineDue = forced || KeywordLineDue(st, rowIndex, subsys, force != 0);
            }
            if (lineDue && !forced) BeginKeywordLayout(code);
            if (lineDue) {
                const char* option = row->option;
                char caseOption[64];
                if (form == LoopForm::Kind && (code == kwcode::CaseBegin || code == kwcode::CaseEnd)) {
                    std::snprintf(caseOption, sizeof caseOption, "%s_%lld", option, i);
                    option = caseOption;
                }
                if ((form == LoopForm::Kind2 || form == LoopForm::Kind2_1) && code == kwcode::Case) {
                    OutputKeywordLine("", "CASE");
                } else if ((form == LoopForm::Kind2 || form == LoopForm::Kind2_1) && code == 1373001) {
                    OutputKeywordLine("", option);
                } else if (form == LoopForm::Title3) {
                    OutputKeywordLine(group, option, titled ? "_ID" : nullptr);
                } else if (titled && form != LoopForm::Link) {
                    OutputKeywordLine(group, option, "_TITLE");
                } else {
                    OutputKeywordLine(group, option);
                }
                RememberKeywordLine(st, rowIndex, subsys);
                if (titled && (form == LoopForm::Kind || form == LoopForm::ByLayout)) st = LoopState();
            }
            // Title line: with the keyword line, and for titled entities that continue a block.
            if (titled && form != LoopForm::Link && form != LoopForm::Link1 && form != LoopForm::Kind2 &&
                form != LoopForm::Kind2_1) {
                if (form == LoopForm::Title3) {
                    const int tform = KwdUtility::GetKindIdlocValue(kind, 3);
                    if (tform == 2 || tform == 1) {
                        const KEYWORD_CARD* card = tform == 2 ? boundary_title : define_title;
                        const int nf = tform == 2 ? 2 : 1;
                        const int saveName = m_nameLine;
                        m_nameLine = 0;
                        m_titleFlag = 1;
                        EncodeHarbexCard(nf, card, record + m_titlePos, reinterpret_cast<double*>(record + m_titlePos),
                                         m_titlePos, m_recordSlots - m_titlePos);
                        m_titleFlag = 0;
                        m_nameLine = saveName;
                        OutputLineBuffer();
                    } else {
                        OutputTitleLine(record);
                    }
                } else {
                    OutputTitleLine(record);
                }
                m_titleFlag = 0;
            }

            // Cards.
            const long long end = m_cardSlotEnd;
            switch (form) {
            case LoopForm::Kind:
                if (code == kwcode::ConstrainedNodeInterpolation || code == kwcode::ConstrainedImmersedInSpg)
                    OutputHarbexKeywordGroup2(row, end - 2, record + 2, 1, 2);
                else
                    OutputHarbexKeywordGroup(row, end - 2, record + 2, 2);
                break;
            case LoopForm::Title:
                OutputHarbexKeywordGroup(row, end - start, record + start, start);
                break;
            case LoopForm::Kind2:
            case LoopForm::Kind2_1: {
                int lead = leading;
                if (code == kwcode::ElementLancing || code == kwcode::FatigueLoadstep) lead = 0;
                else if (code == kwcode::ModuleUse) lead = 1;
                else if (leading == -1 || !RepeatsCards(static_cast<CardLayout>(CachedLayout(code).layout)))
                    lead = row->ncard;  // read as a fixed card list: nothing repeats
                if (form == LoopForm::Kind2)
                    OutputHarbexKeywordGroup2(row, end - 2, record + 2, lead, 2);
                else
                    OutputHarbexKeywordGroup2_1(row, end - 2, record + 2, lead, 2);
                break;
            }
            case LoopForm::Title2:
                OutputHarbexKeywordGroup2(row, end - 2, record + 2, leading, 2);
                break;
            case LoopForm::Title3:
                OutputHarbexKeywordGroup2(row, end - 2, record + 2, row->ncard, 2);
                break;
            case LoopForm::Link:
                OutputHarbexKeywordLink(row, end - start, row->ncard, record + start, 0, start);
                break;
            case LoopForm::LinkTitle:
                OutputHarbexKeywordLink(row, end - 2, row->ncard, record + 2, 0, 2);
                break;
            case LoopForm::Link1: {
                const long long id = end > 2 ? (record[2] & 0xFFFFFFFFLL) : 0;
                if (forced) BeginKeywordLayout(code, m_layout);
                const int idSlots = OutputHarbexIDCard1(group, row, end, record, 2, force || forced, st.lastRow,
                                                        st.lastSubsys, lastId != 0 ? 1 : 0, st.lastBlock);
                const long long from = 2 + idSlots + 1;
                // The cards after the ID card; a variant whose cards repeat (read as complete
                // groups) writes every group it holds.
                auto cards = [&]() {
                    const VariantLayoutCache& lay = CachedLayout(code);
                    const CardLayout l = static_cast<CardLayout>(lay.layout);
                    if ((l == CardLayout::RepeatCard || l == CardLayout::RepeatBlock) && lay.fixed >= 1) {
                        const SUBKEYWORD rest{row->ncard - 1, row->opcode, row->option, row->cards + 1};
                        OutputHarbexKeywordGroup2_1(&rest, end - from, record + from, lay.fixed - 1, from);
                    } else {
                        OutputHarbexKeywordLink(row, end - from, row->ncard, record + from, 1, from);
                    }
                };
                if (id == 0 && lastId == 0) {
                    const int saveSuppress = m_commentSuppress, saveVName = m_writeVName, saveName = m_nameLine;
                    m_commentSuppress = 1;
                    m_writeVName = 0;
                    m_nameLine = 0;
                    cards();
                    m_commentSuppress = saveSuppress;
                    m_writeVName = saveVName;
                    m_nameLine = saveName;
                } else {
                    cards();
                }
                RememberKeywordLine(st, rowIndex, subsys);
                break;
            }
            case LoopForm::ByLayout:
                WriteCardsByLayout(row, record, end);
                break;
            }
        };
        BeginEntity();
        body();
        while (!EndEntity()) {
            // A value did not fit: write the entity again in the next wider layout.
            m_layout = NextLayout(code);
            st = saved;
            forced = true;
            m_nameLine = 1;
            BeginEntity();
            body();
        }
        if (form == LoopForm::Link1) lastId = m_cardSlotEnd > 2 ? (record[2] & 0xFFFFFFFFLL) : 0;
    }
    m_nameLine = 1;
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
        if (code / 1000 == 1421)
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
