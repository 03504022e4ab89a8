// KwdSubsys: the *LOAD group reader, and the segment-load reader whose third
// card stands in the deck only when the second names a fifth node.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reader/core/subsys.h"
#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

constexpr int kSeismicKind = 1163;
constexpr int kLoadSegment = 1152001;

const Route kRows[] = {
    {KindFirst(1136), KindLast(1136), Via::LoopNoId2IdCard, 1, &Args::id},
    {KindFirst(1139), KindLast(1139), Via::Layout, 0, nullptr, nullptr, "ReadLoadBlast"},
    {KindFirst(1144), KindLast(1144), Via::GeneralWithId},
    {KindFirst(1155), KindLast(1155), Via::GeneralWithId},
    {KindFirst(1170), KindLast(1170), Via::GeneralWithId},
    {KindFirst(1145), KindLast(1145), Via::Title2, 0, &Args::id},
    {KindFirst(1146), KindLast(1147), Via::LoopNoId2},
    {KindFirst(1150), KindLast(1150), Via::LoopNoId2},
    {KindFirst(1169), KindLast(1169), Via::LoopNoId2},
    {1148002, 1148002, Via::Layout, 0, nullptr, nullptr, "ReadLoadHeatExothermicReaction"},
    {1148003, 1148006, Via::GeneralWithId},
    // Segment loads: the ID card of these is in the deck only under "_ID" or "_TITLE".
    {kLoadSegment, kLoadSegment, Via::Special, 0, &Args::id, &KwdSubsys::ReadLoadSegmentData},
    {1152005, 1152005, Via::Special, 0, &Args::id, &KwdSubsys::ReadLoadSegmentData},
    {1152007, 1152008, Via::Special, 0, &Args::id, &KwdSubsys::ReadLoadSegmentData},
    {1152002, 1152002, Via::Layout, 0, nullptr, nullptr, "ReadLoadSegmentData"},
    {1152004, 1152004, Via::Layout, 0, nullptr, nullptr, "ReadLoadSegmentData"},
    {1152003, 1152003, Via::GeneralNoId, 0, nullptr, nullptr, "ReadLoadSegmentData"},
    {1152006, 1152006, Via::GeneralNoId, 0, nullptr, nullptr, "ReadLoadSegmentData"},
    {KindFirst(1153), KindLast(1153), Via::IdCard, 0, &Args::id},
    {KindFirst(1162), KindLast(1162), Via::IdCard, 0, &Args::id},
    {1154001, 1154001, Via::LoopNoId2, 1},
    {1154002, 1154003, Via::LoopNoId2},
    {1158001, 1158001, Via::LoopNoId2, 1},
    {1158002, 1158002, Via::LoopNoId2},
    {1158012, 1158012, Via::LoopNoId2},
    {1158003, 1158007, Via::LoopNoId},
    {1158009, 1158009, Via::LoopNoId},
    {1158010, 1158010, Via::Layout, 0, nullptr, nullptr, "ReadLoadThermalRSWData"},
    {KindFirst(1159), KindLast(1159), Via::LoopNoId, 1, nullptr, nullptr, "ReadLoadThermalShell"},
    {KindFirst(1161), KindLast(1161), Via::Special, 1, nullptr, &KwdSubsys::ReadLoadMovingPressureData},
    {KindFirst(kSeismicKind), KindLast(kSeismicKind), Via::TwoLoop},
    {KindFirst(1165), KindLast(1165), Via::LoopNoId},
    {KindFirst(1167), KindLast(1167), Via::LoopNoId},
    {KindFirst(1166), KindLast(1166), Via::LoopNoId, 1},
    {KindFirst(1168), KindLast(1168), Via::IdCard, 0, &Args::id, nullptr, "ReadLoadNurbsShellData"},
};

}  // namespace

const Routes kLoadRoutes = {"LOAD", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralNoId}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexLoad(char* options) {
    Args a;
    int status = 0;
    if (!MatchGroupArgs("LOAD", load_group, load_extra, options, {{"_ID", &a.id}, {"_TITLE", &a.id, true}}, &a,
                        &status))
        return status;
    if (a.kind == kSeismicKind && a.id) {
        // The seismic variants have "_ID" rows of their own, with the ID card among their cards.
        m_optionText = std::string(a.options ? a.options : "") + "_ID";
        const int row = MatchSubKeyword(&m_optionText[0], load_group, load_extra);
        if (row < 0) return HarbexKeywordError(KERR_INVALID_KEYWORD, "LOAD", m_optionText, 0, 1);
        SetGroupArgs("LOAD", load_group, row, &m_optionText[0], &a);
        a.id = 0;
    }
    ApplyWideIntegerRule(a.opcode);
    return ReadRouted(kLoadRoutes, a);
}

