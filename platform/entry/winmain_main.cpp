// Process entry for GUI programs on our platform: main() prepares the process services and calls the
// program's WinMain with its command line, as the Windows loader does.
#include "platform/include/win32/win32.h"
#include "platform/common/process.h"

#include <string>

int main(int argc, char** argv) {
    skinwin32::process_start(argc, argv);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    int code = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), 1 /* SW_SHOWNORMAL */);
    skinwin32::process_end(code);
    return code;
}
