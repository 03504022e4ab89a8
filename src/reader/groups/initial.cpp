// KwdSubsys: the *INITIAL group reader, the reader of cards that stand in the
// deck only when an earlier value asks for them, and the reader of initial
// stresses and strains, whose element lines announce the lines that follow.
#include <algorithm>
#include <cstring>
#include <vector>

#include "reader/groups/initial_plan.h"
#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kRows[] = {
    {175006, 175006, Via::Special, 0, nullptr, &KwdSubsys::ReadCardsWhen},
    {185001, 185001, Via::Special, 0, nullptr, &KwdSubsys::ReadCardsWhen},
    {175012, 175012, Via::LoopNoId, 0},
    {175025, 175025, Via::LoopNoId, 0},
    {187001, 187002, Via::LoopNoId, 0},
    // Card 1 names the element, card 2 repeats its values: card 2 must be reachable.
    {175019, 175020, Via::LoopNoId, 1},
    {175013, 175013, Via::LoopNoId, 1},
    {175015, 175017, Via::LoopNoId, 1},
    {175032, 175032, Via::LoopNoId, 1},
    {175033, 175033, Via::Layout, 0, nullptr, nullptr, "ReadInitialVolumeFractionGeometry"},
    {186002, 186002, Via::Layout, 0, nullptr, nullptr, "ReadInitialVolumeFractionNalegp"},
    {176001, 176001, Via::Special, 0, nullptr, &KwdSubsys::ReadInitialElements},
    {176002, 176002, Via::Layout, 0, nullptr, nullptr, "ReadInitialStrainShellElement"},
    {176005, 176007, Via::Layout, 0, nullptr, nullptr, "ReadInitialStrainShellElement"},
    {180001, 180001, Via::Layout, 0, nullptr, nullptr, "ReadInitialStrainShellElement"},
    {176003, 176004, Via::Layout, 0, nullptr, nullptr, "ReadInitialStrainShellElementNurbs"},
    {177001, 179001, Via::Special, 0, nullptr, &KwdSubsys::ReadInitialElements},
    {188001, 189001, Via::Special, 0, nullptr, &KwdSubsys::ReadInitialElements},
    {192001, 192001, Via::Special, 0, nullptr, &KwdSubsys::ReadInitialElements},
    {181001, 181001, Via::Layout, 0, nullptr, nullptr, "ReadInitialStressBeamElement"},
    {190001, 191001, Via::Layout, 0, nullptr, nullptr, "ReadInitialStressShellElementNurbs"},
    {193001, 193001, Via::Layout, 0, nullptr, nullptr, "ReadInitialStressSolidElementNurbs"},
};
}  // namespace
// The options read once per card set; the ones with no reader of their own (AIRBAG_PARTICLE_
// POSITION, CRASHFRONT, II_EOS_ALE, PWP_DEPTH_SET, VOLUME_FRACTION_OVDA) too, so their lines
// are kept and written back.
const Routes kInitialRoutes = {"INITIAL", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralNoId}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexInitial(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("INITIAL", initial_group, initial_extra, options, {}, &a, &status)) return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kInitialRoutes, a);
}

// ---- Cards read when an earlier value asks for them ---------------------------------------------

