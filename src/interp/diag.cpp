// Diagnostics, output hooks and the checked printf formatter of the script language.
#include "interp/diag.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "interp/exec.h"
#include "interp/lib/syslib.h"
#include "interp/symbols.h"

namespace interp {

namespace {

// Output hook installed by RegisterWriteProcedure. While it is set, messages and printf output
// meant for stdout or stderr go to it instead of to the stream.
WriteProcedure g_outProc = nullptr;  // slot 0
WriteProcedure g_logProc = nullptr;  // slot 1
// Descriptor that LogWriteProc writes to, or -1 when there is none. cp_logoutput sets it together
// with g_logProc.
int g_logFd = -1;
// Only stored and read back through EnableDebugPrint and DebugPrintFlag.
int g_debug = 0;

// Any pointer value up to 65535 counts as a script descriptor number rather than a FILE*. For
// example, DescriptorTarget(3) yields the pointer value 3, which this accepts and DescriptorOf
// turns back into 3.
bool IsDescriptor(FILE* target) { return reinterpret_cast<uintptr_t>(target) <= 65535; }
int DescriptorOf(FILE* target) { return static_cast<int>(reinterpret_cast<uintptr_t>(target)); }
// Only these two streams are ever routed to the hooks; any other stream is written directly.
bool IsStdStream(FILE* target) { return target == stdout || target == stderr; }

// One message: straight to the stream, or as one line to the output hook; and to the log hook.
void Message(const char* prefix, FILE* stream, const char* fmt, va_list ap) {
    std::string text;
    bool built = false;
    // Builds the whole line once, as prefix, text and newline, so both hooks receive identical
    // text. It formats from a va_copy so that ap stays usable for the other path.
    auto build = [&]() {
        if (built) return;
        va_list cp;
        va_copy(cp, ap);
        text = prefix;
        if (fmt != nullptr) text += VFormat(fmt, cp);
        text += '\n';
        va_end(cp);
        built = true;
    };
    // With no output hook, the pieces go straight to the stream. The flush keeps error and normal
    // output in order when both go to a terminal.
    if (g_outProc == nullptr) {
        fputs(prefix, stream);
        if (fmt != nullptr) {
            va_list cp;
            va_copy(cp, ap);
            vfprintf(stream, fmt, cp);
            va_end(cp);
        }
        fputc('\n', stream);
        fflush(stream);
    } else {
        // A hook always receives one complete line, including the prefix and the trailing newline.
        build();
        g_outProc(stream, text.c_str());
    }
    // The log hook gets the same line whichever path printed it.
    if (g_logProc != nullptr) {
        build();
        g_logProc(stream, text.c_str());
    }
}

}  // namespace

// First formats into a 512-byte stack buffer, since vsnprintf returns the full length it needed.
// Only longer text triggers a second pass into an exact-size string. For example, a 600-character
// result gives n = 600, which is 512 or more, so a 601-byte string is formatted and then cut back
// to 600.
std::string VFormat(const char* fmt, va_list ap) {
    char small[512];
    va_list cp;
    // Formats from a copy so the caller's ap is not consumed; the second pass and callers such as
    // Message reuse it.
    va_copy(cp, ap);
    int n = vsnprintf(small, sizeof small, fmt, cp);
    va_end(cp);
    // A formatting error yields an empty string rather than a failure.
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    // The extra byte holds the terminator that vsnprintf always writes.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    va_copy(cp, ap);
    vsnprintf(&out[0], out.size(), fmt, cp);
    va_end(cp);
    // Drops the terminator slot so that size() equals the text length.
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormat(fmt, ap);
    va_end(ap);
    return s;
}

// Returns the previous hook so that a caller can restore it. Passing nullptr brings back direct
// stream output.
WriteProcedure RegisterWriteProcedure(WriteProcedure proc) {
    WriteProcedure old = g_outProc;
    g_outProc = proc;
    return old;
}

// A non-negative descriptor installs LogWriteProc as the log hook, and a negative one removes it.
// The previous descriptor is returned, which is -1 when logging was off.
int cp_logoutput(int fd) {
    int old = g_logFd;
    g_logProc = fd >= 0 ? LogWriteProc : nullptr;
    g_logFd = fd;
    return old;
}

// The stream argument is ignored: every logged text goes to g_logFd through cp_write. A null or
// empty text writes nothing.
void LogWriteProc(FILE*, const char* text) {
    if (g_logFd >= 0 && text != nullptr && *text != '\0')
        cp_write(g_logFd, text, static_cast<long>(strlen(text)), nullptr);
}

void EnableDebugPrint(int flag) { g_debug = flag; }
int DebugPrintFlag() { return g_debug; }

// Defines a variadic message function that passes its arguments to Message with a fixed prefix and
// stream.
#define INTERP_MESSAGE(name, prefix, stream) \
    void name(const char* fmt, ...) {        \
        va_list ap;                          \
        va_start(ap, fmt);                   \
        Message(prefix, stream, fmt, ap);    \
        va_end(ap);                          \
    }
// Errors go to stderr, while warnings and notes go to stdout and start with a blank line.
// ErrorPrintA's blank prefix is as wide as " *** Error ", so its continuation lines line up under
// the error text.
INTERP_MESSAGE(ErrorPrint, " *** Error ", stderr)
INTERP_MESSAGE(cp_errorprintf, " *** Error ", stderr)
INTERP_MESSAGE(ErrorPrintA, "           ", stderr)
INTERP_MESSAGE(WarnPrint, "\n *** WARNING ", stdout)
INTERP_MESSAGE(cp_warnprintf, "\n *** WARNING ", stdout)
INTERP_MESSAGE(InfoPrint, "\n *** FYI ", stdout)
#undef INTERP_MESSAGE

[[noreturn]] void InterpFault(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    Message(" *** Error ", stderr, fmt, ap);
    va_end(ap);
    // ExecuteCode catches this exception and turns it into EXEC_INTERNAL, so the fault ends only
    // the current run.
    throw InterpFaultError();
}

namespace {

// Each destination formats from its own va_copy. When a log hook exists, the returned length is
// the formatted text's length, which replaces whatever vfprintf or the output hook path reported.
int VPrintf(const char* fmt, va_list ap) {
    int len = 0;
    if (g_outProc != nullptr) {
        va_list cp;
        va_copy(cp, ap);
        std::string text = VFormat(fmt, cp);
        va_end(cp);
        g_outProc(stdout, text.c_str());
        len = static_cast<int>(text.size());
    } else {
        va_list cp;
        va_copy(cp, ap);
        // vfprintf returns a negative count on a write error; that value is returned unless the
        // log hook path overrides it.
        len = vfprintf(stdout, fmt, cp);
        va_end(cp);
    }
    if (g_logProc != nullptr) {
        va_list cp;
        va_copy(cp, ap);
        std::string text = VFormat(fmt, cp);
        va_end(cp);
        g_logProc(stdout, text.c_str());
        len = static_cast<int>(text.size());
    }
    return len;
}

// Formats once up front and then routes the text. Descriptor numbers go through cp_write, real
// streams through fwrite, and the standard ones to the hooks when these are set.
int VFprintf(FILE* target, const char* fmt, va_list ap) {
    int result = 0;
    std::string text;
    {
        va_list cp;
        va_copy(cp, ap);
        text = VFormat(fmt, cp);
        va_end(cp);
    }
    if (IsDescriptor(target)) {
        // A descriptor number: 1 and 2 are the standard streams when a hook takes them.
        int fd = DescriptorOf(target);
        // Descriptors 1 and 2 stand for stdout and stderr only while an output hook exists.
        // Otherwise, and for every other descriptor, the text goes to cp_write and its return
        // value becomes the result.
        if (g_outProc != nullptr && (fd == 1 || fd == 2))
            g_outProc(fd == 1 ? stdout : stderr, text.c_str()), result = static_cast<int>(text.size());
        else
            result = static_cast<int>(cp_write(fd, text.c_str(), static_cast<long>(text.size()), nullptr));
        // Only text for descriptors 1 and 2 is copied to the log.
        if (g_logProc != nullptr && (fd == 1 || fd == 2)) g_logProc(fd == 1 ? stdout : stderr, text.c_str());
        return result;
    }
    // A real stream other than stdout or stderr always gets fwrite plus a flush, and the result is
    // the byte count fwrite reports.
    if (g_outProc != nullptr && IsStdStream(target)) {
        g_outProc(target, text.c_str());
        result = static_cast<int>(text.size());
    } else {
        result = static_cast<int>(fwrite(text.data(), 1, text.size(), target));
        fflush(target);
    }
    // Logging a standard stream sets the result to the full text length.
    if (g_logProc != nullptr && IsStdStream(target)) {
        g_logProc(target, text.c_str());
        result = static_cast<int>(text.size());
    }
    return result;
}

}  // namespace

// Printf and cp_printf behave identically; both pass straight to VPrintf.
int Printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = VPrintf(fmt, ap);
    va_end(ap);
    return n;
}

