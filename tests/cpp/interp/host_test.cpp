// Host interface: the grammar check of outside expressions, plug-in chains (sandboxed and with
// the full library), calls with numeric arguments, host scopes (diagnostics, pending errors,
// radians) and the generated expression functions.
#include <gtest/gtest.h>

#include <signal.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "interp/builtins.h"
#include "interp/exec.h"
#include "interp/host.h"
#include "interp/parse.h"

namespace {

using namespace interp;

// ---- the grammar check ----

struct Accepted {
    const char* text;
    // The names the check must report, each once and in order of first use; a called function such
    // as sin or max is not a name, but the same word used without a call, as "float" or "sin"
    // below, is.
    std::vector<std::string> names;
};

// Every text here must pass and report exactly its listed names; the cases show that a space
// before '(' still makes a call and that words such as return, result or arg1 are ordinary names.
TEST(ExprCheck, AcceptsTheExpressionGrammar) {
    const Accepted cases[] = {
        {"2*3", {}},
        {"2*a+b", {"a", "b"}},
        {"  a  ", {"a"}},
        {"a*a + a", {"a"}},
        {"-a", {"a"}},
        {"!a || ~b && -(c)", {"a", "b", "c"}},
        {"a - -b", {"a", "b"}},
        {"a**2 % 3", {"a"}},
        {"(a == b) != (c < d) <= (e > f) >= g", {"a", "b", "c", "d", "e", "f", "g"}},
        {"a << 2 >> 1 | b & c ^ d", {"a", "b", "c", "d"}},
        {"1.5e-3 + .5 + 2. + 3E+2 + 0x1F + 017", {}},
        {"sin(pi/2) + cos(x) + atan2(y, x)", {"pi", "x", "y"}},
        {"max(a, min(b, c)) + pow(a, 2) + mod(n, 2) + sign(a, b)", {"a", "b", "c", "n"}},
        {"int(a/2) + float(n) + nint(a) + abs(-a) + sqrt(a) + exp(a) + log(a) + log10(a)", {"a", "n"}},
        {"sin (a)", {"a"}},
        {"ret + return + result + arg1 + float + sin + max_len_name_twenty",
         {"ret", "return", "result", "arg1", "float", "sin", "max_len_name_twenty"}},
        {"((((a))))", {"a"}},
    };
    for (const Accepted& c : cases) {
        ExprCheck r = CheckExpression(c.text);
        EXPECT_TRUE(r.ok) << c.text << ": " << r.reason;
        EXPECT_EQ(r.names, c.names) << c.text;
    }
    // "2*3", made only of literals, sets hasConstants; "a*b", which has no literal at all, leaves
    // it clear.
    EXPECT_TRUE(CheckExpression("2*3").hasConstants);
    EXPECT_FALSE(CheckExpression("a*b").hasConstants);
}

struct Refused {
    const char* text;
    const char* reason;
};

// Each refused text must give exactly the listed reason, so the order of the checks shows: in "1)
// ; x = 2; (1" the stray ')' is met before the ';', and "a--b" is read as '--' while "a - -b" in
// the accepted list passes.
TEST(ExprCheck, RefusesEverythingElse) {
    // One character over the 985-character limit; since the expected reason is the length one, the
    // length is judged before the shape of this trailing run of '+'.
    const std::string longText = "a" + std::string(985, '+');  // 986 characters
    const Refused cases[] = {
        // Hostile texts.
        {"system(\"rm -rf /\")", "call of 'system' is not allowed"},
        {"system(1)", "call of 'system' is not allowed"},
        {"a; system(1)", "';' is not allowed"},
        {"1) ; x = 2; (1", "unbalanced ')'"},
        {"#include \"/etc/passwd\"", "'#' is not allowed"},
        {"a = 2", "assignment is not allowed"},
        {"a += 2", "assignment is not allowed"},
        {"a <<= 2", "assignment is not allowed"},
        {"(a = 2)", "assignment is not allowed"},
        {"a[0]", "element access '[' is not allowed"},
        {"a.b", "member access '.' is not allowed"},
        {"a->b", "member access '->' is not allowed"},
        {"\"text\"", "string literals are not allowed"},
        {"'c'", "character literals are not allowed"},
        {"{1}", "braces are not allowed"},
        {"a /* x */", "comments are not allowed"},
        {"a // x", "comments are not allowed"},
        {"a \\\n b", "'\\' is not allowed"},
        {"*a", "unary '*' is not allowed"},
        {"&a", "unary '&' is not allowed"},
        {"+a", "unary '+' is not allowed"},
        {"a++", "'++' is not allowed"},
        {"--a", "'--' is not allowed"},
        {"a--b", "'--' is not allowed"},
        {"printf(a)", "call of 'printf' is not allowed"},
        {"exit(0)", "call of 'exit' is not allowed"},
        {"(a)(b)", "operator expected before '('"},
        {"$(HOME)", "'$' is not allowed"},
        {"a ? b : c", "'?' is not allowed"},
        {"a\nb", "character code 10 is not allowed"},
        // Shapes.
        {"", "empty expression"},
        {"   ", "empty expression"},
        {"a +", "operand expected at the end"},
        {"a b", "operator expected before 'b'"},
        {"(a", "unbalanced '('"},
        {"a)", "unbalanced ')'"},
        {"sin()", "'sin' takes 1 argument"},
        {"sin(a, b)", "'sin' takes 1 argument"},
        {"max(a)", "'max' takes 2 arguments"},
        {"a, b", "',' outside a call"},
        {"2a", "invalid number '2a'"},
        {"1e", "invalid number '1e'"},
        {"0x", "invalid number '0x'"},
        {"1.2.3", "invalid number '1.2.3'"},
        {"!= a", "operand expected before '!='"},
        {"a ! b", "operator expected before '!'"},
        {"name_longer_than_twenty_chars", "name 'name_longer_than_twenty_chars' longer than 20 characters"},
        {longText.c_str(), "expression longer than 985 characters"},
    };
    for (const Refused& c : cases) {
        ExprCheck r = CheckExpression(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.reason, c.reason) << c.text;
        // A refused text leaves no names or uses behind, so a caller cannot act on a
        // half-collected list.
        EXPECT_TRUE(r.names.empty() && r.uses.empty()) << c.text;
    }
}

TEST(ExprCheck, LimitsOfNamesAndNesting) {
    // Limits tighter than the defaults, so short texts reach both checks.
    ExprCheckLimits lim;
    lim.maxNames = 3;
    lim.maxDepth = 4;
    // Four uses but three distinct names: a repeated name counts once toward maxNames.
    EXPECT_TRUE(CheckExpression("a+b+c+a", lim).ok);
    EXPECT_EQ(CheckExpression("a+b+c+d", lim).reason, "more than 3 names");
    EXPECT_TRUE(CheckExpression("((((1))))", lim).ok);
    EXPECT_EQ(CheckExpression("(((((1)))))", lim).reason, "parentheses nested deeper than 4");
    // The parentheses of a call count toward the depth: five nested sin calls are five levels, one
    // over the limit of 4.
    EXPECT_EQ(CheckExpression("sin(sin(sin(sin(sin(1)))))", lim).reason, "parentheses nested deeper than 4");
    // A deep text within the length limit never walks past the fixed stack.
    std::string deep(400, '(');
    deep += "1" + std::string(400, ')');
    // The text is 801 characters, within the length limit, so the default depth of 32 is what
    // refuses it.
    EXPECT_EQ(CheckExpression(deep).reason, "parentheses nested deeper than 32");
    // A single 984-digit number passes: the 20-character bound is for names, and 984 is under the
    // 985-character limit.
    EXPECT_TRUE(CheckExpression(std::string(984, '1')).ok);
}

TEST(ExprCheck, SubstituteReplacesEveryUse) {
    ExprCheck r = CheckExpression("a*b + sin(a)");
    ASSERT_TRUE(r.ok);
    // Each name in r.names is replaced by the value at its position, a by X and b by Y, inside the
    // call too, while the function name sin stays as it is.
    EXPECT_EQ(r.Substitute("a*b + sin(a)", {"X", "Y"}), "X*Y + sin(X)");
    // Arity is looked up by exact name: an unknown name or a differently cased one gives 0.
    EXPECT_EQ(InlineFunctionArity("atan2"), 2);
    EXPECT_EQ(InlineFunctionArity("cnd"), 1);
    EXPECT_EQ(InlineFunctionArity("system"), 0);
    EXPECT_EQ(InlineFunctionArity("Sin"), 0);
}

// ---- plug-in chains and calls ----

std::string Lines(const HostScope& s) {
    // Joins the scope's collected lines, each ended by a newline, so one comparison checks them
    // all.
    std::string out;
    for (const std::string& l : s.Lines()) out += l + "\n";
    return out;
}

// Compiles one expression into the chain as function "name"; the function or null.
_Symbol* PlugExpression(PluginChain& chain, const std::string& name, const std::string& expression,
                        std::string* reason = nullptr) {
    // The grammar check runs first, so only an accepted expression is turned into function text;
    // on refusal its reason is passed out.
    ExprCheck check = CheckExpression(expression);
    if (!check.ok) {
        if (reason != nullptr) *reason = check.reason;
        return nullptr;
    }
    // Constant values are allowed only around the Plug call, and the earlier setting is put back
    // whether Plug succeeds or fails.
    int saved = IsAllowParseContantValue();
    SetAllowParseConstantValue(1);
    bool ok = chain.Plug(ExpressionFunctionText(name, expression, check), reason);
    SetAllowParseConstantValue(saved);
    // Plug has already written its own reason, if any; success is confirmed by finding the
    // function by name.
    return ok ? chain.Find(name) : nullptr;
}

double EvalF(_Symbol* f, std::vector<double> values) {
    // -999 marks a result the call never wrote; the call must also return EVAL_OK.
    double out = -999;
    EXPECT_EQ(EvalFunctionFloat(f, &out, values.data(), static_cast<int>(values.size())), EVAL_OK);
    return out;
}

// Every sandboxed chain declares the DataField union in its root. A structure's fields table
// once stayed behind after the parse; a table record lost per chain soon lost a whole block of
// the table pool, which the leak check of the sanitizer build reports.
TEST(PluginChain, ManyChainsGiveBackTheirTables) {
    HostScope scope([](const std::string&) {});
    // Each chain is destroyed at the end of its iteration, so 250 plugs and 250 teardowns run in
    // turn.
    for (int i = 0; i < 250; ++i) {
        PluginChain chain(PluginChain::Reach::Sandboxed);
        ASSERT_NE(PlugExpression(chain, "MyExpressFunc1", "a*4"), nullptr);
    }
}

TEST(PluginChain, CompilesFindsAndCallsThroughChainedTables) {
    std::vector<std::string> log;
    HostScope scope([&](const std::string& l) { log.push_back(l); });
    ExecuteWithRadians(1);
    PluginChain chain(PluginChain::Reach::Sandboxed);
    // Tables are numbered from 1, and the number is what the head's name plugin_N carries.
    EXPECT_EQ(chain.NextNumber(), 1);
    _Symbol* f1 = PlugExpression(chain, "MyExpressFunc1", "2*a+b");
    ASSERT_NE(f1, nullptr);
    EXPECT_STREQ(chain.Head()->name, "plugin_1");
    EXPECT_EQ(chain.Head()->parent, chain.Root());
    // The root of a sandboxed chain has no parent, so a lookup from a plugin table stops at the
    // root.
    EXPECT_EQ(chain.Root()->parent, nullptr);
    // With a=3 and b=0.5, in the order the names first appear, 2*3 + 0.5 = 6.5.
    EXPECT_DOUBLE_EQ(EvalF(f1, {3, 0.5}), 6.5);

    _Symbol* f2 = PlugExpression(chain, "MyExpressFunc2", "sin(x) + max(x, 2) + 7/2");
    ASSERT_NE(f2, nullptr);
    EXPECT_STREQ(chain.Head()->name, "plugin_2");
    // Deck expressions cannot call each other: every table hangs off the root, so that a name is
    // never looked up through all the expressions compiled before.
    EXPECT_EQ(chain.Head()->parent, chain.Root());
    // Two plugs give two tables: the root is not counted.
    EXPECT_EQ(chain.TableCount(), 2);
    EXPECT_EQ(chain.Find("MyExpressFunc1"), f1);               // older functions are still found by name
    // With x = pi/2, sin(x) is 1, max(x, 2) is 2 and 7/2 is 3, giving 6.
    EXPECT_DOUBLE_EQ(EvalF(f2, {M_PI / 2}), 1.0 + 2.0 + 3.0);  // radians; integer division of literals

    _Symbol* f3 = PlugExpression(chain, "MyExpressFunc3", "2*3");
    ASSERT_NE(f3, nullptr);
    // With no names the generated function takes no arguments, so an empty list is passed.
    EXPECT_DOUBLE_EQ(EvalF(f3, {}), 6.0);

    // Integer results: truncated, and refused when they are not finite or do not fit.
    int64_t i = -1;
    // 2*1.9 + 0 = 3.8 is truncated toward zero to 3; with -1.9 the value is -3.8 and the result
    // -3.
    EXPECT_EQ(EvalFunctionInt(f1, &i, std::vector<double>{1.9, 0.0}.data(), 2, INT_MIN, INT_MAX), EVAL_OK);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(EvalFunctionInt(f1, &i, std::vector<double>{-1.9, 0.0}.data(), 2, INT_MIN, INT_MAX), EVAL_OK);
    EXPECT_EQ(i, -3);
    // 2e12 is beyond INT_MAX: the status says so and the output is set to 0 rather than left at
    // its old value.
    EXPECT_EQ(EvalFunctionInt(f1, &i, std::vector<double>{1e12, 0.0}.data(), 2, INT_MIN, INT_MAX), EVAL_OUT_OF_RANGE);
    EXPECT_EQ(i, 0);
    _Symbol* inf = PlugExpression(chain, "MyExpressFunc4", "exp(x)");
    ASSERT_NE(inf, nullptr);
    // exp(1e6) overflows to infinity, which is reported as not finite rather than as out of range.
    EXPECT_EQ(EvalFunctionInt(inf, &i, std::vector<double>{1e6}.data(), 1, INT_MIN, INT_MAX), EVAL_NOT_FINITE);
    EXPECT_STREQ(EvalStatusText(EVAL_NOT_FINITE), "result is not a finite number");

    // More values than a call takes: nothing is called.
    std::vector<double> many(kMaxEvalValues + 1, 1.0);
    double d = 5;
    // One value more than kMaxEvalValues, or a null function, returns EVAL_NOT_CALLED without
    // calling anything.
    EXPECT_EQ(EvalFunctionFloat(f1, &d, many.data(), static_cast<int>(many.size())), EVAL_NOT_CALLED);
    EXPECT_EQ(EvalFunctionFloat(nullptr, &d, nullptr, 0), EVAL_NOT_CALLED);
    // None of the outcomes above writes a diagnostic line.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST(PluginChain, FailedCompilationLeavesTheChainAsItWas) {
    HostScope scope([](const std::string&) {});
    PluginChain chain(PluginChain::Reach::Sandboxed);
    ASSERT_NE(PlugExpression(chain, "F1", "a+1"), nullptr);
    SymbolTable* head = chain.Head();
    std::string reason;
    // The grammar passes it; the compiler does not ('~' on a real value).
    EXPECT_FALSE(chain.Plug("define:\nFloat F2(Float x)\n{\n return (~x);\n}\n", &reason));
    EXPECT_FALSE(reason.empty());
    // After the failure the head table, the next number and both lookups are as they were before
    // the attempt.
    EXPECT_EQ(chain.Head(), head);
    EXPECT_EQ(chain.NextNumber(), 2);
    EXPECT_EQ(chain.Find("F2"), nullptr);
    EXPECT_NE(chain.Find("F1"), nullptr);
    // The next table takes the number the failed one had.
    ASSERT_NE(PlugExpression(chain, "F2", "a*2"), nullptr);
    EXPECT_STREQ(chain.Head()->name, "plugin_2");
}

TEST(PluginChain, DeckChainSeesNoBuiltinsButNativeHostChainDoes) {
    // Text that calls printf, a library function the sandbox does not offer.
    const char* text = "define:\nFloat Shout(void)\n{\n printf(\"shout\\n\");\n return (1.0);\n}\n";
    {
        std::vector<std::string> log;
        HostScope scope([&](const std::string& l) { log.push_back(l); });
        PluginChain deck(PluginChain::Reach::Sandboxed);
        std::string reason;
        EXPECT_FALSE(deck.Plug(text, &reason));
        EXPECT_EQ(deck.Find("Shout"), nullptr);
        // The deck chain fails while resolving symbols, before anything runs.
        EXPECT_NE(reason.find("cannot resolve symbols"), std::string::npos) << reason;
        for (const std::string& l : log) EXPECT_NE(l, "shout");  // compiled nothing, ran nothing
        // Nothing of the global table reaches a deck chain.
        EXPECT_EQ(LocateSymbol(deck.Root(), "printf", 1), nullptr);
        EXPECT_EQ(LocateSymbol(deck.Root(), "NULL", 1), nullptr);
        // The sandbox root has its own small set of names: Float, PI and DataField are found there
        // although printf, NULL and Pointer are not.
        EXPECT_NE(LocateSymbol(deck.Root(), "Float", 0), nullptr);
        EXPECT_NE(LocateSymbol(deck.Root(), "PI", 1), nullptr);
        EXPECT_NE(LocateSymbol(deck.Root(), "DataField", 0), nullptr);
        EXPECT_EQ(LocateSymbol(deck.Root(), "Pointer", 0), nullptr);
    }
    {
        std::vector<std::string> log;
        HostScope scope([&](const std::string& l) { log.push_back(l); });
        PluginChain host(PluginChain::Reach::FullLibrary);
        std::string why;
        // With the full library printf resolves, and its output reaches the scope's sink as the
        // line "shout" without its newline.
        ASSERT_TRUE(host.Plug(text, &why)) << why;
        _Symbol* f = host.Find("Shout");
        ASSERT_NE(f, nullptr);
        double d = 0;
        EXPECT_EQ(EvalFunctionFloat(f, &d, nullptr, 0), EVAL_OK);
        EXPECT_EQ(d, 1.0);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "shout");
    }
}

