// Kind information, kind link rows, conditional links and the *SET_..._GENERAL option words.
#include "schema/utility.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/utility_internal.h"

using namespace kwdschema;

namespace {

// The count includes row 0 and the end row, which is why the last reference row is two before the
// count.
constexpr int kLinkRows = static_cast<int>(std::size(kindlinktable));
// Rows 1..kLastLinkRow are references; the row after them ends the table.
constexpr int kLastLinkRow = kLinkRows - 2;

// First kind link row from row 1 with `kind`, stopping at the first row of kind 0 or less.
int LinkRowFromRow1(int kind) {
    // Row 0 is never searched, so 0 serves as "no row" for kinds that are zero, negative or
    // absent.
    if (kind <= 0) return 0;
    // The scan stops at the first row whose kind is 0 or below, even if later rows hold the kind.
    for (int i = 1; i < kLinkRows && kindlinktable[i].kind > 0; ++i) {
        if (kindlinktable[i].kind == kind) return i;
    }
    return 0;
}

// Option word of a general-set card: the first 10 bytes of its slots, blanks dropped, up to
// the first NUL, upper-cased.
std::string GeneralOptionWord(const long long* slots) {
    std::string word;
    // A null slot pointer yields an empty word.
    if (!slots) return word;
    const char* bytes = reinterpret_cast<const char*>(slots);
    // The slots are read as raw bytes. Blanks anywhere in the 10 bytes are removed, so "  part
    // " becomes "PART".
    for (int i = 0; i < 10 && bytes[i] != '\0'; ++i) {
        if (bytes[i] != ' ') word += static_cast<char>(std::toupper(static_cast<unsigned char>(bytes[i])));
    }
    return word;
}

// Code of `word` in an option-word table that ends with code -1 (or after `rows` rows).
int GeneralOptionCode(const SET_GENERAL_OPTION* table, int rows, const std::string& word) {
    // The first row with the word wins. A word that is not in the table gives -1, which the
    // callers below map to kind 0 and so to row 0.
    for (int i = 0; i < rows && table[i].code != -1; ++i) {
        if (table[i].word == word) return table[i].code;
    }
    return -1;
}

// Passed as the row bound for tables whose own -1 end row stops the scan.
constexpr int kUnbounded = 1 << 30;

// Set kind whose members are elements of `elementKind`.
int ElementSetKind(int elementKind) {
    // Only the five element kinds with a set kind are listed; any other kind gives 0, which
    // LinkRowFromRow1 turns into row 0.
    switch (elementKind) {
        case kind::SolidElem:
            return kind::SetSolid;
        case kind::ShellElem:
            return kind::SetShell;
        case kind::TshellElem:
            return kind::SetTshell;
        case kind::BeamElem:
            return kind::SetBeam;
        case kind::DiscreteElem:
            return kind::SetDiscrete;
        default:
            return 0;
    }
}

struct SetCollectPair {
    int set;
    int collect;
};
// Both directions are looked up in this one table, so each set kind and each collect kind must
// appear at most once.
constexpr SetCollectPair kSetCollect[] = {
    {kind::SetBeam, kind::SetBeamCollect},       {kind::SetDiscrete, kind::SetDiscreteCollect},
    {kind::SetNode, kind::SetNodeCollect},       {kind::SetPart, kind::SetPartCollect},
    {kind::SetSegment, kind::SetSegmentCollect}, {kind::SetShell, kind::SetShellCollect},
    {kind::SetSolid, kind::SetSolidCollect},     {kind::SetTshell, kind::SetTshellCollect},
};

// Parses a whole decimal integer; false for anything else.
bool ParseInteger(const std::string& text, long long* out) {
    if (text.empty()) return false;
    // errno is cleared so that a value left over from an earlier call cannot fail this parse;
    // strtoll sets ERANGE on overflow.
    errno = 0;
    char* end = nullptr;
    // strtoll skips leading blanks and takes a sign, so " -3" parses as -3.
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str()) return false;
    *out = v;
    return true;
}

}  // namespace

