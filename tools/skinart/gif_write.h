// A minimal GIF89a writer for paletted animations: one global palette, LZW-packed frames, a looping
// application extension and per-frame graphic control (delay, disposal, transparency).
#pragma once
#include <cstdint>
#include <vector>

namespace skinart {

struct GifFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int delay = 0;                // hundredths of a second
    int disposal = 1;             // 1: leave the frame in place
    std::vector<uint8_t> indices; // width * height palette indices, rows top to bottom
};

struct GifImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette; // 0x00RRGGBB, at most 256 entries
    int transparentIndex = -1;     // -1: no transparent colour
    int loopCount = -1;            // -1: no looping extension; 0: loop forever
    std::vector<GifFrame> frames;
};

// The encoded file, or an empty vector when the image is malformed.
std::vector<uint8_t> gif_encode(const GifImage& image);

// LZW code stream of one frame's indices (without the leading minimum-code-size byte or sub-blocks).
std::vector<uint8_t> gif_lzw_pack(const std::vector<uint8_t>& indices, int minCodeSize);

} // namespace skinart
