// The progress bar: its value held within the range, the part of the bar the value covers (exact pixels
// with colours, both directions), the foreground image cropped or stretched into that part, and repainting
// only when that part changes.
#include "controls/SkinWindow.h"
#include "engine/controls/ProgressUI.h"
#include "engine/render/RenderEngine.h"
#include "support/GdiplusTestSupport.h"

#include <climits>
#include <cstring>
#include <utility>

namespace {

using controls_test::SkinWindow;
using controls_test::W;
using gdiplus_test::DibSurface;
using gdiplus_test::picture;
using gdiplus_test::pixels_equal;
using namespace SkinUI;

using ProgressPaint = gdiplus_test::GdiplusTest;

// `background` everywhere, then each rectangle in its colour, later ones over earlier ones.
std::vector<uint32_t> Filled(int width, int height, uint32_t background,
                             std::initializer_list<std::pair<RECT, uint32_t>> fills) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), background);
    for (const auto& [r, colour] : fills)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height)
                    pixels[static_cast<size_t>(y * width + x)] = colour;
    return pixels;
}

// Ranges and values from a skin, in the order they are written: the value is held within the range as it
// stands when the value is set, and again whenever the range changes; a range of max <= min holds the
// value at min and shows nothing; the widest range does not overflow.
TEST(Progress, ValueIsHeldWithinTheRangeAndCoversItsShare) {
    struct Case {
        const char* attributes;
        int value;
        LONG coveredRight; // of a bar at 0..100 wide
    } cases[] = {
        {"value=\"42\"", 42, 42},
        {"value=\"-5\"", 0, 0},
        {"value=\"101\"", 100, 100},
        {"min=\"10\" max=\"20\" value=\"15\"", 15, 50},
        {"value=\"150\" max=\"200\"", 100, 50}, // held by the range of its time
        {"max=\"200\" value=\"150\"", 150, 75}, // the range first, as the reference says
        {"value=\"80\" max=\"50\"", 50, 100},   // a smaller range holds the value again
        {"value=\"30\" min=\"40\"", 40, 0},
        {"min=\"10\" max=\"10\" value=\"10\"", 10, 0}, // an empty range shows an empty bar
        {"min=\"10\" max=\"5\" value=\"7\"", 10, 0},   // so does an inverted one
        {"min=\"-2147483648\" max=\"2147483647\" value=\"0\"", 0, 50},
        {"min=\"-2147483648\" max=\"2147483647\" value=\"2147483647\"", INT_MAX, 100},
        {"min=\"-2147483648\" max=\"2147483647\" value=\"-2147483648\"", INT_MIN, 0},
        {"max=\"3\" value=\"1\"", 1, 33}, // rounded down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        CProgressUI bar;
        bar.ApplyAttributeList(W(c.attributes));
        bar.SetPos(RECT{0, 0, 100, 10});
        EXPECT_EQ(bar.GetValue(), c.value);
        const RECT fore = bar.GetForeRect();
        EXPECT_EQ(fore.left, 0);
        EXPECT_EQ(fore.right, c.coveredRight);
        EXPECT_EQ(fore.top, 0);
        EXPECT_EQ(fore.bottom, 10);
    }
}

