// Diagnostics with their prefixes and output hooks, and the checked printf formatter.
#include <string>

#include "support/interp_test_util.h"

namespace interp_test {
namespace {

// Accumulates everything the hook receives; tests clear it before use.
std::string g_log;
// Tags each chunk by stream: stderr gives "[err]", every other stream, including descriptor
// targets, gives "[out]".
void LogProc(FILE* stream, const char* text) {
    g_log += stream == stderr ? "[err]" : "[out]";
    g_log += text;
}

TEST(InterpDiag, PrefixesWithoutHooks) {
    // Registering null removes any hook so text reaches the real streams; the previous hook is
    // returned and restored at the end.
    WriteProcedure old = RegisterWriteProcedure(nullptr);
    testing::internal::CaptureStderr();
    ErrorPrint("x=%d", 3);
    ErrorPrintA("more");
    // ErrorPrintA continues the previous error on a new line indented by 11 spaces, the width of "
    // *** Error ".
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " *** Error x=3\n           more\n");
    testing::internal::CaptureStdout();
    WarnPrint("w");
    InfoPrint("i");
    // Warnings and notes go to standard output, each preceded by an empty line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n *** WARNING w\n\n *** FYI i\n");
    RegisterWriteProcedure(old);
}

TEST(InterpDiag, OutputProcedureTakesWholeLines) {
    g_log.clear();
    // With a hook installed nothing reaches the real streams; each print call hands the hook one
    // chunk.
    WriteProcedure old = RegisterWriteProcedure(LogProc);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ErrorPrint("e%d", 1);
    WarnPrint("w");
    Printf("p%s", "q");
    Fprintf(stderr, "f");
    Fprintf(DescriptorTarget(1), "d1");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g_log, "[err] *** Error e1\n[out]\n *** WARNING w\n[out]pq[err]f[out]d1");
    // Re-registering returns the hook just replaced, confirming LogProc was the one installed.
    EXPECT_EQ(RegisterWriteProcedure(old), LogProc);
}

TEST(InterpDiag, LogDescriptorGetsEverythingToo) {
    WriteProcedure old = RegisterWriteProcedure(nullptr);
    // cp_logoutput returns the previous log descriptor: -1 when none was set, then 1 when it is
    // switched off again.
    EXPECT_EQ(cp_logoutput(1), -1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ErrorPrint("logged");
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, " *** Error logged\n");
    EXPECT_EQ(out, " *** Error logged\n");  // the log descriptor is standard output here
    EXPECT_EQ(cp_logoutput(-1), 1);
    RegisterWriteProcedure(old);
}

// Slots of the script printf family: the format, 30 values, 30 descriptors.
struct Args {
    // Slot 0 holds the format, slots 1 to 30 the values and slots 31 to 60 pointers to their
    // descriptors.
    Value8 slots[61] = {};
    PSymbol descs[30] = {};
    // Number of arguments added; argument i lives in slots[i] and is described through slots[30 +
    // i].
    int n = 0;
    explicit Args(const char* format) { slots[0].p = const_cast<char*>(format); }
    Args& Int(int64_t v) { return Add(SK_CONST, VT_INT, 0).Set(v); }
    Args& Float(double v) {
        Add(SK_CONST, VT_FLOAT, 0);
        slots[n].d = v;
        return *this;
    }
    Args& Char(char c) {
        Add(SK_CONST, VT_CHAR, 0);
        // A char is stored in the first byte of its slot.
        slots[n].b[0] = static_cast<unsigned char>(c);
        return *this;
    }
    Args& Text(const char* s) {
        Add(SK_POINTER, VT_CHAR, 1);
        slots[n].p = const_cast<char*>(s);
        return *this;
    }
    // n is raised before use, so the first argument lands in slots[1] and its descriptor pointer
    // in slots[31].
    Args& Add(int kind, int vtype, int level) {
        ++n;
        PSymbol& d = descs[n - 1];
        d.kind = kind;
        d.vtype = vtype;
        d.ptrLevel = level;
        slots[30 + n].p = &d;
        return *this;
    }
    Args& Set(int64_t v) {
        slots[n].i = v;
        return *this;
    }
};

// FormatScriptArgs returns the output length, which is passed out through len when asked for.
std::string FormatArgs(const Args& a, int* len = nullptr) {
    std::string out;
    int n = FormatScriptArgs(out, a.slots);
    if (len != nullptr) *len = n;
    return out;
}

