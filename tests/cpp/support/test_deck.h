// The deck every loading test works with: a private folder that deck files are
// written or copied into, a model loaded from them, and read-back of the load
// log, entity ids, stored records and the fields held in record slots.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/record_format.h"
#include "schema/utility.h"
#include "support/model_test_util.h"

namespace decktest {

// An integer parameter defined before a deck is read.
struct IntParameter {
    const char* name;  // lower case
    int value;
};

inline double Real(long long slot) {
    double v;
    std::memcpy(&v, &slot, sizeof v);
    return v;
}

inline long long Bits(double v) {
    long long s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}

// Text held in `n` slots from `first`.
inline std::string Text(const std::vector<long long>& rec, size_t first, size_t n = 1) {
    if (first >= rec.size()) return std::string();
    n = std::min(n, rec.size() - first);
    const char* p = reinterpret_cast<const char*>(rec.data() + first);
    return std::string(p, strnlen(p, n * 8));
}

// The blank bit of field `field` (0-based) in a card's mask slot.
inline unsigned long long Bit(int field) { return 1ULL << (63 - field); }

inline std::vector<long long> Slots(const std::vector<long long>& rec, size_t first, size_t n) {
    if (first >= rec.size()) return {};
    return std::vector<long long>(rec.begin() + first, rec.begin() + std::min(rec.size(), first + n));
}

// The record slots of the fields of one keyword variant, found by field name, so that
// an assertion says which field it checks:
//     const decktest::FieldSlots node(kNode);  // or (kind, record) for its variant
//     EXPECT_EQ(Real(rec[node["X"]]), 1.5);
// `subkind` is the variant's 1-based row of the kind's group table (1 for a kind of one
// form). A name that occurs on several cards is told apart by its 1-based occurrence.
class FieldSlots {
public:
    explicit FieldSlots(int kind, int subkind = 1) : m_kind(kind), m_subkind(subkind) {
        static const KwdUtility schema;  // fills the kind table the layout is read from
        (void)schema;
        m_fields = VariantRecordFields(kind, subkind);
    }
    // The variant a stored record was read as.
    FieldSlots(int kind, const std::vector<long long>& rec)
        : FieldSlots(kind, rec.empty() ? 0 : kwdrec::SubkindOf(rec[0])) {}
    // First slot of the field.
    size_t operator[](const char* name) const { return At(name, 1); }
    size_t At(const char* name, int occurrence) const { return static_cast<size_t>(Find(name, occurrence).slot); }
    // Blank-mask slot of the field's card.
    size_t Mask(const char* name, int occurrence = 1) const {
        return static_cast<size_t>(Find(name, occurrence).maskSlot);
    }

private:
    const RecordField& Find(const char* name, int occurrence) const {
        for (const RecordField& f : m_fields)
            if (f.def->name && std::strcmp(f.def->name, name) == 0 && --occurrence == 0) return f;
        ADD_FAILURE() << "kind " << m_kind << " row " << m_subkind << " has no field " << name;
        static const RecordField none{nullptr, -1, -1, 0, 0, 0};
        return none;
    }
    int m_kind;
    int m_subkind;
    std::vector<RecordField> m_fields;
};

}  // namespace decktest

class TestDeck {
public:
    using FileTexts = std::map<std::string, std::string>;

    // A deck file of tests/data.
    static std::string DataPath(const std::string& path) { return std::string(CARVELO_TEST_DATA) + "/" + path; }

    // ---- Putting a deck in place and loading it ----

