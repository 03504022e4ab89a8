// KwdSubsys: the line reader, the skip reader, keyword tokens and option words.
#include <cctype>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "store/deck_format.h"
#include "util/line_file.h"

using namespace kwdreader;

namespace {

// Lines holding these markers open and close an encrypted block; the lines in between go to
// AddEncryptedLine instead of being read as deck lines.
const char kBeginBlock[] = "BEGIN PGP MESSAGE";
const char kEndBlock[] = "END PGP MESSAGE";
// ReadHarbexFile1Line matches this word exactly after a comment's '$' and throws away the raw line
// after it. ReadHarbexGetKeyword matches it as a prefix after any first character and reads the
// next line in its place.
const char kFoldMarker[] = "HARBEXFOLDSTEPNAME";

// Both block markers hold an 'M'; number lines never do, so most lines are
// passed by one memchr.
inline bool HasMarker(const char* line, size_t len, const char* marker) {
    // memchr is bounded by len, but strstr runs to the terminator, so line must be terminated; the
    // 'M' test only spares the strstr.
    return std::memchr(line, 'M', len) && std::strstr(line, marker);
}

// Length of a raw line without its line end ("\n", "\r\n" or a lone "\r").
inline int WithoutLineEnd(const char* line, int len) {
    // The '\n' goes first so that "\r\n" loses both bytes: "AB\r\n" with len 4 gives 2, and "AB\r"
    // also gives 2.
    if (len > 0 && line[len - 1] == '\n') --len;
    if (len > 0 && line[len - 1] == '\r') --len;
    return len;
}

}  // namespace

// Returns Get1Line's byte count, line end included, or 0 with an empty buffer when no file is
// open; callers take 0 and below as end of input.
int KwdSubsys::GetRawLine(char* buffer, int max) {
    if (!m_input) {
        buffer[0] = '\0';
        return 0;
    }
    int n = m_input->Get1Line(buffer, max);
    if (m_atFileStart) {
        // A byte-order mark before the first line is no part of the deck.
        m_atFileStart = false;
        // Moving n - 3 + 1 bytes brings the byte at n down with the text, so a 10-byte first line
        // with a mark becomes 7 bytes.
        if (n >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0) {
            std::memmove(buffer, buffer + 3, static_cast<size_t>(n - 3) + 1);
            n -= 3;
        }
    }
    return n;
}

// Rearming m_atFileStart lets each pass over the file strip the byte-order mark again.
void KwdSubsys::RewindInput() {
    if (m_input) m_input->RewindFile();
    m_atFileStart = true;
}

bool KwdSubsys::IsFoldMarker(const char* text) const { return std::strcmp(text, kFoldMarker) == 0; }

void KwdSubsys::CutTrailingNonPrinting(char* line) {
    size_t len = std::strlen(line);
    while (len > 0 && !std::isprint(static_cast<unsigned char>(line[len - 1]))) line[--len] = '\0';
}

// Runs on each keyword line. When an anchor is open, ids are held, anchoring is on and keywords
// are anchored, the second call since the last reset records the anchor's ids and closes it.
void KwdSubsys::AdvanceCommentAnchor() {
    if (m_anchorId == 0 || m_anchorIds.empty()) return;
    const KwdConfig* config = KwdConfig::m_pInstance;
    if (!config || !config->Get_cmtanchor()) return;
    if (CmtAnchor_GetAnchoredKwdNum(m_anchorId) == 0) return;
    if (++m_anchorKeywordCount >= 2) {
        CmtAnchor_RecordKwdIDs(m_anchorId);
        m_anchorKeywordCount = 0;
        m_anchorId = 0;
    }
}

