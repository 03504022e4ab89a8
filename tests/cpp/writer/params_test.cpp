// Parameters in the output: each *PARAMETER keyword with its own keyword line
// and all its cards, one "$#" line above the first parameter card only, and
// every field that named a parameter written as "&name" or "-&name"; with
// parameter output off, no parameter keyword and the values in the fields.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/writer_golden_util.h"

namespace {

using goldentest::Body;
using goldentest::MatchesGolden;
using goldentest::WriteMerged;
using writertest::SettingsGuard;

std::unique_ptr<TestDeck> ParamDeck() {
    return TestDeck::FromFiles({{"main.k", modeltest::ReadFile(goldentest::DataPath("params.k"))}});
}

TEST(WriterParameters, ParametersAndTheirReferencesAreWrittenBack) {
    auto d = ParamDeck();
    ASSERT_TRUE(d->Loaded()) << d->Log();
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    EXPECT_TRUE(MatchesGolden(out, "params_out.k"));
    // Read again: the same parameters and the same references at the same fields.
    auto back = TestDeck::Empty();
    back->Load(out);
    ASSERT_TRUE(back->Loaded()) << back->Log();
    writertest::Digest a = writertest::MakeDigest(d->Model(), 6);
    writertest::Digest b = writertest::MakeDigest(back->Model(), 6);
    EXPECT_EQ(a.entities, b.entities);
    EXPECT_EQ(back->Model().LastCount(kind::Nodeparainfo, nullptr), d->Model().LastCount(kind::Nodeparainfo, nullptr));
    // Written again, the text is the same.
    const std::string out2 = d->File("out2.k");
    ASSERT_EQ(WriteMerged(back->Model(), out2), 1);
    EXPECT_EQ(Body(out), Body(out2));
}

TEST(WriterParameters, WithParameterOutputOffTheValuesAreWritten) {
    SettingsGuard guard;
    KwdConfig::m_pInstance->SetOuputParameter(0);
    auto d = ParamDeck();
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    const std::vector<std::string> lines = Body(out);
    for (const std::string& l : lines) {
        EXPECT_EQ(l.rfind("*PARAMETER", 0), std::string::npos) << l;
        EXPECT_EQ(l.find('&'), std::string::npos) << l;
    }
    const auto at = std::find(lines.begin(), lines.end(), "*NODE");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(at[2].substr(0, 56), "       5             1.5             0.0            -1.5");
}

}  // namespace
