// Main-group, variant, kind-name lookups and the object's construction.
#include "schema/utility.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/utility_internal.h"

// This is a global table that the constructor fills; the row after the last kind is never written
// there.
KWDKIND_INFO directkwdkind_info[kKindTableSize + 1];

using namespace kwdschema;

KwdUtility::KwdUtility() {
    // Every construction refills the direct table with the same content, so a reader that
    // holds the address never sees a half-filled row.
    for (int k = 0; k < kKindTableSize; ++k) directkwdkind_info[k] = KWDKIND_INFO{};
    // Rows are copied until the first kind of 0 or below. Kinds at or past kKindTableSize are
    // dropped, and of duplicate kinds the later row wins.
    for (const KWDKIND_INFO* row = kwdkind_info; row->kind > 0; ++row) {
        if (row->kind < kKindTableSize) directkwdkind_info[row->kind] = *row;
    }
}

// ---- Main groups --------------------------------------------------------------------------

namespace {

constexpr int kDirectoryRows = static_cast<int>(std::size(keywordbt_status));

bool HoldsKind(const KEYWORD_MAINGROUP& row, int kind) {
    // A lastkind of 0 makes the row hold only its first kind.
    const int last = row.lastkind == 0 ? row.firstkind : row.lastkind;
    return kind >= row.firstkind && kind <= last;
}

}  // namespace

// An exact word match is tried over the whole directory first. Only if that fails does the first
// row whose word is a prefix of the input win, so input "ABCD" can fall to a row "AB". The outputs
// are reset even on failure.
const SUBKEYWORD* KwdUtility::GetKwdMainGroup(const char* word, const SUBKEYWORD** aliases, int* kgroup) {
    if (aliases) *aliases = nullptr;
    if (kgroup) *kgroup = -1;
    if (!word) return nullptr;

    const KEYWORD_MAINGROUP* found = nullptr;
    // The directory ends at the first row with a kgroup below 1.
    for (int i = 0; i < kDirectoryRows && keywordbt_status[i].kgroup >= 1; ++i) {
        if (std::strcmp(keywordbt_status[i].word, word) == 0) {
            found = &keywordbt_status[i];
            break;
        }
    }
    if (!found) {
        for (int i = 0; i < kDirectoryRows && keywordbt_status[i].kgroup >= 1; ++i) {
            const char* gw = keywordbt_status[i].word;
            const size_t n = std::strlen(gw);
            if (n > 0 && std::strncmp(word, gw, n) == 0) {
                found = &keywordbt_status[i];
                break;
            }
        }
    }
    if (!found) return nullptr;
    if (aliases) *aliases = found->alias;
    if (kgroup) *kgroup = found->kgroup;
    return found->group;
}

const SUBKEYWORD* KwdUtility::ReadHarbexCheckExtraKeywordList2(const char* name, int len, const SUBKEYWORD** aliases,
                                                               int* kgroup) {
    if (aliases) *aliases = nullptr;
    if (kgroup) *kgroup = -1;
    if (!name || len < 1) return nullptr;
    for (const KEYWORD_LIST* row = keyword_list2; row->kgroup >= 1; ++row) {
        // Unlike GetKwdMainGroup, only the first len characters are compared, so a name "ABC" with
        // len 3 matches a row word "ABCDEF".
        if (row->word && std::strncmp(row->word, name, static_cast<size_t>(len)) == 0) {
            if (aliases) *aliases = row->alias;
            if (kgroup) *kgroup = row->kgroup;
            return row->group;
        }
    }
    return nullptr;
}

int KwdUtility::GetKeywordBtPos(const char* word) {
    if (!word) return -1;
    // This directory scan stops at firstkind <= 0 rather than at kgroup, unlike the others in this
    // file.
    for (int i = 0; i < kDirectoryRows && keywordbt_status[i].firstkind > 0; ++i) {
        if (std::strcmp(keywordbt_status[i].word, word) == 0) return i;
    }
    return -1;
}

