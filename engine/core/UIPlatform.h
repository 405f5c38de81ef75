// The one header through which the engine reaches Win32: the real Windows headers on Windows, our own
// Win32 subset everywhere else. Engine text is UTF-16 on both: WCHAR is wchar_t on Windows and char16_t
// elsewhere, and UITEXT("...") makes a literal of that type.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <objidl.h>
#include <ole2.h>
#define UITEXT(s) L##s
#else
#include "platform/include/win32/win32.h"
#define UITEXT(s) u##s
#endif

static_assert(sizeof(WCHAR) == 2, "engine strings are UTF-16");
