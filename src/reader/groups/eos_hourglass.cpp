// KwdSubsys: *EOS, *HOURGLASS and *INTEGRATION. The afterburn equation of
// state picks its second card by the OPT value that starts it; hourglass
// controls are one card each, after a title line in the TITLE form; the
// integration rules read as many point cards as their NIP asks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"

using namespace kwdreader;

namespace {

constexpr int kEosKind = kind::Eos;
constexpr int kHourglassKind = kind::Hourglass;
constexpr long long kPointBound = 1000000;  // point lines a NIP may ask for

// The value that starts a card line: the first ten columns, or up to the first comma.
double LeadingReal(const char* line) {
    std::string first(line, std::min<size_t>(std::strlen(line), 10));
    const char* comma = std::strchr(line, ',');
    if (comma) first.assign(line, static_cast<size_t>(comma - line));
    return std::strtod(first.c_str(), nullptr);
}

}  // namespace

// ---- Equations of state -------------------------------------------------------------------------

int KwdSubsys::ReadHarbexEos(char* options) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    GroupVariant v;
    int status = 0;
    if (!MatchGroupVariant("EOS", eos_group, eos_extra, options, {{"TITLE", &m_titleFlag}}, &v, &status)) return status;
    const int title = m_titleFlag;
    switch (v.opcode) {
        case kwcode::EosJwlAfterburn:
            return ReadEosJwlAB(v.row, v.options, v.kind, v.subkind, title);
        case kwcode::EosUserDefined:
            return ReadLoopDataWithId(v.row, "EOS", v.options ? v.options : "", v.kind, v.subkind, 1, title);
        default:
            return ReadGeneralDataWithId(v.row, "EOS", v.options, kEosKind, v.subkind, title);
    }
}

int KwdSubsys::ReadEosJwlAB(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    AppendNewIds();
    if (!EnsureDecodeRoom(256)) return 0;
    std::memset(m_kwdDecodeMem, 0, 256 * sizeof(long long));
    StartRecord(subkind);
    m_titleKind = kind;
    int status = 0;
    if (hasTitle && !ReadTitleLine(ca_title, &status)) {
        HarbexKeywordError(KERR_MISSING_DATA, "EOS", options ? options : "", 0, 0);
        return status;
    }
    long long slot = std::max(2, KwdUtility::GetKindIdlocValue(kind, 2));
    int used = 0;
    status = ReadCardLine(row->cards[0], slot, &used);
    if (status <= 0) {
        ReportMissingCards("EOS", options, row->cards, 0, 1);
        return status;
    }
    const long long idSlot = slot;
    slot += used;
    status = ReadHarbexFile1Line(m_line.data());
    if (status > 0) {
        // OPT 3.0 takes the third card, any other value the second.
        const int card = LeadingReal(m_line.data()) == 3.0 ? 2 : 1;
        slot += DecodeBufferedCard(row->cards[card], slot);
    }
    m_kwdDecodeMem[idSlot] = OffsetIdOf(m_kwdDecodeMem[idSlot], kind);
    const long long id = m_kwdDecodeMem[idSlot];
    if (hasTitle) slot = AppendTitleBlock(slot);
    Create_DBNewEntity(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem);
    MergeNewIds(kind);
    return status;
}

// ---- Hourglass controls -------------------------------------------------------------------------

