// Test-only access to the headless display: what each window last put on the screen, and input events
// injected as if they came from a display (they reach the windows through the message queue, exactly
// like a real display's events).
#pragma once
#include "win32/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skinwin32::headless {

struct Present {
    int count = 0;        // presents of this window so far
    bool layered = false; // last present came from UpdateLayeredWindow (pixels premultiplied)
    POINT position{0, 0}; // screen position of the pixels' top-left corner
    int width = 0;
    int height = 0;
    BYTE constantAlpha = 255;
    std::vector<uint32_t> pixels; // width * height, BGRA, rows top to bottom
};

// The window's last present; false when the window has never presented.
bool last_present(HWND window, Present* out);
// Presents of every window since the process started.
int total_presents();
// What the display knows about the window: false when it has no display window.
bool display_window(HWND window, RECT* rect, bool* visible);

void inject_mouse_move(int x, int y);
// button: 0 left, 1 right, 2 middle.
void inject_mouse_button(int button, bool down, int x, int y);
void inject_mouse_wheel(int delta, int x, int y);
void inject_key(UINT vk, bool down, WCHAR ch = 0);

// The caption and text of the last message box shown (UTF-8), and its type (MB_* bits). Each box is also
// written to stderr as one line, "MessageBox(0x<type, 8 hex digits>): <caption>: <text>", with control
// characters and backslashes escaped as \xNN and \\.
const char* last_message_box_text();
UINT last_message_box_type();

struct MessageBoxCall {
    std::string caption; // UTF-8
    std::string text;
    UINT type = 0;
    int count = 0; // message boxes shown since the process started
};
MessageBoxCall last_message_box();

} // namespace skinwin32::headless
