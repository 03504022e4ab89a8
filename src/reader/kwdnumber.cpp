#include "reader/kwdnumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kwdnum {
namespace {

// Calls f on a NUL-terminated copy of the text: on the stack for the usual
// short fields, on the heap only for long ones.
template <typename F>
auto WithCString(const char* s, size_t n, F f) {
    char local[128];
    if (n < sizeof local) {
        std::memcpy(local, s, n);
        local[n] = '\0';
        return f(local);
    }
    std::string copy(s, n);
    return f(copy.c_str());
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The plain decimal form that from_chars and strtod read alike: an optional
// '-', digits with at most one '.', at least one digit, then an optional
// exponent of 'e' or 'E', an optional sign and digits. Everything of the
// text must belong to the number.
bool IsPlainDecimal(const char* s, size_t n) {
    size_t i = 0;
    if (i < n && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

// Exact powers of ten: every one up to 1e22 is a double without rounding.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The usual coordinate or property text ("-1325.447079", "2.1e5"): when its
// digits make an integer below 2^53 and its power of ten lies within 1e22,
// both are exact doubles and one multiplication or division rounds them
// correctly, to the value from_chars gives. False leaves the text to it.
bool FastDecimal(const char* s, size_t n, double* out) {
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

}  // namespace

bool ParsePlainInteger(const char* s, size_t n, long long* out) {
    Trim(&s, &n);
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
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1ULL
                                              : static_cast<unsigned long long>(LLONG_MAX);
    if (value > limit) return false;
    *out = negative ? static_cast<long long>(0ULL - value) : static_cast<long long>(value);
    return true;
}

double ParseReal(const char* s, size_t n) {
    const char* t = s;
    size_t len = n;
    Trim(&t, &len);
    double fast;
    if (FastDecimal(t, len, &fast)) return fast;
    if (len > 0 && IsPlainDecimal(t, len)) {
        double v = 0.0;
        const auto r = std::from_chars(t, t + len, v);
        // Overflow and underflow go to strtod, whose answers (HUGE_VAL, the
        // denormal or zero) from_chars does not give.
        if (r.ec == std::errc() && r.ptr == t + len) return v;
    }
    return WithCString(s, n, [](const char* c) { return std::strtod(c, nullptr); });
}

long long ParseStrtoll(const char* s, size_t n) {
    long long v;
    const char* t = s;
    size_t len = n;
    Trim(&t, &len);
    if (ParsePlainInteger(t, len, &v)) return v;
    return WithCString(s, n, [](const char* c) { return std::strtoll(c, nullptr, 10); });
}

long long TruncateReal(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return LLONG_MAX;
    if (v <= -9223372036854775808.0) return LLONG_MIN;
    return static_cast<long long>(v);
}

long long ParseIntegerField(const char* s, size_t n) {
    long long v;
    if (ParsePlainInteger(s, n, &v)) return v;
    return TruncateReal(ParseReal(s, n));
}

}  // namespace kwdnum
