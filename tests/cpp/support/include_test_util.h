// Helpers of the include and parameter tests: a deck of several files,
// copied from a fixture folder (tests/data/includes/NAME) or given inline,
// loaded from a private folder, and read back.
#pragma once

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "support/deck_test_util.h"
#include "support/model_test_util.h"
#include "reader/core/subsys.h"
#include "support/reader_test_util.h"

namespace includetest {

inline std::string FixtureDir(const std::string& name) { return std::string(CARVELO_TEST_DATA) + "/includes/" + name; }

// Copies a folder tree.
inline void CopyTree(const std::string& from, const std::string& to) {
    struct stat st;
    if (stat(from.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        mkdir(to.c_str(), 0700);
        for (const std::string& n : modeltest::ListDir(from)) CopyTree(from + "/" + n, to + "/" + n);
    } else {
        modeltest::WriteFile(to, modeltest::ReadFile(from));
    }
}

class Deck : public decktest::ModelView {
public:
    // The fixture folder NAME, loaded from its file `main`.
    static std::unique_ptr<Deck> FromFixture(const std::string& name, const std::string& main = "main.k") {
        std::unique_ptr<Deck> d(new Deck);
        for (const std::string& n : modeltest::ListDir(FixtureDir(name)))
            CopyTree(FixtureDir(name) + "/" + n, d->m_dir.File(n));
        d->Load(d->m_dir.File(main));
        return d;
    }
    // Files given as (relative path, text); folders are made; `main` is loaded.
    static std::unique_ptr<Deck> FromFiles(const std::map<std::string, std::string>& files,
                                           const std::string& main = "main.k") {
        std::unique_ptr<Deck> d(new Deck);
        d->Write(files);
        d->Load(d->m_dir.File(main));
        return d;
    }
    // An empty folder to prepare by hand before Load.
    static std::unique_ptr<Deck> Empty() { return std::unique_ptr<Deck>(new Deck); }

    void Write(const std::map<std::string, std::string>& files) {
        for (const auto& f : files) {
            std::string at = m_dir.Path();
            size_t from = 0, slash;
            while ((slash = f.first.find('/', from)) != std::string::npos) {
                at = m_dir.Path() + "/" + f.first.substr(0, slash);
                mkdir(at.c_str(), 0700);
                from = slash + 1;
            }
            modeltest::WriteFile(m_dir.File(f.first), f.second);
        }
    }
    void Load(const std::string& path) { m_loaded = LoadPath(path); }

    bool Loaded() const { return m_loaded; }
    const std::string& Dir() const { return m_dir.Path(); }
    std::string File(const std::string& name) const { return m_dir.File(name); }

    // Log lines that contain `text`.
    int LogCount(const std::string& text) const { return CountContaining(text); }
    // Stored record, parameter-use area included.
    std::vector<long long> Stored(int kind, long long id) { return Record(kind, id); }
    // Record as callers read it: cut at the parameter-use area, current values applied.
    std::vector<long long> Read(int kind, long long id) {
        std::vector<long long> out;
        const long long index = m_model->ExternToIntern(id, kind);
        char* copy = nullptr;
        long long size = 0;
        if (index > 0 && m_model->EntityPtSearchIntern(index, kind, &size, &copy) && copy) {
            out.resize(static_cast<size_t>(size / 8));
            std::memcpy(out.data(), copy, out.size() * 8);
        }
        std::free(copy);
        return out;
    }
    // Subsystem id of a stored record.
    int SubsystemOf(int kind, long long id) {
        const std::vector<long long> r = Stored(kind, id);
        return r.empty() ? -1 : kwdrec::SubsystemOf(r[0]);
    }
    // (id, parent id, file name without the folder) of every input file, in id order.
    struct InputFile {
        int id;
        int parent;
        std::string name;
    };
    std::vector<InputFile> Files() {
        std::vector<InputFile> out;
        for (KwdSubsys* s : m_model->GetSubsystems()) {
            std::string n = s->GetFn() ? s->GetFn() : "";
            if (n.compare(0, m_dir.Path().size() + 1, m_dir.Path() + "/") == 0) n = n.substr(m_dir.Path().size() + 1);
            out.push_back({s->GetID(), s->GetPID(), n});
        }
        return out;
    }

private:
    Deck() = default;
    modeltest::TempDir m_dir;
    bool m_loaded = false;
};

// Parameter uses of a stored record: name, slot, type code, addend.
struct Use {
    std::string name;
    long long slot;
    long long type;
    long long addend;
    bool operator==(const Use& o) const {
        return name == o.name && slot == o.slot && type == o.type && addend == o.addend;
    }
};

inline std::vector<Use> UsesOf(const std::vector<long long>& rec, long long area) {
    std::vector<Use> out;
    if (area < 0 || area >= static_cast<long long>(rec.size())) return out;
    for (long long i = 0; i < rec[area] && area + 1 + 6 * (i + 1) <= static_cast<long long>(rec.size()); ++i) {
        ParaUseEntry e;
        std::memcpy(&e, rec.data() + area + 1 + 6 * i, sizeof e);
        out.push_back({std::string(e.name, strnlen(e.name, sizeof e.name)), e.slot, e.type, e.addend});
    }
    return out;
}

// The area of an ordinary (not count-form) record with two header slots.
inline long long AreaOf(const std::vector<long long>& rec, int kind) {
    if (rec.size() < 2) return -1;
    const unsigned long long w1 = static_cast<unsigned long long>(rec[1]);
    if (!(w1 & kwdrec::kParamBit)) return -1;
    if (kwdrec::CountForm(kind)) return static_cast<long long>((w1 >> 16) & 0x3FFF);
    long long area = static_cast<long long>(w1 & kwdrec::kTrailMask);
    if (w1 & kwdrec::kTitleBit) area += 20;
    return area;
}

}  // namespace includetest
