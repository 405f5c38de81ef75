// Our PNG decoder, for untrusted bytes: every colour type and bit depth, Adam7, tRNS, gAMA, written
// straight into premultiplied 32-bit pixels, with the checks and results of libpng set up for an sRGB
// display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace SkinUI::Imaging {

enum class PngStatus {
    kOk,
    kUnreadable, // not a PNG, or one libpng refuses (bad critical-chunk CRC, bad Adler-32, short data...)
    kTooLarge,   // past ImageSizeAllowed, found from the header before any pixel memory is taken
    kNoStorage,  // the caller gave no storage for the pixels
};

// Storage for width x height pixels, top-down rows without padding, or null.
using PixelStorage = std::function<uint32_t*(int width, int height)>;

// Decodes a PNG into premultiplied 0xAARRGGBB pixels (the rule of Premultiply.h) in storage asked of
// `storage` once the header has passed; nothing else of image size is allocated, so the peak is the
// caller's pixels plus two rows (plus, for an image whose inflated data is at most kWholeInflateLimit
// bytes, that data, inflated in one pass where the build has libdeflate). On any result but kOk the storage's
// contents are undefined. `translucent` (optional) says whether any alpha is below 255. What the pixels are,
// exactly:
//   - Integrity as libpng checks it by default: a CRC error in a critical chunk (IHDR, PLTE, IDAT),
//     a bad Adler-32, data that ends before the last row or an unknown critical chunk refuses the file;
//     an ancillary chunk with a bad CRC, or that is malformed or out of place, is ignored.
//   - Palette indices past the palette's entries are opaque black (libpng's zeroed palette); tRNS entries
//     past the palette are ignored, palette entries past tRNS are opaque.
//   - 16-bit samples are rounded to 8 bits (v * 255 / 65535 to nearest), never truncated.
//   - gAMA is honoured as libpng does for png_set_gamma(png, PNG_DEFAULT_sRGB, file gamma): skins are
//     authored for sRGB screens (gamma 2.2), so a file gamma g is corrected with exponent 1 / (2.2 g)
//     unless 2.2 g is within 5% of 1; an sRGB chunk means no correction. Alpha is never corrected.
PngStatus DecodePng(const unsigned char* bytes, size_t length, const PixelStorage& storage,
                    bool* translucent = nullptr);

// Images whose inflated data (rows with their filter bytes) fits in this many bytes are inflated in one
// pass rather than streamed; the answer is the same either way. 0 streams every image (tests compare).
constexpr size_t kWholeInflateLimit = 1024 * 1024;
void SetWholeInflateLimit(size_t bytes);

} // namespace SkinUI::Imaging
