// The browser build's <execinfo.h>: a page cannot walk its own stack from C, so a crash report
// from the browser carries no frames (the browser's console shows them instead).
#pragma once

inline int backtrace(void**, int) { return 0; }
inline char** backtrace_symbols(void* const*, int) { return nullptr; }
inline void backtrace_symbols_fd(void* const*, int, int) {}
