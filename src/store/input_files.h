// The input files of a model: the deck and every file it includes, one plain
// record each, numbered from 1 in the order they were opened. A file's parent
// is the file that included it (0 for the deck). Records stay where they are
// (their addresses do not change) until they are removed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "util/initial_temp_file.h"
#include "util/line_file.h"

class Log;

struct InputFile {
    int id = 0;
    int parentId = 0;                              // the including file, 0 for none
    std::string inputName;                         // as it was opened
    std::string outputName;                        // where the next write puts it
    std::string tempOutputName;                    // written there first, then put in place
    std::vector<long long> idOffsets;              // per kind, added to the ids the file's keywords name
    bool longByInclude = false;                    // its keywords are read in long format
    int modified = 0;                              // changed since it was read
    int empty = 0;                                 // 1 once an entity of it is stored
    std::unique_ptr<KwdInputFile> outputFile;      // the writer's output file
    std::unique_ptr<IniTmpFile> initialStateFile;  // initial-state keywords kept aside

    // inputName with links, "." and ".." resolved (the name itself when it cannot be),
    // worked out once per name.
    const std::string& CanonicalName();

private:
    std::string m_canonicalOf;  // the input name m_canonicalName was worked out for
    std::string m_canonicalName;
};

class InputFiles {
public:
    // Files in one chain of includes, the deck counted; a deeper include is refused, which keeps
    // the reader's recursion far from the end of any thread's stack.
    static constexpr int kMaxIncludeDepth = 100;

    // A new record under the next free id (largest + 1), included by parentId.
    InputFile& Add(int parentId);
    // Removes the record (it no longer exists afterwards); the current file is left as it is.
    void Remove(const InputFile* file);
    // Null when no file has that id.
    InputFile* Find(int id);
    const InputFile* Find(int id) const;
    // 0-based position in id order, -1 when absent.
    int IndexOf(int id) const;
    // The including file's id; 0 for the deck or an unknown id.
    int ParentOf(int id) const;
    // The largest id + 1.
    int NextId() const;

    // True when `path` names file `fileId` or one of the files that include it (by name or by
    // resolved name). *depth receives the length of the chain walked: the walk stops after
    // kMaxIncludeDepth files (or at a parent loop) and *depth then equals kMaxIncludeDepth.
    bool IsAncestor(int fileId, const std::string& path, int* depth = nullptr);

    // Include files one load reads, repeats counted: decks that include each level twice would
    // otherwise read an exponential number of files.
    static constexpr long long kMaxIncludeReads = 10000;
    // True (after the log line) when `path` may not be read as an include of file `fileId`
    // (named at `line`): it is that file or one of its ancestors, the chain of including files
    // is already kMaxIncludeDepth long, or this load has read kMaxIncludeReads include files.
    // Otherwise the read is counted.
    bool RefusesInclude(int fileId, long long line, const std::string& path, Log& log);
    // A load starts with no include read or refused; the refusals it counted.
    void ResetIncludeCounts() { m_includeReads = m_includeRefused = 0; }
    long long IncludesRefused() const { return m_includeRefused; }

    // The file being read (entities stored now belong to it): its id (which may name no
    // file) and its record (null when it has none).
    int CurrentId() const { return m_currentId; }
    InputFile* Current() { return m_current; }
    // Makes file `id` current; false (nothing changed) when there is none.
    bool SetCurrent(int id);
    // Sets both as they are (a record, or null, and an id).
    void SetCurrent(InputFile* file, int id) {
        m_current = file;
        m_currentId = id;
    }

    // Iteration in id order.
    int Count() const { return static_cast<int>(m_files.size()); }
    InputFile& At(int index);
    const InputFile& At(int index) const;

    // Clears every file's modified mark.
    void ResetModified();

private:
    // Ids change while a file is read (a subsystem id on its first line): order by id again.
    void Order() const;
    // Position of id in the list as it stands; -1 when absent.
    int Search(int id) const;

    mutable std::vector<std::unique_ptr<InputFile>> m_files;  // ascending id
    InputFile* m_current = nullptr;
    int m_currentId = 0;
    long long m_includeReads = 0;    // include files read by the current load
    long long m_includeRefused = 0;  // include files refused by the cap of the current load
};
