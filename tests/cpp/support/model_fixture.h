// A model in a private folder, records to store, and the log read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "model/model.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "support/model_test_util.h"

namespace modeltest {

// A *NODE record: header word, NID, X, Y, Z, TC, RC, mask.
inline std::vector<long long> NodeRecord(long long id, double x) {
    std::vector<long long> r(8, 0);
    r[0] = 1;
    r[1] = id;
    std::memcpy(&r[2], &x, sizeof x);
    return r;
}

inline double NodeX(const long long* r) {
    double x;
    std::memcpy(&x, &r[2], sizeof x);
    return x;
}

// A record of a kind with two header words, slots filled with `fill`.
inline std::vector<long long> Record(int slots, long long fill = 0) {
    std::vector<long long> r(static_cast<size_t>(slots), fill);
    r[0] = 1;
    if (slots > 1) r[1] = 0;
    return r;
}

struct ModelTest : ::testing::Test {
    TempDir dir;
    std::unique_ptr<KwdModel> model;

    void SetUp() override { model = NewModel(1); }

    std::unique_ptr<KwdModel> NewModel(int id) {
        auto m = std::make_unique<KwdModel>(id);
        m->SetCurPath(dir.Path());
        return m;
    }

    // Makes a subsystem with a file name and makes it current.
    int AddFile(const char* name, int parent = 0) {
        int id = model->AddNewSubsystem(nullptr, parent);
        model->GetSubsysObj(id)->SetFn(name);
        return id;
    }

    int StoreNode(long long id, double x) {
        auto r = NodeRecord(id, x);
        return model->NewEntity(id, kind::Node, static_cast<long long>(r.size() * 8), r.data());
    }

    double ReadNodeX(long long id) {
        KwdDataGetTool tool(true);
        long long size = 0;
        if (!model->EntityPtSearch(id, kind::Node, &size, tool)) return -1;
        return NodeX(static_cast<long long*>(tool.GetDataPtr()));
    }

    // Log lines of the model without their time stamps; closes the log.
    std::vector<std::string> LogLines() {
        model->CloseLogFile();
        std::vector<std::string> out;
        for (const std::string& f : model->GetLogFiles()) {
            for (const std::string& line : SplitLines(ReadFile(f))) {
                std::smatch m;
                static const std::regex stamp("^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}   :(.*)$");
                if (std::regex_match(line, m, stamp))
                    out.push_back(m[1]);
                else
                    out.push_back("UNSTAMPED: " + line);
            }
        }
        return out;
    }

    static long long Count(const std::vector<std::string>& lines, const std::string& prefix) {
        long long n = 0;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

}  // namespace modeltest
