// KwdSubsys: the *DATABASE group reader.
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

// Each row sends an inclusive range of option codes, first..last, to one reading route. Later
// columns, where a row has them, add a count, a pointer to an Args member and the name of a layout
// reader. Rows with the same route differ only in that fourth value (0, 1 or 2), which is passed
// on to the route unchanged.
const Route kRows[] = {
    {kwcode::DatabaseBinaryD3dump, kwcode::DatabaseBinaryD3plot, Via::OptionalNoId},
    {kwcode::DatabaseBinaryIntfor, kwcode::DatabaseBinaryIntfor, Via::OptionalNoId},
    {kwcode::DatabaseExtentIntfor, kwcode::DatabaseExtentIntfor, Via::OptionalNoId},
    {kwcode::DatabaseFatxml, kwcode::DatabaseFatxml, Via::LoopNoId},
    {kwcode::DatabaseFrequencyAsciiNodoutSsdSubcase, kwcode::DatabaseFrequencyAsciiNodoutSsdSubcase, Via::LoopNoId},
    {kwcode::DatabaseFrequencyAsciiEloutSsdSubcase, kwcode::DatabaseFrequencyAsciiEloutSsdSubcase, Via::LoopNoId},
    {kwcode::DatabaseFrequencyAsciiNodforSsdSubcase, kwcode::DatabaseFrequencyAsciiNodforSsdSubcase, Via::LoopNoId},
    {kwcode::DatabaseFrequencyBinaryD3psdSummation, kwcode::DatabaseFrequencyBinaryD3psdSummation, Via::LoopNoId},
    {kwcode::DatabaseFrequencyBinaryD3rmsSummation, kwcode::DatabaseFrequencyBinaryD3rmsSummation, Via::LoopNoId},
    {kwcode::DatabaseHistoryNodeLocalId, kwcode::DatabaseHistoryNodeLocalId, Via::Layout, 0, nullptr, nullptr,
     "ReadDataBaseHistoryNodeLocalID"},
    {kwcode::DatabaseHistoryBeam, kwcode::DatabaseHistoryDiscreteSet, Via::LoopNoId},
    {kwcode::DatabaseHistoryNode, kwcode::DatabaseHistoryNodeId, Via::LoopNoId},
    {kwcode::DatabaseHistoryNodeLocal, kwcode::DatabaseHistoryNodeLocal, Via::LoopNoId},
    {kwcode::DatabaseHistoryNodeSet, kwcode::DatabaseHistoryNodeSetLocal, Via::LoopNoId},
    {kwcode::DatabaseHistoryShell, kwcode::DatabaseHistorySeatbeltRetractorId, Via::LoopNoId},
    {kwcode::DatabaseAle, kwcode::DatabaseAle, Via::LoopNoId, 1},
    {kwcode::DatabaseFrequencyBinaryD3acc, kwcode::DatabaseFrequencyBinaryD3acc, Via::LoopNoId, 1},
    {kwcode::DatabaseFrequencyBinaryD3ssdSubcase, kwcode::DatabaseFrequencyBinaryD3ssdSubcase, Via::LoopNoId, 1},
    {kwcode::DatabasePblastSensor, kwcode::DatabasePblastSensor, Via::LoopNoId, 1},
    {kwcode::DatabaseFsi, kwcode::DatabaseFsiSensor, Via::LoopNoId, 1},
    {kwcode::DatabaseTracerGenerate, kwcode::DatabaseTracerGenerate, Via::LoopNoId, 1},
    {kwcode::DatabaseCpmSensor, kwcode::DatabaseCpmSensor, Via::LoopNoId, 1},
    {kwcode::DatabaseTracerGeneral, kwcode::DatabaseTracerGeneral, Via::LoopNoId, 2},
    {kwcode::DatabaseAleOperation, kwcode::DatabaseAleOperation, Via::Layout, 0, nullptr, nullptr,
     "ReadDataBaseAleOperationData"},
    // The CSID and TITLE card of a cross section stands in the deck only under "_ID".
    {kwcode::DatabaseCrossSectionPlane, kwcode::DatabaseCrossSectionSet, Via::IdCard, 0, &Args::id, nullptr,
     "ReadDataBaseCrossSectionData"},
};

// Variants of their own whose "_ID" is part of the option text.
const char* const kIdVariants[] = {
    "HISTORY_NODE_ID",
    "HISTORY_BEAM_ID",
    "HISTORY_SHELL_ID",
    "HISTORY_SOLID_ID",
    "HISTORY_TSHELL_ID",
    "HISTORY_DISCRETE_ID",
    "HISTORY_NODE_LOCAL_ID",
    "HISTORY_SEATBELT_ID",
    "HISTORY_SEATBELT_SLIPRING_ID",
    "HISTORY_SEATBELT_RETRACTOR_ID",
    "EXTENT_SSSTAT_ID",
};

// Compares the whole option text exactly and case-sensitively with each entry of kIdVariants. A
// null option string never matches. For example "HISTORY_NODE_ID" matches, while "HISTORY_NODE"
// and "history_node_id" do not.
bool IsIdVariant(const char* options) {
    if (!options) return false;
    // The scan is linear over the eleven entries and stops at the first match.
    for (const char* v : kIdVariants)
        if (std::strcmp(v, options) == 0) return true;
    return false;
}

}  // namespace

// The plain output options are read as their layout tables lay them out, as the writer writes them.
const Routes kDatabaseRoutes = {"DATABASE", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::Layout}};

}  // namespace kwdreader

// Matches the option text to a DATABASE variant and fills Args. It then reads the keyword by the
// route that kDatabaseRoutes gives for the matched opcode. When matching fails, the status set by
// MatchGroupArgs is returned and nothing is read.
int KwdSubsys::ReadHarbexDatabase(char* options) {
    AppendNewIds();
    Args a;
    int status = 0;
    // For a variant listed in kIdVariants no suffix is passed, so its "_ID" stays in the option
    // text and selects its own variant. For any other option a trailing "_ID" sets a.id. The
    // cross-section row reads Args::id to decide whether its CSID and TITLE card is present.
    if (!MatchGroupArgs("DATABASE", database_group, database_extra, options,
                        {{IsIdVariant(options) ? nullptr : "_ID", &a.id}}, &a, &status))
        return status;
    // Applied once to the matched opcode, after matching and before any card of the keyword is
    // routed.
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kDatabaseRoutes, a);
}
