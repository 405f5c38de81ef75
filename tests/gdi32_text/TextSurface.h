// The world of the text tests: a 32-bit top-down DIB section in a memory DC, fonts by description, and
// golden-image comparison per target (native, wine, windows).
#pragma once
#include "engine/core/UIPlatform.h"
#include "support/DibSection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct TextSurface : test_support::DibSection {
    HGDIOBJ old_font = nullptr;
    HFONT font = nullptr;

    TextSurface(int w, int h, uint32_t fill = 0) : DibSection(w, h, fill) {}
    ~TextSurface();
    TextSurface(const TextSurface&) = delete;
    TextSurface& operator=(const TextSurface&) = delete;

    // Creates and selects a font (the previous one of this surface is deleted).
    void use_font(const WCHAR* face, int height, int weight = FW_NORMAL, bool italic = false,
                  bool underline = false, bool strikeout = false, BYTE quality = CLEARTYPE_QUALITY);
    // Bounding box of pixels that differ from `background`; empty (0,0,0,0) when none do.
    RECT ink(uint32_t background) const;
    int count_not(uint32_t background) const;
    TEXTMETRICW metrics() const;
    SIZE extent(const WCHAR* text) const;
    std::string save(const std::string& path) const;
};

// The caption the splash shows, and the face its skin asks for.
extern const WCHAR kCaption[];
extern const WCHAR kYaHei[];

// "native", "wine" or "windows": goldens differ per rasteriser.
const char* text_target_name();

// Compares the surface with golden/<target>/<name>.png: a pixel counts as different when a channel differs by
// more than `channel_tolerance`; the test passes when at most `max_different` pixels differ. A missing golden
// is written and the comparison fails so that a person looks at it and commits it.
::testing::AssertionResult MatchesGolden(const TextSurface& s, const std::string& name, int channel_tolerance,
                                         int max_different);
