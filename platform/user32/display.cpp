// The display driver in use, picked once from a list of backends: the one SKINWIN32_BACKEND names (or the
// program ends), otherwise X11 when DISPLAY is set and the X11 driver is built in, otherwise headless. Also
// counts presents for BENCH_EXIT_AFTER_FRAMES, once for every backend.
#include "user32_private.h"
#include "platform/common/exit_codes.h"
#include "platform/common/setting_text.h"
#include "win32/kernel32_process.h"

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
    // Why the backend cannot start, known without trying (null: try it).
    const char* (*cannot_start)();
};

const char* without_display() {
    return display_named() ? nullptr : "DISPLAY is not set";
}

const char* never() {
    return nullptr;
}

constexpr Backend kBackends[] = {
#ifdef SKINWIN32_HAVE_X11
    {"x11", backend::x11_driver, display_named, without_display},
#else
    {"x11", nullptr, display_named, without_display},
#endif
    {"headless", backend::headless_driver, always, never},
};

// A display asked for by name is that display or nothing: a program told to show on X that quietly ran
// headless would look hung. Only the automatic choice falls back, and says so.
[[noreturn]] void refuse(unsigned code, const std::string& line) {
    std::fprintf(stderr, "%s (exit code %u)\n", line.c_str(), code);
    ExitProcess(code);
}

std::string known_names() {
    std::string names;
    for (const Backend& b : kBackends)
        if (b.driver)
            names += (names.empty() ? "" : ", ") + std::string(b.name);
    return names;
}

const backend::Driver* pick_driver() {
    const char* want = std::getenv("SKINWIN32_BACKEND");
    if (want && !*want)
        want = nullptr; // set but empty: as if unset
    const std::string setting = want ? quoted_setting("SKINWIN32_BACKEND", want) : std::string();
    const Backend* named = nullptr;
    for (const Backend& b : kBackends)
        if (want && std::strcmp(want, b.name) == 0)
            named = &b;
    if (want && !named)
        refuse(kExitBadSetting, "user32: " + setting + " names no display; this build has " + known_names());
    if (named && !named->driver)
        refuse(kExitDisplayUnavailable,
               "user32: " + setting + ": this build has no " + named->name + " display");
    if (named && named->cannot_start())
        refuse(kExitDisplayUnavailable, "user32: " + setting + ": " + named->cannot_start());
    const backend::Driver* d = nullptr;
    if (named) {
        d = named->driver();
    } else {
        for (const Backend& b : kBackends) {
            if (b.driver && b.by_default()) {
                d = b.driver();
                break;
            }
        }
    }
    std::string why;
    if (d != backend::headless_driver() && !d->init(why)) {
        if (why.empty())
            why = std::string("the ") + d->name + " display failed to start";
        if (named)
            refuse(kExitDisplayUnavailable, "user32: " + setting + ": " + why);
        std::fprintf(stderr, "user32: %s; using headless\n", why.c_str());
        d = backend::headless_driver();
    }
    // The headless display has no device to miss; what stops it is a setting it cannot honour.
    if (d == backend::headless_driver() && !d->init(why))
        refuse(kExitBadSetting, why);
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