    // An empty folder to prepare by hand before Load.
    static std::unique_ptr<TestDeck> Empty() { return std::unique_ptr<TestDeck>(new TestDeck); }
    // Deck text written as `name`, with the files `beside` it, and loaded.
    static std::unique_ptr<TestDeck> FromText(const std::string& text, const std::string& name = "deck.k",
                                              const FileTexts& beside = {}) {
        FileTexts files = beside;
        files[name] = text;
        return FromFiles(files, name);
    }
    // Files given as (relative path, text); folders are made; `main` is loaded.
    static std::unique_ptr<TestDeck> FromFiles(const FileTexts& files, const std::string& main = "main.k") {
        std::unique_ptr<TestDeck> d = Empty();
        d->Write(files);
        d->Load(main);
        return d;
    }
    // The fixture file `path` of tests/data copied under its own name, with the fixtures
    // `beside` copied next to it (under their own names), and loaded.
    static std::unique_ptr<TestDeck> FromFixture(const std::string& path, const std::vector<std::string>& beside = {}) {
        std::unique_ptr<TestDeck> d = Empty();
        for (const std::string& b : beside) d->Write({{BaseName(b), modeltest::ReadFile(DataPath(b))}});
        d->Write({{BaseName(path), modeltest::ReadFile(DataPath(path))}});
        d->Load(BaseName(path));
        return d;
    }
    // The fixture folder `path` of tests/data copied whole; its file `main` is loaded.
    static std::unique_ptr<TestDeck> FromFolder(const std::string& path, const std::string& main = "main.k") {
        std::unique_ptr<TestDeck> d = Empty();
        for (const std::string& n : modeltest::ListDir(DataPath(path)))
            modeltest::CopyTree(DataPath(path) + "/" + n, d->File(n));
        d->Load(main);
        return d;
    }
    // Deck text read as the model's first input file, as an including file would have it read:
    // with per-kind id offsets and parameters defined beforehand; no file of the load is
    // looked for beside it.
    static std::unique_ptr<TestDeck> ReadSubsystem(const std::string& text,
                                                   const std::map<int, long long>& offsets = {},
                                                   const std::vector<decktest::IntParameter>& parameters = {}) {
        std::unique_ptr<TestDeck> d = Empty();
        d->Write({{"deck.k", text}});
        d->m_path = d->File("deck.k");
        d->m_model.reset(new KwdModel(1));
        KwdModel& m = *d->m_model;
        m.SetCurPath(d->Dir());
        for (const decktest::IntParameter& p : parameters) {
            KwdPara para;
            std::strncpy(para.name, p.name, sizeof para.name - 1);
            para.type = 1;
            para.values[0].value.i = p.value;
            m.GetGlobalParams().push_back(para);
        }
        std::vector<long long> perKind(KWD_KIND_TABLE, 0);
        for (const auto& o : offsets) perKind[static_cast<size_t>(o.first)] = o.second;
        ResetTimeConsuming();
        m.SetLoading(true);
        d->m_loaded = m.ReadSubsysKFile(d->m_path, perKind.data()) > 0;
        m.SetLoading(false);
        m.ProcessHarbexKeywordData();
        m.CloseLogFile();
        d->TakeLog();
        return d;
    }

    // Writes files (relative path -> text) into the folder, making their folders.
    void Write(const FileTexts& files) {
        for (const auto& f : files) {
            for (size_t slash = f.first.find('/'); slash != std::string::npos; slash = f.first.find('/', slash + 1))
                mkdir(File(f.first.substr(0, slash)).c_str(), 0700);
            modeltest::WriteFile(File(f.first), f.second);
        }
    }
    // Loads the file `name` of the folder (or a path outside it) into a new model.
    void Load(const std::string& name) {
        m_path = name.empty() || name[0] == '/' ? name : File(name);
        m_model.reset(new KwdModel(1));
        m_loaded = m_model->LoadModel(m_path);
        TakeLog();
    }

    bool Loaded() const { return m_loaded; }
    KwdModel& Model() { return *m_model; }
    // The file loaded.
    const std::string& Path() const { return m_path; }
    const std::string& Dir() const { return m_dir.Path(); }
    std::string File(const std::string& name) const { return m_dir.File(name); }

    // ---- The load log ----

