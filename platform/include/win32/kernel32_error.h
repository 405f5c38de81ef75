// The error part of our kernel32 subset.
#pragma once
#include "win32/types.h"

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);
