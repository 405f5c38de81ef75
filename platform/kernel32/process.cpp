// Process start and end, module handle.
// FIXME: placeholder until the process services land.
#include "platform/common/process.h"
#include "win32/kernel32.h"

namespace skinwin32 {
void process_start(int, char**) {}
void process_end(int) {}
} // namespace skinwin32

HMODULE WINAPI GetModuleHandleW(LPCWSTR) { return reinterpret_cast<HMODULE>(0x400000); }
