// Interpreter diagnostics and formatted output.
//
// Every message of the interpreter goes through these functions: a fixed prefix, the text,
// a newline, to the process's standard streams or to the hooks an embedding program installs.
// Nothing here ends the process: fatal conditions unwind to the current compilation or call.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>

namespace interp {

union Value8;

// Output hook: receives (the stream the text was meant for, the text).
using WriteProcedure = void (*)(FILE* stream, const char* text);

WriteProcedure RegisterWriteProcedure(WriteProcedure proc);
int cp_logoutput(int fd);
void LogWriteProc(FILE* stream, const char* text);
void EnableDebugPrint(int flag);
int DebugPrintFlag();

// Messages: " *** Error ", eleven blanks, "\n *** WARNING ", "\n *** FYI ".
void ErrorPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void ErrorPrintA(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void WarnPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void InfoPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void cp_errorprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void cp_warnprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

int Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int cp_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Target of Fprintf: a stdio stream, or a script descriptor number (0..65535) given through
// DescriptorTarget().
FILE* DescriptorTarget(int fd);
int Fprintf(FILE* target, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int cp_fprintf(FILE* target, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Bounded formatting into a caller's buffer (never writes more than size bytes).
int Sprintf(char* buffer, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

std::string VFormat(const char* fmt, va_list ap);
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Script printf family. slots[0] is the format, slots[1 + k] the value of argument k and
// slots[31 + k] its descriptor (a PSymbol). Each conversion is checked against its argument's
// type; a mismatch reports a run-time error and stops the formatting before that conversion.
// Returns the length formatted, 0 for a NULL format or too many conversions.
int FormatScriptArgs(std::string& out, const Value8* slots);
// The same into a caller's buffer of the given size (cut to fit, always terminated).
int cp_sprintf__(char* buffer, size_t size, const Value8* slots);

// The script functions printf, fprintf, strdupf and logoutput (argument blocks of 8-byte slots:
// the format, 30 values, 30 descriptors; fprintf's target first).
struct FunctionFrame;
Value8 cp_printf_(FunctionFrame* frame, Value8* slots, int n);
Value8 cp_fprintf_(FunctionFrame* frame, Value8* slots, int n);
Value8 cp_strdupf_(FunctionFrame* frame, Value8* slots, int n);
Value8 cp_logoutput_(FunctionFrame* frame, Value8* slots, int n);

unsigned Timeout(unsigned seconds);
void cp_become_daemon();

// Fatal interpreter conditions (allocation failure, internal checks) do not end the process:
// InterpFault prints the message with the error prefix and unwinds to the nearest operation
// boundary (a compilation, an execution, a call), which then fails in the usual way.
struct InterpFaultError : std::exception {
    const char* what() const noexcept override { return "interpreter fault"; }
};
[[noreturn]] void InterpFault(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace interp