int cp_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = VPrintf(fmt, ap);
    va_end(ap);
    return n;
}

// A negative descriptor becomes 65535, which is still inside IsDescriptor's range. So
// DescriptorTarget(-1) is handled as descriptor 65535 rather than as a null stream.
FILE* DescriptorTarget(int fd) { return reinterpret_cast<FILE*>(static_cast<uintptr_t>(fd < 0 ? 65535 : fd)); }

int Fprintf(FILE* target, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = VFprintf(target, fmt, ap);
    va_end(ap);
    return n;
}

int cp_fprintf(FILE* target, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = VFprintf(target, fmt, ap);
    va_end(ap);
    return n;
}

// Returns vsnprintf's count, which is the length the full text needs. This can exceed size when
// the output was cut. A null buffer or a zero size returns 0 without formatting.
int Sprintf(char* buffer, size_t size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = buffer != nullptr && size > 0 ? vsnprintf(buffer, size, fmt, ap) : 0;
    va_end(ap);
    return n;
}

// sleep returns the seconds still left when it is interrupted, and 0 otherwise.
unsigned Timeout(unsigned seconds) { return sleep(seconds); }
void cp_become_daemon() {}

// ---- the checked formatter of the script printf family ----

namespace {

// Matches the argument block: 30 value slots at slots[1..30] and 30 descriptor slots at
// slots[31..60].
constexpr int MAX_CONVERSIONS = 30;
// Longest accepted specifier text, counted from '%' through the conversion letter.
constexpr int MAX_SPEC = 31;
// Both the width and the precision are checked against this limit.
constexpr long MAX_WIDTH = 4096;  // keeps one conversion from asking for unbounded output

// Copies literal text and collapses each "%%" into one '%', so "a%%b" becomes "a%b".
void AppendLiteral(std::string& out, const char* from, const char* to) {
    for (const char* p = from; p < to; ++p) {
        out += *p;
        if (*p == '%' && p + 1 < to && p[1] == '%') ++p;
    }
}

// Accepts a char array whose elements are non-pointer constants or variables. It also accepts a
// char pointer or string symbol at pointer level 1 or -1.
bool IsCharText(const PSymbol* d) {
    if (d->kind == SK_ARRAY) {
        const ArrayDef* a = d->adef;
        return a != nullptr && (a->element.kind == SK_CONST || a->element.kind == SK_VAR) &&
               a->element.vtype == VT_CHAR && a->element.ptrLevel == 0;
    }
    return (d->kind == SK_POINTER || d->kind == SK_STRING) && d->vtype == VT_CHAR &&
           (d->ptrLevel == 1 || d->ptrLevel == -1);
}

// True for a non-pointer constant or variable of either value type. Passing the same type twice
// checks for that single type.
bool IsScalarOf(const PSymbol* d, int vt1, int vt2) {
    return (d->kind == SK_CONST || d->kind == SK_VAR) && d->ptrLevel == 0 && (d->vtype == vt1 || d->vtype == vt2);
}

}  // namespace

