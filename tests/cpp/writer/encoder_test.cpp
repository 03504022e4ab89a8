// The card encoder on cards made for the purpose: field placement, blank bits,
// parameter references, labels, comma output, the settings that drop fields, and
// values that do not fit their field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "support/writer_test_util.h"

namespace {

// A card of an id, a real with a default, a part reference and a text.
const KEYWORD_CARD kCard[] = {
    {FT_INT, 10, 0, 0, 0, "ID", nullptr, nullptr},
    {FT_REAL, 10, 10, 0, 0, "X", "1.5", nullptr},
    {FT_INT, 10, 20, 13, 0, "PID", "0", nullptr},
    {FT_TEXT, 10, 30, 0, 0, "NAME", nullptr, nullptr},
};
constexpr int kFields = 4;
constexpr int kSlots = 6;  // id, x, pid, three text slots; the mask slot follows

struct Card {
    std::vector<long long> slots = std::vector<long long>(kSlots + 1, 0);
    Card(long long id, double x, long long pid, const char* name, unsigned long long mask = 0) {
        slots[0] = id;
        std::memcpy(&slots[1], &x, 8);
        slots[2] = pid;
        std::strncpy(reinterpret_cast<char*>(&slots[3]), name, 23);
        slots[kSlots] = static_cast<long long>(mask);
    }
};

class WriterEncoder : public ::testing::Test {
protected:
    std::string Encode(Card& c, long long avail = -1) {
        writer.EncodeHarbexCard(kFields, kCard, c.slots.data(), reinterpret_cast<double*>(c.slots.data()), 2, avail);
        return std::string(writer.GetLineBuffer(), writer.GetLineLength());
    }
    writertest::SettingsGuard guard;
    KwdModel model{1};
    KwdOutput writer{ModelWriteContext(model), 0};
};

TEST_F(WriterEncoder, FixedColumnsRightAlignNumbersAndLeftAlignTexts) {
    Card c(7, 2.25, 3, "plate");
    EXPECT_EQ(Encode(c), "         7      2.25         3plate");
}

TEST_F(WriterEncoder, BlankBitBlanksOnlyTheValueTheBlankTook) {
    const unsigned long long xBlank = 1ULL << 62, pidBlank = 1ULL << 61;
    // Still the default (x) or 0 (pid): written blank.
    Card kept(7, 1.5, 0, "", xBlank | pidBlank);
    EXPECT_EQ(Encode(kept), "         7");
    // Changed after reading: written, blank bit or not.
    Card changed(7, 4.0, 12, "", xBlank | pidBlank);
    EXPECT_EQ(Encode(changed), "         7       4.0        12");
}

TEST_F(WriterEncoder, ParameterReferencesStandForTheirFields) {
    writer.AddOneParaItem("thick", 2 + 1, -2);
    writer.AddOneParaItem("part", 2 + 2, 1);
    Card c(7, 1.5, 3, "");
    EXPECT_EQ(Encode(c), "         7-&thick   &part");
}

TEST_F(WriterEncoder, LabelIdsOfPartReferencesAreWrittenAsTheirLabels) {
    const long long label = model.GetLabelKwdId("wing");
    ASSERT_GT(label, 0);
    Card c(7, 1.5, label | (1LL << 32), "");
    EXPECT_EQ(Encode(c), "         7       1.5      wing");
    // An id field without a part link keeps its number.
    Card n(label | (1LL << 32), 1.5, 0, "");
    EXPECT_EQ(Encode(n).substr(0, 10).find("wing"), std::string::npos);
}

TEST_F(WriterEncoder, CommaOutputLeavesZerosEmptyAndCutsTrailingCommas) {
    KwdConfig::m_pInstance->SetOutByComma(1);
    KwdOutput comma(ModelWriteContext(model), 0);
    Card c(1, 0.0, 0, "");
    comma.EncodeHarbexCard(kFields, kCard, c.slots.data(), reinterpret_cast<double*>(c.slots.data()), 2);
    EXPECT_EQ(std::string(comma.GetLineBuffer(), comma.GetLineLength()), "1");
    Card d(1, 0.25, 4, "a b");
    comma.EncodeHarbexCard(kFields, kCard, d.slots.data(), reinterpret_cast<double*>(d.slots.data()), 2);
    EXPECT_EQ(std::string(comma.GetLineBuffer(), comma.GetLineLength()), "1,0.25,4,a b");
    // A lone value that its first field's columns cannot hold keeps one comma, so that the
    // line is read comma-separated.
    Card e(12345678901LL, 0.0, 0, "");
    comma.EncodeHarbexCard(kFields, kCard, e.slots.data(), reinterpret_cast<double*>(e.slots.data()), 2);
    EXPECT_EQ(std::string(comma.GetLineBuffer(), comma.GetLineLength()), "12345678901,");
}

TEST_F(WriterEncoder, NonDefaultOutputLeavesDefaultsBlank) {
    KwdConfig::m_pInstance->SetOutNonDefault(1);
    KwdOutput w(ModelWriteContext(model), 0);
    Card c(7, 1.5, 0, "x");
    w.EncodeHarbexCard(kFields, kCard, c.slots.data(), reinterpret_cast<double*>(c.slots.data()), 2);
    EXPECT_EQ(std::string(w.GetLineBuffer(), w.GetLineLength()), "         7                    x");
}

TEST_F(WriterEncoder, BlankLineSettingDropsTrailingDefaultReals) {
    static const KEYWORD_CARD reals[] = {
        {FT_INT, 10, 0, 0, 0, "ID", nullptr, nullptr},
        {FT_REAL, 10, 10, 0, 0, "A", "2.0", nullptr},
        {FT_REAL, 10, 20, 0, 0, "B", nullptr, nullptr},
    };
    KwdConfig::m_pInstance->SetOutBlankLine(1);
    KwdOutput w(ModelWriteContext(model), 0);
    std::vector<long long> s(4, 0);
    s[0] = 3;
    double a = 2.0;
    std::memcpy(&s[1], &a, 8);
    w.EncodeHarbexCard(3, reals, s.data(), reinterpret_cast<double*>(s.data()), 2);
    EXPECT_EQ(std::string(w.GetLineBuffer(), w.GetLineLength()), "         3");
}

TEST_F(WriterEncoder, LinesThatWouldReadAsKeywordsOrCommentsAreShifted) {
    static const KEYWORD_CARD text[] = {{FT_TEXT, 80, 0, 0, 0, "TITLE", nullptr, nullptr}};
    std::vector<long long> s(21, 0);
    std::strcpy(reinterpret_cast<char*>(s.data()), "*not a keyword");
    writer.EncodeHarbexCard(1, text, s.data(), reinterpret_cast<double*>(s.data()), 2);
    EXPECT_EQ(std::string(writer.GetLineBuffer(), writer.GetLineLength()), "  *not a keyword");
    std::strcpy(reinterpret_cast<char*>(s.data()), "$not a comment");
    writer.EncodeHarbexCard(1, text, s.data(), reinterpret_cast<double*>(s.data()), 2);
    EXPECT_EQ(std::string(writer.GetLineBuffer(), writer.GetLineLength()), "  $not a comment");
}

TEST_F(WriterEncoder, AValueThatDoesNotFitIsNeverBlanked) {
    // Outside an entity there is no wider layout to go to: the card goes comma-separated.
    Card big(12345678901LL, 1.5, 3, "");
    EXPECT_EQ(Encode(big), "12345678901,1.5,3");
    // A real always finds a text that fits.
    Card tiny(1, -1.234567e-123, 3, "");
    const std::string line = Encode(tiny);
    EXPECT_EQ(line.substr(10, 10), "-1.23E-123");
}

TEST_F(WriterEncoder, ARecordShorterThanItsCardEndsTheLine) {
    Card c(7, 2.25, 3, "plate");
    EXPECT_EQ(Encode(c, 2), "         7      2.25");
}

// A card of numbers only takes the encoder's short path; a data query takes the general
// one. Both must give the same line for every case: blank bits, labels, negative and
// large values, reals of every magnitude, values that do not fit, a record that ends
// inside the card.
TEST_F(WriterEncoder, NumberCardsTakeTheShortPathWithTheGeneralPathsText) {
    static const KEYWORD_CARD numbers[] = {
        {FT_INT, 8, 0, 0, 0, "NID", nullptr, nullptr},
        {FT_REAL, 16, 8, 0, 0, "X", "2.5", nullptr},
        {FT_INT, 8, 24, 13, 0, "PID", "4", nullptr},
        {FT_REAL, 16, 32, 0, 0, "Y", nullptr, nullptr},
    };
    const long long wing = model.GetLabelKwdId("wing");
    ASSERT_GT(wing, 0);
    struct Case {
        long long nid;
        double x;
        long long pid;
        double y;
        unsigned long long mask;
        long long avail;
        const char* want;  // null: only the two paths compared
    };
    const unsigned long long allBlank = 0xFULL << 60;
    const Case cases[] = {
        {7, 1.25, 3, -0.5, 0, -1, "       7            1.25       3            -0.5"},
        {7, 2.5, 4, 0.0, allBlank, -1, "       7"},  // still the blanks' values
        {7, 3.0, 5, 1e-9, allBlank, -1, nullptr},    // changed after reading
        {-12345, -1e12, 0, 123456.789, 0, -1, nullptr},
        {7, 1.5, wing | (1LL << 32), 0.0, 0, -1, "       7             1.5    wing             0.0"},
        {123456789, 0.1, 2, 1.0 / 3.0, 0, -1, nullptr},      // does not fit: comma-separated
        {7, 1.5, 3, 2.0, 0, 2, "       7             1.5"},  // the record ends inside the card
        {0, -0.0, -7, 9.999999995e6, 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<long long> slots(5, 0);
        slots[0] = c.nid;
        std::memcpy(&slots[1], &c.x, 8);
        slots[2] = c.pid;
        std::memcpy(&slots[3], &c.y, 8);
        slots[4] = static_cast<long long>(c.mask);
        std::string line[2];
        for (int general = 0; general < 2; ++general) {
            KwdOutput w(ModelWriteContext(model), 0);
            w.SetGetDataForPy(general != 0);
            w.EncodeHarbexCard(4, numbers, slots.data(), reinterpret_cast<double*>(slots.data()), 2, c.avail);
            line[general] = std::string(w.GetLineBuffer(), w.GetLineLength());
        }
        EXPECT_EQ(line[0], line[1]) << "nid " << c.nid;
        if (c.want) {
            EXPECT_EQ(line[0], c.want) << "nid " << c.nid;
        }
    }
}

TEST_F(WriterEncoder, FieldNameLines) {
    // Names end where their fields end; a first name as long as its field starts at column 2.
    static const KEYWORD_CARD named[] = {
        {FT_INT, 8, 0, 0, 0, "LONGNAME", nullptr, nullptr},
        {FT_REAL, 16, 8, 0, 0, "X", nullptr, nullptr},
        {FT_INT, 8, 24, 0, 0, "", nullptr, nullptr},
        {FT_INT, 8, 32, 0, 0, "Tc", nullptr, nullptr},
    };
    KwdConfig::m_pInstance->SetOuputVName(1);
    writertest::ScreenCapture capture;
    {
        KwdOutput w(ModelWriteContext(model), 0);
        w.SetWrite2Screen(true);
        w.OutputVnameCard(4, named);
    }
    EXPECT_EQ(capture.Text(), "$#longname" + std::string(13, ' ') + "x" + std::string(14, ' ') + "tc\n");
}

}  // namespace

namespace {

TEST(WriterCardWalks, CountsInTheRecordNeverTakeTheWalkPastItsSlots) {
    writertest::SettingsGuard guard;
    KwdModel model{1};
    KwdOutput w(ModelWriteContext(model), 0);
    w.SetOutputKeywordVersion(16);
    w.SetWrite2Screen(true);
    // *DEFINE_NURBS_CURVE: the first card says 1000 control points; the record holds one
    // knot card and two points.
    std::vector<long long> record(27, 0);
    record[0] = 1;
    record[2] = 7;     // ID
    record[3] = 1000;  // N
    record[4] = 3;     // K
    writertest::ScreenCapture capture;
    w.OutputHarbexKeywordGroup3_1(kwcode::DefineNurbsCurve, static_cast<long long>(record.size()), record.data());
    // The first card and the two cards the rest of the record holds, taken as knot cards.
    int cards = 0;
    for (const std::string& line : modeltest::SplitLines(capture.Text()))
        if (line.rfind("$#", 0) != 0) ++cards;
    EXPECT_EQ(cards, 3);
}

TEST(WriterCardWalks, AValueThatFitsNoLayoutFailsTheWriteWithItsKeywordNamed) {
    writertest::SettingsGuard guard;
    KwdModel model{1};
    KwdOutput w(ModelWriteContext(model), 0);
    static const KEYWORD_CARD one[] = {{FT_INT, 10, 0, 0, 0, "ID", nullptr, nullptr}};
    std::vector<long long> s(2, 0);
    w.AddOneParaItem("anameofmorethantwentychars", 2, 1);
    w.EncodeHarbexCard(1, one, s.data(), reinterpret_cast<double*>(s.data()), 2);
    EXPECT_TRUE(w.WriteFailed());
    model.CloseLogFile();
    EXPECT_TRUE(writertest::LogContains(model, "does not fit its field"));
}

}  // namespace
