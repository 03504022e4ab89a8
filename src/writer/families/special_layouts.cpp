// KwdOutput: the keywords whose card layouts the generic loops cannot follow:
// an optional ID card before the card list (guided and NURBS contacts), a
// leading card before a repeated pair (*LOAD_SSA), a fixed order between two
// variants (*DEFINE_FUNCTION), a title before counted blocks (inflators, NURBS
// curves), repeated cards whose counts stand in an earlier card
// (*DEFORMABLE_TO_RIGID_AUTOMATIC), an id card written only under "_ID"
// (adaptive definitions), card pairs whose second line is marked by '&' (SPH
// couplings), and the cards of *MAT_RIGID for the material writer.
//
// Each entity is written inside an entity bracket: when one of its values does
// not fit its field, it is written again after a keyword line of a wider layout.
#include <algorithm>
#include <cstring>

#include "schema/airbag_particle_cards.h"
#include "schema/contact_cards.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

constexpr int kLoadSsa = kwcode::LoadSsa;
constexpr int kFunction = kwcode::DefineFunction, kFunctionTabulated = kwcode::DefineFunctionTabulated;
constexpr int kNurbsCurve = kwcode::DefineNurbsCurve;
constexpr int kDeformableAutomatic = kwcode::DeformableToRigidAutomatic;
constexpr int kAdaptiveToDes = kwcode::DefineAdaptiveSolidToDes, kSphDeCoupling = kwcode::DefineSphDeCoupling;
constexpr int kSphToSphCoupling = kwcode::DefineSphToSphCoupling;

int CardSlots(const KEYWORD_DATA& card) { return KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield); }

bool HasFields(const KEYWORD_DATA& card) { return card.fields && card.nfield > 0; }

}  // namespace

template <class Body>
void KwdOutput::WriteEntityBracketed(int code, bool keywordLineDue, Body body) {
    if (keywordLineDue) BeginKeywordLayout(code);
    BeginEntity();
    body(false);
    while (!EndEntity()) {
        // A value did not fit: the entity again, after a keyword line of a wider layout.
        m_layout = NextLayout(code);
        m_nameLine = 1;
        BeginEntity();
        body(true);
    }
}

// ---- *MAT_RIGID ------------------------------------------------------------------------------------

long long KwdOutput::OutputMaterialRigid(const SUBKEYWORD* row, long long slotCount, long long* slots,
                                         double* sameSlots, int cardCount, long long base) {
    (void)sameSlots;
    // The card list walk takes the alternative second card of *MAT_RIGID by its value.
    return OutputHarbexKeywordLink(row, slotCount, cardCount, slots, 0, base);
}

// ---- Guided and NURBS contacts: an optional ID card, then the card list ---------------------------

void KwdOutput::OutputContactWithIdCard(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                        long long last) {
    if (!table) return;
    int lastSubsys = -1, lastRow = -1, lastBlock = 0;
    WalkRules rules{{Step::File, Step::Claim, Step::Row, Step::Project}, 1};
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const int rowIndex = e.rowIndex, subsys = e.subsys;
        // "$#" lines stand above the first entity of a run of one option in one file.
        const bool sameRun = subsys == lastSubsys && rowIndex == lastRow && m_blockFlag == lastBlock;
        if (m_exactIO) m_exactLastRow = rowIndex;
        const long long slots = GetCardSlotEnd();
        const KEYWORD_DATA& idCard = row->cards[0];
        const long long m = CardSlots(idCard);
        WriteEntityBracketed(row->opcode, true, [&](bool again) {
            m_nameLine = sameRun && !again ? 0 : 1;
            const int nameLine = m_nameLine;
            const bool hasId = slots > 2 && (record[2] & 0xFFFFFFFFLL) != 0;
            OutputKeywordLine(group, row->option, hasId ? "_ID" : nullptr);
            m_nameLine = nameLine;
            if (hasId) WriteOneCard(idCard.nfield, idCard.fields, record, 2, 0, slots);
            if (2 + m + 1 <= slots) OutputHarbexKeywordLink(row, slots - (m + 3), row->ncard, record + m + 3, 1, m + 3);
        });
        lastSubsys = subsys;
        lastRow = rowIndex;
        lastBlock = m_blockFlag;
    });
    m_nameLine = 1;
}

