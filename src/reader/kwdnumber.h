// Number texts of deck fields.
//
// Every reader field goes through here, so the common forms take a fast path
// that gives exactly what strtoll/strtod give for them; any other text (a
// leading '+' on a real, hexadecimal, "inf", a Fortran exponent, trailing
// junk) is handed to strtoll/strtod themselves. Texts are given with their
// length and need no terminating NUL.
#pragma once

#include <cstddef>

namespace kwdnum {

// True when c is a blank, tab, line feed, carriage return, vertical tab or form feed.
inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Narrows [*s, *s + *n) to its text without white space at either end.
inline void Trim(const char** s, size_t* n) {
    const char* p = *s;
    size_t len = *n;
    while (len > 0 && IsSpace(p[0])) ++p, --len;
    while (len > 0 && IsSpace(p[len - 1])) --len;
    *s = p;
    *n = len;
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

}  // namespace kwdnum
