// KwdSubsys: loading one input file. The keyword-file test, the first pass
// (*KEYWORD, *INCLUDE_PATH and *PARAMETER), and the second pass, which hands
// every keyword line to its group reader and keeps the data lines that no
// reader takes.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "schema/kinds.h"
#include "store/entity_store.h"
#include "util/line_file.h"

using namespace kwdreader;

namespace {

constexpr int kEndGroup = 26;
constexpr int kKeywordGroup = 38;
constexpr int kParameterGroup = 45;
constexpr int kIncludeGroup = 33;
constexpr int kUnknownKeywordLimit = 3000;

// Groups whose cards may be read with wide integers.
bool AllowsWideIntegers(int kgroup) {
    switch (kgroup) {
        case 1:
        case 5:
        case 13:
        case 23:
        case 34:
        case 44:
        case 46:
            return true;
        default:
            return false;
    }
}

// "*KEYWORD" itself (not *KEYWORD_ID...): no '_' as its ninth character.
bool IsPlainKeywordLine(const char* line) { return StartsWith(line, "*KEYWORD") && line[8] != '_'; }

// What the first pass makes of a keyword line (upper case, line end cut).
enum class FirstPassLine { kRead, kEnd, kSubsystemId, kOther };

FirstPassLine ClassifyFirstPass(const char* line) {
    const char* word = line + 1;
    if (StartsWith(line, "*SUBSYSTEMID")) return FirstPassLine::kSubsystemId;
    if (StartsWith(word, "INCLUDE_PATH") || StartsWith(word, "PARAMETER") || IsPlainKeywordLine(line))
        return FirstPassLine::kRead;
    if (StartsWith(word, "END")) return FirstPassLine::kEnd;
    return FirstPassLine::kOther;
}

// Splits a keyword line's main word off a copy, without touching reader state.
std::string MainWordOf(const char* line) {
    std::string word;
    for (const char* p = line[0] == '*' ? line + 1 : line; *p && *p != '_' && *p != ' ' && *p != '\r' && *p != '\n';
         ++p)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return word;
}

}  // namespace

bool KwdSubsys::LoadKFile(std::string path, const long long* idOffsets, bool keepName) {
    m_input.reset(new KwdInputFile(path.c_str()));
    if (!m_input->IsOk()) {
        m_input.reset();
        return false;
    }
    if (!path.empty() && !(keepName && !m_inputName.empty())) m_inputName = path;
    m_inputSize = m_input->FileSize();
    Store().CheckFileSizeAndSetModelSize(m_inputSize);

    char* line = m_line.data();
    if (!IsKeywordFile(path)) {
        // A file of encrypted blocks alone counts as read: they are kept.
        const bool blocksOnly = m_encryptedBlockRead;
        if (blocksOnly) {
            RewindInput();
            m_passState = 0;
            m_lineNumber = 0;
            while (ReadHarbexGetKeyword(line) >= 0) {}
        }
        FreeCommentBuffers();
        m_input.reset();
        return blocksOnly;
    }

    m_idOffsets.assign(kKindTableSize, 0);
    for (int k = 0; k < kKindTableSize; ++k) m_idOffsets[k] = idOffsets ? idOffsets[k] : 0;
    m_hasIdOffsets = false;
    for (long long v : m_idOffsets) m_hasIdOffsets = m_hasIdOffsets || v != 0;
    if (!GetKeywordLoadMem()) {
        m_input.reset();
        return false;
    }
    std::memset(line, 0, kLineBufSize);

    ReadHarbexIncludeAndParameterFirst();

    m_openCaseId = 0;
    int status = ReadHarbexGetKeyword(line);
    if (status >= 0) ReadSecondPass(status);

    // Comments after the last keyword stay with the file.
    SavePreComment();
    SaveCommentsToDatabase(0, 1);
    if (m_id > 1) SpecialKeywordOffsetCheck();
    if (KwdConfig::m_pInstance && KwdConfig::m_pInstance->Get_cmtanchor() && m_anchorId != 0) {
        CmtAnchor_RecordKwdIDs(m_anchorId);
        m_anchorId = 0;
    }
    FreeCommentBuffers();
    CloseEncryptedFile();
    m_input.reset();
    std::free(m_kwdDecodeMem);
    m_kwdDecodeMem = nullptr;
    m_decodeCapacity = 0;
    // The offsets table (11 KB) serves the reading only: thousands of include files keep none.
    std::vector<long long>().swap(m_idOffsets);
    return true;
}

