// PNG files of 32-bit pixels, written and read back exactly as stored: the headless display's frames, the
// tools' pictures, the tests' goldens and a program's snapshot of its window. Plain C++ over zlib and
// stb_image, so the platform layer, the host tools and programs on the installed engine all use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SkinUI::Imaging {

// The pixels here are 32-bit words 0xAARRGGBB as a 32-bit DIB section holds them (blue, green, red, alpha
// in memory), rows top to bottom.

// What a pixel's alpha byte means when it is written.
enum class PngAlpha {
    kStored,        // the four bytes go out as they are (goldens keep premultiplied bytes so)
    kUnpremultiply, // premultiplied pixels go out with straight alpha, so that a viewer shows their colours
    kOpaque,        // alpha goes out as 255: the window shows no alpha, or GDI left it 0 where it drew
};

// Writing: 8-bit RGBA, not interlaced, no filter, zlib at level 9, so the same pixels always give the same
// bytes. `rgba` holds width * height pixels of 4 bytes in R, G, B, A order. An empty result or false when
// the size is not positive or the pixels cannot be compressed (or the file written).
std::vector<uint8_t> EncodePngRgba(const uint8_t* rgba, int width, int height);
bool WritePngRgba(const std::string& path, const uint8_t* rgba, int width, int height);
// `stride` is the distance between rows in pixels (at least `width`).
bool WritePngPixels(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
                    PngAlpha alpha);

// The size the header at the start of a PNG declares, from its first kPngHeaderBytes bytes (the
// signature, then IHDR's length, type, width and height). False when they are not a PNG's or a side is
// outside 1 to 2^31 - 1; no other limit is applied.
constexpr size_t kPngHeaderBytes = 24;
bool PngHeaderSize(const unsigned char* bytes, size_t length, int* width, int* height);

// How long a PNG file of width x height pixels may be: however it is compressed, its data needs no more
// than twice the pixels' bytes, plus room for other chunks. A reader refuses a longer file unread.
constexpr unsigned long long MaxPngFileBytes(int width, int height) {
    return static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * 4 * 2 +
           (4ull << 20);
}

// Reading: the pixels exactly as stored in the file, with no premultiplication and no gamma correction
// (goldens hold premultiplied bytes; 16-bit samples keep their high byte). Only PNG bytes reach the
// decoder, through the gate of StbImageGuard.h, and only when the header declares no more than the image
// limit (ImageSizeAllowed). `bytes` may be rewritten in place (empty data chunks dropped). False when the
// bytes are not such a PNG or do not decode.
bool DecodePngPixels(unsigned char* bytes, size_t length, int* width, int* height,
                     std::vector<uint32_t>* pixels);
// The same for a file, which is read only as far as MaxPngFileBytes of its header's size allows: a longer
// file is refused. A caller that must not wait on a FIFO or a device checks the path first.
bool ReadPngPixels(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels);

} // namespace SkinUI::Imaging
