// The executor, code blocks and calls of script functions.
#pragma once

#include <cstdint>

#include "interp/code.h"
#include "interp/symbols.h"

namespace interp {

struct ExecReturn {
    int32_t depth;
    int32_t status;  // 0 normal, 1 continue, 2 break, 3 return
    int32_t kind;    // 0 none, 1 read-only, 2 variable, 3 array, 4 function, 5 structure, 6 pointer
    int32_t type;    // value type
    Value8 value;
    Value8 extra;  // kinds 3, 4, 5: the result instruction's operand
};

enum ExecError {
    EXEC_OK = 0,
    EXEC_NULL_TARGET = 1,
    EXEC_NULL_SOURCE = 2,
    EXEC_MALLOC = 3,
    EXEC_UNDEFINED_FUNCTION = 4,
    EXEC_NULL_POINTER_ADD = 5,
    EXEC_INTERNAL = 6,
    // Faults that stop a run instead of harming the process.
    EXEC_DIVIDE_BY_ZERO = 7,
    EXEC_DIVIDE_OVERFLOW = 8,
    EXEC_INDEX_BOUNDS = 9,
    EXEC_LOG_INVALID = 10,
    EXEC_STACK_OVERFLOW = 11,
    EXEC_FORMAT_MISMATCH = 12,
    EXEC_NOT_AVAILABLE = 13
};

ExecReturn* ExecuteCode(CompiledCode* code);
int ExecErrorNumber();
const char* ExecErrString(int n);
// Raised by native functions: the running code fails when the call returns.
void SetExecError(int n);
void SetExecUserErrno(int n);
int ExecUserErrno();
void SetExecUserErrstring(const char* text);
const char* ExecUserErrstring();
// Forgets an error, abort() or exit() that an earlier run left pending.
void ClearPendingRun();
// Held by every entry point of the interpreter (a stream read, a call of a script function): the
// outermost one starts clean, so an abort() in one script does not fail the host's next call;
// nested ones (a script calling a script function) keep what the running code has set.
class RunEntry {
public:
    RunEntry();
    ~RunEntry();
    RunEntry(const RunEntry&) = delete;
    RunEntry& operator=(const RunEntry&) = delete;
};
void ExecuteWithRadians(int on);
int ExecuteWithRadiansState();  // 1 while trigonometry works in radians
void SetCPTestMode(int on);
int GetCPTestMode();

using DBPtrHook = void* (*)(int64_t a, int64_t b, void* c, void* d);
void SetUpdateDBPtr(DBPtrHook hook);
void* UpdateDBPtr(int64_t a, int64_t b, void* c, void* d);
void* _UpdateDBPtr(int64_t i, int64_t j, void* c, void* d);

void PrintExecReturn(ExecReturn* r);
void PrintNotifier(PSymbol* s);
void PrintSymbolHistory(PSymbol* s);

// ---- code blocks ----
enum BlockKind { BK_EMPTY = 0, BK_STATEMENT = 1, BK_IF = 2, BK_ELSEIF = 3, BK_ELSE = 4, BK_FOR = 5, BK_WHILE = 6 };

struct CodeBlock {
    int32_t kind;
    CodeBlock* next;
    CompiledCode* code;  // kind 1: the statement; kinds 2, 3, 5, 6: the test
    CodeBlock* body;
    CodeBlock* elseLink;
    CodeBlock* init;
    CodeBlock* post;
};

CodeBlock* CreateCodeBlock(int kind);
ExecReturn* ExecuteBlock(CodeBlock* list);
void FreeCodeBlocks(CodeBlock* list);

// ---- calls of script functions ----
double FCallFunction(FunctionFrame* frame, Value8* args);
int64_t ICallFunction(FunctionFrame* frame, Value8* args);
int CCallFunction(FunctionFrame* frame, Value8* args);
void* PCallFunction(FunctionFrame* frame, Value8* args);
void VCallFunction(FunctionFrame* frame, Value8* args);
// Marks the frame as a script function and gives it the call variant of its return type.
void SetScriptFunctionEntry(FunctionFrame* frame);

}  // namespace interp