void KwdOutput::OutputHarbexContactGuidedData(const SUBKEYWORD* table, const std::string& group, int kind,
                                              long long first, long long last) {
    OutputContactWithIdCard(table, group, kind, first, last);
}

void KwdOutput::OutputHarbexContactNurbsData(const SUBKEYWORD* table, const std::string& group, int kind,
                                             long long first, long long last) {
    OutputContactWithIdCard(table, group, kind, first, last);
}

// ---- *LOAD_SSA ---------------------------------------------------------------------------------------

void KwdOutput::OutputHarbexLoadSSA(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                    long long last) {
    if (!table) return;
    // A variant newer than the output version stays unwritten, and unmarked.
    WalkRules rules{{Step::Unwritten, Step::File, Step::Row, Step::Gate, Step::Claim, Step::Project}};
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const long long slots = GetCardSlotEnd();
        if (slots < 3) return;
        const int code = row->opcode;
        WriteEntityBracketed(code, true, [&](bool) {
            OutputKeywordLine(group, row->option);
            if (code == kLoadSsa)
                OutputHarbexKeywordGroup2_1(row, slots - 2, record + 2, 1, 2);
            else if (code == kwcode::LoadVolumeLoss || code == kwcode::LoadPze)
                OutputHarbexKeywordGroup2_1(row, slots - 2, record + 2, 0, 2);
        });
    });
    m_nameLine = 1;
}

// ---- *LOAD_MOVING_PRESSURE: its last data line is a card of its own ---------------------------------

void KwdOutput::OutputHarbexLoadMovingPressure(const SUBKEYWORD* table, const std::string& group, int kind,
                                               long long first, long long last) {
    if (!table) return;
    const long long h = KwdUtility::GetKindIdlocValue(kind, 2);
    WalkRules rules{{Step::File, Step::Claim, Step::Row, Step::Gate, Step::Project}, 3};
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const long long slots = GetCardSlotEnd();
        WriteEntityBracketed(row->opcode, true, [&](bool) {
            OutputKeywordLine(group, row->option);
            long long pos = h > 2 ? h : 3;
            auto card = [&](const KEYWORD_DATA& k) {
                if (pos + CardSlots(k) + 1 > slots) return false;
                pos += WriteOneCard(k.nfield, k.fields, record, pos, 0, slots);
                m_nameLine = 0;
                return true;
            };
            // LOADID, the repeated lines (their count in slot 2), then the last card.
            bool go = card(row->cards[0]);
            for (long long r = 0; go && r < record[2]; ++r) go = card(row->cards[1]);
            if (go) card(row->cards[row->ncard - 1]);
            m_nameLine = 1;
        });
    });
    m_nameLine = 1;
}

// ---- *DEFINE_FUNCTION: the tabulated functions first -----------------------------------------------

void KwdOutput::OutputHarbexDefineFunctionData(const SUBKEYWORD* table, const std::string& group, int kind,
                                               long long first, long long last) {
    if (!table) return;
    const WalkRules rules{{Step::Row, Step::File, Step::Gate, Step::Claim, Step::Project}};
    for (int code : {kFunctionTabulated, kFunction}) {
        auto ofCode = [code](const SUBKEYWORD* row, long long) { return row && row->opcode == code; };
        ForEachWritable(table, kind, first, last, rules, ofCode, [&](const Writable& e) {
            const long long slots = GetCardSlotEnd();
            WriteEntityBracketed(code, true, [&](bool) {
                OutputKeywordLine(group, e.row->option);
                OutputHarbexKeywordGroup3(code, slots, e.record);
            });
        });
    }
    m_nameLine = 1;
}

// ---- Inflators and NURBS curves: title, then counted blocks -----------------------------------------

