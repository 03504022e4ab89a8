// KwdSubsys: the *CONTACT group reader, and the reader of the 3D contacts.
//
// A 3D contact is one entity whose cards follow from its variant, from values
// read (tiebreak OPTION, drawbead NBEAD, tied-weld NTPRM) and from the number
// of data lines (MPP cards, thermal cards, optional cards A to F), so the
// reader collects every data line of the keyword first and then deals them out.
#include <algorithm>
#include <string>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/contact_cards.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace kwdreader {
namespace {

const Route kRows[] = {
    {KindFirst(kind::Contact), KindLast(kind::Contact), Via::Special, 0, nullptr, &KwdSubsys::ReadContactData},
    {KindFirst(kind::Contact2d), KindLast(kind::Contact2d), Via::GeneralTitle, 0, &Args::id, nullptr,
     "ReadContact2DData"},
    {KindFirst(kind::ContactAddWear), KindLast(kind::ContactAddWear), Via::GeneralNoId, 0, nullptr, nullptr,
     "ReadContactAddWear"},
    {KindFirst(kind::ContactExclude), KindLast(kind::ContactExclude), Via::LoopWithId, 1, &Args::id},
    {KindFirst(kind::ContactCoupling), KindLast(kind::ContactCoupling), Via::LoopWithId, 1, &Args::id},
    {KindFirst(kind::ContactRigidsurface), KindLast(kind::ContactRigidsurface), Via::GeneralWithId},
    {KindFirst(kind::ContactGuidedCable), KindLast(kind::ContactNurbs), Via::IdCard, 0, &Args::id},
};

}  // namespace

const Routes kContactRoutes = {"CONTACT", kRows, static_cast<int>(std::size(kRows)), {0, 0, Via::GeneralNoId}};

}  // namespace kwdreader

int KwdSubsys::ReadHarbexContact(char* options) {
    Args a;
    int friction = 0, status = 0;
    if (!MatchGroupArgs("CONTACT", contact_group, contact_extra, options,
                        {{"_ID", &a.id},
                         {"TITLE", &a.id},
                         {"THERMAL_FRICTION", &friction},
                         {"THERMAL", &a.thermal, true},
                         {"_MPP", &a.mpp}},
                        &a, &status))
        return status;
    if (friction) a.thermal = 2;
    // The automatic 2D forms have THERMAL rows of their own, which carry the thermal card.
    if (a.kind == kind::Contact2d && a.thermal && a.opcode <= kwcode::Contact2dAutomaticTiedOneWay && a.options) {
        std::string thermalText = std::string(a.options) + "_THERMAL";
        m_optionText = thermalText;
        const int row = MatchSubKeyword(&m_optionText[0], contact_group, contact_extra);
        if (row >= 0) {
            Args t = a;
            SetGroupArgs("CONTACT", contact_group, row, &m_optionText[0], &t);
            a = t;
        }
    }
    return ReadRouted(kContactRoutes, a);
}

