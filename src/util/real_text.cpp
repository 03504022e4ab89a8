#include "util/real_text.h"

#include "util/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace kwdfmt {
namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// "%.<precision>f" by integer arithmetic: the value scaled by 10^precision and rounded to
// the nearest integer. Below 10^15 every k + 1/2 is a double, so the rounded product
// cannot cross a tie, only land on one; a product that lands on a tie (the exact value
// may lie on either side), and large values, answer -1.
int FastFixed(double v, int precision, char* out) {
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (precision < 0 || precision > 15) return -1;
    const double scaled = std::fabs(v) * kPow10[precision];
    if (!(scaled < 1e15)) return -1;  // NaN too
    const double whole = std::floor(scaled);
    const double frac = scaled - whole;  // exact
    if (frac == 0.5) return -1;
    unsigned long long q = static_cast<unsigned long long>(whole) + (frac > 0.5 ? 1 : 0);

    char digits[48];
    char* end = digits + 24;  // 16 bytes readable past any digit: the copies below are fixed-size
    char* p = end;
    if (q >= 100000000ULL) {  // the low eight digits by 32-bit arithmetic
        unsigned low = static_cast<unsigned>(q % 100000000ULL);
        q /= 100000000ULL;
        for (int k = 0; k < 4; ++k) {
            p -= 2;
            std::memcpy(p, kPairs + 2 * (low % 100), 2);
            low /= 100;
        }
    }
    unsigned w = static_cast<unsigned>(q);  // below 10^8 here
    while (w >= 100) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (w % 100), 2);
        w /= 100;
    }
    if (w >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * w, 2);
    } else {
        *--p = static_cast<char>('0' + w);
    }
    while (end - p < precision + 1) *--p = '0';  // at least one digit before the point
    const int count = static_cast<int>(end - p);
    const int intDigits = count - precision;
    int n = 0;
    if (std::signbit(v)) out[n++] = '-';  // "-0.000" as printf gives it
    std::memcpy(out + n, p, 16);          // at most 16 digits before the point; out has 40 bytes
    n += intDigits;
    if (precision > 0) {
        out[n++] = '.';
        std::memcpy(out + n, p + intDigits, 16);  // precision is at most 15
        n += precision;
    }
    return n;
}

// The printf forms used here, done with std::to_chars (which rounds exactly as
// printf does) so that formatting a real costs no format parsing or locale.

// Right-aligns [text, text + n) in minWidth columns at out; returns the length.
int PadLeft(char* out, const char* text, int n, int minWidth) {
    int pad = minWidth > n ? minWidth - n : 0;
    std::memmove(out + pad, text, static_cast<size_t>(n));
    std::memset(out, ' ', static_cast<size_t>(pad));
    out[pad + n] = '\0';
    return pad + n;
}

// "%<minWidth>.<precision>f"
int PutFixed(char* out, int minWidth, int precision, double v) {
    char tmp[400];
    int n = FixedText(v, precision, tmp, sizeof tmp);
    if (n <= 0) {
        out[0] = '\0';
        return 0;
    }
    if (n >= kRealTextMax) n = kRealTextMax - 1;  // only for magnitudes no caller passes
    return PadLeft(out, tmp, n, minWidth);
}

// "%<minWidth>.<precision>f" followed by the trimming of trailing zeros (the padding
// is that of the untrimmed text).
int PutFixedTrim(char* out, int minWidth, int precision, double v) {
    char tmp[400];
    const int full = FixedText(v, precision, tmp, sizeof tmp);
    if (full <= 0) {
        out[0] = '\0';
        return 0;
    }
    int n = full;
    if (precision > 1) {
        const int keep = full - precision + 1;  // through the first digit after the point
        while (n > keep && tmp[n - 1] == '0') --n;
    }
    if (n >= kRealTextMax - 20) n = kRealTextMax - 21;  // only for magnitudes no caller passes
    const int pad = minWidth > full ? minWidth - full : 0;
    // Fixed-size pieces where they stay inside the kRealTextMax bytes of out.
    static const char kBlanks[33] = "                                ";
    if (pad <= 32)
        std::memcpy(out, kBlanks, 32);
    else
        std::memset(out, ' ', static_cast<size_t>(pad));
    if (pad + 32 < kRealTextMax)
        std::memcpy(out + pad, tmp, 32);
    else
        std::memcpy(out + pad, tmp, static_cast<size_t>(n));
    out[pad + n] = '\0';
    return pad + n;
}

