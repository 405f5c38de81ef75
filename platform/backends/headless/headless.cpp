// The headless display: a virtual screen in memory. Windows are rectangles; each present is kept (and
// written as PNG when SKINWIN32_PRESENT_DIR names a folder); input comes from the test API.
#include "imaging/PngFile.h"
#include "platform/backends/driver.h"
#include "platform/backends/headless/headless_test_api.h"
#include "platform/common/setting_text.h"
#include "platform/common/utf_convert.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace skinwin32::backend {

struct DriverWindow {
    HWND window = nullptr;
    RECT rect{};
    RECT client{};
    bool visible = false;
    std::u16string title;
    headless::Present last;
};

namespace {

constexpr RECT kDefaultScreen{0, 0, 1920, 1080};
constexpr long kMaxScreenSide = 16384;

struct State {
    std::mutex lock;
    RECT screen = kDefaultScreen;
    std::map<HWND, DriverWindow*> windows;
    std::deque<InputEvent> events;
    int eventFd = -1;
    int totalPresents = 0;
    std::string presentDir;
    headless::MessageBoxCall lastBox;
    std::string lastMessageBox; // "<caption>: <text>" of lastBox, for last_message_box_text
};

State& state() {
    static State* s = new State; // lives for the process: presents may arrive during exit
    return *s;
}

// "WxH" in decimal digits, each side 1 to kMaxScreenSide; nothing else.
bool parse_screen(const char* text, RECT& screen) {
    long sides[2] = {0, 0};
    const char* p = text;
    for (int i = 0; i < 2; ++i) {
        if (i == 1 && *p++ != 'x')
            return false;
        if (*p < '0' || *p > '9')
            return false;
        for (; *p >= '0' && *p <= '9'; ++p)
            if ((sides[i] = sides[i] * 10 + (*p - '0')) > kMaxScreenSide)
                return false;
        if (sides[i] < 1)
            return false;
    }
    if (*p)
        return false;
    screen = RECT{0, 0, static_cast<LONG>(sides[0]), static_cast<LONG>(sides[1])};
    return true;
}

// Empty when frames can be written into `dir`, else why not. A file is made and removed again, since
// only that tells (a read-only mount, or root in /proc, passes every permission check).
std::string unusable_folder(const std::string& dir) {
    struct stat info {};
    if (stat(dir.c_str(), &info) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return std::strerror(ENOTDIR);
    std::string probe = dir + "/.present-probe-" + std::to_string(getpid());
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::strerror(errno);
    close(fd);
    unlink(probe.c_str());
    return {};
}

bool headless_init(std::string& why) {
    State& s = state();
    const char* size = std::getenv("SKINWIN32_SCREEN");
    if (size && *size && !parse_screen(size, s.screen)) // s.screen keeps the default
        std::fprintf(stderr,
                     "headless: %s is not WIDTHxHEIGHT with sides of 1 to %ld pixels; using %ldx%ld\n",
                     quoted_setting("SKINWIN32_SCREEN", size).c_str(), kMaxScreenSide,
                     static_cast<long>(kDefaultScreen.right), static_cast<long>(kDefaultScreen.bottom));
    if (const char* dir = std::getenv("SKINWIN32_PRESENT_DIR"); dir && *dir) {
        std::string reason = unusable_folder(dir);
        if (!reason.empty()) {
            why = "headless: " + quoted_setting("SKINWIN32_PRESENT_DIR", dir) +
                  " cannot take the frames: " + reason;
            return false;
        }
        s.presentDir = dir;
    }
    if (s.eventFd < 0)
        s.eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return true;
}

void headless_shutdown() {}

void headless_screen_rect(RECT* screen, RECT* work) {
    State& s = state();
    if (screen)
        *screen = s.screen;
    if (work)
        *work = s.screen;
}

DriverWindow* headless_create(const WindowDesc& desc) {
    auto* w = new DriverWindow;
    w->window = desc.window;
    w->rect = desc.rect;
    if (desc.title)
        w->title = desc.title;
    std::lock_guard<std::mutex> g(state().lock);
    state().windows[desc.window] = w;
    return w;
}

void headless_destroy(DriverWindow* w) {
    if (!w)
        return;
    {
        std::lock_guard<std::mutex> g(state().lock);
        state().windows.erase(w->window);
    }
    delete w;
}

void headless_show(DriverWindow* w, bool visible) {
    if (w)
        w->visible = visible;
}

void headless_set_rect(DriverWindow* w, const RECT& window, const RECT& client) {
    if (w) {
        w->rect = window;
        w->client = client;
    }
}

void headless_set_title(DriverWindow* w, LPCWSTR title) {
    if (w)
        w->title = title ? title : u"";
}

void write_png(DriverWindow* w) {
    State& s = state();
    if (s.presentDir.empty())
        return;
    char name[128];
    std::snprintf(name, sizeof name, "/present-%06d-%llx.png", s.totalPresents,
                  (unsigned long long)reinterpret_cast<uintptr_t>(w->window));
    // An ordinary window's alpha bytes mean nothing: it shows opaque.
    using SkinUI::Imaging::PngAlpha;
    const bool written = SkinUI::Imaging::WritePngPixels(
        s.presentDir + name, w->last.pixels.data(), w->last.width, w->last.height, w->last.width,
        w->last.layered ? PngAlpha::kUnpremultiply : PngAlpha::kOpaque);
    // The folder was checked at start; losing it later (removed, disk full) is said once, not per frame.
    static bool said = false;
    if (!written && !said) {
        said = true;
        std::fprintf(stderr, "headless: cannot write %s%s: %s; later frames may be missing too\n",
                     s.presentDir.c_str(), name, std::strerror(errno));
    }
}

void keep(DriverWindow* w, const uint32_t* pixels, int width, int height, int stride, POINT pos, BYTE alpha,
          bool layered) {
    if (!w || width <= 0 || height <= 0 || !pixels)
        return;
    headless::Present& p = w->last;
    p.count++;
    p.layered = layered;
    p.position = pos;
    p.width = width;
    p.height = height;
    p.constantAlpha = alpha;
    // Filled from the frame as it is copied, never zeroed first: the first frame's copy is the first touch
    // of that memory.
    if (stride == width) {
        p.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    } else {
        p.pixels.clear();
        p.pixels.reserve(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
            p.pixels.insert(p.pixels.end(), row, row + width);
        }
    }
    state().totalPresents++;
    write_png(w);
}

void headless_present(DriverWindow* w, const uint32_t* pixels, int width, int height, int stride, const RECT&,
                      BYTE alpha) {
    if (!w)
        return;
    keep(w, pixels, width, height, stride, POINT{w->client.left, w->client.top}, alpha, false);
}

void headless_present_layered(DriverWindow* w, const uint32_t* pixels, int width, int height, int stride,
                              POINT pos, BYTE alpha) {
    keep(w, pixels, width, height, stride, pos, alpha, true);
}

void headless_set_cursor(CursorShape) {}
void headless_set_cursor_pos(int, int) {}
void headless_set_capture(DriverWindow*) {}

int headless_poll_fd() {
    return state().eventFd;
}

void headless_pump(void (*sink)(const InputEvent&)) {
    State& s = state();
    uint64_t counter;
    if (s.eventFd >= 0)
        while (read(s.eventFd, &counter, sizeof counter) == sizeof counter) {
        }
    for (;;) {
        InputEvent e;
        {
            std::lock_guard<std::mutex> g(s.lock);
            if (s.events.empty())
                return;
            e = s.events.front();
            s.events.pop_front();
        }
        sink(e);
    }
}

// Control characters are written as escapes, so that every message box is exactly one line of the log
// and a line cannot be forged from inside a text.
std::string one_line(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The box is written to stderr as one line, "MessageBox(0x<type>): <caption>: <text>", for whoever runs
// the process (a test reads it from the child's stderr), and kept for the test API.
int headless_message_box(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    State& s = state();
    s.lastBox = headless::MessageBoxCall{to_utf8(caption), to_utf8(text), type, s.lastBox.count + 1};
    s.lastMessageBox = s.lastBox.caption + ": " + s.lastBox.text;
    std::fprintf(stderr, "MessageBox(0x%08x): %s: %s\n", type, one_line(s.lastBox.caption).c_str(),
                 one_line(s.lastBox.text).c_str());
    std::fflush(stderr);
    switch (type & 0xF) {
    case 0x4:     // MB_YESNO
    case 0x3:     // MB_YESNOCANCEL
        return 6; // IDYES
    case 0x5:     // MB_RETRYCANCEL
        return 4; // IDRETRY
    case 0x2:     // MB_ABORTRETRYIGNORE
        return 3; // IDABORT
    default:
        return 1; // IDOK
    }
}

void headless_activate(DriverWindow*) {}
// No window manager here: user32 moves the window itself.
bool headless_begin_move(DriverWindow*, POINT) {
    return false;
}
void headless_sync() {}

void push(const InputEvent& e) {
    State& s = state();
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.events.push_back(e);
    }
    if (s.eventFd >= 0) {
        uint64_t one = 1;
        (void)!write(s.eventFd, &one, sizeof one);
    }
}

const Driver kHeadless = {
    .name = "headless",
    .init = headless_init,
    .shutdown = headless_shutdown,
    .screen_rect = headless_screen_rect,
    .create_window = headless_create,
    .destroy_window = headless_destroy,
    .show_window = headless_show,
    .set_window_rect = headless_set_rect,
    .set_title = headless_set_title,
    .present = headless_present,
    .present_layered = headless_present_layered,
    .set_cursor = headless_set_cursor,
    .set_cursor_pos = headless_set_cursor_pos,
    .set_capture = headless_set_capture,
    .poll_fd = headless_poll_fd,
    .pump = headless_pump,
    .message_box = headless_message_box,
    .activate = headless_activate,
    .begin_move = headless_begin_move,
    .sync = headless_sync,
};

} // namespace

const Driver* headless_driver() {
    return &kHeadless;
}

} // namespace skinwin32::backend

