// The display driver in use, picked once from a list of backends: the one SKINWIN32_BACKEND names,
// otherwise X11 when DISPLAY is set and the X11 driver is built in, otherwise headless. Also counts presents
// for BENCH_EXIT_AFTER_FRAMES, once for every backend.
#include "user32_private.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace skinwin32::user {

namespace {

bool display_named() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool always() {
    return true;
}

// The display backends, in the order they are tried when SKINWIN32_BACKEND names none of them: the first
// one built in whose condition holds. The last one is always there and is the fallback. The X11 driver is
// named plainly, not through a weak reference: a weak reference would not pull it out of the static
// library, and every program would end up headless.
struct Backend {
    const char* name;
    const backend::Driver* (*driver)(); // null when this build lacks the backend
    bool (*by_default)();
};

constexpr Backend kBackends[] = {
#ifdef SKINWIN32_HAVE_X11
    {"x11", backend::x11_driver, display_named},
#else
    {"x11", nullptr, display_named},
#endif
    {"headless", backend::headless_driver, always},
};

const backend::Driver* pick_driver() {
    const char* want = std::getenv("SKINWIN32_BACKEND");
    const Backend* named = nullptr;
    for (const Backend& b : kBackends)
        if (want && std::strcmp(want, b.name) == 0)
            named = &b;
    const backend::Driver* d = nullptr;
    if (named) {
        if (named->driver)
            d = named->driver();
        else
            std::fprintf(stderr, "user32: the %s display is not built in; using headless\n", named->name);
    } else {
        for (const Backend& b : kBackends) {
            if (b.driver && b.by_default()) {
                d = b.driver();
                break;
            }
        }
    }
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
}

} // namespace

const backend::Driver* driver() {
    static const backend::Driver* chosen = pick_driver();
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
