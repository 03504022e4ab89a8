// KwdSubsys: dispatch from a main group to its group reader. A group that has
// no reader of its own in kGroupReaders is read by ReadHarbexGroupGeneric, which
// picks the generic reader that the variant's layout calls for.
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

using GroupReader = int (KwdSubsys::*)(char*);

// DispatchGroup scans the rows in order and calls the first one whose kgroup matches.
struct GroupReaderRow {
    int kgroup;
    GroupReader reader;
    const KwdSubsys::GroupRoutes* routes = nullptr;  // routed groups: the table their reader follows
};

// Main groups with a reader of their own, by group code.
const GroupReaderRow kGroupReaders[] = {
    {6, &KwdSubsys::ReadHarbexCase},
    {8, &KwdSubsys::ReadHarbexChange},
    {11, &KwdSubsys::ReadHarbexComponent},
    {12, &KwdSubsys::ReadHarbexKwdComment},
    {16, &KwdSubsys::ReadHarbexCosim},
    {21, &KwdSubsys::ReadHarbexDelete},
    {24, &KwdSubsys::ReadHarbexEf},
    {28, &KwdSubsys::ReadHarbexExclude},
    {33, &KwdSubsys::ReadHarbexInclude},
    {37, &KwdSubsys::ReadHarbexISPG},
    {38, &KwdSubsys::ReadHarbexKeywrodCardData},
    {43, &KwdSubsys::ReadHarbexModule},
    {49, &KwdSubsys::ReadHarbexTail},
    {52, &KwdSubsys::ReadHarbexRve},
    {57, &KwdSubsys::ReadHarbexStress},
    {58, &KwdSubsys::ReadHarbexTermination},
    {59, &KwdSubsys::ReadHarbexTitle},
    {62, &KwdSubsys::ReadHarbexIga, &kIgaRoutes},
    {22, &KwdSubsys::ReadHarbexDualcese, &kDualceseRoutes},
    // Structural groups.
    {23, &KwdSubsys::ReadHarbexElement},
    {27, &KwdSubsys::ReadHarbexEos},
    {35, &KwdSubsys::ReadHarbexIntegration},
    {44, &KwdSubsys::ReadHarbexNode},
    {46, &KwdSubsys::ReadHarbexPartData},
    {48, &KwdSubsys::ReadHarbexPerturbation},
    {53, &KwdSubsys::ReadHarbexSection},
    {19, &KwdSubsys::ReadHarbexDefine},
    {55, &KwdSubsys::ReadHarbexSet},
    // Routed groups: interactions, loads, controls and multiphysics.
    {1, &KwdSubsys::ReadHarbexAirbag, &kAirbagRoutes},
    {13, &KwdSubsys::ReadHarbexConstrained, &kConstrainedRoutes},
    {14, &KwdSubsys::ReadHarbexContact, &kContactRoutes},
    {39, &KwdSubsys::ReadHarbexLoad, &kLoadRoutes},
    {5, &KwdSubsys::ReadHarbexBoundary, &kBoundaryRoutes},
    {17, &KwdSubsys::ReadHarbexDamping, &kDampingRoutes},
    {51, &KwdSubsys::ReadHarbexRigidwall, &kRigidwallRoutes},
    {60, &KwdSubsys::ReadHarbexTranslate, &kTranslateRoutes},
    {20, &KwdSubsys::ReadHarbexDeformable, &kDeformableRoutes},
    {54, &KwdSubsys::ReadSensor, &kSensorRoutes},
    {18, &KwdSubsys::ReadHarbexDatabase, &kDatabaseRoutes},
    {36, &KwdSubsys::ReadHarbexInterface, &kInterfaceRoutes},
    {15, &KwdSubsys::ReadHarbexControl, &kControlRoutes},
    {10, &KwdSubsys::ReadHarbexController, &kControllerRoutes},
    {2, &KwdSubsys::ReadHarbexAle, &kAleRoutes},
    {32, &KwdSubsys::ReadHarbexICFD, &kIcfdRoutes},
    {3, &KwdSubsys::ReadHarbexZorvane, &kZorvaneRoutes},
    {42, &KwdSubsys::ReadHarbexMesh, &kMeshRoutes},
    {30, &KwdSubsys::ReadHarbexFrequency, &kFrequencyRoutes},
    {7, &KwdSubsys::ReadHarbexCESE, &kCeseRoutes},
    {25, &KwdSubsys::ReadHarbexEM, &kEmRoutes},
    {9, &KwdSubsys::ReadHarbexChemistry, &kChemistryRoutes},
    {56, &KwdSubsys::ReadHarbexStochastic, &kStochasticRoutes},
    {40, &KwdSubsys::ReadHarbexTarno, &kTarnoRoutes},
    {29, &KwdSubsys::ReadHarbexFatigue, &kFatigueRoutes},
    {47, &KwdSubsys::ReadHarbexParticle, &kParticleRoutes},
    {61, &KwdSubsys::ReadHarbexUser, &kUserRoutes},
    {4, &KwdSubsys::ReadHarbexBattery, &kBatteryRoutes},
    {34, &KwdSubsys::ReadHarbexInitial, &kInitialRoutes},
};

