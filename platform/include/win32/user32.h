// The user32 part of our Win32 subset (with the comctl32 calls the engine makes): declarations of the
// calls, constants and records the engine uses.
#pragma once
#include "win32/types.h"
#include "win32/gdi32.h"
#include "win32/user32_rect.h"