namespace {

// Slot offset of a named field of a card, -1 when the card has no such field.
int FieldSlot(const KEYWORD_DATA& card, const char* name) {
    for (int f = 0; f < card.nfield; ++f)
        if (card.fields[f].name && std::strcmp(card.fields[f].name, name) == 0)
            return KwdUtility::GetKeywordCardSizeIP(card.fields, f);
    return -1;
}

long long FieldValue(const KEYWORD_DATA& card, const long long* slots, const char* name) {
    const int at = FieldSlot(card, name);
    return at >= 0 ? slots[at] : 0;
}

// Card `card` of the variant is read only when `field` of card `onCard` passes the test.
struct CardWhen {
    int opcode;
    int card;
    int onCard;
    const char* field;
    bool atLeast;  // value >= `value`, else value == `value`
    int value;
};
const CardWhen kCardsWhen[] = {
    {175006, 1, 0, "PID", false, -1},    // *INITIAL_DETONATION: the shadow card of PID -1
    {185001, 2, 0, "NSIDEX", true, 1},   // *INITIAL_VELOCITY: the exempted nodes' velocities
    {1370001, 3, 2, "RESTRT", false, 1}, // *FATIGUE: the damage file of a restart
    {1370002, 1, 0, "RESTRT", false, 1},
    {1370003, 1, 0, "RESTRT", false, 1},
    {1265001, 1, 0, "CONTYPE", false, 6},  // *EM_ISOPOTENTIAL_CONNECT: L, C, V0 of a circuit
};

// Opens the record of one entity: its subkind, no title block yet; false without room.
bool OpenRecord(KwdSubsys& s, int subkind) {
    if (!s.EnsureDecodeRoom(4)) return false;
    long long* mem = s.GetDecodeMem();
    RecordBuilder::Start(mem, subkind);
    return true;
}

const CardWhen* CardWhenOf(int opcode, int card) {
    for (const CardWhen& w : kCardsWhen)
        if (w.opcode == opcode && w.card == card) return &w;
    return nullptr;
}

}  // namespace

int KwdSubsys::ReadCardsWhen(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const std::string opt = a.options ? a.options : "";
    AppendNewIds();
    const int idSlot = KwdUtility::GetKindIdlocValue(a.kind, 1);
    int status = 0;
    for (;;) {
        if (!OpenRecord(*this, a.subkind)) return status;
        long long slot = 2;
        std::vector<long long> cardAt(static_cast<size_t>(row->ncard), -1);
        bool cutShort = false;
        for (int c = 0; c < row->ncard; ++c) {
            if (const CardWhen* w = CardWhenOf(row->opcode, c)) {
                const long long at = cardAt[static_cast<size_t>(w->onCard)];
                const long long v = at >= 0 ? FieldValue(row->cards[w->onCard], m_kwdDecodeMem + at, w->field) : 0;
                if (w->atLeast ? v < w->value : v != w->value) continue;
            }
            int used = 0;
            cardAt[static_cast<size_t>(c)] = slot;
            status = ReadCardLine(row->cards[c], slot, &used);
            if (status <= 0) {
                if (c == 0) return status;
                if (CheckHarbexMissingData(row->cards, c, row->ncard))
                    HarbexKeywordError(KERR_MISSING_DATA, a.group, opt, 0, 0);
                cutShort = true;
                break;
            }
            slot += used;
        }
        long long id;
        if (idSlot >= 0 && idSlot < slot) {
            id = OffsetIdOf(m_kwdDecodeMem[idSlot], a.kind);
            m_kwdDecodeMem[idSlot] = id;
        } else {
            id = RunningId(a.kind, false);
        }
        if (id < 1) {
            HarbexKeywordError(KERR_INVALID_KEYWORD, a.group, opt, 0, 0);
        } else {
            Create_DBNewEntity(InputIdOverride(a.kind, id), a.kind, slot * 8, m_kwdDecodeMem);
        }
        if (cutShort) return status;
    }
}

// ---- Initial stresses and strains ---------------------------------------------------------------

