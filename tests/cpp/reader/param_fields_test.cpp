// Parameter references in fields: "&name" and "-&name" take the value of a
// global, local or typed parameter, the local table first; a name that
// nothing defines reads 0; the uses are kept in the record for the writer,
// and the fields show the current values when the record is read back.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/include_test_util.h"

using decktest::FieldSlots;
using includetest::AreaOf;
using includetest::Use;
using includetest::UsesOf;
using readertest::Real;
using readertest::Text;

namespace {

constexpr int kParam = kind::Parameter, kTempParam = kind::ParameterTmp, kNodePara = kind::Nodeparainfo,
              kNode = kind::Node, kCurve = kind::DefineCurve;

class ParamDeck : public SharedDeck<ParamDeck> {
public:
    static std::unique_ptr<TestDeck> Load() { return TestDeck::FromFolder("includes/params"); }
};

TEST_F(ParamDeck, TablesHoldGlobalLocalAndTypedParameters) {
    ASSERT_TRUE(deck->Loaded()) << deck->Log();
    KwdModel& m = deck->Model();
    struct Case {
        const char* name;
        bool local;
        int type;
        double value;
        int idClass;
    };
    const Case cases[] = {
        {"nel", false, 1, 12, 0},    {"t", false, 2, 1.5, 0},   {"big", false, 2, 1000, 0}, {"t", true, 2, 2.5, 0},
        {"pid1", false, 1, 7, 1111}, {"late", false, 1, 42, 0}, {"expr", false, 2, 6, 0},  // 2*t+1, the local t first
    };
    for (const Case& c : cases) {
        int pos = -1;
        ASSERT_TRUE(m.SearchParaWithName(c.name, c.local, &pos)) << c.name;
        const KwdPara& p = (c.local ? m.GetLocalParams() : m.GetGlobalParams())[pos];
        EXPECT_EQ(p.type, c.type) << c.name;
        EXPECT_EQ(kwdpara::RealValue(p), c.value) << c.name;
        EXPECT_EQ(p.idClass, c.idClass) << c.name;
        EXPECT_GT(p.entity, 0) << c.name;
    }
    int pos = -1;
    ASSERT_TRUE(m.SearchParaWithName("expr", false, &pos));
    EXPECT_EQ(m.GetGlobalParams()[pos].expression, 4);
    ASSERT_TRUE(m.SearchParaWithName("nm", false, &pos));
    EXPECT_STREQ(m.GetGlobalParams()[pos].values[0].value.s, "steel");
    EXPECT_EQ(m.IsParameterType("PID1"), 1);
    EXPECT_EQ(m.IsParameterType("nel"), 0);
    // The second pass passes over the blocks the first pass read.
    EXPECT_EQ(deck->Count(kind::UndefinedKeyword), 0);
    // One PARAMETER entity per keyword block, the expression kept as written.
    EXPECT_EQ(deck->Ids(kParam), (std::vector<long long>{1, 2, 3, 4, 5}));  // the fifth: the include's
    const std::vector<long long> expr = deck->Record(kParam, 4);
    EXPECT_EQ(Text(expr, 2, 3), "Rexpr");
    EXPECT_EQ(Text(expr, 5, 18), "2*t+1");
}

TEST_F(ParamDeck, FieldsTakeTheValuesLocalFirst) {
    // *NODE &nel, &t, -&t: the local t (2.5) hides the global one.
    const std::vector<long long> node = deck->Current(kNode, 12);
    const FieldSlots nodeFields(kNode);
    ASSERT_EQ(node.size(), 8u);
    EXPECT_EQ(node[nodeFields["NID"]], 12);
    EXPECT_EQ(Real(node[nodeFields["X"]]), 2.5);
    EXPECT_EQ(Real(node[nodeFields["Y"]]), -2.5);
    EXPECT_EQ(Real(node[nodeFields["Z"]]), 3.0);
    // Node 5 of the include: a parameter defined after the include in the deck.
    const std::vector<long long> n5 = deck->Current(kNode, 5);
    ASSERT_EQ(n5.size(), 8u);
    EXPECT_EQ(Real(n5[nodeFields["X"]]), 12.0);
    EXPECT_EQ(Real(n5[nodeFields["Y"]]), 42.0);
    EXPECT_EQ(Real(n5[nodeFields["Z"]]), 2.5);  // the deck's local t: local parameters are one table for the model

    // *DEFINE_CURVE &pid1, 0, &t, -&big; read back with the current values.
    const std::vector<long long> curve = deck->Current(kCurve, 7);
    const FieldSlots curveFields(kCurve, curve);
    ASSERT_GE(curve.size(), 10u);
    EXPECT_EQ(curve[curveFields["LCID"]], 7);
    EXPECT_EQ(Real(curve[curveFields["SFA"]]), 2.5);
    EXPECT_EQ(Real(curve[curveFields["SFO"]]), -1000.0);
}

TEST_F(ParamDeck, UsesAreKeptForTheWriter) {
    // A plain *NODE keeps its uses in a NODEPARAINFO record of the node's id.
    const std::vector<long long> info = deck->Record(kNodePara, 12);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info[1], 12);
    EXPECT_EQ(UsesOf(info, 2), (std::vector<Use>{{"nel", 1, 1, 0}, {"t", 2, 2, 0}, {"t", 3, -2, 0}}));
    EXPECT_TRUE(deck->Record(kNodePara, 5).size() > 2);

    const std::vector<long long> curve = deck->Record(kCurve, 7);
    const long long area = AreaOf(curve, kCurve);
    ASSERT_GT(area, 2);
    const std::vector<Use> uses = UsesOf(curve, area);
    ASSERT_EQ(uses.size(), 4u);
    EXPECT_EQ(uses[0], (Use{"pid1", 2, 1, 0}));
    EXPECT_EQ(uses[1], (Use{"t", 4, 2, 0}));
    EXPECT_EQ(uses[2], (Use{"big", 5, -2, 0}));
    EXPECT_EQ(uses[3].name, "undef");
    EXPECT_EQ(uses[3].type, 2);
}

TEST_F(ParamDeck, UndefinedNameBecomesATemporaryParameter) {
    KwdModel& m = deck->Model();
    int pos = -1;
    ASSERT_TRUE(m.SearchParaWithName("undef", false, &pos));
    EXPECT_EQ(m.GetGlobalParams()[pos].entity, 0);
    EXPECT_EQ(kwdpara::RealValue(m.GetGlobalParams()[pos]), 0.0);
    ASSERT_EQ(deck->Count(kTempParam), 1);
    const std::vector<long long> tmp = deck->Record(kTempParam, 1);
    EXPECT_EQ(Text(tmp, 2, 2), "Rundef");
    EXPECT_EQ(Text(tmp, 4, 2), "0.0");
}

TEST_F(ParamDeck, TextFieldEmbedsACharacterParameter) {
    // "sub_&nm^x.k" names sub_steel_x.k, which was read as the second input file.
    const auto files = deck->Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].name, "sub_steel_x.k");
    EXPECT_EQ(files[1].parent, 1);
    // The record keeps the text as it reads, without a use: a use would be
    // written back as the bare name.
    const std::vector<long long> include = deck->Record(kind::Include, 1);
    ASSERT_GE(include.size(), 3u);
    EXPECT_EQ(Text(include, 2, 20), "sub_steel_x.k");
    EXPECT_FALSE(static_cast<unsigned long long>(include[1]) & kwdrec::kParamBit);
}

}  // namespace
