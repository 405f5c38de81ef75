// The process part of our kernel32 subset.
#pragma once
#include "win32/types.h"

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