int KwdSubsys::ReadHarbexHourglass(const SUBKEYWORD* group, const char* mainWord, char* options) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    (void)mainWord;
    AppendNewIds();
    // Only the option TITLE means anything; any other option text is passed over.
    std::string upper = options ? options : "";
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_titleFlag = upper == "TITLE" ? 1 : 0;
    const int title = m_titleFlag;
    SetKindRead(kHourglassKind);
    m_titleKind = kHourglassKind;
    const KEYWORD_DATA& card = group[0].cards[0];
    const long long offset = GetIdOffset(kHourglassKind);
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (title) {
            // This line is the title; the card follows.
            std::memset(m_titleArea, 0, sizeof m_titleArea);
            if (line[0] == ' ' && line[1] == '\0') line[0] = '\0';
            DecodeHarbexCard(1, line, ca_title, m_titleArea, reinterpret_cast<double*>(m_titleArea), 0);
            status = ReadHarbexFile1Line(line);
            if (status <= 0) {
                HarbexKeywordError(KERR_MISSING_DATA, "HOURGLASS", "TITLE", 0, 0);
                break;
            }
        }
        if (!EnsureDecodeRoom(4)) break;
        long long slot = 2 + DecodeBufferedCard(card, 2);
        StartRecord(1);
        m_kwdDecodeMem[2] += offset;
        const long long id = m_kwdDecodeMem[2];
        if (title) slot = AppendTitleBlock(slot);
        Create_DBNewEntity(InputIdOverride(kHourglassKind, id), kHourglassKind, slot * 8, m_kwdDecodeMem);
    }
    return status;
}

// ---- Integration rules ----------------------------------------------------------------------------

int KwdSubsys::ReadHarbexIntegration(char* options) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    GroupVariant v;
    int status = 0;
    if (!MatchGroupVariant("INTEGRATION", integration_group, integration_extra, options, {}, &v, &status))
        return status;
    if (v.opcode == kwcode::IntegrationBeam)
        status = ReadIntegrationBeam(v.row, "INTEGRATION_BEAM", v.options, v.kind, v.subkind);
    else
        status = ReadIntegrationShell(v.row, "INTEGRATION_SHELL", v.options, v.kind, v.subkind);
    long long largest = 0;
    if (Store().LastCount(v.kind, &largest) > 0 || Store().IsKindRead(v.kind)) MergeNewIds(v.kind);
    return status;
}

namespace {

// Where an integration rule keeps its counts and which cards follow card 1.
struct RuleLayout {
    int dimensionCard;  // card read once when the flag slot is above 0; -1 none
    int dimensionFlagSlot;
    int pointCard;      // card read NIP times
    int pointsOffSlot;  // points are read only while this slot is 0; -1 always
};
constexpr int kIridSlot = 2, kNipSlot = 3;
const RuleLayout kBeamRule = {1, 5, 2, -1};    // ICST, then S T WF PID
const RuleLayout kShellRule = {-1, -1, 1, 4};  // S WF PID unless ESOP

}  // namespace

int KwdSubsys::ReadIntegrationBeam(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                   int subkind) {
    (void)group;
    return ReadIntegrationRules(row, options, kind, subkind, true);
}

int KwdSubsys::ReadIntegrationShell(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                    int subkind) {
    (void)group;
    return ReadIntegrationRules(row, options, kind, subkind, false);
}

int KwdSubsys::ReadIntegrationRules(const SUBKEYWORD* row, char* options, int kind, int subkind, bool beam) {
    const RuleLayout& layout = beam ? kBeamRule : kShellRule;
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(8)) break;
        long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        StartRecord(subkind);
        const bool points = layout.pointsOffSlot < 0 || m_kwdDecodeMem[layout.pointsOffSlot] == 0;
        const long long nip = points ? std::min(std::max(m_kwdDecodeMem[kNipSlot], 0LL), kPointBound) : 0;
        bool complete = true;
        if (layout.dimensionCard >= 0 && m_kwdDecodeMem[layout.dimensionFlagSlot] > 0) {
            status = ReadCardsOnce(row, layout.dimensionCard, layout.dimensionCard + 1, &slot);
            complete = status > 0;
        }
        for (long long i = 0; i < nip && complete; ++i) {
            status = ReadCardsOnce(row, layout.pointCard, layout.pointCard + 1, &slot);
            complete = status > 0;
        }
        // A rule cut short keeps the points read so far.
        if (!complete) HarbexKeywordError(KERR_MISSING_DATA, "INTEGRATION", options ? options : "", 0, 0);
        if (m_kwdDecodeMem[kIridSlot] != 0) m_kwdDecodeMem[kIridSlot] += offset;
        Create_DBNewEntity(InputIdOverride(kind, m_kwdDecodeMem[kIridSlot]), kind, slot * 8, m_kwdDecodeMem);
        if (!complete) return status;
    }
    return status;
}
