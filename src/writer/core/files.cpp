// KwdOutput: the output files of a write. Opening per output type, the current
// target of a line, line output, *END and putting the files in place.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "writer/core/output.h"

namespace {

// Gives the part after the last '/', the whole path when there is none, and empty for null:
// "out/a/model.k" gives "model.k".
std::string BaseName(const char* path) {
    if (!path) return std::string();
    const char* slash = std::strrchr(path, '/');
    return slash ? std::string(slash + 1) : std::string(path);
}

}  // namespace

// The prefix goes before the base name: "out/model.k" becomes "out/temp_model.k".
void KwdOutput::Output_CreateTempFileName(std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    path.insert(base, "temp_");
}

std::string KwdOutput::StripQuotes(const std::string& name) {
    // A name given between double quotes is taken without them.
    if (name.size() >= 2 && name.front() == '"') {
        // last is 0 when only the leading quote exists, and then the name is returned as given.
        // Any text after the closing quote is dropped.
        size_t last = name.find_last_of('"');
        if (last > 0) return name.substr(1, last - 1);
    }
    return name;
}

KwdOutputFile* KwdOutput::MakeOutputFile(const std::string& target) {
    // m_files owns the file even when opening fails, so Output_PutFilesInPlace later discards it.
    m_files.push_back(std::make_unique<KwdOutputFile>(target, m_lineEnd.c_str()));
    KwdOutputFile* file = m_files.back().get();
    if (!file->IsOk()) {
        std::string temp = target;
        Output_CreateTempFileName(temp);
        char text[64];
        // The message gives the file's error text, or EIO's when the file reports none.
        std::snprintf(text, sizeof text, " (%s)", std::strerror(file->GetError() ? file->GetError() : EIO));
        FailWrite("Output file " + temp + " not open" + text);
        return nullptr;
    }
    return file;
}

void KwdOutput::AssignFile(int subsystemId, KwdOutputFile* file) {
    if (subsystemId < 0) return;
    // The table grows with null entries: id 5 in a table of 2 makes it 6 long.
    if (static_cast<size_t>(subsystemId) >= m_subsysFiles.size()) m_subsysFiles.resize(subsystemId + 1, nullptr);
    m_subsysFiles[subsystemId] = file;
}

KwdOutputFile* KwdOutput::GetSubsysOutFile(int subsystemId) const {
    if (subsystemId < 0 || static_cast<size_t>(subsystemId) >= m_subsysFiles.size()) return nullptr;
    return m_subsysFiles[subsystemId];
}

// Every clash is reported, naming the input file that first used the name, and the result is false
// if any was found.
bool KwdOutput::CheckDuplicateNames(bool stripQuotes) {
    std::map<std::string, int> seen;
    bool ok = true;
    for (InputFile* s : InputFileList()) {
        const char* out = s->outputName.c_str();
        if (!out || !*out) continue;
        std::string name = stripQuotes ? StripQuotes(out) : std::string(out);
        auto it = seen.find(name);
        if (it != seen.end()) {
            FailWrite("Output file " + name + " given to input files " + std::to_string(it->second) + " and " +
                      std::to_string(s->id));
            ok = false;
        } else {
            seen.emplace(name, s->id);
        }
    }
    return ok;
}

// Types 0 (one merged file) and 1 (one file per input file).
int KwdOutput::Output_OpenSubSystemFile(const char*, int, int, char**) {
    const std::vector<InputFile*> subs = InputFileList();
    if (subs.empty()) return 0;
    // For one merged file, only the first input file's output name and temp name are used. That
    // file is assigned to every input file id, and the id data is written once.
    if (!m_bySubsys) {
        InputFile* first = subs.front();
        const char* out = first->outputName.c_str();
        if (!out || !*out) return 0;
        std::string target = StripQuotes(out);
        std::string temp = target;
        Output_CreateTempFileName(temp);
        first->tempOutputName = temp;
        KwdOutputFile* file = MakeOutputFile(target);
        if (!file) return 0;
        for (InputFile* s : subs) AssignFile(s->id, file);
        m_commentSuppress = 0;
        OutputHarbexKeywordIDData(first->id);
        return 1;
    }
    // With one file per input file, names must differ. An input file with no output name gets no
    // file, so its entities are later refused.
    if (!CheckDuplicateNames(false)) return 0;
    for (InputFile* s : subs) {
        const char* out = s->outputName.c_str();
        if (!out || !*out) continue;
        std::string temp = out;
        Output_CreateTempFileName(temp);
        s->tempOutputName = temp;
        KwdOutputFile* file = MakeOutputFile(out);
        // A failed open stops the opening with 0, and files opened before it stay in m_files.
        if (!file) return 0;
        AssignFile(s->id, file);
        m_commentSuppress = 0;
        OutputHarbexKeywordIDData(s->id);
    }
    return 1;
}

