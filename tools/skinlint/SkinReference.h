// The skin format reference (docs/skin-format.md), made from the engine's attribute tables and the
// prose around them.
#pragma once

#include <string>

namespace skinlint {

std::string SkinReference();

} // namespace skinlint
