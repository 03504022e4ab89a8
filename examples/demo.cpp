// Lists the supported main keywords and the card definitions of *SECTION_SHELL.
#include <cstdio>
#include <string>

#include "schema/utility.h"

// Declared only here, so a definition must be linked in from another translation unit or the link
// fails; it is printed as the first line.
extern const std::string Version;

int main() {
    std::printf("%s\n\n", Version.c_str());

    KwdUtility util;
    // A null group is passed here, and the result is printed as the list of main keywords.
    const std::vector<std::string> groups = util.ListAllKeywords(nullptr);
    std::printf("%zu main keywords:\n", groups.size());
    // Names are padded to 14 columns, five to a row, with a newline after every fifth; 12 names
    // give rows of 5, 5 and 2.
    for (size_t i = 0; i < groups.size(); ++i)
        std::printf("  %-14s%s", groups[i].c_str(), (i + 1) % 5 == 0 ? "\n" : "");
    // This closes a last partial row. With 12 names, 12 % 5 = 2, so a newline is added; with 10
    // names the row already ended.
    if (groups.size() % 5 != 0) std::printf("\n");

    const char* keyword = "*SECTION_SHELL";
    const auto defs = util.GetKwdCardsDefiniton(keyword);
    std::printf("\nCard definitions of %s (%zu fields):\n", keyword, defs.size());
    std::printf("  %-6s %-10s %4s %5s %-10s %s\n", "card", "name", "type", "width", "link", "default");
    for (const auto& [key, d] : defs)
        std::printf("  %-6s %-10s %4d %5d %-10s %s\n", key.c_str(), d.Name(), d.DType(), d.FieldLen(), d.Link(),
                    d.DefaultVal());
    return 0;
}
