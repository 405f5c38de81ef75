// UTF-8 (the tool's arguments and output) to and from the engine's UTF-16.
#pragma once

#include "engine/core/UIPlatform.h"

#include <string>

namespace skinview {

std::basic_string<WCHAR> Widen(const std::string& text);
std::string Narrow(const WCHAR* text);

} // namespace skinview
