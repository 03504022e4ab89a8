// KwdOutput: include lines. In a write by input file every parent names its
// children again: the *INCLUDE entities it read are written back into its own
// file with each file name replaced by the child's output name, and a child
// that no entity names gets a generated "*INCLUDE" line at the end of the write.
//
// The reader looks a relative include name up beside the deck (and in the
// include paths), never beside the including file, so every name is written
// relative to the folder of the deck's own output file, with '/' between its
// parts, and a child outside that folder by its absolute path. A name longer
// than a line is written in pieces of 78 characters, each followed by " +".
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

constexpr int kIncludeKind = kind::Include;
constexpr int kDualceseKind = kind::DualceseModel;
constexpr int kRveKind = kind::RveGeneral;
constexpr int kIgaKind = kind::IgaIncludeBezier;

constexpr int kInclude = kwcode::Include, kCosim = kwcode::IncludeCosim, kIspg = kwcode::IncludeIspg,
              kPath = kwcode::IncludePath, kPathRelative = kwcode::IncludePathRelative, kTrim = kwcode::IncludeTrim,
              kTransform = kwcode::IncludeTransform, kAutoOffset = kwcode::IncludeAutoOffset,
              kAutoOffsetUser = kwcode::IncludeAutoOffsetUser;
constexpr int kDualceseModel = kwcode::DualceseModel, kDualceseIncludeModel = kwcode::DualceseIncludeModel,
              kRveAnalysisFem = kwcode::RveAnalysisFem, kIgaIncludeBezier = kwcode::IgaIncludeBezier;

constexpr size_t kLineLimit = 80;
constexpr size_t kPiece = 78;

bool NamesChildInWord1(int code) {
    return code == kTrim || code == kTransform || code == kAutoOffset || code == kAutoOffsetUser;
}

std::string CurrentDirectory() {
    std::vector<char> buf(256);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) return std::string(buf.data());
        if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
        buf.resize(buf.size() * 2);
    }
}

// The parts of an absolute form of `path`, "." and ".." resolved by name.
std::vector<std::string> AbsoluteParts(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path[0] != '/') path = CurrentDirectory() + "/" + path;
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(from, slash - from);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    return parts;
}

std::string Joined(const std::vector<std::string>& parts, size_t from, bool absolute) {
    std::string out = absolute ? "/" : "";
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from) out += '/';
        out += parts[i];
    }
    return out;
}

std::string Trimmed(const char* text, size_t length) {
    size_t b = 0;
    while (b < length && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (length > b && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\r' ||
                          text[length - 1] == '\n'))
        --length;
    return std::string(text + b, length - b);
}

// Text of `slots` slots from `at`, within the record.
std::string SlotText(const long long* record, long long at, long long slots, long long recordSlots) {
    if (at < 0 || at >= recordSlots) return std::string();
    if (slots > recordSlots - at) slots = recordSlots - at;
    const char* s = reinterpret_cast<const char*>(record + at);
    return std::string(s, strnlen(s, static_cast<size_t>(slots) * 8));
}

int CardSlots(const KEYWORD_DATA& card) { return KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield); }

int FieldSlots(const KEYWORD_CARD& field) { return KwdUtility::GetKeywordCardSizeIP(&field, 1); }

// Slots of a file-name entry, the id slot after it excluded: the field's slots, or
// more for a name longer than the field.
long long EntrySlots(const long long* record, long long at, long long recordSlots, int fieldSlots) {
    if (at >= recordSlots) return fieldSlots;
    const char* s = reinterpret_cast<const char*>(record + at);
    const long long len = static_cast<long long>(strnlen(s, static_cast<size_t>(recordSlots - at) * 8));
    const long long own = len / 8 + 1;
    return own > fieldSlots ? own : fieldSlots;
}

