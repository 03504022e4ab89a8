// Golden files of the writer tests (tests/data/writer2): a written deck, without
// its time of writing and with its folder written as <DIR>, compared with the
// golden text. With CARVELO_UPDATE_GOLDEN=1 in the environment a mismatching
// golden file is rewritten instead (review the diff before committing it).
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/include_test_util.h"
#include "support/writer_test_util.h"

namespace goldentest {

inline std::string DataPath(const std::string& name) { return std::string(CARVELO_TEST_DATA) + "/writer2/" + name; }

// The written text as the golden files hold it.
inline std::string Normalized(const std::string& text, const std::string& dir) {
    std::string out = writertest::WithoutDate(text);
    if (dir.empty()) return out;
    for (size_t at = out.find(dir); at != std::string::npos; at = out.find(dir, at + 5))
        out.replace(at, dir.size(), "<DIR>");
    return out;
}

inline ::testing::AssertionResult MatchesGolden(const std::string& writtenPath, const std::string& golden,
                                                const std::string& dir = std::string()) {
    if (!modeltest::Exists(writtenPath)) return ::testing::AssertionFailure() << writtenPath << " not written";
    const std::string got = Normalized(modeltest::ReadFile(writtenPath), dir);
    const std::string path = DataPath(golden);
    const char* update = std::getenv("CARVELO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1" && (!modeltest::Exists(path) || modeltest::ReadFile(path) != got)) {
        for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
            mkdir(path.substr(0, slash).c_str(), 0755);
        modeltest::WriteFile(path, got);
        return ::testing::AssertionSuccess();
    }
    if (!modeltest::Exists(path))
        return ::testing::AssertionFailure() << "no golden file " << path << "; got:\n" << got;
    const std::string want = modeltest::ReadFile(path);
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << writtenPath << " differs from " << golden << "\n--- got:\n"
                                         << got << "--- want:\n"
                                         << want;
}

// Lines of a written file, its two header lines left out.
inline std::vector<std::string> Body(const std::string& path) {
    std::vector<std::string> lines = modeltest::SplitLines(modeltest::ReadFile(path));
    if (lines.size() >= 2 && lines[0].rfind("$# Harbex", 0) == 0) lines.erase(lines.begin(), lines.begin() + 2);
    return lines;
}

// Writes the model one file per input file, to the names given by subsystem id.
inline int WriteByFile(KwdModel& model, const std::map<int, std::string>& names) {
    for (KwdSubsys* s : model.GetSubsystems()) {
        auto it = names.find(s->GetID());
        s->SetOutFn(it == names.end() ? "" : it->second.c_str());
    }
    return model.WriteModel(KWD_OUT_BYSUBSYSTEM, nullptr, 0);
}

inline int WriteMerged(KwdModel& model, const std::string& path) {
    model.GetSubsystems().front()->SetOutFn(path.c_str());
    return model.WriteModel(KWD_OUT_NORMAL, nullptr, 0);
}

}  // namespace goldentest