// "%<minWidth>.<precision>e"
int PutSci(char* out, int minWidth, int precision, double v) {
    char tmp[kRealTextMax];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::scientific, precision);
    if (r.ec != std::errc()) {
        out[0] = '\0';
        return 0;
    }
    return PadLeft(out, tmp, static_cast<int>(r.ptr - tmp), minWidth);
}

// "%g"
int PutGeneral(char* out, double v) {
    auto r = std::to_chars(out, out + kRealTextMax - 1, v, std::chars_format::general, 6);
    if (r.ec != std::errc()) {
        out[0] = '\0';
        return 0;
    }
    *r.ptr = '\0';
    return static_cast<int>(r.ptr - out);
}

// Appends "%<minWidth>d" at out + n; returns the new length.
int AppendInt(char* out, int n, int value, int minWidth) {
    char tmp[16];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, value);
    return n + PadLeft(out + n, tmp, static_cast<int>(r.ptr - tmp), minWidth);
}

int Comma(double value, char* out) {
    if (value == 0.0) {
        out[0] = '\0';
        return 0;
    }
    return PutGeneral(out, value);
}

// Characters that "%lld" gives for the value truncated toward zero, sign included.
int TruncatedDigits(double value) {
    double t = std::trunc(value);
    if (!(std::fabs(t) < 9.2e18)) return 20;
    long long i = static_cast<long long>(t);
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, i);
    return static_cast<int>(r.ptr - tmp);
}

// Mantissa and exponent writer shared by the 9- and 10-column forms; `wide`
// selects the 10-column table (each mantissa one column and one digit wider).
int Eformat(double value, char* out, bool comma, bool wide) {
    if (comma) return Comma(value, out);
    if (value == 0.0) {
        std::memcpy(out, "       0.0", 11);
        return 10;
    }
    double c = std::fabs(value);
    if (!(c <= 1.79e308)) return FitRealText(value, out, wide ? 10 : 9);
    const int w = wide ? 1 : 0;
    int i = 0;
    const bool big = c >= 1.0;
    if (big) {
        while (c >= 9.9999) c /= 10.0, ++i;
    } else {
        while (c < 0.999999) c *= 10.0, ++i;
    }
    const bool negative = value < 0.0;
    const double m = negative ? -c : c;
    int n;
    if (big) {
        if (!negative)
            n = i <= 9 ? PutFixed(out, 6 + w, 5 + w, m) : PutFixed(out, 5 + w, 4 + w, m);
        else
            n = i <= 9 ? PutFixed(out, 6 + w, 4 + w, m) : PutFixed(out, 5 + w, 3 + w, m);
        out[n++] = 'E';
    } else {
        if (!negative)
            n = i <= 9 ? PutFixed(out, 6 + w, 4 + w, m) : PutFixed(out, 5 + w, 3 + w, m);
        else if (i <= 9)
            n = c > 9.99994 ? PutFixed(out, 6 + w, 2 + w, m) : PutFixed(out, 6 + w, 3 + w, m);
        else
            n = PutFixed(out, 5 + w, 2 + w, m);
        out[n++] = 'E';
        out[n++] = '-';
    }
    return AppendInt(out, n, i, i <= 9 ? 1 : 2);
}

// Significant digits that a text shows: from its first non-zero digit to its
// end (the exponent not counted).
int SignificantDigits(const char* s, int n) {
    int count = 0;
    bool started = false;
    for (int i = 0; i < n; ++i) {
        char ch = s[i];
        if (ch == 'E' || ch == 'e') break;
        if (ch < '0' || ch > '9') continue;
        if (ch != '0') started = true;
        if (started) ++count;
    }
    return count;
}

