// KwdSubsys: the *CONSTRAINED readers whose layouts the generic readers cannot
// follow: joints (an id card under _ID, a LOCAL card and two FAILURE cards
// added by option words), nodal rigid bodies (a title line per body under
// _TITLE, an IRCS card read only when asked for, ids from the part or the node
// set) and beams, shells and solids coupled in solids (the bond card of a beam
// only for AXFOR 999).
#include <algorithm>
#include <string>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/deck_format.h"

using namespace kwdreader;

namespace {

// Slot-1 marks of the joint and coupling records: bit 16 says the first card holds an id and
// heading; the joint adds its LOCAL and FAILURE cards.
constexpr long long kIdHeadingMark = 65536;
constexpr long long kLocalMark = 256;
constexpr long long kFailureMark = 32;
constexpr int kNodeSetKind = kind::SetNode;
constexpr long long kBondCardAxfor = 999;

}  // namespace

// The id and heading card at slot 2: from a line under _ID (its id plus the include offset),
// else from its defaults with id 0. False at a keyword line or the end of the file.
bool KwdSubsys::ReadIdHeadingCard(const KEYWORD_CARD* fields, int nfield, int kind, int fromLine, int* status,
                                  std::string* line) {
    if (!EnsureDecodeRoom(2 + KwdUtility::GetKeywordCardSizeIP(fields, nfield) + 2)) return false;
    if (fromLine) {
        *status = ReadHarbexFile1Line(m_line.data());
        if (*status <= 0) return false;
        if (line) *line = m_line.data();
        SetHarbexKeywordVersion1(0);
        DecodeHarbexCard(nfield, m_line.data(), fields, m_kwdDecodeMem + 2,
                         reinterpret_cast<double*>(m_kwdDecodeMem + 2), 2);
        if (m_kwdDecodeMem[2] != 0) m_kwdDecodeMem[2] = OffsetIdOf(m_kwdDecodeMem[2], kind);
    } else {
        DecodeHarbexCardIDDefaultValue(nfield, fields, m_kwdDecodeMem + 2,
                                       reinterpret_cast<double*>(m_kwdDecodeMem + 2));
        m_kwdDecodeMem[2] = 0;
    }
    return true;
}

void KwdSubsys::KeepLoneIdLine(const GroupArgs& a, const std::string& line) {
    HarbexKeywordError(KERR_MISSING_DATA, a.group, a.options ? a.options : "", 0, 0);
    SaveUndefinedKeywordData(line.c_str(), 0);
}

int KwdSubsys::ReadHarbexConstrainedJoint(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int kind = a.kind;
    const std::string options = a.options ? a.options : "";
    AppendNewIds();
    long long next = NextFreeId(kind);
    const long long first = 2 + KwdUtility::GetKeywordCardSizeIP(constrained_joint_title, 2) + 1;
    int status = 1;
    for (;;) {
        std::string idLine;
        if (!ReadIdHeadingCard(constrained_joint_title, 2, kind, a.id, &status, &idLine)) return status;
        StartRecord(a.subkind, RecordBuilder::kPlainHeader, kIdHeadingMark);
        long long pos = first;
        // The cards the row lists, then those the option words add; a keyword line cuts it short.
        int read = 0;
        bool cut = false;
        auto card = [&](const KEYWORD_DATA& c) {
            if (cut) return;
            int used = 0;
            status = ReadCardLine(c, pos, &used);
            if (status <= 0) {
                cut = true;
                return;
            }
            pos += used;
            ++read;
        };
        for (int c = 0; c < row->ncard; ++c) card(row->cards[c]);
        if (read == 0) {
            if (a.id) KeepLoneIdLine(a, idLine);
            return status;
        }
        if (a.local) {
            m_kwdDecodeMem[1] += kLocalMark;
            card(constrained_joint_local[0]);
        }
        if (a.failure && !cut) {
            m_kwdDecodeMem[1] += kFailureMark;
            card(constrained_joint_failure[0]);
            card(constrained_joint_failure[1]);
        }
        Create_DBNewEntity(InputIdOverride(kind, next), kind, pos * 8, m_kwdDecodeMem);
        ++next;
        if (cut) {
            HarbexKeywordError(KERR_MISSING_DATA, a.group, options, 0, 0);
            return status;
        }
    }
}

