// Process start and end hooks of our platform, called by the entry shim (and by test mains that need
// the process services set up from argv).
#pragma once

#include <cstdint>

namespace skinwin32 {
// Records argv[0] and the executable path for GetModuleFileNameW, and registers the process with the
// cross-process window directory lazily. Safe to call more than once.
void process_start(int argc, char** argv);
// Flushes and releases process-wide state (the display connection, the window directory entry).
void process_end(int exitCode);
// This process's id, asked of the system once (and once more in a forked child): window handles carry
// it, and every handle lookup compares against it.
uint32_t own_process_id();
} // namespace skinwin32
