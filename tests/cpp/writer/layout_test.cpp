// Golden files of the four layouts: fixed columns, long format, wide integers and
// comma-separated output, each with its "$#" field-name lines; and the deck read
// back from each layout holds the same fields.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/writer_test_util.h"

namespace {

enum class Layout { Fixed, Long, BigId, Comma };

std::string WriteLayout(TestDeck& deck, Layout layout, const std::string& path) {
    writertest::SettingsGuard guard;
    if (layout == Layout::Long) deck.Model().SetSaveByLongFmt(1);
    if (layout == Layout::BigId) deck.Model().SetBigidFmt(1);
    if (layout == Layout::Comma) KwdConfig::m_pInstance->SetOutByComma(1);
    EXPECT_EQ(writertest::WriteMerged(deck, path), 1);
    deck.Model().SetSaveByLongFmt(0);
    deck.Model().SetBigidFmt(0);
    return writertest::WithoutDate(modeltest::ReadFile(path));
}

// Compares with the golden file; WRITER_GOLDEN_UPDATE=1 rewrites it instead.
void ExpectGolden(const std::string& text, const std::string& name) {
    const std::string path = writertest::DataPath(name);
    if (std::getenv("WRITER_GOLDEN_UPDATE")) {
        modeltest::WriteFile(path, text);
        return;
    }
    EXPECT_EQ(text, modeltest::ReadFile(path)) << name;
}

struct Case {
    Layout layout;
    const char* golden;
};

class WriterLayout : public ::testing::TestWithParam<Case> {};

TEST_P(WriterLayout, GoldenTextAndTheSameFieldsReadBack) {
    auto deck = TestDeck::FromText(modeltest::ReadFile(writertest::DataPath("layouts.k")));
    ASSERT_TRUE(deck->Loaded());
    const std::string out = deck->Dir() + "/out.k";
    const std::string text = WriteLayout(*deck, GetParam().layout, out);
    ExpectGolden(text, GetParam().golden);

    auto back = TestDeck::FromText(modeltest::ReadFile(out), "back.k");
    ASSERT_TRUE(back->Loaded());
    EXPECT_EQ(writertest::MakeDigest(deck->Model(), 6).entities, writertest::MakeDigest(back->Model(), 6).entities);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WriterLayout,
                         ::testing::Values(Case{Layout::Fixed, "layout_fixed.golden"},
                                           Case{Layout::Long, "layout_long.golden"},
                                           Case{Layout::BigId, "layout_bigid.golden"},
                                           Case{Layout::Comma, "layout_comma.golden"}));

}  // namespace
