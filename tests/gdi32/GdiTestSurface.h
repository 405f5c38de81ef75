// A small 32-bit top-down DIB section selected into a memory DC: the world every pixel test draws in.
#pragma once
#include "engine/core/UIPlatform.h"
#include "imaging/PngFile.h"
#include "support/DibSection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct GdiSurface : test_support::DibSection {
    using DibSection::DibSection;

    // One character per pixel: '#' where the pixel equals `on`, '.' elsewhere; rows joined with '|'.
    std::string mask(uint32_t on) const {
        std::string s;
        for (int y = 0; y < height; ++y) {
            if (y)
                s += '|';
            for (int x = 0; x < width; ++x)
                s += bits[y * width + x] == on ? '#' : '.';
        }
        return s;
    }
    // Writes the pixels as a PNG next to the test binary (for failing pixel tests) and returns the path.
    std::string save(const std::string& name) const {
        std::string path = name + ".actual.png";
        SkinUI::Imaging::WritePngPixels(path, bits, width, height, width, SkinUI::Imaging::PngAlpha::kStored);
        return path;
    }
};

// For table tests checking pixel values one by one: once the test has failed, the image of the case is
// written next to the test so a person can look at it.
inline void SaveIfFailed(const GdiSurface& s, const std::string& name) {
    if (::testing::Test::HasFailure())
        ADD_FAILURE() << "image of " << name << ": " << s.save(name);
}

// Compares a mask with the expected one; on a mismatch the actual image is written next to the test.
inline ::testing::AssertionResult MaskMatches(const GdiSurface& s, uint32_t on, const std::string& expected,
                                              const std::string& name) {
    std::string actual = s.mask(on);
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": mask differs (image " << s.save(name)
                                         << ")\n  expected " << expected << "\n  actual   " << actual;
}