// This reads directkwdkind_info, which the KwdUtility constructor fills; before that, every row
// reads as zero. An unknown selector or a kind out of range gives 0.
int KwdUtility::GetKindIdlocValue(int kind, int selector) {
    if (kind < 0 || kind >= kKindTableSize) return 0;
    const KWDKIND_INFO& row = directkwdkind_info[kind];
    switch (selector) {
        case 1:
            return row.idslot;
        case 2:
            return row.header;
        case 3:
            return row.title;
        case 4:
            return row.flag;
        case 5:
            return row.idoffset;
        default:
            return 0;
    }
}

int KwdUtility::GetLinkPositonByKind(int kind) {
    // Unlike LinkRowFromRow1, this scan starts at row 0 and continues past rows of kind 0; it
    // stops only at a negative kind.
    for (int i = 0; i < kLinkRows && kindlinktable[i].kind >= 0; ++i) {
        if (kindlinktable[i].kind == kind) return i;
    }
    return -1;
}

// An index out of range gives kind 0 instead of reading past the table.
int KwdUtility::GetLinkKindKind(int row) { return row >= 0 && row < kLinkRows ? kindlinktable[row].kind : 0; }

int KwdUtility::GetLinkKindKind2(int row) { return row >= 0 && row < kLinkRows ? kindlinktable[row].kind2 : 0; }