namespace kwdreader {
namespace {

// Counts read from a deck beyond this are taken as garbage.
constexpr long long kMaxLines = 1000000;

// Lines of `per` values for `n` values: none for n < 1.
long long LinesFor(long long n, long long per) { return n >= 1 ? (n - 1) / per + 1 : 0; }

enum class ElementForm { Solid, Shell, ThickShell, StrainShell };

bool FormOf(int opcode, ElementForm* form) {
    switch (opcode) {
    case 178001:
    case 192001: *form = ElementForm::Solid; return true;
    case 177001:
    case 189001: *form = ElementForm::Shell; return true;
    case 179001:
    case 188001: *form = ElementForm::ThickShell; return true;
    case 176001: *form = ElementForm::StrainShell; return true;
    default: return false;
    }
}

}  // namespace

bool HasInitialElementPlan(int opcode) {
    ElementForm f;
    return FormOf(opcode, &f);
}

bool PlanInitialElement(const SUBKEYWORD* row, const long long* card1, InitialElementPlan* plan) {
    ElementForm form;
    if (!row || !FormOf(row->opcode, &form)) return false;
    const KEYWORD_DATA& c1 = row->cards[0];
    auto v = [&](const char* name) { return FieldValue(c1, card1, name); };
    const bool large = v("LARGE") == 1;
    std::vector<int>& out = plan->cards;
    out.clear();
    plan->mayEndEarly = false;
    auto add = [&](int card, long long times) {
        for (long long t = 0; t < times && static_cast<long long>(out.size()) < kMaxLines; ++t) out.push_back(card);
    };
    switch (form) {
    case ElementForm::Solid: {
        // Per point: one 10-column line, or two 16-column lines and the history lines.
        const long long nhisv = v("NHISV");
        for (long long p = 0; p < std::min(v("NINT"), kMaxLines); ++p) {
            if (large) {
                add(2, 1);
                add(3, 1);
                if (nhisv > 3) add(4, (nhisv - 4) / 5 + 1);
            } else {
                add(1, 1);
            }
        }
        if (large && v("NTHHSV") >= 1) add(5, std::min(v("NTHINT"), kMaxLines) * LinesFor(v("NTHHSV"), 5));
        break;
    }
    case ElementForm::Shell:
    case ElementForm::ThickShell: {
        const bool shell = form == ElementForm::Shell;
        const long long points = std::min(v("NPLANE") * v("NTHICK"), kMaxLines);
        const long long nhisv = v("NHISV");
        const bool tensor = shell && v("NTENSR") != 0;
        for (long long p = 0; p < points; ++p) {
            if (large) {
                add(3, 1);
                add(4, 1);
                add(5, LinesFor(nhisv, 5));
                if (tensor) {
                    add(7, 1);
                    add(8, 1);
                }
            } else {
                add(1, 1);
                add(2, LinesFor(nhisv, 8));
                if (tensor) add(6, 1);
            }
        }
        if (row->opcode == 177001 && large && v("NTHINT") >= 1 && v("NTHHSV") >= 1)
            add(9, std::min(v("NTHINT"), kMaxLines) * LinesFor(v("NTHHSV"), 5));
        break;
    }
    case ElementForm::StrainShell: {
        long long points = v("NPLANE") * v("NTHICK");
        if (points < 1) points = 2;
        for (long long p = 0; p < std::min(points, kMaxLines); ++p) {
            if (large) {
                add(2, 1);
                add(3, 1);
            } else {
                add(1, 1);
            }
        }
        plan->mayEndEarly = true;
        break;
    }
    }
    return true;
}

}  // namespace kwdreader

int KwdSubsys::ReadInitialElements(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const std::string opt = a.options ? a.options : "";
    AppendNewIds();
    const bool solid = row->opcode == 178001 || row->opcode == 192001;
    InitialElementPlan plan;
    KeptLines keep(this);  // an element cut short keeps its lines as they stood
    int status = 0;
    for (;;) {
        if (!OpenRecord(*this, a.subkind)) return status;
        long long slot = 2;
        int used = 0;
        status = ReadCardLine(row->cards[0], slot, &used);
        if (status <= 0) return status;
        slot += used;
        PlanInitialElement(row, m_kwdDecodeMem + 2, &plan);
        bool complete = true;
        for (const int card : plan.cards) {
            status = ReadCardLine(row->cards[card], slot, &used);
            if (status <= 0) {
                complete = plan.mayEndEarly;
                break;
            }
            slot += used;
        }
        if (!complete) {
            if (solid) HarbexKeywordError(KERR_MISSING_DATA, a.group, opt, 0, 0);
            GiveUpKeptLines();
            return status;
        }
        // Stored under its element (or set) id.
        long long id = m_kwdDecodeMem[2];
        if (id < 1) id = RunningId(a.kind, false);
        Create_DBNewEntity(InputIdOverride(a.kind, id), a.kind, slot * 8, m_kwdDecodeMem);
        if (status <= 0) return status;
    }
}