void KwdOutput::OutputTitledCountedBlocks(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                          long long last, bool everyEntity) {
    if (!table) return;
    int lastSubsys = -1, lastRow = -1, lastBlock = 0, lastTitle = -1;
    WalkRules rules{{Step::File, Step::Claim, Step::Row, Step::Gate, Step::Project}};
    rules.nameLinesOff = true;
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const int rowIndex = e.rowIndex, subsys = e.subsys;

        const int titlePos = GetTitlePosition();
        bool due = everyEntity || subsys != lastSubsys || rowIndex != lastRow || m_blockFlag != lastBlock ||
                   titlePos != lastTitle;
        if (due && !everyEntity && (m_anchorSameKind || (m_exactIO && m_exactContinue && rowIndex == m_exactLastRow)))
            due = false;
        const long long slots = GetCardSlotEnd();  // the title block is not among the cards
        WriteEntityBracketed(row->opcode, due, [&](bool again) {
            if (due || again) {
                OutputKeywordLine(group, row->option, titlePos > 0 ? "_TITLE" : nullptr);
                lastSubsys = subsys;
                lastRow = rowIndex;
                lastBlock = m_blockFlag;
                lastTitle = titlePos;
            }
            if (titlePos > 0) OutputTitleLine(record);
            OutputHarbexKeywordGroup3_1(row->opcode, slots, record);
        });
        if (m_exactIO && due) m_exactLastRow = rowIndex;
    });
    m_nameLine = 1;
}

void KwdOutput::OutputHarbexDefineAlebagInflatorData(const SUBKEYWORD* table, const std::string& group, int kind,
                                                     long long first, long long last) {
    // One inflator per keyword line: the reader takes one and reads no further data lines.
    OutputTitledCountedBlocks(table, group, kind, first, last, true);
}

void KwdOutput::OutputHarbexDefineNurbsCurveData(const SUBKEYWORD* table, const std::string& group, int kind,
                                                 long long first, long long last) {
    OutputTitledCountedBlocks(table, group, kind, first, last, true);
}

// ---- *DEFORMABLE_TO_RIGID ------------------------------------------------------------------------

void KwdOutput::OutputHarbexDeformable(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                       long long last) {
    if (!table) return;
    WalkRules rules{{Step::File, Step::Claim, Step::Row, Step::Gate, Step::Project}, 0};
    rules.nameLinesOff = true;
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const long long slots = GetCardSlotEnd();
        WriteEntityBracketed(row->opcode, true, [&](bool) {
            OutputKeywordLine(group, row->option);
            long long pos = 2;
            // Writes `times` copies of card c; false once the record has no room for one.
            auto cards = [&](int c, long long times) {
                if (c >= row->ncard || !HasFields(row->cards[c])) return true;
                const KEYWORD_DATA& card = row->cards[c];
                const int saveName = m_nameLine;
                for (long long t = 0; t < times; ++t) {
                    if (!WriteCardIfRoom(card, record, &pos, slots)) return false;
                    m_nameLine = 0;
                }
                m_nameLine = saveName;
                return true;
            };
            if (row->opcode == kDeformableAutomatic && row->ncard >= 4) {
                // The counts of the two repeated cards are D2R and R2D of the second card.
                const long long second = 2 + CardSlots(row->cards[0]) + 1;
                auto count = [&](long long at) { return at < slots ? static_cast<int>(record[at] & 0xFFFFFFFFLL) : 0; };
                const long long d2r = count(second + 4), r2d = count(second + 5);
                if (cards(0, 1) && cards(1, 1) && cards(2, d2r > 0 ? d2r : 0)) cards(3, r2d > 0 ? r2d : 0);
                return;
            }
            for (int c = 0; c < row->ncard; ++c)
                if (!cards(c, 1)) break;
        });
    });
    m_nameLine = 1;
}

// ---- *DEFINE_ADAPTIVE_...: the id card only under "_ID" --------------------------------------------

