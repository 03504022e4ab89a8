#include "util/number_text.h"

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

}  // namespace

bool ParsePlainInteger(const char* s, size_t n, long long* out) {
    Trim(&s, &n);
    return ParseTrimmedInteger(s, n, out);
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
