// Expressions through parser, compiler and executor: literals, operator precedence and
// associativity, conversions, inline functions and the errors of each stage.
#include "interp/gamma.h"
#include "support/interp_test_util.h"

namespace interp_test {
namespace {

TEST(InterpExpr, LiteralsOfEveryType) {
    // Each row pairs an expression with the expected "type value" or "stage: message"; 017 is
    // octal, '\101' is read as decimal 101 while '\0101' is octal 101, that is 65, and '^C' or
    // '^c' is a control character.
    CheckTable({
        {"10", "int 10"},        {"0x1F", "int 31"},
        {"017", "int 15"},       {"-0x10", "int -16"},
        {"0", "int 0"},          {"+5", "int 5"},
        {"1.", "float 1"},       {".5", "float 0.5"},
        {"1e3", "float 1000"},   {"1.5E-2", "float 0.015"},
        {"2.5d2", "float 250"},  {"'a'", "char 97"},
        {"'\\n'", "char 10"},    {"'\\65'", "char 65"},
        {"'\\0101'", "char 65"}, {"'\\101'", "char 101"},
        {"'^C'", "char 3"},      {"'^c'", "char 3"},
        {"'\\e'", "char 27"},    {"'^'", "char 94"},
        {"*\"abc\"", "char 97"}, {"PI", "float 3.14159265358979"},
        {"MODE", "int 0"},       {"OBJ_NODE", "int 19"},
    });
    // A string literal has kind 3 and its escapes are already converted.
    EvalResult s = Eval("\"a\\tb\"");
    ASSERT_EQ(s.stage, "ok");
    EXPECT_EQ(s.kind, 3);
    EXPECT_STREQ(static_cast<const char*>(s.value.p), "a\tb");
}

TEST(InterpExpr, MalformedLiterals) {
    // Only a lowercase 0x prefix is accepted, 9 is not an octal digit, and a lone sign reads as an
    // incomplete number.
    CheckTable({
        {"0X1F", "parse: Invalid trailing character in number"},
        {"019", "parse: Invalid trailing character in number"},
        {".", "parse: Incomplete floating point number"},
        {".e5", "parse: Exponent present without base"},
        {"1e", "parse: Incomplete floating point number"},
        {"1ex", "parse: Invalid character in exponent"},
        {"1.5x", "parse: Invalid trailing character in number"},
        {"'ab'", "parse: Conversion to char failed"},
        {"'\\q'", "parse: Conversion to char failed"},
        {"'^1'", "parse: Conversion to char failed"},
        {"'a", "parse: No matching double-quote"},
        {"\"abc", "parse: No matching double-quote"},
        {"-", "parse: Incomplete floating point number"},
    });
}

// Every binary operator has a level of its own except "*" with "/" and "+" with "-"; each level
// binds left to right, and a chain of assignments to the right.
TEST(InterpExpr, PrecedenceAndAssociativity) {
    CheckTable({
        {"1+2*3", "int 7"},       {"2*3+4*5", "int 26"},       {"10-4-3", "int 3"},
        {"100/10/5", "int 2"},    {"2*3%2", "int 2"},        // % binds tighter than *
        {"(2*3)%2", "int 0"},     {"2**3*2", "float 16"},    // ** binds tighter than *
        {"2*2**3", "float 16"},   {"7%4**2", "float 9"},     // % binds tighter than **
        {"2**3**2", "float 64"},                             // left to right: (2**3)**2
        {"-2 ** 2", "float 4"},                              // the sign belongs to the literal
        {"1 < 2 <= 1", "int 1"},                             // (1<2) <= 1
        {"1 <= 2 < 1", "int 0"},                             // 1 <= (2<1)
        {"1 == 1 != 0", "int 1"}, {"2 != 1 == 0", "int 1"},  // 2 != (1==0); left to right would give 0
        {"3 & 1 == 1", "int 1"},                             // & binds tighter than ==
        {"1 << 2 ^ 1", "int 5"},                             // << binds tighter than ^
        {"1 ^ 3 & 1", "int 0"},                              // ^ binds tighter than &: (1^3)&1
        {"6 & 3 | 8", "int 10"},  {"4 | 1 % 3", "int 2"},    // | binds tighter than %: (4|1)%3
        {"8 >> 1 >> 1", "int 2"}, {"1 << 3 >> 1", "int 4"},    {"2 > 1 >= 1", "int 1"},
        {"1 || 0 && 0", "int 1"},  // && binds tighter than ||
        {"0 && 0 || 1", "int 1"}, {"1 - 2 < 0 == 1", "int 1"}, {"1 + 2 == 3", "int 1"},
        {"a - -1", "resolve"},
    });
}

TEST(InterpExpr, ArithmeticAndConversions) {
    // Integer division truncates toward zero, % always gives an int, chars take part as their
    // codes ('a'+'b' is 97+98 = 195) and integer overflow wraps to the lowest value.
    CheckTable({
        {"7/2", "int 3"},
        {"-7/2", "int -3"},
        {"1/2", "int 0"},
        {"1.0/2", "float 0.5"},
        {"7.0/0", "float inf"},
        {"'a'*2.5", "float 242.5"},
        {"2.5*'A'", "float 162.5"},
        {"'a'+'b'", "int 195"},
        {"7.5%'b'", "int 7"},
        {"-7%3", "int -1"},
        {"2 ** -1", "float 0.5"},
        {"-'a'", "int -97"},
        {"~5", "int -6"},
        {"!0", "int 1"},
        {"!2.5", "int 0"},
        {"!'a'", "int 0"},
        {"9223372036854775807+1", "int -9223372036854775808"},
        {"1 < 2.5", "int 1"},
        {"2.5 == 2", "int 0"},
        {"'a' == 97", "int 1"},
    });
}

TEST(InterpExpr, ShortCircuit) {
    // The right operand is skipped once the left decides, so "0 && 1/0" gives 0 with no division
    // error.
    CheckTable({
        {"1 && 0", "int 0"},
        {"1 && 2", "int 1"},
        {"1 || 0", "int 1"},
        {"0 && 1/0", "int 0"},
        {"1 || 1/0", "int 1"},
        {"1 && 1/0", "exec: Integer division by zero"},
        {"2.5 && 1", "int 1"},
        {"0.0 || 0", "int 0"},
        {"-0.0 || 0", "int 0"},
        {"'a' && 1", "int 1"},
        {"NULL || 0", "int 0"},
        {"(1 && 0) || (2 && 3)", "int 1"},
    });
}

TEST(InterpExpr, InlineFunctions) {
    // Angles are in degrees here, so sin(90) is 1 and asin(1) is 90; log(0) gives -1e+30 and
    // int(1e300) is clamped to the largest int.
    ExecuteWithRadians(0);
    CheckTable({
        {"int(2.7)", "int 2"},
        {"int(-2.7)", "int -2"},
        {"nint(2.5)", "int 2"},
        {"nint(-3.0)", "int -3"},
        {"anint(2.5)", "float 2"},
        {"aint(-2.7)", "float -2"},
        {"float(3)", "float 3"},
        {"float('a')", "float 97"},
        {"abs(-3)", "int 3"},
        {"abs(-2.5)", "float 2.5"},
        {"mod(7,3)", "int 1"},
        {"sign(3,-1)", "int -3"},
        {"sign(3,-1.0)", "float -3"},
        {"sign(-3.5,2)", "float 3.5"},
        {"max(1,2)", "int 2"},
        {"max(1,2.5)", "float 2.5"},
        {"min(1.5,2)", "float 1.5"},
        {"min('a',3)", "int 3"},
        {"sqrt(16)", "float 4"},
        {"exp(0)", "float 1"},
        {"pow(2,10)", "float 1024"},
        {"log(0)", "float -1e+30"},
        {"log10(1000)", "float 3"},
        {"sin(90)", "float 1"},
        {"asin(1)", "float 90"},
        {"atan2(1,1)", "float 45"},
        {"sec(0)", "float 1"},
        {"csc(0)", "float 0"},
        {"cnd(0)", "float 0.5"},
        {"sinh(0)", "float 0"},
        {"acosh(1)", "float 0"},
        {"int(1e300)", "int 9223372036854775807"},
        {"sin(1,2)", "compile: Wrong number of function arguments"},
        {"mod(1)", "compile: Wrong number of function arguments"},
        {"sqrt(\"x\")", "compile: Expecting a number"},
    });
    // Switches to radians for three checks, then back to degrees so later tests see the default.
    ExecuteWithRadians(1);
    EXPECT_EQ(EvalShow("sin(PI/2)"), "float 1");
    EXPECT_EQ(EvalShow("asin(1)"), "float 1.5707963267949");
    EXPECT_EQ(EvalShow("sec(0)"), "float 1");
    ExecuteWithRadians(0);
}

TEST(InterpExpr, NormalDistribution) {
    // cnd is the standard normal distribution: 0.5 at 0, about 0.8413447 at 1 and nearly 0 at -8.
    EXPECT_EQ(EvalShow("cnd(0)"), "float 0.5");
    EvalResult lo = Eval("cnd(-8)");
    EvalResult hi = Eval("cnd(1)");
    ASSERT_EQ(lo.stage, "ok");
    ASSERT_EQ(hi.stage, "ok");
    EXPECT_NEAR(lo.value.d, 0.0, 1e-9);
    EXPECT_NEAR(hi.value.d, 0.8413447, 2e-6);
    // Both routines give P(1/2, 1) = erf(1).
    EXPECT_EQ(cp_inc_gammaA(0), 0.0);
    EXPECT_NEAR(cp_inc_gammaA(1), 0.842701, 2e-6);
    EXPECT_NEAR(cp_inc_gammaB(1), 0.842701, 2e-6);
    // With the argument 400 the value is within 3e-7 of 1.
    EXPECT_NEAR(cp_inc_gammaB(400), 1.0, 3e-7);
}

// Faults stop the run with an error; nothing harms the process.
TEST(InterpExpr, RunTimeFaultsAreErrors) {
    // The lowest int divided by -1 is an overflow error, while the same remainder is simply 0.
    CheckTable({
        {"7/0", "exec: Integer division by zero"},
        {"7%0", "exec: Integer division by zero"},
        {"mod(7,0)", "exec: Integer division by zero"},
        {"'a'/0", "exec: Integer division by zero"},
        {"(-9223372036854775807-1)/-1", "exec: Integer overflow in division"},
        {"(-9223372036854775807-1)%-1", "int 0"},
        {"log(-1)", "exec: Logarithm of a negative number"},
        {"*NULL", "exec: Attempted assignment from unassigned data"},
        {"NULL+1", "exec: Pointer addition on NULL pointer"},
    });
    EvalResult r = Eval("log(-1)");
    // The fault also prints the offending argument in its message.
    EXPECT_NE(r.messages.find(" *** Error Log of invalid number requested (x=-1)."), std::string::npos) << r.messages;
    // In test mode log(-1) gives 0 instead of an error; the mode is reset right away.
    SetCPTestMode(1);
    EXPECT_EQ(EvalShow("log(-1)"), "float 0");
    SetCPTestMode(0);
    // The interpreter stays usable after a fault.
    EXPECT_EQ(EvalShow("6*7"), "int 42");
}

TEST(InterpExpr, ParseErrors) {
    // Parse errors stop evaluation before compiling, and the message names the first problem
    // found.
    CheckTable({
        {"", "parse: Empty parameter string"},
        {"a b", "parse: Space detected in symbol name or invalid type in declaration"},
        {"[1]", "parse: Empty array name"},
        {"*=", "parse: Empty parameter name or illegal operator combination"},
        {".x", "parse: Invalid trailing character in number"},
        {"--x", "parse: Sign specified more than once"},
        {"1 +", "parse: Operator with missing operand"},
        {"1 ~ 2", "parse: Invalid operator after symbol"},
        {"1 , 2", "parse: Invalid operator after symbol"},
        {"&3", "parse: Incorrect use of address/reference operator"},
        {"~1.5", "parse: Cannot apply 'not' to floating point number"},
        {"-\"abc\"", "parse: Illegal combination of ~,-,*,&"},
        {"(1+2", "parse: No matching right parenthesis"},
        {"f(1", "parse: No matching right parenthesis"},
        {"a[1", "parse: No matching right bracket"},
        {"{1,2", "parse: No matching right brace"},
    });
}

TEST(InterpExpr, CompileErrors) {
    // These texts parse but are rejected by the compiler for their operand types.
    CheckTable({
        {"PI = 3", "compile: Assignment to a constant not permitted"},
        {"1 = 2", "compile: Assignment to a constant not permitted"},
        {"\"a\" * 2", "compile: Types cannot be multiplied"},
        {"\"a\" / 2", "compile: Types cannot be dividied"},
        {"2 - \"a\"", "compile: Types cannot be subtracted"},
        {"1.5 + NULL", "compile: Types cannot be added"},
        {"1.5 << 1", "compile: Bad types for bitwise operation"},
        {"\"a\" < 1", "compile: Expecting a number"},
        {"-NULL", "compile: Expecting a number"},
        {"*PI", "compile: Cannot dereference object"},
        {"&(1+2)", "compile: Cannot take address of a constant"},
        {"PI.x", "compile: Structure field reference for a non-structure"},
        {"PI(1)", "compile: Expecting a function"},
        {"PI[0]", "compile: Array symbol name unresolved or of wrong type"},
    });
}

TEST(InterpExpr, UnresolvedNamesAreReported) {
    // An unknown name stops at the resolve stage with exactly one message naming it.
    EvalResult r = Eval("nosuch + 1");
    EXPECT_EQ(r.stage, "resolve");
    EXPECT_EQ(r.messages, "[err] *** Error unresolved symbol: \"nosuch\"\n");
}

TEST(InterpExpr, ResultRecord) {
    // Result kinds as observed: 1 for a literal, 2 for the variable argc, 6 for NULL, and 3 for a
    // string literal in the literals test.
    EvalResult r = Eval("2.5");
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.type, VT_FLOAT);
    EvalResult v = Eval("argc");
    EXPECT_EQ(v.kind, 2);
    EXPECT_EQ(v.type, VT_INT);
    EvalResult n = Eval("NULL");
    EXPECT_EQ(n.kind, 6);
    EXPECT_EQ(n.value.p, nullptr);
    // A brace list alone leaves its members on the stack: a warning and no value.
    EvalResult b = Eval("{1,2}");
    EXPECT_EQ(b.stage, "ok");
    EXPECT_EQ(b.kind, 0);
    // The two members and one more entry leave a stack of 3, which the executor warns about.
    EXPECT_NE(b.messages.find("\n *** WARNING in CompileExecStack: Stack size is too large (3)"), std::string::npos);
}

}  // namespace
}  // namespace interp_test