// Where the file-name entries of a record begin and the slots of the name field.
bool FileNameEntries(int code, long long header, long long* first, int* fieldSlots) {
    switch (code) {
        case kInclude:
        case kCosim:
        case kIspg:
            *first = header;
            *fieldSlots = FieldSlots(in_include1[0]);
            return true;
        case kDualceseIncludeModel:
            *first = header;
            *fieldSlots = FieldSlots(du_include_model1[0]);
            return true;
        case kDualceseModel:
            // The model file follows the unit system on the first card.
            *first = header + FieldSlots(du_model1[0]);
            *fieldSlots = FieldSlots(du_model1[1]);
            return true;
        case kRveAnalysisFem:
        case kIgaIncludeBezier: {
            const SUBKEYWORD* group = KwdUtility::GetKGroupByKind(code / 1000);
            const SUBKEYWORD* row =
                group ? KwdUtility::GetSubkeywordRow(group, KwdUtility::GetEntitySubkind(group, code)) : nullptr;
            if (!row || row->ncard < 1 || !row->cards[0].fields || row->cards[0].nfield < 1) return false;
            *first = header;
            *fieldSlots = CardSlots(row->cards[0]);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

// ---- Names written in pieces -------------------------------------------------------------------

void KwdOutput::WriteLongFileName(KwdOutputFile* file, const char* text) {
    if (!file || !text || !*text) return;
    const size_t length = std::strlen(text);
    size_t pos = 0;
    std::string line;
    while (length - pos > kLineLimit) {
        line.assign(text + pos, kPiece);
        line += " +";
        file->OutputLine(line.data(), line.size());
        pos += kPiece;
    }
    // A name that would read as a keyword or comment line starts two columns in.
    line.assign(text + pos, length - pos);
    if (pos == 0 && (line[0] == '*' || line[0] == '$')) line.insert(0, "  ");
    file->OutputLine(line.data(), line.size());
}

void KwdOutput::OutputFileNameLines(const std::string& name) {
    if (name.empty()) return;
    if (name.size() <= kLineLimit && (name[0] == '*' || name[0] == '$')) {
        const std::string shifted = "  " + name;
        OutputLine(shifted.data(), shifted.size());
        return;
    }
    OutputIncludedFile1Line(name.data(), name.size());
}

// ---- The name of a child in its parent ----------------------------------------------------------

std::string KwdOutput::Output_IncludeNameOf(int childId) {
    InputFile* child = m_ctx.files.Find(childId);
    if (!child || child->outputName.empty()) return std::string();
    const std::vector<std::string> target = AbsoluteParts(StripQuotes(child->outputName.c_str()));
    if (m_ctx.format.GetOutAbsolutePath()) return Joined(target, 0, true);

    // The folder of the deck's output file, or of the deck itself when it is not written.
    const std::vector<InputFile*> subs = InputFileList();
    if (subs.empty()) return Joined(target, 0, true);
    InputFile* deck = subs.front();
    const char* deckName = !deck->outputName.empty() ? deck->outputName.c_str() : NameOrNull(deck->inputName);
    if (!deckName || !*deckName) return Joined(target, 0, true);
    std::vector<std::string> folder = AbsoluteParts(StripQuotes(deckName));
    if (!folder.empty()) folder.pop_back();
    if (target.size() <= folder.size()) return Joined(target, 0, true);
    for (size_t i = 0; i < folder.size(); ++i)
        if (folder[i] != target[i]) return Joined(target, 0, true);
    return Joined(target, folder.size(), false);
}

int KwdOutput::Output_IncludeOneFileName(int subsystemId, int flag, std::string* out) {
    InputFile* child = m_ctx.files.Find(subsystemId);
    if (!child || (child->parentId == 0 && !flag)) return 0;
    const std::string name = Output_IncludeNameOf(subsystemId);
    if (name.empty()) return 0;
    // A child written into the file that names it is there already.
    KwdOutputFile* childFile = GetSubsysOutFile(subsystemId);
    if (childFile && childFile == m_target && !m_bySubsys) return 1;
    if (out) {
        *out = name;
        return 0;
    }
    if (m_write2Screen)
        OutputFileNameLines(name);
    else
        WriteLongFileName(m_target, name.c_str());
    return 1;
}

// ---- Whether an entity names a child already ----------------------------------------------------

bool KwdOutput::EntityNamesChild(int kind, const SUBKEYWORD* table, long long index, int childId, bool* everyChild) {
    KwdDataGetTool tool(false);
    long long bytes = 0;
    if (FetchRecord(index, kind, &bytes, tool) <= 0) return false;
    const long long* record = static_cast<const long long*>(tool.GetDataPtr());
    const long long slots = bytes / 8;
    if (!record || slots < 2) return false;
    const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(table, kwdrec::SubkindOf(record[0]));
    if (!row) return false;
    // An entity that this write leaves out names nothing.
    if (OutputCheckVersion(row)) return false;
    const int code = row->opcode;
    if (code == kCosim || code == kIspg) {
        if (everyChild) *everyChild = true;
        return true;
    }
    if (kind == kIncludeKind && NamesChildInWord1(code)) return (record[1] & 0xFFFF) == childId;
    long long first = 0;
    int fieldSlots = 0;
    if (!FileNameEntries(code, KwdUtility::GetKindIdlocValue(kind, 2), &first, &fieldSlots)) return false;
    if (code == kDualceseModel) {
        // One model file, its id after the first card.
        const long long at = first + EntrySlots(record, first, slots, fieldSlots);
        return at < slots && record[at] == childId;
    }
    for (long long at = first; at < slots;) {
        const long long n = EntrySlots(record, at, slots, fieldSlots);
        if (at + n >= slots) break;
        if (record[at + n] == childId) return true;
        at += n + 1;
    }
    return false;
}

bool KwdOutput::Output_CheckIfReadinInclude(int childId) {
    const long long n = m_ctx.store.LastCount(kIncludeKind, nullptr);
    for (long long i = 1; i <= n; ++i)
        if (EntityNamesChild(kIncludeKind, include_group, i, childId, nullptr)) return true;
    const long long d = m_ctx.store.LastCount(kDualceseKind, nullptr);
    for (long long i = 1; i <= d; ++i)
        if (EntityNamesChild(kDualceseKind, dualcese_group, i, childId, nullptr)) return true;
    return false;
}

bool KwdOutput::Output_CheckIfOuputIncludebyOtherKeyword(int childId, int kind, const SUBKEYWORD* table) {
    if (!table) return false;
    const long long n = m_ctx.store.LastCount(kind, nullptr);
    for (long long i = 1; i <= n; ++i)
        if (EntityNamesChild(kind, table, i, childId, nullptr)) return true;
    return false;
}

bool KwdOutput::Output_CheckIfOtherKeywordlinInclude(int childId) {
    return Output_CheckIfOuputIncludebyOtherKeyword(childId, kDualceseKind, dualcese_group) ||
           Output_CheckIfOuputIncludebyOtherKeyword(childId, kRveKind, rve_group) ||
           Output_CheckIfOuputIncludebyOtherKeyword(childId, kIgaKind, iga_group);
}

// ---- Generated include lines --------------------------------------------------------------------

void KwdOutput::Output_IncludeFileNameToParent() {
    for (InputFile* s : InputFileList()) {
        const int id = s->id;
        const int parentId = s->parentId;
        if (id == parentId || parentId <= 0 || !m_ctx.files.Find(parentId)) continue;
        KwdOutputFile* parentFile = GetSubsysOutFile(parentId);
        if (!parentFile || !parentFile->IsOk() || parentFile->IsEnded()) continue;
        if (Output_CheckIfReadinInclude(id) || Output_CheckIfOtherKeywordlinInclude(id)) continue;
        const std::string name = Output_IncludeNameOf(id);
        if (name.empty() || GetSubsysOutFile(id) == parentFile) continue;
        parentFile->OutputLine("*INCLUDE", 8);
        WriteLongFileName(parentFile, name.c_str());
    }
}

// ---- File names and paths of one include entity ------------------------------------------------

void KwdOutput::OutputHarbexIncludePath(const SUBKEYWORD* row, long long slotCount, long long* slots, long long base) {
    (void)base;
    if (!row || !slots || slotCount <= 0) return;
    const int code = row->opcode;
    if (code == kPath || code == kPathRelative || code == kInclude) {
        // One folder or name per entry, each followed by one slot; an empty name ends them.
        const int fieldSlots =
            row->cards && row->ncard > 0 && row->cards[0].fields ? FieldSlots(row->cards[0].fields[0]) : 20;
        for (long long at = 0; at < slotCount;) {
            const long long n = EntrySlots(slots, at, slotCount, fieldSlots);
            const std::string text = SlotText(slots, at, n, slotCount);
            const std::string name = Trimmed(text.c_str(), text.size());
            if (name.empty()) break;
            OutputFileNameLines(name);
            at += n + 1;
        }
        return;
    }
    const std::string text = SlotText(slots, 0, slotCount, slotCount);
    OutputFileNameLines(Trimmed(text.c_str(), text.size()));
}

// The include writer of a write by input file: every *INCLUDE entity goes into the
// file of the input file that read it, naming its child by the child's output name.
void KwdOutput::OutputHarbexIncludeData1(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                         long long first, long long last) {
    if (!m_bySubsys || !table) return;
    int lastSubsys = -1, lastRow = -1, lastBlock = 0;
    const WalkRules rules{{Step::InputFile, Step::File, Step::Claim, Step::Project, Step::Row, Step::Gate}};
    ForEachWritable(table, kind, first, last, rules, nullptr, [&](const Writable& e) {
        long long* record = e.record;
        const SUBKEYWORD* row = e.row;
        const int rowIndex = e.rowIndex, subsys = e.subsys;

        bool due = force != 0;
        if (!due) {
            due = subsys != lastSubsys || rowIndex != lastRow || m_blockFlag != lastBlock;
            if (due && m_exactIO && m_exactContinue && rowIndex == m_exactLastRow) due = false;
            if (m_anchorSameKind) due = false;
        }
        if (due) {
            OutputKeywordLine(group, row->option);
            lastSubsys = subsys;
            lastRow = rowIndex;
            lastBlock = m_blockFlag;
            if (m_exactIO) m_exactLastRow = rowIndex;
        }
        const long long slots = GetCardSlotEnd();
        if (row->opcode == kPath || row->opcode == kPathRelative) {
            OutputHarbexIncludePath(row, slots - 2, record + 2, 2);
            return;
        }
        const int saveName = m_nameLine, saveComments = m_writeComments;
        m_nameLine = 0;
        m_writeComments = 0;
        OutputHarbexIncludeCards(row, slots, record, 2, subsys);
        m_nameLine = saveName;
        m_writeComments = saveComments;
        if (row->opcode == kTransform) WriteIncludeTransformation(row, record, slots);
    });
    m_nameLine = 1;
}

// The *DEFINE_TRANSFORMATION that an *INCLUDE_TRANSFORM uses follows the include.
void KwdOutput::WriteIncludeTransformation(const SUBKEYWORD* row, const long long* record, long long slots) {
    if (!row || !row->cards || row->ncard < 2) return;
    long long pos = 2;
    for (int c = 0; c + 1 < row->ncard; ++c) {
        const KEYWORD_DATA& card = row->cards[c];
        long long n = CardSlots(card);
        if (c == 0 && card.fields == in_include1) n = EntrySlots(record, pos, slots, n);
        pos += n + 1;
    }
    if (pos >= slots) return;
    const long long tranid = record[pos];
    if (tranid <= 0) return;
    const long long index = m_ctx.store.ExternToIntern(tranid, kind::DefineTransformation);
    if (index <= 0) return;
    const int saveTarget = m_targetSubsys;
    OutputHarbexKeywordKind(kind::DefineTransformation, kind::DefineTransformation, index, index);
    SetOutputKwdFileWithSubid(saveTarget);
}

// Whether a *DUALCESE model entity names a file whose content does not go into the
// current output file. When each file it names was read and is written into this very
// file, the entity is left out: writing it would make the next read take that content twice.
bool KwdOutput::DualceseModelNamesAnotherFile(const SUBKEYWORD* row, const long long* record, long long slots) {
    if (!row || !row->cards || row->ncard < 1 || !row->cards[0].fields) return true;
    const KEYWORD_DATA& card = row->cards[0];
    const long long nameAt = row->opcode == kDualceseModel ? FieldSlots(card.fields[0]) : 0;
    const long long own = CardSlots(card);
    bool any = false;
    for (long long at = 2; at + own < slots;) {
        const long long n = nameAt + EntrySlots(record, at + nameAt, slots, static_cast<int>(own - nameAt));
        if (at + n >= slots) break;
        const long long child = record[at + n];
        if (child <= 0 || GetSubsysOutFile(static_cast<int>(child)) != m_target) return true;
        any = true;
        at += n + 1;
    }
    return !any;
}

void KwdOutput::WriteDualceseModelNames(const SUBKEYWORD* row, long long* record, long long slots) {
    if (!row || !row->cards || row->ncard < 1 || !row->cards[0].fields) return;
    const KEYWORD_DATA& card = row->cards[0];
    const long long nameAt = row->opcode == kDualceseModel ? FieldSlots(card.fields[0]) : 0;
    const long long own = CardSlots(card);
    const int saveName = m_nameLine;
    for (long long at = 2; at + own < slots;) {
        const long long n = nameAt + EntrySlots(record, at + nameAt, slots, static_cast<int>(own - nameAt));
        WriteOneCard(card.nfield, card.fields, record, at, 0, at + n);
        m_nameLine = 0;
        at += n + 1;
    }
    m_nameLine = saveName;
}
