// Keyword lists, card definitions and choice lists.
#include "schema/utility.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "schema/kwdtables.h"
#include "schema/utility_internal.h"

using namespace kwdschema;

namespace {

// Upper bound used by ListsRow.
constexpr int kDirectoryRows = static_cast<int>(std::size(keywordbt_status));
// Longest main word and keyword name a caller may ask about.
constexpr size_t kMaxListWord = 39;
constexpr size_t kMaxKeywordName = 255;

// A row is listable when it lies inside the table, has a kgroup of 1 or more and has a group.
// Callers stop at the first row that fails, so no row after it is ever listed.
bool ListsRow(int row) {
    return row >= 0 && row < kDirectoryRows && keywordbt_status[row].kgroup >= 1 &&
           keywordbt_status[row].group != nullptr;
}

// False whenever the tail is longer than the string.
bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Spelling of the first MAT alias row that stands for `opcode`, or "NULL".
std::string MatAliasOf(int opcode) {
    // Scans mat_group2 up to its end row and returns the first alias with the same opcode. The
    // text "NULL" is returned when none matches.
    for (int a = 0; !IsEndRow(mat_group2[a]); ++a) {
        if (mat_group2[a].opcode == opcode) return mat_group2[a].option;
    }
    return "NULL";
}

// The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
void UpperAscii(std::string& s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Clears m_resultList on each call and returns a copy of it. A null or empty word lists every main
// word. Any other word is upper-cased and must equal a main word exactly: "mat" becomes "MAT" and
// lists that group's variants. A word of more than 39 characters, or one that matches nothing,
// gives an empty list.
std::vector<std::string> KwdUtility::ListAllKeywords(const char* word) {
    m_resultList.clear();
    if (!word || !*word) {
        for (int i = 0; ListsRow(i); ++i) m_resultList.emplace_back(keywordbt_status[i].word);
        return m_resultList;
    }
    std::string upper(word);
    if (upper.size() > kMaxListWord) return m_resultList;
    UpperAscii(upper);
    for (int i = 0; ListsRow(i); ++i) {
        if (upper == keywordbt_status[i].word) {
            ListKgroupAllKeywords(i, 1);
            break;
        }
    }
    return m_resultList;
}

// Returns how many variants the group lists. When collect is 0, it only counts and leaves
// m_resultList alone. "_ID" airbag variants are neither counted nor listed. MAT entries read as
// option(alias), with "(NULL)" when no alias exists.
int KwdUtility::ListKgroupAllKeywords(int row, int collect) {
    if (!ListsRow(row)) return 0;
    const SUBKEYWORD* group = keywordbt_status[row].group;
    const bool airbag = group == airbag_group;
    const bool mat = group == mat_group;
    int count = 0;
    for (int i = 0; !IsEndRow(group[i]); ++i) {
        const char* option = group[i].option;
        // Airbag variants with an id card are listed through their plain variant.
        if (airbag && EndsWith(option, "_ID")) continue;
        ++count;
        if (!collect) continue;
        if (mat)
            m_resultList.push_back(std::string(option) + "(" + MatAliasOf(group[i].opcode) + ")");
        else
            m_resultList.emplace_back(option);
    }
    return count;
}

// Keys such as " 1_ 3" (card 1, field 3) are padded to two digits, so the map's string order
// follows card, then field, up to 99 of each. An unknown keyword, or a variant without cards,
// gives an empty map.
std::map<std::string, KWD_CardDefinition> KwdUtility::GetKwdCardsDefiniton(const char* keyword) {
    std::map<std::string, KWD_CardDefinition> defs;
    int row = -1;
    const SUBKEYWORD* group = ResolveKeywordName(keyword, kMaxKeywordName, &row);
    if (!group || !group[row].cards) return defs;
    const SUBKEYWORD& variant = group[row];
    for (int c = 0; c < variant.ncard; ++c) {
        const KEYWORD_DATA& card = variant.cards[c];
        for (int f = 0; f < card.nfield && card.fields; ++f) {
            const KEYWORD_CARD& field = card.fields[f];
            char key[32];
            std::snprintf(key, sizeof key, "%2d_%2d", c + 1, f + 1);
            defs.emplace(key, KWD_CardDefinition(field.type, static_cast<short>(field.width), field.link, field.name,
                                                 field.defval, field.help));
        }
    }
    return defs;
}

// Resets all three choice lists, then splits the text before the first '|' at each '/'. For "ON
// /OFF|x" with a text type, the choices are "ON" and "OFF". Trailing spaces are trimmed from every
// piece but the last. A type not handled here still counts its pieces but stores none, and empty
// text gives one empty choice. Null text returns 0.
int KwdUtility::BuildSimpMenuDataArray(const char* defaultText, int type) {
    m_choiceCount = 0;
    m_choiceInt.clear();
    m_choiceReal.clear();
    m_choiceText.clear();
    if (!defaultText) return 0;

    std::string_view text(defaultText);
    // What follows the bar is the link list of a controlling field.
    text = text.substr(0, text.find('|'));

    for (;;) {
        const size_t slash = text.find('/');
        const bool last = slash == std::string_view::npos;
        std::string piece(text.substr(0, slash));
        switch (type) {
            case FT_TEXT:
            case FT_KEPT_TEXT:
                if (!last) {
                    while (!piece.empty() && IsSpace(piece.back())) piece.pop_back();
                }
                m_choiceText.push_back(piece);
                break;
            case FT_REAL:
                m_choiceReal.push_back(std::strtod(piece.c_str(), nullptr));
                break;
            case FT_INT:
            case FT_INT_FROM_REAL:
                m_choiceInt.push_back(static_cast<int>(std::strtol(piece.c_str(), nullptr, 10)));
                break;
            default:
                break;
        }
        ++m_choiceCount;
        if (last) break;
        text.remove_prefix(slash + 1);
    }
    return m_choiceCount;
}

// Returns the index of the matching choice, or -1. Text matches the longest choice that is a
// prefix of the stored text, case-insensitively: with choices "B" and "BOTH", the stored text
// "BOTHX" picks BOTH. The choices in m_choiceText are upper-cased in place, and an empty choice
// never matches.
int KwdUtility::DecodeComboxDefValue(const char* defaultText, int type, int width, long long* value, bool setDefault) {
    const int n = BuildSimpMenuDataArray(defaultText, type);
    if (!value || n < 1) return -1;

    switch (type) {
        case FT_TEXT:
        case FT_KEPT_TEXT: {
            if (width < 1) return -1;
            char* stored = reinterpret_cast<char*>(value);
            std::string text(stored, ::strnlen(stored, static_cast<size_t>(width)));
            UpperAscii(text);
            int best = -1;
            size_t bestLen = 0;
            for (int i = 0; i < n; ++i) {
                std::string& choice = m_choiceText[i];
                UpperAscii(choice);
                if (!choice.empty() && choice.size() > bestLen && text.compare(0, choice.size(), choice) == 0) {
                    best = i;
                    bestLen = choice.size();
                }
            }
            if (best < 0 && setDefault) {
                // The stored text area holds `width` bytes; the choice is cut to fit with its NUL.
                const std::string& first = m_choiceText[0];
                // One byte is held back for the NUL, and the rest of the area is zero-filled.
                const size_t len = std::min(first.size(), static_cast<size_t>(width) - 1);
                std::memcpy(stored, first.data(), len);
                std::memset(stored + len, 0, static_cast<size_t>(width) - len);
            }
            return best;
        }
        case FT_INT:
        case FT_INT_FROM_REAL: {
            // Only the low 32 bits of the slot are compared with the integer choices.
            const int v = static_cast<int>(static_cast<unsigned long long>(*value) & 0xffffffffu);
            for (int i = 0; i < n; ++i) {
                if (m_choiceInt[i] == v) return i;
            }
            if (setDefault) *value = m_choiceInt[0];
            return -1;
        }
        case FT_REAL: {
            double v;
            // The slot's bytes are read as a double, and only an exact equality counts as a match.
            std::memcpy(&v, value, sizeof v);
            for (int i = 0; i < n; ++i) {
                if (m_choiceReal[i] == v) return i;
            }
            if (setDefault) std::memcpy(value, &m_choiceReal[0], sizeof(double));
            return -1;
        }
        default:
            return -1;
    }
}

// An index outside the list gives 0, 0.0 or an empty string instead of failing.
int KwdUtility::GetChoiceInt(int i) const {
    return i >= 0 && i < static_cast<int>(m_choiceInt.size()) ? m_choiceInt[i] : 0;
}

double KwdUtility::GetChoiceReal(int i) const {
    return i >= 0 && i < static_cast<int>(m_choiceReal.size()) ? m_choiceReal[i] : 0.0;
}

const std::string& KwdUtility::GetChoiceText(int i) const {
    static const std::string empty;
    return i >= 0 && i < static_cast<int>(m_choiceText.size()) ? m_choiceText[i] : empty;
}