    const std::string& Log() const { return m_log; }
    // Log lines without their time.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> out;
        for (const std::string& line : modeltest::SplitLines(m_log)) {
            const size_t at = line.find("   :");
            out.push_back(at == std::string::npos ? line : line.substr(at + 4));
        }
        return out;
    }
    // Log lines with the deck's folder written "DIR" and the stage times left out: the same
    // for two loads of one deck from different folders.
    std::vector<std::string> PortableMessages() const {
        std::vector<std::string> out;
        for (std::string m : LogMessages()) {
            if (m.find("time ") != std::string::npos) continue;
            for (size_t at; (at = m.find(Dir())) != std::string::npos;) m.replace(at, Dir().size(), "DIR");
            out.push_back(m);
        }
        return out;
    }
    int CountMessage(const std::string& text) const {
        return CountIf([&](const std::string& m) { return m == text; });
    }
    bool HasMessage(const std::string& text) const { return CountMessage(text) > 0; }
    int CountContaining(const std::string& text) const {
        return CountIf([&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
    int CountPrefix(const std::string& prefix) const {
        return CountIf([&](const std::string& m) { return m.compare(0, prefix.size(), prefix) == 0; });
    }

    // ---- Entities ----

    long long Count(int kind) {
        long long last = 0;
        return m_model->LastCount(kind, &last);
    }
    // External ids of a kind in internal order.
    std::vector<long long> Ids(int kind) {
        std::vector<long long> ids;
        for (long long i = 1, n = Count(kind); i <= n; ++i) ids.push_back(m_model->InternToExtern(i, kind));
        return ids;
    }
    // The record as stored (parameter-use area included); empty when absent.
    std::vector<long long> Record(int kind, long long id) {
        char* copy = nullptr;
        long long size = 0;
        std::vector<long long> out;
        if (m_model->EntityPtSearchHaveParam(id, kind, &size, &copy) && copy) out = Slots(copy, size);
        std::free(copy);
        return out;
    }
    // The record as callers read it: cut at the parameter-use area, current values applied.
    std::vector<long long> Current(int kind, long long id) {
        std::vector<long long> out;
        const long long index = m_model->ExternToIntern(id, kind);
        char* copy = nullptr;
        long long size = 0;
        if (index > 0 && m_model->EntityPtSearchIntern(index, kind, &size, &copy) && copy) out = Slots(copy, size);
        std::free(copy);
        return out;
    }
    // Subsystem id of a stored record.
    int SubsystemOf(int kind, long long id) {
        const std::vector<long long> r = Record(kind, id);
        return r.empty() ? -1 : kwdrec::SubsystemOf(r[0]);
    }
    // Texts of the unrecognised lines (kind::UndefinedKeyword), in id order.
    std::vector<std::string> StrayLines() {
        std::vector<std::string> lines;
        for (long long id : Ids(kind::UndefinedKeyword)) {
            const std::vector<long long> rec = Record(kind::UndefinedKeyword, id);
            lines.push_back(decktest::Text(rec, 2, rec.size()));
        }
        return lines;
    }

    // (id, parent id, file name without the folder) of every input file, in id order.
    struct InputFile {
        int id;
        int parent;
        std::string name;
    };
    std::vector<InputFile> Files() {
        std::vector<InputFile> out;
        const std::string dir = Dir() + "/";
        for (KwdSubsys* s : m_model->GetSubsystems()) {
            std::string n = s->GetFn() ? s->GetFn() : "";
            if (n.compare(0, dir.size(), dir) == 0) n = n.substr(dir.size());
            out.push_back({s->GetID(), s->GetPID(), n});
        }
        return out;
    }

private:
    TestDeck() = default;

    static std::string BaseName(const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    static std::vector<long long> Slots(const char* bytes, long long size) {
        std::vector<long long> out(static_cast<size_t>(size / 8));
        std::memcpy(out.data(), bytes, out.size() * 8);
        return out;
    }
    void TakeLog() {
        m_log.clear();
        for (const std::string& f : m_model->GetLogFiles()) m_log += modeltest::ReadFile(f);
    }
    template <class Pred>
    int CountIf(Pred pred) const {
        int n = 0;
        for (const std::string& m : LogMessages()) n += pred(m) ? 1 : 0;
        return n;
    }

    modeltest::TempDir m_dir;
    std::unique_ptr<KwdModel> m_model;
    std::string m_path;
    std::string m_log;
    bool m_loaded = false;
};

// A test suite whose tests share one deck, loaded once before its first test:
//     class BasicDeck : public SharedDeck<BasicDeck> {
//     public:
//         static std::unique_ptr<TestDeck> Load() { return TestDeck::FromFixture("reader/basic.k"); }
//     };
//     TEST_F(BasicDeck, ...) { deck->Record(...); }
template <class Suite>
class SharedDeck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { deck = Suite::Load().release(); }
    static void TearDownTestSuite() {
        delete deck;
        deck = nullptr;
    }
    static TestDeck* deck;
};
template <class Suite>
TestDeck* SharedDeck<Suite>::deck = nullptr;
