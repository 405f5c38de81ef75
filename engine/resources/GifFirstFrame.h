// The first frame of a GIF as the engine's image loader wants it: a premultiplied 32-bit top-down bitmap.
#pragma once
#include "engine/core/UIPlatform.h"

#include <cstddef>

namespace SkinUI {

// Decodes straight into a new DIB section, so the bitmap is all the pixel memory a GIF costs; the file's
// structure and size are checked first (imaging/GifReader.h). Returns the bitmap with its pixels,
// size and whether a pixel is transparent, or NULL for a file that is no picture or is past the limit.
HBITMAP LoadGifFirstFrame(const BYTE* bytes, size_t length, int* width, int* height, BYTE** bits,
                          bool* translucent);

} // namespace SkinUI
