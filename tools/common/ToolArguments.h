// A tool's command-line arguments after the program name, as UTF-8 on both targets.
#pragma once

#include <string>
#include <vector>

namespace skinui_tools {

// On Windows the arguments come from the wide command line, whatever `argv` holds in the ANSI code page.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

} // namespace skinui_tools
