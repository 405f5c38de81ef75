// The splash artwork, drawn from shapes in code so that it can be rebuilt bit for bit: the panel behind
// the splash, the progress strip animation and the application icon.
#pragma once
#include <cstdint>
#include <vector>

#include "gif_write.h"

namespace skinart {

constexpr int kPanelWidth = 410;
constexpr int kPanelHeight = 280;
// Where the layout puts the progress strip on the panel, and its size.
constexpr int kStripX = 86;
constexpr int kStripY = 135;
constexpr int kStripWidth = 238;
constexpr int kStripHeight = 8;

struct Rgba8 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // straight alpha, R G B A, rows top to bottom
};

Rgba8 draw_panel();
GifImage draw_strip(const Rgba8& panel);
Rgba8 draw_icon(int size);
// An .ico file holding 32-bit images of the given icons (largest last is not required).
std::vector<uint8_t> ico_encode(const std::vector<Rgba8>& icons);

} // namespace skinart
