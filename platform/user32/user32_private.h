// Private state of our user32: windows, classes, per-thread queues and the helpers the concern files
// share. Everything here runs on the thread that owns the window, except the queue's posting side, which
// any thread (and, through the window directory, any process) may use.
#pragma once
#include "platform/backends/driver.h"
#include "platform/common/fixme.h"
#include "platform/common/gdi_system.h"
#include "platform/common/surface.h"
#include "win32/kernel32_error.h"
#include "win32/user32.h"

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// gdi32 calls user32 relies on (declared by gdi32.h as well).
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
BOOL WINAPI DeleteObject(HGDIOBJ object);
int WINAPI GetRgnBox(HRGN region, LPRECT rect);
int WINAPI OffsetRgn(HRGN region, int x, int y);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);

namespace skinwin32::user {

constexpr int kRgnAnd = 1;
constexpr int kRgnOr = 2;
constexpr int kRgnDiff = 4;
constexpr int kRgnCopy = 5;
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;
constexpr int kRegionError = 0;

// --- logging ---
#define USER_FIXME_ONCE(what) SKINWIN32_FIXME_ONCE("user32", what)

// A set of pixels as non-overlapping rectangles; enough for update regions of a few windows.
class RectSet {
public:
    bool empty() const { return rects_.empty(); }
    void clear() { rects_.clear(); }
    void add(const RECT& r);
    void subtract(const RECT& r);
    void clip(const RECT& r);
    void offset(LONG dx, LONG dy);
    RECT bounds() const;
    const std::vector<RECT>& rects() const { return rects_; }

private:
    std::vector<RECT> rects_;
};

// --- classes ---
struct WndClass {
    std::u16string name;
    std::u16string key; // lower-cased name
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool global = false; // system class: found from any instance
    int windows = 0;
};

WndClass* find_class(LPCWSTR name, HINSTANCE instance);
std::u16string fold_case(const std::u16string& s);
std::u16string to_u16(LPCWSTR s);

// --- threads and queues ---
DWORD current_thread_id();
int64_t now_ms();
DWORD message_time_now();

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    int64_t due;
};

// A SendMessageW from another thread, waiting for the owner thread to run it.
struct CrossSend {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
};

// How many posted messages a thread's queue holds at most, as on Windows (its default
// USERPostMessageLimit); posting more fails with ERROR_NOT_ENOUGH_QUOTA.
constexpr size_t kPostedQuota = 10000;

struct Queue {
    DWORD threadId = 0;
    std::mutex lock;
    std::condition_variable sendDone;
    std::deque<MSG> posted;
    // Posted by other processes: one bounded batch at a time (see peek_internal). Counts towards the quota.
    std::deque<MSG> outside;
    std::deque<MSG> input;
    std::deque<CrossSend*> sends;
    int wakeFd = -1;
    // Owner-thread state (not locked).
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    int64_t timerCheckTime = -1; // when the timers were last offered to a caller
    bool othersTurn = false;     // a batch from outside was used up: paints and timers come before the next
    DWORD lastTime = 0;
    POINT lastPos{0, 0};
    int sendDepth = 0; // >0 while a procedure runs for a SendMessageW from another thread
    int procDepth = 0; // nesting of window procedure calls
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    // Caret.
    HWND caretWindow = nullptr;
    POINT caretPos{0, 0};
    SIZE caretSize{0, 0};
    int caretHidden = 1;
};

Queue* current_queue(); // creates the calling thread's queue on first use
Queue* queue_of_thread(DWORD threadId);
void wake_queue(Queue* q);

