// A tool's command-line arguments as UTF-8.
#include "tools/common/ToolArguments.h"

#include "tools/common/ToolText.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace skinui_tools {

// Gathers the arguments after the program name, on Windows from the process's own command line and
// elsewhere straight from `argv`.
std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    (void)argc, (void)argv;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the split fails, `wide` is null and the list stays empty.
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(Narrow(wide[i]));
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
#endif
    return arguments;
}

} // namespace skinui_tools