void KwdOutput::OutputHarbexDefineAdaptiveData(const SUBKEYWORD* table, const std::string& group, int kind,
                                               long long first, long long last) {
    if (!table) return;
    int lastSubsys = -1, lastRow = -1, lastBlock = 0;
    WalkRules rules{{Step::File, Step::Row, Step::Gate, Step::Claim, Step::Project}, 2};
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const int rowIndex = e.rowIndex, subsys = e.subsys;
        const bool sameRun = (subsys == lastSubsys && rowIndex == lastRow && m_blockFlag == lastBlock) ||
                             m_anchorSameKind || (m_exactIO && m_exactContinue && rowIndex == m_exactLastRow);
        if (m_exactIO) m_exactLastRow = rowIndex;
        const long long slots = GetCardSlotEnd();
        const KEYWORD_DATA& idCard = row->cards[0];
        const KEYWORD_DATA& main = row->cards[1];
        const long long second = 2 + CardSlots(idCard) + 1;
        // Without an id or a heading the reader filled the id card from its defaults.
        const bool idForm =
            slots > 3 && ((record[2] & 0xFFFFFFFFLL) > 0 || reinterpret_cast<const char*>(record + 3)[0]);
        WriteEntityBracketed(row->opcode, true, [&](bool again) {
            OutputKeywordLine(group, row->option, idForm ? "_ID" : nullptr);
            m_nameLine = sameRun && !again ? 0 : 1;
            const int nameLine = m_nameLine;
            if (idForm) WriteOneCard(idCard.nfield, idCard.fields, record, 2, 0, slots);
            m_nameLine = nameLine;
            if (second + CardSlots(main) + 1 > slots) return;
            long long pos = second + WriteOneCard(main.nfield, main.fields, record, second, 0, slots);
            if (row->opcode == kAdaptiveToDes && row->ncard >= 3) {
                const long long ibond = record[second + main.nfield - 1] & 0xFFFFFFFFLL;
                const KEYWORD_DATA& bond = row->cards[2];
                if (ibond != 0 && pos + CardSlots(bond) + 1 <= slots)
                    WriteOneCard(bond.nfield, bond.fields, record, pos, 0, slots);
            } else if (row->opcode == kSphDeCoupling) {
                m_nameLine = 0;
                while (pos + CardSlots(main) + 1 <= slots)
                    pos += WriteOneCard(main.nfield, main.fields, record, pos, 0, slots);
            }
        });
        lastSubsys = subsys;
        lastRow = rowIndex;
        lastBlock = m_blockFlag;
    });
    m_nameLine = 1;
}

// ---- *DEFINE_SPH_...: particle couplings in pairs, the second line marked by '&' ------------------

void KwdOutput::WriteMarkedCard(const KEYWORD_DATA& card, long long* record, long long pos, long long slots,
                                char mark) {
    long long avail = slots - pos;
    if (avail < 0) avail = 0;
    EncodeHarbexCard(card.nfield, card.fields, record + pos, reinterpret_cast<double*>(record + pos), pos, avail);
    if (m_lineLen == 0 || m_line[0] == ' ') {
        if (m_line.size() < 2) m_line.resize(256, ' ');
        m_line[0] = mark;
        if (m_lineLen == 0) m_lineLen = 1;
        OutputLineBuffer();
        return;
    }
    // The first field fills its column: the mark goes before the fields written comma-separated.
    std::string text(1, mark);
    if (m_comma) {
        text.append(m_line.data(), m_lineLen);
    } else {
        const bool wide = SavesLong() || m_layout == KWD_LAYOUT_LONG;
        for (int f = 0; f < card.nfield; ++f) {
            const size_t at = static_cast<size_t>(wide ? 20 * f : card.fields[f].column);
            const size_t width = static_cast<size_t>(wide && card.fields[f].width < 20 ? 20 : card.fields[f].width);
            std::string piece = at < m_lineLen ? std::string(m_line.data() + at, std::min(width, m_lineLen - at)) : "";
            const size_t b = piece.find_first_not_of(' '), e = piece.find_last_not_of(' ');
            if (f > 0) text += ',';
            if (b != std::string::npos) text.append(piece, b, e - b + 1);
        }
    }
    OutputLine(text.data(), text.size());
}

