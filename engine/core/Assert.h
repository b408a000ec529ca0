#pragma once
// TB_ASSERT(condition, "what broke"): a programmer's error, a contract broken inside the engine
// or the game (an index past a list the code itself built, a call made in the wrong state). It
// stops the program with the condition, the message and the place in the dev and sanitizer
// builds, and costs nothing in release, where TOPBINS_ASSERTS is not defined. Bad input (a team
// file, a save, a remote value, a swipe) is never asserted: it logs and falls back.

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

/// Prints the failed check to stderr and aborts.
[[noreturn]] inline void assertFailed(const char* condition, const char* message, const char* file,
                                      int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine::detail

#if defined(TOPBINS_ASSERTS)
#define TB_ASSERT(condition, message)                                                                        \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::engine::detail::assertFailed(#condition, message, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled, so the condition cannot rot in release.
#define TB_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
