// Notes on stderr for paths the platform does not implement yet: each call site speaks once, so that a
// program calling an unfinished path in a loop still leaves a readable log.
#pragma once
#include <atomic>
#include <cstdio>

namespace skinwin32 {

inline void log_fixme(const char* area, const char* what) {
    std::fprintf(stderr, "FIXME: %s: %s\n", area, what);
}

} // namespace skinwin32

// `area` names the DLL ("user32"); `what` says which call and which case.
#define SKINWIN32_FIXME_ONCE(area, what)                                                                     \
    do {                                                                                                     \
        static std::atomic<bool> said_{false};                                                               \
        if (!said_.exchange(true, std::memory_order_relaxed))                                                \
            ::skinwin32::log_fixme(area, what);                                                              \
    } while (0)
