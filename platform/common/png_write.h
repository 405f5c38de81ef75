// A small PNG writer (8-bit RGBA, not interlaced, deterministic bytes) for presents written to disk, test
// images and the artwork generator. Plain C++ over zlib: no Win32, builds for every target and the host.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace skinwin32 {

// `rgba` holds width * height pixels, 4 bytes each in R, G, B, A order, rows top to bottom.
std::vector<uint8_t> png_encode_rgba(const uint8_t* rgba, int width, int height);
bool png_write_rgba(const std::string& path, const uint8_t* rgba, int width, int height);

// Same for 32-bit pixels in blue, green, red, alpha memory order; premultiplied pixels are converted back
// to straight alpha first when `premultiplied` is set.
bool png_write_bgra(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
                    bool premultiplied);

} // namespace skinwin32
