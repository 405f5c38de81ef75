// skinview on Linux: our platform's display choice through its environment (the folder watch is in
// FolderWatchPosix.cpp).
#include "tools/skinview/Host.h"

#include "platform/common/process.h"

#include <cstdlib>

namespace skinview {

void StartProcess(int argc, char** argv) {
    skinwin32::process_start(argc, argv);
}

void EndProcess(int exitCode) {
    skinwin32::process_end(exitCode);
}

bool PrepareDisplay(bool headless, std::string* error) {
    if (headless) {
        setenv("SKINWIN32_BACKEND", "headless", 1);
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        *error = "no X display (DISPLAY is not set); write frames with --out instead";
        return false;
    }
    setenv("SKINWIN32_BACKEND", "x11", 1);
    return true;
}

} // namespace skinview