int KwdSubsys::ReadHarbexConstrainedBeamInSolid(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int kind = a.kind;
    const std::string options = a.options ? a.options : "";
    const bool beam = a.opcode <= kwcode::ConstrainedBeamInSolidPenalty;
    AppendNewIds();
    long long next = NextFreeId(kind);
    const KEYWORD_DATA& idCard = row->cards[0];
    int status = 1;
    for (;;) {
        std::string idLine;
        if (!ReadIdHeadingCard(idCard.fields, idCard.nfield, kind, a.id, &status, &idLine)) return status;
        StartRecord(a.subkind, RecordBuilder::kPlainHeader, kIdHeadingMark);
        long long pos = 2 + KwdUtility::GetKeywordCardSizeIP(idCard.fields, idCard.nfield) + 1;
        // Cards 2 and 3; a beam's bond card only when its AXFOR asks for it.
        int cards = row->ncard < 3 ? row->ncard : 3;
        bool cut = false;
        for (int c = 1; c < cards; ++c) {
            int used = 0;
            const long long at = pos;
            status = ReadCardLine(row->cards[c], pos, &used);
            if (status <= 0) {
                if (c == 1) {
                    if (a.id) KeepLoneIdLine(a, idLine);
                    return status;
                }
                cut = true;
                break;
            }
            pos += used;
            if (beam && c == 2 && row->ncard > 3 && m_kwdDecodeMem[at + 3] == kBondCardAxfor) cards = 4;
        }
        long long id = m_kwdDecodeMem[2] != 0 ? m_kwdDecodeMem[2] : next;
        m_kwdDecodeMem[2] = id;
        Create_DBNewEntity(InputIdOverride(kind, id), kind, pos * 8, m_kwdDecodeMem);
        next = std::max(next, id + 1);
        if (cut) {
            HarbexKeywordError(KERR_MISSING_DATA, a.group, options, 0, 0);
            return status;
        }
    }
}

int KwdSubsys::ReadNodalRigidBodyData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int kind = a.kind;
    const std::string options = a.options ? a.options : "";
    // Where IRCS stands: the second card of the INERTIA forms, the third of the SPC_INERTIA forms.
    const std::string text = row->option;
    const long long mode = text.find("SPC_INERTIA") != std::string::npos ? 2
                           : text.find("INERTIA") != std::string::npos   ? 1
                                                                         : 0;
    AppendNewIds();
    m_titleKind = kind;
    int status = 1;
    for (;;) {
        if (!EnsureDecodeRoom(4)) return status;
        // The body's lines, kept as they stood when no body is stored from them.
        std::vector<std::string> lines;
        auto keep = [&]() {
            for (const std::string& l : lines) SaveUndefinedKeywordData(l.c_str(), 0);
        };
        if (a.id) {
            if (!ReadTitleLine(ca_title, &status)) return status;
            lines.push_back(m_line.data());
        }
        long long pos = StartRecord(a.subkind);
        long long ircs = 0;
        int count = row->ncard;
        int decoded = 0;
        bool stored = true;
        for (int c = 0; c < count; ++c) {
            status = ReadHarbexFile1Line(m_line.data());
            if (status <= 0) {
                if (decoded == 0 && !a.id) return status;
                // A body cut short is not stored.
                ReportMissingCards(a.group, options.c_str(), row->cards, c, count);
                keep();
                return status;
            }
            lines.push_back(m_line.data());
            int ci = c;
            if (row->cards[c].fields == cn_nodal_rigid_body_inertia5 && ircs == 0 && c + 1 < count) {
                // No IRCS card: it takes its defaults and the line is the next card's.
                pos += FillCardDefaults(row->cards[c], pos);
                ci = ++c;
            }
            const long long at = pos;
            pos += DecodeBufferedCard(row->cards[ci], pos);
            ++decoded;
            if (count > 2 && mode > 0 && ci == mode) {
                ircs = m_kwdDecodeMem[at + 4];
                if (ircs == 0 && row->cards[count - 1].fields == cn_nodal_rigid_body_inertia5) --count;
            }
            if (ci == 0) {
                long long& pid = m_kwdDecodeMem[at];
                long long& nsid = m_kwdDecodeMem[at + 2];
                const long long setOffset = DeckFmt().IsImportFile() ? GetIdOffset(kNodeSetKind) : 0;
                if (pid != 0) {
                    pid = OffsetIdOf(pid, kind);
                    if (nsid == 0) nsid = pid + setOffset;
                } else if (nsid != 0) {
                    pid = nsid + setOffset;
                } else {
                    HarbexKeywordError(KERR_INVALID_KEYWORD, a.group, options, 0, 0);
                    stored = false;
                }
            }
        }
        if (!stored) {
            keep();
            continue;
        }
        if (a.id) pos = AppendTitleBlock(pos);
        Create_DBNewEntity(InputIdOverride(kind, m_kwdDecodeMem[2]), kind, pos * 8, m_kwdDecodeMem);
    }
}
