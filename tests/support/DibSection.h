// A top-down 32-bit DIB section selected into a memory DC of its own: what the pixel tests, benchmarks
// and fuzz targets draw into and read back.
#pragma once
#include "engine/core/UIPlatform.h"

#include <cstdint>

namespace test_support {

struct DibSection {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr; // what the DC held before the section
    uint32_t* bits = nullptr;   // the top row; null when the section could not be made
    int width = 0;
    int height = 0;

    DibSection(int w, int h, uint32_t fill_value = 0);
    ~DibSection();
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    uint32_t& at(int x, int y) { return bits[y * width + x]; }
    void fill(uint32_t value);
};

} // namespace test_support
