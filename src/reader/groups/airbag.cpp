// KwdSubsys: the *AIRBAG group reader. The many word orders of the PARTICLE
// options are brought into one before matching, an airbag id may stand on the
// keyword line (*AIRBAG_SIMPLE_PRESSURE_VOLUME_123), and a text that does not
// match is tried again without "_ID". The control-volume models open with an
// id card that the deck carries only in their _ID form.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/airbag_particle_cards.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

constexpr int kAirbagIdKind = kind::AirbagId;

const Route kRows[] = {
    {kwcode::AirbagParticle, kwcode::AirbagParticleMppDecompositionMolefractionSegmentTime, Via::Special, 0, nullptr,
     &KwdSubsys::ReadAirbagParticle},
    {kwcode::AirbagParticleId, kwcode::AirbagParticleDecompositionMolefractionSegmentTimeId, Via::Special, 0, nullptr,
     &KwdSubsys::ReadAirbagParticle},
    {kwcode::AirbagHybrid, kwcode::AirbagHybridPyrelto, Via::Special, 0, nullptr, &KwdSubsys::ReadDefaultAirbagData,
     "ReadHarbexAirbagHybrid"},
    {kwcode::AirbagHybridId, kwcode::AirbagHybridPyreltoId, Via::Special, 0, nullptr, &KwdSubsys::ReadDefaultAirbagData,
     "ReadHarbexAirbagHybrid"},
    {kwcode::AirbagWangNefske, kwcode::AirbagWangNefskeMultipleJettingPopCm, Via::Special, 0, nullptr,
     &KwdSubsys::ReadDefaultAirbagData, "ReadAirbagWangNefske"},
    {kwcode::AirbagWangNefskeId, kwcode::AirbagWangNefskeMultipleJettingPopCmId, Via::Special, 0, nullptr,
     &KwdSubsys::ReadDefaultAirbagData, "ReadAirbagWangNefske"},
    {kwcode::AirbagAdiabaticGasModel, 913999, Via::Special, 0, nullptr, &KwdSubsys::ReadDefaultAirbagData},
    {KindFirst(kind::AirbagInteraction), KindLast(kind::AirbagInteraction), Via::Layout, 0, nullptr, nullptr,
     "ReadHarbexAirbagData"},
    {KindFirst(kind::AirbagReference), KindLast(kind::AirbagReference), Via::Layout, 0, nullptr, nullptr,
     "ReadAirbagRefGeometry"},
    {KindFirst(kind::AirbagShellReference), KindLast(kind::AirbagShellReference), Via::Layout, 0, nullptr, nullptr,
     "ReadAirbagRefGeometry"},
    {KindFirst(kind::AirbagAle), KindLast(kind::AirbagAle), Via::GeneralNoId, 0, nullptr, nullptr, "ReadAirbagAle"},
};

}  // namespace

const Routes kAirbagRoutes = {"AIRBAG", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexAirbag(char* options) {
    // The PARTICLE option words in one order: _MPP, _DECOMPOSITION, one of _MOLEFRACTION,
    // _INFLATION and _JET, _SEGMENT, _TIME, _ID.
    std::string text = options ? options : "";
    long long particleId = 0;
    if (text.find("PARTICLE") != std::string::npos) {
        // The id after the option words (*AIRBAG_PARTICLE_JET_123) before they are put in order.
        std::string raw = text;
        particleId = CheckAirbagNumericID(&raw[0]);
        auto has = [&](const char* w) { return text.find(w) != std::string::npos; };
        std::string canonical = "PARTICLE";
        if (has("_MPP")) canonical += "_MPP";
        if (has("_DECOMPOSITION")) canonical += "_DECOMPOSITION";
        for (const char* w : {"_MOLEFRACTION", "_INFLATION", "_JET"})
            if (has(w)) {
                canonical += w;
                break;
            }
        if (has("_SEGMENT")) canonical += "_SEGMENT";
        if (has("_TIME")) canonical += "_TIME";
        if (has("_ID") || has("_TITLE")) canonical += "_ID";
        text = canonical;
    }
    m_optionText = text;
    char* opt = options ? &m_optionText[0] : nullptr;
    Args a;
    a.numericId = CheckAirbagNumericID(opt);
    if (a.numericId == 0) a.numericId = particleId;
    int row = MatchSubKeyword(opt, airbag_group, airbag_extra);
    if (row < 0 || !airbag_group[row].cards) {
        // Once more without _ID (and an id written after it).
        char* rest = TakeOutKeywordString(opt, "_ID", &a.id);
        m_optionText = rest ? rest : "";
        opt = rest ? &m_optionText[0] : nullptr;
        if (const long long n = CheckAirbagNumericID(opt)) a.numericId = n;
        row = MatchSubKeyword(opt, airbag_group, airbag_extra);
        if (row < 0 || !airbag_group[row].cards)
            return HarbexKeywordError(KERR_INVALID_KEYWORD, "AIRBAG", opt ? opt : "", 0, 1);
    }
    SetGroupArgs("AIRBAG", airbag_group, row, opt, &a);
    ApplyWideIntegerRule(a.opcode);
    if (a.kind == kAirbagIdKind) {
        a.id = 1;
        a.numericId = 0;
    }
    return ReadRouted(kAirbagRoutes, a);
}

// The control-volume models: the id card (from a line in the _ID form, else from its defaults,
// with the keyword line's id), the set card and the model's cards, one line each; airbag after
// airbag up to the next keyword line.
int KwdSubsys::ReadDefaultAirbagData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int kind = a.kind;
    const std::string options = a.options ? a.options : "";
    if (row->ncard < 2) return ReadGeneralDataNoId(row, a.group, options, kind, a.subkind, 1, a.id);
    AppendNewIds();
    long long next = a.numericId > 0 ? a.numericId : NextFreeId(kind);
    const bool linearFluid = a.opcode == kwcode::AirbagLinearFluid || a.opcode == kwcode::AirbagLinearFluidId;
    int status = 1;
    for (int airbag = 0;; ++airbag) {
        if (!EnsureDecodeRoom(4)) return status;
        long long pos = StartRecord(a.subkind);
        int used = 0;
        const KEYWORD_DATA& idCard = row->cards[0];
        std::string idLine;
        if (a.id) {
            status = ReadCardLine(idCard, pos, &used);
            if (status <= 0) return status;
            idLine = m_line.data();
            pos += used;
        } else {
            pos += FillCardDefaults(idCard, pos);
            if (airbag == 0 && a.numericId > 0) m_kwdDecodeMem[2] = a.numericId;
        }
        // The set card: without it no airbag.
        const int setStatus = ReadCardLine(row->cards[1], pos, &used);
        if (setStatus <= 0) {
            if (a.id) KeepLoneIdLine(a, idLine);
            return setStatus;
        }
        pos += used;
        status = setStatus;
        bool cut = false;
        for (int c = 2; c < row->ncard; ++c) {
            status = ReadCardLine(row->cards[c], pos, &used);
            if (status <= 0) {
                // LINEAR_FLUID's last card may stay out.
                if (!(linearFluid && c == row->ncard - 1))
                    ReportMissingCards(a.group, options.c_str(), row->cards, c, row->ncard);
                cut = true;
                break;
            }
            pos += used;
        }
        long long id = m_kwdDecodeMem[2];
        if (id != 0) {
            id = OffsetIdOf(id, kind);
            m_kwdDecodeMem[2] = id;
        }
        id = std::max(id, next);
        Create_DBNewEntity(InputIdOverride(kind, id), kind, pos * 8, m_kwdDecodeMem);
        next = id + 1;
        if (cut) return status;
    }
}

