// Shared pieces of the GDI+ tests: library start per test, a 32-bit DIB surface with a memory DC, tiny
// GIF and PNG encoders for images built inside the tests, and image comparison that writes the actual
// picture next to the expected one when they differ.
#pragma once
#include "engine/render/UIGdiplus.h"
#include "support/DibSection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gdiplus_test {

// Starts GDI+ for each test and shuts it down afterwards.
class GdiplusTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ULONG_PTR token_ = 0;
};

// A top-down 32-bit DIB section selected into a memory DC.
class DibSurface {
public:
    DibSurface(int width, int height, uint32_t fill = 0) : dib_(width, height, fill) {}

    HDC dc() const { return dib_.dc; }
    int width() const { return dib_.width; }
    int height() const { return dib_.height; }
    uint32_t* bits() const { return dib_.bits; }
    // The pixel once the DC's pending drawing has reached the bits.
    uint32_t at(int x, int y) const {
        ::GdiFlush();
        return dib_.bits[y * dib_.width + x];
    }
    void fill(uint32_t value) { dib_.fill(value); }
    // Writes the pixels as <name>.png in the working directory; returns the path.
    std::string save(const std::string& name) const;

private:
    test_support::DibSection dib_;
};

// An ASCII picture: one character per pixel, rows separated by '|'; `legend` maps characters to values.
std::vector<uint32_t> picture(const char* rows, const std::vector<std::pair<char, uint32_t>>& legend);

// Compares the surface with expected pixels exactly; on a difference writes <name>.actual.png and
// <name>.expected.png and reports the first differing pixel.
::testing::AssertionResult pixels_equal(const DibSurface& surface, const std::vector<uint32_t>& expected,
                                        const std::string& name);

// Compares the surface with the golden PNG golden/<name>.<target>.png (target "windows" or "native"),
// allowing each channel of each pixel to differ by `tolerance`. A missing golden or a difference writes
// <name>.actual.png (and the golden as <name>.expected.png) and fails.
::testing::AssertionResult matches_golden(const DibSurface& surface, const std::string& name, int tolerance);

// --- Image encoders for test inputs ---
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices; // width * height palette indices
    int delay = 0;                // hundredths of a second
    int disposal = 1;             // 1: leave in place
    int transparent = -1;         // palette index, or -1
    bool interlaced = false;      // rows stored in the four interlace passes
};
// A GIF89a with a four-colour global palette (0xRRGGBB each), looping forever.
std::vector<uint8_t> encode_gif(int width, int height, const uint32_t palette[4],
                                const std::vector<GifFrame>& frames);
// A PNG of straight-alpha 0xAARRGGBB pixels.
std::vector<uint8_t> encode_png(const std::vector<uint32_t>& argb, int width, int height);

// A stream over a copy of `bytes` in a fixed global block that the stream frees, as the engine makes them.
IStream* stream_over(const std::vector<uint8_t>& bytes);

} // namespace gdiplus_test
