// KwdSubsys: the *LOAD group reader, and the segment-load reader whose third
// card stands in the deck only when the second names a fifth node.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

constexpr int kSeismicKind = kind::LoadSeismicSsi;
constexpr int kLoadSegment = kwcode::LoadSegment;

const Route kRows[] = {
    {KindFirst(kind::LoadAle), KindLast(kind::LoadAle), Via::LoopNoId2IdCard, 1, &Args::id},
    {KindFirst(kind::LoadBlastEnhanced), KindLast(kind::LoadBlastEnhanced), Via::Layout, 0, nullptr, nullptr,
     "ReadLoadBlast"},
    {KindFirst(kind::LoadEroding), KindLast(kind::LoadEroding), Via::GeneralWithId},
    {KindFirst(kind::LoadSteadyStateRolling), KindLast(kind::LoadSteadyStateRolling), Via::GeneralWithId},
    {KindFirst(kind::LoadPyro), KindLast(kind::LoadPyro), Via::GeneralWithId},
    {KindFirst(kind::LoadExpansion), KindLast(kind::LoadExpansion), Via::Title2, 0, &Args::id},
    {KindFirst(kind::LoadFaceXyz), KindLast(kind::LoadFaceUvw), Via::LoopNoId2},
    {KindFirst(kind::LoadNode), KindLast(kind::LoadNode), Via::LoopNoId2},
    {KindFirst(kind::LoadPointUvw), KindLast(kind::LoadPointUvw), Via::LoopNoId2},
    {kwcode::LoadHeatExothermicReaction, kwcode::LoadHeatExothermicReaction, Via::Layout, 0, nullptr, nullptr,
     "ReadLoadHeatExothermicReaction"},
    {kwcode::LoadHeatGenerationSetShell, kwcode::LoadHeatGenerationSolid, Via::GeneralWithId},
    // Segment loads: the ID card of these is in the deck only under "_ID" or "_TITLE".
    {kLoadSegment, kLoadSegment, Via::Special, 0, &Args::id, &KwdSubsys::ReadLoadSegmentData},
    {kwcode::LoadSegmentSet, kwcode::LoadSegmentSet, Via::Special, 0, &Args::id, &KwdSubsys::ReadLoadSegmentData},
    {kwcode::LoadSegmentNonuniform, kwcode::LoadSegmentSetNonuniform, Via::Special, 0, &Args::id,
     &KwdSubsys::ReadLoadSegmentData},
    {kwcode::LoadSegmentContactMask, kwcode::LoadSegmentContactMask, Via::Layout, 0, nullptr, nullptr,
     "ReadLoadSegmentData"},
    {kwcode::LoadSegmentFsilnk, kwcode::LoadSegmentFsilnk, Via::Layout, 0, nullptr, nullptr, "ReadLoadSegmentData"},
    {kwcode::LoadSegmentFile, kwcode::LoadSegmentFile, Via::GeneralNoId, 0, nullptr, nullptr, "ReadLoadSegmentData"},
    {kwcode::LoadSegmentSetAngle, kwcode::LoadSegmentSetAngle, Via::GeneralNoId, 0, nullptr, nullptr,
     "ReadLoadSegmentData"},
    {KindFirst(kind::LoadShell), KindLast(kind::LoadShell), Via::IdCard, 0, &Args::id},
    {KindFirst(kind::LoadVibroAcoustic), KindLast(kind::LoadVibroAcoustic), Via::IdCard, 0, &Args::id},
    {kwcode::LoadSsa, kwcode::LoadSsa, Via::LoopNoId2, 1},
    {kwcode::LoadVolumeLoss, kwcode::LoadPze, Via::LoopNoId2},
    {kwcode::LoadThermalBinout, kwcode::LoadThermalBinout, Via::LoopNoId2, 1},
    {kwcode::LoadThermalConstant, kwcode::LoadThermalConstant, Via::LoopNoId2},
    {kwcode::LoadThermalVariable, kwcode::LoadThermalVariable, Via::LoopNoId2},
    {kwcode::LoadThermalConstantElementBeam, kwcode::LoadThermalConstantNode, Via::LoopNoId},
    {kwcode::LoadThermalLoadCurve, kwcode::LoadThermalLoadCurve, Via::LoopNoId},
    {kwcode::LoadThermalRsw, kwcode::LoadThermalRsw, Via::Layout, 0, nullptr, nullptr, "ReadLoadThermalRSWData"},
    {KindFirst(kind::LoadThermalShell), KindLast(kind::LoadThermalShell), Via::LoopNoId, 1, nullptr, nullptr,
     "ReadLoadThermalShell"},
    {KindFirst(kind::LoadMoving), KindLast(kind::LoadMoving), Via::Special, 1, nullptr,
     &KwdSubsys::ReadLoadMovingPressureData},
    {KindFirst(kSeismicKind), KindLast(kSeismicKind), Via::TwoLoop},
    {KindFirst(kind::LoadThermalElement), KindLast(kind::LoadThermalElement), Via::LoopNoId},
    {KindFirst(kind::ThermalNode), KindLast(kind::ThermalNode), Via::LoopNoId},
    {KindFirst(kind::LoadThermalBeam), KindLast(kind::LoadThermalBeam), Via::LoopNoId, 1},
    {KindFirst(kind::LoadNurbsShell), KindLast(kind::LoadNurbsShell), Via::IdCard, 0, &Args::id, nullptr,
     "ReadLoadNurbsShellData"},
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
