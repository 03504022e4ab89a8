// Host interface: what an embedding program uses to compile script functions from text into
// chained plug-in tables, find them by name and call them with numeric arguments.
//
// The interpreter keeps its state in process-wide statics; every host operation runs inside a
// HostScope, which serialises the callers, clears a pending error, abort or exit left by an
// earlier call, routes the interpreter's diagnostics to the scope's sink and, when it ends, puts
// back the write procedure and the angle unit that were in force.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interp/diag.h"
#include "interp/exprcheck.h"
#include "interp/lang.h"
#include "interp/symbols.h"

namespace interp {

class HostScope {
public:
    // Receives each complete line of diagnostics (without its newline and leading blank lines).
    using Sink = std::function<void(const std::string& line)>;

    // With an empty sink the lines pass on to the enclosing scope, or, outside any scope, to the
    // write procedure that was in force (the standard streams when there was none).
    explicit HostScope(Sink sink = Sink());
    ~HostScope();
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;

    // The first diagnostic lines written while this scope was open (at most kKeptLines).
    static constexpr size_t kKeptLines = 8;
    const std::vector<std::string>& Lines() const { return lines_; }

    // Called by the write procedure the scope installs.
    void Write(FILE* stream, const char* text);

private:
    void Deliver(FILE* stream, const std::string& line);

    Sink sink_;
    std::vector<std::string> lines_;
    std::string partial_;
    FILE* partialStream_ = nullptr;
    HostScope* outer_ = nullptr;
    WriteProcedure previous_ = nullptr;
    int radians_ = 0;
};

// A chain of plug-in tables "plugin_1", "plugin_2" ... owned by one host (a model). Each
// successful compilation adds a table (under the previous one for host scripts, under the root for
// deck expressions, which cannot call each other); all of them are freed
// with the chain.
class PluginChain {
public:
    enum class Reach {
        // Deck text: the chain ends at a root table of the chain's own that holds only the type
        // names Float and Int, the constants and the DataField declaration. Nothing of the global
        // table (built-ins, the system library) is visible.
        Sandboxed,
        // Script text of a native host: the chain ends at the global table with every built-in and
        // library function (see EnableHostSystemLibrary).
        FullLibrary,
    };

    explicit PluginChain(Reach reach);
    ~PluginChain();
    PluginChain(const PluginChain&) = delete;
    PluginChain& operator=(const PluginChain&) = delete;

    // Compiles the text into a new table. True on success; otherwise the table is freed, the chain
    // stays as it was and *reason (when given) says why.
    bool Plug(const std::string& text, std::string* reason = nullptr);

    // The newest function of that name along the chain, stopping before the root; null when none.
    _Symbol* Find(const std::string& name) const;

    // Number of the next table ("plugin_%d"); 1 for an empty chain.
    int NextNumber() const { return counter_; }
    int TableCount() const { return static_cast<int>(tables_.size()); }
    SymbolTable* Head() const { return tables_.empty() ? nullptr : tables_.back(); }
    SymbolTable* Root() const { return root_; }
    Reach reach() const { return reach_; }

private:
    Reach reach_;
    SymbolTable* root_ = nullptr;  // Sandboxed: the chain's own root; FullLibrary: the global table
    std::vector<SymbolTable*> tables_;
    int counter_ = 1;
};

// Calls of a compiled function with up to kMaxEvalValues numeric arguments.
constexpr int kMaxEvalValues = 128;
enum EvalStatus {
    EVAL_OK = 1,
    EVAL_NOT_CALLED = 0,    // no function, or more than kMaxEvalValues values
    EVAL_FAILED = -1,       // the run failed; the interpreter has reported why
    EVAL_NOT_FINITE = -2,   // integer form: the result is not a finite number
    EVAL_OUT_OF_RANGE = -3  // integer form: the result does not fit
};
int EvalFunctionFloat(_Symbol* function, double* out, const double* values, int count);
// The result truncated toward zero; it must be finite and lie within [lowest, highest].
int EvalFunctionInt(_Symbol* function, int64_t* out, const double* values, int count, int64_t lowest, int64_t highest);
const char* EvalStatusText(int status);

// Builds the text of a script function "Float name(Float ...)" that returns the value of a
// checked expression. Its arguments stand for check.names in order; every name of the expression
// is replaced by a generated argument name, so the text can refer to nothing but its arguments.
std::string ExpressionFunctionText(const std::string& name, const std::string& expression, const ExprCheck& check);

// Declares every built-in and system-library function in the global table for script text of a
// native host, and sets the process to ignore the broken-pipe signal that library descriptors
// can raise. Deck expressions never call this.
void EnableHostSystemLibrary();
bool HostSystemLibraryEnabled();

}  // namespace interp