TEST(PluginChain, GeneratedNamesCannotBeWrittenByTheExpression) {
    HostScope scope([](const std::string&) {});
    PluginChain chain(PluginChain::Reach::Sandboxed);
    // Each of these words is accepted as a name although it resembles the words the generated text
    // uses.
    ExprCheck check = CheckExpression("ret + return*2 + result + arg1 + float");
    ASSERT_TRUE(check.ok);
    std::string text = ExpressionFunctionText("F", "ret + return*2 + result + arg1 + float", check);
    // The names become Arg1 to Arg5 in order of first use, so the expression can neither assign
    // Result nor reach the generated names; the expected text is compared exactly, spacing
    // included.
    EXPECT_EQ(text,
              "define:\nFloat F(Float Arg1, Float Arg2, Float Arg3, Float Arg4, Float Arg5) \n{ \n"
              " Float Result;\n Result = Arg1 + Arg2*2 + Arg3 + Arg4 + Arg5;\n return (Result);\n}\n");
    ASSERT_TRUE(chain.Plug(text));
    // 1 + 2*2 + 3 + 4 + 5 = 17.
    EXPECT_DOUBLE_EQ(EvalF(chain.Find("F"), {1, 2, 3, 4, 5}), 1 + 4 + 3 + 4 + 5);
    ExprCheck none = CheckExpression("1");
    // With no names the parameter list is empty, and the spacing after ')' and '{' differs from
    // the text with parameters.
    EXPECT_EQ(ExpressionFunctionText("G", "1", none),
              "define:\nFloat G()\n{\n Float Result;\n Result = 1;\n return (Result);\n}\n");
}