const SUBKEYWORD* KwdUtility::GetKGroupByKind(int kind) {
    for (int i = 0; i < kDirectoryRows; ++i) {
        const KEYWORD_MAINGROUP& row = keywordbt_status[i];
        // The scan stops at the first row with no group as well as at a kgroup below 1.
        if (row.kgroup < 1 || !row.group) break;
        if (HoldsKind(row, kind)) return row.group;
    }
    return nullptr;
}

int KwdUtility::GetKgroupByKind(const SUBKEYWORD** group, int kind, char* word) {
    for (int i = 0; i < kDirectoryRows; ++i) {
        const KEYWORD_MAINGROUP& row = keywordbt_status[i];
        if (row.kgroup < 1 || !row.group) break;
        // The temporary set-collect kind belongs to SET.
        if (HoldsKind(row, kind) || (kind == kind::SetCollectTmp && row.firstkind == 1175)) {
            if (group) *group = row.group;
            // The caller's buffer must hold the group word and its NUL.
            if (word) std::strcpy(word, row.word);
            return 1;
        }
    }
    return 0;
}

const char* KwdUtility::GetKeywordMNameByKind(int kind) {
    for (int i = 0; i < kDirectoryRows; ++i) {
        KEYWORD_MAINGROUP& row = keywordbt_status[i];
        if (row.kgroup == 0 || !row.group) break;
        // This writes the table: a lastkind of 0 is filled in here on every call that passes the
        // row. The scan ends only at kgroup 0, so rows with a negative kgroup are still searched.
        if (row.lastkind == 0) row.lastkind = row.firstkind;
        if (HoldsKind(row, kind)) return row.word;
    }
    return nullptr;
}

// ---- Variants of one group table ----------------------------------------------------------

int KwdUtility::GetEntitySubkind(const SUBKEYWORD* group, int opcode) {
    // Returns the 1-based position of the first row with this opcode, or 0 when there is none or
    // the group is null.
    if (!group) return 0;
    for (int i = 0; !IsEndRow(group[i]); ++i) {
        if (group[i].opcode == opcode) return i + 1;
    }
    return 0;
}

int KwdUtility::GetSubkindByOpcode(const SUBKEYWORD* group, int opcode, char* option) {
    const int subkind = GetEntitySubkind(group, opcode);
    // The option is copied only on a hit, and the caller's buffer must fit it.
    if (subkind > 0 && option) std::strcpy(option, group[subkind - 1].option);
    return subkind;
}

int KwdUtility::GetKeywordSubkindCount(const SUBKEYWORD* group) {
    if (!group) return 0;
    int n = 0;
    while (!IsEndRow(group[n])) ++n;
    return n;
}

const SUBKEYWORD* KwdUtility::GetSubkeywordRow(const SUBKEYWORD* group, int subkind) {
    // Subkinds are 1-based, so a subkind below 1 or past the end row gives null.
    if (!group || subkind < 1) return nullptr;
    for (int i = 0; !IsEndRow(group[i]); ++i) {
        if (i == subkind - 1) return &group[i];
    }
    return nullptr;
}

namespace {

// Longest option text the tables could hold; longer input names no variant.
constexpr size_t kMaxOptionText = 63;
// More words than this names no variant.
constexpr int kMaxOptionWords = 9;

bool IsWordSeparator(char c) { return c == '_' || c == ' '; }

// Walks the words of an option text (separated by runs of '_' and blanks).
class WordCursor {
public:
    // Leading separators are skipped at once, so text made only of separators is already at its
    // end.
    explicit WordCursor(std::string_view text) : m_text(text) { Skip(); }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // A run of separators counts as one, so "A__B" yields "A" and then "B".
    std::string_view Next() {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !IsWordSeparator(m_text[m_pos])) ++m_pos;
        std::string_view w = m_text.substr(start, m_pos - start);
        Skip();
        return w;
    }

private:
    void Skip() {
        while (m_pos < m_text.size() && IsWordSeparator(m_text[m_pos])) ++m_pos;
    }
    std::string_view m_text;
    size_t m_pos = 0;
};

struct OptionWords {
    std::array<std::string_view, kMaxOptionWords> word;
    int count = 0;
};