// Several segments per keyword, one after the other. The ID card is read from a line only
// under "_ID"; a *LOAD_SEGMENT whose second card leaves N5 blank (or 0) has no third card,
// and its record ends after the second card, as written back.
int KwdSubsys::ReadLoadSegmentData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    if (row->ncard < 2) return ReadHarbexFile1Line(m_line.data());
    AppendNewIds();
    const std::string opt = a.options ? a.options : "";
    long long next = NextFreeId(a.kind);
    std::string idLine;
    int status = 0;
    for (;;) {
        if (!EnsureDecodeRoom(4)) return status;
        long long slot = StartRecord(a.subkind);
        int used = 0;
        if (a.id) {
            status = ReadCardLine(row->cards[0], slot, &used);
            if (status <= 0) return status;
            idLine = m_line.data();
            slot += used;
        } else {
            slot += FillCardDefaults(row->cards[0], slot);
        }
        int read = 0;
        for (int c = 1; c < row->ncard; ++c) {
            // N5, the last field of the second card, stands just before that card's mask slot.
            if (row->opcode == kLoadSegment && c == 2 && m_kwdDecodeMem[slot - 2] == 0) break;
            status = ReadCardLine(row->cards[c], slot, &used);
            if (status <= 0) {
                if (read > 0 && CheckHarbexMissingData(row->cards, c, row->ncard))
                    HarbexKeywordError(KERR_MISSING_DATA, "LOAD", opt, 0, 0);
                break;
            }
            slot += used;
            ++read;
        }
        if (read == 0) {
            // An ID line with nothing after it is kept as it stands.
            if (a.id) SaveUndefinedKeywordData(idLine.c_str(), 0);
            return status;
        }
        Create_DBNewEntity(InputIdOverride(a.kind, next++), a.kind, slot * 8, m_kwdDecodeMem);
        if (status <= 0) return status;
    }
}

// *LOAD_MOVING_PRESSURE: the LOADID card, the NODE1 ... card repeated, and the ID, IDTYPE,
// NIP card as the keyword's last data line. Slot 2 counts the repeated lines.
int KwdSubsys::ReadLoadMovingPressureData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int fixed = a.row->ncard >= 3 ? 1 : 0;
    AppendNewIds();
    const std::string opt = a.options ? a.options : "";
    const int idSlot = KwdUtility::GetKindIdlocValue(a.kind, 1);
    const long long first = idSlot > 2 ? idSlot : 3;
    if (row->ncard < 3 || !EnsureDecodeRoom(first + 1)) return ReadHarbexFile1Line(m_line.data());
    StartRecord(a.subkind, 3);
    long long slot = first;
    int status = ReadCardsOnce(row, 0, fixed, &slot, "LOAD", opt.c_str());
    if (status <= 0) return status;
    const std::string loadIdLine = m_line.data();
    // The lines after the fixed card: all but the last are repeated cards.
    std::vector<std::string> lines;
    for (;;) {
        status = ReadHarbexFile1Line(m_line.data());
        if (status <= 0) break;
        lines.emplace_back(m_line.data());
    }
    const std::string keywordLine = m_line.data();
    if (lines.empty()) {
        // Nothing after LOADID: no load is made of it, and its line is kept as it stands.
        HarbexKeywordError(KERR_MISSING_DATA, "LOAD", opt, 0, 0);
        SaveUndefinedKeywordData(loadIdLine.c_str(), 0);
        return status;
    }
    const int middle = row->ncard - 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const KEYWORD_DATA& card = i + 1 < lines.size() ? row->cards[fixed] : row->cards[middle];
        std::snprintf(m_line.data(), m_line.size(), "%s", lines[i].c_str());
        slot += DecodeBufferedCard(card, slot);
        if (i + 1 < lines.size()) ++m_kwdDecodeMem[2];
    }
    std::snprintf(m_line.data(), m_line.size(), "%s", keywordLine.c_str());
    long long id = OffsetIdOf(m_kwdDecodeMem[first], a.kind);
    if (id < 1) id = NextFreeId(a.kind);
    m_kwdDecodeMem[first] = id;
    Create_DBNewEntity(InputIdOverride(a.kind, id), a.kind, slot * 8, m_kwdDecodeMem);
    return status;
}

int KwdSubsys::IdCardFormOf(const char* groupWord, int opcode) {
    for (const GroupRoutes* routes : AllGroupRoutes()) {
        if (std::strcmp(routes->group, groupWord) != 0) continue;
        const GroupRoute& r = RouteOf(*routes, opcode);
        if (r.flag != &GroupArgs::id) return 0;
        if (r.via == Via::Title2 || r.special == &KwdSubsys::ReadPrescribedBoundaryData) return 2;
        if (r.via == Via::IdCard || r.via == Via::LoopNoId2IdCard || r.special == &KwdSubsys::ReadLoadSegmentData ||
            r.special == &KwdSubsys::ReadAleStructuredFsiData)
            return 1;
        return 0;
    }
    return 0;
}
