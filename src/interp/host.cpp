// Host interface: one-time initialisation of the global table and its functions, the
// compilation of a stream of script text into a table, host scopes, plug-in chains and calls
// of compiled functions with numeric arguments.
#include "interp/host.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <mutex>

#include "interp/builtins.h"
#include "interp/diag.h"
#include "interp/lang.h"
#include "interp/lib/syslib.h"
#include "interp/parse.h"
#include "interp/stream.h"

namespace interp {

// Declared here rather than in a header so that InitializeGlobalFunctions can hand both of them
// the global table.
void DeclareBuiltinFunctions(SymbolTable* global);  // builtins.cpp
void InitializeDBPtrs(SymbolTable* global);

namespace {
// Each guard is set before its work starts, so a nested or later call returns at once, even when
// the first run failed part way.
bool g_functionsDone = false;
bool g_managerDone = false;
}  // namespace

// The global table is pushed so that each library initialiser declares into it. A fault in any
// initialiser skips the ones after it; it is reported, and the table is still popped. If the push
// fails, the function returns with nothing popped and the flag already set, so initialisation is
// never tried again.
void InitializeGlobalFunctions() {
    if (g_functionsDone) return;
    g_functionsDone = true;
    InitializeGlobalSymbols();
    SymbolTable* g = GlobalSymbolTable();
    if (PushSymbolTable(g) < 0) return;
    try {
        cp_errorlibinit(nullptr);
        LoadCLib();
        DeclareBuiltinFunctions(g);
        InitializeDBPtrs(g);
        cp_filelibinit(g);
        cp_xdrlibinit(g);
        cp_remotelibinit(g);
    } catch (const InterpFaultError&) {
        ErrorPrint("InitializeGlobalFunctions() failed");
    }
    PopSymbolTable();
}

// InitializeGlobalFunctions also calls InitializeGlobalSymbols, so the symbols are requested
// twice. Its own flag keeps the function setup to a single run.
void InitSymbolManagerList() {
    if (g_managerDone) return;
    g_managerDone = true;
    InitializeGlobalSymbols();
    InitializeGlobalFunctions();
}

// Takes ownership of the stream: on every path except a null stream, its destroy hook runs before
// the return. Blocks are read until ReadCodeBlock gives a negative code, and that code is the
// result. A failed push, an interpreter fault or a failed allocation gives -12 instead.
int ReadCodeFromStream(SymbolTable* table, InputStream* stream) {
    if (stream == nullptr) return -1;
    if (table == nullptr) table = GlobalSymbolTable();
    if (PushSymbolTable(table) < 0) {
        if (stream->destroy != nullptr) stream->destroy(stream);
        return -12;
    }
    RunEntry entry;
    int code;
    try {
        do {
            code = ReadCodeBlock(table, stream);
        } while (code >= 0);
    } catch (const InterpFaultError&) {
        code = -12;
    } catch (const std::bad_alloc&) {
        ErrorPrint("malloc failed in ReadCodeFromStream()");
        code = -12;
    }
    // Code blocks still pending from a read that stopped early are freed, and the list is emptied,
    // before the stream is destroyed.
    if (stream->pendingHead != nullptr) {
        FreeCodeBlocks(stream->pendingHead);
        stream->pendingHead = stream->pendingTail = nullptr;
    }
    if (stream->destroy != nullptr) stream->destroy(stream);
    PopSymbolTable();
    return code;
}

}  // namespace interp

// ---- host scopes, plug-in chains and calls ----