bool KwdSubsys::IsKeywordFile(std::string path) {
    (void)path;
    // A raw scan: nothing is stored, no message given, no line counted.
    std::vector<char> buffer(kLineMax + 2);
    char* line = buffer.data();
    bool anyCounted = false;
    bool inBlock = false;
    int unknown = 0;
    m_encryptedBlockRead = false;
    bool result = false;
    for (;;) {
        const int n = GetRawLine(line, kLineMax);
        if (n <= 0) break;
        if (!anyCounted && IsBlankText(line)) continue;
        const bool first = !anyCounted;
        anyCounted = true;
        if (line[0] != '*') {
            if (std::strstr(line, "BEGIN PGP MESSAGE")) {
                inBlock = true;
            } else if (std::strstr(line, "END PGP MESSAGE")) {
                if (inBlock) m_encryptedBlockRead = true;
                inBlock = false;
            } else if (first && line[std::strspn(line, " ")] != '$' && !inBlock) {
                // A deck opens with a keyword, a comment or an encrypted block.
                break;
            }
            continue;
        }
        inBlock = false;
        const std::string word = MainWordOf(line);
        if (word.empty()) continue;
        const SUBKEYWORD* aliases = nullptr;
        int kgroup = -1;
        KwdUtility::GetKwdMainGroup(word.c_str(), &aliases, &kgroup);
        if (kgroup >= 0) {
            result = true;
            break;
        }
        if (++unknown >= kUnknownKeywordLimit) break;
    }
    RewindInput();
    return result;
}

int KwdSubsys::ReadHarbexIncludeAndParameterFirst() {
    char* line = m_line.data();
    RewindInput();
    FreeCommentBuffers();
    m_lineNumber = 0;
    m_passState = 1;
    long long largest = 0;
    const long long paramsBefore = Store().LastCount(kind::Parameter, &largest);
    bool paramsRead = false;

    int status = ReadHarbexGetKeyword_IncludePathAndParameter(line);
    while (status >= 0) {
        if (line[0] != '*') {
            status = ReadHarbexGetKeyword_IncludePathAndParameter(line);
            continue;
        }
        const FirstPassLine what = ClassifyFirstPass(line);
        if (what == FirstPassLine::kEnd) break;
        if (what != FirstPassLine::kRead) {
            m_pendingComment.clear();
            status = ReadHarbexGetKeyword_IncludePathAndParameter(line);
            continue;
        }
        std::strncpy(m_kwdLine.data(), std::strcmp(line, "*PARAMETERS") == 0 ? "*PARAMETER" : line, kLineBufSize);
        m_kwdLine[kLineBufSize] = '\0';
        char* tokens[3];
        ExtractHarbexInputToken(m_kwdLine.data(), tokens);
        const SUBKEYWORD* aliases = nullptr;
        int kgroup = -1;
        if (tokens[0]) KwdUtility::GetKwdMainGroup(tokens[0], &aliases, &kgroup);
        m_kindRead = 0;
        if (kgroup == kKeywordGroup || kgroup == kParameterGroup || kgroup == kIncludeGroup) {
            SavePreComment();
            if (kgroup == kKeywordGroup) {
                status = ReadHarbexKeywrodCardData(tokens[1]);
            } else if (kgroup == kParameterGroup) {
                paramsRead = true;
                status = ReadHarbexParameter(tokens[1]);
            } else {
                status = ReadHarbexInclude(tokens[1]);
            }
            // A reader ends at a keyword line (also after skipping a bad keyword's
            // data) or leaves its last data line in the buffer.
            if (status >= 0 && line[0] != '*') status = ReadHarbexGetKeyword_IncludePathAndParameter(line);
        } else {
            m_pendingComment.clear();
            status = ReadHarbexGetKeyword_IncludePathAndParameter(line);
        }
    }

    const long long paramsAfter = Store().LastCount(kind::Parameter, &largest);
    if (paramsRead) FinishFirstPassParameters(paramsBefore, paramsAfter);
    {
        KeptIdMode keep(this);
        for (int kind : {kind::Include, kind::Parameter, kind::Keyword}) MergeReadIds(kind);
    }

    m_passState = 0;
    RewindInput();
    FreeCommentBuffers();
    m_lineNumber = 0;
    return status;
}