// Works in two passes. The first records where each conversion starts, and the second appends
// literal text and each type-checked conversion in turn. A bad or mismatched conversion stops the
// work and returns the text built so far, while too many conversions clears it and returns 0.
int FormatScriptArgs(std::string& out, const Value8* slots) {
    out.clear();
    // slots[0] carries the format string.
    const char* fmt = slots != nullptr ? static_cast<const char*>(slots[0].p) : nullptr;
    if (fmt == nullptr) return 0;

    const char* conv[MAX_CONVERSIONS];
    int nconv = 0;
    // "%%" is skipped as literal text. Every other '%' counts as a conversion, even one at the
    // very end, whose letter is then '\0' and is rejected below.
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        // The 31st conversion aborts with an empty result, so the callers print nothing at all.
        if (nconv == MAX_CONVERSIONS) {
            ErrorPrint("Too many format specifiers in call to cp_sprintf_");
            out.clear();
            return 0;
        }
        conv[nconv++] = p;
    }

    const char* pos = fmt;
    for (int k = 0; k < nconv; ++k) {
        AppendLiteral(out, pos, conv[k]);
        // Flags, width, precision and length, rebuilt in canonical order for the platform formatter.
        const char* p = conv[k] + 1;
        bool sharp = false, minus = false, dot = false;
        std::string width, prec;
        int longs = 0;
        // Flags, digits, 'l' and 'u' are accepted in any order. Digits before a '.' build the
        // width and digits after it build the precision. So "%8-d" is rebuilt as "%-8d", a leading
        // 0 stays in the width as in "%05d", and 'u' is consumed but otherwise ignored. Flags such
        // as '+' or a space stop the scan and are reported as invalid.
        while (*p && strchr("#-.0123456789lu", *p) != nullptr) {
            if (*p == '#')
                sharp = true;
            else if (*p == '-')
                minus = true;
            else if (*p == '.')
                dot = true;
            else if (*p == 'l')
                ++longs;
            else if (*p >= '0' && *p <= '9')
                (dot ? prec : width) += *p;
            ++p;
        }
        char c = *p;
        // When the letter is '\0', the precision of 0 prints nothing for the offending character.
        // The output keeps the literal text up to this conversion.
        if (c == '\0' || strchr("cdefgosxDEFGX", c) == nullptr) {
            ErrorPrint("Invalid character '%.*s' found in format specifier", c != '\0' ? 1 : 0, p);
            return static_cast<int>(out.size());
        }
        // Length from '%' through the conversion letter, for example 6 for "%-8.3f".
        size_t specLen = static_cast<size_t>(p - conv[k]) + 1;
        // A width or precision of, for example, 5000 is rejected even though the specifier itself
        // is short. This error does not set an execution error, unlike a mismatch.
        if (specLen > static_cast<size_t>(MAX_SPEC) ||
            (!width.empty() && strtol(width.c_str(), nullptr, 10) > MAX_WIDTH) ||
            (!prec.empty() && strtol(prec.c_str(), nullptr, 10) > MAX_WIDTH)) {
            ErrorPrint("Invalid format specifier \"%.*s\" found", MAX_SPEC, conv[k]);
            return static_cast<int>(out.size());
        }
        // Argument k takes its value from slots[1 + k] and its descriptor from slots[31 + k].
        const Value8& v = slots[1 + k];
        const PSymbol* d = static_cast<const PSymbol*>(slots[31 + k].p);
        // A missing descriptor counts as a mismatch.
        bool ok = d != nullptr;
        if (ok) {
            // Integer conversions need an int or char scalar, %s needs char text, and every float
            // letter (e, f, g and their capitals) needs a float scalar.
            switch (c) {
                case 'c':
                case 'd':
                case 'D':
                case 'o':
                case 'x':
                case 'X':
                    ok = IsScalarOf(d, VT_INT, VT_CHAR);
                    break;
                case 's':
                    ok = IsCharText(d);
                    break;
                default:
                    ok = IsScalarOf(d, VT_FLOAT, VT_FLOAT);
                    break;
            }
        }
        // Setting EXEC_FORMAT_MISMATCH matters beyond the message: the executor checks g_execErr
        // after a call returns, so the calling run ends with this error.
        if (!ok) {
            ErrorPrint("Format \"%.*s\" does not match argument %d", static_cast<int>(specLen), conv[k], k + 1);
            SetExecError(EXEC_FORMAT_MISMATCH);
            return static_cast<int>(out.size());
        }
        // The specifier is rebuilt without 'l' or 'u'; each case below appends the length modifier
        // and letter the platform formatter needs.
        std::string spec = "%";
        if (sharp) spec += '#';
        if (minus) spec += '-';
        spec += width;
        if (dot) spec += "." + prec;
        // A char argument lives in byte 0 of its slot and is read as a signed char.
        bool isChar = d->vtype == VT_CHAR && (d->kind == SK_CONST || d->kind == SK_VAR);
        switch (c) {
            case 'c':
                spec += 'c';
                // Byte 0 is sign-extended to int, so a stored 0x41 prints as 'A'.
                out += Format(spec.c_str(), static_cast<int>(static_cast<signed char>(v.b[0])));
                break;
            case 'd':
            case 'D':
                // A char is printed as its signed value. An 'l' or the letter 'D' prints the whole
                // 64-bit value, while plain %d prints it converted to int.
                if (isChar)
                    out += Format((spec + "d").c_str(), static_cast<int>(static_cast<signed char>(v.b[0])));
                else if (longs > 0 || c == 'D')
                    out += Format((spec + "lld").c_str(), static_cast<long long>(v.i));
                else
                    out += Format((spec + "d").c_str(), static_cast<int>(v.i));
                break;
            case 'o':
            case 'x':
            case 'X': {
                // Keeping the letter itself preserves the lowercase or uppercase hex digits of x
                // and X.
                std::string conv1(1, c);
                // A char is sign-extended before the unsigned conversion, so the byte 0xFF becomes
                // -1 and then 4294967295, and "%x" prints ffffffff.
                if (isChar)
                    out += Format((spec + conv1).c_str(),
                                  static_cast<unsigned>(static_cast<int>(static_cast<signed char>(v.b[0]))));
                else if (longs > 0)
                    out += Format((spec + "ll" + conv1).c_str(), static_cast<unsigned long long>(v.i));
                else
                    out += Format((spec + conv1).c_str(), static_cast<unsigned>(v.i));
                break;
            }
            case 's':
                // A null string pointer prints as "(null)" instead of being passed to the
                // formatter.
                out += Format((spec + "s").c_str(), v.p != nullptr ? static_cast<const char*>(v.p) : "(null)");
                break;
            default:
                // Every float letter reaches this case, and appending c keeps its exact case, for
                // example "%.2E".
                out += Format((spec + c).c_str(), v.d);
                break;
        }
        // The next literal run starts just after the conversion letter.
        pos = p + 1;
    }
    // Appends the literal text after the last conversion, with "%%" collapsed as well.
    AppendLiteral(out, pos, pos + strlen(pos));
    return static_cast<int>(out.size());
}

