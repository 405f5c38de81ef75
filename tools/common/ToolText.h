// UTF-8 (a tool's arguments, files and output) to and from the engine's UTF-16.
#pragma once

#include "engine/core/UIPlatform.h"

#include <string>

namespace skinui_tools {

// Bytes that are not UTF-8 become the lone surrogates U+DC80..U+DCFF (U+DC00 + byte), which our platform
// layer turns back into those bytes in file names: a Linux path that is not UTF-8 still opens.
std::basic_string<WCHAR> Widen(const std::string& text);
// Null and empty texts give an empty string.
std::string Narrow(const WCHAR* text);

} // namespace skinui_tools
