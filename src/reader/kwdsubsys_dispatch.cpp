// KwdSubsys: dispatch from a main group to its group reader. Groups whose own
// reader is not there yet are read by ReadHarbexGroupGeneric, which picks the
// generic reader that the variant's layout calls for, so a deck of any
// keywords loads end to end.
#include <cstring>

#include "model/kwdmodel.h"
#include "reader/kwdsubsys.h"
#include "reader/kwdsubsys_internal.h"
#include "reader/kwdsubsys_routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

using GroupReader = int (KwdSubsys::*)(char*);

struct GroupReaderRow {
    int kgroup;
    GroupReader reader;
    const KwdSubsys::GroupRoutes* routes = nullptr;  // routed groups: the table their reader follows
};

// Main groups with a reader of their own, by group code.
const GroupReaderRow kGroupReaders[] = {
    {6, &KwdSubsys::ReadHarbexCase},          {8, &KwdSubsys::ReadHarbexChange},
    {11, &KwdSubsys::ReadHarbexComponent},    {12, &KwdSubsys::ReadHarbexKwdComment},
    {16, &KwdSubsys::ReadHarbexCosim},        {21, &KwdSubsys::ReadHarbexDelete},
    {24, &KwdSubsys::ReadHarbexEf},           {28, &KwdSubsys::ReadHarbexExclude},
    {33, &KwdSubsys::ReadHarbexInclude},      {37, &KwdSubsys::ReadHarbexISPG},
    {38, &KwdSubsys::ReadHarbexKeywrodCardData}, {43, &KwdSubsys::ReadHarbexModule},
    {49, &KwdSubsys::ReadHarbexTail},         {52, &KwdSubsys::ReadHarbexRve},
    {57, &KwdSubsys::ReadHarbexStress},       {58, &KwdSubsys::ReadHarbexTermination},
    {59, &KwdSubsys::ReadHarbexTitle},
    {62, &KwdSubsys::ReadHarbexIga, &kIgaRoutes},
    {22, &KwdSubsys::ReadHarbexDualcese, &kDualceseRoutes},
    // Structural groups.
    {23, &KwdSubsys::ReadHarbexElement},      {27, &KwdSubsys::ReadHarbexEos},
    {35, &KwdSubsys::ReadHarbexIntegration},  {44, &KwdSubsys::ReadHarbexNode},
    {46, &KwdSubsys::ReadHarbexPartData},     {48, &KwdSubsys::ReadHarbexPerturbation},
    {53, &KwdSubsys::ReadHarbexSection},
    {19, &KwdSubsys::ReadHarbexDefine},       {55, &KwdSubsys::ReadHarbexSet},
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

// Stage timers of the groups whose reading time the load log reports.
double* GroupTimer(int kgroup) {
    switch (kgroup) {
    case 44: return &time_readnode;
    case 23: return &time_readelement;
    case 46: return &time_readpart;
    default: return nullptr;
    }
}

// Kinds whose first card is an id card that only an "_ID" (or "TITLE") keyword
// reads from a line; without it the card takes its defaults.
bool HasOptionalIdCard(int kind) { return kind == 963 || kind == 964; }

const char* DirectoryWord(int kgroup) {
    for (const KEYWORD_MAINGROUP* row = keywordbt_status; row->kgroup > 0; ++row)
        if (row->kgroup == kgroup) return row->word;
    return "";
}

// Kinds whose variants open with an ID card (ID, heading) that stands in the deck only under
// the option word "_ID" (or "_TITLE"); without it the card takes its defaults and the first
// data line is the first card after it. `fixed`: leading cards before a repeated group, the ID
// card included; 0: one entity per set of cards.
struct OptionalIdCardKind {
    int kind;
    int fixed;
};
const OptionalIdCardKind kOptionalIdCardKinds[] = {{1136, 1}, {1153, 0}, {1162, 0}, {1172, 0}};

const OptionalIdCardKind* OptionalIdCardOf(int kind) {
    for (const OptionalIdCardKind& k : kOptionalIdCardKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

}  // namespace

std::vector<const KwdSubsys::GroupRoutes*> KwdSubsys::AllGroupRoutes() {
    std::vector<const GroupRoutes*> all;
    for (const GroupReaderRow& row : kGroupReaders)
        if (row.routes) all.push_back(row.routes);
    return all;
}

int KwdSubsys::DispatchGroup(int kgroup, const char* mainWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases,
                             char* options) {
    constexpr int kMatGroup = 41;
    if (kgroup == kMatGroup) return ReadHarbexMaterial(options, 0);
    for (const GroupReaderRow& row : kGroupReaders)
        if (row.kgroup == kgroup) return (this->*row.reader)(options);
    if (kgroup == kHourglassGroup) return ReadHarbexHourglass(group, mainWord, options);
    double* timer = GroupTimer(kgroup);
    const double start = timer ? Ticks() : 0.0;
    const int status = ReadHarbexGroupGeneric(kgroup, DirectoryWord(kgroup), group, aliases, options);
    if (timer) *timer += Ticks() - start;
    return status;
}

int KwdSubsys::ReadHarbexGroupGeneric(int kgroup, const char* groupWord, const SUBKEYWORD* group,
                                      const SUBKEYWORD* aliases, char* options) {
    (void)kgroup;
    const std::string word = groupWord ? groupWord : "";
    if (!group) return HarbexKeywordError(KERR_INVALID_KEYWORD, word, options ? options : "", 0, 1);

    // A bare keyword names the row whose option text is the group word.
    m_optionText.assign(options ? options : word.c_str());
    char* opt = &m_optionText[0];
    int title = 0;
    int idWord = 0;
    int row = MatchSubKeyword(opt, group, aliases);
    if (row < 0) {
        char* rest = TakeOutKeywordString(opt, "_ID", &idWord);
        if (idWord) {
            std::string bare = rest ? rest : word;
            const int idRow = MatchSubKeyword(&bare[0], group, aliases);
            if (idRow >= 0 && OptionalIdCardOf(group[idRow].opcode / 1000)) {
                m_optionText = bare;
                opt = &m_optionText[0];
                row = idRow;
            } else {
                idWord = 0;
            }
        }
    }
    if (row < 0) {
        char* rest = TakeOutKeywordString(opt, "_TITLE", &title);
        if (!title) rest = TakeOutKeywordString(opt, "TITLE", &title);
        if (title) {
            m_optionText.assign(rest ? rest : word.c_str());
            opt = &m_optionText[0];
            row = MatchSubKeyword(opt, group, aliases);
        }
    }
    if (row < 0 && !title) {
        int withId = 0;
        char* rest = TakeOutKeywordString(opt, "_ID", &withId);
        if (withId) {
            std::string bare = rest ? rest : word.c_str();
            const int r = MatchSubKeyword(&bare[0], group, aliases);
            if (r >= 0 && HasOptionalIdCard(group[r].opcode / 1000)) {
                m_optionText = bare;
                opt = &m_optionText[0];
                row = r;
                title = 1;
            }
        }
    }
    if (row < 0) return HarbexKeywordError(KERR_INVALID_KEYWORD, word, options ? options : "", 0, 1);
    m_titleFlag = title;

    const SUBKEYWORD* r = &group[row];
    const int opcode = r->opcode;
    const int kind = opcode / 1000;
    const int subkind = row + 1;
    SetKindRead(kind);
    char* shown = options ? opt : nullptr;
    const std::string optText = shown ? shown : "";

    if (const OptionalIdCardKind* k = OptionalIdCardOf(kind)) {
        const int idFromLine = idWord || title;
        m_titleFlag = 0;
        if (k->fixed > 0) return ReadLoopDataNoId_2IDOption(r, word, shown, kind, subkind, k->fixed, idFromLine);
        return ReadGeneralDataNoId(r, word, optText, kind, subkind, 1, idFromLine);
    }

    if (HasOptionalIdCard(kind)) return ReadGeneralDataNoId(r, word, optText, kind, subkind, 1, title);
    GroupArgs args;
    SetGroupArgs(word.c_str(), group, row, shown, &args);
    return ReadByLayout(args, title);
}

int KwdSubsys::ReadGroupByLayout(const char* word, char* options) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = -1;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup(word, &aliases, &kgroup);
    return ReadHarbexGroupGeneric(kgroup, word, group, aliases, options);
}
