// Small helpers shared by the model tests: a private temporary folder that is
// removed with everything in it, and whole-file reads and writes.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace modeltest {

// Uses lstat, so a symbolic link is unlinked rather than followed; a path that does not exist is
// left alone.
inline void RemoveTree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                // Children go first because rmdir only removes an empty folder; skipping "." and
                // ".." keeps the recursion from looping on itself or climbing to the parent.
                if (n != "." && n != "..") RemoveTree(path + "/" + n);
            }
            closedir(d);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

class TempDir {
public:
    TempDir() {
        std::string tmpl = "/tmp/cvmodel_XXXXXX";
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, null-terminated
        // copy.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        // When mkdtemp fails, m_path stays empty, and the destructor's lstat of an empty path
        // fails, so nothing is removed.
        if (mkdtemp(buf.data())) m_path = buf.data();
    }
    ~TempDir() { RemoveTree(m_path); }
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& content) {
    // Binary mode writes the bytes as given; a file that cannot be opened is silently left
    // unwritten.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // Reading a missing file yields an empty string.
    s << in.rdbuf();
    return s.str();
}

inline bool Exists(const std::string& path) {
    struct stat st;
    // lstat counts a dangling link as existing.
    return lstat(path.c_str(), &st) == 0;
}

// Names of the entries of a folder, without "." and "..".
inline std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

// Copies a folder tree.
inline void CopyTree(const std::string& from, const std::string& to) {
    struct stat st;
    // stat follows links, so a linked file is copied as its target's content; mkdir fails quietly
    // on an existing folder and copying goes on.
    if (stat(from.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        mkdir(to.c_str(), 0700);
        for (const std::string& n : ListDir(from)) CopyTree(from + "/" + n, to + "/" + n);
    } else {
        WriteFile(to, ReadFile(from));
    }
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace modeltest