namespace skinwin32::headless {
using backend::InputEvent;

bool last_present(HWND window, Present* out) {
    auto& s = backend::state();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end() || it->second->last.count == 0)
        return false;
    if (out)
        *out = it->second->last;
    return true;
}

int total_presents() {
    return backend::state().totalPresents;
}

bool display_window(HWND window, RECT* rect, bool* visible) {
    auto& s = backend::state();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end())
        return false;
    if (rect)
        *rect = it->second->rect;
    if (visible)
        *visible = it->second->visible;
    return true;
}

void inject_mouse_move(int x, int y) {
    InputEvent e;
    e.kind = InputEvent::MouseMove;
    e.x = x;
    e.y = y;
    backend::push(e);
}

void inject_mouse_button(int button, bool down, int x, int y) {
    InputEvent e;
    e.kind = InputEvent::MouseButton;
    e.button = button;
    e.down = down;
    e.x = x;
    e.y = y;
    backend::push(e);
}

void inject_mouse_wheel(int delta, int x, int y) {
    InputEvent e;
    e.kind = InputEvent::MouseWheel;
    e.wheel = delta;
    e.x = x;
    e.y = y;
    backend::push(e);
}

void inject_key(UINT vk, bool down, WCHAR ch) {
    InputEvent e;
    e.kind = InputEvent::Key;
    e.vk = vk;
    e.down = down;
    e.ch = ch;
    backend::push(e);
}

const char* last_message_box_text() {
    return backend::state().lastMessageBox.c_str();
}

UINT last_message_box_type() {
    return backend::state().lastBox.type;
}

MessageBoxCall last_message_box() {
    return backend::state().lastBox;
}

} // namespace skinwin32::headless
