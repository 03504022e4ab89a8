// Parameter expressions in decks: *PARAMETER_EXPRESSION over global and local parameters, integer
// and real results, math functions, chains, a name defined later by an include, expressions in
// angle brackets in fields, the written deck keeping the expressions; and hostile expressions,
// refused with their log line, running nothing and leaving the load going.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include "interp/symbols.h"
#include "model/model.h"
#include "schema/kinds.h"
#include "support/include_test_util.h"
#include "support/writer_test_util.h"
using decktest::FieldSlots;
using readertest::Real;

namespace {

constexpr int kNode = kind::Node, kCurve = kind::DefineCurve, kTempParam = kind::ParameterTmp;

std::unique_ptr<TestDeck> FromExpressions(const std::vector<std::string>& files, const std::string& main) {
    std::map<std::string, std::string> texts;
    for (const std::string& f : files)
        texts[f] = modeltest::ReadFile(std::string(CARVELO_TEST_DATA) + "/expressions/" + f);
    auto d = TestDeck::FromFiles(texts, main);
    return d;
}

const KwdPara* Para(TestDeck& d, const char* name, bool local) {
    int pos = -1;
    KwdModel& m = d.Model();
    if (!m.SearchParaWithName(name, local, &pos)) return nullptr;
    return &(local ? m.GetLocalParams() : m.GetGlobalParams())[static_cast<size_t>(pos)];
}

struct Expect {
    const char* name;
    bool local;
    int type;
    double value;
};

void CheckValues(TestDeck& d, const std::vector<Expect>& cases) {
    for (const Expect& c : cases) {
        const KwdPara* p = Para(d, c.name, c.local);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->type, c.type) << c.name;
        EXPECT_NEAR(kwdpara::RealValue(*p), c.value, 1e-6) << c.name;
    }
}

const std::vector<Expect> kMainValues = {
    {"area", false, 2, 3.0},    // t*w: the local w with the global t
    {"diag", false, 2, 2.5},    // sqrt(t**2 + w**2)
    {"half", false, 1, 3},      // 7/2 in integer arithmetic
    {"nel2", false, 1, 9},      // ny*2 + 1
    {"chain", false, 2, 8.5},   // area*2 + diag: expressions over expressions
    {"sine", false, 2, 0.5},    // sin(ang*pi/180) in radians, pi a global parameter of six decimals
    {"big", false, 2, 4.0},     // max(area, diag) + abs(-1)
    {"trunc", false, 1, -7},    // -t*5 = -7.5, cut toward zero
    {"sum", false, 2, 10.0},    // over two cards
    {"late2", false, 2, 11.0},  // later + 1, later defined by the include after the first pass
    {"locx", true, 2, 6.0},     // *PARAMETER_EXPRESSION_LOCAL
    {"pexp3", true, 2, 6.0},    // <t*4> in a real field, twice
    {"pexp4", true, 2, 3.0},    // <w+1>
    {"pexp5", true, 1, 3},      // <ny-1> in an integer field
    {"pi", false, 2, 3.141593},
};

TEST(ExpressionDeck, ValuesOverGlobalAndLocalParameters) {
    auto d = FromExpressions({"main.k", "later.k"}, "main.k");
    ASSERT_TRUE(d->Loaded()) << d->Log();
    CheckValues(*d, kMainValues);
    EXPECT_EQ(d->CountContaining("refused"), 0) << d->Log();
    EXPECT_EQ(d->CountContaining("***"), 0) << d->Log();
    // The same expression in two fields defines one parameter.
    EXPECT_FALSE(Para(*d, "pexp6", true));
    // Arguments: distinct names in the order of first use, local or global.
    const KwdPara* area = Para(*d, "area", false);
    EXPECT_EQ(area->argNames, (std::vector<std::string>{"t", "w"}));
    EXPECT_EQ(area->argTables, (std::vector<int>{1, 0}));
    EXPECT_NE(area->function, nullptr);
    // pi that nobody defined is a temporary global parameter.
    EXPECT_EQ(d->Count(kTempParam), 1);
    // One plug-in table per compiled expression.
    EXPECT_EQ(d->Model().GetPluginCount(), 14);
}

