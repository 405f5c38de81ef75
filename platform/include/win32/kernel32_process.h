// The process part of our kernel32 subset: modules and dynamic libraries, the current directory, time,
// process and thread identity.
#pragma once
#include "win32/types.h"

// Declares how the program finds and loads modules, keeps its current directory, tells the time
// and identifies or ends its process.
HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
HMODULE WINAPI LoadLibraryW(LPCWSTR fileName);
HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
// FARPROC takes no arguments, so cast the result to the function's real signature before calling
// it.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
BOOL WINAPI FreeLibrary(HMODULE module);

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR pathName);

// The 32-bit millisecond count wraps after about 49.7 days. Subtract two readings as DWORD, so
// that 5 - 0xFFFFFFFB still gives 10.
DWORD WINAPI GetTickCount();
ULONGLONG WINAPI GetTickCount64();
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void WINAPI Sleep(DWORD milliseconds);

DWORD WINAPI GetCurrentProcessId();
DWORD WINAPI GetCurrentThreadId();
[[noreturn]] void WINAPI ExitProcess(UINT exitCode);
LPWSTR WINAPI GetCommandLineW();
void WINAPI OutputDebugStringW(LPCWSTR text);
void WINAPI OutputDebugStringA(LPCSTR text);