TEST(InterpDiag, FormatChecker) {
    // Width 5 with 2 decimals turns 3.14159 into " 3.14", and "%%" adds a single percent sign.
    EXPECT_EQ(FormatArgs(Args("%5.2f%%").Float(3.14159)), " 3.14%");
    EXPECT_EQ(FormatArgs(Args("[%d|%x|%c|%s]").Int(42).Int(255).Char('z').Text("hi")), "[42|ff|z|hi]");
    EXPECT_EQ(FormatArgs(Args("%ld").Int(1LL << 40)), "1099511627776");
    // A char argument under %d prints its code, 65 for 'A'.
    EXPECT_EQ(FormatArgs(Args("%d").Char('A')), "65");
    EXPECT_EQ(FormatArgs(Args("%s").Text(nullptr)), "(null)");
    EXPECT_EQ(FormatArgs(Args("no conversions %%")), "no conversions %");
    EXPECT_EQ(FormatArgs(Args("%-4d|").Int(7)), "7   |");

    CaptureOutput capture;
    int len = -1;
    // An invalid specifier stops output where it starts; len is 1, the length of "a".
    EXPECT_EQ(FormatArgs(Args("a%ib").Int(1), &len), "a");
    EXPECT_EQ(len, 1);
    EXPECT_EQ(FormatArgs(Args("%p").Int(1)), "");
    EXPECT_EQ(FormatArgs(Args("%+d").Int(1)), "");
    // A lone percent at the end reports an empty character.
    EXPECT_EQ(FormatArgs(Args("x%")), "x");
    EXPECT_EQ(FormatArgs(Args("%2$d").Int(1)), "");     // no argument positions
    EXPECT_EQ(FormatArgs(Args("%99999d").Int(1)), "");  // no unbounded width
    EXPECT_EQ(Captured(),
              "[err] *** Error Invalid character 'i' found in format specifier\n"
              "[err] *** Error Invalid character 'p' found in format specifier\n"
              "[err] *** Error Invalid character '+' found in format specifier\n"
              "[err] *** Error Invalid character '' found in format specifier\n"
              "[err] *** Error Invalid character '$' found in format specifier\n"
              "[err] *** Error Invalid format specifier \"%99999d\" found\n");

    // Thirty %d conversions over the values 0 to 9 repeated, the most a format may hold.
    std::string thirty, thirtyOne;
    Args a30("");
    for (int i = 0; i < 30; ++i) {
        thirty += "%d";
        a30.Int(i % 10);
    }
    a30.slots[0].p = const_cast<char*>(thirty.c_str());
    EXPECT_EQ(FormatArgs(a30), "012345678901234567890123456789");
    thirtyOne = thirty + "%d";
    a30.slots[0].p = const_cast<char*>(thirtyOne.c_str());
    // Earlier messages are dropped so only the error from the next call is compared.
    Captured().clear();
    // With 31 specifiers the whole output is refused: nothing printed and a length of 0.
    EXPECT_EQ(FormatArgs(a30, &len), "");
    EXPECT_EQ(len, 0);
    EXPECT_EQ(Captured(), "[err] *** Error Too many format specifiers in call to cp_sprintf_\n");
}

// Each conversion is checked against its argument: a mismatch prints nothing of it and is a
// run-time error.
TEST(InterpDiag, FormatMismatchIsAnError) {
    CaptureOutput capture;
    // A mismatch sets the execution error, so it is reset to EXEC_OK before each check.
    SetExecError(EXEC_OK);
    // Output stops at the mismatched conversion: "a=1 b=" is kept and argument 2 is not printed.
    EXPECT_EQ(FormatArgs(Args("a=%d b=%f").Int(1).Int(2)), "a=1 b=");
    EXPECT_EQ(ExecErrorNumber(), EXEC_FORMAT_MISMATCH);
    EXPECT_EQ(Captured(), "[err] *** Error Format \"%f\" does not match argument 2\n");
    SetExecError(EXEC_OK);
    EXPECT_EQ(FormatArgs(Args("%s").Int(1234)), "");
    EXPECT_EQ(ExecErrorNumber(), EXEC_FORMAT_MISMATCH);
    SetExecError(EXEC_OK);
    EXPECT_EQ(FormatArgs(Args("%d").Float(1.5)), "");
    EXPECT_EQ(FormatArgs(Args("%d %d").Int(1)), "1 ");  // a missing argument
    SetExecError(EXEC_OK);
    char buf[8];
    // The return value is the full length 10 although the 8-byte buffer holds only 7 characters
    // and the terminator.
    EXPECT_EQ(cp_sprintf__(buf, sizeof buf, Args("%s").Text("0123456789").slots), 10);
    EXPECT_STREQ(buf, "0123456");  // cut to the buffer
}

}  // namespace
}  // namespace interp_test
