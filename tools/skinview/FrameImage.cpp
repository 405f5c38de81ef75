// Frame files, frame comparison and the contact sheet.
#include "tools/skinview/FrameImage.h"

#include "platform/common/png_write.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace skinview {

bool WriteFramePng(const std::string& path, const FrameImage& frame) {
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    return skinwin32::png_write_bgra(path, frame.pixels.data(), frame.width, frame.height, frame.width,
                                     false);
}

bool ReadFramePng(const std::string& path, FrameImage* frame) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> encoded;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        encoded.insert(encoded.end(), chunk, chunk + n);
    std::fclose(file);
    if (encoded.empty() || encoded.size() > 0x7FFFFFFF)
        return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba =
        stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
    if (rgba == nullptr)
        return false;
    frame->width = w;
    frame->height = h;
    frame->pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < frame->pixels.size(); ++i)
        frame->pixels[i] = static_cast<uint32_t>(rgba[i * 4 + 3]) << 24 |
                           static_cast<uint32_t>(rgba[i * 4]) << 16 |
                           static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    stbi_image_free(rgba);
    return true;
}

bool CompareFrames(const FrameImage& actual, const FrameImage& golden, int tolerance, FrameDifference* out) {
    if (actual.width != golden.width || actual.height != golden.height)
        return false;
    *out = FrameDifference{};
    out->image.width = golden.width;
    out->image.height = golden.height;
    out->image.pixels.resize(golden.pixels.size());
    for (int y = 0; y < golden.height; ++y) {
        for (int x = 0; x < golden.width; ++x) {
            const size_t i = static_cast<size_t>(y) * golden.width + x;
            const uint32_t a = actual.pixels[i], g = golden.pixels[i];
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                 static_cast<int>((g >> shift) & 0xFF)));
            if (worst > tolerance) {
                if (out->differing++ == 0) {
                    out->firstX = x;
                    out->firstY = y;
                }
                out->image.pixels[i] = 0xFFFF0000;
            } else {
                // A quarter of each premultiplied channel, alpha included, stays premultiplied.
                out->image.pixels[i] = (g >> 2) & 0x3F3F3F3F;
            }
        }
    }
    return true;
}

FrameImage ContactSheet(const std::vector<FrameImage>& frames, int gap) {
    FrameImage sheet;
    for (const FrameImage& f : frames) {
        sheet.width += f.width + (sheet.width > 0 ? gap : 0);
        sheet.height = std::max(sheet.height, f.height);
    }
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
    int left = 0;
    for (const FrameImage& f : frames) {
        for (int y = 0; y < f.height; ++y)
            std::copy_n(f.pixels.begin() + static_cast<size_t>(y) * f.width, f.width,
                        sheet.pixels.begin() + static_cast<size_t>(y) * sheet.width + left);
        left += f.width + gap;
    }
    return sheet;
}

} // namespace skinview