// A particle airbag: one per keyword, its cards as the shared walk lays them out. An airbag cut
// short stores nothing; its lines are kept as they stood.
int KwdSubsys::ReadAirbagParticle(const GroupArgs& a) {
    using kwdairbag::Take;
    const SUBKEYWORD* row = a.row;
    const int kind = a.kind;
    const char* options = a.options ? a.options : "";
    int first = 0, appended = 0;
    if (!kwdairbag::CountedLayout(row->opcode, &first, &appended))
        return ReadGeneralDataNoId(row, a.group, options, kind, a.subkind, 1, a.id);
    AppendNewIds();
    if (!EnsureDecodeRoom(4)) return 1;
    StartRecord(a.subkind);
    long long pos = 2, idSlot = -1, marks = 0;
    std::vector<std::string> taken;
    bool pending = false;  // the line in the buffer was left to the next card
    int status = 1;
    auto nextLine = [&]() {
        if (pending) {
            pending = false;
            return true;
        }
        status = ReadHarbexFile1Line(m_line.data());
        if (status <= 0) return false;
        taken.emplace_back(m_line.data());
        return true;
    };
    auto defaults = [&](const KEYWORD_DATA& card) -> const long long* {
        const long long at = pos;
        pos += FillCardDefaults(card, pos);
        return pos > at ? m_kwdDecodeMem + at : nullptr;
    };
    auto decode = [&](const KEYWORD_DATA& card) -> const long long* {
        const long long at = pos;
        pos += DecodeBufferedCard(card, pos);
        return pos > at ? m_kwdDecodeMem + at : nullptr;
    };
    auto visit = [&](const KEYWORD_DATA& card, Take take) -> const long long* {
        if (card.fields == ai_id1) idSlot = pos;
        switch (take) {
            case Take::Defaults:
                return defaults(card);
            case Take::Tstop:
            case Take::Sfiair4:
                if (take == Take::Sfiair4 && !(marks & kwdairbag::kTstopMark)) return defaults(card);
                if (!nextLine()) return nullptr;
                if (m_line[0] != kwdairbag::kExtensionMark) {
                    pending = true;
                    return defaults(card);
                }
                m_line[0] = ' ';  // the mark opens the line; the first field follows it
                marks |= take == Take::Tstop ? kwdairbag::kTstopMark : kwdairbag::kSfiair4Mark;
                return decode(card);
            case Take::Line:
                break;
        }
        return nextLine() ? decode(card) : nullptr;
    };
    auto giveUp = [&]() {
        if (status <= 0) HarbexKeywordError(KERR_MISSING_DATA, a.group, options, 0, 0);
        for (const std::string& line : taken) SaveUndefinedKeywordData(line.c_str(), 0);
        return status;
    };

    kwdairbag::Counts counts;
    if (!kwdairbag::WalkFixedCards(*row, a.id != 0, &counts, visit)) return giveUp();
    long long id = idSlot >= 0 ? m_kwdDecodeMem[idSlot] : 0;
    if (!a.id && a.numericId > 0) id = a.numericId;
    if (id != 0) id = OffsetIdOf(id, kind);  // no id stays no id: the plain form is written back plain
    if (idSlot >= 0) m_kwdDecodeMem[idSlot] = id;
    if (!kwdairbag::WalkCountedCards(*row, counts, visit)) return giveUp();
    m_kwdDecodeMem[1] = marks;
    if (id <= 0) id = NextFreeId(kind);
    Create_DBNewEntity(InputIdOverride(kind, id), kind, pos * 8, m_kwdDecodeMem);
    // The line after the airbag stands in the buffer for the keyword loop.
    if (!pending && status > 0) status = ReadHarbexFile1Line(m_line.data());
    return status;
}
