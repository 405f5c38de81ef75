// The gdi32 part of our Win32 subset (with the msimg32 calls and the drawing calls that live in user32 on
// Windows, such as FillRect): declarations of the calls, constants and records the engine uses.
#pragma once
#include "win32/types.h"
#include "win32/gdi32_text.h"