TEST(PluginChain, TablesAreFreedWithTheChain) {
    HostScope scope([](const std::string&) {});
    // The frame pointer is kept only to ask IsLiveFrame once the chain is gone.
    FunctionFrame* frame = nullptr;
    {
        PluginChain chain(PluginChain::Reach::Sandboxed);
        _Symbol* f = PlugExpression(chain, "F", "a+1");
        ASSERT_NE(f, nullptr);
        frame = SymbolFrame(f);
        EXPECT_TRUE(IsLiveFrame(frame));
    }
    // Destroying the chain releases the compiled function's frame together with its tables.
    EXPECT_FALSE(IsLiveFrame(frame));
}

TEST(PluginChain, RunTimeFailureGivesNoValue) {
    std::vector<std::string> log;
    HostScope scope([&](const std::string& l) { log.push_back(l); });
    PluginChain chain(PluginChain::Reach::Sandboxed);
    // int(a) / int(b) divides integers, so b=0 makes the call fail at run time rather than give a
    // floating result.
    _Symbol* g = PlugExpression(chain, "G", "int(a) / int(b)");
    ASSERT_NE(g, nullptr);
    double d = 9;
    EXPECT_EQ(EvalFunctionFloat(g, &d, std::vector<double>{1, 0}.data(), 2), EVAL_FAILED);
    // A failed call sets the output to 0 and logs a line that names the floating point function.
    EXPECT_EQ(d, 0.0);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("in floating point function"), std::string::npos) << log.back();
    // The next call starts clean.
    EXPECT_EQ(EvalFunctionFloat(g, &d, std::vector<double>{7, 2}.data(), 2), EVAL_OK);
    // int(7) / int(2) = 3 by integer division, and the earlier failure does not stop this call.
    EXPECT_EQ(d, 3.0);
}

