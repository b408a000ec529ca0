#pragma once
// The benchmarks report speed per CPU second of the thread that plays, so that a machine busy with
// other work reads the same as a quiet one.
#include <ctime>

namespace bench {

/// CPU time of the calling thread, in seconds.
inline double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

} // namespace bench
