// Temporary files in the deck's CVDATA folder, and their sweep.
//
// The folder holds database files that are mapped into memory and logs, so it must be ours
// alone: a CVDATA that is a link, not a directory, not owned by us or writable by others is
// never used, nor is one we cannot create; a private folder under the system temporary
// directory takes its place for the rest of the process.
#include "schema/utility.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// CVDATA path -> private folder used in its place. The folders go when the library is
// unloaded, unless something was left in them (the log of a failed load).
struct FallbackFolders {
    std::mutex mutex;
    std::map<std::string, std::string> folders;
    ~FallbackFolders() {
        for (const auto& entry : folders) rmdir(entry.second.c_str());
    }
};
FallbackFolders g_fallback;

bool IsPrivateDirectory(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Opens `path` as a directory without following a link; -1 when it is not a private one.
int OpenPrivateDirectory(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (!IsPrivateDirectory(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string CvdataPath(const char* dir) {
    // A deck named without a folder lives in the working directory.
    return std::string(*dir ? dir : ".") + "/CVDATA";
}

// Where a private folder is made when CVDATA cannot be used: $TMPDIR, then /tmp.
std::vector<std::string> SystemTempDirs() {
    const char* t = std::getenv("TMPDIR");
    std::vector<std::string> dirs;
    if (t && t[0] == '/' && std::strcmp(t, "/tmp") != 0) dirs.emplace_back(t);
    dirs.emplace_back("/tmp");
    return dirs;
}

// Makes a private folder under one of SystemTempDirs(); -1 when none takes one.
int MakePrivateFolder(std::string* path) {
    for (const std::string& base : SystemTempDirs()) {
        std::string tmpl = base + "/carvelo-CVDATA-XXXXXX";
        if (!mkdtemp(tmpl.data())) continue;
        const int fd = OpenPrivateDirectory(tmpl);
        if (fd >= 0) {
            *path = tmpl;
            return fd;
        }
        rmdir(tmpl.c_str());
    }
    return -1;
}

// Descriptor of the folder that temporary files of `dir` go to, and its path; -1 when none.
// With `create`, a missing CVDATA is made and an unusable one is replaced by a private folder.
int OpenDataFolder(const char* dir, bool create, std::string* path) {
    if (!dir) return -1;
    const std::string cvdata = CvdataPath(dir);
    int fd = OpenPrivateDirectory(cvdata);
    if (fd < 0 && create && mkdir(cvdata.c_str(), 0700) == 0) fd = OpenPrivateDirectory(cvdata);
    if (fd >= 0) {
        *path = cvdata;
        return fd;
    }

    std::lock_guard<std::mutex> lock(g_fallback.mutex);
    auto it = g_fallback.folders.find(cvdata);
    if (it != g_fallback.folders.end()) {
        fd = OpenPrivateDirectory(it->second);
        if (fd >= 0) {
            *path = it->second;
            return fd;
        }
        g_fallback.folders.erase(it);
    }
    if (!create) return -1;
    std::string made;
    fd = MakePrivateFolder(&made);
    if (fd < 0) return -1;
    g_fallback.folders[cvdata] = made;
    *path = made;
    return fd;
}

bool HasSlash(const char* s) { return s && std::strchr(s, '/') != nullptr; }

// Creates the first free name of the temporary file rule in the folder `dfd` and returns the
// open descriptor (and the name), or -1.
int CreateUniqueFile(int dfd, const char* base, const char* ext, int flags, std::string* name) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const std::string prefix = std::string(base) + "_" + std::to_string(tm.tm_mon + 1) + "_" +
                               std::to_string(tm.tm_mday) + "_" + std::to_string(tm.tm_hour) + "_" +
                               std::to_string(tm.tm_min);
    const bool hasExt = ext && *ext;
    // Step the second upward past every name already taken.
    for (long long s = tm.tm_sec;; ++s) {
        *name = hasExt ? prefix + "_" + std::to_string(s) + "." + ext : prefix + std::to_string(s);
        const int fd = openat(dfd, name->c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
}

int CreateTempFileIn(const char* dir, const char* base, const char* ext, int flags, std::string* path) {
    // The name parts must not lead out of the folder.
    if (!dir || !base || HasSlash(base) || HasSlash(ext)) return -1;
    std::string folder;
    const int dfd = OpenDataFolder(dir, true, &folder);
    if (dfd < 0) return -1;
    std::string name;
    const int fd = CreateUniqueFile(dfd, base, ext, flags, &name);
    close(dfd);
    if (fd < 0) return -1;
    *path = folder + "/" + name;
    return fd;
}

bool EndsInDb(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot && std::strcmp(dot, ".db") == 0;
}

}  // namespace

std::string KwdUtility::GetDataFolder(const char* dir) {
    std::string folder;
    const int fd = OpenDataFolder(dir, true, &folder);
    if (fd < 0) return std::string();
    close(fd);
    return folder;
}

char* KwdUtility::CreateTempFile1(const char* dir, const char* base, const char* ext) {
    std::string path;
    const int fd = CreateTempFileIn(dir, base, ext, O_WRONLY, &path);
    if (fd < 0) return nullptr;
    close(fd);
    return strdup(path.c_str());
}

int KwdUtility::CreateTempFileLocked(const char* dir, const char* base, const char* ext, std::string* path) {
    std::string made;
    const int fd = CreateTempFileIn(dir, base, ext, O_RDWR, &made);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        unlink(made.c_str());
        return -1;
    }
    if (path) *path = made;
    return fd;
}

int KwdUtility::RemoveTempFiles(const char* dir) {
    std::string folder;
    const int dfd = OpenDataFolder(dir, false, &folder);
    if (dfd < 0) return 0;
    const int listFd = dup(dfd);
    DIR* d = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!d) {
        if (listFd >= 0) close(listFd);
        close(dfd);
        return 0;
    }
    int removed = 0;
    while (const dirent* e = readdir(d)) {
        if (!EndsInDb(e->d_name)) continue;
        struct stat before;
        if (fstatat(dfd, e->d_name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode)) continue;
        const int fd = openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        // A live model holds its database files locked.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == before.st_ino && st.st_dev == before.st_dev &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && unlinkat(dfd, e->d_name, 0) == 0)
            ++removed;
        close(fd);
    }
    closedir(d);
    close(dfd);
    return removed;
}

bool KwdUtility::FileExists(const char* path) { return path && access(path, F_OK) == 0; }