// --- windows ---
struct Window {
    HWND handle = nullptr;
    WndClass* cls = nullptr;
    Queue* queue = nullptr;
    DWORD threadId = 0;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // null for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children; // z-order, topmost first
    RECT windowRect{};          // in the parent's client coordinates (screen for top-level windows)
    RECT clientRect{};          // same coordinates
    RECT normalRect{};          // restored position while minimised or maximised
    std::u16string text;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::vector<unsigned char> extra;
    struct Prop {
        std::u16string name;
        ATOM atom;
        HANDLE data;
    };
    std::vector<Prop> props;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    // Painting.
    RectSet update; // client coordinates
    bool erasePending = false;
    bool ncPaintPending = false;
    bool internalPaint = false;
    HRGN paintRegion = nullptr; // visible region of the current BeginPaint DC
    HRGN windowRegion = nullptr;
    // Layered.
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    DWORD layeredFlags = 0;
    bool layeredByUpdate = false;
    // Backing surface.
    Surface surface;
    // calloc'd: a large surface comes as fresh zero pages that cost nothing until they are drawn on.
    struct FreePixels {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint32_t[], FreePixels> pixels;
    RECT dirty{};
    // Display.
    backend::DriverWindow* driverWindow = nullptr;
    bool needSize = false; // WM_SIZE and WM_MOVE still owed from creation (sent on first show)
    bool destroying = false;
    bool created = false;
};

HWND allocate_handle();
Window* get_window(HWND hwnd);      // the local window or null (no last error)
Window* window_or_error(HWND hwnd); // same, setting ERROR_INVALID_WINDOW_HANDLE for null
void register_window(Window* w);
void unregister_window(HWND hwnd);                            // moves the object to the graveyard
void for_each_window(const std::function<void(Window*)>& fn); // every local window, creation order
std::vector<HWND> top_level_windows();                        // z-order, topmost first
bool is_top_level(const Window* w);
void bring_to_top(HWND hwnd);
void free_graveyard();

// Window procedure calls: counts nesting so that destroyed windows are freed only once no frame can
// still reach them.
LRESULT call_window_proc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT send_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Geometry helpers.
POINT client_origin_screen(const Window* w); // client top-left in screen coordinates
POINT window_origin_screen(const Window* w);
RECT window_rect_screen(const Window* w);
bool is_visible_chain(const Window* w);
void nc_calc_default(const Window* w, RECT* rect); // window rect -> client rect by styles
void adjust_rect(RECT* rect, DWORD style, DWORD exStyle, bool menu);
void get_min_max_info(Window* w, MINMAXINFO* info, bool send);
// Positions and sizes within what the system holds: 16-bit coordinates for every window, and for a
// top-level window a size within the maximum tracking size of the screen.
void clamp_window_pos(const Window* w, int* x, int* y, int* cx, int* cy);
BOOL set_window_pos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void window_pos_changed_default(HWND hwnd, const WINDOWPOS* wp);
void window_pos_changing_default(HWND hwnd, WINDOWPOS* wp);

// Activation and focus.
void activate_window(HWND hwnd, bool mouse);
void deactivate_for_hide(HWND hwnd);
void focus_window_destroyed(Queue* q, HWND hwnd);
void display_focus_lost(HWND hwnd); // the display gave the keyboard to a window not of this process

// Painting.
void invalidate(Window* w, const RECT* rect, bool erase, bool children);
void erase_now(Window* w);
bool needs_paint(const Window* w);
void window_resized(Window* w);
void flush_surfaces(); // presents pending surface changes before the thread blocks

// Input.
void input_event(const backend::InputEvent& e);
void input_tick(); // hover timing
int64_t input_next_due();
void input_window_destroyed(HWND hwnd);
void input_button_taken(int button); // the display kept the button's release (window manager drag)
POINT cursor_pos();
void set_cursor_pos_internal(POINT p);

// Timers.
void timers_window_destroyed(Queue* q, HWND hwnd);
int64_t timers_next_due(Queue* q, int64_t after = -1);
bool timer_proc_is_live(Queue* q, const MSG* msg);
bool timers_take(Queue* q, HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* out);

// Messages.
bool peek_internal(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, UINT flags);
void post_input(Queue* q, const MSG& msg);
void process_cross_sends(Queue* q);
void wait_for_queue(Queue* q, int64_t timeoutMs);

// Display.
const backend::Driver* driver();
void driver_window_sync(Window* w); // tells the display the window's current rectangle and visibility
void count_present();               // BENCH_EXIT_AFTER_FRAMES

// The default window procedure's move loop.
void run_move_loop(HWND hwnd, POINT start);

} // namespace skinwin32::user