// Type 2: files only for the input files that were given an output name.
int KwdOutput::Output_OpenSpecialSubSystemFile() {
    if (m_bySubsys) return 0;
    if (!CheckDuplicateNames(false)) return 0;
    for (InputFile* s : InputFileList()) {
        const char* out = s->outputName.c_str();
        if (!out || !*out) continue;
        std::string temp = out;
        Output_CreateTempFileName(temp);
        s->tempOutputName = temp;
        KwdOutputFile* file = MakeOutputFile(out);
        if (!file) return 0;
        AssignFile(s->id, file);
        m_commentSuppress = 0;
        OutputHarbexKeywordIDData(s->id);
        // Each file gets its id data and then OutputEndForSubsys before any entity is written.
        OutputEndForSubsys(s->id);
    }
    return 1;
}

// Type 3: the input files that share the first given output name, into one file.
int KwdOutput::Output_OpenSubSystemFileMulSubsysToOneFile() {
    // The first input file with an output name opens the file. Later ones with the same name text
    // share it, and any other name fails the whole opening.
    KwdOutputFile* file = nullptr;
    std::string firstOut, firstIn;
    for (InputFile* s : InputFileList()) {
        const char* out = s->outputName.c_str();
        if (!out || !*out) continue;
        if (!file) {
            firstOut = out;
            firstIn = s->inputName;
            std::string target = StripQuotes(out);
            std::string temp = target;
            Output_CreateTempFileName(temp);
            s->tempOutputName = temp;
            file = MakeOutputFile(target);
            if (!file) return 0;
            AssignFile(s->id, file);
            m_commentSuppress = 0;
            OutputHarbexKeywordIDData(s->id);
        } else if (firstOut == out) {
            // The same input file read twice is written once.
            if (s->inputName == firstIn) continue;
            // A sharing input file records the shared file's temp path as its own.
            s->tempOutputName = file->GetTempPath();
            AssignFile(s->id, file);
        } else {
            FailWrite(std::string("Output file ") + out + " not written: only " + firstOut +
                      " is written by this output type");
            return 0;
        }
    }
    return 1;
}

bool KwdOutput::SetOutputKwdFileWithSubid(int id) {
    if (id == m_targetSubsys && (m_target || m_write2Screen)) return true;
    // The screen, or a field walk that only collects fields (its lines go nowhere), takes
    // every entity.
    if (m_write2Screen || (m_dataQuery && m_files.empty())) return true;
    // The target is cleared before the lookup, so a refused id leaves no stale target. Files that
    // are missing, in error or already ended refuse.
    m_target = nullptr;
    m_targetSubsys = -1;
    KwdOutputFile* file = GetSubsysOutFile(id);
    if (!file || !file->IsOk() || file->IsEnded()) return false;
    m_target = file;
    m_targetSubsys = id;
    NoteEntityTarget(file);
    return true;
}

void KwdOutput::OutputLine(const char* line, size_t length) {
    // Screen output writes the line and a newline to stdout; without a target the line is dropped.
    if (m_write2Screen) {
        std::fwrite(line, 1, length, stdout);
        std::fputc('\n', stdout);
        return;
    }
    if (!m_target) return;
    if (!m_timeLines.Due()) {
        m_target->OutputLine(line, length);
        return;
    }
    const double start = NowMs();
    m_target->OutputLine(line, length);
    m_timeLines.Add(NowMs() - start);
}

