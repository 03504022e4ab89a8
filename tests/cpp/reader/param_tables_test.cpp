// Parameter keywords and the parameter tables: the rebuild after the first
// pass, type letters, *PARAMETER_TYPE, expressions over several cards, the
// duplication rules and their messages, temporary parameters replaced by a
// later definition, and the model's own definitions and value changes.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/include_test_util.h"
using readertest::Real;
using readertest::Text;

namespace {

constexpr int kParam = kind::Parameter, kTempParam = kind::ParameterTmp, kCurve = kind::DefineCurve;

const KwdPara* Global(TestDeck& d, const char* name) {
    int pos = -1;
    return d.Model().SearchParaWithName(name, false, &pos) ? &d.Model().GetGlobalParams()[pos] : nullptr;
}
const KwdPara* Local(TestDeck& d, const char* name) {
    int pos = -1;
    return d.Model().SearchParaWithName(name, true, &pos) ? &d.Model().GetLocalParams()[pos] : nullptr;
}

std::unique_ptr<TestDeck> DeckOf(const std::string& body) {
    return TestDeck::FromFiles({{"main.k", "*KEYWORD\n" + body + "*END\n"}});
}

TEST(ParamTables, TypeLettersAndTypedIdClasses) {
    auto d = DeckOf(
        "*PARAMETER\nRlen      2.5       Xbad      1         ilow      3\n"
        "*PARAMETER\nR,free,0.5\n"
        "*PARAMETER_TYPE\nIpid1     7         PID\nInset     9         nsid\nRrr       1         PID\n"
        "Iother    4         FOO\n");
    ASSERT_TRUE(d->Loaded());
    ASSERT_TRUE(Global(*d, "len"));
    EXPECT_EQ(Global(*d, "len")->type, 2);
    EXPECT_EQ(kwdpara::RealValue(*Global(*d, "len")), 2.5);
    EXPECT_FALSE(Global(*d, "bad"));  // X is no type letter
    EXPECT_EQ(kwdpara::IntValue(*Global(*d, "low")), 3);
    EXPECT_EQ(kwdpara::RealValue(*Global(*d, "free")), 0.5);  // a type letter and its name in free format
    EXPECT_EQ(Global(*d, "pid1")->idClass, 1111);
    EXPECT_EQ(Global(*d, "nset")->idClass, 1184);
    EXPECT_EQ(Global(*d, "rr")->type, 2);
    EXPECT_EQ(Global(*d, "other")->idClass, 0);
    EXPECT_EQ(d->Model().IsParameterType("PID1"), 1);
    EXPECT_EQ(d->Model().IsParameterType("other"), 0);
    // Defining entity and the slot of the name field in it.
    EXPECT_EQ(Global(*d, "len")->entity, 1);
    EXPECT_EQ(Global(*d, "len")->slot, 2);
    EXPECT_EQ(Global(*d, "low")->slot, 14);
    EXPECT_EQ(Global(*d, "pid1")->entity, 3);
}

TEST(ParamTables, ExpressionsOverSeveralCardsAndCommaCards) {
    auto d = DeckOf(
        "*PARAMETER_EXPRESSION\nRa        1+\n          2\nRb        3\nR b       ignored\n"
        "Ic        4+\n          5\n"
        "*PARAMETER_EXPRESSION_LOCAL\nR x,t+1\nRm        max(a,b)\n"
        "*PARAMETER\nRt        1.0\n");
    ASSERT_TRUE(d->Loaded());
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(Global(*d, name)) << name;
        EXPECT_EQ(Global(*d, name)->expression, 4) << name;
    }
    EXPECT_EQ(Global(*d, "c")->type, 1);
    ASSERT_TRUE(Local(*d, "x"));
    ASSERT_TRUE(Local(*d, "m"));
    // The comma card is laid out in columns; a comma after a '(' is part of the expression.
    const std::vector<long long> local = d->Record(kParam, 2);
    EXPECT_EQ(Text(local, 2, 3), "R x");
    EXPECT_EQ(Text(local, 5, 18), "t+1");
    EXPECT_EQ(Text(local, 24, 3), "Rm");
    EXPECT_EQ(Text(local, 27, 18), "max(a,b)");
    EXPECT_EQ(kwdpara::RealValue(*Global(*d, "t")), 1.0);
}