// Splits the caller's option text; false when it can name no variant.
bool SplitOption(std::string_view text, OptionWords* out) {
    // Everything from the first blank on is dropped, so within this split only '_' still separates
    // words. For example, "SHELL_SET TITLE" yields "SHELL" and "SET".
    const size_t blank = text.find(' ');
    if (blank != std::string_view::npos) text = text.substr(0, blank);
    if (text.size() > kMaxOptionText) return false;
    WordCursor cur(text);
    while (!cur.AtEnd()) {
        // A tenth word makes the option unmatchable.
        if (out->count == kMaxOptionWords) return false;
        out->word[out->count++] = cur.Next();
    }
    return out->count > 0;
}

// A group row matches when it has the same words.
bool RowMatches(const char* option, const OptionWords& in) {
    // A null option acts as empty text. The words must agree one for one and in number, though the
    // separators between them may differ.
    WordCursor cur(option ? std::string_view(option) : std::string_view());
    for (int i = 0; i < in.count; ++i) {
        if (cur.AtEnd() || cur.Next() != in.word[i]) return false;
    }
    return cur.AtEnd();
}

// An alias row matches when it has as many words, every word but the last agrees with the
// input's over the shorter length, and the last word is equal.
bool AliasMatches(const char* option, const OptionWords& in) {
    // For example, input "ABC_XY" matches alias "AB_XY", because "AB" and "ABC" agree over two
    // letters and "XY" is equal. Input "ABC_X" does not match it.
    WordCursor cur(option ? std::string_view(option) : std::string_view());
    for (int i = 0; i < in.count; ++i) {
        if (cur.AtEnd()) return false;
        const std::string_view w = cur.Next();
        if (i == in.count - 1) {
            if (w != in.word[i]) return false;
        } else {
            const size_t n = std::min(w.size(), in.word[i].size());
            if (w.substr(0, n) != in.word[i].substr(0, n)) return false;
        }
    }
    return cur.AtEnd();
}

}  // namespace

// The caller's buffer is trimmed in place. The result is a 0-based row index in `group`, or -1.
int KwdUtility::MatchSubKeyword(char* option, const SUBKEYWORD* group, const SUBKEYWORD* aliases) {
    if (!option || !group) return -1;
    // Line ends and other unprintable trailing bytes are no part of the option.
    size_t len = std::strlen(option);
    while (len > 1 && !std::isgraph(static_cast<unsigned char>(option[len - 1]))) option[--len] = '\0';

    // The trim above always keeps at least the first character, even an unprintable one.
    OptionWords in;
    if (!SplitOption(std::string_view(option, len), &in)) return -1;

    // Rows of the group itself always take precedence over aliases.
    for (int i = 0; !IsEndRow(group[i]); ++i) {
        if (RowMatches(group[i].option, in)) return i;
    }
    if (!aliases) return -1;
    for (int a = 0; !IsEndRow(aliases[a]); ++a) {
        if (AliasMatches(aliases[a].option, in)) {
            // The first matching alias decides, whether or not its variant exists.
            const int subkind = GetEntitySubkind(group, aliases[a].opcode);
            // An alias names a variant by opcode, so its index is looked up again in the group. An
            // alias whose opcode is not in the group ends the search with -1.
            return subkind > 0 ? subkind - 1 : -1;
        }
    }
    return -1;
}

// Unlike MatchSubKeyword, the option must equal a row's text byte for byte, with no trimming or
// word splitting.
int KwdUtility::MatchSubKeyword1(const char* option, const SUBKEYWORD* group, const SUBKEYWORD* aliases) {
    if (!option || !group) return -1;
    for (int i = 0; !IsEndRow(group[i]); ++i) {
        if (std::strcmp(group[i].option, option) == 0) return i;
    }
    if (!aliases) return -1;
    for (int a = 0; !IsEndRow(aliases[a]); ++a) {
        if (std::strcmp(aliases[a].option, option) == 0) {
            const int subkind = GetEntitySubkind(group, aliases[a].opcode);
            return subkind > 0 ? subkind - 1 : -1;
        }
    }
    return -1;
}