// The covered part in the foreground colour over the background, left to right or bottom to top; the
// label's text would follow on top.
TEST_F(ProgressPaint, ForeColourCoversTheValuesShareExactly) {
    const uint32_t back = 0xFF102030, fore = 0xFF3ED161, outside = 0xFF000000;
    const RECT bar = {2, 2, 22, 22};
    struct Case {
        const char* attributes;
        RECT covered; // empty: nothing
    } cases[] = {
        {"value=\"0\"", {}},
        {"value=\"50\"", {2, 2, 12, 22}},
        {"value=\"33\"", {2, 2, 8, 22}}, // 20 * 33 / 100 = 6.6 pixels: 6
        {"value=\"100\"", {2, 2, 22, 22}},
        {"hor=\"false\" value=\"0\"", {}},
        {"hor=\"false\" value=\"50\"", {2, 12, 22, 22}},
        {"hor=\"false\" value=\"33\"", {2, 16, 22, 22}},
        {"hor=\"false\" value=\"100\"", {2, 2, 22, 22}},
        {"min=\"50\" max=\"40\" value=\"45\"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        CProgressUI progress;
        progress.ApplyAttributeList(W("bkcolor=\"#FF102030\" forecolor=\"#FF3ED161\""));
        progress.ApplyAttributeList(W(c.attributes));
        progress.SetPos(bar);
        DibSurface surface(24, 24, outside);
        progress.DoPaint(surface.dc(), RECT{0, 0, 24, 24});
        EXPECT_TRUE(pixels_equal(surface, Filled(24, 24, outside, {{bar, back}, {c.covered, fore}}),
                                 "progress_forecolor"));
    }
}

// Every letter its own opaque colour; '.' is the background.
const uint32_t kBack = 0xFF202020;
std::vector<std::pair<char, uint32_t>> Legend() {
    return {{'.', kBack}, {'A', 0xFFC00000}, {'B', 0xFF00C000}, {'C', 0xFF0000C0}, {'D', 0xFFC0C000}};
}

void AddPicture(CPaintManagerUI& manager, LPCWSTR name, const char* rows, int width, int height) {
    std::vector<uint32_t> pixels = picture(rows, Legend());
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height));
    BYTE* bits = nullptr;
    HBITMAP bitmap = CRenderEngine::CreateBitmap(NULL, width, height, &bits);
    ASSERT_NE(bitmap, nullptr);
    std::memcpy(bits, pixels.data(), pixels.size() * 4);
    ASSERT_NE(manager.AddImage(name, bitmap, width, height, false), nullptr);
}