TEST(PluginChain, BrokenPipeIsIgnoredOnlyForTheSystemLibrary) {
    struct sigaction dfl = {}, now = {};
    dfl.sa_handler = SIG_DFL;
    // SIGPIPE is set back to its default first, so the checks below do not depend on earlier
    // tests.
    sigaction(SIGPIPE, &dfl, nullptr);
    {
        HostScope scope([](const std::string&) {});
        PluginChain deck(PluginChain::Reach::Sandboxed);
        _Symbol* f = PlugExpression(deck, "F", "a+1");
        ASSERT_NE(f, nullptr);
        EXPECT_DOUBLE_EQ(EvalF(f, {1}), 2.0);
    }
    sigaction(SIGPIPE, nullptr, &now);
    // A sandboxed chain, with its plug and call, leaves SIGPIPE at the default.
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    EnableHostSystemLibrary();
    EXPECT_TRUE(HostSystemLibraryEnabled());
    sigaction(SIGPIPE, nullptr, &now);
    // Enabling the host system library is what makes broken pipes ignored; the default is restored
    // afterwards for later tests.
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGPIPE, &dfl, nullptr);
}

// ---- host scopes ----

void Collect(FILE*, const char* text) { (void)text; }

TEST(HostScope, RoutesDiagnosticsAndRestoresTheProcedure) {
    // RegisterWriteProcedure returns the procedure it replaces; Collect is installed so the check
    // at the end shows whether the scopes put it back.
    WriteProcedure before = RegisterWriteProcedure(Collect);
    {
        std::vector<std::string> outer, inner;
        HostScope a([&](const std::string& l) { outer.push_back(l); });
        ErrorPrint("one %d", 1);
        {
            HostScope b;  // no sink: lines go on to the enclosing scope
            WarnPrint("two");
            Printf("three, ");
            Printf("still three\n");
            // b keeps its own copy of its lines: the warning prefix is added, and the two Printf
            // pieces are joined into one line that ends at the newline.
            EXPECT_EQ(Lines(b), " *** WARNING two\nthree, still three\n");
        }
        {
            HostScope c([&](const std::string& l) { inner.push_back(l); });
            ErrorPrint("four");
        }
        // The outer sink got b's lines as well as its own, while the line written inside c went
        // only to c.
        EXPECT_EQ(outer, (std::vector<std::string>{" *** Error one 1", " *** WARNING two", "three, still three"}));
        EXPECT_EQ(inner, (std::vector<std::string>{" *** Error four"}));
        // This line has no newline and is still open when the scope ends; after that only the
        // restored procedure is checked.
        Printf("unterminated");
    }
    // Restoring before returns Collect, so the scopes left the write procedure as they found it.
    EXPECT_EQ(RegisterWriteProcedure(before), Collect);
}

TEST(HostScope, ClearsPendingErrorsAndKeepsTheAngleUnit) {
    // Degrees are set outside the scope, and every kind of pending error is set before the scope
    // opens.
    ExecuteWithRadians(0);
    SetExecUserErrstring("ABORT");
    RequestScriptExit(3);
    SetExecError(EXEC_DIVIDE_BY_ZERO);
    {
        HostScope scope([](const std::string&) {});
        // Opening a scope clears the user error, the exit request and the execution error.
        EXPECT_EQ(ExecUserErrno(), 0);
        EXPECT_FALSE(ScriptExitRequested());
        EXPECT_EQ(ExecErrorNumber(), EXEC_OK);
        ExecuteWithRadians(1);
    }
    // Leaving the scope brings back the degrees set outside, undoing ExecuteWithRadians(1).
    EXPECT_EQ(ExecuteWithRadiansState(), 0);
}

}  // namespace
