// KwdSubsys: the options of other groups that name keyword files, read by the
// include machinery: *IGA_INCLUDE_BEZIER (one file named by its first card)
// and *DUALCESE_MODEL / *DUALCESE_INCLUDE_MODEL (file lists). Every other
// option of these groups goes to the generic readers.
#include "model/kwdmodel.h"
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_internal.h"

using namespace kwdreader;

namespace {

constexpr int kIgaKind = 1386;
constexpr int kIgaIncludeBezier = 1386001;
constexpr int kDualceseKind = 1421;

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
    }
    return ReadHarbexGroupGeneric(kgroup, "DUALCESE", group, aliases, options);
}