void KwdOutput::OutputHarbexDefineSphData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                          long long last) {
    if (!table) return;
    auto pairs = [&](const SUBKEYWORD* row, long long i) {
        if (row && row->opcode == kSphToSphCoupling && row->cards && row->ncard >= 2) return true;
        // The other options take the generic loop, one entity at a time.
        OutputHarbexGenericByLayout(table, group, kind, i - 1, i);
        return false;
    };
    WalkRules rules{{Step::Row, Step::File, Step::Gate, Step::Claim, Step::Project}};
    ForEachWritable(table, kind, first, last, rules, pairs, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const int titlePos = GetTitlePosition();
        const long long slots = GetCardSlotEnd();  // the title block is not among the cards
        const KEYWORD_DATA& one = row->cards[0];
        const KEYWORD_DATA& two = row->cards[1];
        WriteEntityBracketed(row->opcode, true, [&](bool) {
            OutputKeywordLine(group, row->option, titlePos > 0 ? "_TITLE" : nullptr);
            if (titlePos > 0) OutputTitleLine(record);
            long long pos = 2;
            while (pos + CardSlots(one) + 1 <= slots) {
                pos += WriteOneCard(one.nfield, one.fields, record, pos, 0, slots);
                if (pos + CardSlots(two) + 1 > slots) break;  // the last pair without its second card
                WriteMarkedCard(two, record, pos, slots);
                pos += CardSlots(two) + 1;
                m_nameLine = 0;  // field names above the first pair only
            }
        });
    });
    m_nameLine = 1;
}

// ---- Interactions: 3D contacts, joints, control-volume airbags --------------------------------

namespace {

// True when an id and heading card at `slot` holds an id or a heading of more than one character.
bool TextEmpty(const long long* slots, long long count) {
    const char* s = reinterpret_cast<const char*>(slots);
    const size_t n = strnlen(s, static_cast<size_t>(count > 0 ? count : 0) * 8);
    for (size_t i = 0; i < n; ++i)
        if (s[i] != ' ' && s[i] != '\r' && s[i] != '\n') return false;
    return true;
}

bool IdHeadingSet(const long long* record, long long slot, long long slots) {
    if (slot >= slots) return false;
    if ((record[slot] & 0xFFFFFFFFLL) != 0) return true;
    if (slot + 1 >= slots) return false;
    const char* text = reinterpret_cast<const char*>(record + slot + 1);
    size_t n = strnlen(text, static_cast<size_t>(std::min<long long>(slots - slot - 1, 9) * 8));
    size_t b = 0;
    while (b < n && (text[b] == ' ' || text[b] == '\r' || text[b] == '\n')) ++b;
    while (n > b && (text[n - 1] == ' ' || text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
    return n - b > 1;
}

}  // namespace

// The entity walk of the writers below: output file, a card list, version gate, written mark.
const KwdOutput::WalkRules KwdOutput::kCardListWalk{{Step::File, Step::Row, Step::Gate, Step::Claim, Step::Project}, 1};

// The keyword line (with "_ID" after `suffix` when the id card is written), then the id and
// heading card of slot 2. Returns the slot after the card.
long long KwdOutput::WriteIdHeadingStart(const std::string& group, const SUBKEYWORD* row, long long* record,
                                         long long slots, std::string suffix, bool withIdCard,
                                         const KEYWORD_CARD* idCard) {
    m_nameLine = 1;
    if (withIdCard) suffix += "_ID";
    OutputKeywordLine(group, row->option, suffix.empty() ? nullptr : suffix.c_str());
    // The fetch marks the first card written as the title card: without the id card, none is.
    if (withIdCard)
        WriteOneCard(2, idCard, record, 2, 0, slots);
    else
        m_titleFlag = 0;
    return 2 + KwdUtility::GetKeywordCardSizeIP(idCard, 2) + 1;
}

void KwdOutput::OutputHarbexContactData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                        long long last) {
    if (!table) return;
    ForEachWritable(table, kind, first, last, kCardListWalk, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const long long slots = GetCardSlotEnd();
        const long long word1 = record[1];
        const int mpp = std::min(kwdcontact::MppCards(word1), 2);
        const int optional = std::min(kwdcontact::OptionalCards(word1), 6);
        const int thermal = kwdcontact::Thermal(word1);
        const bool hasId = IdHeadingSet(record, 2, slots);
        std::string suffix;
        if (mpp > 0) suffix += "_MPP";
        if (thermal == 1) suffix += "_THERMAL";
        if (thermal == 2) suffix += "_THERMAL_FRICTION";
        WriteEntityBracketed(row->opcode, true, [&](bool) {
            long long pos = WriteIdHeadingStart(group, row, record, slots, suffix, hasId, contact_title);
            auto write = [&](const KEYWORD_DATA& card) { return WriteCardIfRoom(card, record, &pos, slots); };
            for (int k = 0; k < mpp; ++k) {
                if (k == 1) {
                    WriteMarkedCard(contact_mpp[1], record, pos, slots);
                    pos += CardSlots(contact_mpp[1]) + 1;
                } else {
                    write(contact_mpp[k]);
                }
            }
            kwdcontact::WalkOptionCards(*row, [&](const KEYWORD_DATA& card, bool fromLine) -> const long long* {
                if (fromLine) return write(card);
                const long long at = pos;
                pos += CardSlots(card) + 1;  // a card that holds its defaults stands in no line
                return at < slots ? record + at : nullptr;
            });
            if (thermal >= 1) write(contact_thermal[0]);
            if (thermal == 2) write(contact_thermal[1]);
            for (int k = 0; k < optional; ++k) write(contact_optional[k]);
        });
    });
    m_nameLine = 1;
}

