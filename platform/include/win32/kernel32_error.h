// The error part of our kernel32 subset: the last error and the system's text for it.
#pragma once
#include "win32/types.h"

#include <cstdarg>

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FFu
#define ERROR_MR_MID_NOT_FOUND 317L

// The system's text for an error code (FORMAT_MESSAGE_FROM_SYSTEM), in the caller's buffer or, with
// FORMAT_MESSAGE_ALLOCATE_BUFFER, in one from LocalAlloc that `buffer` receives (free it with LocalFree).
DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                            DWORD size, va_list* arguments);