namespace interp {

namespace {

// Created on first use. It is recursive so that a scope opened on the same thread while another is
// still open, as in PluginChain::Plug, does not deadlock.
std::recursive_mutex& HostMutex() {
    static std::recursive_mutex m;
    return m;
}

// The innermost open scope; the older scopes are reached through each scope's outer_ link.
HostScope* g_scope = nullptr;

// Installed as the interpreter's write procedure by every HostScope. Text written while no scope
// is open, and null text, is dropped.
void ScopeWriteProc(FILE* stream, const char* text) {
    if (g_scope != nullptr && text != nullptr) g_scope->Write(stream, text);
}

// The message without the interpreter's prefix and surrounding blanks.
std::string StripPrefix(const std::string& line) {
    // Only the first matching prefix is removed. For example, "  *** Error bad type  " becomes
    // "bad type". An all-blank line gives an empty string.
    size_t b = line.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    std::string s = line.substr(b);
    for (const char* p : {"*** Error ", "*** WARNING ", "*** FYI "}) {
        if (s.compare(0, strlen(p), p) == 0) {
            s.erase(0, strlen(p));
            break;
        }
    }
    size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// A bounded one-line account of a failed compilation.
std::string FailureReason(const std::vector<std::string>& lines, int code) {
    // Repeated messages are kept once and joined with "; ", and the text is cut at 240 characters
    // plus "...". For example, lines "*** Error a", "*** Error a", "b" give "a; b". With no usable
    // line the result is "compilation failed (code -3)" for code -3.
    std::string reason;
    std::vector<std::string> seen;
    for (const std::string& l : lines) {
        std::string s = StripPrefix(l);
        if (s.empty() || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
        seen.push_back(s);
        if (!reason.empty()) reason += "; ";
        reason += s;
        if (reason.size() > 240) {
            reason.resize(240);
            reason += "...";
            break;
        }
    }
    if (reason.empty()) reason = "compilation failed (code " + std::to_string(code) + ")";
    return reason;
}

// Each constant is an 8-byte symbol of kind SK_CONST whose union value is set directly.
void DeclareConstant(SymbolTable* t, const char* name, int vtype, Value8 v) {
    _Symbol* s = CreateDefinedSymbol(t, name, SK_CONST);
    s->vtype = vtype;
    s->size = 8;
    s->value = v;
}

bool g_systemLibrary = false;

}  // namespace

// The mutex is taken before any global is touched and is held until the destructor. The previous
// write procedure and the angle-unit state are saved so that the destructor can put them back.
HostScope::HostScope(Sink sink) : sink_(std::move(sink)) {
    HostMutex().lock();
    outer_ = g_scope;
    g_scope = this;
    previous_ = RegisterWriteProcedure(ScopeWriteProc);
    radians_ = ExecuteWithRadiansState();
    // Whatever an earlier call left pending is no concern of this one.
    ClearPendingRun();
}

// A trailing line with no newline is delivered first, while this scope's sink is still in force.
// Restoration runs in reverse order of setup, and the unlock comes last, so no other thread sees
// the globals half restored.
HostScope::~HostScope() {
    if (!partial_.empty()) {
        std::string rest;
        rest.swap(partial_);
        Deliver(partialStream_, rest);
    }
    ExecuteWithRadians(radians_);
    RegisterWriteProcedure(previous_);
    g_scope = outer_;
    HostMutex().unlock();
}

// Text is gathered until a newline arrives. Each complete line loses a trailing CR, and lines that
// are empty or all blanks are dropped. A line is delivered with the stream of its first fragment.
// For example, Write(out, "ab") then Write(err, "c\nd") delivers "abc" for out and keeps "d" with
// err as its stream.
void HostScope::Write(FILE* stream, const char* text) {
    if (partial_.empty()) partialStream_ = stream;
    partial_ += text;
    size_t start = 0;
    for (size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = partial_.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(' ') != std::string::npos) Deliver(partialStream_, line);
        partialStream_ = stream;
    }
    partial_.erase(0, start);
}

// Every scope in the chain records the line in its own Lines(), up to kKeptLines, even when it
// passes the line on. The line goes to this scope's sink if it has one, otherwise to the enclosing
// scope, and only the outermost scope writes it to a stream.
void HostScope::Deliver(FILE* stream, const std::string& line) {
    if (lines_.size() < kKeptLines) lines_.push_back(line);
    if (sink_) {
        sink_(line);
    } else if (outer_ != nullptr) {
        outer_->Deliver(stream, line);
    } else {
        std::string text = line + "\n";
        FILE* to = stream != nullptr ? stream : stderr;
        if (previous_ != nullptr) {
            previous_(to, text.c_str());
        } else {
            fputs(text.c_str(), to);
            fflush(to);
        }
    }
}

// ---- plug-in chains ----

PluginChain::PluginChain(Reach reach) : reach_(reach) {
    // A FullLibrary chain uses the fully initialised global table as its root, so nothing further
    // is built.
    HostScope scope;
    if (reach == Reach::FullLibrary) {
        InitSymbolManagerList();
        root_ = GlobalSymbolTable();
        return;
    }
    InitializeGlobalSymbols();
    root_ = CreateSymbolTable("expression_root");
    // A root type symbol takes the global descriptor of the same name when one exists. Otherwise
    // it keeps whatever CreateDefinedSymbol gave it.
    for (const char* type : {"Float", "Int"}) {
        _Symbol* g = FindSymbol(GlobalSymbolTable(), type, 0);
        _Symbol* s = CreateDefinedSymbol(root_, type, SK_TYPEDEF);
        if (g != nullptr) CopyDescriptor(s, g);
    }
    // The three float constants are pi, degrees-to-radians and radians-to-degrees; MODE is an
    // integer set to 0.
    Value8 v;
    v.d = 3.141592653589793;
    DeclareConstant(root_, "PI", VT_FLOAT, v);
    v.d = 0.017453292519943295;
    DeclareConstant(root_, "DTOR", VT_FLOAT, v);
    v.d = 57.29577951308232;
    DeclareConstant(root_, "RTOD", VT_FLOAT, v);
    v.i = 0;
    DeclareConstant(root_, "MODE", VT_INT, v);
    // The DataField union needs the pointer type name only while it is declared.
    static const char kDataField[] = "union DataField {       Pointer a;       Int  i;       Float f;   };\n";
    // The parent is set only while the declaration compiles, so that Pointer resolves. It is
    // cleared afterwards so that later lookups stop at the root. The compilation result is not
    // checked.
    root_->parent = GlobalSymbolTable();
    ReadCodeFromStream(root_, StreamFromData(kDataField));
    root_->parent = nullptr;
}

// Tables are freed newest first. The root is freed only when the chain created it; a FullLibrary
// root is the shared global table.
PluginChain::~PluginChain() {
    HostScope scope;
    while (!tables_.empty()) {
        FreeSymbolTable(tables_.back());
        tables_.pop_back();
    }
    if (reach_ == Reach::Sandboxed && root_ != nullptr) FreeSymbolTable(root_);
    root_ = nullptr;
}

// The counter advances only on success, so table names have no gaps. The start flag is raised only
// around this compilation, which lets integer literals parse as Float (see ParseData). A final
// code of -1 counts as success and lower codes as failure.
bool PluginChain::Plug(const std::string& text, std::string* reason) {
    HostScope scope;
    // Deck expressions name nothing but their arguments and the root's names, so each of their
    // tables hangs off the root: a name is looked up through two tables, not through every
    // expression compiled before. Host scripts may call earlier functions and keep the chain.
    SymbolTable* parent = tables_.empty() || reach_ == Reach::Sandboxed ? root_ : tables_.back();
    std::string name = "plugin_" + std::to_string(counter_);
    SymbolTable* t = CreateSymbolTable(name.c_str());
    t->parent = parent;
    SetIntTypeParseAsFloatTypeStart(1);
    int code = ReadCodeFromStream(t, StreamFromData(text.c_str()));
    SetIntTypeParseAsFloatTypeStart(0);
    if (code >= -1) {
        tables_.push_back(t);
        ++counter_;
        return true;
    }
    if (reason != nullptr) *reason = FailureReason(scope.Lines(), code);
    FreeSymbolTable(t);
    return false;
}

// Tables are searched newest to oldest, and the root is never searched. The first table that has
// the name decides the result: if that symbol is not a function with a frame, the result is null,
// even when an older table has a usable function of that name.
_Symbol* PluginChain::Find(const std::string& name) const {
    HostScope scope;
    for (auto t = tables_.rbegin(); t != tables_.rend(); ++t) {
        _Symbol* s = FindSymbol(*t, name.c_str(), 1);
        if (s != nullptr) return s->kind == SK_FUNC && SymbolFrame(s) != nullptr ? s : nullptr;
    }
    return nullptr;
}

// ---- calls ----

namespace {

// Null is returned for a null function, a negative count or more than kMaxEvalValues values;
// otherwise the result is the function's frame, which may itself be null.
FunctionFrame* CallableFrame(_Symbol* function, int count) {
    if (function == nullptr || count < 0 || count > kMaxEvalValues) return nullptr;
    return SymbolFrame(function);
}

// These states were cleared when the caller's HostScope opened, so they reflect only this call.
bool RunFailed() { return ExecErrorNumber() != EXEC_OK || ExecUserErrno() != 0 || ScriptExitRequested(); }

// All slots are zeroed first, so unused arguments read as 0. With null values and a positive
// count, every slot stays zero.
void FillSlots(Value8* slots, const double* values, int count) {
    for (int i = 0; i < kMaxEvalValues; ++i) slots[i].i = 0;
    for (int i = 0; i < count && values != nullptr; ++i) slots[i].d = values[i];
}

}  // namespace

// When no function is called, *out is left as it was. After a failed run it is set to 0.
int EvalFunctionFloat(_Symbol* function, double* out, const double* values, int count) {
    HostScope scope;
    FunctionFrame* frame = CallableFrame(function, count);
    if (frame == nullptr) return EVAL_NOT_CALLED;
    Value8 slots[kMaxEvalValues];
    FillSlots(slots, values, count);
    double r = FCallFunction(frame, slots);
    if (RunFailed()) {
        if (out != nullptr) *out = 0.0;
        return EVAL_FAILED;
    }
    if (out != nullptr) *out = r;
    return EVAL_OK;
}

// *out is zeroed before any check. A Float result is truncated toward zero before the range test:
// for example, r = -3.7 gives t = -3, which is EVAL_OUT_OF_RANGE when lowest is 0.
int EvalFunctionInt(_Symbol* function, int64_t* out, const double* values, int count, int64_t lowest, int64_t highest) {
    HostScope scope;
    if (out != nullptr) *out = 0;
    FunctionFrame* frame = CallableFrame(function, count);
    if (frame == nullptr) return EVAL_NOT_CALLED;
    Value8 slots[kMaxEvalValues];
    FillSlots(slots, values, count);
    const FuncDef* fd = function->fdef;
    if (fd != nullptr && fd->ret.vtype == VT_FLOAT) {
        double r = FCallFunction(frame, slots);
        if (RunFailed()) return EVAL_FAILED;
        if (!std::isfinite(r)) return EVAL_NOT_FINITE;
        double t = std::trunc(r);
        if (t < static_cast<double>(lowest) || t > static_cast<double>(highest)) return EVAL_OUT_OF_RANGE;
        if (out != nullptr) *out = static_cast<int64_t>(t);
        return EVAL_OK;
    }
    int64_t r = ICallFunction(frame, slots);
    if (RunFailed()) return EVAL_FAILED;
    if (r < lowest || r > highest) return EVAL_OUT_OF_RANGE;
    if (out != nullptr) *out = r;
    return EVAL_OK;
}

const char* EvalStatusText(int status) {
    switch (status) {
        case EVAL_OK:
            return "ok";
        case EVAL_NOT_CALLED:
            return "no function to call";
        case EVAL_FAILED:
            return "evaluation failed";
        case EVAL_NOT_FINITE:
            return "result is not a finite number";
        case EVAL_OUT_OF_RANGE:
            return "result out of integer range";
        default:
            return "unknown status";
    }
}

// The argument names are Arg1, Arg2 and so on, one per checked name, in order. With names {x, y},
// name "f" and expression "x+y", the text is "define:\nFloat f(Float Arg1, Float Arg2) \n{ \n",
// then a Result assignment of check.Substitute's output and "return (Result);". With no names the
// header is "Float f()\n{\n".
std::string ExpressionFunctionText(const std::string& name, const std::string& expression, const ExprCheck& check) {
    std::vector<std::string> args;
    args.reserve(check.names.size());
    for (size_t i = 0; i < check.names.size(); ++i) args.push_back("Arg" + std::to_string(i + 1));
    std::string text = "define:\nFloat " + name + "(";
    for (size_t i = 0; i < args.size(); ++i) text += "Float " + args[i] + (i + 1 < args.size() ? ", " : ") \n{ \n");
    if (args.empty()) text += ")\n{\n";
    text += " Float Result;\n Result = " + check.Substitute(expression, args) + ";\n return (Result);\n}\n";
    return text;
}

// The scope's mutex makes the test and the setting of the flag a single step across threads. Later
// calls return at once.
void EnableHostSystemLibrary() {
    HostScope scope;
    if (g_systemLibrary) return;
    g_systemLibrary = true;
    // Library descriptors write to pipes and sockets: a closed peer must give an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    InitSymbolManagerList();
}

bool HostSystemLibraryEnabled() { return g_systemLibrary; }

}  // namespace interp