void KwdOutput::OutputHarbexConstrainedJointData(const SUBKEYWORD* table, const std::string& group, int kind,
                                                 long long first, long long last) {
    if (!table) return;
    constexpr long long kLocalMark = 256, kFailureMark = 32;
    ForEachWritable(table, kind, first, last, kCardListWalk, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const long long slots = GetCardSlotEnd();
        const long long marks = record[1];
        const bool hasId = IdHeadingSet(record, 2, slots);
        std::string suffix;
        if (marks & kLocalMark) suffix += "_LOCAL";
        if (marks & kFailureMark) suffix += "_FAILURE";
        WriteEntityBracketed(row->opcode, true, [&](bool) {
            long long pos = WriteIdHeadingStart(group, row, record, slots, suffix, hasId, constrained_joint_title);
            auto write = [&](const KEYWORD_DATA& card) { WriteCardIfRoom(card, record, &pos, slots); };
            for (int c = 0; c < row->ncard; ++c) write(row->cards[c]);
            if (marks & kLocalMark) write(constrained_joint_local[0]);
            if (marks & kFailureMark) {
                write(constrained_joint_failure[0]);
                write(constrained_joint_failure[1]);
            }
        });
    });
    m_nameLine = 1;
}

void KwdOutput::OutputHarbexAirbag(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                   long long last) {
    if (!table) return;
    const int rows = KwdUtility::GetKeywordSubkindCount(table);
    // Whether internal entity i is a particle airbag, from its subkind without the writer's fetch.
    auto particle = [&](long long i) {
        KwdDataGetTool tool(false);
        long long bytes = 0;
        if (FetchRecord(i, kind, &bytes, tool) <= 0 || bytes < 8) return false;
        const long long* record = static_cast<const long long*>(tool.GetDataPtr());
        const int row = record ? kwdrec::SubkindOf(record[0]) - 1 : -1;
        return row >= 0 && row < rows && table[row].option && std::strstr(table[row].option, "PARTICLE");
    };
    const WalkRules airbagWalk{{Step::Row, Step::File, Step::Gate, Step::Claim, Step::Project}, 1};
    for (long long i = first + 1; i <= last; ++i) {
        if (kind != kind::Airbag && !particle(i)) {
            // The other _ID models: their id card is a card of their list.
            long long j = i;
            while (j < last && !particle(j + 1)) ++j;
            OutputHarbexGenericByLayout(table, group, kind, i - 1, j);
            i = j;
            continue;
        }
        ForEachWritable(table, kind, i - 1, i, airbagWalk, nullptr, [&](const Writable& e) {
            if (std::strstr(e.row->option, "PARTICLE"))
                OutputHarbexAirbagParticle(e.row, group, kind, e.record);
            else
                OutputControlVolumeAirbag(e.row, group, e.record);
        });
    }
    m_nameLine = 1;
}

