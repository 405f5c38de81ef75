// Process start and end.
#include "platform/common/process.h"
namespace skinwin32 {
void process_start(int, char**) {}
void process_end(int) {}
} // namespace skinwin32
#include "win32/kernel32.h"
HMODULE WINAPI GetModuleHandleW(LPCWSTR) { return reinterpret_cast<HMODULE>(0x400000); }