TEST(ExpressionDeck, FieldsTakeTheValues) {
    auto d = FromExpressions({"main.k", "later.k"}, "main.k");
    ASSERT_TRUE(d->Loaded());
    const std::vector<long long> curve = d->Current(kCurve, 1);
    const FieldSlots curveFields(kCurve, curve);
    ASSERT_GE(curve.size(), 20u);
    EXPECT_DOUBLE_EQ(Real(curve[curveFields["SFA"]]), 3.0);  // &area
    EXPECT_DOUBLE_EQ(Real(curve[curveFields["SFO"]]), 2.5);  // &diag
    EXPECT_DOUBLE_EQ(Real(curve[curveFields["O1"]]), 8.5);   // &chain
    EXPECT_DOUBLE_EQ(Real(curve[15]), 6.0);                  // <t*4>
    EXPECT_DOUBLE_EQ(Real(curve[18]), 6.0);                  // <t*4> again
    const std::vector<long long> n1 = d->Current(kNode, 1);
    const FieldSlots node(kNode);
    ASSERT_EQ(n1.size(), 8u);
    EXPECT_DOUBLE_EQ(Real(n1[node["X"]]), 3.0);   // &area
    EXPECT_DOUBLE_EQ(Real(n1[node["Y"]]), -3.0);  // -&half
    EXPECT_DOUBLE_EQ(Real(n1[node["Z"]]), 3.0);   // <w+1>
    EXPECT_EQ(n1[node["TC"]], 3);                 // <ny-1>
    EXPECT_EQ(n1[node["RC"]], 3);                 // &half
    const std::vector<long long> n2 = d->Current(kNode, 2);
    ASSERT_EQ(n2.size(), 8u);
    EXPECT_DOUBLE_EQ(Real(n2[node["X"]]), 11.0);  // &late2
    EXPECT_NEAR(Real(n2[node["Y"]]), 0.5, 1e-6);  // &sine
    EXPECT_DOUBLE_EQ(Real(n2[node["Z"]]), 6.0);   // &locx
}

