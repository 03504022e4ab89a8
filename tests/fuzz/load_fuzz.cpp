// Fuzz target of the load: arbitrary bytes become a deck and up to two include files, which are
// loaded, written merged and by input file, and the written decks loaded again.
//
// Input layout: the bytes are cut at each line "*%%\n" (at most twice): main.k, inc1.k, inc2.k.
// Nothing else is taken from the input as a file name, so every file lives in the input's own
// temporary folder, which is removed afterwards.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "carvelo/carvelo.h"
#include "load_fuzz.h"

namespace {

const char kSeparator[] = "\n*%%\n";
const char* const kFileNames[] = {"main.k", "inc1.k", "inc2.k"};

void WriteBytes(const std::string& path, const char* data, size_t n) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (n) std::fwrite(data, 1, n, f);
        std::fclose(f);
    }
}

void RemoveTree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
                RemoveTree(path + "/" + e->d_name);
            }
            closedir(d);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

std::vector<KWD_Subsystem_Info> InputFiles(Carvelo& c) {
    int n = 0;
    c.GetData(KWD_NUM_SUBSYSTEMS, reinterpret_cast<char*>(&n));
    std::vector<KWD_Subsystem_Info> rows(static_cast<size_t>(n > 0 ? n : 0));
    if (!rows.empty()) {
        std::memset(rows.data(), 0, rows.size() * sizeof rows[0]);
        c.GetData(KWD_GET_SUBSYSINFO, reinterpret_cast<char*>(rows.data()));
    }
    return rows;
}

void SetName(KWD_Subsystem_Info& row, const std::string& path) {
    std::snprintf(row.filename, sizeof row.filename, "%s", path.c_str());
}

// Loads the deck, writes it merged and by input file, and loads both results.
void LoadWriteReload(const std::string& dir) {
    const std::string main = dir + "/main.k";
    std::string merged, byFile;
    {
        Carvelo c;
        if (!c.IsOk() || c.LoadModel(main.c_str()) <= 0) return;
        std::vector<KWD_Subsystem_Info> files = InputFiles(c);
        if (files.empty()) return;
        merged = dir + "/out_merged.k";
        KWD_Subsystem_Info one{};
        one.id = files[0].id;
        SetName(one, merged);
        c.SetSubsysOutFn(&one, 1);
        if (!c.WriteCurModel(KWD_OUT_NORMAL)) merged.clear();

        mkdir((dir + "/out").c_str(), 0700);
        for (size_t i = 0; i < files.size(); ++i) SetName(files[i], dir + "/out/f" + std::to_string(i) + ".k");
        c.SetSubsysOutFn(files.data(), static_cast<int>(files.size()));
        if (c.WriteCurModel(KWD_OUT_BYSUBSYSTEM)) byFile = files[0].filename;
    }
    for (const std::string& again : {merged, byFile}) {
        if (again.empty()) continue;
        Carvelo c;
        if (c.IsOk()) c.LoadModel(again.c_str());
    }
}

}  // namespace

int CarveloFuzzOneInput(const uint8_t* data, size_t size) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/cvfuzz_XXXXXX";
    if (!mkdtemp(&templ[0])) return 0;
    const std::string dir = templ;

    const char* text = reinterpret_cast<const char*>(data);
    const std::string all(text, size);
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        size_t cut = i < 2 ? all.find(kSeparator, from) : std::string::npos;
        const size_t end = cut == std::string::npos ? size : cut + 1;  // the line end stays with the file
        WriteBytes(dir + "/" + kFileNames[i], text + from, end - from);
        if (cut == std::string::npos) break;
        from = cut + std::strlen(kSeparator);
    }
    LoadWriteReload(dir);
    RemoveTree(dir);
    return 0;
}
