// The wide-string helpers of our kernel32 subset.
#pragma once
#include "win32/types.h"

int WINAPI lstrlenW(LPCWSTR string);
int WINAPI lstrcmpW(LPCWSTR first, LPCWSTR second);
int WINAPI lstrcmpiW(LPCWSTR first, LPCWSTR second);
LPWSTR WINAPI lstrcpynW(LPWSTR destination, LPCWSTR source, int maxLength);
