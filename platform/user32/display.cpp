// The display driver in use, picked once: SKINWIN32_BACKEND=headless|x11, otherwise X11 when DISPLAY is
// set and the X11 driver is built in, otherwise headless. Also counts presents for
// BENCH_EXIT_AFTER_FRAMES, once for every backend.
#include "user32_private.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace skinwin32::user {

const backend::Driver* driver() {
    // The X11 driver is named plainly, not through a weak reference: a weak reference would not pull it
    // out of the static library, and every program would end up headless.
    static const backend::Driver* chosen = [] {
#ifdef SKINWIN32_HAVE_X11
        const backend::Driver* x11 = backend::x11_driver();
#else
        const backend::Driver* x11 = nullptr;
#endif
        const char* want = std::getenv("SKINWIN32_BACKEND");
        const backend::Driver* d = nullptr;
        if (want && std::strcmp(want, "headless") == 0)
            d = backend::headless_driver();
        else if (want && std::strcmp(want, "x11") == 0) {
            d = x11;
            if (!d)
                std::fprintf(stderr, "user32: the x11 display is not built in; using headless\n");
        } else if (std::getenv("DISPLAY") && *std::getenv("DISPLAY"))
            d = x11;
        std::string why;
        if (d && !d->init(why)) {
            if (why.empty())
                why = std::string("the ") + d->name + " display failed to start";
            std::fprintf(stderr, "user32: %s; using headless\n", why.c_str());
            d = nullptr;
        }
        if (!d) {
            d = backend::headless_driver();
            d->init(why);
        }
        return d;
    }();
    return chosen;
}

void count_present() {
    static const long limit = [] {
        const char* v = std::getenv("BENCH_EXIT_AFTER_FRAMES");
        if (!v || !*v)
            return 0L;
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        return (end && *end == 0 && n > 0) ? n : 0L;
    }();
    static long presents = 0;
    if (limit <= 0)
        return;
    if (++presents >= limit) {
        // The frame counts once the display has it, not when it sits in our output buffer.
        driver()->sync();
        std::fflush(nullptr);
        _exit(0);
    }
}

} // namespace skinwin32::user
