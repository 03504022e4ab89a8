// Text trimming, case, time, prime sizes, and the point and vector helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>

#include "geometry/math/vector.h"
#include "schema/utility.h"

namespace {

// UpperCase and LowerCase change only ASCII letters in place, so the underscore and the non-ASCII
// byte pass through both ways. UpperCaseLen touches at most the first n characters: 3 gives
// "ABCdef", and a count of 100 on the six-letter string upper-cases all six.
TEST(SchemaText, Case) {
    char a[] = "abc_Def\xE9z";
    KwdUtility::UpperCase(a);
    EXPECT_STREQ(a, "ABC_DEF\xE9Z");
    KwdUtility::LowerCase(a);
    EXPECT_STREQ(a, "abc_def\xE9z");
    char b[] = "abcdef";
    KwdUtility::UpperCaseLen(b, 3);
    EXPECT_STREQ(b, "ABCdef");
    KwdUtility::UpperCaseLen(b, 100);
    EXPECT_STREQ(b, "ABCDEF");
    // A null string is accepted, and the test passes only if neither call faults.
    KwdUtility::LowerCase(nullptr);
    KwdUtility::UpperCase(nullptr);
}

TEST(SchemaText, Trimming) {
    struct Case {
        const char* in;
        const char* out;
        int result;
    };
    // For right trimming the expected result is the number of bytes removed: "abc \t" loses 2, a
    // trailing non-ASCII byte counts as a blank and loses 1, and an empty string loses 0.
    const Case right[] = {{"abc \t", "abc", 2}, {"abc\xE9", "abc", 1}, {"abc", "abc", 0}, {"  ", "", 2}, {"", "", 0}};
    for (const Case& c : right) {
        std::string s(c.in);
        EXPECT_EQ(KwdUtility::RemoveRightSpaceFromString(s.data()), c.result) << c.in;
        EXPECT_STREQ(s.c_str(), c.out);
    }
    // For left trimming the result is instead the length left: the leading space, tab and
    // non-ASCII byte go and "ab " of length 3 remains with its trailing space, while an all-blank
    // string leaves 0.
    const Case left[] = {{" \t\xA0"
                          "ab ",
                          "ab ", 3},
                         {"ab", "ab", 2},
                         {"   ", "", 0}};
    for (const Case& c : left) {
        std::string s(c.in);
        EXPECT_EQ(KwdUtility::RemoveLeftSpaceFromString(s.data()), c.result) << c.in;
        EXPECT_STREQ(s.c_str(), c.out);
    }
    // Both-ends trimming also drops CR, LF and non-ASCII bytes but keeps inner spaces, so " \xE9
    // ab c \r\n" becomes "ab c"; the result column is unused here.
    const Case both[] = {{" \xE9 ab c \r\n", "ab c", 0}, {" \t ", "", 0}, {"x", "x", 0}};
    for (const Case& c : both) {
        std::string s(c.in);
        KwdUtility::RemoveBothEndsSpaceFromString(s.data());
        EXPECT_STREQ(s.c_str(), c.out) << c.in;
    }
    // Here a tab is stripped at the front but kept at the end, so "\tA\t" becomes "A\t", while
    // spaces, CR and LF go at both ends.
    const Case lines[] = {{"\tA\t", "A\t", 0}, {" \r\nA B \r\n", "A B", 0}, {" \t\r\n", "", 0}};
    for (const Case& c : lines) {
        std::string s(c.in);
        KwdUtility::eatwhitenlfBothEnds(s.data());
        EXPECT_STREQ(s.c_str(), c.out) << c.in;
    }
}

// eatwhitenlf returns a pointer into the caller's buffer at the first non-blank byte; mode 0
// leaves the tail alone.
TEST(SchemaText, SkippingBlanks) {
    char a[] = " \tAB \t\r\n";
    EXPECT_STREQ(KwdUtility::eatwhitenlf(a, 0), "AB \t\r\n");
    // Mode 1 also cuts the trailing "\r\n" in place but stops at the tab, so the space before it
    // stays as well.
    char* p = KwdUtility::eatwhitenlf(a, 1);
    EXPECT_EQ(p, a + 2);
    EXPECT_STREQ(p, "AB \t");  // tabs stay at the end
    char white[] = " \r\n";
    // Mode 1 returns null when only blanks remain, mode 2 returns null even for "x", and a null
    // input gives null.
    EXPECT_EQ(KwdUtility::eatwhitenlf(white, 1), nullptr);
    char c[] = "x";
    EXPECT_EQ(KwdUtility::eatwhitenlf(c, 2), nullptr);
    EXPECT_EQ(KwdUtility::eatwhitenlf(nullptr, 0), nullptr);

    // RemoveAnyForeBlanks skips only spaces: an all-space string yields a pointer to its
    // terminator (e + 3), and a leading tab stops it at once.
    char d[] = "   ab";
    EXPECT_EQ(KwdUtility::RemoveAnyForeBlanks(d), d + 3);
    char e[] = "   ";
    EXPECT_EQ(KwdUtility::RemoveAnyForeBlanks(e), e + 3);
    char f[] = "\tab";
    EXPECT_EQ(KwdUtility::RemoveAnyForeBlanks(f), f);
}

// Expected sizes are the smallest prime at or above n, except that 0 and 1 map to 1 and 2 maps to
// 3. So 9 and 10 give 11, 25 gives 29, and 97 and 2147483647 come back unchanged.
TEST(SchemaText, PrimeSizes) {
    const std::pair<long long, long long> cases[] = {{9, 11},
                                                     {10, 11},
                                                     {2, 3},
                                                     {1, 1},
                                                     {0, 1},
                                                     {3, 3},
                                                     {4, 5},
                                                     {25, 29},
                                                     {97, 97},
                                                     {100, 101},
                                                     {1000000, 1000003},
                                                     {2147483647, 2147483647}};
    for (const auto& [n, p] : cases) EXPECT_EQ(KwdUtility::GetPrimeNumber(n), p) << n;
}

TEST(SchemaText, TimeAndDate) {
    // getCurrentTime must give whole milliseconds since the epoch, within two seconds of time()
    // and with no fraction.
    const double ms = KwdUtility::getCurrentTime();
    EXPECT_NEAR(ms, static_cast<double>(std::time(nullptr)) * 1000.0, 2000.0);
    EXPECT_EQ(ms, std::floor(ms));

    char date[32], time[16];
    // GetMonthDayYear writes a month abbreviation, a day without leading zero and a four-digit
    // year joined by hyphens, returns that length, and puts HH:MM:SS in the second buffer; a null
    // time buffer still yields the date length.
    const int len = KwdUtility::GetMonthDayYear(date, time);
    EXPECT_EQ(len, static_cast<int>(std::strlen(date)));
    EXPECT_TRUE(
        std::regex_match(date, std::regex(R"((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-[1-9]\d?-\d{4})")))
        << date;
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d\d:\d\d:\d\d)"))) << time;
    EXPECT_EQ(KwdUtility::GetMonthDayYear(date, nullptr), static_cast<int>(std::strlen(date)));
}