int KwdSubsys::ReadHarbexGetKeyword_IncludePathAndParameter(char* line) {
    CutTrailingNonPrinting(line);
    for (;;) {
        const int n = GetRawLine(line, kLineMax);
        if (n <= 0) {
            line[0] = '\0';
            return -1;
        }
        if (n == 1) continue;
        if (line[0] == '*') {
            int len = n;
            if (len > 0 && line[len - 1] == '\n') --len;
            if (len > 0 && line[len - 1] == '\r') --len;
            line[len] = '\0';
            if (len == 1) continue;
            UpperAscii(line);
            switch (ClassifyFirstPass(line)) {
                case FirstPassLine::kRead:
                    return len;
                case FirstPassLine::kEnd:
                    return -1;
                case FirstPassLine::kSubsystemId:
                    // Taken in the second pass, where the file's records are re-stamped.
                    continue;
                case FirstPassLine::kOther:
                    FreeCommentBuffers();
                    continue;
            }
        }
        if (line[0] == '$' && line[1] != '*' && line[1] != '#') AddKeywordComment(line);
    }
}

int KwdSubsys::ReadSecondPass(int status) {
    char* line = m_line.data();
    while (status >= 0) {
        if (line[0] != '*') {
            status = StrayLineAndSkip(status);
            continue;
        }
        if (StartsWith(line, "*INCLUDE_PATH") || StartsWith(line, "*PARAMETER")) {
            // Read in the first pass: its data lines are dropped here.
            m_passState = -1;
            m_pendingComment.clear();
            status = ReadHarbexGetKeyword(line);
            m_passState = 0;
            continue;
        }
        if (StartsWith(line, "*SUBSYSTEMID")) {
            ApplySubsystemId(std::strlen(line) > 13 ? std::strtoll(line + 13, nullptr, 10) : 0);
            status = ReadHarbexGetKeyword(line);
            continue;
        }
        if (IsPlainKeywordLine(line)) {
            m_pendingComment.clear();
            status = ReadHarbexGetKeyword(line);
            continue;
        }

        char* work = m_kwdLine.data();
        if (StartsWith(line, "*COMMENT") && std::strlen(line) > 8) {
            // The text after the word is comment text, not options ('+' or '%' there mean
            // nothing); an option joined by '_' (the TITLE form) goes on to the reader.
            const size_t word = CommentKeywordLength(line);
            std::memcpy(work, line, word);
            work[word] = '\0';
        } else {
            std::strncpy(work, line, kLineBufSize);
            work[kLineBufSize] = '\0';
        }
        char* tokens[3];
        if (ExtractHarbexInputToken(work, tokens) == 0 || !tokens[0] || tokens[0][0] == '\0') {
            status = ReadHarbexGetKeyword(line);
            continue;
        }
        char* mainWord = tokens[0];
        char* options = tokens[1];
        for (size_t len = std::strlen(mainWord);
             len > 1 && !std::isalnum(static_cast<unsigned char>(mainWord[len - 1]));)
            mainWord[--len] = '\0';

        const SUBKEYWORD* aliases = nullptr;
        int kgroup = -1;
        const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup(mainWord, &aliases, &kgroup);
        if (kgroup < 0)
            group = KwdUtility::ReadHarbexCheckExtraKeywordList2(mainWord, static_cast<int>(std::strlen(mainWord)),
                                                                 &aliases, &kgroup);
        if (kgroup < 0) {
            HarbexKeywordError(KERR_INVALID_KEYWORD, mainWord, options ? options : "", 0, 0);
            // The keyword line is kept with its data lines.
            SaveUndefinedKeywordData(line, 0);
            status = ReadHarbexGetKeyword(line);
            continue;
        }
        if (kgroup == kEndGroup) {
            SavePreComment();
            SaveCommentsToDatabase(0, 1);
            return -1;
        }
        if (!group) {
            SaveUndefinedKeywordData(line, 0);
            status = ReadHarbexGetKeyword(line);
            continue;
        }

        SavePreComment();
        if (m_wideIntegersByDeck) m_wideIntegers = 1;
        if (!AllowsWideIntegers(kgroup)) m_wideIntegers = 0;
        status = DispatchGroup(kgroup, mainWord, group, aliases, options);
        if (status < 0) break;
        if (line[0] != '*') status = StrayLineAndSkip(status);
    }
    return status;
}

int KwdSubsys::StrayLineAndSkip(int status) {
    char* line = m_line.data();
    // A data line that the reader left unread is kept.
    if (status > 0 && !m_lineConsumed && line[0] != '\0' && !IsBlankText(line)) SaveUndefinedKeywordData(line, 0);
    m_lineConsumed = true;
    return ReadHarbexGetKeyword(line);
}
