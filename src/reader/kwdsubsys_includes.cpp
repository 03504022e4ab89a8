// KwdSubsys: the entry points of include files, include id offsets and the
// parameter keywords. Until their own readers are in, *INCLUDE and
// *PARAMETER keywords are stored by the generic readers (their data is kept
// and written back, the named files are not read), and include offsets are
// not applied.
#include <cstring>

#include "model/kwdmodel.h"
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_internal.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

void KwdSubsys::SetImportFileLinkOffsetValue(int n, const KEYWORD_CARD* fields, long long* islots, double* rslots,
                                             long long slot) {
    (void)n;
    (void)fields;
    (void)islots;
    (void)rslots;
    (void)slot;
}

void KwdSubsys::SpecialKeywordOffsetCheck() {}

void KwdSubsys::FinishFirstPassParameters(long long oldCount, long long newCount) {
    (void)oldCount;
    (void)newCount;
}

int KwdSubsys::ReadHarbexInclude(char* options) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = -1;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup("INCLUDE", &aliases, &kgroup);
    return ReadHarbexGroupGeneric(kgroup, "INCLUDE", group, aliases, options);
}

int KwdSubsys::ReadHarbexParameter(char* options) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = -1;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup("PARAMETER", &aliases, &kgroup);
    SetParameterCards(true);
    const int r = ReadHarbexGroupGeneric(kgroup, "PARAMETER", group, aliases, options);
    SetParameterCards(false);
    return r;
}
