// The X11 display: each top-level window is an X window on a 32-bit ARGB visual (so that a compositing
// desktop shows per-pixel alpha), without decorations, where user32 put it. Pixels go to a server-side
// copy of the window first (through shared memory when the server offers it) and from there to the
// window, so that exposures are repaired without asking the program. Input and what the window manager
// does to our windows come back as InputEvents.
#include "platform/backends/x11/x11_private.h"
#include "platform/backends/x11/x11_test_api.h"

namespace skinwin32::x11 {
namespace {

void x11_sync() {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (c.dpy)
        XSync(c.dpy, False);
}

const backend::Driver kX11 = {
    .name = "x11",
    .init = x11_init,
    .shutdown = x11_shutdown,
    .screen_rect = x11_screen_rect,
    .create_window = x11_create,
    .destroy_window = x11_destroy,
    .show_window = x11_show,
    .set_window_rect = x11_set_rect,
    .set_title = x11_set_title,
    .present = x11_present,
    .present_layered = x11_present_layered,
    .set_cursor = x11_set_cursor,
    .set_cursor_pos = x11_set_cursor_pos,
    .set_capture = x11_set_capture,
    .poll_fd = x11_poll_fd,
    .pump = x11_pump,
    .message_box = x11_message_box,
    .activate = x11_activate,
    .begin_move = x11_begin_move,
    .sync = x11_sync,
};

} // namespace

} // namespace skinwin32::x11

namespace skinwin32::backend {

const Driver* x11_driver() {
    return &x11::kX11;
}

} // namespace skinwin32::backend

namespace skinwin32::x11::test {

unsigned long window_of(HWND hwnd) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    TopWindow* w = find_hwnd(hwnd);
    return w ? w->xid : 0;
}

bool argb_visual() {
    return conn().argb;
}

bool uses_shared_memory() {
    std::lock_guard<std::recursive_mutex> g(conn().lock);
    return shm_usable();
}

void set_shared_memory(bool use) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    c.useShm = use;
    for (auto& [xid, w] : c.windows)
        w->upload.release();
}

long pump_count() {
    return conn().pumps;
}

long present_count() {
    return conn().presents;
}

void sync() {
    x11_sync();
}

} // namespace skinwin32::x11::test
