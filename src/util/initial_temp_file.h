// Temporary file of one input file in which initial-state keywords are kept
// verbatim instead of being decoded, with the number of entries per variant.
#pragma once

#include <map>
#include <string>

#include "schema/utility.h"
#include "util/line_file.h"

class IniTmpFile {
public:
    explicit IniTmpFile(std::string path);
    // Closes the file and removes it: it lives as long as its input file's reader.
    ~IniTmpFile();
    IniTmpFile(const IniTmpFile&) = delete;
    IniTmpFile& operator=(const IniTmpFile&) = delete;

    // Adds n entries to the count of a sub-keyword code; returns the new count.
    int AddItem(int code, int n);
    // Entries kept for a kind; perSubkind, when given, receives each variant's
    // count at its 0-based row of the *INITIAL group table, for rows below `rows`.
    int GetInitKeywordCountInTempfile(int kind, int* perSubkind = nullptr, int rows = 0) const;
    KwdInputFile& GetFile() { return m_file; }
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
    KwdInputFile m_file;
    bool m_opened;
    std::map<int, int> m_counts;
    KwdUtility m_utility;
};
