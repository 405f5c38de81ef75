// The one premultiplication rule for decoded images, shared by the engine's loader and the platform's GDI+.
#pragma once

#include <cstddef>
#include <cstdint>

namespace SkinUI::Imaging {

// channel * alpha / 255 with the remainder dropped, for channel and alpha in 0..255. The division is
// (x + 1 + (x >> 8)) >> 8, exact for every product of two bytes (alpha 255 included, so opaque pixels need
// no special case). Truncation, not rounding: the committed golden frames were made with it.
constexpr uint32_t MulDiv255(uint32_t channel, uint32_t alpha) {
    const uint32_t x = channel * alpha;
    return (x + 1 + (x >> 8)) >> 8;
}

// One straight-alpha pixel as the premultiplied 0xAARRGGBB value of a 32-bit DIB.
constexpr uint32_t PremultipliedPixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (a << 24) | (MulDiv255(r, a) << 16) | (MulDiv255(g, a) << 8) | MulDiv255(b, a);
}

// Converts `count` RGBA pixels (bytes in that order) into premultiplied 0xAARRGGBB values by the rule
// above; SSE2 does four pixels at a time with the same arithmetic. Returns whether any alpha was below 255.
bool PremultiplyRgba(const unsigned char* rgba, uint32_t* dst, size_t count);

} // namespace SkinUI::Imaging
