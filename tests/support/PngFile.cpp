// Reading golden PNG files into DIB-ordered pixels.
#include "support/PngFile.h"

#include <stb_image.h>

#include <cstdio>

namespace test_support {

bool ReadPngPixels(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels) {
    // The file is read in binary chunks into one buffer, since the decoder works from memory.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> encoded;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        encoded.insert(encoded.end(), chunk, chunk + n);
    std::fclose(file);
    // The decoder takes its length as an int, so a larger size would not survive the cast.
    if (encoded.empty() || encoded.size() > 0x7FFFFFFF)
        return false;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four bytes a pixel, whatever the file itself holds.
    stbi_uc* rgba =
        stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
    if (rgba == nullptr)
        return false;
    *width = w;
    *height = h;
    pixels->resize(static_cast<size_t>(w) * h);
    // Bytes come as R, G, B, A: 11 22 33 FF becomes 0xFF112233.
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = static_cast<uint32_t>(rgba[i * 4 + 3]) << 24 |
                       static_cast<uint32_t>(rgba[i * 4]) << 16 |
                       static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    stbi_image_free(rgba);
    return true;
}

} // namespace test_support