TEST(ParamTables, DuplicateDefinitionsByTheDuplicationFlag) {
    struct Case {
        const char* flag;  // *PARAMETER_DUPLICATION card, or none
        double value;
        const char* message;
        int flagAfter;
    };
    const Case cases[] = {
        {nullptr, 1, "Duplicate parameter: \"x\", the first one is used.", 17},
        {"1", 1, "Duplicate parameter: \"x\", the first one is used.", 17},
        {"3", 1, "Duplicate parameter: \"x\", the first one is used.", 19},
        {"2", 2, "Duplicate parameter: \"x\", the last one is used.", 18},
        {"4", 2, nullptr, 4},
        {"5", 1, nullptr, 5},
    };
    for (const Case& c : cases) {
        std::string body = "*PARAMETER\nRx        1         Rx        2         Ry        1         Ry        2\n";
        if (c.flag) body = std::string("*PARAMETER_DUPLICATION\n") + c.flag + "\n*PARAMETER_DUPLICATION\n7\n" + body;
        auto d = DeckOf(body);
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(kwdpara::RealValue(*Global(*d, "x")), c.value) << (c.flag ? c.flag : "-");
        EXPECT_EQ(d->Model().GetParameterDuplicateFlag(), c.flagAfter) << (c.flag ? c.flag : "-");
        // Logged once: the second name's duplicate says nothing.
        EXPECT_EQ(d->CountContaining("Duplicate parameter"), c.message ? 1 : 0) << (c.flag ? c.flag : "-");
        if (c.message) {
            EXPECT_EQ(d->CountContaining(c.message), 1);
        }
    }
}

TEST(ParamTables, BadParameterKeywords) {
    auto d = DeckOf("*PARAMETER_DUPLICATION\n*PARAMETER_FOO\nRx        1\n*PARAMETER\nRy        2\n");
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->CountContaining("Warning - Missing data in Keyword - *PARAMETER_DUPLICATION"), 1) << d->Log();
    EXPECT_EQ(d->CountContaining("Error - Invalid Keyword - *PARAMETER_FOO"), 1) << d->Log();
    EXPECT_EQ(d->Model().GetParameterDuplicateFlag(), -1);
    EXPECT_EQ(d->Ids(kParam), (std::vector<long long>{1}));  // only *PARAMETER was stored
    EXPECT_FALSE(Global(*d, "x"));
    EXPECT_TRUE(Global(*d, "y"));
}

