// KwdSubsys: the *PARAMETER keywords. They are read in the first pass of a
// file, each keyword block stored as one PARAMETER entity; at the end of the
// pass the model registers their definitions, so every keyword of the second
// pass (and every file it includes) sees them.
#include <cstring>

#include "params/parameter_table.h"
#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"

using namespace kwdreader;

namespace {

constexpr int kParamKind = kind::Parameter;
bool IsDefinitionCode(int code) {
    return code >= kwcode::Parameter && code <= kwcode::ParameterType && code != kwcode::ParameterDuplication;
}

}  // namespace

int KwdSubsys::ReadHarbexParameter(char* options) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = -1;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup("PARAMETER", &aliases, &kgroup);
    if (!group) return HarbexKeywordError(KERR_INVALID_KEYWORD, "PARAMETER", options ? options : "", 0, 1);
    m_optionText.assign(options ? options : "PARAMETER");
    const int row = MatchSubKeyword(&m_optionText[0], group, aliases);
    if (row < 0) return HarbexKeywordError(KERR_INVALID_KEYWORD, "PARAMETER", options ? options : "", 0, 1);
    SetKindRead(kParamKind);
    return ReadParameterData(&group[row], options, group[row].opcode / 1000, row + 1, nullptr);
}

int KwdSubsys::ReadParameterData(const SUBKEYWORD* row, char* options, int kind, int rowNumber, char* line) {
    (void)line;  // the block is read from the line reader
    char* buffer = m_line.data();
    const std::string option = options ? options : "";
    const int code = row->opcode;
    if (row->ncard < 1 || (!IsDefinitionCode(code) && code != kwcode::ParameterDuplication))
        return HarbexKeywordError(KERR_INVALID_KEYWORD, "PARAMETER", option, 0, 1);
    const KEYWORD_DATA& card = row->cards[0];

    SetParameterCards(true);
    AppendNewIds();
    if (!EnsureDecodeRoom(4)) {
        SetParameterCards(false);
        return -1;
    }
    // Word 1 stays 0: the store reads it as the record's trailing offset.
    long long slot = StartRecord(rowNumber);

    int status = ReadHarbexFile1Line(buffer);
    if (code == kwcode::ParameterDuplication) {
        if (status <= 0) {
            HarbexKeywordError(KERR_MISSING_DATA, "PARAMETER", option, 0, 0);
            SetParameterCards(false);
            return status;
        }
        SetHarbexKeywordVersion1(card.version);
        slot += DecodeHarbexCard(card.nfield, buffer, card.fields, m_kwdDecodeMem + slot,
                                 reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
                1;
        // The first duplication card of the model decides.
        if (Params().GetParameterDuplicateFlag() == -1)
            Params().SetParameterDuplicateFlag(static_cast<int>(m_kwdDecodeMem[2]));
    } else {
        if (status <= 0) {
            SetParameterCards(false);
            return status;
        }
        while (status > 0) {
            SetHarbexKeywordVersion1(card.version);
            slot += DecodeHarbexCard(card.nfield, buffer, card.fields, m_kwdDecodeMem + slot,
                                     reinterpret_cast<double*>(m_kwdDecodeMem + slot), slot) +
                    1;
            status = ReadHarbexFile1Line(buffer);
        }
    }

    const long long id = StoreAtNextId(kind, slot);
    SetParameterCards(false);
    return status;
}

void KwdSubsys::FinishFirstPassParameters(long long oldCount, long long newCount) {
    if (newCount > oldCount) Params().RebuildParameterArray1(oldCount, newCount);
}
