// KwdModel: keywords added from text, read by the current input file's reader as more of the
// same input.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/model.h"
#include "reader/core/subsys.h"

// Writes the text to a temporary file and has the current subsystem's reader load it in add-text
// mode. It then rebuilds the id list of each kind that load touched, and marks the geometry tables
// stale if any kind was touched.
void KwdModel::NewKeyword(const char* text) {
    if (!text) return;
    KwdSubsys* subsys = GetSubsysObj(GetCurSubsysID());
    // If the current id has no reader, one is added with the current id as its parent, so the text
    // still gets a reader.
    if (!subsys) subsys = GetSubsysObj(AddNewSubsystem(nullptr, GetCurSubsysID()));
    if (!subsys) return;

    char* made = KwdUtility::CreateTempFile1(m_format.directory.c_str(), "temp", "k");
    if (!made) return;
    const std::string path = made;
    std::free(made);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::remove(path.c_str());
        return;
    }
    const std::string body = text;
    const bool written = std::fwrite(body.data(), 1, body.size(), f) == body.size();
    if (std::fclose(f) != 0 || !written) {
        std::remove(path.c_str());
        return;
    }

    // The touched set is cleared before and after, so only the kinds this text touched get their
    // id lists rebuilt.
    ClearKindsTouchedByText();
    SetAddingText(true);
    const std::vector<long long> offsets(KWD_KIND_TABLE, 0);
    subsys->LoadKFile(path, offsets.data(), true);
    SetAddingText(false);
    std::remove(path.c_str());

    bool added = false;
    for (int kind = 0; kind < KWD_KIND_TABLE; ++kind) {
        if (!IsKindTouchedByText(kind)) continue;
        UpdateNewIdList(kind);
        added = true;
    }
    ClearKindsTouchedByText();
    if (added) MarkTablesStale();
}