// Returns the formatted length even when nothing is printed. The text is passed as a "%s" argument
// so that any '%' it contains is not read again as a conversion.
Value8 cp_printf_(FunctionFrame*, Value8* slots, int) {
    std::string text;
    Value8 r;
    r.i = FormatScriptArgs(text, slots);
    if (!text.empty()) Printf("%s", text.c_str());
    return r;
}

// slots[0] is the target and the format block starts at slots[1]. The target must be a descriptor
// number or a stream that cp_isstream accepts; otherwise the result is -1.
Value8 cp_fprintf_(FunctionFrame*, Value8* slots, int) {
    Value8 r;
    r.i = -1;
    if (slots == nullptr) return r;
    FILE* target = static_cast<FILE*>(slots[0].p);
    if (!IsDescriptor(target) && !cp_isstream(target)) {
        ErrorPrint("fprintf: not a stream");
        SetExecError(EXEC_NULL_TARGET);
        return r;
    }
    std::string text;
    int len = FormatScriptArgs(text, slots + 1);
    // Empty text returns the formatted length (0) without writing; otherwise the result is
    // Fprintf's count.
    r.i = text.empty() ? len : Fprintf(target, "%s", text.c_str());
    return r;
}

// The result comes from strdup, so the caller releases it with free. Text cut short by a format
// error is still duplicated.
Value8 cp_strdupf_(FunctionFrame*, Value8* slots, int) {
    std::string text;
    Value8 r;
    r.p = nullptr;
    if (FormatScriptArgs(text, slots) < 0) return r;
    r.p = strdup(text.c_str());
    return r;
}

// Without an argument block the descriptor is -1, which turns logging off. The previous descriptor
// is returned.
Value8 cp_logoutput_(FunctionFrame*, Value8* slots, int) {
    Value8 r;
    r.i = cp_logoutput(slots != nullptr ? static_cast<int>(slots[0].i) : -1);
    return r;
}

// Copies at most size - 1 bytes and always terminates the buffer. The full formatted length is
// returned, so size 4 with "hello" stores "hel" and returns 5.
int cp_sprintf__(char* buffer, size_t size, const Value8* slots) {
    if (buffer == nullptr || size == 0) return 0;
    std::string out;
    int n = FormatScriptArgs(out, slots);
    size_t keep = out.size() < size ? out.size() : size - 1;
    memcpy(buffer, out.data(), keep);
    buffer[keep] = '\0';
    return n;
}

}  // namespace interp
