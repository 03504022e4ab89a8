// Helpers for the interpreter tests: capture of the interpreter's messages and evaluation of one
// expression through parser, compiler and executor.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "interp/code.h"
#include "interp/diag.h"
#include "interp/exec.h"
#include "interp/parse.h"
#include "interp/symbols.h"

namespace interp_test {

using namespace interp;

inline std::string& Captured() {
    static std::string text;
    return text;
}

inline void CaptureProc(FILE* stream, const char* text) {
    Captured() += stream == stderr ? "[err]" : "[out]";
    Captured() += text;
}

// Routes the interpreter's messages into Captured() for the life of the object.
struct CaptureOutput {
    WriteProcedure previous;
    CaptureOutput() : previous(RegisterWriteProcedure(CaptureProc)) { Captured().clear(); }
    ~CaptureOutput() { RegisterWriteProcedure(previous); }
};

struct EvalResult {
    std::string stage;  // "ok", "parse", "resolve", "compile", "exec"
    int error = 0;
    int kind = 0;
    int type = 0;
    Value8 value{};
    std::string messages;
};

inline EvalResult Eval(const std::string& text, SymbolTable* table = nullptr) {
    InitializeGlobalSymbols();
    // An evaluation is an entry of its own, as the host's are: an abort() of an earlier run
    // in this process does not stop it.
    RunEntry entry;
    CaptureOutput capture;
    EvalResult r;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    ExecStackItem* items = ParseString(buffer.data());
    if (items == nullptr) {
        r.stage = "parse";
        r.error = ParseErrorNumber();
        r.messages = Captured();
        return r;
    }
    if (ResolveSymbols(items, table != nullptr ? table : GlobalSymbolTable()) != 0) {
        r.stage = "resolve";
        r.messages = Captured();
        return r;
    }
    CompiledCode* code = CompileExecStack(items);
    if (code == nullptr) {
        r.stage = "compile";
        r.error = CompileErrorNumber();
        r.messages = Captured();
        return r;
    }
    CompiledCode* copy = CopyCompile(code);
    ExecReturn* ret = ExecuteCode(copy);
    if (ret == nullptr) {
        r.stage = "exec";
        r.error = ExecErrorNumber();
    } else {
        r.stage = "ok";
        r.kind = ret->kind;
        r.type = ret->type;
        r.value = ret->value;
    }
    FreeCompile(copy);
    r.messages = Captured();
    return r;
}

// A short text for tables: "int 7", "float 2.5", "char 97", "none", or the failing stage with
// its message.
inline std::string Show(const EvalResult& r) {
    char buf[128];
    if (r.stage == "parse") return std::string("parse: ") + ParseErrString(r.error);
    if (r.stage == "compile") return std::string("compile: ") + CompileErrorString(r.error);
    if (r.stage == "exec") return std::string("exec: ") + ExecErrString(r.error);
    if (r.stage == "resolve") return "resolve";
    if (r.kind == 0) return "none";
    if (r.kind == 1 || r.kind == 2) {
        switch (r.type) {
            case VT_INT:
                snprintf(buf, sizeof buf, "int %lld", static_cast<long long>(r.value.i));
                return buf;
            case VT_FLOAT:
                snprintf(buf, sizeof buf, "float %.15g", r.value.d);
                return buf;
            case VT_CHAR:
                snprintf(buf, sizeof buf, "char %d", static_cast<int>(static_cast<signed char>(r.value.b[0])));
                return buf;
            default:
                break;
        }
    }
    snprintf(buf, sizeof buf, "kind %d type %d", r.kind, r.type);
    return buf;
}

inline std::string EvalShow(const std::string& text, SymbolTable* table = nullptr) { return Show(Eval(text, table)); }

struct Case {
    const char* text;
    const char* expected;
};

inline void CheckTable(const std::vector<Case>& cases, SymbolTable* table = nullptr) {
    for (const Case& c : cases) EXPECT_EQ(EvalShow(c.text, table), c.expected) << "expression: " << c.text;
}

}  // namespace interp_test
