// Every fixed limit of the parser and compiler is an orderly error: deck text reaches the parser.
#include <string>

#include "support/interp_test_util.h"

namespace interp_test {
namespace {

std::string Repeat(const std::string& piece, int n, const std::string& sep) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i > 0 ? sep : "") + piece;
    return s;
}

TEST(InterpLimits, ParserTables) {
    EXPECT_EQ(EvalShow(Repeat("1", 512, "+")), "int 512");  // 511 operators
    EXPECT_EQ(EvalShow(Repeat("1", 513, "+")), "parse: Operator stack size exceeds MAX_OP_STACK");
    EXPECT_EQ(EvalShow("sin(" + Repeat("1", 129, ",") + ")"), "parse: Too many arguments in function call");
    EXPECT_EQ(EvalShow("argv" + Repeat("[0]", 33, "")), "parse: Too many array indices");
    EXPECT_EQ(EvalShow("{" + Repeat("1", 513, ",") + "}"), "parse: Too many elements in brace list");
    EXPECT_EQ(EvalShow(std::string(2000, 'n')), "parse: Operand text too long");
    EXPECT_EQ(EvalShow("x(" + std::string(2000, '1') + ")"), "parse: Operand text too long");
    // Items: many groups of many operands.
    std::string group = "(" + Repeat("1", 500, "+") + ")";
    EXPECT_EQ(EvalShow(Repeat(group, 10, "+")), "parse: Stack size exceeds MAX_EXEC_STACK");
    EXPECT_EQ(EvalShow(Repeat(group, 4, "+")), "int 2000");
}

TEST(InterpLimits, CompilerTables) {
    // 127 pending values fit; the 128th does not.
    EXPECT_EQ(EvalShow("{" + Repeat("1", 126, ",") + "}"), "none");
    EXPECT_EQ(EvalShow("{" + Repeat("1", 127, ",") + "}"), "compile: Symbol Stack exceeds MAX_COMPILE_STACK");
    // Names referenced in one expression.
    std::string names = "(" + Repeat("PI", 250, "+") + ")";
    EXPECT_EQ(Eval(Repeat(names, 4, "+")).stage, "ok");
    EXPECT_EQ(EvalShow(Repeat(names, 5, "+")), "compile: Number of notifiers exceeds MAX_NOTIFIERS");
    // Address-of steps in one expression.
    EXPECT_EQ(EvalShow("{" + Repeat("&argc", 63, ",") + "}"), "none");
    EXPECT_EQ(EvalShow("{" + Repeat("&argc", 64, ",") + "}"), "compile: Temp notifiers exceeds MAX_TMP_NOTIFIERS");
    // Instructions of one compilation: each call loads sixty defaults.
    SymbolTable* t = CreateSymbolTable("limits");
    t->parent = GlobalSymbolTable();
    _Symbol* f = CreateDefinedSymbol(t, "many", SK_FUNC);
    DefineFuncValue(f, SK_VAR, VT_INT, 0, nullptr);
    for (int i = 0; i < 60; ++i) DefineFuncArgs(f, i, SK_VAR, VT_INT, 0, nullptr);
    SymbolSetFunctionPtr_(f, [](FunctionFrame*, Value8* a, int n) {
        Value8 r;
        r.i = n;
        return r;
    });
    for (int i = 0; i < 60; ++i) SymbolSetOptionalFunctionArg(f, i);
    EXPECT_EQ(EvalShow(Repeat("many()", 100, "+"), t), "int 6000");
    EXPECT_EQ(EvalShow(Repeat("many()", 140, "+"), t), "compile: Number of instructions exceeds MAX_INSTRUCTIONS");
    FreeSymbolTable(t);
    // The interpreter stays usable after each of them.
    EXPECT_EQ(EvalShow("1+1"), "int 2");
}

}  // namespace
}  // namespace interp_test
