// The display driver interface: the table of operations every display backend (headless, X11) fills in.
// user32 owns windows and messages; a backend only shows pixels where user32 says and reports input.
// All coordinates are screen coordinates; every call is made on the GUI thread.
#pragma once
#include "win32/types.h"

#include <string>

namespace skinwin32::backend {

// A backend's own record of one top-level window; user32 keeps the pointer and hands it back.
struct DriverWindow;

// Input, and what the display tells about a window (WindowMoved .. WindowGone name it in `window`).
struct InputEvent {
    enum Kind {
        MouseMove,
        MouseButton,
        MouseWheel,
        Key,
        MouseLeave,    // the pointer left every window of ours (x, y: where it is now)
        WindowMoved,   // the display moved or sized the window: `rect` is the new window rectangle
        WindowExposed, // `rect` (client coordinates) of a non-layered window lost its pixels
        WindowShown,   // the display mapped (`down` true) or unmapped the window on its own
        WindowFocus,   // the window got (`down` true) or lost the keyboard
        WindowClose,   // the user asked the window to close (the frame's close button)
        WindowGone,    // the display's window was destroyed behind our back: the window goes as well
    } kind = MouseMove;
    int x = 0; // screen position of the pointer (all mouse kinds)
    int y = 0;
    int button = 0;    // MouseButton: 0 left, 1 right, 2 middle
    bool down = false; // MouseButton, Key
    int wheel = 0;     // MouseWheel: multiples of WHEEL_DELTA, positive away from the user
    bool horizontal = false;
    UINT vk = 0;    // Key: virtual-key code
    UINT scan = 0;  // Key: scan code (0 when unknown)
    WCHAR ch = 0;   // Key: the character the key produces with the current modifiers (0: none)
    WCHAR ch2 = 0;  // Key: the second half when the character needs a surrogate pair
    DWORD time = 0; // milliseconds, 0: user32 stamps it
    HWND window = nullptr;
    RECT rect{};
};

struct WindowDesc {
    HWND window;
    RECT rect; // window rectangle
    DWORD style;
    DWORD exStyle;
    LPCWSTR title;
    LPCWSTR className;
};

// The cursor shapes user32 asks for (the IDC_* resource numbers), 0 for "none".
using CursorShape = int;

struct Driver {
    const char* name;
    // Starts the display; false with `why` set to one line (no newline) saying what is wrong.
    bool (*init)(std::string& why);
    void (*shutdown)();
    // Whole screen and the part not taken by panels.
    void (*screen_rect)(RECT* screen, RECT* work);

    DriverWindow* (*create_window)(const WindowDesc& desc);
    void (*destroy_window)(DriverWindow* w);
    void (*show_window)(DriverWindow* w, bool visible);
    // Window rectangle and, inside it, the client rectangle (both screen coordinates).
    void (*set_window_rect)(DriverWindow* w, const RECT& window, const RECT& client);
    void (*set_title)(DriverWindow* w, LPCWSTR title);
    // Non-layered: `dirty` (client coordinates) of the client surface has new pixels (straight BGRA,
    // alpha ignored); `constantAlpha` < 255 when SetLayeredWindowAttributes asked for it.
    void (*present)(DriverWindow* w, const uint32_t* pixels, int width, int height, int stride,
                    const RECT& dirty, BYTE constantAlpha);
    // Layered: the whole window as premultiplied BGRA at `position`, blended with `constantAlpha`.
    void (*present_layered)(DriverWindow* w, const uint32_t* pixels, int width, int height, int stride,
                            POINT position, BYTE constantAlpha);

    void (*set_cursor)(CursorShape shape);
    void (*set_cursor_pos)(int x, int y);
    // Pointer grab for SetCapture; null releases.
    void (*set_capture)(DriverWindow* w);

    // A descriptor that becomes readable when input is waiting (-1: none) and the pump that reads it;
    // the pump hands each event to `sink` in arrival order and never blocks.
    int (*poll_fd)();
    void (*pump)(void (*sink)(const InputEvent&));

    // A modal message box; returns the ID* of the chosen button.
    int (*message_box)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

    // user32 made the window active: the display gives it the keyboard.
    void (*activate)(DriverWindow* w);
    // A caption drag starts with the left button held at `start`: true when the display's window manager
    // moves the window itself (user32 then runs no move loop of its own), false to let user32 move it.
    bool (*begin_move)(DriverWindow* w, POINT start);
    // Returns once everything sent to the display so far has reached it.
    void (*sync)();
};

// The headless driver, always available.
const Driver* headless_driver();
// The X11 driver; it exists only when the library is built with X11 (SKINWIN32_HAVE_X11).
const Driver* x11_driver();

} // namespace skinwin32::backend
