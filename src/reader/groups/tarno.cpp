// KwdSubsys: the *TARNO and *FATIGUE group readers.
#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kTarnoRows[] = {
    {KindFirst(1355), KindLast(1355), Via::Layout, 0, &Args::title, nullptr, "ReadTarnoDomain"},
    {KindFirst(1357), KindLast(1358), Via::LoopWithId, 1, &Args::title},
    {KindFirst(1359), KindLast(1359), Via::LoopNoId, 3},
    {KindFirst(1360), KindLast(1360), Via::LoopWithId, 3, &Args::title},
};
const Route kFatigueRows[] = {
    // The file-name card stands in the deck only for a restart (RESTRT 1).
    {1370001, 1370003, Via::Special, 0, nullptr, &KwdSubsys::ReadCardsWhen},
    {1370005, 1370005, Via::LoopNoId, 0},
};
}  // namespace
const Routes kTarnoRoutes = {"TARNO", kTarnoRows, static_cast<int>(std::size(kTarnoRows)), {0, 0, Via::GeneralNoId}};
const Routes kFatigueRoutes = {"FATIGUE", kFatigueRows, static_cast<int>(std::size(kFatigueRows)),
                               {0, 0, Via::GeneralNoId}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexTarno(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("TARNO", tarno_group, tarno_extra, options, {{"_TITLE", &a.title}}, &a, &status))
        return status;
    return ReadRouted(kTarnoRoutes, a);
}

int KwdSubsys::ReadHarbexFatigue(char* options) {
    Args a;
    int status = 0;
    // *FATIGUE alone (or with its title word only) is the first row.
    int title = 0;
    char* text = TakeOutKeywordString(options, "_TITLE", &title);
    if (!title) text = TakeOutKeywordString(text, "TITLE", &title);
    if (!text) {
        SetGroupArgs("FATIGUE", fatigue_group, 0, nullptr, &a);
        a.title = title;
        return ReadRouted(kFatigueRoutes, a);
    }
    if (!MatchGroupArgs("FATIGUE", fatigue_group, fatigue_extra, text, {}, &a, &status)) return status;
    a.title = title;
    return ReadRouted(kFatigueRoutes, a);
}
