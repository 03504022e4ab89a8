// KwdSubsys: readers of the small main groups, which pick the option row and
// hand the keyword to a generic card-sequence reader.
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

using Spec = KwdSubsys::SmallGroupSpec;

// Directory word, group text of messages and readers, option word taken out
// first, text that a bare keyword is matched as.
const Spec kCase = {"CASE", "CASE", nullptr, "CASE"};
// Fields in order: directory word, message group text, word taken out first, and bare-keyword
// text. RAIL messages and readers show the text "Rail".
const Spec kChange = {"CHANGE", "CHANGE", nullptr, nullptr};
const Spec kComponent = {"COMPONENT", "COMPONENT", nullptr, nullptr};
const Spec kCosim = {"COSIM", "COSIM", nullptr, nullptr};
const Spec kDelete = {"DELETE", "DELETE", nullptr, nullptr};
// "_ID" is taken out before matching; ReadHarbexEf does not use whether it was found.
const Spec kEf = {"EF", "EF", "_ID", nullptr};
// A bare *EXCLUDE is matched as the option text "EXCLUDE".
const Spec kExclude = {"EXCLUDE", "EXCLUDE", "_TITLE", "EXCLUDE"};
const Spec kIspg = {"ISPG", "ISPG", "_TITLE", nullptr};
const Spec kModule = {"MODULE", "MODULE", "_TITLE", nullptr};
const Spec kRail = {"RAIL", "Rail", nullptr, nullptr};
const Spec kRve = {"RVE", "RVE", "_TITLE", nullptr};
const Spec kStress = {"STRESS", "STRESS", nullptr, nullptr};
const Spec kTermination = {"TERMINATION", "TERMINATION", nullptr, nullptr};

}  // namespace

// Common pattern: take out the group's word, match, set the kind being read.
// Returns the matched row (the option text in *options, the word's finding in
// *found), or null after the invalid-keyword message, whose result is in *status.
const SUBKEYWORD* KwdSubsys::MatchSmallGroup(const SmallGroupSpec& spec, char** options, int* found, int* status) {
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = -1;
    // A null group is handled together with a failed row match below, as message 1 with the skip.
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup(spec.word, &aliases, &kgroup);
    *found = 0;
    char* opt = *options;
    // When the take-out leaves nothing (a null result), the keyword counts as bare, and the next
    // line substitutes bareAs if the spec has one.
    if (spec.takeOut) opt = TakeOutKeywordString(opt, spec.takeOut, found);
    if (spec.bareAs && !opt) opt = const_cast<char*>(spec.bareAs);
    // The option text is copied into m_optionText so that the matcher works on a member-owned
    // buffer. *options then points into m_optionText and stays valid until another dispatcher
    // assigns it.
    if (opt) {
        m_optionText.assign(opt);
        opt = &m_optionText[0];
    }
    const int row = MatchSubKeyword(opt, group, aliases);
    *options = opt;
    if (row < 0 || !group) {
        *status = HarbexKeywordError(KERR_INVALID_KEYWORD, spec.groupText, opt ? opt : "", 0, 1);
        return nullptr;
    }
    // m_matchedRow is 0-based, and the callers pass m_matchedRow + 1 as the subkind.
    SetKindRead(group[row].opcode / 1000);
    m_matchedRow = row;
    return &group[row];
}

// For groups whose every variant is read with running ids and no id card. The found flag of the
// take-out is not used.
int KwdSubsys::ReadSmallGroupNoId(const SmallGroupSpec& g, char* options) {
    int found = 0, status = 0;
    const SUBKEYWORD* row = MatchSmallGroup(g, &options, &found, &status);
    if (!row) return status;
    return ReadGeneralDataNoId(row, g.groupText, options ? options : "", m_kindRead, m_matchedRow + 1, 0, 0);
}

int KwdSubsys::ReadHarbexChange(char* options) { return ReadSmallGroupNoId(kChange, options); }
int KwdSubsys::ReadHarbexDelete(char* options) { return ReadSmallGroupNoId(kDelete, options); }
int KwdSubsys::ReadHarbexISPG(char* options) { return ReadSmallGroupNoId(kIspg, options); }
int KwdSubsys::ReadHarbexRve(char* options) { return ReadSmallGroupNoId(kRve, options); }
int KwdSubsys::ReadHarbexStress(char* options) { return ReadSmallGroupNoId(kStress, options); }

int KwdSubsys::ReadHarbexTermination(char* options) {
    int found = 0, status = 0;
    const SUBKEYWORD* row = MatchSmallGroup(kTermination, &options, &found, &status);
    if (!row) return status;
    // The kind read is set to kind::Termination, and the reader is given 1216 as its kind rather
    // than m_kindRead.
    SetKindRead(kind::Termination);
    return ReadGeneralDataNoId(row, kTermination.groupText, options ? options : "", 1216, m_matchedRow + 1, 0, 0);
}

