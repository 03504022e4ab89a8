// InputFiles: the records of the deck and its includes.
#include "store/input_files.h"

#include <algorithm>
#include <cstdlib>

#include "store/log.h"
#include "util/format_text.h"

const std::string& InputFile::CanonicalName() {
    // Resolves again when nothing is cached or inputName changed since the last resolve. realpath
    // fails for a file that does not exist, and the name as given is cached then; an empty name is
    // never passed to realpath.
    if (m_canonicalName.empty() || m_canonicalOf != inputName) {
        m_canonicalOf = inputName;
        char* real = inputName.empty() ? nullptr : ::realpath(inputName.c_str(), nullptr);
        m_canonicalName = real ? real : inputName;
        std::free(real);
    }
    return m_canonicalName;
}

// is_sorted makes the usual already-ordered case a single linear pass. m_files is mutable, so
// const callers may reorder it.
void InputFiles::Order() const {
    auto byId = [](const std::unique_ptr<InputFile>& a, const std::unique_ptr<InputFile>& b) { return a->id < b->id; };
    if (!std::is_sorted(m_files.begin(), m_files.end(), byId)) std::stable_sort(m_files.begin(), m_files.end(), byId);
}

// Scans every record, so an empty list gives 1 and ids below the largest that Remove freed are not
// reused. For example, ids 1, 2, 5 give 6.
int InputFiles::NextId() const {
    int largest = 0;
    for (const auto& f : m_files) largest = std::max(largest, f->id);
    return largest + 1;
}

// The new record has the largest id, so after Order it is last, and NextId()-1 is its id again.
InputFile& InputFiles::Add(int parentId) {
    auto file = std::make_unique<InputFile>();
    file->id = NextId();
    file->parentId = parentId;
    m_files.push_back(std::move(file));
    Order();
    return *Find(NextId() - 1);
}

// Matched by address; a pointer not in the list changes nothing. If the removed record is current,
// Current() becomes null while CurrentId() keeps its value.
void InputFiles::Remove(const InputFile* file) {
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if (it->get() != file) continue;
        if (m_current == file) m_current = nullptr;
        m_files.erase(it);
        return;
    }
}

int InputFiles::Search(int id) const {
    // Ids are unique, so a hit is right even in a list a renumbering left out of order;
    // only a miss has to order the list and look again. Stores ask this for every record.
    auto search = [&] {
        auto it = std::lower_bound(m_files.begin(), m_files.end(), id,
                                   [](const std::unique_ptr<InputFile>& f, int v) { return f->id < v; });
        return it != m_files.end() && (*it)->id == id ? static_cast<int>(it - m_files.begin()) : -1;
    };
    const int hit = search();
    if (hit >= 0) return hit;
    Order();
    return search();
}

// Ordering first guarantees the position is in id order, even where Search alone would hit in an
// unordered list.
int InputFiles::IndexOf(int id) const {
    Order();
    return Search(id);
}

InputFile* InputFiles::Find(int id) {
    int i = Search(id);
    return i < 0 ? nullptr : m_files[i].get();
}

const InputFile* InputFiles::Find(int id) const {
    int i = Search(id);
    return i < 0 ? nullptr : m_files[i].get();
}

int InputFiles::ParentOf(int id) const {
    const InputFile* f = Find(id);
    return f ? f->parentId : 0;
}

bool InputFiles::IsAncestor(int fileId, const std::string& path, int* depth) {
    std::string target;
    bool resolved = false;
    int walked = 0;
    // Walks from fileId up the parent links and stops at the deck, whose parent is 0. For example,
    // with file 3 included by 2 and 2 by 1, a path naming file 1 gives depth 3.
    for (int id = fileId; id >= 1 && walked < kMaxIncludeDepth; id = ParentOf(id)) {
        InputFile* f = Find(id);
        if (!f) break;
        ++walked;
        if (!f->inputName.empty()) {
            if (path == f->inputName) {
                if (depth) *depth = walked;
                return true;
            }
            if (!resolved) {
                // Resolved at most once per call, and only when a named record fails to match
                // literally.
                char* real = ::realpath(path.c_str(), nullptr);
                target = real ? real : path;
                std::free(real);
                resolved = true;
            }
            if (target == f->CanonicalName()) {
                if (depth) *depth = walked;
                return true;
            }
        }
        // A record that is its own parent ends the walk here; longer loops end at
        // kMaxIncludeDepth.
        if (f->parentId == id) break;
    }
    if (depth) *depth = walked;
    return false;
}

bool InputFiles::SetCurrent(int id) {
    InputFile* f = Find(id);
    if (!f) return false;
    SetCurrent(f, id);
    return true;
}

// No range check: index must lie in 0..Count()-1.
InputFile& InputFiles::At(int index) {
    Order();
    return *m_files[static_cast<size_t>(index)];
}

const InputFile& InputFiles::At(int index) const {
    Order();
    return *m_files[static_cast<size_t>(index)];
}

void InputFiles::ResetModified() {
    for (auto& f : m_files) f->modified = 0;
}

bool InputFiles::RefusesInclude(int fileId, long long line, const std::string& path, Log& log) {
    // Bounded as well: parent ids that *SUBSYSTEMID renumbered into a loop end the walk too.
    int depth = 0;
    // The ancestor test runs first, so a cyclic include is reported as such even at the depth
    // limit. The read count rises only for accepted includes.
    if (IsAncestor(fileId, path, &depth)) {
        log.LogMsg(kwdtext::Format("Can not include parent file: \nat line %lld of file %s", line, path.c_str()), "");
        return true;
    }
    if (depth >= kMaxIncludeDepth) {
        log.LogMsg(kwdtext::Format("Include nesting deeper than %d files refused: %s\nat line %lld", kMaxIncludeDepth,
                                   path.c_str(), line),
                   "");
        return true;
    }
    if (m_includeReads >= kMaxIncludeReads) {
        // One line names the first file refused; the count of all follows at the end of the load.
        if (m_includeRefused++ == 0)
            log.LogMsg(kwdtext::Format("More than %lld include files in one load, refused: %s\nat line %lld",
                                       kMaxIncludeReads, path.c_str(), line),
                       "");
        return true;
    }
    ++m_includeReads;
    return false;
}
