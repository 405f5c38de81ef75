// Clocks and sleeping.
#include "win32/kernel32.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace {
// Reads the monotonic clock as one nanosecond count, from which the tick and performance counters
// derive, so setting the wall clock does not disturb them; sleeping uses nanosleep separately.
ULONGLONG monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000000000ull + static_cast<ULONGLONG>(now.tv_nsec);
}
} // namespace

ULONGLONG WINAPI GetTickCount64() {
    return monotonic_nanoseconds() / 1000000ull;
}

DWORD WINAPI GetTickCount() {
    // Keeps the low 32 bits, so the value wraps to zero after about 49.7 days.
    return static_cast<DWORD>(GetTickCount64());
}

// The counter ticks in nanoseconds.
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) {
        SetLastError(998); // ERROR_NOACCESS
        return FALSE;
    }
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) {
        SetLastError(998); // ERROR_NOACCESS
        return FALSE;
    }
    count->QuadPart = static_cast<LONGLONG>(monotonic_nanoseconds());
    return TRUE;
}

void WINAPI Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    // 1500 ms becomes 1 s and 500000000 ns.
    timespec left{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep stores the remaining time in left, so the retry does not start
    // over.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
