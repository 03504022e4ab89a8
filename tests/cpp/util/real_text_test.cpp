// Real numbers as written deck text: every routine and field width against the
// golden table tests/data/writer/numbers.golden (values x widths), plus the
// shortening of texts that would not fit their field.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "util/number_text.h"
#include "util/real_text.h"

namespace {

std::string Format(const std::string& routine, int width, double v) {
    char out[kwdfmt::kRealTextMax];
    std::memset(out, 'x', sizeof out);
    kwdfmt::RealMode fixed;
    kwdfmt::RealMode wide;
    wide.wide = true;
    kwdfmt::RealMode comma;
    comma.comma = true;
    int n = -1;
    if (routine == "fixed")
        n = kwdfmt::EncodeOneFloatNumber(v, out, width, fixed);
    else if (routine == "wide")
        n = kwdfmt::EncodeOneFloatNumber(v, out, width, wide);
    else if (routine == "long")
        n = kwdfmt::EncodeOneFloatNumber_Longfmt(v, out, width, wide);
    else if (routine == "longnarrow")
        n = kwdfmt::EncodeOneFloatNumber_Longfmt(v, out, width, fixed);
    else if (routine == "e9")
        n = kwdfmt::EncodeFloat2Eformat9(v, out);
    else if (routine == "e10")
        n = kwdfmt::EncodeFloat2Eformat10(v, out);
    else if (routine == "comma")
        n = kwdfmt::EncodeOneFloatNumber(v, out, width, comma);
    else if (routine == "field")
        n = kwdfmt::RealFieldText(v, out, width, fixed, false);
    else if (routine == "fieldlong")
        n = kwdfmt::RealFieldText(v, out, width, wide, true);
    else if (routine == "fit")
        n = kwdfmt::FitRealText(v, out, width);
    else
        return "<unknown routine " + routine + ">";
    std::string text(out);
    EXPECT_EQ(static_cast<int>(text.size()), n) << routine << " " << width << " " << v;
    return text;
}

TEST(WriterNumbers, GoldenTableOfValuesAndWidths) {
    std::ifstream in(std::string(CARVELO_TEST_DATA) + "/writer/numbers.golden");
    ASSERT_TRUE(in.good());
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t bar = line.find(" | ");
        ASSERT_NE(bar, std::string::npos) << line;
        std::istringstream head(line.substr(0, bar));
        std::string routine, value;
        int width = 0;
        head >> routine >> width >> value;
        std::string want = line.substr(bar + 3);
        ASSERT_GE(want.size(), 2u);
        want = want.substr(1, want.size() - 2);  // quoted, leading blanks shown
        double v = std::strtod(value.c_str(), nullptr);
        EXPECT_EQ(Format(routine, width, v), want) << line;
        ++cases;
    }
    EXPECT_GT(cases, 1000);
}

// The texts the field routine gives always fit and read back close to the value.
TEST(WriterNumbers, FieldTextsFitAndKeepTheirValue) {
    const double values[] = {1.0 / 3.0,   -1.0 / 3.0,  1e-300,      -1e-300, 9.87654321e15, -9.87654321e200,
                             123456789.0, -12345678.9, 0.000123456, 42.0,    -7.5e-7};
    const int widths[] = {8, 9, 10, 16, 20};
    for (double v : values) {
        for (int w : widths) {
            for (int longFormat = 0; longFormat < 2; ++longFormat) {
                char out[kwdfmt::kRealTextMax];
                kwdfmt::RealMode mode;
                mode.wide = longFormat != 0;
                int n = kwdfmt::RealFieldText(v, out, longFormat ? 20 : w, mode, longFormat != 0);
                ASSERT_GT(n, 0);
                ASSERT_LE(n, longFormat ? 20 : w) << v << " " << w;
                double back = kwdnum::ParseReal(out, static_cast<size_t>(n));
                // Seven columns hold at least three significant digits.
                EXPECT_NEAR(back, v, std::fabs(v) * 5e-3) << v << " " << w << " '" << out << "'";
            }
        }
    }
}

