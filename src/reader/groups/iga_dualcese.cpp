// KwdSubsys: the *IGA and *DUALCESE group readers. Their options that name
// keyword files are read by the include machinery: *IGA_INCLUDE_BEZIER (one
// file named by its first card) and *DUALCESE_MODEL / *DUALCESE_INCLUDE_MODEL
// (file lists); the DUALCESE sets go to their set reader.
#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {
const Route kIgaRows[] = {
    {1377001, 1378001, Via::Layout, 0, nullptr, nullptr, "ReadHarbexIGA1DNurbs"},
    {1382001, 1383001, Via::Layout, 0, nullptr, nullptr, "ReadHarbexIGA2DNurbs"},
    {1391001, 1391001, Via::Layout, 0, nullptr, nullptr, "ReadHarbexIGA3DNurbs"},
    {1376001, 1376001, Via::LoopWithId, 1},
    {1381001, 1381001, Via::LoopWithId, 1},
    {1384001, 1385001, Via::LoopWithId, 1},
    {1390001, 1390001, Via::LoopWithId, 1},
    {1379001, 1380001, Via::GeneralWithId},
    {1387001, 1389001, Via::GeneralWithId},
    {1386001, 1386001, Via::Special, 0, nullptr, &KwdSubsys::ReadIgaIncludeBezier},
};
const Route kDualceseRows[] = {
    {KindFirst(1413), KindLast(1413), Via::GeneralWithId, 0, &Args::title},
    {KindFirst(1417), KindLast(1419), Via::GeneralWithId, 0, &Args::title},
    {KindFirst(1424), KindLast(1424), Via::GeneralWithId, 0, &Args::title},
    {KindFirst(1430), KindLast(1430), Via::GeneralWithId, 0, &Args::title},
    // One element or node a line, named by its first field.
    {KindFirst(1414), KindLast(1415), Via::GeneralWithId, 0, nullptr, nullptr, "ReadDualcesePartEleNode"},
    {KindFirst(1422), KindLast(1422), Via::GeneralWithId, 0, nullptr, nullptr, "ReadDualcesePartEleNode"},
    {KindFirst(1416), KindLast(1416), Via::Special, 0, nullptr, &KwdSubsys::ReadDualceseSet},
    {KindFirst(1423), KindLast(1423), Via::Special, 0, nullptr, &KwdSubsys::ReadDualceseSet},
    {KindFirst(1426), KindLast(1426), Via::Special, 0, nullptr, &KwdSubsys::ReadDualceseSet},
    {KindFirst(1429), KindLast(1429), Via::Special, 0, nullptr, &KwdSubsys::ReadDualceseSet},
    {KindFirst(1431), KindLast(1431), Via::Special, 0, nullptr, &KwdSubsys::ReadDualceseSet},
    {KindFirst(1421), KindLast(1421), Via::Special, 0, nullptr, &KwdSubsys::ReadDualceseModel},
    {KindFirst(1427), KindLast(1427), Via::GeneralTitle, 0, &Args::title},
    {1408001, 1408002, Via::LoopNoIdTitle, 0, &Args::title},
    {1408005, 1408006, Via::LoopNoIdTitle, 0, &Args::title},
    {1408009, 1408012, Via::LoopNoIdTitle, 0, &Args::title},
    {1408023, 1408030, Via::LoopNoIdTitle, 0, &Args::title},
    {1410001, 1410001, Via::LoopNoIdTitle, 0, &Args::title},
    {1410002, 1410002, Via::LoopNoIdTitle, 1, &Args::title},
    {1411006, 1411006, Via::LoopNoIdTitle, 1, &Args::title},
    {1408007, 1408008, Via::GeneralTitle, 0, &Args::title, nullptr, "ReadHarbexDualceseBoundaryCyclicData"},
    {1408013, 1408016, Via::LoopNoId2Title, 0, &Args::title},
    {1408019, 1408022, Via::LoopNoId2Title, 0, &Args::title},
    {1428001, 1428001, Via::LoopWithId, 1, &Args::title},
};
}  // namespace
const Routes kIgaRoutes = {"IGA", kIgaRows, static_cast<int>(std::size(kIgaRows)), {0, 0, Via::GeneralNoId}};
const Routes kDualceseRoutes = {"DUALCESE", kDualceseRows, static_cast<int>(std::size(kDualceseRows)),
                                {0, 0, Via::GeneralTitle, 0, &Args::title}};
}  // namespace kwdreader

int KwdSubsys::ReadHarbexIga(char* options) {
    Args a;
    int status = 0;
    // No IGA reader reads a title line: the word is taken out and let go.
    if (!MatchGroupArgs("IGA", iga_group, iga_extra, options, {{"_TITLE", &a.title}}, &a, &status)) return status;
    a.title = 0;
    return ReadRouted(kIgaRoutes, a);
}

int KwdSubsys::ReadHarbexDualcese(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("DUALCESE", dualcese_group, dualcese_extra, options, {{"_TITLE", &a.title}}, &a, &status))
        return status;
    return ReadRouted(kDualceseRoutes, a);
}

int KwdSubsys::ReadIgaIncludeBezier(const GroupArgs& a) {
    return ReadFirstCardIncludeFileData(a.row, a.group, a.options, a.kind, a.subkind);
}

int KwdSubsys::ReadDualceseModel(const GroupArgs& a) {
    return ReadRepeatIncludeData(a.row, a.options, a.kind, a.subkind);
}

int KwdSubsys::ReadDualceseSet(const GroupArgs& a) {
    m_titleFlag = a.title;
    return ReadHarbexDualceseSetData(a.row, a.options, a.kind, a.subkind, a.title);
}
