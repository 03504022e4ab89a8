// A cheap clock for timers read millions of times per load: the processor's
// time-stamp counter where there is one (a system clock call would cost more
// than a short line), else the steady clock in nanoseconds.
#pragma once

#include <chrono>
#if defined(__x86_64__) || defined(_M_X64)
#include <x86intrin.h>
#endif

namespace kwdtime {
inline double Ticks() {
#if defined(__x86_64__) || defined(_M_X64)
    return static_cast<double>(__rdtsc());
#else
    using namespace std::chrono;
    return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
#endif
}
}  // namespace kwdtime
