// KwdSubsys: the *EM group reader. The word TITLE is taken out; only the
// keywords with an id card of their own read a title line.
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kRows[] = {
    {kwcode::EmPointSet, kwcode::EmPointSet, Via::LoopNoId, 1},
    {kwcode::EmDatabaseElout, kwcode::EmDatabaseElout, Via::LoopNoId, 1},
    {kwcode::EmDatabaseNodout, kwcode::EmDatabaseNodout, Via::LoopNoId, 1},
    {kwcode::EmDatabasePointout, kwcode::EmDatabasePointout, Via::LoopNoId, 1},
    {kwcode::EmBoundary, kwcode::EmCircuitRogo, Via::LoopNoId, 0},
    {kwcode::EmMat006, kwcode::EmMat006, Via::LoopNoId, 0},
    {kwcode::EmContact, kwcode::EmContact, Via::GeneralWithId, 0, &Args::title},
    {kwcode::EmCircuit, kwcode::EmCircuit, Via::GeneralWithId, 0, &Args::title},
    {kwcode::EmEpEcg, kwcode::EmEpEcg, Via::GeneralWithId, 0, &Args::title},
    {kwcode::EmEpTentusscherStimulus, kwcode::EmEpTentusscherStimulus, Via::GeneralWithId, 0, &Args::title},
    {kwcode::EmEpLaplaceDirichlet, kwcode::EmEpLaplaceDirichlet, Via::GeneralWithId, 0, &Args::title},
    {kwcode::EmPermanentMagnet, kwcode::EmPermanentMagnet, Via::Layout, 0, nullptr, nullptr, "ReadEMPermanentMagnet"},
    {kwcode::EmControlCoupling, kwcode::EmControlCoupling, Via::OptionalNoId},
    {kwcode::EmMat001, kwcode::EmMat002, Via::OptionalNoId},
    {kwcode::EmMat004, kwcode::EmMat004, Via::OptionalNoId},
    {kwcode::EmCircuitConnect, kwcode::EmCircuitConnect, Via::Layout, 0, nullptr, nullptr, "ReadEMIsopotentialConnect"},
    // The second card (L, C, V0) stands in the deck only for CONTYPE 6.
    {kwcode::EmIsopotentialConnect, kwcode::EmIsopotentialConnect, Via::Special, 0, nullptr, &KwdSubsys::ReadCardsWhen},
};
}  // namespace
const Routes kEmRoutes = {
    "EM", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::Layout, 0, nullptr, nullptr, "ReadEMData"}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexEM(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("EM", em_group, em_extra, options, {{"TITLE", &a.title}}, &a, &status)) return status;
    return ReadRouted(kEmRoutes, a);
}
