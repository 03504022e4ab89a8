// Number texts of deck fields: the fast path must answer exactly as
// strtod/strtoll do, and integer texts must never pass through a double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/number_text.h"

namespace {

// Real and Int hand each text over with its exact length, so the readers are driven through the
// same pointer-and-length entry points that deck fields use.
double Real(const std::string& s) { return kwdnum::ParseReal(s.data(), s.size()); }
long long Int(const std::string& s) { return kwdnum::ParseIntegerField(s.data(), s.size()); }

// Bit patterns are compared instead of using ==, so -0.0 against 0.0, or a result one unit off in
// the last bit, counts as a mismatch.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ReaderNumber, RealsAgreeWithStrtod) {
    // The expected value for each case is whatever strtod reads from its longest valid prefix, not
    // the whole text. For example, "1.5D3" must give 1.5 because strtod stops at D, "1 2" gives 1,
    // and "1e+" gives 1.
    const char* cases[] = {
        "0",
        "-0",
        "0.0",
        "-0.0",
        "1",
        "1.",
        ".5",
        "-.5",
        "1.5",
        "  1.5  ",
        "\t2.25\t",
        "1e3",
        "1E3",
        "1.5e-3",
        "-1.5E+03",
        "+1.5",
        "+0.25e1",
        "0x1p3",
        "0X10",
        "1.5D3",
        "1.5d-3",
        "inf",
        "-Infinity",
        "nan",
        "1.5abc",
        "abc",
        "",
        "   ",
        "-",
        ".",
        "e5",
        "1e",
        "1e+",
        "1.7976931348623157e308",
        "1e309",
        "-1e309",
        "4.9e-324",
        "1e-400",
        "2.2250738585072014e-308",
        "0.1000000000000000055511151231257827",
        "123456789012345678901234567890",
        "3.14159265358979323846264338327950288",
        "1.5-3",
        "1..5",
        "--1",
        "1 2",
        // At the edges of the exact path: 2^53 and 2^53 + 1 digits, 1e22 and 1e23, 19 and 20 digits.
        "9007199254740992",
        "9007199254740993",
        "9007199254740993.0",
        "1e22",
        "1e23",
        "1e-22",
        "1e-23",
        "12345678.90123456789",
        "1234567890.1234567890",
        "0.000000000000000000000001",
        "0e999999",
        "-1325.447079",
        "0.30000000000000004",
        "00000000000000000000001.5",
    };
    for (const char* c : cases) {
        // With a null end pointer, strtod returns 0 when no prefix is a number, so "", "abc", "-",
        // "." and "e5" all expect 0.
        const double want = std::strtod(c, nullptr);
        const double got = Real(c);
        // NaN never compares equal to itself, and its sign and payload bits may differ, so any NaN
        // is accepted wherever strtod gives one.
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << c;
        else
            EXPECT_TRUE(SameDouble(want, got)) << c << " want " << want << " got " << got;
    }
}

// Deck-like texts of every length of mantissa and exponent, bit for bit as strtod reads them.
TEST(ReaderNumber, GeneratedDecimalsAgreeWithStrtod) {
    // The generator starts from a fixed seed, so all 200000 texts are the same on every run and
    // any failure reproduces.
    unsigned long long state = 12345;
    auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Only the upper bits of the state are returned, because the low bits of a
        // power-of-two-modulus congruential generator repeat with short periods.
        return state >> 33;
    };
    char text[64];
    for (int i = 0; i < 200000; ++i) {
        // Each text has 0 to 11 integer digits and 0 to 11 fraction digits.
        const int intDigits = static_cast<int>(next() % 12);
        const int fracDigits = static_cast<int>(next() % 12);
        int n = 0;
        if (next() % 2) text[n++] = '-';
        for (int d = 0; d < intDigits; ++d) text[n++] = static_cast<char>('0' + next() % 10);
        // A point is written when there are fraction digits or when there are no integer digits.
        // In the second case std::max makes at least one fraction digit, so an empty draw yields
        // ".7" or "-.3" and never a lone "-" or ".".
        if (fracDigits > 0 || intDigits == 0) {
            text[n++] = '.';
            for (int d = 0; d < std::max(fracDigits, 1); ++d) text[n++] = static_cast<char>('0' + next() % 10);
        }
        // About one text in four gets an exponent from e-30 to e30. The longest text is 1 + 11 + 1
        // + 11 + 4 = 28 characters, which fits the 64-byte buffer.
        if (next() % 4 == 0) n += std::snprintf(text + n, sizeof text - n, "e%d", static_cast<int>(next() % 61) - 30);
        text[n] = '\0';
        // ASSERT stops at the first mismatch instead of reporting thousands of them.
        ASSERT_TRUE(SameDouble(Real(text), std::strtod(text, nullptr))) << text;
    }
}