void KwdOutput::OutputControlVolumeAirbag(const SUBKEYWORD* row, const std::string& group, long long* record) {
    // The id card stands in the deck only under _ID; an id without a heading goes on the
    // keyword line, which keeps the model's kind (the _ID forms are a kind of their own).
    const long long slots = GetCardSlotEnd();
    const KEYWORD_DATA& idCard = row->cards[0];
    const long long id = slots > 2 ? record[2] : 0;
    const bool heading = slots > 3 && !TextEmpty(record + 3, std::min<long long>(CardSlots(idCard) - 1, slots - 3));
    const bool idCardLine = heading || m_dataQuery;
    const std::string suffix = idCardLine ? "_ID" : id > 0 ? "_" + std::to_string(id) : "";
    WriteEntityBracketed(row->opcode, true, [&](bool) {
        m_nameLine = 1;
        OutputKeywordLine(group, row->option, suffix.empty() ? nullptr : suffix.c_str());
        if (idCardLine) WriteOneCard(idCard.nfield, idCard.fields, record, 2, 0, slots);
        const long long from = 2 + CardSlots(idCard) + 1;
        if (from < slots) OutputHarbexKeywordLink(row, slots - from, row->ncard, record + from, 1, from);
    });
}

// A particle airbag, one per keyword: the cards its reader read, in the reader's walk. The id
// card stands under _ID (kind 913, or a heading); a plain airbag's id goes on the keyword line.
void KwdOutput::OutputHarbexAirbagParticle(const SUBKEYWORD* row, const std::string& group, int kind,
                                           long long* record) {
    using kwdairbag::Take;
    const long long slots = GetCardSlotEnd();
    const long long marks = slots > 1 ? record[1] : 0;
    // The id card: after the cards that lead it (the MPP card).
    long long idAt = 2;
    const KEYWORD_DATA* idCard = nullptr;
    for (int c = 0; c < row->ncard; ++c) {
        if (row->cards[c].fields == ai_id1) {
            idCard = &row->cards[c];
            break;
        }
        idAt += CardSlots(row->cards[c]) + 1;
    }
    const long long id = idCard && idAt < slots ? record[idAt] : 0;
    const bool heading = idCard && idAt + 1 < slots &&
                         !TextEmpty(record + idAt + 1, std::min<long long>(CardSlots(*idCard) - 1, slots - idAt - 1));
    const bool idCardLine = kind != kind::Airbag || heading || m_dataQuery;
    std::string suffix;
    if (kind == kind::Airbag && idCardLine)
        suffix = "_ID";
    else if (kind == kind::Airbag && id > 0)
        suffix = "_" + std::to_string(id);
    WriteEntityBracketed(row->opcode, true, [&](bool) {
        m_nameLine = 1;
        OutputKeywordLine(group, row->option, suffix.empty() ? nullptr : suffix.c_str());
        long long pos = 2;
        auto visit = [&](const KEYWORD_DATA& card, Take take) -> const long long* {
            const long long at = pos, need = CardSlots(card) + 1;
            if (at + need > slots) return nullptr;
            pos += need;
            if (take == Take::Line)
                WriteOneCard(card.nfield, card.fields, record, at, 0, slots);
            else if ((take == Take::Tstop && (marks & kwdairbag::kTstopMark)) ||
                     (take == Take::Sfiair4 && (marks & kwdairbag::kSfiair4Mark)))
                WriteMarkedCard(card, record, at, slots, kwdairbag::kExtensionMark);
            return record + at;
        };
        kwdairbag::Counts counts;
        if (kwdairbag::WalkFixedCards(*row, idCardLine, &counts, visit))
            kwdairbag::WalkCountedCards(*row, counts, visit);
    });
}
