// Helpers of the writer tests: write a loaded model, read the text back, and a
// digest of a model (fields of every entity, titles, parameter references,
// comments) for comparing a model with the model read from its written deck.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/write_context.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/reader_test_util.h"
#include "writer/core/output.h"

namespace writertest {

inline std::string DataPath(const std::string& name) { return std::string(CARVELO_TEST_DATA) + "/writer/" + name; }

// The deck text without the line that carries the time of writing.
inline std::string WithoutDate(const std::string& text) {
    std::string out;
    for (const std::string& line : modeltest::SplitLines(text))
        if (line.rfind("$# Created on ", 0) != 0) out += line + "\n";
    return out;
}

// Writes the model of `deck` as one file; returns WriteModel's status.
inline int WriteMerged(TestDeck& deck, const std::string& path) {
    deck.Model().GetSubsystems().front()->SetOutFn(path.c_str());
    return deck.Model().WriteModel(KWD_OUT_NORMAL, nullptr, 0);
}

// Log lines written since the model was made, without their times.
inline std::vector<std::string> LogMessages(KwdModel& model) {
    std::vector<std::string> out;
    for (const std::string& f : model.GetLogFiles())
        for (const std::string& line : modeltest::SplitLines(modeltest::ReadFile(f))) {
            const size_t at = line.find("   :");
            out.push_back(at == std::string::npos ? line : line.substr(at + 4));
        }
    return out;
}

inline bool LogContains(KwdModel& model, const std::string& part) {
    for (const std::string& m : LogMessages(model))
        if (m.find(part) != std::string::npos) return true;
    return false;
}

// The settings a writer test changes, put back when it ends.
class SettingsGuard {
public:
    SettingsGuard() : m_saved(*KwdConfig::m_pInstance) {}
    ~SettingsGuard() { *KwdConfig::m_pInstance = m_saved; }

private:
    KwdConfig m_saved;
};

// Standard output of the process, taken while the object lives.
class ScreenCapture {
public:
    ScreenCapture() {
        std::fflush(stdout);
        m_saved = dup(1);
        m_file = std::tmpfile();
        if (m_file) dup2(fileno(m_file), 1);
    }
    ~ScreenCapture() { Restore(); }
    std::string Text() {
        Restore();
        std::string out;
        if (!m_file) return out;
        std::rewind(m_file);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0) out.append(buf, n);
        return out;
    }

private:
    void Restore() {
        if (m_saved < 0) return;
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    FILE* m_file = nullptr;
};

// The record of internal entity `index` as stored, parameter-use area included; empty
// when absent.
inline std::vector<long long> RecordAt(KwdModel& model, int kind, long long index) {
    KwdDataGetTool tool(true);
    long long bytes = 0;
    std::vector<long long> out;
    if (model.EntityPtSearchInternHaveParam(index, kind, &bytes, tool) <= 0) return out;
    const long long* r = static_cast<const long long*>(tool.GetDataPtr());
    out.assign(r, r + bytes / 8);
    return out;
}

// ---- Digest of a model ----------------------------------------------------------------------------

struct Digest {
    // Per kind: one text per entity (fields, title, parameter references), sorted, so
    // that running numbers given in another order compare equal.
    std::map<int, std::vector<std::string>> entities;
    // Every comment text the model keeps, before keywords or between cards, sorted.
    std::vector<std::string> comments;
};

struct DigestContext {
    KwdModel* model;
    std::string* text;
    int precision;
};

inline void AddField(void* context, const KwdFieldOut& f) {
    DigestContext* c = static_cast<DigestContext*>(context);
    char buf[256];
    if (f.valueKind == 0) {
        char label[64] = {};
        if ((f.i & (1LL << 32)) && c->model->GetLabelWithID(label, f.i))
            std::snprintf(buf, sizeof buf, "%s=L:%s;", f.name, label);
        else
            std::snprintf(buf, sizeof buf, "%s=%lld;", f.name, f.i);
    } else if (f.valueKind == 1) {
        std::snprintf(buf, sizeof buf, "%s=%.*g;", f.name, c->precision, f.d);
    } else {
        std::string t = f.text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        std::snprintf(buf, sizeof buf, "%s='%s';", f.name, t.c_str());
    }
    *c->text += buf;
}

// Kinds that only keep the deck's bookkeeping: comments, input order, stray lines,
// encrypted blocks and node parameter uses are compared by other means.
inline bool DigestKind(int kind) {
    return !(kind == kind::Comment || kind == kind::KeywordComment || kind == kind::Subsystem ||
             kind == kind::UndefinedKeyword || kind == kind::InputOrder || kind == kind::PreComment ||
             kind == kind::PgpData || kind == kind::Nodeparainfo);
}

inline std::string RecordTrail(KwdModel& model, int kind, long long index) {
    KwdDataGetTool tool(true);
    long long bytes = 0;
    std::string out;
    if (model.EntityPtSearchInternHaveParam(index, kind, &bytes, tool) <= 0) return out;
    const long long* r = static_cast<const long long*>(tool.GetDataPtr());
    const long long slots = bytes / 8;
    if (KwdUtility::GetKindIdlocValue(kind, 2) < 2 || slots < 2 || kwdrec::CountForm(kind)) return out;
    const unsigned long long w1 = static_cast<unsigned long long>(r[1]);
    const long long t = static_cast<long long>(w1 & kwdrec::kTrailMask);
    long long table = t;
    if (w1 & kwdrec::kTitleBit) {
        const bool form2 = KwdUtility::GetKindIdlocValue(kind, 3) == 2;
        const int titleSlots = form2 ? KwdUtility::GetKeywordCardSizeIP(boundary_title, 2) : 20;
        if (t < slots) {
            const char* s = reinterpret_cast<const char*>(r + t);
            std::string title(s, strnlen(s, static_cast<size_t>(std::min<long long>(titleSlots, slots - t) * 8)));
            while (!title.empty() && title.back() == ' ') title.pop_back();
            out += "title='" + title + "';";
        }
        table = t + titleSlots;
    }
    if ((w1 & kwdrec::kParamBit) && table < slots) {
        const long long n = r[table];
        for (long long i = 0; i < n && table + 1 + 6 * (i + 1) <= slots; ++i) {
            const long long* use = r + table + 1 + 6 * i;
            char name[25] = {};
            std::memcpy(name, use, 24);
            out += "use=" + std::string(name) + "@" + std::to_string(use[3]) + "/" + std::to_string(use[4]) + ";";
        }
    }
    return out;
}

// Fields of every entity through the writer's card walk at output version 16.
inline Digest MakeDigest(KwdModel& model, int precision) {
    SettingsGuard guard;
    KwdConfig::m_pInstance->SetOutVersion(16);
    Digest d;
    for (int kind = 1; kind <= kind::LabelId; ++kind) {
        const long long n = model.LastCount(kind, nullptr);
        if (n <= 0 || !DigestKind(kind)) continue;
        std::vector<std::string>& list = d.entities[kind];
        for (long long i = 1; i <= n; ++i) {
            std::string text;
            DigestContext c{&model, &text, precision};
            {
                KwdOutput w(ModelWriteContext(model), 0);
                w.SetGetDataForPy(true);
                w.SetFieldSink(AddField, &c);
                w.OutputHarbexKeywordKind(kind, kind, i, i);
            }
            text += RecordTrail(model, kind, i);
            list.push_back(text);
        }
        std::sort(list.begin(), list.end());
    }
    auto addTexts = [&](int kind, long long offset) {
        const long long n = model.LastCount(kind, nullptr);
        for (long long i = 1; i <= n; ++i) {
            KwdDataGetTool tool(true);
            long long bytes = 0;
            if (model.EntityPtSearchIntern(i, kind, &bytes, tool) <= 0) continue;
            const char* s = static_cast<const char*>(tool.GetDataPtr()) + offset;
            if (bytes <= offset) continue;
            std::string t(s, strnlen(s, static_cast<size_t>(bytes - offset)));
            while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
            // A block of several lines counts line by line: the reader may split or join them.
            for (const std::string& line : modeltest::SplitLines(t)) d.comments.push_back(line);
        }
    };
    addTexts(kind::Comment, 8);
    addTexts(kind::PreComment, (KwdUtility::GetKindIdlocValue(kind::PreComment, 2) + 2) * 8);
    std::sort(d.comments.begin(), d.comments.end());
    return d;
}

}  // namespace writertest