// Compares the three components of v with x, y and z to within 1e-12.
void ExpectVec(const double* v, double x, double y, double z) {
    EXPECT_NEAR(v[0], x, 1e-12);
    EXPECT_NEAR(v[1], y, 1e-12);
    EXPECT_NEAR(v[2], z, 1e-12);
}

// UnitV scales v to unit length in place and returns the old length: (3,0,4) returns 5 and becomes
// (0.6,0,0.8). A zero vector returns a fixed tiny value instead of 0 and stays zero.
TEST(SchemaGeometry, UnitAndCross) {
    double zero[3] = {0, 0, 0};
    EXPECT_EQ(UnitV(zero), 9.999999682655225e-21);
    ExpectVec(zero, 0, 0, 0);
    double v[3] = {3, 0, 4};
    EXPECT_EQ(UnitV(v), 5.0);
    ExpectVec(v, 0.6, 0, 0.8);

    const double a[3] = {1, 0, 0}, b[3] = {0, 2, 0}, par[3] = {-2, 0, 0};
    double out[3];
    // CrossV stores the normalized cross product in out and returns its raw length:
    // (1,0,0)×(0,2,0) is (0,0,2), so 2 is returned and out is (0,0,1). Parallel inputs give the
    // same tiny value and a zero vector.
    EXPECT_DOUBLE_EQ(CrossV(a, b, out), 2.0);
    ExpectVec(out, 0, 0, 1);
    EXPECT_EQ(CrossV(a, par, out), 9.999999682655225e-21);
    ExpectVec(out, 0, 0, 0);
    double same[3] = {0, 1, 0};
    // With the result written over its first input, (0,1,0)×(1,0,0) must still come out as
    // (0,0,-1).
    CrossV(same, a, same);  // out may be an input
    ExpectVec(same, 0, 0, -1);
}