TEST(ExpressionDeck, WrittenDeckKeepsTheExpressions) {
    auto d = FromExpressions({"main.k", "later.k"}, "main.k");
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("written.k");
    d->Model().GetSubsystems().front()->SetOutFn(out.c_str());
    ASSERT_EQ(d->Model().WriteModel(KWD_OUT_NORMAL, nullptr, 0), 1);
    const std::string text = modeltest::ReadFile(out);
    for (const char* line :
         {"*PARAMETER_EXPRESSION\n", "Rarea     t*w\n", "Rdiag     sqrt(t**2 + w**2)\n", "Ihalf     7/2\n",
          "Rchain    area*2 + diag\n", "Rsine     sin(ang*pi/180)\n", "Rlate2    later + 1\n",
          "*PARAMETER_EXPRESSION_LOCAL\n", "Rlocx     w*3\n", "Rpexp3    t*4\n", "Rpexp4    w+1\n", "Ipexp5    ny-1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    for (const char* ref : {"&area", "&diag", "&chain", "&pexp3", "-&half", "&pexp4", "&pexp5", "&late2", "&locx"})
        EXPECT_NE(text.find(ref), std::string::npos) << ref << "\n" << text;

    // Read again, the written deck gives the same values.
    auto again = TestDeck::FromFiles({{"main.k", text}, {"later.k", modeltest::ReadFile(d->File("later.k"))}});
    ASSERT_TRUE(again->Loaded()) << again->Log();
    std::vector<Expect> values = kMainValues;
    for (Expect& e : values) {
        const KwdPara* p = Para(*again, e.name, e.local);
        ASSERT_TRUE(p) << e.name;
        EXPECT_NEAR(kwdpara::RealValue(*p), e.value, 1e-6) << e.name;
    }
    EXPECT_EQ(again->CountContaining("refused"), 0) << again->Log();
}

TEST(ExpressionDeck, HostileExpressionsAreRefusedAndTheLoadGoesOn) {
    ::unlink("carvelo_expression_ran");
    auto d = FromExpressions({"hostile.k"}, "hostile.k");
    ASSERT_TRUE(d->Loaded()) << d->Log();
    EXPECT_NE(::access("carvelo_expression_ran", F_OK), 0);
    const char* const refused[] = {
        "Error - Expression of parameter sys refused: call of 'system' is not allowed",
        "Error - Expression of parameter semi refused: ';' is not allowed",
        "Error - Expression of parameter inc refused: '#' is not allowed",
        "Error - Expression of parameter long refused: expression longer than 985 characters",
        "Error - Expression of parameter huge refused: result out of integer range",
        "Error - Expression of parameter inf refused: result is not a finite number",
        // Real results that are not finite read 0 as the integer ones do.
        "Error - Expression of parameter rinf refused: result is not a finite number",
        "Error - Expression of parameter rnan refused: result is not a finite number",
        "Error - Expression of parameter pexp1 refused: ';' is not allowed",
    };
    for (const char* line : refused) EXPECT_EQ(d->CountContaining(line), 1) << line << "\n" << d->Log();
    // A text the grammar passes but the compiler does not: refused with the compiler's reason.
    EXPECT_EQ(d->CountContaining("Error - Expression of parameter bits refused: "), 1) << d->Log();
    EXPECT_EQ(d->CountContaining("Error - Expression of parameter bits refused: while compiling function definition"),
              1);
    // The interpreter's own diagnostics reach the log too, not the standard streams.
    EXPECT_GE(d->CountContaining("Compile: Bad types for bitwise operation"), 2) << d->Log();
    for (const char* name : {"sys", "semi", "inc", "long", "bits", "huge", "inf", "rinf", "rnan"}) {
        const KwdPara* p = Para(*d, name, false);
        ASSERT_TRUE(p) << name;
        EXPECT_EQ(p->expression, 4) << name;
        EXPECT_EQ(kwdpara::RealValue(*p), 0.0) << name;
    }
    for (const char* name : {"sys", "semi", "inc", "long", "bits"}) EXPECT_EQ(Para(*d, name, false)->function, nullptr);
    CheckValues(*d, {{"good", false, 2, 4.0}, {"pexp1", true, 2, 0.0}, {"pexp2", true, 2, 6.0}});
    // The fields read 0 for the refused ones and go on.
    const std::vector<long long> n1 = d->Current(kNode, 1);
    const FieldSlots node(kNode);
    ASSERT_EQ(n1.size(), 8u);
    EXPECT_EQ(Real(n1[node["X"]]), 0.0);
    EXPECT_EQ(Real(n1[node["Y"]]), 4.0);
    EXPECT_EQ(Real(n1[node["Z"]]), 0.0);
    const std::vector<long long> n2 = d->Current(kNode, 2);
    ASSERT_EQ(n2.size(), 8u);
    EXPECT_EQ(Real(n2[node["X"]]), 0.0);
    EXPECT_EQ(Real(n2[node["Y"]]), 6.0);
}

// An expression in angle brackets longer than the expression field is kept whole: written on over
// cards with a blank name, it reads back as the same expression with the same value.
TEST(ExpressionDeck, LongFieldExpressionIsWrittenWhole) {
    std::string expression;
    for (int i = 0; i < 75; ++i) expression += "a+";
    expression += "a";  // 151 characters: 76 times a
    auto d = TestDeck::FromFiles(
        {{"main.k", "*KEYWORD\n*PARAMETER\nRa        2.0\n*NODE\n1, <" + expression + ">, 0.0, 0.0\n*END\n"}});
    ASSERT_TRUE(d->Loaded()) << d->Log();
    EXPECT_DOUBLE_EQ(Real(d->Current(kNode, 1)[2]), 152.0);
    const KwdPara* p = Para(*d, "pexp1", true);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(kwdpara::RealValue(*p), 152.0);

    const std::string out = d->File("written.k");
    d->Model().GetSubsystems().front()->SetOutFn(out.c_str());
    ASSERT_EQ(d->Model().WriteModel(KWD_OUT_NORMAL, nullptr, 0), 1);
    const std::vector<std::string> lines = modeltest::SplitLines(modeltest::ReadFile(out));
    auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Rpexp1", 0) == 0; });
    ASSERT_NE(at, lines.end()) << modeltest::ReadFile(out);
    std::string whole = at->substr(10);
    for (++at; at != lines.end() && at->rfind("          ", 0) == 0; ++at) whole += at->substr(10);
    EXPECT_EQ(whole, expression) << modeltest::ReadFile(out);

    auto again = TestDeck::FromFiles({{"main.k", modeltest::ReadFile(out)}});
    ASSERT_TRUE(again->Loaded()) << again->Log();
    EXPECT_DOUBLE_EQ(Real(again->Current(kNode, 1)[2]), 152.0);
    EXPECT_EQ(again->CountContaining("refused"), 0) << again->Log();
    const std::string out2 = again->File("again.k");
    again->Model().GetSubsystems().front()->SetOutFn(out2.c_str());
    ASSERT_EQ(again->Model().WriteModel(KWD_OUT_NORMAL, nullptr, 0), 1);
    EXPECT_EQ(modeltest::SplitLines(modeltest::ReadFile(out2)), lines);
}

TEST(ExpressionDeck, ModelEvaluatesAgainAndCompilesOnlyInItsOwnChain) {
    auto d = FromExpressions({"main.k", "later.k"}, "main.k");
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    // A new value of t: the expressions that use it give the new result when evaluated again.
    m.AutoReplaceParameterValue("t", "2.0", 2, 5, 0, 0);
    EXPECT_DOUBLE_EQ(m.EvalueFloatExpression("area", nullptr, 0), 4.0);
    EXPECT_EQ(m.EvalueIntegerExpression("trunc", nullptr, 0), -10);
    EXPECT_DOUBLE_EQ(m.EvalueFloatExpression("nothing", nullptr, 0), 0.0);

    // Script text handed to the model directly still sees nothing of the interpreter's library.
    const int before = m.GetPluginCount();
    std::string reason;
    EXPECT_EQ(m.PlugScript("define:\nFloat Shout(void)\n{\n printf(\"x\\n\");\n return (1.0);\n}\n", &reason), 0);
    EXPECT_NE(reason.find("cannot resolve symbols"), std::string::npos) << reason;
    EXPECT_EQ(m.GetPluginCount(), before);
    EXPECT_EQ(m.FindPluggedExpression("Shout"), nullptr);
    ASSERT_EQ(m.PlugScript("define:\nFloat Twice(Float x)\n{\n return (2*x);\n}\n"), 1);
    double out = 0, x = 21;
    EXPECT_EQ(m.EvalExpressionFloat(m.FindPluggedExpression("Twice"), &out, &x, 1), 1);
    EXPECT_EQ(out, 42.0);
    std::vector<double> many(129, 1.0);
    EXPECT_EQ(m.EvalExpressionFloat(m.FindPluggedExpression("Twice"), &out, many.data(), 129), 0);
}

TEST(ExpressionDeck, NamesUpToTheFieldWidthAndReservedWords) {
    auto d = TestDeck::FromFiles({{"main.k",
                                   "*KEYWORD\n"
                                   "*PARAMETER +\n"
                                   "Rthickness_outer    1.5                 Rret                2.0\n"
                                   "Rreturn             3.0                 Rresult             4.0\n"
                                   "*PARAMETER_EXPRESSION +\n"
                                   "Rtwice_the_outer    2*thickness_outer\n"
                                   "Rwords              ret + return*10 + result*100\n"
                                   "*PARAMETER_EXPRESSION\n"
                                   "Rarg1     float(7)/2\n"
                                   "Rmixed    ARG1 + Twice_The_Outer\n"
                                   "*END\n"}});
    ASSERT_TRUE(d->Loaded()) << d->Log();
    CheckValues(*d, {{"twice_the_outer", false, 2, 3.0},
                     {"words", false, 2, 432.0},
                     {"arg1", false, 2, 3.5},
                     {"mixed", false, 2, 6.5}});
    EXPECT_EQ(Para(*d, "twice_the_outer", false)->argNames, (std::vector<std::string>{"thickness_outer"}));
    EXPECT_EQ(d->CountContaining("refused"), 0) << d->Log();
}

TEST(ExpressionDeck, PluginTablesGoWithTheirModel) {
    interp::FunctionFrame* frame = nullptr;
    {
        auto d = FromExpressions({"main.k", "later.k"}, "main.k");
        ASSERT_TRUE(d->Loaded());
        frame = interp::SymbolFrame(Para(*d, "area", false)->function);
        ASSERT_NE(frame, nullptr);
    }
    EXPECT_FALSE(interp::IsLiveFrame(frame));
    // Another model compiles its own functions from number 1 again.
    auto d = FromExpressions({"main.k", "later.k"}, "main.k");
    ASSERT_TRUE(d->Loaded());
    EXPECT_NE(d->Model().FindPluggedExpression("MyExpressFunc1"), nullptr);
    CheckValues(*d, kMainValues);
}

}  // namespace
