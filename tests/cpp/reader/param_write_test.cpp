// The parameter uses kept in the records: a written deck names the
// parameters again where the fields did, keeps the definitions (the
// expression as written), and reads back to the same values.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/include_test_util.h"
#include "support/writer_test_util.h"
using readertest::Real;

namespace {

constexpr int kNode = kind::Node, kCurve = kind::DefineCurve;

TEST(ParamWrite, ReferencesAndDefinitionsAreWrittenBack) {
    writertest::SettingsGuard settings;
    auto d = TestDeck::FromFolder("includes/params");
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("out.k");
    d->Model().GetSubsystems().front()->SetOutFn(out.c_str());
    ASSERT_EQ(d->Model().WriteModel(KWD_OUT_NORMAL, nullptr, 0), 1);
    const std::string text = modeltest::ReadFile(out);
    for (const char* part :
         {"*PARAMETER_LOCAL", "*PARAMETER_TYPE", "Rexpr     2*t+1", "&nel", "-&t", "-&big", "&pid1", "&undef", "&late"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    // The written deck reads back to the same values.
    auto back = TestDeck::FromFiles({{"main.k", text}});
    ASSERT_TRUE(back->Loaded());
    EXPECT_EQ(back->Ids(kNode), (std::vector<long long>{5, 12}));
    EXPECT_EQ(Real(back->Current(kNode, 12)[2]), 2.5);
    EXPECT_EQ(Real(back->Current(kNode, 5)[3]), 42.0);
    EXPECT_EQ(Real(back->Current(kCurve, 7)[5]), -1000.0);
}

}  // namespace
