#include "engine/core/ProcessClock.h"

#include <chrono>
#include <cstdio>

namespace engine {
namespace {

// Time spent in the process before this file's initialiser ran: mapping and relocating the
// program and its libraries. The loader does not sleep, so the scheduler's run time plus the
// time spent waiting for a processor is its real time (Linux: /proc/self/schedstat, in ns).
double secondsBeforeMain() {
    std::FILE* f = std::fopen("/proc/self/schedstat", "r");
    if (!f)
        return 0.0;
    unsigned long long runNs = 0, waitNs = 0;
    const int got = std::fscanf(f, "%llu %llu", &runNs, &waitNs);
    std::fclose(f);
    return got == 2 ? static_cast<double>(runNs + waitNs) * 1e-9 : 0.0;
}

struct Start {
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
    double before = secondsBeforeMain();
};

// Initialised before the other static objects of the program, so that it is as early as can be.
__attribute__((init_priority(101))) const Start kStart;

} // namespace

double processSeconds() {
    return kStart.before +
           std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart.at).count();
}

} // namespace engine
