// In-place text trimming and case conversion, time and prime numbers.
#include "schema/utility.h"

#include <sys/time.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// White space for the Remove...SpaceFromString family: isspace, and every byte of 0x80 and
// above, which decks carry as stray encoding bytes.
bool IsWideSpace(char c) {
    // The cast comes first because isspace on a negative char is undefined; bytes of 0x80 and
    // above count as space.
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isspace(u);
}

bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Unlike IsLineSpace, this leaves tabs, so trailing tabs survive where leading ones are cut.
bool IsTrailSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

void KwdUtility::UpperCase(char* s) {
    for (; s && *s; ++s) {
        if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
    }
}

void KwdUtility::UpperCaseLen(char* s, int n) {
    for (int i = 0; s && i < n && s[i]; ++i) {
        if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
    }
}

void KwdUtility::LowerCase(char* s) {
    for (; s && *s; ++s) {
        if (*s >= 'A' && *s <= 'Z') *s = static_cast<char>(*s - 'A' + 'a');
    }
}

// Trims the end first so the memmove copies only the kept text and its terminator; a blank, a tab,
// "ab", a blank and a newline become "ab".
void KwdUtility::eatwhitenlfBothEnds(char* s) {
    if (!s) return;
    size_t len = std::strlen(s);
    while (len > 0 && IsTrailSpace(s[len - 1])) s[--len] = '\0';
    size_t start = 0;
    while (start < len && IsLineSpace(s[start])) ++start;
    std::memmove(s, s + start, len - start + 1);
}

// Returns a pointer into s rather than moving text. It gives null for a mode other than 0 or 1 and
// for blank text, and mode 1 also cuts the end in place.
char* KwdUtility::eatwhitenlf(char* s, int mode) {
    if (!s || (mode != 0 && mode != 1)) return nullptr;
    while (IsLineSpace(*s)) ++s;
    if (mode == 1) {
        size_t len = std::strlen(s);
        while (len > 0 && IsTrailSpace(s[len - 1])) s[--len] = '\0';
    }
    return *s ? s : nullptr;
}

int KwdUtility::RemoveLeftSpaceFromString(char* s) {
    if (!s) return 0;
    size_t start = 0;
    while (s[start] && IsWideSpace(s[start])) ++start;
    const size_t len = std::strlen(s + start);
    if (start > 0) std::memmove(s, s + start, len + 1);
    // Returns the length that is left, whereas the right-side trim returns the count removed.
    return static_cast<int>(len);
}

int KwdUtility::RemoveRightSpaceFromString(char* s) {
    if (!s) return 0;
    size_t len = std::strlen(s);
    int removed = 0;
    while (len > 0 && IsWideSpace(s[len - 1])) {
        s[--len] = '\0';
        ++removed;
    }
    return removed;
}

void KwdUtility::RemoveBothEndsSpaceFromString(char* s) {
    // Trimming the right side first shortens what the left trim's memmove copies.
    RemoveRightSpaceFromString(s);
    RemoveLeftSpaceFromString(s);
}

char* KwdUtility::RemoveAnyForeBlanks(char* s) {
    if (!s) return nullptr;
    while (*s == ' ') ++s;
    return s;
}

double KwdUtility::getCurrentTime() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    // Milliseconds since the epoch, with microseconds below a whole millisecond dropped.
    return static_cast<double>(static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000);
}

int KwdUtility::GetMonthDayYear(char* date, char* time) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    int len = 0;
    // snprintf returns the full length of the date text, even when it is cut at 32.
    if (date) len = std::snprintf(date, 32, "%s-%d-%d", kMonths[tm.tm_mon % 12], tm.tm_mday, tm.tm_year + 1900);
    if (time) std::snprintf(time, 16, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return len;
}

// Returns the smallest odd number at or above n (n + 1 when n is even) with no odd divisor from 3
// to its square root; c stays odd, so even divisors need no test. For n = 24, 25 fails at 5, 27
// fails at 3, and 29 is returned.
long long KwdUtility::GetPrimeNumber(long long n) {
    long long c = n % 2 == 0 ? n + 1 : n;
    // A divisor, if any, shows up at or below the square root.
    for (long long d = 3; d * d <= c;) {
        if (c % d == 0) {
            c += 2;
            d = 3;
        } else {
            d += 2;
        }
    }
    return c;
}