// Mantissa with `decimals` digits after the point and the exponent written
// "E<n>" without '+' or leading zeros.
int ShortExponentText(double value, int decimals, char* out) {
    char tmp[kRealTextMax];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::scientific, decimals);
    if (r.ec != std::errc()) return 0;
    int len = static_cast<int>(r.ptr - tmp);
    int e = 0;
    while (e < len && tmp[e] != 'e') ++e;
    if (e == len) return 0;
    int exponent = 0;
    std::from_chars(tmp + e + 1 + (tmp[e + 1] == '+' ? 1 : 0), tmp + len, exponent);
    std::memcpy(out, tmp, static_cast<size_t>(e));
    int n = e;
    out[n++] = 'E';
    auto rr = std::to_chars(out + n, out + kRealTextMax - 1, exponent);
    n = static_cast<int>(rr.ptr - out);
    out[n] = '\0';
    return n;
}

// Removes trailing zeros of the mantissa of an exponent text ("1.000E-4" ->
// "1.0E-4").
int TrimMantissaZeros(char* s, int n) {
    int e = 0;
    while (e < n && s[e] != 'E') ++e;
    int dot = -1;
    for (int i = 0; i < e; ++i)
        if (s[i] == '.') dot = i;
    if (dot < 0) return n;
    int end = e;
    while (end > dot + 2 && s[end - 1] == '0') --end;
    if (end == e) return n;
    std::memmove(s + end, s + e, static_cast<size_t>(n - e + 1));
    return n - (e - end);
}

}  // namespace

int FixedText(double v, int precision, char* out, int room) {
    if (room >= 40) {
        const int n = FastFixed(v, precision, out);
        if (n >= 0) return n;
    }
    auto r = std::to_chars(out, out + room, v, std::chars_format::fixed, precision);
    if (r.ec != std::errc()) return 0;
    return static_cast<int>(r.ptr - out);
}

int TrimTrailingZeros(char* s, int n) {
    // Only a plain decimal ends in "<point><digits>0": an exponent or a text without a
    // point stops the walk back at its letter or start.
    if (n < 3 || s[n - 1] != '0') return n;
    int i = n - 1;
    while (i >= 0 && s[i] >= '0' && s[i] <= '9') --i;
    if (i < 0 || s[i] != '.') return n;
    const int keep = i + 2;  // the point and one digit
    while (n > keep && s[n - 1] == '0') --n;
    s[n] = '\0';
    return n;
}

int EncodeFloat2Eformat9(double value, char* out, bool comma) { return Eformat(value, out, comma, false); }

int EncodeFloat2Eformat10(double value, char* out, bool comma) { return Eformat(value, out, comma, true); }

int EncodeOneFloatNumber(double value, char* out, int width, RealMode mode) {
    if (mode.comma) return Comma(value, out);
    const double a = std::fabs(value);
    const bool tiny = a < 0.001;
    const bool huge = a >= 1e7;
    int n;
    if (mode.wide && width == 20) {
        n = (a >= 0.1 && a < 100000.0) ? PutFixedTrim(out, 18, 12, value) : PutSci(out, 18, 10, value);
    } else if (a == 0.0) {
        n = PutFixedTrim(out, 7, 3, value);
    } else if (width <= 15) {
        if (tiny || huge) return width == 9 ? EncodeFloat2Eformat9(value, out) : EncodeFloat2Eformat10(value, out);
        int decimals = a >= 1e6    ? 0
                       : a >= 1e5  ? 1
                       : a >= 1e4  ? 2
                       : a >= 1000 ? 3
                       : a >= 100  ? 4
                       : a >= 10   ? 5
                       : a >= 1    ? 6
                                   : 7;
        n = PutFixedTrim(out, 7, decimals, value);
    } else if (width == 16 || (width > 16 && width < 20)) {
        // 17 to 19 columns take the 16-column form rather than no text at all.
        n = (huge || tiny) ? PutSci(out, 14, 6, value) : PutFixedTrim(out, 14, 7, value);
    } else {
        // 20 columns, and wider fields, take the 20-column form.
        n = (huge || tiny) ? PutSci(out, 18, 10, value) : PutFixedTrim(out, 18, 12, value);
    }
    return n;
}

