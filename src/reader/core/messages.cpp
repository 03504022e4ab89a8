// KwdSubsys: the numbered reader messages. Each goes to the model's log with
// the file and line it was met at; none stops reading.
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "store/log.h"

using namespace kwdreader;

namespace {

// How a message names the keyword it is about.
enum MessageForm {
    kGroupOption,  // "*%s" without an option, "*%s_%s" with one
    kOptionOnly,   // the option text alone (a file or parameter name)
    kGroupOnly,    // the group text alone
    kJoined,       // "%s_%s" always
    kSetId,        // as kGroupOption, plus "(ID=%d)" when the id is above 0
    kPlain,        // no argument
};

// One row per message type; the error flag picks "Error occurs" or "Warning occurs" for the
// location line that HarbexKeywordError logs after the message text.
struct MessageRow {
    int type;
    bool error;
    MessageForm form;
    const char* head;  // text before the keyword
    const char* tail;  // text after it
};

// FindMessage scans this table in order, so if a type appeared twice only its first row would ever
// be used, and a type with no row gets the generic text from KeywordErrorText.
const MessageRow kMessages[] = {
    {KERR_INVALID_KEYWORD, true, kGroupOption, "Error - Invalid Keyword - *", ""},
    {KERR_MISSING_DATA, false, kGroupOption, "Warning - Missing data in Keyword - *", ""},
    {KERR_INCLUDE_NOT_OPEN, true, kOptionOnly, "Error - Include File ", " Not open"},
    {KERR_NO_END, false, kGroupOnly, "Warning - ", ", Use *END to terminate input file"},
    {KERR_EXTRA_DATA, false, kGroupOption, "Warning - Extra data in Keyword - *", ""},
    {KERR_WRONG_DATA, false, kJoined, "Warning - Wrong data ", ""},
    {KERR_UNDEFINED_PARAMETER, false, kOptionOnly, "Warning -Use undefined parameter (", ") "},
    {KERR_NO_MEMORY, true, kSetId, "Error - Not enough memory for the data of Keyword - *", ""},
    {KERR_NODE_ID_ZERO, false, kPlain, "Warning -Node Id is zero", ""},
    {KERR_EMPTY_SET, false, kSetId, "Warning - Empty set data in Keyword - *", ""},
    {KERR_ALL_IDS_ZERO, false, kSetId, "Warning - All entity IDs on the line are zero in Keyword - *", ""},
    {KERR_BAD_SEGMENT, false, kSetId, "Warning - Segment of this line has zero node ID in Keyword - *",
     ", it is bad segment"},
    {KERR_DUPLICATE_KEYWORD, false, kJoined, "Warning -Duplicate keyword: ", ""},
    {KERR_PART_ID_ZERO, false, kPlain, "Warning -Part Id of element is zero", ""},
    {KERR_PART_ID_ZERO_MANY, false, kPlain, "Warning -Part Id of element is zero, more than 50 errors like this", ""},
    {KERR_CHARACTER_LABEL, false, kGroupOption, "Warning - Character label id used, which is not supported - *", ""},
    {KERR_TITLE_TOO_LONG, false, kPlain,
     "Warning - Too long title, less than 60-Characters is allowed. It is truncated at the end", ""},
    {KERR_TITLE_TOO_LONG_MANY, false, kPlain,
     "Warning - Too long title, less than 60-Characters is allowed. It is truncated at the end, more than 50 "
     "errors like this",
     ""},
    {KERR_TAB_CHARACTER, false, kPlain, "Warning - TAB character exist", ""},
    {KERR_BLANK_BEFORE_COMMENT, false, kPlain, "Warning - Space characters before comment flag '$'", ""},
    {KERR_ID_OUT_OF_RANGE, true, kGroupOption, "Error - Id beyond the 64-bit range in Keyword - *",
     ", the line is kept as it stands"},
};

// Returns a pointer into the static table, which stays valid for the program's life, or nullptr
// for an unknown type.
const MessageRow* FindMessage(int type) {
    for (const MessageRow& row : kMessages)
        if (row.type == type) return &row;
    return nullptr;
}

}  // namespace

// Builds head, then the keyword in the row's form, then tail; for example KERR_INVALID_KEYWORD
// with group "GRP" gives "Error - Invalid Keyword - *GRP", and with option "OPT" gives "Error -
// Invalid Keyword - *GRP_OPT".
std::string KwdSubsys::KeywordErrorText(int type, const std::string& group, const std::string& option, long long id) {
    const MessageRow* row = FindMessage(type);
    // An unknown type yields only "Warning - Reader message N" with no tail, and its location line
    // later reads as a warning.
    if (!row) return Format("Warning - Reader message %d", type);
    std::string text = row->head;
    switch (row->form) {
        case kGroupOption:
            text += group;
            if (!option.empty()) text += "_" + option;
            break;
        case kOptionOnly:
            text += option;
            break;
        case kGroupOnly:
            text += group;
            break;
        case kJoined:
            // The underscore is added even for an empty option, so group "GRP" with no option
            // gives "GRP_".
            text += group + "_" + option;
            break;
        case kSetId:
            text += group;
            if (!option.empty()) {
                text += "_" + option;
                // The id appears only when the option is non-empty and the id is positive: "GRP",
                // "OPT", 7 gives "GRP_OPT(ID=7)", while an empty option drops the id.
                if (id > 0) text += Format("(ID=%lld)", id);
            }
            break;
        case kPlain:
            break;
    }
    // The tail follows the keyword, e.g. KERR_BAD_SEGMENT ends with ", it is bad segment".
    return text + row->tail;
}

// Logs the message, then the file and m_lineNumber where it was met, and returns 0 unless
// skipToNextKeyword is set, in which case the result of ReadHarbexGetKeyword on the current line
// is returned.
int KwdSubsys::HarbexKeywordError(int type, const std::string& group, const std::string& option, long long id,
                                  int skipToNextKeyword) {
    // With TAB warnings switched off nothing is logged, counted or skipped for that type, even
    // when a skip was asked for.
    if (type == KERR_TAB_CHARACTER && m_tabWarningsOff) return 0;
    const MessageRow* row = FindMessage(type);
    // Only the TAB and blank-before-comment messages add to m_warningCounter.
    if (type == KERR_TAB_CHARACTER || type == KERR_BLANK_BEFORE_COMMENT) ++m_warningCounter;
    GetLog().LogMsg(KeywordErrorText(type, group, option, id), "");
    // A null file name prints as an empty name rather than being passed to the format.
    const char* file = GetFn() ? GetFn() : "";
    GetLog().LogMsg(
        Format(row && row->error ? "  Error occurs in file %s line # %d" : "  Warning occurs in file %s line # %d",
               file, m_lineNumber),
        "");
    // This is set for every logged message, before any skip is done.
    GetLog().SetKeywordReadingMessage(2);
    if (!skipToNextKeyword) return 0;
    GetLog().LogMsg("  Dummy read data until next keyword", "");
    // The keyword line that is skipped is kept with its data lines.
    char* line = m_line.data();
    // Only a keyword line met while m_passState is 0 is saved as undefined keyword data before
    // skipping.
    if (line[0] == '*' && m_passState == 0) SaveUndefinedKeywordData(line, 0);
    return ReadHarbexGetKeyword(line);
}