int KwdSubsys::ReadContactData(const GroupArgs& a) {
    const SUBKEYWORD* row = a.row;
    const int code = a.opcode;
    const int kind = a.kind;
    const std::string options = a.options ? a.options : "";
    AppendNewIds();
    const long long id = NextFreeId(kind);
    if (!EnsureDecodeRoom(64)) return 0;
    long long pos = StartRecord(a.subkind, RecordBuilder::kPlainHeader, kwdcontact::kIdHeadingMark + 256LL * a.thermal);

    // The id card: from a line under _ID or TITLE, else its defaults.
    std::string titleLine;
    if (a.id) {
        const int status = ReadHarbexFile1Line(m_line.data());
        if (status <= 0) return status;
        titleLine = m_line.data();
        SetHarbexKeywordVersion1(0);
        pos += DecodeHarbexCard(2, m_line.data(), contact_title, m_kwdDecodeMem + pos,
                                reinterpret_cast<double*>(m_kwdDecodeMem + pos), pos) +
               1;
        if (m_kwdDecodeMem[2] != 0) m_kwdDecodeMem[2] = OffsetIdOf(m_kwdDecodeMem[2], kind);
    } else {
        pos += DecodeHarbexCardIDDefaultValue(2, contact_title, m_kwdDecodeMem + pos,
                                              reinterpret_cast<double*>(m_kwdDecodeMem + pos)) +
               1;
    }

    // Every data line up to the next keyword line, each with the comment that stood above it.
    struct Collected {
        std::string text;
        std::string comment;
    };
    std::vector<Collected> lines;
    int status;
    for (;;) {
        status = ReadHarbexFile1Line(m_line.data());
        if (status <= 0) break;
        lines.push_back({m_line.data(), std::string()});
        lines.back().comment.swap(m_pendingComment);
    }
    // The comment above the ending line goes with the keyword that follows; the ending line
    // stays in the line buffer for the keyword loop, and the cards decode from copies.
    std::string endingComment;
    endingComment.swap(m_pendingComment);

    const int mandatory = kwdcontact::MandatoryCards(*row);
    if (static_cast<int>(lines.size()) < mandatory) {
        HarbexKeywordError(KERR_MISSING_DATA, "CONTACT", options, 0, 0);
        // Nothing is stored: the lines are kept as they stood.
        if (!titleLine.empty()) SaveUndefinedKeywordData(titleLine.c_str(), 0);
        for (const Collected& l : lines) SaveUndefinedKeywordData(l.text.c_str(), 0);
        m_pendingComment.swap(endingComment);
        return status;
    }

    size_t next = 0;
    // A line as the line reader leaves it: blank-padded behind its end.
    std::vector<char> buffer(m_line.size(), ' ');
    auto decode = [&](const KEYWORD_DATA& card, const std::string& text) {
        SetHarbexKeywordVersion1(card.version);
        if (!EnsureDecodeRoom(pos + KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield) + 2)) return;
        std::fill(buffer.begin(), buffer.end(), ' ');
        const size_t n = std::min(text.size(), buffer.size() - 1);
        std::copy(text.begin(), text.begin() + static_cast<long>(n), buffer.begin());
        buffer[n] = '\0';
        pos += DecodeHarbexCard(card.nfield, buffer.data(), card.fields, m_kwdDecodeMem + pos,
                                reinterpret_cast<double*>(m_kwdDecodeMem + pos), pos) +
               1;
    };
    // The next collected line with its comment, or the card's defaults when none is left.
    auto fromNext = [&](const KEYWORD_DATA& card) {
        if (next < lines.size()) {
            m_pendingComment = lines[next].comment;
            decode(card, lines[next].text);
            ++next;
        } else {
            if (!EnsureDecodeRoom(pos + KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield) + 2)) return;
            pos += DecodeHarbexCardIDDefaultValue(card.nfield, card.fields, m_kwdDecodeMem + pos,
                                                  reinterpret_cast<double*>(m_kwdDecodeMem + pos)) +
                   1;
        }
    };
    auto defaults = [&](const KEYWORD_DATA& card) {
        if (!EnsureDecodeRoom(pos + KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield) + 2)) return;
        pos += DecodeHarbexCardIDDefaultValue(card.nfield, card.fields, m_kwdDecodeMem + pos,
                                              reinterpret_cast<double*>(m_kwdDecodeMem + pos)) +
               1;
    };

    // MPP cards lead, when there are lines beyond the mandatory cards; a second one starts with '&'.
    int mppCards = 0;
    if (a.mpp && (static_cast<int>(lines.size()) > mandatory || kwdcontact::IsTiebreakDamping(code))) {
        fromNext(contact_mpp[0]);
        mppCards = 1;
        if (next < lines.size() && !lines[next].text.empty() && lines[next].text[0] == '&') {
            lines[next].text[0] = ' ';
            fromNext(contact_mpp[1]);
            mppCards = 2;
        }
    }

    // The variant's cards and their value-driven tails, each from the next line, else defaults.
    kwdcontact::WalkOptionCards(*row, [&](const KEYWORD_DATA& card, bool fromLine) -> const long long* {
        const long long at = pos;
        if (fromLine)
            fromNext(card);
        else
            defaults(card);
        return pos > at ? m_kwdDecodeMem + at : nullptr;
    });

    if (a.thermal && next < lines.size()) {
        fromNext(contact_thermal[0]);
        if (a.thermal == 2 && next < lines.size()) fromNext(contact_thermal[1]);
    }

    int optional = 0;
    for (; optional < 6 && next < lines.size(); ++optional) fromNext(contact_optional[optional]);
    // Lines beyond the sixth optional card are not cards of the contact: kept as they stood.
    if (next < lines.size()) {
        HarbexKeywordError(KERR_MISSING_DATA, "CONTACT", options, 0, 0);
        for (; next < lines.size(); ++next) SaveUndefinedKeywordData(lines[next].text.c_str(), 0);
    }
    m_pendingComment.swap(endingComment);

    m_kwdDecodeMem[1] += 16LL * optional + (a.mpp ? mppCards : 0);
    Create_DBNewEntity(InputIdOverride(kind, id), kind, pos * 8, m_kwdDecodeMem);
    return status;
}
