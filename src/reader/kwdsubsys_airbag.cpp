// KwdSubsys: the *AIRBAG group reader. The many word orders of the PARTICLE
// options are brought into one before matching, an airbag id may stand on the
// keyword line (*AIRBAG_SIMPLE_PRESSURE_VOLUME_123), and a text that does not
// match is tried again without "_ID". The control-volume models open with an
// id card that the deck carries only in their _ID form.
#include <algorithm>
#include <cstring>
#include <string>

#include "model/kwdmodel.h"
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_internal.h"
#include "reader/kwdsubsys_routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

constexpr int kAirbagIdKind = 913;

const Route kRows[] = {
    {912011, 912074, Via::Layout, 0, nullptr, nullptr, "ReadAirbagParticle"},
    {913011, 913074, Via::Layout, 0, nullptr, nullptr, "ReadAirbagParticle"},
    {912003, 912006, Via::Special, 0, nullptr, &KwdSubsys::ReadDefaultAirbagData, "ReadHarbexAirbagHybrid"},
    {913003, 913006, Via::Special, 0, nullptr, &KwdSubsys::ReadDefaultAirbagData, "ReadHarbexAirbagHybrid"},
    {912075, 912084, Via::Special, 0, nullptr, &KwdSubsys::ReadDefaultAirbagData, "ReadAirbagWangNefske"},
    {913075, 913084, Via::Special, 0, nullptr, &KwdSubsys::ReadDefaultAirbagData, "ReadAirbagWangNefske"},
    {912001, 913999, Via::Special, 0, nullptr, &KwdSubsys::ReadDefaultAirbagData},
    {KindFirst(914), KindLast(914), Via::Layout, 0, nullptr, nullptr, "ReadHarbexAirbagData"},
    {KindFirst(915), KindLast(915), Via::Layout, 0, nullptr, nullptr, "ReadAirbagRefGeometry"},
    {KindFirst(917), KindLast(917), Via::Layout, 0, nullptr, nullptr, "ReadAirbagRefGeometry"},
    {KindFirst(916), KindLast(916), Via::GeneralNoId, 0, nullptr, nullptr, "ReadAirbagAle"},
};

}  // namespace

const Routes kAirbagRoutes = {"AIRBAG", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexAirbag(char* options) {
    // The PARTICLE option words in one order: _MPP, _DECOMPOSITION, one of _MOLEFRACTION,
    // _INFLATION and _JET, _SEGMENT, _TIME, _ID.
    std::string text = options ? options : "";
    if (text.find("PARTICLE") != std::string::npos) {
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
    m_model->SetIdUpdateFlag(0);
    long long next = a.numericId > 0 ? a.numericId : m_model->GetKindLargestID(kind) + 1;
    const bool linearFluid = a.opcode == 912007 || a.opcode == 913007;
    int status = 1;
    for (int airbag = 0;; ++airbag) {
        if (!EnsureDecodeRoom(4)) return status;
        m_kwdDecodeMem[0] = a.subkind;
        m_kwdDecodeMem[1] = 0;
        long long pos = 2;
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
            id += GetIdOffset(kind);
            m_kwdDecodeMem[2] = id;
        }
        id = std::max(id, next);
        Create_DBNewEntity(InputIdOverride(kind, id), kind, pos * 8, m_kwdDecodeMem);
        next = id + 1;
        if (cut) return status;
    }
}
