// KwdSubsys: the *DATABASE group reader.
#include <cstring>

#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

const Route kRows[] = {
    {926051, 926053, Via::OptionalNoId},
    {926059, 926059, Via::OptionalNoId},
    {926072, 926072, Via::OptionalNoId},
    {926073, 926073, Via::LoopNoId},
    {926152, 926152, Via::LoopNoId},
    {926155, 926155, Via::LoopNoId},
    {926157, 926157, Via::LoopNoId},
    {926166, 926166, Via::LoopNoId},
    {926168, 926168, Via::LoopNoId},
    {937005, 937005, Via::Layout, 0, nullptr, nullptr, "ReadDataBaseHistoryNodeLocalID"},
    {934001, 935003, Via::LoopNoId},
    {937001, 937002, Via::LoopNoId},
    {937004, 937004, Via::LoopNoId},
    {937006, 937007, Via::LoopNoId},
    {938001, 942006, Via::LoopNoId},
    {926093, 926093, Via::LoopNoId, 1},
    {926160, 926160, Via::LoopNoId, 1},
    {926171, 926171, Via::LoopNoId, 1},
    {926173, 926173, Via::LoopNoId, 1},
    {944001, 944002, Via::LoopNoId, 1},
    {947005, 947005, Via::LoopNoId, 1},
    {948001, 948001, Via::LoopNoId, 1},
    {947004, 947004, Via::LoopNoId, 2},
    {926095, 926095, Via::Layout, 0, nullptr, nullptr, "ReadDataBaseAleOperationData"},
    // The CSID and TITLE card of a cross section stands in the deck only under "_ID".
    {928001, 928002, Via::IdCard, 0, &Args::id, nullptr, "ReadDataBaseCrossSectionData"},
};

// Variants of their own whose "_ID" is part of the option text.
const char* const kIdVariants[] = {
    "HISTORY_NODE_ID",     "HISTORY_BEAM_ID",          "HISTORY_SHELL_ID",
    "HISTORY_SOLID_ID",    "HISTORY_TSHELL_ID",        "HISTORY_DISCRETE_ID",
    "HISTORY_NODE_LOCAL_ID", "HISTORY_SEATBELT_ID",    "HISTORY_SEATBELT_SLIPRING_ID",
    "HISTORY_SEATBELT_RETRACTOR_ID", "EXTENT_SSSTAT_ID",
};

bool IsIdVariant(const char* options) {
    if (!options) return false;
    for (const char* v : kIdVariants)
        if (std::strcmp(v, options) == 0) return true;
    return false;
}

}  // namespace

// The plain output options are read as their layout tables lay them out, as the writer writes them.
const Routes kDatabaseRoutes = {"DATABASE", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::Layout}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexDatabase(char* options) {
    AppendNewIds();
    Args a;
    int status = 0;
    if (!MatchGroupArgs("DATABASE", database_group, database_extra, options,
                        {{IsIdVariant(options) ? nullptr : "_ID", &a.id}}, &a, &status))
        return status;
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kDatabaseRoutes, a);
}