int EncodeOneFloatNumber_Longfmt(double value, char* out, int width, RealMode mode) {
    if (mode.comma) return Comma(value, out);
    const double a = std::fabs(value);
    int n;
    if (mode.wide && width == 20) {
        if (a >= 1e5 || a < 0.1)
            n = PutSci(out, 18, 10, value);
        else
            n = PutFixed(out, 18, a < 1 ? 15 : a < 10 ? 14 : a < 100 ? 13 : a < 1000 ? 12 : a < 1e4 ? 11 : 10, value);
    } else if (a == 0.0) {
        n = PutFixed(out, 7, 3, value);
    } else if (a >= 1e16 || a < 0.001) {
        if (width == 20)
            n = PutSci(out, 18, 10, value);
        else if (width <= 15)
            return EncodeFloat2Eformat10(value, out);
        else
            n = PutSci(out, 15, 6, value);
    } else if (width > 14) {
        int decimals = 14 - TruncatedDigits(value);
        n = PutFixed(out, 15, decimals < 0 ? 0 : decimals, value);
    } else if (width == 10) {
        const bool positive = value > 0.0;
        if (a >= 1e10)
            n = PutSci(out, 10, positive ? 5 : 4, value);
        else if (a >= 1e8)
            n = PutSci(out, 10, positive ? 6 : 5, value);
        else {
            int decimals = 9 - TruncatedDigits(value);
            n = PutFixed(out, 10, decimals < 0 ? 0 : decimals, value);
        }
    } else if (width == 8) {
        const bool positive = value > 0.0;
        if (a >= 1e10)
            n = PutSci(out, 8, positive ? 3 : 2, value);
        else if (a >= 1e7)
            n = PutSci(out, 8, positive ? 4 : 3, value);
        else if (a >= 1e6)
            n = PutGeneral(out, value);
        else {
            int decimals = 7 - TruncatedDigits(value);
            n = PutFixed(out, 8, decimals < 0 ? 0 : decimals, value);
        }
    } else {
        n = PutGeneral(out, value);
    }
    return TrimTrailingZeros(out, n);
}

int FitRealText(double value, char* out, int width) {
    out[0] = '\0';
    if (width <= 0) return 0;
    if (width > kRealTextMax - 2) width = kRealTextMax - 2;
    if (std::isnan(value) || std::isinf(value)) {
        const char* t = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        int n = static_cast<int>(std::strlen(t));
        if (n > width) return 0;
        std::memcpy(out, t, static_cast<size_t>(n) + 1);
        return n;
    }
    if (value == 0.0) {
        const char* t = width >= 3 ? "0.0" : "0";
        int n = static_cast<int>(std::strlen(t));
        std::memcpy(out, t, static_cast<size_t>(n) + 1);
        return n;
    }

    char best[kRealTextMax] = {};
    int bestLen = 0, bestDigits = 0;

    // Plain decimals: the most decimals that fit.
    if (std::fabs(value) < 1e21) {
        char tmp[kRealTextMax];
        for (int decimals = width; decimals >= 0; --decimals) {
            int n = PutFixed(tmp, 0, decimals, value);
            if (n == 0 || n > width) continue;
            int digits = SignificantDigits(tmp, n);
            if (digits > bestDigits) {
                std::memcpy(best, tmp, static_cast<size_t>(n) + 1);
                bestLen = n;
                bestDigits = digits;
            }
            break;
        }
    }
    // Mantissa and shortest exponent: the most mantissa digits that fit.
    {
        char tmp[kRealTextMax];
        for (int decimals = width; decimals >= 0; --decimals) {
            int n = ShortExponentText(value, decimals, tmp);
            if (n == 0 || n > width) continue;
            int digits = decimals + 1;
            if (digits > bestDigits) {
                std::memcpy(best, tmp, static_cast<size_t>(n) + 1);
                bestLen = n;
                bestDigits = digits;
            }
            break;
        }
    }
    if (bestDigits == 0) return 0;
    std::memcpy(out, best, static_cast<size_t>(bestLen) + 1);
    bool exponent = std::memchr(out, 'E', static_cast<size_t>(bestLen)) != nullptr;
    return exponent ? TrimMantissaZeros(out, bestLen) : TrimTrailingZeros(out, bestLen);
}