TEST(ParamTables, TemporaryParameterGivesWayToTheLaterDefinition) {
    // The deck uses &late before the include that defines it.
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*DEFINE_CURVE\n1, 0, &late\n0.0, 0.0\n*INCLUDE\nsub.k\n*END\n"},
                                  {"sub.k", "*KEYWORD\n*PARAMETER\nRlate     2.5\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    ASSERT_TRUE(Global(*d, "late"));
    EXPECT_EQ(kwdpara::RealValue(*Global(*d, "late")), 2.5);
    EXPECT_EQ(Global(*d, "late")->entity, 1);
    EXPECT_EQ(d->CountContaining("Duplicate parameter"), 0);
    EXPECT_EQ(d->Count(kTempParam), 0);  // the stand-in went
    EXPECT_EQ(Real(d->Current(kCurve, 1)[4]), 2.5);
}

TEST(ParamTables, PlainDefinitionReplacingAnExpressionEndsIt) {
    auto d = TestDeck::FromFiles({{"main.k",
                                   "*KEYWORD\n*PARAMETER_DUPLICATION\n2\n*PARAMETER_EXPRESSION\nRv        1+1\n"
                                   "*INCLUDE\nsub.k\n*END\n"},
                                  {"sub.k", "*KEYWORD\n*PARAMETER\nRv        4.0\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    const KwdPara* v = Global(*d, "v");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->expression, 0);
    EXPECT_EQ(v->function, nullptr);
    EXPECT_EQ(kwdpara::RealValue(*v), 4.0);

    // The same through the model, for a record that carries a compiled function.
    KwdModel& m = d->Model();
    int pos = -1;
    ASSERT_TRUE(m.SearchParaWithName("v", false, &pos));
    KwdPara& p = m.GetGlobalParams()[pos];
    static int token;
    p.expression = 4;
    p.function = reinterpret_cast<interp::_Symbol*>(&token);
    p.argCount = 1;
    p.argNames = {"w"};
    p.argTables = {1};
    EXPECT_EQ(m.AddParameterToArray(1, 2, 2, 0, "V", "5.5", 1, 0, 0), 2);
    EXPECT_EQ(p.expression, 0);
    EXPECT_EQ(p.function, nullptr);
    EXPECT_EQ(p.argCount, 0);
    EXPECT_TRUE(p.argNames.empty() && p.argTables.empty());
    EXPECT_EQ(kwdpara::RealValue(p), 5.5);
}

TEST(ParamTables, ModelDefinesAndChangesParameters) {
    auto d = DeckOf("*PARAMETER_LOCAL\nRt        2.5\n*PARAMETER\nRt        1.5\n*DEFINE_CURVE\n1, 0, &t\n0.0, 0.0\n");
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    // A new value of the local t: its record, its entity's text and the field that uses it.
    m.AutoReplaceParameterValue("T", "3.5", 2, 7, 0, 1);
    EXPECT_EQ(kwdpara::RealValue(*Local(*d, "t")), 3.5);
    EXPECT_EQ(kwdpara::RealValue(*Global(*d, "t")), 1.5);
    EXPECT_EQ(Text(d->Record(kParam, Local(*d, "t")->entity), 5, 3), "3.5");
    EXPECT_EQ(Real(d->Current(kCurve, 1)[4]), 3.5);

    // A new definition is a PARAMETER entity of its row; a second one replaces its value.
    const long long id = m.AddNewParameter("N", "5", 1, 5, 0, 0);
    ASSERT_EQ(id, 3);
    EXPECT_EQ(kwdpara::IntValue(*Global(*d, "n")), 5);
    const std::vector<long long> rec = d->Record(kParam, id);
    EXPECT_EQ(rec[0] & 0x7FF, 5);
    EXPECT_EQ(Text(rec, 2, 3), "In");
    EXPECT_EQ(Text(rec, 5, 3), "5");
    EXPECT_EQ(m.AddNewParameter("n", "8", 1, 5, 0, 0), id);
    EXPECT_EQ(kwdpara::IntValue(*Global(*d, "n")), 8);
    EXPECT_EQ(Text(d->Record(kParam, id), 5, 3), "8");
    EXPECT_EQ(m.AddNewParameter("k", "3", 1, 10, 1111, 0), 4);  // *PARAMETER_TYPE
    EXPECT_EQ(Text(d->Record(kParam, 4), 6, 3), "PID");
    EXPECT_EQ(m.IsParameterType("k"), 1);
    EXPECT_EQ(m.AddNewParameter("z", "1", 1, 6, 0, 0), 0);  // DUPLICATION defines nothing

    // Lookups.
    long long i = 0;
    double r = 0;
    int type = 0;
    EXPECT_TRUE(m.IsUsedParaDefined("T", 1, &i, nullptr));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(m.IsUsedParaDefined("t", -1, &r, &type));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(r, 3.5);
    EXPECT_FALSE(m.IsUsedParaDefined("nothing", 1, &i, nullptr));
    char text[KwdModel::kParameterValueTextMax];
    EXPECT_TRUE(m.GetParameterIdbyParameterName("-n", text, nullptr, 0, nullptr));
    EXPECT_STREQ(text, "-8");
    // A huge real prints long with "%f": the text form holds all of it, the
    // buffer form is cut to its size.
    m.AddNewParameter("huge", "1e200", 2, 5, 0, 0);
    std::string whole;
    EXPECT_TRUE(m.GetParameterIdbyParameterName("huge", &whole, nullptr, 0, nullptr));
    EXPECT_EQ(whole.size(), 200u + 7u);  // the double just below 1e200: 200 digits, a point, six decimals
    std::memset(text, 'x', sizeof text);
    EXPECT_TRUE(m.GetParameterIdbyParameterName("huge", text, nullptr, 0, nullptr));
    EXPECT_EQ(std::strlen(text), sizeof text - 1);
    EXPECT_EQ(whole.compare(0, sizeof text - 1, text), 0);
}

TEST(ParamTables, ExpressionInAFieldBecomesALocalParameter) {
    auto d = DeckOf("*PARAMETER\nRa        3.0\n*DEFINE_CURVE\n1, 0, <2*a>, <2*a>\n0.0, 0.0\n");
    ASSERT_TRUE(d->Loaded());
    const KwdPara* p = Local(*d, "pexp1");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->expression, 4);
    EXPECT_EQ(p->type, 2);
    EXPECT_FALSE(Local(*d, "pexp2"));  // the same expression again names the same parameter
    // Kept as a *PARAMETER_EXPRESSION_LOCAL entity; both fields name it.
    const std::vector<long long> rec = d->Record(kParam, p->entity);
    EXPECT_EQ(Text(rec, 2, 3), "Rpexp1");
    EXPECT_EQ(Text(rec, 5, 18), "2*a");
    const std::vector<long long> curve = d->Record(kCurve, 1);
    const auto uses = includetest::UsesOf(curve, includetest::AreaOf(curve, kCurve));
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0], (includetest::Use{"pexp1", 4, 2, 0}));
    EXPECT_EQ(uses[1], (includetest::Use{"pexp1", 5, 2, 0}));
}

}  // namespace
