/*
 * Keeps an output file created at the given path together with entry counts per code, summed per
 * kind as code / 1000; destruction ends the output and, when the file opened, removes it.
 */
#include "util/initial_temp_file.h"

#include <unistd.h>

#include "schema/kwdtables.h"

IniTmpFile::IniTmpFile(std::string path)
    : m_path(std::move(path)), m_file(m_path.c_str(), FileAccess::Create), m_opened(m_file.IsOk()) {}

IniTmpFile::~IniTmpFile() {
    m_file.EndOutput();
    if (m_opened) unlink(m_path.c_str());
}

int IniTmpFile::AddItem(int code, int n) { return m_counts[code] += n; }

int IniTmpFile::GetInitKeywordCountInTempfile(int kind, int* perSubkind, int rows) const {
    int total = 0;
    for (const auto& c : m_counts) {
        // Example: code 3012 counts for kind 3, since 3012 / 1000 is 3.
        if (c.first / 1000 != kind) continue;
        total += c.second;
        if (perSubkind) {
            int subkind = KwdUtility::GetEntitySubkind(initial_group, c.first);
            if (subkind >= 1 && subkind <= rows) perSubkind[subkind - 1] += c.second;
        }
    }
    return total;
}