void KwdOutput::OutputLine2FileOrBuf(const char* line) {
    if (line) OutputLine(line, std::strlen(line));
}

// The text goes out in one piece followed by a single "\n", with no line timing.
void KwdOutput::OutputTextLines(const char* text, size_t length) {
    if (m_write2Screen) {
        std::fwrite(text, 1, length, stdout);
        std::fputc('\n', stdout);
        return;
    }
    if (!m_target) return;
    m_target->OutputText(text, length);
    m_target->OutputText("\n", 1);
}

void KwdOutput::OutputHarbexProject_SubsystemID(int id) {
    // Project output (mode 9) writes a *SUBSYSTEMID line when the input file changes.
    if (m_mode != 9 || id == m_lastProjectSubsys) return;
    // 32 bytes fit "*SUBSYSTEMID " and any int.
    char line[32];
    int n = std::snprintf(line, sizeof line, "*SUBSYSTEMID %d", id);
    OutputLine(line, static_cast<size_t>(n));
    m_lastProjectSubsys = id;
}

void KwdOutput::Output_CloseSubSystemFile(int) {
    OutHarbex_OutPreCommentBeforeKwd(0, 0);
    // Ended files are left alone, and *END is added only while the file has no error. A failed end
    // is reported with its error text.
    auto endFile = [this](KwdOutputFile* f) {
        if (!f || f->IsEnded()) return;
        OutputTrailingComments(f);
        if (f->IsOk()) f->OutputLine("*END", 4);
        if (!f->EndOutput()) {
            char text[64];
            std::snprintf(text, sizeof text, " (%s)", std::strerror(f->GetError() ? f->GetError() : EIO));
            FailWrite("Output file " + f->GetTempPath() + " not written" + text);
        }
    };
    const std::vector<InputFile*> subs = InputFileList();
    if (m_bySubsys) {
        for (InputFile* s : subs) endFile(GetSubsysOutFile(s->id));
    } else {
        // Otherwise the first input file's file ends first, in this order: trailing comments,
        // *END, the component block, then the end. The loop then skips it as ended and ends any
        // other file.
        KwdOutputFile* first = subs.empty() ? nullptr : GetSubsysOutFile(subs.front()->id);
        if (first && !first->IsEnded()) {
            OutputTrailingComments(first);
            if (first->IsOk()) first->OutputLine("*END", 4);
            m_target = first;
            m_targetSubsys = subs.front()->id;
            OutputComponentToKeywordFile();
            if (!first->EndOutput()) FailWrite("Output file " + first->GetTempPath() + " not written");
        }
        for (InputFile* s : subs) endFile(GetSubsysOutFile(s->id));
    }
    m_target = nullptr;
    m_targetSubsys = -1;
    // The modification flags are reset whatever each file's end reported.
    m_ctx.store.SetModelModified(false);
    m_ctx.files.ResetModified();
}

bool KwdOutput::Output_PutFilesInPlace() {
    if (m_failed) {
        // A failed write changes no target.
        for (auto& f : m_files) f->Discard();
        return false;
    }
    bool ok = true;
    for (auto& f : m_files) {
        // A file that was not ended or whose write failed is discarded. The loop goes on, so other
        // files can still be committed.
        if (!f->IsEnded() || f->WriteFailed()) {
            f->Discard();
            ok = false;
            continue;
        }
        // When the commit fails, the text stays in the temp file named in the log message.
        if (!f->Commit()) {
            m_ctx.log.LogMsg("Output file " + f->GetTarget() + " not replaced (" + std::strerror(f->GetError()) +
                                 "); its text is in " + f->GetTempPath(),
                             "");
            ok = false;
        }
    }
    // Any discarded or uncommitted file marks the whole write failed.
    if (!ok) m_failed = true;
    return ok;
}

// Matches by base name only, so "/x/a.k" matches an input file "y/a.k". The first match wins, and
// -1 means none.
int KwdOutput::Output_MatchSubsystemFileName(const char* name) {
    std::string base = BaseName(name);
    for (InputFile* s : InputFileList())
        if (BaseName(NameOrNull(s->inputName)) == base) return s->id;
    return -1;
}
