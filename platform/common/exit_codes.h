// Exit codes with which the platform layer ends a program whose environment asks for something it cannot
// have. They follow the BSD sysexits numbers, so that they never meet the small codes programs use.
#pragma once

namespace skinwin32 {
// SKINWIN32_BACKEND names a display that this build has but that cannot start (no X display to open,
// no usable visual) or that this build lacks.
constexpr unsigned kExitDisplayUnavailable = 69; // EX_UNAVAILABLE
// An environment setting has a value that cannot be used and has no default to fall back on: an unknown
// SKINWIN32_BACKEND, a SKINWIN32_PRESENT_DIR that is no writable folder.
constexpr unsigned kExitBadSetting = 78; // EX_CONFIG
} // namespace skinwin32