TEST(ReaderNumber, TextWithoutTerminatorIsCutAtItsLength) {
    // Every call must stop at its given length even though digits follow. Length 3 gives 123,
    // offset 3 with length 4 gives 4567, and length 2 gives 12.
    const char line[] = "12345678901234567890";
    EXPECT_EQ(kwdnum::ParseReal(line, 3), 123.0);
    EXPECT_EQ(kwdnum::ParseIntegerField(line + 3, 4), 4567);
    EXPECT_EQ(kwdnum::ParseStrtoll(line, 2), 12);
}

TEST(ReaderNumber, PlainIntegersStayExact) {
    struct Case {
        const char* text;
        long long value;
    };
    // LLONG_MIN must be accepted even though its magnitude is one more than LLONG_MAX.
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"-7", -7},
        {"+7", 7},
        {"  42  ", 42},
        {"9007199254740993", 9007199254740993LL},  // 2^53 + 1: a double would lose it
        {"-9007199254740993", -9007199254740993LL},
        {"4294967297", 4294967297LL},
        {"9223372036854775807", LLONG_MAX},
        {"-9223372036854775808", LLONG_MIN},
    };
    for (const Case& c : cases) {
        long long v = 0;
        // Every case must pass the plain integer reader and also give the same value through the
        // field reader Int.
        EXPECT_TRUE(kwdnum::ParsePlainInteger(c.text, std::strlen(c.text), &v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(Int(c.text), c.value) << c.text;
    }
    // These texts are rejected: empty text, a lone sign, decimals, exponents, trailing letters,
    // one past LLONG_MAX, and hex. v must still hold 99 afterwards, so a rejected parse leaves the
    // output untouched.
    for (const char* no : {"", " ", "+", "-", "1.0", "1e3", "12a", "9223372036854775808", "0x10"}) {
        long long v = 99;
        EXPECT_FALSE(kwdnum::ParsePlainInteger(no, std::strlen(no), &v)) << no;
        EXPECT_EQ(v, 99);
    }
}

// Texts the plain reader rejects are read as reals and truncated toward zero, so -1.9 becomes -1.
// Unreadable text and NaN give 0, and values beyond the long long range clamp to LLONG_MAX or
// LLONG_MIN.
TEST(ReaderNumber, OtherIntegerTextsAreReadAsRealsAndTruncated) {
    EXPECT_EQ(Int("1.9"), 1);
    EXPECT_EQ(Int("-1.9"), -1);
    EXPECT_EQ(Int("1e3"), 1000);
    EXPECT_EQ(Int("2.5E1"), 25);
    EXPECT_EQ(Int("+3.7"), 3);
    EXPECT_EQ(Int("0x10"), 16);
    EXPECT_EQ(Int("abc"), 0);
    EXPECT_EQ(Int(""), 0);
    EXPECT_EQ(Int("nan"), 0);
    EXPECT_EQ(Int("1e30"), LLONG_MAX);
    EXPECT_EQ(Int("-1e30"), LLONG_MIN);
    EXPECT_EQ(Int("99999999999999999999"), LLONG_MAX);
}

TEST(ReaderNumber, StrtollAgrees) {
    // ParseStrtoll must match base-10 strtoll, which stops at '.', 'e' or 'x'. So "12.9" gives 12,
    // "1e3" gives 1, "0x1f" gives 0, and overflow gives LLONG_MAX.
    for (const char* c : {"0", "12", "-12", "+12", " 12", "12.9", "1e3", "abc", "", "0x1f", "99999999999999999999"}) {
        EXPECT_EQ(kwdnum::ParseStrtoll(c, std::strlen(c)), std::strtoll(c, nullptr, 10)) << c;
    }
}

}  // namespace