// Cropped, the image lies over the whole bar at its full size and only the covered part of it shows;
// stretched, the whole image is squeezed into the covered part. The images are as large as their bars and
// stretching halves them, so both are exact (the alpha byte of a stretched copy is left out: Windows
// clears it, our platform keeps it).
TEST(Progress, ForeImageIsCroppedOrStretchedIntoTheCoveredPart) {
    SkinWindow window("<Window><VerticalLayout>"
                      "<Progress name=\"h\" float=\"true\" pos=\"0,0,8,2\" bkcolor=\"#FF202020\"/>"
                      "<Progress name=\"v\" float=\"true\" pos=\"10,0,12,8\" hor=\"false\" "
                      "bkcolor=\"#FF202020\"/></VerticalLayout></Window>");
    ASSERT_NE(window.root(), nullptr);
    AddPicture(window.manager(), UITEXT("row.png"), "AABBCCDD|AABBCCDD", 8, 2);
    AddPicture(window.manager(), UITEXT("column.png"), "AA|AA|BB|BB|CC|CC|DD|DD", 2, 8);
    struct Case {
        const char* control;
        const char* attributes;
        const char* expected; // the bar's own pixels, rows separated by '|'
    } cases[] = {
        {"h", "value=\"50\"", "AABB....|AABB...."},
        {"h", "value=\"50\" isstretchfore=\"true\"", "ABCD....|ABCD...."},
        {"h", "value=\"100\"", "AABBCCDD|AABBCCDD"},
        {"h", "value=\"100\" isstretchfore=\"true\"", "AABBCCDD|AABBCCDD"},
        {"h", "value=\"0\"", "........|........"},
        {"v", "value=\"50\"", "..|..|..|..|CC|CC|DD|DD"},
        {"v", "value=\"50\" isstretchfore=\"true\"", "..|..|..|..|AA|BB|CC|DD"},
        {"v", "value=\"100\"", "AA|AA|BB|BB|CC|CC|DD|DD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.attributes);
        CControlUI* control = window.Find(c.control);
        ASSERT_NE(control, nullptr);
        const bool horizontal = std::string(c.control) == "h";
        control->ApplyAttributeList(W("isstretchfore=\"false\""));
        control->ApplyAttributeList(W(c.attributes));
        control->SetAttribute(W("foreimage"), horizontal ? W("row.png") : W("column.png"));
        const RECT pos = control->GetPos();
        DibSurface surface(12, 8, 0);
        control->DoPaint(surface.dc(), pos);
        for (int i = 0; i < 12 * 8; ++i)
            surface.bits()[i] |= 0xFF000000u;
        // Black around the bar, which paints nothing outside itself.
        std::vector<uint32_t> expected(12 * 8, 0xFF000000u);
        const std::vector<uint32_t> own = picture(c.expected, Legend());
        const int width = pos.right - pos.left;
        ASSERT_EQ(own.size(), static_cast<size_t>(width * (pos.bottom - pos.top)));
        for (size_t i = 0; i < own.size(); ++i)
            expected[(pos.top + i / width) * 12 + pos.left + i % width] = own[i];
        EXPECT_TRUE(pixels_equal(surface, expected, "progress_foreimage"));
    }
}

// A skin's source far outside the image, with the widest range, stays within the bar and within 64 bits.
TEST(Progress, HostileForeImageSourcesPaintOnlyTheBar) {
    SkinWindow window("<Window><VerticalLayout><Progress name=\"h\" float=\"true\" pos=\"2,2,10,4\" "
                      "min=\"-2147483648\" max=\"2147483647\"/></VerticalLayout></Window>");
    ASSERT_NE(window.root(), nullptr);
    AddPicture(window.manager(), UITEXT("row.png"), "AABBCCDD|AABBCCDD", 8, 2);
    CControlUI* control = window.Find("h");
    for (const char* hor : {"true", "false"}) {
        for (const char* source : {"-2147483648,-2147483648,2147483647,2147483647", "-2147483648,0,8,2",
                                   "0,-2147483647,8,-2147483646", "7,0,3,2"}) {
            for (const char* value : {"2147483647", "0", "-2147483647"}) {
                SCOPED_TRACE(std::string(hor) + " " + source + " " + value);
                control->SetAttribute(W("hor"), W(hor));
                control->SetAttribute(W("value"), W(value));
                control->SetAttribute(W("foreimage"),
                                      W((std::string("file='row.png' source='") + source + "'").c_str()));
                DibSurface surface(12, 6, 0);
                control->DoPaint(surface.dc(), RECT{0, 0, 12, 6});
                for (int y = 0; y < 6; ++y) {
                    for (int x = 0; x < 12; ++x) {
                        if (x < 2 || x >= 10 || y < 2 || y >= 4) {
                            ASSERT_EQ(surface.at(x, y), 0u) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// A value that leaves the covered part as it was paints nothing again; one that changes it repaints.
TEST(Progress, SetValueRepaintsOnlyWhenTheCoveredPartChanges) {
    SkinWindow window(
        "<Window><VerticalLayout><Progress name=\"p\" float=\"true\" pos=\"0,0,100,10\" max=\"1000\" "
        "forecolor=\"#FF3ED161\"/></VerticalLayout></Window>");
    auto* progress = static_cast<CProgressUI*>(window.Find("p"));
    ASSERT_NE(progress, nullptr);
    window.Paint();
    RECT dirty = {};
    ASSERT_FALSE(::GetUpdateRect(window.handle(), &dirty, FALSE));
    struct Step {
        int value;
        bool repaints;
    } steps[] = {{5, false}, {9, false}, {10, true}, {19, false}, {1000, true}, {5000, false}, {-3, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        progress->SetValue(s.value);
        EXPECT_EQ(::GetUpdateRect(window.handle(), &dirty, FALSE) != FALSE, s.repaints);
        window.Paint();
    }
    EXPECT_EQ(progress->GetValue(), 0);
}

} // namespace
