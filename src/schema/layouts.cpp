// Lookups over the repeated-card layout tables.
#include "schema/utility.h"

#include <cctype>
#include <string>

#include "schema/kinds.h"
#include "schema/kwdtables.h"

namespace {

// Layout column c (8..23) of a row.
int Col(const KWDFORM_SUBKIND& row, int c) { return row.col[c - 8]; }

// Row of `opcode`; the scan ends at the first row whose opcode is not above 0.
int FindRow(const KWDFORM_SUBKIND* table, int opcode) {
    // Opcodes of 0 or below can never match, because the table ends at the first non-positive
    // opcode.
    if (opcode <= 0) return -1;
    for (int i = 0; table[i].opcode > 0; ++i) {
        if (table[i].opcode == opcode) return i;
    }
    return -1;
}

}  // namespace

int KwdUtility::GetForm1TableListIp(int opcode) { return FindRow(kwdform1_subkind, opcode); }

// Column 10 gives the first card and column 11 the count. On -1 the caller's values are left
// unchanged.
int KwdUtility::GetForm1TableListVlaue(int opcode, int* firstCard, int* cardCount) {
    const int i = FindRow(kwdform1_subkind, opcode);
    if (i < 0) return -1;
    if (firstCard) *firstCard = Col(kwdform1_subkind[i], 10);
    if (cardCount) *cardCount = Col(kwdform1_subkind[i], 11);
    return i;
}

int KwdUtility::GetForm3OptionCardListIp(int opcode) { return FindRow(kwdform3_subkind, opcode); }

// The outputs are zeroed before the lookup, so a caller can read them even when -1 is returned.
int KwdUtility::GetForm16TableListValue(int opcode, int* col10, int* col11, int* col8, int* col9, int* col22) {
    for (int* out : {col10, col11, col8, col9, col22}) {
        if (out) *out = 0;
    }
    const int i = FindRow(kwdform16_subkind, opcode);
    if (i < 0) return -1;
    const KWDFORM_SUBKIND& row = kwdform16_subkind[i];
    if (col10) *col10 = Col(row, 10);
    if (col11) *col11 = Col(row, 11);
    if (col8) *col8 = Col(row, 8);
    if (col9) *col9 = Col(row, 9);
    if (col22) *col22 = Col(row, 22);
    return i;
}

// Columns 21..23 are copied for a found row. The return value says whether column 21 is positive,
// so 0 means either a miss or no card appended.
int KwdUtility::GetForm16TableListAppendCard(int opcode, int* col21, int* col22, int* col23) {
    const int i = FindRow(kwdform16_subkind, opcode);
    if (i < 0) return 0;
    const KWDFORM_SUBKIND& row = kwdform16_subkind[i];
    if (col21) *col21 = Col(row, 21);
    if (col22) *col22 = Col(row, 22);
    if (col23) *col23 = Col(row, 23);
    return Col(row, 21) > 0 ? 1 : 0;
}

namespace {

// Option words of the _GENERAL set lines and the card row (0-based in the option's card
// list) whose layout a line with that word takes.
struct GeneralWord {
    const char* word;
    int row;
};

// Each list ends with a null word. A word and its "d" twin share a row.
const GeneralWord kNodeWords[] = {{"salecpt", 2},   {"salefac", 3},   {"part", 4}, {"dpart", 4}, {"node", 5},
                                  {"dnode", 5},     {"box", 6},       {"dbox", 6}, {"vol", 7},   {"dvol", 7},
                                  {"set_shell", 8}, {"set_solid", 9}, {nullptr, 0}};
const GeneralWord kSegmentWords[] = {
    {"salecpt", 2}, {"salefac", 3}, {"part", 4}, {"dpart", 4},     {"part_io", 4},   {"psldfi", 4},     {"box", 5},
    {"dbox", 5},    {"vol", 6},     {"dvol", 6}, {"set_shell", 7}, {"set_solid", 8}, {"set_tshell", 9}, {nullptr, 0}};
const GeneralWord kShellSolidWords[] = {{"salecpt", 2}, {"salefac", 3}, {"elem", 4}, {"delem", 4},
                                        {"box", 5},     {"dbox", 5},    {"part", 6}, {"dpart", 6},
                                        {"set", 7},     {"dset", 7},    {nullptr, 0}};
const GeneralWord kElementWords[] = {{"elem", 2},  {"delem", 2}, {"box", 3},  {"dbox", 3}, {"part", 4},
                                     {"dpart", 4}, {"set", 5},   {"dset", 5}, {nullptr, 0}};
const GeneralWord kPartWords[] = {{"part", 2}, {"dpart", 2}, {"set", 3}, {"dset", 3}, {nullptr, 0}};

// Each _GENERAL option and its _COLLECT form.
const struct {
    int opcode;
    const GeneralWord* words;
} kGeneralOptions[] = {
    {kwcode::SetNodeGeneral, kNodeWords},        {kwcode::SetNodeGeneralCollect, kNodeWords},
    {kwcode::SetSegmentGeneral, kSegmentWords},  {kwcode::SetSegmentGeneralCollect, kSegmentWords},
    {kwcode::SetShellGeneral, kShellSolidWords}, {kwcode::SetShellGeneralCollect, kShellSolidWords},
    {kwcode::SetSolidGeneral, kShellSolidWords}, {kwcode::SetSolidGeneralCollect, kShellSolidWords},
    {kwcode::SetBeamGeneral, kElementWords},     {kwcode::SetBeamGeneralCollect, kElementWords},
    {kwcode::SetDiscreteGeneral, kElementWords}, {kwcode::SetDiscreteGeneralCollect, kElementWords},
    {kwcode::SetTshellGeneral, kElementWords},   {kwcode::SetTshellGeneralCollect, kElementWords},
    {kwcode::SetPartGeneral, kPartWords},        {kwcode::SetPartGeneralCollect, kPartWords},
};

}  // namespace

// The loop keeps the last option whose opcode matches and returns -1 when none does.
int KwdUtility::GetSetGeneralCardRow(int opcode, const char* text, size_t len) {
    const GeneralWord* words = nullptr;
    for (const auto& o : kGeneralOptions)
        if (o.opcode == opcode) words = o.words;
    if (!words) return -1;
    size_t from = 0;
    while (from < len && text[from] != '\0' && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
    std::string word;
    for (size_t i = from; i < len && text[i] != '\0'; ++i)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) word.pop_back();
    for (const GeneralWord* w = words; w->word; ++w)
        if (word == w->word) return w->row;
    // A known option with an unknown word falls back to card row 1.
    return 1;
}
