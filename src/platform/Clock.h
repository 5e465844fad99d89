#pragma once
// Clocks: a cheap monotonic one for pacing, and the CPU time of the process and of
// the calling thread, for the tests and benchmarks that check a wait does not spin.

#include <chrono>
#include <cstdint>

namespace dz {

// A std::chrono clock that is cheap enough to read on every turn of a receive loop.
// On Linux the kernel's coarse monotonic clock (a tick's resolution, read without a
// system call); elsewhere std::chrono::steady_clock.
struct CoarseClock {
    using rep = int64_t;
    using period = std::nano;
    using duration = std::chrono::duration<rep, period>;
    using time_point = std::chrono::time_point<CoarseClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

// Milliseconds of CPU time the process, or the calling thread, has used.
double processCpuMs();
double threadCpuMs();

}  // namespace dz
