// KwdSubsys: the *ALE group reader.
#include "reader/core/subsys.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

const Route kAleRows[] = {
    {8001, 8001, Via::GeneralWithId},
    {12001, 12001, Via::GeneralWithId},
    {14001, 15001, Via::GeneralWithId},
    {9001, 9001, Via::LoopWithId, 1},
    {10001, 10001, Via::LoopNoId, 1},
    {10003, 10003, Via::LoopNoId, 1},
    {10006, 10006, Via::LoopNoId, 1},
    {10004, 10004, Via::LoopNoId, 0},
    {10100, 10100, Via::GeneralNoId},
    {17001, 17001, Via::GeneralNoId},
    {18001, 18003, Via::GeneralNoId},
    {19001, 19003, Via::GeneralNoId},
    {20004, 20005, Via::GeneralNoId},
    {20001, 20001, Via::GeneralNoId},
    {20006, 20006, Via::GeneralNoId},
    {20009, 20009, Via::GeneralNoId},
    // The ID card (ID, title) stands in the deck only under "_ID" or "TITLE".
    {16001, 16002, Via::IdCard, 0, &Args::id},
    {11001, 11001, Via::IdCard, 0, &Args::id, nullptr, "ReadAleCouplingData"},
    {11002, 11002, Via::IdCard, 0, &Args::id},  // the drag form has the constraint's cards
    {11003, 11003, Via::IdCard, 0, &Args::id, nullptr, "ReadAleCouplingData"},
    {17002, 17002, Via::OptionalNoId},
    {20003, 20003, Via::OptionalNoId},
    {10002, 10002, Via::Layout, 0, nullptr, nullptr, "ReadHarbex_AleBurnSwitchMmg"},
    {10005, 10005, Via::Layout, 0, nullptr, nullptr, "ReadAleInjectionData"},
    {13001, 13001, Via::Layout, 0, nullptr, nullptr, "ReadHarbex_ALERefSysGroup"},
    {20002, 20002, Via::Layout, 0, nullptr, nullptr, "ReadAleMappingData"},
    {20007, 20007, Via::Special, 0, &Args::id, &KwdSubsys::ReadAleStructuredFsiData},
    {20008, 20008, Via::Layout, 0, nullptr, nullptr, "ReadAleSMMotionData"},
    {20010, 20010, Via::Layout, 0, nullptr, nullptr, "ReadAleSMTData"},
    {20011, 20011, Via::Layout, 0, nullptr, nullptr, "ReadAleSMVFData"},
    {20012, 20012, Via::Layout, 0, nullptr, nullptr, "ReadHarbex_ALEUpSwitch"},
};

}  // namespace

// The tank test has no reader of its own: its cards are read as its layout says.
const Routes kAleRoutes = {"ALE", kAleRows, static_cast<int>(std::size(kAleRows)), {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexAle(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("ALE", ale_group, ale_extra, options, {{"_ID", &a.id}, {"TITLE", &a.id, true}}, &a, &status))
        return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kAleRoutes, a);
}

// Structured-mesh couplings, set after set: the id card (COUPID, TITLE) from a line only under
// _ID, then the coupling card and the time card. A set cut short after its first line takes the
// defaults of the cards it lacks. Couplings are numbered from the kind's largest id, whatever
// COUPID holds, so a plain coupling keeps COUPID 0 and is written back plain.
int KwdSubsys::ReadAleStructuredFsiData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int kind = a.kind;
    const char* options = a.options ? a.options : "";
    AppendNewIds();
    int status = 1;
    for (;;) {
        if (!EnsureDecodeRoom(4)) return status;
        long long pos = StartRecord(a.subkind);
        int c = 0;
        if (!a.id && row->ncard > 0) pos += FillCardDefaults(row->cards[c++], pos);
        const int firstRead = c;
        for (; c < row->ncard; ++c) {
            int used = 0;
            status = ReadCardLine(row->cards[c], pos, &used);
            if (status <= 0) break;
            pos += used;
        }
        if (c == firstRead) return status;  // no set begins here
        if (c < row->ncard) {
            ReportMissingCards(a.group, options, row->cards, c, row->ncard);
            for (; c < row->ncard; ++c) pos += FillCardDefaults(row->cards[c], pos);
        }
        StoreAtNextId(kind, pos);
        if (status <= 0) return status;
    }
}