// The integer path of the fixed-point text must round exactly as printf does: random
// values of every magnitude the writer formats, values on and beside a rounding tie,
// signed zeros and values that round to zero.
TEST(WriterNumbers, FixedTextMatchesExactRounding) {
    auto check = [](double v, int precision) {
        char want[400], got[400];
        auto r = std::to_chars(want, want + sizeof want, v, std::chars_format::fixed, precision);
        ASSERT_EQ(r.ec, std::errc());
        const int n = kwdfmt::FixedText(v, precision, got, sizeof got);
        ASSERT_EQ(std::string(got, static_cast<size_t>(n)), std::string(want, r.ptr)) << v << " %." << precision << "f";
    };
    std::mt19937_64 rng(20261212);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 16);
    std::uniform_int_distribution<int> digits(0, 15);
    for (int k = 0; k < 200000; ++k) check(mantissa(rng) * std::pow(10.0, exponent(rng)), digits(rng));
    // Ties and their neighbours: k + 0.5 at 10^-p, and short decimals a coordinate holds.
    for (int p = 0; p <= 12; ++p) {
        for (long long k = 0; k < 2000; ++k) {
            const double tie = (static_cast<double>(k) + 0.5) / std::pow(10.0, p);
            for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), -tie}) check(v, p);
            check(static_cast<double>(k) * 0.001 + 1.0 / 3.0, p);
        }
    }
    for (double v : {0.0, -0.0, 1e-300, -1e-300, -4e-8, 0.5, 1.5, 2.5, -2.5, 1e15, 9.99999999999999e14, 123456789.0125})
        for (int p = 0; p <= 15; ++p) check(v, p);
    // A text longer than the room is refused.
    char small[8];
    EXPECT_EQ(kwdfmt::FixedText(123456.789, 3, small, sizeof small), 0);
}

// A real field's text reads back to the very value whenever some text of the field's
// width does; otherwise it holds the most digits that fit.
TEST(WriterNumbers, FieldTextsReadBackExactlyWhenTheyCan) {
    char out[kwdfmt::kRealTextMax];
    struct Case {
        double value;
        int width;
        const char* text;
    };
    for (const Case& c :
         {Case{94967296.0, 16, "94967296.0"}, Case{1.234567890123, 10, "1.23456789"},
          Case{0.1 + 0.2, 20, "0.30000000000000004"}, Case{0.5, 10, "0.5"}, Case{-1.5e-5, 10, "-1.5000E-5"}}) {
        const int n = kwdfmt::RealFieldText(c.value, out, c.width, {}, false);
        std::string text(out, static_cast<size_t>(n));
        while (!text.empty() && text[0] == ' ') text.erase(0, 1);
        EXPECT_EQ(text, c.text) << c.value << " in " << c.width;
    }
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    const int widths[] = {8, 9, 10, 16, 20};
    for (int k = 0; k < 20000; ++k) {
        const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        for (int w : widths) {
            for (int longFormat = 0; longFormat < 2; ++longFormat) {
                const int width = longFormat ? 20 : w;
                kwdfmt::RealMode mode;
                mode.wide = longFormat != 0;
                const int n = kwdfmt::RealFieldText(v, out, width, mode, longFormat != 0);
                ASSERT_GT(n, 0);
                ASSERT_LE(n, width);
                char shortest[kwdfmt::kRealTextMax];
                const bool fits = kwdfmt::ShortestRealText(v, shortest, width) > 0;
                const double back = kwdnum::ParseReal(out, static_cast<size_t>(n));
                if (fits) EXPECT_EQ(back, v) << v << " in " << width << ": '" << out << "'";
            }
        }
    }
}

TEST(WriterNumbers, ShorteningEdgeCases) {
    char out[kwdfmt::kRealTextMax];
    // The example of the shortening rule: 1e-4 in 8 columns.
    EXPECT_EQ(kwdfmt::RealFieldText(1e-4, out, 8, {}, false), 6);
    EXPECT_STREQ(out, "1.0E-4");
    // Not even one digit fits: no text (the caller widens the layout).
    EXPECT_EQ(kwdfmt::FitRealText(-1.5e-200, out, 4), 0);
    EXPECT_STREQ(out, "");
    // Infinity has a text the reader reads back.
    EXPECT_GT(kwdfmt::EncodeFloat2Eformat10(HUGE_VAL, out), 0);
    EXPECT_TRUE(std::isinf(std::strtod(out, nullptr)));
    // Trailing-zero trimming keeps one digit after the point and leaves exponents alone.
    char t1[] = "12.5000";
    EXPECT_EQ(kwdfmt::TrimTrailingZeros(t1, 7), 4);
    EXPECT_STREQ(t1, "12.5");
    char t2[] = "1.000e+00";
    EXPECT_EQ(kwdfmt::TrimTrailingZeros(t2, 9), 9);
    char t3[] = "100";
    EXPECT_EQ(kwdfmt::TrimTrailingZeros(t3, 3), 3);
}

}  // namespace
