// The user32 part of our Win32 subset: declarations of the calls, constants and records the engine uses.
#pragma once
#include "win32/types.h"
#include "win32/gdi32.h"
