// KwdSubsys: the *TARNO and *FATIGUE group readers.
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
// Each row maps an opcode range to a way of reading. Domains go through ReadTarnoDomain, and only
// the domain, set and variable-group rows take the title flag.
const Route kTarnoRows[] = {
    {KindFirst(kind::TarnoDomain), KindLast(kind::TarnoDomain), Via::Layout, 0, &Args::title, nullptr,
     "ReadTarnoDomain"},
    {KindFirst(kind::TarnoIdSet), KindLast(kind::TarnoPointSet), Via::LoopWithId, 1, &Args::title},
    {KindFirst(kind::TarnoTimeSequence), KindLast(kind::TarnoTimeSequence), Via::LoopNoId, 3},
    {KindFirst(kind::TarnoVariableGroup), KindLast(kind::TarnoVariableGroup), Via::LoopWithId, 3, &Args::title},
};
// The whole range from Fatigue to FatigueElout is read by ReadCardsWhen; load steps repeat without
// ids.
const Route kFatigueRows[] = {
    // The file-name card stands in the deck only for a restart (RESTRT 1).
    {kwcode::Fatigue, kwcode::FatigueElout, Via::Special, 0, nullptr, &KwdSubsys::ReadCardsWhen},
    {kwcode::FatigueLoadstep, kwcode::FatigueLoadstep, Via::LoopNoId, 0},
};
}  // namespace
// Unlike the sensor routes, the trailing route here reads as GeneralNoId.
const Routes kTarnoRoutes = {"TARNO", kTarnoRows, static_cast<int>(std::size(kTarnoRows)), {0, 0, Via::GeneralNoId}};
const Routes kFatigueRoutes = {
    "FATIGUE", kFatigueRows, static_cast<int>(std::size(kFatigueRows)), {0, 0, Via::GeneralNoId}};
}  // namespace kwdreader

// Only the "_TITLE" word sets the title here; the matched opcode picks the route.
int KwdSubsys::ReadHarbexTarno(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("TARNO", tarno_group, tarno_extra, options, {{"_TITLE", &a.title}}, &a, &status)) return status;
    return ReadRouted(kTarnoRoutes, a);
}

int KwdSubsys::ReadHarbexFatigue(char* options) {
    Args a;
    int status = 0;
    // *FATIGUE alone (or with its title word only) is the first row.
    int title = 0;
    // "_TITLE" is taken out first, and "TITLE" is looked for only when that was not found, so at
    // most one title word is removed.
    char* text = TakeOutKeywordString(options, "_TITLE", &title);
    if (!title) text = TakeOutKeywordString(text, "TITLE", &title);
    // A null text means no option words remain, so the group is set up at its first row without
    // matching.
    if (!text) {
        SetGroupArgs("FATIGUE", fatigue_group, 0, nullptr, &a);
        a.title = title;
        return ReadRouted(kFatigueRoutes, a);
    }
    if (!MatchGroupArgs("FATIGUE", fatigue_group, fatigue_extra, text, {}, &a, &status)) return status;
    // The title is set after matching because no title words were given to MatchGroupArgs; it
    // carries the flag found by the strip.
    a.title = title;
    return ReadRouted(kFatigueRoutes, a);
}
