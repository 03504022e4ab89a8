// Lookups over the repeated-card layout tables.
#include "schema/kwdutility.h"

#include "schema/kwdtables.h"

namespace {

// Layout column c (8..23) of a row.
int Col(const KWDFORM_SUBKIND& row, int c) { return row.col[c - 8]; }

// Row of `opcode`; the scan ends at the first row whose opcode is not above 0.
int FindRow(const KWDFORM_SUBKIND* table, int opcode)
{
    // The scan stops at the first non-positive opcode, so such an opcode could never be found.
    if (opcode <= 0)
        return -1;
    for (int i = 0; table[i].opcode > 0; ++i) {
        if (table[i].opcode == opcode)
            return i;
    }
    return -1;
}

}  // namespace

int KwdUtility::GetForm1TableListIp(int opcode) { return FindRow(kwdform1_subkind, opcode); }

// Returns the row index. On a miss it returns -1 and leaves both outputs untouched.
int KwdUtility::GetForm1TableListVlaue(int opcode, int* firstCard, int* cardCount)
{
    const int i = FindRow(kwdform1_subkind, opcode);
    if (i < 0)
        return -1;
    if (firstCard)
        *firstCard = Col(kwdform1_subkind[i], 10);
    if (cardCount)
        *cardCount = Col(kwdform1_subkind[i], 11);
    return i;
}

int KwdUtility::GetForm3OptionCardListIp(int opcode) { return FindRow(kwdform3_subkind, opcode); }

int KwdUtility::GetForm16TableListValue(int opcode, int* col10, int* col11, int* col8, int* col9,
                                        int* col22)
{
    // Every output is zeroed first, so a miss leaves zeros in all of them.
    for (int* out : {col10, col11, col8, col9, col22}) {
        if (out)
            *out = 0;
    }
    const int i = FindRow(kwdform16_subkind, opcode);
    if (i < 0)
        return -1;
    const KWDFORM_SUBKIND& row = kwdform16_subkind[i];
    if (col10)
        *col10 = Col(row, 10);
    if (col11)
        *col11 = Col(row, 11);
    if (col8)
        *col8 = Col(row, 8);
    if (col9)
        *col9 = Col(row, 9);
    if (col22)
        *col22 = Col(row, 22);
    return i;
}

// Returns 1 only when column 21 is positive. On a miss the outputs are left as they were.
int KwdUtility::GetForm16TableListAppendCard(int opcode, int* col21, int* col22, int* col23)
{
    const int i = FindRow(kwdform16_subkind, opcode);
    if (i < 0)
        return 0;
    const KWDFORM_SUBKIND& row = kwdform16_subkind[i];
    if (col21)
        *col21 = Col(row, 21);
    if (col22)
        *col22 = Col(row, 22);
    if (col23)
        *col23 = Col(row, 23);
    return Col(row, 21) > 0 ? 1 : 0;
}
