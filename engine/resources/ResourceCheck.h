// Why a skin's file or image does not load, for the skin diagnostics: the loaders themselves only fail.
#pragma once

#include "engine/core/StringOrId.h"
#include "engine/core/UIPlatform.h"

namespace SkinUI {

// After a load of `name` (resource type `type`, or null) failed: the reason, as a phrase for a message
// ("is not in the skin package", "is not an image (PNG, JPEG, BMP or GIF)", "is over the size limit
// (20000 x 20000 pixels)", ...). Looks the source up the way the loader does and inflates at most the
// head of a package entry.
LPCWSTR ImageProblem(LPCWSTR name, LPCWSTR type);

// Whether the image file `name` (the GIF control's file) can be read within the image bounds; the same
// lookup as the control's.
bool ImageFileReadable(LPCWSTR name);

// After a read of the skin file `file` (a name, or a resource number of type `type`) failed: the reason
// ("is not in the skin package", "is over the size limit of 4 MiB", ...).
LPCWSTR SkinFileProblem(STRINGorID file, LPCWSTR type);

} // namespace SkinUI
