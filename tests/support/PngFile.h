// Reading the committed golden pictures: a PNG file's pixels as the 32-bit words a DIB section holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// The pixels of the PNG at `path` as 0xAARRGGBB words, rows top to bottom, exactly as stored (goldens
// hold premultiplied bytes, so no conversion is made). False when the file cannot be read or decoded.
bool ReadPngPixels(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels);

} // namespace test_support
