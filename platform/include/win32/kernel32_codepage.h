// The codepage part of our kernel32 subset.
#pragma once
#include "win32/types.h"

// CP_ACP, CP_OEMCP and CP_THREAD_ACP convert as UTF-8; CP_MACCP, CP_SYMBOL and CP_UTF7 fail with
// ERROR_INVALID_PARAMETER.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

UINT WINAPI GetACP();
UINT WINAPI GetOEMCP();
// False for the aliases 0, 1 and 3, though the converters accept them.
BOOL WINAPI IsValidCodePage(UINT codePage);
// A zero wideCharCount returns the size needed; a negative multiByteCount includes the terminator,
// so "ab" gives 3.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int multiByteCount,
                               LPWSTR wideCharStr, int wideCharCount);
// With an explicit CP_UTF8, defaultChar and usedDefaultChar must be null; CP_ACP accepts both.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int wideCharCount,
                               LPSTR multiByteStr, int multiByteCount, LPCSTR defaultChar,
                               LPBOOL usedDefaultChar);