// Returns -1 at end of input, 0 for an upper-cased keyword line, 1 for a blank line handed back as
// one blank, else a data line's length. Encrypted-block lines, comment lines, a lone "*" and block
// openers are consumed inside the loop.
int KwdSubsys::ReadHarbexFile1Line(char* line) {
    const double start = Ticks();
    for (;;) {
        // Blanking the whole buffer leaves blanks, not the previous line's bytes, past the new
        // line's end.
        std::memset(line, ' ', kLineMax);
        const int n = GetRawLine(line, kLineMax);
        if (n <= 0) {
            line[0] = '\0';
            if (m_inEncryptedBlock) CloseEncryptedFile();
            return -1;
        }
        ++m_lineNumber;
        int len = n;
        // A raw line of one character keeps it: an empty line stays a lone line feed.
        if (n > 1) len = WithoutLineEnd(line, n);
        while (len > 0 && line[len - 1] == ' ') --len;
        line[len] = '\0';

        // Inside a block, any line but a keyword line belongs to the block; a keyword line closes
        // it and is then read as usual.
        if (m_inEncryptedBlock && line[0] != '*') {
            AddEncryptedLine(len == 1 && line[0] == '\n' ? "" : line);
            if (HasMarker(line, static_cast<size_t>(len), kEndBlock)) EndEncryptedBlock(line);
            continue;
        }
        if (len == 0) {
            line[0] = ' ';
            line[1] = '\0';
            // StrayLineAndSkip keeps a line still flagged unconsumed as unrecognised data.
            m_lineConsumed = false;
            if (m_keptDepth > 0) KeepLine(line, 1);
            time_read1line += Ticks() - start;
            return 1;
        }

        int first = 0;
        while (line[first] == ' ') ++first;
        if (line[first] == '$' && first > 0) {
            std::memmove(line, line + first, static_cast<size_t>(len - first) + 1);
            len -= first;
            // The first pass reads some lines again in the second: it warns about none.
            if (m_warningCounter <= kLineWarningCap && m_passState != 1)
                HarbexKeywordError(KERR_BLANK_BEFORE_COMMENT, "", "", 0, 0);
        }
        if (line[0] != '$' && std::memchr(line, '\t', static_cast<size_t>(len)) &&
            m_warningCounter <= kLineWarningCap && m_passState != 1)
            HarbexKeywordError(KERR_TAB_CHARACTER, "", "", 0, 0);

        if (line[0] == '$') {
            if (line[1] == '#') continue;  // field-name lines are made anew on output
            AddKeywordComment(line);
            if (IsFoldMarker(line + 1)) {
                // The line after the marker is taken out of the deck's text.
                std::vector<char> skip(kLineMax + 1);
                // The raw line is discarded without counting, trimming or any block test.
                GetRawLine(skip.data(), kLineMax - 4);
            }
            continue;
        }
        if (line[0] == '*') {
            if (m_inEncryptedBlock) CloseEncryptedFile();
            if (len == 1) continue;
            UpperAscii(line);
            AdvanceCommentAnchor();
            time_read1line += Ticks() - start;
            // Keyword lines return 0 rather than their length, so readers stop on status <= 0 at a
            // keyword as at end of input.
            return 0;
        }
        if (HasMarker(line, static_cast<size_t>(len), kBeginBlock)) {
            // The second argument is false only in the first pass (m_passState 1).
            BeginEncryptedBlock(line, m_passState != 1);
            continue;
        }
        m_lineConsumed = false;
        if (m_keptDepth > 0) KeepLine(line, len);
        time_read1line += Ticks() - start;
        return len;
    }
}

// Returns the next keyword line's length (upper-cased, line end cut), -1 at end of input, or -99
// when the first counted line is data. Comments met on the way are collected, and data lines are
// kept as unrecognised data unless m_passState is -1, which drops them.
int KwdSubsys::ReadHarbexGetKeyword(char* line) {
    if (m_passState == 1) return ReadHarbexGetKeyword_IncludePathAndParameter(line);
    CutTrailingNonPrinting(line);
    for (;;) {
        int n = GetRawLine(line, kLineMax);
        if (n <= 0) {
            line[0] = '\0';
            if (m_inEncryptedBlock) CloseEncryptedFile();
            return -1;
        }
        if (m_lineNumber == 0 && std::isspace(static_cast<unsigned char>(line[0])) && IsBlankText(line)) continue;
        ++m_lineNumber;
        if (m_inEncryptedBlock && line[0] != '*') {
            const size_t rawLen = static_cast<size_t>(n);
            line[WithoutLineEnd(line, n)] = '\0';
            AddEncryptedLine(line);
            if (HasMarker(line, rawLen, kEndBlock)) EndEncryptedBlock(line);
            continue;
        }
        // A lone line end is counted, then skipped.
        if (n == 1) continue;

        if (line[0] == '*') {
            if (m_inEncryptedBlock) CloseEncryptedFile();
            const int len = WithoutLineEnd(line, n);
            line[len] = '\0';
            if (len == 1) continue;
            AdvanceCommentAnchor();
            UpperAscii(line);
            return len;
        }
        const size_t rawLen = static_cast<size_t>(n);
        if (HasMarker(line, rawLen, kBeginBlock)) {
            line[WithoutLineEnd(line, n)] = '\0';
            BeginEncryptedBlock(line, true);
            continue;
        }
        if (n > 1 && std::strncmp(line + 1, kFoldMarker, sizeof kFoldMarker - 1) == 0) {
            // The marker goes; the line after it stands in its place, uncounted.
            n = GetRawLine(line, kLineMax);
            if (n <= 0) {
                line[0] = '\0';
                return -1;
            }
        }
        if (line[0] == ' ' && line[std::strspn(line, " ")] == '$') {
            // An indented comment line is a comment line.
            const size_t blanks = std::strspn(line, " ");
            std::memmove(line, line + blanks, std::strlen(line + blanks) + 1);
        }
        if (m_lineNumber == 1 && line[0] != '$') return -99;
        if (line[0] == '$') {
            if (line[1] != '#') AddKeywordComment(line);
            continue;
        }
        if (m_passState == -1) continue;
        line[WithoutLineEnd(line, n)] = '\0';
        SaveUndefinedKeywordData(line, 0);
    }
}

