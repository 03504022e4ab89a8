// Helpers shared by the KwdUtility sources; not part of the library's interface.
#pragma once

#include <cstddef>
#include <string>

#include "schema/keyword.h"

namespace kwdschema {

// The end row of a group or alias table ({0, -1, "EOF", NULL}); any of its marks ends a scan.
inline bool IsEndRow(const SUBKEYWORD& row) { return row.ncard <= 0 || row.opcode <= 0 || row.option == nullptr; }

// Splits "[*]MAIN_OPTION" (upper-cased, trimmed) into its main word and option text; false
// without a '_' or when the text is longer than maxLen.
bool SplitKeywordName(const char* keyword, size_t maxLen, std::string* mainWord, std::string* option);

// Group table and 0-based row of the variant a keyword name names (aliases of the directory
// row included); null when none.
const SUBKEYWORD* ResolveKeywordName(const char* keyword, size_t maxLen, int* row);

}  // namespace kwdschema
