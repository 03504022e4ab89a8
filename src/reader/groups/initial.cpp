// KwdSubsys: the *INITIAL group reader, the reader of cards that stand in the
// deck only when an earlier value asks for them, and the reader of initial
// stresses and strains, whose element lines announce the lines that follow.
#include <algorithm>
#include <cstring>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/initial_plan.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;
using namespace kwdinitial;

namespace kwdreader {
namespace {
const Route kRows[] = {
    {kwcode::InitialDetonation, kwcode::InitialDetonation, Via::Special, 0, nullptr, &KwdSubsys::ReadCardsWhen},
    {kwcode::InitialVelocity, kwcode::InitialVelocity, Via::Special, 0, nullptr, &KwdSubsys::ReadCardsWhen},
    {kwcode::InitialFoamReferenceGeometry, kwcode::InitialFoamReferenceGeometry, Via::LoopNoId, 0},
    {kwcode::InitialSolidVolume, kwcode::InitialSolidVolume, Via::LoopNoId, 0},
    {kwcode::InitialStressSph, kwcode::InitialStressDes, Via::LoopNoId, 0},
    // Card 1 names the element, card 2 repeats its values: card 2 must be reachable.
    {kwcode::InitialInternalDofSolidType3, kwcode::InitialInternalDofSolidType4, Via::LoopNoId, 1},
    {kwcode::InitialFoamReferenceGeometryRamp, kwcode::InitialFoamReferenceGeometryRamp, Via::LoopNoId, 1},
    {kwcode::InitialHistoryNode, kwcode::InitialHydrostaticAle, Via::LoopNoId, 1},
    {kwcode::InitialPwpNodalData, kwcode::InitialPwpNodalData, Via::LoopNoId, 1},
    {kwcode::InitialVolumeFractionGeometry, kwcode::InitialVolumeFractionGeometry, Via::Layout, 0, nullptr, nullptr,
     "ReadInitialVolumeFractionGeometry"},
    {kwcode::InitialVolumeFractionNalegp, kwcode::InitialVolumeFractionNalegp, Via::Layout, 0, nullptr, nullptr,
     "ReadInitialVolumeFractionNalegp"},
    {kwcode::InitialStrainShell, kwcode::InitialStrainShell, Via::Special, 0, nullptr, &KwdSubsys::ReadInitialElements},
    {kwcode::InitialStrainShellSet, kwcode::InitialStrainShellSet, Via::Layout, 0, nullptr, nullptr,
     "ReadInitialStrainShellElement"},
    {kwcode::InitialStrainSolid, kwcode::InitialStrainTshell, Via::Layout, 0, nullptr, nullptr,
     "ReadInitialStrainShellElement"},
    {kwcode::InitialStressSection, kwcode::InitialStressSection, Via::Layout, 0, nullptr, nullptr,
     "ReadInitialStrainShellElement"},
    {kwcode::InitialStrainShellNurbsPatch, kwcode::InitialStrainShellIga, Via::Layout, 0, nullptr, nullptr,
     "ReadInitialStrainShellElementNurbs"},
    {kwcode::InitialStressShell, kwcode::InitialStressTshell, Via::Special, 0, nullptr,
     &KwdSubsys::ReadInitialElements},
    {kwcode::InitialStressTshellSet, kwcode::InitialStressShellSet, Via::Special, 0, nullptr,
     &KwdSubsys::ReadInitialElements},
    {kwcode::InitialStressSolidSet, kwcode::InitialStressSolidSet, Via::Special, 0, nullptr,
     &KwdSubsys::ReadInitialElements},
    {kwcode::InitialStressBeam, kwcode::InitialStressBeam, Via::Layout, 0, nullptr, nullptr,
     "ReadInitialStressBeamElement"},
    {kwcode::InitialStressIgaShell, kwcode::InitialStressShellNurbsPatch, Via::Layout, 0, nullptr, nullptr,
     "ReadInitialStressShellElementNurbs"},
    {kwcode::InitialStressSolidNurbsPatch, kwcode::InitialStressSolidNurbsPatch, Via::Layout, 0, nullptr, nullptr,
     "ReadInitialStressSolidElementNurbs"},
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
    {kwcode::InitialDetonation, 1, 0, "PID", false, -1},  // *INITIAL_DETONATION: the shadow card of PID -1
    {kwcode::InitialVelocity, 2, 0, "NSIDEX", true, 1},   // *INITIAL_VELOCITY: the exempted nodes' velocities
    {kwcode::Fatigue, 3, 2, "RESTRT", false, 1},          // *FATIGUE: the damage file of a restart
    {kwcode::FatigueD3plot, 1, 0, "RESTRT", false, 1},
    {kwcode::FatigueElout, 1, 0, "RESTRT", false, 1},
    {kwcode::EmIsopotentialConnect, 1, 0, "CONTYPE", false, 6},  // *EM_ISOPOTENTIAL_CONNECT: L, C, V0 of a circuit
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

int KwdSubsys::ReadInitialElements(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const std::string opt = a.options ? a.options : "";
    AppendNewIds();
    const bool solid = row->opcode == kwcode::InitialStressSolid || row->opcode == kwcode::InitialStressSolidSet;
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
