// UTF-8 (a tool's arguments, files and output) to and from the engine's UTF-16.
#pragma once

#include "engine/core/UIPlatform.h"

#include <string>

namespace skinui_tools {

std::basic_string<WCHAR> Widen(const std::string& text);
// Null and empty texts give an empty string.
std::string Narrow(const WCHAR* text);

} // namespace skinui_tools