// Cuts the line at its first blank, reads the option marks after it, and splits the word at its
// first '_'; tokens[2] stays null. "*SECTION_SHELL_TITLE +" gives "SECTION" and "SHELL_TITLE",
// returns 2 and turns on the long format.
int KwdSubsys::ExtractHarbexInputToken(char* keywordLine, char** tokens) {
    tokens[0] = tokens[1] = tokens[2] = nullptr;
    UpperAscii(keywordLine);
    // Each call starts from the include-level and deck-level settings, so one line's mark does not
    // carry to the next.
    m_longFormat = m_longByInclude ? 1 : 0;
    m_wideIntegers = m_wideIntegersByDeck;
    if (char* blank = std::strchr(keywordLine, ' ')) {
        if (std::strchr(blank, '+')) {
            m_longFormat = 1;
            DeckFmt().SetLongFmt(1);
        } else if (std::strchr(blank, '%')) {
            m_wideIntegers = 1;
        }
        *blank = '\0';
    }
    char* end = keywordLine + std::strcspn(keywordLine, "\r\n");
    *end = '\0';
    if (keywordLine[0] == '\0') {
        m_longFormat = m_longByInclude ? 1 : 0;
        m_wideIntegers = m_wideIntegersByDeck;
        return 0;
    }
    char* mainEnd = keywordLine + std::strcspn(keywordLine, "_");
    tokens[0] = keywordLine[0] == '*' ? keywordLine + 1 : keywordLine;
    if (*mainEnd == '_') {
        *mainEnd = '\0';
        tokens[1] = mainEnd + 1;
        return 2;
    }
    return 1;
}

int KwdSubsys::MatchSubKeyword(char* options, const SUBKEYWORD* group, const SUBKEYWORD* aliases) {
    if (!options || !group) return -1;
    return KwdUtility::MatchSubKeyword(options, group, aliases);
}

// Returns options untouched (*found 0) when the word is absent, or nullptr (*found 1) when options
// is exactly the word. Otherwise it returns a copy in m_takeOutText without the word and the '_'
// before it: "SHELL_TITLE" less "TITLE" gives "SHELL". That copy holds only until the next
// take-out.
char* KwdSubsys::TakeOutKeywordString(char* options, const std::string& word, int* found) {
    *found = 0;
    if (!options) return nullptr;
    if (word == options) {
        *found = 1;
        return nullptr;
    }
    // The option text may itself lie in the work text (a second take-out).
    std::string text(options);
    // Option text containing LINEAR_LOCAL is never cut.
    if (text.find("LINEAR_LOCAL") != std::string::npos) return options;
    // These exact texts lose their last '_' part whatever the word: "SPH_DE_COUPLING_ID" becomes
    // "SPH_DE_COUPLING".
    static const char* const kIdForms[] = {"ADAPTIVE_SOLID_TO_SPH_ID", "SPH_TO_SPH_COUPLING_ID",
                                           "ADAPTIVE_SOLID_TO_DES_ID", "SPH_DE_COUPLING_ID"};
    for (const char* form : kIdForms) {
        if (text == form) {
            m_takeOutText.assign(text, 0, text.rfind('_'));
            *found = 1;
            return &m_takeOutText[0];
        }
    }
    // An empty word matches nothing.
    const size_t at = word.empty() ? std::string::npos : text.find(word);
    if (at == std::string::npos) return options;
    size_t cut = at;
    if (cut > 0 && text[cut - 1] == '_') --cut;
    m_takeOutText.assign(text, 0, cut);
    m_takeOutText.append(text, at + word.size(), std::string::npos);
    *found = 1;
    return &m_takeOutText[0];
}