int KwdUtility::GetRealLink(const KEYWORD_CARD* fields, const long long* values, int link, long long valueIndex,
                            int fieldIndex, int nfield) {
    // A non-negative link is itself a row. Codes past the last reference row give 0.
    if (link >= 0) return link <= kLastLinkRow ? link : 0;  // codes past the table are no reference
    if (!fields) return 0;
    // Codes -1..-9 point d = 1..9 fields ahead of this field, and codes -10 and below point back:
    // -12 gives d = -2. Both the control field and its value use this offset.
    const int d = link >= -9 ? -link : link + 10;

    // The seat-belt pretensioner's second card is controlled from its first card.
    const KEYWORD_CARD* control = nullptr;
    // Here the control field is field 1 of the element's first card, not a field of this card.
    if (fields == el_seatbelt_pretensioner2 && fieldIndex == 0) {
        const KEYWORD_DATA& first = element_seatbelt_pretensioner[0];
        if (first.fields == el_seatbelt_pretensioner1 && first.nfield > 1) control = &el_seatbelt_pretensioner1[1];
    } else {
        const long long at = static_cast<long long>(fieldIndex) + d;
        if (at < 0 || at >= nfield) return 0;
        control = &fields[at];
    }
    // The control field's default text has the form "choices|rows". Without a bar there is no
    // conditional link.
    if (!control || !control->defval) return 0;

    const std::string_view def(control->defval);
    const size_t bar = def.find('|');
    if (bar == std::string_view::npos) return 0;

    // When the value position is negative or there are no values, no choice can match except
    // through text.
    const long long valuePos = valueIndex + d;
    const bool hasValue = values && valuePos >= 0;
    const long long value = hasValue ? values[valuePos] : 0;
    const std::string valueText = hasValue ? std::to_string(value) : std::string();

    // Choices before the bar, one link row per choice after it.
    std::vector<std::string_view> choices, rows;
    // For example, with "1/2/3|5,6,7" and a value of 2, the choice at index 1 matches and link row
    // "6" is returned.
    for (std::string_view rest = def.substr(0, bar);;) {
        const size_t slash = rest.find('/');
        choices.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    for (std::string_view rest = def.substr(bar + 1);;) {
        const size_t comma = rest.find(',');
        rows.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }

    int hit = -1;
    for (size_t i = 0; i < choices.size(); ++i) {
        const std::string choice(choices[i]);
        if (choice == valueText) {
            hit = static_cast<int>(i);
            break;
        }
        long long n;
        // Only the last choice is also compared numerically, so a last choice of " 2" still
        // matches a value of 2. The loop does not break on this match, but it is already the last
        // choice.
        if (i + 1 == choices.size() && hasValue && ParseInteger(choice, &n) && n == value) hit = static_cast<int>(i);
    }
    // A matched choice with no row text at its index gives 0.
    if (hit < 0 || hit >= static_cast<int>(rows.size())) return 0;
    long long row;
    // The row text must parse to a row between 0 and the last reference row; anything else gives
    // 0.
    if (!ParseInteger(std::string(rows[hit]), &row) || row < 0 || row > kLastLinkRow) return 0;
    return static_cast<int>(row);
}

int KwdUtility::GetSetGeneralLinkValue(const long long* slots) {
    const int code = GeneralOptionCode(set_general, kUnbounded, GeneralOptionWord(slots));
    int kind = 0;
    // Codes 1..3 refer to nodes, 4..5 to parts and 6..7 to boxes. Any other code keeps kind 0,
    // which yields row 0.
    if (code >= 1 && code <= 3)
        kind = kind::Node;
    else if (code == 4 || code == 5)
        kind = kind::Part;
    else if (code == 6 || code == 7)
        kind = kind::DefineBox;
    return LinkRowFromRow1(kind);
}

int KwdUtility::GetSetElementGeneralLinkValue(const long long* slots, int elementKind) {
    const int code = GeneralOptionCode(set_general_elem, kUnbounded, GeneralOptionWord(slots));
    int kind = 0;
    if (code >= 1 && code <= 3)
        kind = elementKind;
    else if (code == 4 || code == 5)
        kind = kind::Part;
    else if (code == 6 || code == 7)
        kind = kind::DefineBox;
    else if (code == 8 || code == 9)
        kind = ElementSetKind(elementKind);
    return LinkRowFromRow1(kind);
}

// The element kind is not used; only boxes (codes 1 and 7) and parts (5, 6 and 10) link.
int KwdUtility::GetSetSegmentGeneralLinkValue(const long long* slots, int /*elementKind*/) {
    const int code = GeneralOptionCode(set_general_segment, kUnbounded, GeneralOptionWord(slots));
    int kind = 0;
    if (code == 1 || code == 7)
        kind = kind::DefineBox;
    else if (code == 5 || code == 6 || code == 10)
        kind = kind::Part;
    return LinkRowFromRow1(kind);
}

int KwdUtility::GetSetPartGeneralLinkValue(const long long* slots) {
    // This scan is bounded by the table's size as well as by its -1 end row.
    const int rows = static_cast<int>(std::size(set_general_part));
    const int code = GeneralOptionCode(set_general_part, rows, GeneralOptionWord(slots));
    int kind = 0;
    if (code >= 1 && code <= 3)
        kind = kind::Part;
    else if (code == 4 || code == 5)
        kind = kind::SetPart;
    return LinkRowFromRow1(kind);
}

int KwdUtility::SetSetDataGeneralLinkKind(const KEYWORD_CARD* fields, const long long* slots) {
    if (!fields) return 0;
    // Cards are told apart by the address of their field array, which keyword.h keeps distinct for
    // every named array.
    if (fields == st_node_general2) return GetSetGeneralLinkValue(slots);
    if (fields == st_part_general2) return GetSetPartGeneralLinkValue(slots);
    if (fields == st_segment_general2) return GetSetSegmentGeneralLinkValue(slots, 0);
    struct ElementCard {
        const KEYWORD_CARD* fields;
        int kind;
    };
    const ElementCard elementCards[] = {
        {st_beam_general2, kind::BeamElem},     {st_discrete_general2, kind::DiscreteElem},
        {st_shell_general2, kind::ShellElem},   {st_solid_general2, kind::SolidElem},
        {st_tshell_general2, kind::TshellElem},
    };
    // An element general card passes its own element kind so that element and element-set codes
    // link to the right kinds.
    for (const ElementCard& c : elementCards) {
        if (fields == c.fields) return GetSetElementGeneralLinkValue(slots, c.kind);
    }
    return 0;
}

int KwdUtility::GetCollectRefSetKind(int kind) {
    for (const SetCollectPair& p : kSetCollect) {
        if (p.collect == kind) return p.set;
    }
    return 0;
}

int KwdUtility::GetSetRefCollectKind(int kind) {
    for (const SetCollectPair& p : kSetCollect) {
        if (p.set == kind) return p.collect;
    }
    return 0;
}

int KwdUtility::IsPartComposite(int kind, int subkind) {
    if (kind != kind::Part) return 0;
    const SUBKEYWORD* row = GetSubkeywordRow(part_group, subkind);
    // This relies on the composite part opcodes forming one contiguous run in kwcode. An unknown
    // subkind gives a null row and so 0.
    return row && row->opcode >= kwcode::PartComposite && row->opcode <= kwcode::PartCompositeTshellLongContact ? 1 : 0;
}
