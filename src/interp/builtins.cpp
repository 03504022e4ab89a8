// The built-in functions of the script language: declared from their prototype texts in the
// global table and bound to native functions.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interp/builtins.h"
#include "interp/diag.h"
#include "interp/exec.h"
#include "interp/lang.h"
#include "interp/lib/syslib.h"

namespace interp {

namespace {

_Symbol* DeclareOne(SymbolTable* table, const char* prototype) {
    std::string text = prototype;
    char* cursor = &text[0];
    _Symbol** list = ParseDeclaration(table, &cursor);
    return list[0];
}

// ---- the print family ----

// One item of print, sprint and fdprint by its descriptor; false ends the list.
bool PrintItem(std::string& out, const Value8& v, const PSymbol* d) {
    // A missing descriptor, SK_NONE, or any kind above SK_TYPEDEF yields false, and FormatList
    // uses that same test to mark the item as unknown. The range test depends on SK_TYPEDEF being
    // the highest kind this switch handles.
    if (d == nullptr || d->kind == SK_NONE || d->kind > SK_TYPEDEF) return false;
    switch (d->kind) {
        case SK_CONST:
        case SK_VAR:
            switch (d->vtype) {
                // A void variable is how an omitted optional argument arrives, so returning false
                // here ends the list rather than printing anything.
                case VT_VOID:
                    return false;
                case VT_INT:
                    // The 64-bit slot is narrowed to int before being formatted with %d.
                    out += Format("%d", static_cast<int>(v.i));
                    break;
                case VT_FLOAT:
                    out += Format("%g", v.d);
                    break;
                case VT_CHAR:
                    // A char is taken from the first byte of the 8-byte slot.
                    out += static_cast<char>(v.b[0]);
                    break;
                default:
                    out += "***UNKNOWN***";
                    break;
            }
            break;
        case SK_ARRAY:
            if (d->adef != nullptr && (d->adef->element.kind == SK_CONST || d->adef->element.kind == SK_VAR) &&
                d->adef->element.vtype == VT_CHAR) {
                // Only as much of the array as it holds.
                const char* s = static_cast<const char*>(v.p);
                // A positive count in the array definition wins; otherwise the descriptor's own
                // count is used. For example, with adef count 0 and d->count 16, strnlen scans at
                // most 16 bytes, so a full buffer with no terminator still stops at 16. A count of
                // 0 or less falls through to an unbounded copy.
                int64_t n = d->adef->count > 0 ? d->adef->count : d->count;
                if (s == nullptr)
                    out += "(null)";
                else if (n > 0)
                    out.append(s, strnlen(s, static_cast<size_t>(n)));
                else
                    out += s;
                break;
            }
            // Arrays of other element types print their address, cast to unsigned so it fits the
            // %x format.
            out += Format("0x%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(v.p)));
            break;
        case SK_FUNC:
            out += Format("0x%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(v.p)));
            break;
        case SK_STRUCT:
            out += "***STRUCTURE***";
            break;
        case SK_POINTER:
        case SK_STRING:
            // A char pointer or string prints as text; any other pointer prints as an address.
            if (d->vtype == VT_CHAR)
                out += v.p != nullptr ? static_cast<const char*>(v.p) : "(null)";
            else
                out += Format("0x%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(v.p)));
            break;
        // The remaining kinds have no printable value and print only a tag naming their kind.
        case SK_DBPOINTER:
            out += "***DBPOINTER***";
            break;
        case SK_INLINE:
            out += "***INLINE***";
            break;
        case SK_CARRAY:
            out += "***CARRAY***";
            break;
        case SK_FUNCDEF:
            out += "***FUNCTION DEF***";
            break;
        case SK_STRUCTDEF:
            out += "***STRUCTURE DEF***";
            break;
        case SK_ARRAYDEF:
            out += "***ARRAYDEF DEF***";
            break;
        case SK_TYPEDEF:
            out += "***TYPE DEF***";
            break;
        default:
            return false;
    }
    return true;
}

// The 30 generic values at values[0..29] with their descriptors at values[30..59].
std::string FormatList(const Value8* values, bool blanks) {
    std::string out;
    // The loop stops at the first slot PrintItem refuses. For example, printsp(1, "ab") fills
    // slots 0 and 1, hits the void slot 2, and yields "1 ab".
    for (int i = 0; i < 30; ++i) {
        const PSymbol* d = static_cast<const PSymbol*>(values[30 + i].p);
        std::string item;
        bool go = PrintItem(item, values[i], d);
        if (!go) {
            // A left-out argument (a void variable) ends the list quietly; a bad descriptor is marked.
            bool unknown = d == nullptr || d->kind == SK_NONE || d->kind > SK_TYPEDEF;
            // Only the blank-separated form (printsp) shows a bad descriptor. print, sprint,
            // fdprint and die drop it silently.
            if (blanks && unknown) {
                if (i > 0) out += ' ';
                out += "***UNKNOWN***";
            }
            break;
        }
        // In blank mode a single space goes before every item except the first.
        if (blanks && i > 0) out += ' ';
        out += item;
    }
    return out;
}

// Wraps an integer in the Value8 slot that natives return.
Value8 IntValue(int64_t i) {
    Value8 r;
    r.i = i;
    return r;
}
// Wraps a pointer in a Value8 slot; const is dropped because the slot holds a plain void pointer.
Value8 PtrValue(const void* p) {
    Value8 r;
    r.p = const_cast<void*>(p);
    return r;
}

// Writes the items with no separators and returns the number of characters formatted. An empty
// result prints nothing and returns 0.
Value8 Print_(FunctionFrame*, Value8* a, int) {
    std::string s = FormatList(a, false);
    if (!s.empty()) Printf("%s", s.c_str());
    return IntValue(static_cast<int64_t>(s.size()));
}

Value8 Printsp_(FunctionFrame*, Value8* a, int) {
    std::string s = FormatList(a, true);
    if (!s.empty()) Printf("%s", s.c_str());
    return IntValue(static_cast<int64_t>(s.size()));
}

// The room of a script buffer: a char array whose size is known; anything else has none.
int64_t BufferRoom(const Value8& v, const PSymbol* d) {
    // Returns -1, meaning no usable room, for null values, non-arrays, arrays without a
    // definition, non-char elements and non-positive sizes. Otherwise the size comes from the same
    // definition-then-descriptor rule that PrintItem uses.
    if (d == nullptr || v.p == nullptr || d->kind != SK_ARRAY || d->adef == nullptr) return -1;
    const _Symbol& el = d->adef->element;
    if ((el.kind != SK_CONST && el.kind != SK_VAR) || el.vtype != VT_CHAR) return -1;
    int64_t n = d->adef->count > 0 ? d->adef->count : d->count;
    return n > 0 ? n : -1;
}

// Copies text into a script buffer without passing its end.
int64_t IntoBuffer(const char* who, const Value8& buffer, const PSymbol* d, const std::string& text) {
    int64_t room = BufferRoom(buffer, d);
    // An unusable buffer sets EXEC_INDEX_BOUNDS and is left untouched.
    if (room <= 0) {
        ErrorPrint("%s: the buffer must be a char array of known size", who);
        SetExecError(EXEC_INDEX_BOUNDS);
        return -1;
    }
    // One byte is kept for the terminator. For example, room 8 and text "hello world" copies 7
    // bytes plus '\0'. The full length, 11, is still returned, so a caller can compare it with the
    // room to see that the text was cut.
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(room - 1));
    memcpy(buffer.p, text.data(), n);
    static_cast<char*>(buffer.p)[n] = '\0';
    return static_cast<int64_t>(text.size());
}

// sprintf(buffer, format, ...): slots buffer, format, 30 values, then the descriptors of the
// buffer and of the 30 values.
Value8 Sprintf_(FunctionFrame*, Value8* a, int) {
    // Repacks the arguments into the layout FormatScriptArgs reads: the format at slots[0], the 30
    // values at 1..30 and their descriptors at 31..60. The buffer's own value (a[0]) and
    // descriptor (a[32]) are left out. The format has no descriptor because it is declared
    // cstring, not Generic.
    Value8 slots[61];
    slots[0] = a[1];
    for (int i = 0; i < 30; ++i) {
        slots[1 + i] = a[2 + i];
        slots[31 + i] = a[33 + i];
    }
    std::string text;
    int len = FormatScriptArgs(text, slots);
    // If formatting raised an execution error, the buffer is not written.
    if (ExecErrorNumber() != EXEC_OK) return IntValue(len);
    IntoBuffer("sprintf", a[0], static_cast<const PSymbol*>(a[32].p), text);
    // The result is the formatted length whether or not IntoBuffer could write it.
    return IntValue(len);
}

// sprint(buffer, ...): slots buffer, 30 values, then the 31 descriptors.
Value8 SPrint_(FunctionFrame*, Value8* a, int) {
    // The values sit at a[1..30] and their descriptors at a[32..61], after the buffer's descriptor
    // at a[31]. Copying them out gives the contiguous 30+30 layout that FormatList expects.
    Value8 list[60];
    for (int i = 0; i < 30; ++i) {
        list[i] = a[1 + i];
        list[30 + i] = a[32 + i];
    }
    std::string text = FormatList(list, false);
    return IntValue(IntoBuffer("sprint", a[0], static_cast<const PSymbol*>(a[31].p), text));
}

// fd is a plain int with no descriptor, so the values begin at a[1] and their descriptors follow
// directly at a[31].
Value8 FDPrint_(FunctionFrame*, Value8* a, int) {
    int fd = static_cast<int>(a[0].i);
    // A negative descriptor returns -1 before any formatting is done.
    if (fd < 0) return IntValue(-1);
    std::string text = FormatList(a + 1, false);
    // Longer text is cut to 8191 characters before being written.
    if (text.size() > 8191) text.resize(8191);
    return IntValue(cp_write(fd, text.c_str(), static_cast<long>(text.size()), nullptr));
}

// die(status, ...): the message and the current system error, then the end of the script run.
Value8 Die_(FunctionFrame*, Value8* a, int) {
    // The message is built from the values after the status, capped like fdprint, and followed by
    // the text cp_geterror reports.
    std::string text = FormatList(a + 1, false);
    if (text.size() > 8191) text.resize(8191);
    CpError e{};
    const char* message = cp_geterror(&e);
    if (message != nullptr)
        cp_errorprintf("%s: %s", text.c_str(), message);
    else
        cp_errorprintf("%s: Error number is 0", text.c_str());
    // The exit is requested with the script's status, and the native itself still returns 0 to its
    // caller.
    RequestScriptExit(static_cast<int>(a[0].i));
    return IntValue(0);
}

// These wrappers unpack each argument from its slot by the declared parameter type and hand the
// library result back through IntValue or PtrValue.
Value8 IsDefined_(FunctionFrame*, Value8* a, int) { return IntValue(IsDefined(static_cast<const char*>(a[0].p))); }
Value8 GetDefinedString_(FunctionFrame*, Value8* a, int) {
    return PtrValue(GetDefinedString(static_cast<const char*>(a[0].p)));
}
Value8 SetDefinedString_(FunctionFrame*, Value8* a, int) {
    return IntValue(SetDefinedString(static_cast<const char*>(a[0].p), static_cast<const char*>(a[1].p)));
}
Value8 DoVariableSubstitution_(FunctionFrame*, Value8* a, int) {
    return PtrValue(DoVariableSubstitution(static_cast<const char*>(a[0].p)));
}
Value8 SetExecUserErrstring_(FunctionFrame*, Value8* a, int) {
    SetExecUserErrstring(static_cast<const char*>(a[0].p));
    return IntValue(0);
}
Value8 EnableDebugPrint_(FunctionFrame*, Value8* a, int) {
    EnableDebugPrint(static_cast<int>(a[0].i));
    return IntValue(0);
}
Value8 Timeout_(FunctionFrame*, Value8* a, int) {
    // A duration of zero or less skips Timeout and returns 0.
    return IntValue(a[0].i > 0 ? Timeout(static_cast<unsigned>(a[0].i)) : 0);
}

Value8 Whatis_(FunctionFrame*, Value8* a, int) {
    // Only the descriptor in a[1] is used; the value in a[0] plays no part in the printed type.
    PrintType(stdout, static_cast<const PSymbol*>(a[1].p), 0, 1);
    Printf("\n");
    return IntValue(0);
}

// PrintValue needs a descriptor that carries the value, so a copy of the argument's descriptor
// receives the runtime value.
Value8 Out_(FunctionFrame*, Value8* a, int) {
    const PSymbol* d = static_cast<const PSymbol*>(a[1].p);
    if (d == nullptr) return IntValue(0);
    PSymbol copy = *d;
    // Kinds from SK_ARRAY to SK_DBPOINTER hold their data by address, so only the pointer is
    // stored and a null one prints NULL. Other kinds take the whole 8-byte slot. This test depends
    // on those kinds being contiguous in the enum.
    if (d->kind >= SK_ARRAY && d->kind <= SK_DBPOINTER) {
        if (a[0].p == nullptr) {
            Printf("NULL\n");
            return IntValue(0);
        }
        copy.value.p = a[0].p;
    } else {
        copy.value = a[0];
    }
    PrintValue(stdout, &copy, 0);
    Printf("\n");
    return IntValue(0);
}

// Prints each global int or float constant or variable in the tree's in-order sequence and skips
// every other kind. An explicit stack replaces recursion, so a deep tree cannot exhaust the call
// stack.
void GlobalsInOrder(const _Symbol* s) {
    // Left subtree, node, right subtree, without recursion (trees are unbalanced).
    std::vector<const _Symbol*> stack;
    while (s != nullptr || !stack.empty()) {
        while (s != nullptr) {
            stack.push_back(s);
            s = s->left;
        }
        s = stack.back();
        stack.pop_back();
        if (s->kind == SK_CONST || s->kind == SK_VAR) {
            if (s->vtype == VT_INT)
                Printf("Int %s = %d;\n", s->name, static_cast<int>(s->value.i));
            else if (s->vtype == VT_FLOAT)
                Printf("Float %s = %g;\n", s->name, s->value.d);
        }
        s = s->right;
    }
}

Value8 PrintGlobals_(FunctionFrame*, Value8*, int) {
    GlobalsInOrder(GlobalSymbolTable()->root);
    return IntValue(0);
}

// Returns -1 for anything without a known length.
Value8 Length_(FunctionFrame*, Value8* a, int) {
    const PSymbol* d = static_cast<const PSymbol*>(a[1].p);
    if (d == nullptr) return IntValue(-1);
    // For a fixed array, the definition's count wins when positive; otherwise the descriptor's
    // count is used.
    if (d->vtype == VT_ARRAY && d->kind == SK_ARRAY && d->adef != nullptr)
        return IntValue(d->adef->count > 0 ? d->adef->count : d->count);
    // For a pointer to an open array, slot 1 of the pointed-to record is read as the count. This
    // matches the record ReadFileField returns, so reading three lines and then calling length on
    // the result gives 3.
    if (d->kind == SK_POINTER && d->ptrLevel == 1 && d->vtype == VT_ARRAY && d->adef != nullptr) {
        if (d->adef->count > 0) return IntValue(d->adef->count);
        if (a[0].p == nullptr) return IntValue(-1);
        return IntValue(static_cast<const Value8*>(a[0].p)[1].i);
    }
    return IntValue(-1);
}

// ReadFileField(first, last, path, field): the field-th token of lines first to last, as floats.
Value8 ReadFileField_(FunctionFrame*, Value8* a, int) {
    // The record is static, so every call returns the same storage and overwrites it. Slot 0 holds
    // the data pointer and slot 1 the count, and both are reset to null and 0 so that every
    // failure path returns an empty record.
    static Value8 record[2];
    record[0].p = nullptr;
    record[1].i = 0;
    // Fields are counted from 1, and any value below 2 means the first field. For example, field 3
    // of "a b c" is "c".
    int64_t first = a[0].i, last = a[1].i, field = a[3].i < 2 ? 1 : a[3].i;
    const char* path = static_cast<const char*>(a[2].p);
    if (path == nullptr) return PtrValue(record);
    FILE* fp = fopen(path, "r");
    if (fp == nullptr) {
        ErrorPrint("opening file \"%s\"", path);
        cp_perror("fopen");
        return PtrValue(record);
    }
    std::vector<double> values;
    // fgets returns at most 1024 characters per call, so a longer line is read over several
    // passes, and each pass counts as a line in number.
    char line[1025];
    int64_t number = 0, lastRead = 0;
    bool failed = false;
    while (fgets(line, sizeof line, fp) != nullptr) {
        ++number;
        // Lines before first are skipped; first of 1 or less reads from the start.
        if (number < first) continue;
        const char* p = line;
        const char* token = nullptr;
        size_t len = 0;
        // Each pass skips blanks and takes the next token. Reaching the end of the line before the
        // field-th token leaves token null.
        for (int64_t k = 0; k < field; ++k) {
            while (*p == ' ' || *p == '\t') ++p;
            if (*p == '\0' || *p == '\n') {
                token = nullptr;
                break;
            }
            token = p;
            while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
            len = static_cast<size_t>(p - token);
        }
        if (token == nullptr) {
            ErrorPrint("could not find field %d on line %d", static_cast<int>(field), static_cast<int>(number));
            failed = true;
            break;
        }
        // The token is cut to 63 characters. strtod accepts a leading numeric prefix, so "12abc"
        // reads as 12; only a token with no number at all fails.
        std::string t(token, std::min<size_t>(len, 63));
        char* end = nullptr;
        double v = strtod(t.c_str(), &end);
        if (end == t.c_str()) {
            ErrorPrint("could not convert field %d on line %d", static_cast<int>(field), static_cast<int>(number));
            failed = true;
            break;
        }
        values.push_back(v);
        lastRead = number;
        // A positive last stops reading after that line; a last of 0 or less reads to the end of
        // the file.
        if (last > 0 && number >= last) break;
    }
    fclose(fp);
    // A file that ends before last is an error. For example, first 1 and last 10 on a six-line
    // file reports "expected 10 lines, got 6 lines" and returns the empty record.
    if (!failed && last > 0 && lastRead < last) {
        ErrorPrint("expected %d lines, got %d lines", static_cast<int>(last), static_cast<int>(number));
        failed = true;
    }
    // No values without an error, such as first lying past the end of the file with last 0, also
    // returns the empty record.
    if (failed || values.empty()) return PtrValue(record);
    // The values are moved into a malloc'd array that outlives the call; this function keeps no
    // hold on it beyond record[0].
    double* out = static_cast<double*>(malloc(values.size() * sizeof(double)));
    if (out == nullptr) {
        ErrorPrint("malloc failed in ReadFileField()");
        SetExecError(EXEC_MALLOC);
        return PtrValue(record);
    }
    memcpy(out, values.data(), values.size() * sizeof(double));
    InfoPrint("Read lines %d to %d from \"%s\"\n", static_cast<int>(first), static_cast<int>(lastRead), path);
    record[0].p = out;
    record[1].i = static_cast<int64_t>(values.size());
    return PtrValue(record);
}

// Notifiers go into the current symbol table when there is one, otherwise into the global table.
SymbolTable* NotifyTable() {
    SymbolTable* t = CurrentSymbolTable();
    return t != nullptr ? t : GlobalSymbolTable();
}

// notify(path, function, id): the second argument is the function itself.
Value8 Notify_(FunctionFrame*, Value8* a, int) {
    // The second argument is declared char * but carries a function frame; IsLiveFrame is checked
    // before f->script is read.
    FunctionFrame* f = static_cast<FunctionFrame*>(a[1].p);
    if (!IsLiveFrame(f)) {
        ErrorPrint("notify: not a function");
        return IntValue(-1);
    }
    return IntValue(
        AssignNotifierA_(NotifyTable(), static_cast<const char*>(a[0].p), f->script, f, static_cast<int>(a[2].i)));
}

// The native callback used by Notify, which only logs the symbol, data pointer and id it receives.
void ChangeCallback(_Symbol* symbol, void* data, int id) {
    InfoPrint("Callback invoked:(Symbol=0x%lx(%s),Data=0x%lx,Id=%d)\n",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(symbol)), symbol != nullptr ? symbol->name : "",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(data)), id);
}

Value8 CPNotify_(FunctionFrame*, Value8* a, int) {
    return IntValue(
        AssignNotifier_(NotifyTable(), static_cast<const char*>(a[0].p), ChangeCallback, static_cast<int>(a[1].i)));
}

// The pattern calls need the library's pattern engine.
bool PatternsAvailable() {
    // Every pattern native checks this first. Without the engine it sets EXEC_NOT_AVAILABLE, and
    // the caller returns 0 or a null pointer.
    if (cp_regex_available()) return true;
    SetExecError(EXEC_NOT_AVAILABLE);
    return false;
}

Value8 CompilePattern_(FunctionFrame*, Value8* a, int) {
    if (!PatternsAvailable()) return IntValue(0);
    return IntValue(cp_compilepattern(static_cast<const char*>(a[0].p)));
}

Value8 StringSearch_(FunctionFrame*, Value8* a, int) {
    if (!PatternsAvailable()) return PtrValue(nullptr);
    // search takes two strings, a char ** and then 16 more char ** arguments, so the groups are
    // a[3..18].
    char** groups[16];
    for (int i = 0; i < 16; ++i) groups[i] = static_cast<char**>(a[3 + i].p);
    return PtrValue(StringSearchL(static_cast<const char*>(a[0].p), static_cast<const char*>(a[1].p),
                                  static_cast<char**>(a[2].p), groups));
}

Value8 StringResearch_(FunctionFrame*, Value8* a, int) {
    if (!PatternsAvailable()) return PtrValue(nullptr);
    char** groups[16];
    // research has one string fewer, so its groups are a[2..17].
    for (int i = 0; i < 16; ++i) groups[i] = static_cast<char**>(a[2 + i].p);
    return PtrValue(StringResearchL(static_cast<const char*>(a[0].p), static_cast<char**>(a[1].p), groups));
}

Value8 StringSubstitute_(FunctionFrame*, Value8* a, int) {
    if (!PatternsAvailable()) return PtrValue(nullptr);
    return PtrValue(
        cp_subst(static_cast<const char*>(a[0].p), static_cast<const char*>(a[1].p), static_cast<const char*>(a[2].p)));
}

Value8 StringGSubstitute_(FunctionFrame*, Value8* a, int) {
    if (!PatternsAvailable()) return PtrValue(nullptr);
    return PtrValue(cp_gsubst(static_cast<const char*>(a[0].p), static_cast<const char*>(a[1].p),
                              static_cast<const char*>(a[2].p)));
}

Value8 Chomp_(FunctionFrame*, Value8* a, int) {
    cp_chomp(static_cast<char*>(a[0].p));
    return IntValue(0);
}

// Data-base pointer fields: each one after two int fields is refreshed through the hook.
void UpdateDBPtrsIn(char* base, const StructDef* sd, int depth) {
    // Recursion stops below depth 16, which bounds chains of nested structures. Scanning starts at
    // field 2 because each match needs two fields in front of it.
    if (base == nullptr || sd == nullptr || depth > 16) return;
    for (int i = 2; i < sd->nfields && i < MAX_STRUCT_FIELDS; ++i) {
        const _Symbol* f = sd->fields[i];
        const _Symbol* f1 = sd->fields[i - 1];
        const _Symbol* f2 = sd->fields[i - 2];
        // A field is refreshed only when it is a data-base pointer directly preceded by two int
        // fields. For example, in {int a; int b; DBPtr p;}, i = 2 matches.
        if (f == nullptr || f->kind != SK_DBPOINTER || f1 == nullptr || f2 == nullptr) continue;
        if (f1->kind != SK_VAR || f1->vtype != VT_INT || f2->kind != SK_VAR || f2->vtype != VT_INT) continue;
        int64_t x, y;
        // The two ints are 8 bytes each at their offsets and are read with memcpy, so no alignment
        // of base is assumed.
        memcpy(&x, base + sd->offsets[i - 2], 8);
        memcpy(&y, base + sd->offsets[i - 1], 8);
        void* p =
            UpdateDBPtr(x, y, reinterpret_cast<void*>(static_cast<intptr_t>(sd->nfields)), const_cast<StructDef*>(sd));
        // The new pointer from UpdateDBPtr is stored back into the field. When it points to a
        // structure, that structure's own fields are refreshed one level deeper.
        memcpy(base + sd->offsets[i], &p, 8);
        if (p != nullptr && f->vtype == VT_STRUCT) UpdateDBPtrsIn(static_cast<char*>(p), f->sdef, depth + 1);
    }
}

// Accepts a structure value or a single pointer to one; anything else is ignored. The result is 0
// in every case.
Value8 UpdateDBPtrs_(FunctionFrame*, Value8* a, int) {
    const PSymbol* d = static_cast<const PSymbol*>(a[1].p);
    if (d == nullptr || a[0].p == nullptr) return IntValue(0);
    bool structure = d->kind == SK_STRUCT ||
                     ((d->kind == SK_POINTER || d->kind == SK_STRING) && d->ptrLevel == 1 && d->vtype == VT_STRUCT);
    if (structure) UpdateDBPtrsIn(static_cast<char*>(a[0].p), d->sdef, 0);
    return IntValue(0);
}

// Builds a prototype with n Generic arguments. For example, ListText("int print(", 2) gives "int
// print(Generic,Generic);". A head that already ends in a comma takes the first Generic without
// another comma.
std::string ListText(const char* head, int n) {
    std::string t = head;
    for (int i = 0; i < n; ++i) t += i == 0 ? "Generic" : ",Generic";
    return t + ");";
}

}  // namespace

// Natives of other sources.
Value8 CreateArray_(FunctionFrame*, Value8*, int);
Value8 CreateSingle_(FunctionFrame*, Value8*, int);
Value8 DataCopy_(FunctionFrame*, Value8*, int);
Value8 DataCopyTo_(FunctionFrame*, Value8*, int);
Value8 CharArray_(FunctionFrame*, Value8*, int);
Value8 Sizeof_(FunctionFrame*, Value8*, int);
Value8 Rx_(FunctionFrame*, Value8*, int);
Value8 Ry_(FunctionFrame*, Value8*, int);
Value8 Rz_(FunctionFrame*, Value8*, int);
Value8 Rot_(FunctionFrame*, Value8*, int);
Value8 Cross_(FunctionFrame*, Value8*, int);
Value8 Transpose_(FunctionFrame*, Value8*, int);
Value8 MatrixInvert_(FunctionFrame*, Value8*, int);
void RotFree(void* value, void* def);

// Rows with a TypeProc are bound as generic functions, whose result type the proc works out per
// call; the rest get a plain native pointer. A prototype that fails to declare is skipped.
void DeclareBuiltinFunctions(SymbolTable* g) {
    struct Row {
        const char* prototype;
        NativeEntry entry;
        TypeProc type;
    } rows[] = {
        {"int isdefined(char *);", IsDefined_, nullptr},
        {"char *getdefinedstring(char *);", GetDefinedString_, nullptr},
        {"int setdefinedstring(char *,char *);", SetDefinedString_, nullptr},
        {"char *dovariablesubstitution(char *);", DoVariableSubstitution_, nullptr},
        {"void abort(char *);", SetExecUserErrstring_, nullptr},
        {"void setdebug(int);", EnableDebugPrint_, nullptr},
        {"int sleep(int);", Timeout_, nullptr},
        {"void whatis(Generic);", Whatis_, nullptr},
        {"int sizeof(Generic);", Sizeof_, nullptr},
        {"Generic NewArray(Generic,int);", CreateArray_, CreateArrayType},
        {"Generic New(Generic);", CreateSingle_, CreateSingleType},
        {"Generic DataCopy(Generic);", DataCopy_, CreateSingleType},
        {"void DataCopyTo(Generic,Generic);", DataCopyTo_, nullptr},
        {"void PrintGlobals(void);", PrintGlobals_, nullptr},
        {"void out(Generic);", Out_, nullptr},
        {"int logoutput(int);", cp_logoutput_, nullptr},
    };
    for (const Row& r : rows) {
        _Symbol* f = DeclareOne(g, r.prototype);
        if (f == nullptr) continue;
        if (r.type != nullptr)
            SymbolSetGenericFunctionPtrs_(f, r.entry, r.type);
        else
            SymbolSetFunctionPtr_(f, r.entry);
    }
    // NewArray's second argument, index 1, is made optional.
    if (_Symbol* f = FindSymbol(g, "NewArray", 1)) {
        SymbolSetOptionalFunctionArg(f, 1);
        SymbolSetIntFunctionArg(f, 1, 1);
    }

    // The list functions: thirty Generic arguments, the later ones optional. A buffer to write
    // into is a Generic too, so that its size arrives with it.
    struct ListRow {
        const char* head;
        NativeEntry entry;
        int firstOptional;
    } lists[] = {
        {"int print(", Print_, 0},
        {"int printf(cstring,", cp_printf_, 1},
        {"int sprintf(Generic,cstring,", Sprintf_, 2},
        {"int fprintf(FILE *,cstring,", cp_fprintf_, 2},
        {"cstring *strdupf(cstring,", cp_strdupf_, 1},
        {"int printsp(", Printsp_, 0},
        {"int sprint(Generic,", SPrint_, 1},
        {"int fdprint(int,", FDPrint_, 1},
        {"int die(int,", Die_, 1},
    };
    // A row naming FILE is declared only when g already has a FILE type, so fprintf exists only
    // alongside the stream library.
    for (const ListRow& row : lists) {
        if (strstr(row.head, "FILE") != nullptr && LocateSymbol(g, "FILE", 0) == nullptr)
            continue;  // no stream library
        _Symbol* f = DeclareOne(g, ListText(row.head, 30).c_str());
        if (f == nullptr) continue;
        SymbolSetFunctionPtr_(f, row.entry);
        // Arguments from firstOptional up to argc-1 are made optional. print has 0, so all 30 may
        // be left out; sprintf has 2, so with argc 32 the buffer and format are required and
        // arguments 2 to 31 are optional.
        for (int i = row.firstOptional; i < f->fdef->argc; ++i) SymbolSetOptionalFunctionArg(f, i);
    }

    struct MathRow {
        const char* prototype;
        NativeEntry entry;
        TypeProc type;
        ReleaseProc release;
    } math[] = {
        {"int length(Generic);", Length_, nullptr, nullptr},
        {"Matrix3x3 rx(float);", Rx_, nullptr, RotFree},
        {"Matrix3x3 ry(float);", Ry_, nullptr, RotFree},
        {"Matrix3x3 rz(float);", Rz_, nullptr, RotFree},
        {"Matrix3x3 rot(Vector3,float);", Rot_, nullptr, RotFree},
        {"Vector3 cross(Vector3,Vector3);", Cross_, nullptr, nullptr},
        {"Generic tr(Generic);", Transpose_, TransposeType, nullptr},
        {"Generic inv(Generic);", MatrixInvert_, MatrixInvertType, nullptr},
    };
    for (const MathRow& r : math) {
        _Symbol* f = DeclareOne(g, r.prototype);
        if (f == nullptr) continue;
        if (r.type != nullptr)
            SymbolSetGenericFunctionPtrs_(f, r.entry, r.type);
        else
            SymbolSetFunctionPtr_(f, r.entry);
        // Functions that return a structure, or generic ones declared void that have a type proc,
        // get a transient return with the row's release proc. That proc is RotFree for the
        // rotations and none for cross.
        if (f->fdef->ret.vtype == VT_STRUCT || (f->fdef->ret.vtype == VT_VOID && r.type != nullptr))
            SymbolSetTransientFunctionReturn_(f, r.release);
    }

    struct TextRow {
        const char* prototype;
        NativeEntry entry;
    } texts[] = {
        {"float (ReadFileField(int,int,char *,int))[];", ReadFileField_},
        {"void notify(char *,char *,int);", Notify_},
        {"void Notify(char *,int);", CPNotify_},
        {"int compilepattern(char *);", CompilePattern_},
        {"char *search(char *,char *,char **, char **,char **,char **,char **,char **,char **,char **,char **,char **,"
         "char **,char **,char **,char **,char **,char **,char **);",
         StringSearch_},
        {"char *research(char *,char **, char **,char **,char **,char **,char **,char **,char **,char **,char **,char **,"
         "char **,char **,char **,char **,char **,char **);",
         StringResearch_},
        {"void chomp(char *);", Chomp_},
        {"char *subst(char *,char *,char *);", StringSubstitute_},
        {"char *gsubst(char *,char *,char *);", StringGSubstitute_},
        {"char (CharArray(char *,int))[];", CharArray_},
    };
    for (const TextRow& r : texts) {
        _Symbol* f = DeclareOne(g, r.prototype);
        if (f != nullptr) SymbolSetFunctionPtr_(f, r.entry);
    }
    // search keeps its two strings required and research keeps its one; all their pointer
    // arguments are optional.
    if (_Symbol* f = FindSymbol(g, "search", 1))
        for (int i = 2; i < 19; ++i) SymbolSetOptionalFunctionArg(f, i);
    if (_Symbol* f = FindSymbol(g, "research", 1))
        for (int i = 1; i < 18; ++i) SymbolSetOptionalFunctionArg(f, i);
}

// Kept apart from DeclareBuiltinFunctions, so UpdateDBPtrs exists only in tables passed here.
void InitializeDBPtrs(SymbolTable* g) {
    _Symbol* f = DeclareOne(g, "void UpdateDBPtrs(Generic);");
    if (f != nullptr) SymbolSetFunctionPtr_(f, UpdateDBPtrs_);
}

}  // namespace interp
