// Test-only access to the X11 display: which X window shows a window, how pixels travel, how often the
// connection was read.
#pragma once
#include "win32/types.h"

namespace skinwin32::x11::test {

// The X window that shows `hwnd` (0: none).
unsigned long window_of(HWND hwnd);
// Windows sit on a 32-bit ARGB visual (false: the 24-bit fallback).
bool argb_visual();
bool uses_shared_memory();
// Sends pixels through shared memory (when the server offers it) or through plain requests.
void set_shared_memory(bool use);
// Times user32 read the connection (once for each wake-up of a waiting thread, and on every peek).
long pump_count();
long present_count();
// Returns once the server has everything sent so far.
void sync();

} // namespace skinwin32::x11::test