// The hourglass reader takes the group table and the main word as well.
constexpr int kHourglassGroup = 31;

// The walk ends at the first row whose kgroup is not positive. An unknown group yields an empty
// word.
const char* DirectoryWord(int kgroup) {
    for (const KEYWORD_MAINGROUP* row = keywordbt_status; row->kgroup > 0; ++row)
        if (row->kgroup == kgroup) return row->word;
    return "";
}

}  // namespace

// Routed rows are collected in table order, into a new vector on each call.
std::vector<const KwdSubsys::GroupRoutes*> KwdSubsys::AllGroupRoutes() {
    std::vector<const GroupRoutes*> all;
    for (const GroupReaderRow& row : kGroupReaders)
        if (row.routes) all.push_back(row.routes);
    return all;
}

// Order matters here. The material group goes first, then the table rows, then the hourglass
// group, which is absent from the table. Anything left is read generically under its directory
// word. The chosen reader's result is returned.
int KwdSubsys::DispatchGroup(int kgroup, const char* mainWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases,
                             char* options) {
    constexpr int kMatGroup = 41;
    if (kgroup == kMatGroup) return ReadHarbexMaterial(options, 0);
    for (const GroupReaderRow& row : kGroupReaders)
        if (row.kgroup == kgroup) return (this->*row.reader)(options);
    if (kgroup == kHourglassGroup) return ReadHarbexHourglass(group, mainWord, options);
    return ReadHarbexGroupGeneric(kgroup, DirectoryWord(kgroup), group, aliases, options);
}

// The options are copied into the subsystem's own m_optionText, and matching works on that copy's
// writable buffer.
int KwdSubsys::ReadHarbexGroupGeneric(int kgroup, const char* groupWord, const SUBKEYWORD* group,
                                      const SUBKEYWORD* aliases, char* options) {
    (void)kgroup;
    const std::string word = groupWord ? groupWord : "";
    if (!group) return HarbexKeywordError(KERR_INVALID_KEYWORD, word, options ? options : "", 0, 1);

    // A bare keyword names the row whose option text is the group word.
    m_optionText.assign(options ? options : word.c_str());
    char* opt = &m_optionText[0];
    int title = 0;
    int row = MatchSubKeyword(opt, group, aliases);
    if (row < 0) {
        // "_TITLE" is tried before "TITLE" so that the underscore is taken out with it. The retry
        // matches the text that TakeOutKeywordString returns, or the group word when it returns
        // null.
        char* rest = TakeOutKeywordString(opt, "_TITLE", &title);
        if (!title) rest = TakeOutKeywordString(opt, "TITLE", &title);
        if (title) {
            m_optionText.assign(rest ? rest : word.c_str());
            // Assigning new text may move the string's buffer, so opt must be taken again.
            opt = &m_optionText[0];
            row = MatchSubKeyword(opt, group, aliases);
        }
    }
    // The error reports the caller's original options, not the stripped text.
    if (row < 0) return HarbexKeywordError(KERR_INVALID_KEYWORD, word, options ? options : "", 0, 1);
    // The title flag is set only once a row has matched.
    m_titleFlag = title;
    GroupArgs args;
    // A bare keyword passes no option text, even though the group word was used for matching.
    SetGroupArgs(word.c_str(), group, row, options ? opt : nullptr, &args);
    return ReadByLayout(args, title);
}