TEST(SchemaGeometry, FramesFromThreePoints) {
    const double p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0}, p2[3] = {0, 3, 0};
    // p0 to p2 runs 3 along y.
    EXPECT_DOUBLE_EQ(KwdUtility::Dist2Nodes(p0, p2), 3.0);

    double a1[3], a2[3], a3[3];
    // Modes 1 and 0 both put a1 along p0→p1 and a3 on the normal of the plane through the three
    // points, (0,0,1) here; mode 1 also gives a2 = (0,1,0).
    KwdUtility::BuildCoordSysWith3Pts(p0, p1, p2, a1, a2, a3, 1);
    ExpectVec(a1, 1, 0, 0);
    ExpectVec(a2, 0, 1, 0);
    ExpectVec(a3, 0, 0, 1);
    KwdUtility::BuildCoordSysWith3Pts(p0, p1, p2, a1, a2, a3, 0);
    ExpectVec(a1, 1, 0, 0);
    ExpectVec(a3, 0, 0, 1);

    // The chosen axis runs from p0 to p1 and the frame stays right-handed.
    for (int which : {2, 3}) {
        SCOPED_TRACE(which);
        KwdUtility::BuildCoordSysWith3Pts(p0, p1, p2, a1, a2, a3, which);
        const double* chosen = which == 2 ? a2 : a3;
        ExpectVec(chosen, 1, 0, 0);
        double c[3];
        CrossV(a1, a2, c);
        ExpectVec(c, a3[0], a3[1], a3[2]);
    }

    // Modes 4 and -1 write nothing, so outputs preset to 7 stay 7.
    double keep[3] = {7, 7, 7};
    KwdUtility::BuildCoordSysWith3Pts(p0, p1, p2, keep, keep, keep, 4);
    ExpectVec(keep, 7, 7, 7);
    KwdUtility::BuildCoordSysWith3Pts(p0, p1, p2, keep, keep, keep, -1);
    ExpectVec(keep, 7, 7, 7);

    double m[9];
    const double q1[3] = {0, 5, 0}, q2[3] = {-1, 0, 0};
    // The axes land as columns of a row-major 3×3, so m[3*r+c] is component r of axis c and row 0
    // reads (0,-1,0).
    KwdUtility::FormMatrixFrom3Points(p0, q1, q2, m);
    // Columns x = (0,1,0), z = x × (-1,0,0) = (0,0,1), y = z × x = (-1,0,0).
    const double expected[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], expected[i], 1e-12) << i;
}

// Link text shows a negative multiple of 256 as -(k<<8), so -4864 is -(19<<8), while -255 and the
// other values print as plain numbers.
TEST(PublicRecords, CardDefinition) {
    const std::pair<int, const char*> links[] = {{-256, "-(1<<8)"}, {-512, "-(2<<8)"}, {-4864, "-(19<<8)"},
                                                 {-255, "-255"},    {-3, "-3"},        {0, "0"},
                                                 {1003, "1003"}};
    for (const auto& [link, text] : links)
        EXPECT_STREQ(KWD_CardDefinition(1, 10, link, "N", nullptr, nullptr).Link(), text) << link;

    const std::string longDefault(600, 'd');
    // The name is cut to 10 characters and the default to its first 511. The help text comes back
    // as given, and a null name or default reads back as an empty string while a null help stays
    // null.
    const KWD_CardDefinition d(2, 10, 0, "ABCDEFGHIJKLMNO", longDefault.c_str(), "help");
    EXPECT_STREQ(d.Name(), "ABCDEFGHIJ");
    EXPECT_EQ(std::string(d.DefaultVal()), longDefault.substr(0, 511));
    EXPECT_STREQ(d.HelpInfo(), "help");
    EXPECT_EQ(d.DType(), 2);
    EXPECT_EQ(d.FieldLen(), 10);

    const KWD_CardDefinition empty(0, 80, 0, nullptr, nullptr, nullptr);
    EXPECT_STREQ(empty.Name(), "");
    EXPECT_STREQ(empty.DefaultVal(), "");
    EXPECT_EQ(empty.HelpInfo(), nullptr);
}

}  // namespace
