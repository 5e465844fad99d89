/*
 * Implements the clocks twice, chosen at compile time. On Windows the coarse clock is
 * steady_clock, and CPU time comes from GetProcessTimes or GetThreadTimes. Elsewhere clock_gettime
 * reads the coarse monotonic clock and the process and thread CPU clocks. Every CPU figure is
 * turned into milliseconds.
 */
#include "platform/Clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace dz {

#ifdef _WIN32

namespace {

double milliseconds(const FILETIME& kernel, const FILETIME& user)
{
    const auto ticks = [](const FILETIME& t) {
        // A FILETIME holds a 64-bit count of 100 ns ticks split into two 32-bit halves, joined
        // here.
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    // Kernel plus user time is divided by 10,000 ticks per millisecond: 25,000,000 ticks give 2500
    // ms.
    return (ticks(kernel) + ticks(user)) / 1e4;  // 100 ns ticks
}

}  // namespace

CoarseClock::time_point CoarseClock::now() noexcept
{
    return time_point(std::chrono::duration_cast<duration>(std::chrono::steady_clock::now().time_since_epoch()));
}

double processCpuMs()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return milliseconds(kernel, user);
}

double threadCpuMs()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return milliseconds(kernel, user);
}

#else

namespace {

double milliseconds(clockid_t clock)
{
    timespec t{};
    ::clock_gettime(clock, &t);
    // For example, 2 s and 500,000,000 ns give 2000 + 500 = 2500 ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

CoarseClock::time_point CoarseClock::now() noexcept
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    // Whole nanoseconds, matching the clock's nano period.
    return time_point(duration(static_cast<rep>(t.tv_sec) * 1000000000 + t.tv_nsec));
}

double processCpuMs()
{
    return milliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

double threadCpuMs()
{
    return milliseconds(CLOCK_THREAD_CPUTIME_ID);
}

#endif

}  // namespace dz