int KwdUtility::ExtractSubToken(char* text, char** tokens, int* lengths, int capacity) {
    if (!text) return 0;
    // The text is cut at its first blank, in place.
    if (char* blank = std::strchr(text, ' ')) *blank = '\0';
    int count = 0;
    char* p = text;
    while (*p) {
        while (*p && IsWordSeparator(*p)) ++p;
        if (!*p) break;
        char* start = p;
        while (*p && !IsWordSeparator(*p)) ++p;
        // Every word is counted, but at most capacity - 1 pointers are stored. With capacity 3 and
        // "A_B_C", the result is 3 with tokens A, B and then null. The tokens are not terminated
        // one by one, so callers need the lengths.
        if (tokens && count < capacity - 1) {
            tokens[count] = start;
            if (lengths) lengths[count] = static_cast<int>(p - start);
        }
        ++count;
    }
    // The list always ends with a null pointer when there is room for one.
    if (tokens && capacity > 0) tokens[std::min(count, capacity - 1)] = nullptr;
    return count;
}

// ---- Kinds and names ----------------------------------------------------------------------

int KwdUtility::GetKindDesp(int kind, char* name) {
    // On a miss the name is left as a single blank. The scan stops at a negative kind, so a row of
    // kind 0 is still searched here.
    if (name) std::strcpy(name, " ");
    for (const KWDKIND_INFO* row = kwdkind_info; row->kind >= 0; ++row) {
        if (row->kind == kind) {
            if (name) std::strcpy(name, row->name);
            return 1;
        }
    }
    return 0;
}

// 0 on a miss or for a null name.
int KwdUtility::GetKindByDesp(const char* name) {
    if (!name) return 0;
    for (const KWDKIND_INFO* row = kwdkind_info; row->kind >= 0; ++row) {
        if (std::strcmp(row->name, name) == 0) return row->kind;
    }
    return 0;
}

namespace kwdschema {

bool SplitKeywordName(const char* keyword, size_t maxLen, std::string* mainWord, std::string* option) {
    if (!keyword) return false;
    std::string text(keyword);
    // Text longer than maxLen is refused before any change is made.
    if (text.size() > maxLen) return false;
    KwdUtility::UpperCase(text.data());
    KwdUtility::RemoveBothEndsSpaceFromString(text.data());
    // The length is cut back to the first NUL that the two in-place calls leave.
    text.resize(std::strlen(text.c_str()));
    const size_t us = text.find('_');
    // A keyword without '_' has no option and fails. "*SET_NODE_LIST" splits into "SET" and
    // "NODE_LIST" at the first underscore.
    if (text.empty() || us == std::string::npos) return false;
    const size_t start = text[0] == '*' ? 1 : 0;
    if (us < start) return false;
    *mainWord = text.substr(start, us - start);
    *option = text.substr(us + 1);
    return true;
}

// `row` must not be null. It is set to -1 first and holds the matched 0-based row only when a
// group is returned.
const SUBKEYWORD* ResolveKeywordName(const char* keyword, size_t maxLen, int* row) {
    *row = -1;
    std::string mainWord, option;
    if (!SplitKeywordName(keyword, maxLen, &mainWord, &option)) return nullptr;
    const SUBKEYWORD* aliases = nullptr;
    int kgroup = -1;
    const SUBKEYWORD* group = KwdUtility::GetKwdMainGroup(mainWord.c_str(), &aliases, &kgroup);
    if (!group) return nullptr;
    *row = KwdUtility::MatchSubKeyword(option.data(), group, aliases);
    return *row >= 0 ? group : nullptr;
}

}  // namespace kwdschema

int KwdUtility::GetKwdKindByName(const char* keyword) {
    int row = -1;
    const SUBKEYWORD* group = ResolveKeywordName(keyword, std::string::npos, &row);
    // The kind is an opcode's thousands part, so opcode 12003 gives kind 12. Any failure gives 0.
    return group ? group[row].opcode / 1000 : 0;
}

int KwdUtility::IsKwdOfAIParticle(int opcode) {
    // An unknown opcode gives subkind 0 and so a null row, which returns 0. PARTICLE may appear
    // anywhere in the option text.
    const SUBKEYWORD* row = GetSubkeywordRow(airbag_group, GetEntitySubkind(airbag_group, opcode));
    return row && row->option && std::strstr(row->option, "PARTICLE") ? 1 : 0;
}
