// Umbrella header of our Win32 subset: what the engine sees in place of the Windows headers.
#pragma once
#include "win32/types.h"
#include "win32/kernel32.h"
#include "win32/ole32.h"
#include "win32/gdi32.h"
#include "win32/user32.h"
#include "win32/gdiplus.h"

// The GUI entry point a program defines; the entry shim's main() calls it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