namespace {

// True when the text reads back, as the reader reads a real field, to the value itself.
bool ReadsBack(const char* text, int n, double value) {
    int i = 0;
    while (i < n && text[i] == ' ') ++i;  // the formats pad on the left only
    if (i == n) return false;
    double back;
    if (!kwdnum::FastDecimal(text + i, static_cast<size_t>(n - i), &back))
        back = kwdnum::ParseReal(text + i, static_cast<size_t>(n - i));
    return back == value;
}

// Appends ".0" to a mantissa without a point when the room allows; returns the length.
int WithPoint(char* s, int n, int room) {
    for (int i = 0; i < n; ++i)
        if (s[i] == '.') return n;
    if (n + 2 > room) return n;
    s[n] = '.';
    s[n + 1] = '0';
    return n + 2;
}

}  // namespace

int ShortestRealText(double value, char* out, int width) {
    out[0] = '\0';
    if (width <= 0 || !std::isfinite(value)) return 0;
    if (width > kRealTextMax - 2) width = kRealTextMax - 2;
    // Plain decimals: the shortest digits that read back.
    char plain[kRealTextMax];
    int plainLen = 0;
    auto r = std::to_chars(plain, plain + sizeof plain - 3, value, std::chars_format::fixed);
    if (r.ec == std::errc()) plainLen = WithPoint(plain, static_cast<int>(r.ptr - plain), width);
    // Mantissa and the shortest exponent ("9.4967296E7").
    char sci[kRealTextMax];
    int sciLen = 0;
    char tmp[kRealTextMax];
    r = std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::scientific);
    if (r.ec == std::errc()) {
        const int len = static_cast<int>(r.ptr - tmp);
        int e = 0;
        while (e < len && tmp[e] != 'e') ++e;
        int exponent = 0;
        if (e < len) std::from_chars(tmp + e + 1 + (tmp[e + 1] == '+' ? 1 : 0), tmp + len, exponent);
        std::memcpy(sci, tmp, static_cast<size_t>(e));
        sciLen = e;
        char expText[8];
        const auto x = std::to_chars(expText, expText + sizeof expText, exponent);
        const int expLen = static_cast<int>(x.ptr - expText) + 1;
        sciLen = WithPoint(sci, sciLen, width - expLen);
        sci[sciLen++] = 'E';
        std::memcpy(sci + sciLen, expText, static_cast<size_t>(expLen - 1));
        sciLen += expLen - 1;
    }
    const bool plainFits = plainLen > 0 && plainLen <= width;
    const bool sciFits = sciLen > 0 && sciLen <= width;
    if (!plainFits && !sciFits) return 0;
    const bool usePlain = plainFits && (!sciFits || plainLen < sciLen);  // "1.0E-4" rather than "0.0001"
    const int n = usePlain ? plainLen : sciLen;
    std::memcpy(out, usePlain ? plain : sci, static_cast<size_t>(n));
    out[n] = '\0';
    return n;
}

int RealFieldText(double value, char* out, int width, RealMode mode, bool longFormat) {
    int n = longFormat ? EncodeOneFloatNumber_Longfmt(value, out, width, mode)
                       : EncodeOneFloatNumber(value, out, width, mode);
    // The format's text stands when it fits and reads back to the value: the common case,
    // one fast parse. Otherwise the shortest text that does, or the most digits that fit.
    if (mode.comma) {
        if (n == 0 || std::isnan(value) || ReadsBack(out, n, value)) return n;
        const int s = ShortestRealText(value, out, kRealTextMax - 2);
        return s > 0 ? s : n;
    }
    if (n <= width && (std::isnan(value) || ReadsBack(out, n, value))) return n;
    const int s = ShortestRealText(value, out, width);
    if (s > 0) return s;
    return FitRealText(value, out, width);
}

}  // namespace kwdfmt
