// Shared by the sources of KwdSubsys: the stage timers and small text helpers.
#pragma once

#include <cctype>
#include <chrono>
#include <climits>
#if defined(__x86_64__) || defined(_M_X64)
#include <x86intrin.h>
#endif
#include <cstring>
#include <string>

#include "schema/keyword.h"
#include "schema/utility.h"
#include "util/format_text.h"
#include "util/ticks.h"

namespace kwdreader {

// A number field in a dead column ("-", "UNUSED...", "unused..."): the writer
// writes it as blanks, so it is read (and filled) as a blank, whatever the line
// holds there.
inline bool IsDeadNumberField(const KEYWORD_CARD& f) {
    const char* n = f.name;
    if (!n || (n[0] != '-' && n[0] != 'U' && n[0] != 'u') || f.type == FT_TEXT || f.type == FT_KEPT_TEXT) return false;
    return (n[0] == '-' && n[1] == '\0') || std::strncmp(n, "UNUSED", 6) == 0 || std::strncmp(n, "unused", 6) == 0;
}

// Reading-stage timers, milliseconds of wall-clock time.
extern double time_read1line;
extern double time_decodecard;
extern double time_createnewkwd;
extern double time_setfieldoffset;
extern double time_readnode;
extern double time_readelement;
extern double time_readpart;
extern double time_saveudef;
extern double time_getparadata;

// Stage timers count clock ticks (util/ticks.h), turned into milliseconds when
// the counters are read (TicksToMs).
using kwdtime::Ticks;

// Milliseconds of a number of ticks, calibrated against the steady clock
// since the timers were last reset.
double TicksToMs(double ticks);
void ResetTickCalibration();

// Adds the time since construction to a timer when it goes out of scope.
class StageTimer {
public:
    explicit StageTimer(double& counter) : m_counter(counter), m_start(Ticks()) {}
    ~StageTimer() { m_counter += Ticks() - m_start; }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    double& m_counter;
    double m_start;
};

inline bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Length of a *COMMENT keyword line's own word: "*COMMENT", with an option joined by '_'
// ("*COMMENT_TITLE"); what follows it is comment text.
inline size_t CommentKeywordLength(const char* line) {
    size_t n = 8;
    if (line[n] == '_')
        while (std::isalnum(static_cast<unsigned char>(line[n])) || line[n] == '_') ++n;
    return n;
}

inline void UpperAscii(char* s) {
    for (; *s; ++s) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

inline bool IsBlankText(const char* s) {
    for (; *s; ++s)
        if (!std::isspace(static_cast<unsigned char>(*s))) return false;
    return true;
}

// Cuts white space from both ends of text in place.
inline void TrimInPlace(std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    s.assign(s, b, e - b);
}

using kwdtext::Format;

// An id moved by an include offset; one that would leave the range of ids stops at its end
// instead of overflowing.
inline long long OffsetId(long long v, long long offset) {
    long long out;
    if (!__builtin_add_overflow(v, offset, &out)) return out;
    return offset > 0 ? LLONG_MAX : LLONG_MIN;
}

}  // namespace kwdreader
