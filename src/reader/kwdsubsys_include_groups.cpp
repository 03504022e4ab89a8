// KwdSubsys: the options of other groups that name keyword files, read by the
// include machinery: *IGA_INCLUDE_BEZIER (one file named by its first card)
// and *DUALCESE_MODEL / *DUALCESE_INCLUDE_MODEL (file lists). The DUALCESE
// sets go to their set reader; every other option of these groups goes to the
// generic readers.
#include "model/kwdmodel.h"
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_internal.h"

using namespace kwdreader;

namespace {

constexpr int kIgaKind = 1386;
constexpr int kIgaIncludeBezier = 1386001;
constexpr int kDualceseKind = 1421;

bool IsDualceseSetKind(int kind) {
    return kind == 1416 || kind == 1423 || kind == 1426 || kind == 1429 || kind == 1431;
}

}  // namespace

int KwdSubsys::ReadHarbexIga(char* options) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = -1;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup("IGA", &aliases, &kgroup);
    if (group && options) {
        m_optionText.assign(options);
        const int row = MatchSubKeyword(&m_optionText[0], group, aliases);
        if (row >= 0 && group[row].opcode == kIgaIncludeBezier) {
            SetKindRead(kIgaKind);
            return ReadFirstCardIncludeFileData(&group[row], "IGA", options, kIgaKind, row + 1);
        }
    }
    return ReadHarbexGroupGeneric(kgroup, "IGA", group, aliases, options);
}

int KwdSubsys::ReadHarbexDualcese(char* options) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = -1;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup("DUALCESE", &aliases, &kgroup);
    if (group && options) {
        m_optionText.assign(options);
        const int row = MatchSubKeyword(&m_optionText[0], group, aliases);
        if (row >= 0 && group[row].opcode / 1000 == kDualceseKind) {
            SetKindRead(kDualceseKind);
            return ReadRepeatIncludeData(&group[row], options, kDualceseKind, row + 1);
        }
        int title = 0;
        int setRow = row;
        if (setRow < 0) {
            char* rest = TakeOutKeywordString(&m_optionText[0], "_TITLE", &title);
            if (title && rest) {
                m_optionText.assign(rest);
                setRow = MatchSubKeyword(&m_optionText[0], group, aliases);
            }
        }
        if (setRow >= 0 && IsDualceseSetKind(group[setRow].opcode / 1000)) {
            const int kind = group[setRow].opcode / 1000;
            SetKindRead(kind);
            m_titleFlag = title;
            return ReadHarbexDualceseSetData(&group[setRow], &m_optionText[0], kind, setRow + 1, title);
        }
    }
    return ReadHarbexGroupGeneric(kgroup, "DUALCESE", group, aliases, options);
}
