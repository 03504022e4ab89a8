// Number texts of deck fields.
//
// Every reader field goes through here, so the common forms take a fast path
// that gives exactly what strtoll/strtod give for them; any other text (a
// leading '+' on a real, hexadecimal, "inf", a Fortran exponent, trailing
// junk) is handed to strtoll/strtod themselves. Texts are given with their
// length and need no terminating NUL.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>

namespace kwdnum {

// True when c is a blank, tab, line feed, carriage return, vertical tab or form feed.
inline bool IsSpace(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') < 5; }

// Narrows [*s, *s + *n) to its text without white space at either end.
inline void Trim(const char** s, size_t* n) {
    const char* p = *s;
    size_t len = *n;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Right-aligned fields start with runs of blanks: eight at a time.
    while (len >= 8) {
        unsigned long long w;
        std::memcpy(&w, p, 8);
        const unsigned long long other = w ^ 0x2020202020202020ULL;
        if (other != 0) {
            const size_t blanks = static_cast<size_t>(__builtin_ctzll(other)) / 8;
            p += blanks, len -= blanks;
            break;
        }
        p += 8, len -= 8;
    }
#endif
    while (len > 0 && IsSpace(p[0])) ++p, --len;
    while (len > 0 && IsSpace(p[len - 1])) --len;
    *s = p;
    *n = len;
}

inline bool IsDigit(char c) { return static_cast<unsigned>(c - '0') <= 9; }

// ParsePlainInteger of a text already trimmed.
inline bool ParseTrimmedInteger(const char* s, size_t n, long long* out) {
    if (n == 0) return false;
    bool negative = false;
    size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    // Up to 19 digits fit an unsigned 64-bit value; longer texts go to strtoll.
    if (i == n || n - i > 19) return false;
    unsigned long long value = 0;
    for (; i < n; ++i) {
        const unsigned d = static_cast<unsigned>(s[i] - '0');
        if (d > 9) return false;
        value = value * 10 + d;
    }
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(LLONG_MAX) + 1ULL : static_cast<unsigned long long>(LLONG_MAX);
    if (value > limit) return false;
    *out = negative ? static_cast<long long>(0ULL - value) : static_cast<long long>(value);
    return true;
}

// Exact powers of ten: every one up to 1e22 is a double without rounding.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The usual coordinate or property text ("-1325.447079", "2.1e5"), trimmed:
// when its digits make an integer below 2^53 and its power of ten lies within
// 1e22, both are exact doubles and one multiplication or division rounds them
// correctly, to the value from_chars gives. False leaves the text to ParseReal.
// This form counts significant digits one by one; FastDecimal below takes
// the shorter way first.
inline bool FastDecimalCounted(const char* s, size_t n, double* out) {
    size_t i = 0;
    const bool negative = n > 0 && s[0] == '-';
    if (negative) ++i;
    unsigned long long mantissa = 0;
    int digits = 0;  // significant digits taken into the mantissa
    int scale = 0;   // power of ten of the mantissa's last digit
    bool any = false;
    for (; i < n && IsDigit(s[i]); ++i) {
        any = true;
        if (mantissa == 0 && s[i] == '0') continue;
        if (++digits > 19) return false;
        mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
    }
    if (i < n && s[i] == '.') {
        for (++i; i < n && IsDigit(s[i]); ++i) {
            any = true;
            --scale;
            if (mantissa == 0 && s[i] == '0') continue;
            if (++digits > 19) return false;
            mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
        }
    }
    if (!any) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
        int e = 0;
        const size_t first = i;
        for (; i < n && IsDigit(s[i]); ++i) {
            if (e > 1000) return false;
            e = e * 10 + (s[i] - '0');
        }
        if (i == first) return false;
        scale += expNegative ? -e : e;
    }
    if (i != n || mantissa > (1ULL << 53)) return false;
    double v = static_cast<double>(mantissa);
    if (mantissa != 0) {
        if (scale < -22 || scale > 22) return false;
        v = scale < 0 ? v / kExactPowers[-scale] : v * kExactPowers[scale];
    }
    *out = negative ? -v : v;
    return true;
}

// FastDecimal: digits gathered without counting leading zeros apart, which
// gives the same mantissa while there are at most 19 digits in all; longer
// texts are counted digit by digit.
inline bool FastDecimal(const char* s, size_t n, double* out) {
    size_t i = 0;
    const bool negative = n > 0 && s[0] == '-';
    if (negative) ++i;
    unsigned long long mantissa = 0;
    const size_t first = i;
    for (; i < n && IsDigit(s[i]); ++i) mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
    size_t digits = i - first;
    int scale = 0;
    if (i < n && s[i] == '.') {
        const size_t point = ++i;
        for (; i < n && IsDigit(s[i]); ++i) mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
        scale = -static_cast<int>(i - point);
        digits += i - point;
    }
    if (i != n || digits == 0 || digits > 19 || mantissa > (1ULL << 53) || scale < -22)
        return FastDecimalCounted(s, n, out);
    double v = static_cast<double>(mantissa);
    if (mantissa != 0) v = v / kExactPowers[-scale];
    *out = negative ? -v : v;
    return true;
}

// True when the trimmed text is an optional sign followed by decimal digits
// only, and its value fits 64 bits; *out then holds it.
bool ParsePlainInteger(const char* s, size_t n, long long* out);

// strtod of the text, with the fast path for plain decimal reals.
double ParseReal(const char* s, size_t n);

// strtoll (base 10) of the text.
long long ParseStrtoll(const char* s, size_t n);

// Integer field value: a plain integer is read as such; any other text is
// read as a real and truncated toward zero (NaN gives 0, out-of-range values
// the nearest 64-bit value).
long long ParseIntegerField(const char* s, size_t n);

// A double truncated to a 64-bit integer as above.
long long TruncateReal(double v);

// True when v truncated toward zero is a 64-bit integer whose magnitude is at most
// 2^63 - 1 (no NaN, no infinity, nothing TruncateReal would clamp).
inline bool FitsInteger(double v) { return v > -9223372036854775808.0 && v < 9223372036854775808.0; }

}  // namespace kwdnum