int KwdSubsys::ReadHarbexCase(char* options) {
    int found = 0;
    // "_TITLE" comes out here, not through the spec, because its found flag becomes the title flag
    // of plain *CASE.
    char* opt = TakeOutKeywordString(options, "_TITLE", &found);
    // BEGIN or END may stand anywhere in the remaining text. The copy is cut at the first
    // underscore, so "BEGIN_3" becomes "BEGIN". This works on m_caseOption so that the deck's line
    // is not changed.
    if (opt && (std::strstr(opt, "BEGIN") || std::strstr(opt, "END"))) {
        // *CASE_BEGIN_n and *CASE_END_n: the number is not kept.
        m_caseOption.assign(opt);
        const size_t us = m_caseOption.find('_');
        if (us != std::string::npos) m_caseOption.resize(us);
        opt = &m_caseOption[0];
    }
    int ignored = 0, status = 0;
    // kCase takes nothing out, so "_TITLE" is not removed twice. An empty remainder is matched as
    // "CASE".
    const SUBKEYWORD* row = MatchSmallGroup(kCase, &opt, &ignored, &status);
    if (!row) return status;
    const std::string optText = opt ? opt : "";
    switch (row->opcode) {
        case kwcode::Case:
            // Plain *CASE is read as a loop with an id after two fixed cards, with the title taken
            // from the earlier take-out.
            return ReadLoopDataWithId(row, kCase.groupText, optText, m_kindRead, m_matchedRow + 1, 2, found);
        case kwcode::CaseBegin:
        case kwcode::CaseEnd:
            return ReadGeneralDataNoId(row, kCase.groupText, optText, m_kindRead, m_matchedRow + 1, 0, 0);
        default:
            // Any other variant returns 0 without reading a card.
            return 0;
    }
}

int KwdSubsys::ReadHarbexComponent(char* options) {
    int found = 0, status = 0;
    const SUBKEYWORD* row = MatchSmallGroup(kComponent, &options, &found, &status);
    if (!row) return status;
    const std::string optText = options ? options : "";
    // Chosen by kind, not opcode. Gebod and hybrid bodies carry an id in a field, while their
    // joints get running ids.
    switch (m_kindRead) {
        case kind::ComponentGebod:
        case kind::ComponentHybrid:
            return ReadGeneralDataWithId(row, kComponent.groupText, options, m_kindRead, m_matchedRow + 1, 0);
        case kind::ComponentGebodJoint:
        case kind::ComponentHybridJoint:
            return ReadGeneralDataNoId(row, kComponent.groupText, optText, m_kindRead, m_matchedRow + 1, 0, 0);
        default:
            // For other kinds, no card is read here, and the status of ReadHarbexGetKeyword on the
            // current line buffer is returned.
            return ReadHarbexGetKeyword(m_line.data());
    }
}

int KwdSubsys::ReadHarbexCosim(char* options) {
    int found = 0, status = 0;
    const SUBKEYWORD* row = MatchSmallGroup(kCosim, &options, &found, &status);
    if (!row) return status;
    const std::string optText = options ? options : "";
    // The FMI control and interface variants are loops after one fixed card. Every other COSIM
    // variant is a plain card sequence.
    if (row->opcode == kwcode::CosimFmiControl || row->opcode == kwcode::CosimFmiInterface)
        return ReadLoopDataNoId(row, kCosim.groupText, optText, m_kindRead, m_matchedRow + 1, 1);
    return ReadGeneralDataNoId(row, kCosim.groupText, optText, m_kindRead, m_matchedRow + 1, 0, 0);
}

int KwdSubsys::ReadHarbexEf(char* options) {
    int found = 0, status = 0;
    const SUBKEYWORD* row = MatchSmallGroup(kEf, &options, &found, &status);
    if (!row) return status;
    // A row without cards is refused with message 1 and the skip, before the generic reader sees
    // it.
    if (row->ncard < 1 || !row->cards)
        return HarbexKeywordError(KERR_INVALID_KEYWORD, kEf.groupText, options ? options : "", 0, 1);
    return ReadGeneralDataNoId(row, kEf.groupText, options ? options : "", m_kindRead, m_matchedRow + 1, 0, 0);
}

int KwdSubsys::ReadHarbexExclude(char* options) {
    int found = 0, status = 0;
    const SUBKEYWORD* row = MatchSmallGroup(kExclude, &options, &found, &status);
    if (!row) return status;
    const std::string optText = options ? options : "";
    // This one variant is read as a loop with no fixed cards.
    if (row->opcode == 1373001)
        return ReadLoopDataNoId(row, kExclude.groupText, optText, m_kindRead, m_matchedRow + 1, 0);
    return ReadGeneralDataNoId(row, kExclude.groupText, optText, m_kindRead, m_matchedRow + 1, 0, 0);
}

int KwdSubsys::ReadHarbexModule(char* options) {
    int found = 0, status = 0;
    const SUBKEYWORD* row = MatchSmallGroup(kModule, &options, &found, &status);
    if (!row) return status;
    const std::string optText = options ? options : "";
    const int subkind = m_matchedRow + 1;
    switch (row->opcode) {
        // The path variants loop from their first card, USE loops after one fixed card, and the
        // LOAD variants carry an id after one fixed card.
        case kwcode::ModulePath:
        case kwcode::ModulePathRelative:
            return ReadLoopDataNoId(row, kModule.groupText, optText, m_kindRead, subkind, 0);
        case kwcode::ModuleUse:
            return ReadLoopDataNoId(row, kModule.groupText, optText, m_kindRead, subkind, 1);
        case kwcode::ModuleLoad:
        case kwcode::ModuleLoadSp:
        case kwcode::ModuleLoadDp:
            return ReadLoopDataWithId(row, kModule.groupText, optText, m_kindRead, subkind, 1, 0);
        default:
            return ReadGeneralDataNoId(row, kModule.groupText, optText, m_kindRead, subkind, 0, 0);
    }
}

// Reads the RAIL group. Only track and train kinds are read, with an id from a field. For other
// kinds, the status of ReadHarbexGetKeyword on the current line buffer is returned.
int KwdSubsys::ReadHarbexTail(char* options) {
    int found = 0, status = 0;
    const SUBKEYWORD* row = MatchSmallGroup(kRail, &options, &found, &status);
    if (!row) return status;
    if (m_kindRead == kind::RailTrack || m_kindRead == kind::RailTrain)
        return ReadGeneralDataWithId(row, kRail.groupText, options, m_kindRead, m_matchedRow + 1, 0);
    return ReadHarbexGetKeyword(m_line.data());
}
