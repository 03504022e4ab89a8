// The expression parser's postfix item lists and the lexer's helpers.
#include <cstring>
#include <string>

#include "support/interp_test_util.h"

namespace interp_test {
namespace {

// Maps an operator code to the token the expected strings use. Codes 0 through EO_ADDR index kOps
// directly, so the table's order must match the operator enumeration up to EO_ADDR. The jump and
// mark codes get their own short names, and any other code prints as "inline".
const char* OpText(int op) {
    static const char* const kOps[] = {"?",  "+",  "-", "*",  "/", "**", "%",   "=",     "carray",
                                       "==", "!=", "<", "<=", ">", ">=", "&&",  "||",    "<<",
                                       ">>", "|",  "&", "^",  "~", "!",  "neg", "deref", "addr"};
    if (op >= 0 && op <= EO_ADDR) return kOps[op];
    if (op == EO_JUMPF) return "jf";
    if (op == EO_JUMPT) return "jt";
    if (op == EO_MARK) return "mark";
    return "inline";
}

// The items of a text, one token each.
std::string Items(const char* text) {
    // Copies the text with its terminator into writable storage, because ParseString takes a
    // non-const char pointer. A string literal cannot be passed to it directly.
    std::vector<char> buf(text, text + strlen(text) + 1);
    ExecStackItem* it = ParseString(buf.data());
    // A null list is reported as "error N", where N is the parser's error number, so a case can
    // expect a parse failure as plain text.
    if (it == nullptr) return std::string("error ") + std::to_string(ParseErrorNumber());
    std::string out;
    // The items are already in postfix order. Following next from the head and joining each item
    // with one space gives the expected string directly.
    for (; it != nullptr; it = it->next) {
        if (!out.empty()) out += ' ';
        switch (it->kind) {
            case IK_CONST:
                // Constants print by value type. An empty slot prints as "_", as in "f(1, , 3)".
                // Any other type prints its type number and raw text, for example "text5:[1,2]".
                if (it->vtype == CV_INT)
                    out += std::to_string(it->value.i);
                else if (it->vtype == CV_FLOAT)
                    out += Format("%g", it->value.d);
                else if (it->vtype == CV_CHAR)
                    out += Format("'%c'", it->value.c);
                else if (it->vtype == CV_EMPTY)
                    out += "_";
                else
                    out += Format("text%d:%s", it->vtype, it->text);
                break;
            case IK_NAME:
                // A name bound to the inline symbol gets an "inline:" prefix. For example, sin(x)
                // shows "inline:sin" before its function item.
                out += it->value.p == InlineSymbol() ? std::string("inline:") + it->text : std::string(it->text);
                break;
            case IK_BRACE:
                out += Format("brace(%d)", it->argc);
                break;
            case IK_CALL:
                out += Format("call(%d)", it->argc);
                break;
            case IK_ELEMENT:
                out += Format("elem(%d)", it->argc);
                break;
            case IK_OP:
                // Member access prints as the operator joined to the member name, as in "s .p
                // ->x". Codes from EO_INT to EO_FLOATF print as "fn<code>/<argc>", for example
                // "fn43/1".
                if (it->op == EO_DOT || it->op == EO_ARROW)
                    out += std::string(it->op == EO_DOT ? "." : "->") + it->text;
                else if (it->op >= EO_INT && it->op <= EO_FLOATF)
                    out += Format("fn%d/%d", it->op, it->argc);
                else
                    out += OpText(it->op);
                break;
            // An unknown kind prints its number, so a new kind shows up as a mismatch rather than
            // being dropped silently.
            default:
                out += Format("kind%d", it->kind);
                break;
        }
    }
    return out;
}

TEST(InterpParse, PostfixOrder) {
    // These cases pin down this parser's own precedence, not C's. Here < binds tighter than <=, %
    // tighter than *, and & tighter than ==. A minus before a literal folds into the constant, so
    // "-2 ** 2" raises -2 to the power 2. The pair "!!x" cancels out. Each && or || emits a jump
    // before its right side and a mark after it.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"a + b * c", "a b c * +"},
        {"a - b - c", "a b - c -"},
        {"a & b == c", "a b & c =="},
        {"a < b <= c", "a b < c <="},
        {"a <= b < c", "a b c < <="},
        {"2 * 3 % 2", "2 3 2 % *"},
        {"a * *p", "a p deref *"},
        {"a**p", "a p **"},
        {"a - -1", "a -1 -"},
        {"*p = 5", "p deref 5 ="},
        {"-2 ** 2", "-2 2 **"},
        {"a && b", "a jf b && mark"},
        {"a || b && c", "a jt b jf c && mark || mark"},
        {"x = y = 3", "x y 3 = ="},
        {"x = 1 + 2", "x 1 2 + ="},
        {"f(1, , 3)", "1 _ 3 f call(3)"},
        {"f()", "f call(0)"},
        {"f( )", "f call(0)"},
        {"sin(x)", "x inline:sin fn43/1"},
        {"a.sin(x)", "x a .sin call(1)"},
        {"-f(x)", "x f call(1) neg"},
        {"-a[i]", "i a elem(1) neg"},
        {"*p", "p deref"},
        {"&x", "x addr"},
        {"!!x", "x"},
        {"!x", "x !"},
        {"~x", "x ~"},
        {"a[i][j]", "i j a elem(2)"},
        {"s.p->x", "s .p ->x"},
        {"f(x)[2]", "2 x f call(1) elem(1)"},
        {"g(1)(2)", "2 1 g call(1) call(1)"},
        {"{1, 2, 3}", "1 2 3 brace(3)"},
        {"(a + b) * c", "a b + c *"},
        {"return(x)", "x return call(1)"},
        {"f([1,2])", "text5:[1,2] f call(1)"},
        {"f(\"s\")", "text5:\"s\" f call(1)"},
        {"\"s\" == t", "text4:\"s\" t =="},
    };
    // The streamed text names the failing case, because the loop runs every case inside one test.
    for (const auto& c : cases) EXPECT_EQ(Items(c.first), c.second) << c.first;
}

TEST(InterpParse, JumpAndMarkPointAtEachOther) {
    char text[] = "a && b";
    ExecStackItem* it = ParseString(text);
    // For "a && b" the list is a, jf, b, &&, mark. So the jump is the second item and the mark
    // comes three items after it.
    ExecStackItem* jump = it->next;
    ExecStackItem* mark = jump->next->next->next;
    ASSERT_EQ(jump->op, EO_JUMPF);
    ASSERT_EQ(mark->op, EO_MARK);
    // The jump and its mark point at each other through partner. The mark's prev is the && item,
    // which shows the list is linked both ways.
    EXPECT_EQ(jump->partner, mark);
    EXPECT_EQ(mark->partner, jump);
    EXPECT_EQ(mark->prev, jump->next->next);
}

TEST(InterpParse, EscapesInStrings) {
    char text[] = "\"a\\tb\\\\c\\q\"";
    ExecStackItem* it = ParseString(text);
    ASSERT_NE(it, nullptr);
    EXPECT_STREQ(it->text, "\"a\tb\\c\\q\"");
}

TEST(InterpParse, ResolveNamesAndDispositions) {
    // Names resolve against the global table, so that table must be filled before PI can be found.
    InitializeGlobalSymbols();
    CaptureOutput capture;
    char text[] = "return(PI)";
    ExecStackItem* it = ParseString(text);
    // Returns 0 on success. Here return(PI) turns into a single IK_RETURN item that ends the list.
    EXPECT_EQ(ResolveSymbols(it, GlobalSymbolTable()), 0);
    ASSERT_NE(it->next, nullptr);
    EXPECT_EQ(it->next->kind, IK_RETURN);
    EXPECT_EQ(it->next->next, nullptr);  // the list ends at the return
    char other[] = "a + b";
    it = ParseString(other);
    // Returns -1 when names are unknown. Each unresolved name gets its own error line, in the
    // order the names appear.
    EXPECT_EQ(ResolveSymbols(it, GlobalSymbolTable()), -1);
    EXPECT_EQ(Captured(), "[err] *** Error unresolved symbol: \"a\"\n[err] *** Error unresolved symbol: \"b\"\n");
}

TEST(InterpParse, TestForAssignment) {
    char a[] = "x = {1, 2}";
    // The function returns a pointer to the '=' only when the right side starts with a brace list.
    // In "m[1] = { 3 }" that '=' sits at index 5. An == operator or a plain value on the right
    // gives null.
    EXPECT_EQ(TestForAssignment(a), a + 2);
    char b[] = "x == {1}";
    EXPECT_EQ(TestForAssignment(b), nullptr);
    char c[] = "m[1] = { 3 }";
    EXPECT_EQ(TestForAssignment(c), c + 5);
    char d[] = "x = 1";
    EXPECT_EQ(TestForAssignment(d), nullptr);
}

TEST(InterpParse, LexerHelpers) {
    int len = 0;
    // A leading '!' is not taken as an operator here: the call returns 0, sets PE_UNKNOWN_OPERATOR
    // and leaves len at 0.
    EXPECT_EQ(GetOpCode("!x", &len), 0);
    EXPECT_EQ(ParseErrorNumber(), PE_UNKNOWN_OPERATOR);
    EXPECT_EQ(len, 0);
    // "->" reads as a one-character minus, while "**" is taken whole with a length of 2.
    EXPECT_EQ(GetOpCode("->", &len), EO_SUB);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(GetOpCode("**", &len), EO_POW);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(GetOpCode(">=", &len), EO_GE);
    EXPECT_EQ(GetFuncCode("atan2"), 49);
    // Function names are case-sensitive, so "Sin" is not found and gives 0.
    EXPECT_EQ(GetFuncCode("Sin"), 0);
    const char* end = nullptr;
    // With base 0, leading blanks are skipped and the sign and 0x prefix are read, so -0x1f gives
    // -31. A leading 0 means octal, so 017 gives 15. With no digits the result is 0 and end stays
    // at the start of the text.
    EXPECT_EQ(Strtol("  -0x1f", &end, 0), -31);
    EXPECT_EQ(Strtol("017", &end, 0), 15);
    EXPECT_EQ(Strtol("xyz", &end, 10), 0);
    EXPECT_STREQ(end, "xyz");
    const char* s = "\"a\\\"b\" rest";
    // The scan starts just past the opening quote and skips the escaped quote. It returns the
    // closing quote at index 5.
    EXPECT_EQ(SkipString(s, 1), s + 5);
    const char* p = "(a(b)c)";
    // Nesting is counted, and a ')' inside quotes is ignored. In both strings the outer ')' at
    // index 6 matches. Given a lower bound, the search runs backward from a closer to its opener.
    EXPECT_EQ(FindMatchingDelimiter(p), p + 6);
    const char* q = "(a\")\"b)";
    EXPECT_EQ(FindMatchingDelimiter(q), q + 6);
    EXPECT_EQ(FindMatchingDelimiter(q + 6, q), q);
    const char* r = "[1] [2]x";
    // Consecutive bracket groups, and the blank between them, are passed over until 'x' at index
    // 7. Text that does not start with a bracket gives null and PE_BAD_DELIMITER.
    EXPECT_EQ(SkipArgs(r), r + 7);
    EXPECT_EQ(SkipArgs("x"), nullptr);
    EXPECT_EQ(ParseErrorNumber(), PE_BAD_DELIMITER);
    // The number 40 is not a known error, so it is stored as PE_BAD_NUMBER, whose text is "Bad
    // Error Number".
    SetParseError(40);
    EXPECT_EQ(ParseErrorNumber(), PE_BAD_NUMBER);
    EXPECT_STREQ(ParseErrString(ParseErrorNumber()), "Bad Error Number");
}

TEST(InterpParse, OperandDescription) {
    // ParseData describes only the leading operand. It reports a class number and counts of unary
    // prefixes, and the numbers checked here are the ones the parser produces.
    DataInfo* d = ParseData("-x");
    EXPECT_EQ(d->cls, 4);
    EXPECT_EQ(d->negate, 1);
    d = ParseData("!!x");
    EXPECT_EQ(d->nots, 2);
    // The & and the * cancel, so no address-of is recorded.
    d = ParseData("&*p");
    EXPECT_EQ(d->address, 0);
    d = ParseData("f(1)(2) + 3");
    EXPECT_EQ(d->cls, 3);
    // The operand's text stops after the first call, even though a second call follows it.
    EXPECT_STREQ(d->text, "f(1)");
    d = ParseData("a.b->c");
    EXPECT_EQ(d->cls, 5);
    d = ParseData("(a)[1]");
    EXPECT_EQ(d->cls, 6);
    d = ParseData("(a + b) * 2");
    EXPECT_EQ(d->cls, 8);
    // An integer literal gets class 1 only while both switches are set. Both are cleared at the
    // end so later tests see the default.
    SetIntTypeParseAsFloatTypeStart(1);
    EXPECT_EQ(ParseData("3")->cls, 0);  // both switches are needed
    SetIntTypeParseAsFloatType(1);
    EXPECT_EQ(ParseData("3")->cls, 1);
    SetIntTypeParseAsFloatType(0);
    SetIntTypeParseAsFloatTypeStart(0);
}

}  // namespace
}  // namespace interp_test
