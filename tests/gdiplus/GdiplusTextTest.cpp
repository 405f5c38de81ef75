// Text through GDI+: measuring (sizes grow as they should, line breaks, wrapping, trimming, alignment)
// and a drawn caption against a per-target golden.
#include "support/GdiplusTestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using namespace gdiplus_test;

// Checks GDI+ text measuring and drawing through the flat API, with one font and one string format
// on a 96 by 24 opaque black bitmap. SetUp builds the graphics, font and format anew for each
// test, and measure() passes strings through them to get bounds, line counts and fitted
// characters. The drawing tests read the surface back and treat a pixel that is no longer opaque
// black as ink. Settings made on the format stay in force until changed, so the order of calls
// within a test matters.
class GdiplusText : public GdiplusTest {
protected:
    void SetUp() override {
        GdiplusTest::SetUp();
        surface_ = std::make_unique<DibSurface>(96, 24, 0xFF000000);
        ASSERT_EQ(GdipCreateFromHDC(surface_->dc(), &graphics_), Ok);
        LOGFONTA logfont;
        std::memset(&logfont, 0, sizeof logfont);
        // A negative height asks for the character height, 14 pixels here, not the cell height;
        // the size limits in the tests rest on it.
        logfont.lfHeight = -14;
        logfont.lfWeight = FW_NORMAL;
        logfont.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(logfont.lfFaceName, "DejaVu Sans");
        ASSERT_EQ(GdipCreateFontFromLogfontA(surface_->dc(), &logfont, &font_), Ok);
        GpStringFormat* generic = nullptr;
        ASSERT_EQ(GdipStringFormatGetGenericTypographic(&generic), Ok);
        // Tests change flags, trimming and alignment, so they work on a clone and leave the
        // generic format as it was.
        ASSERT_EQ(GdipCloneStringFormat(generic, &format_), Ok);
        GdipDeleteStringFormat(generic);
    }
    void TearDown() override {
        GdipDeleteStringFormat(format_);
        GdipDeleteFont(font_);
        // The graphics draws through the surface's DC, so it goes before the surface does.
        GdipDeleteGraphics(graphics_);
        surface_.reset();
        GdiplusTest::TearDown();
    }
    // A layout of zero width and height sets no limit, so by default text breaks only at its own
    // newlines. The length of -1 means the text is null-terminated.
    RectF measure(const WCHAR* text, RectF layout = RectF(0, 0, 0, 0), INT* lines = nullptr,
                  INT* fitted = nullptr) {
        RectF bounds;
        EXPECT_EQ(GdipMeasureString(graphics_, text, -1, font_, &layout, format_, &bounds, fitted, lines),
                  Ok);
        return bounds;
    }

    std::unique_ptr<DibSurface> surface_;
    GpGraphics* graphics_ = nullptr;
    GpFont* font_ = nullptr;
    GpStringFormat* format_ = nullptr;
};

TEST_F(GdiplusText, Measure_SizesFollowTheText) {
    RectF one = measure(UITEXT("Hello"));
    EXPECT_GT(one.Width, 20.0f);
    EXPECT_LT(one.Width, 60.0f);
    EXPECT_GE(one.Height, 14.0f);
    EXPECT_LE(one.Height, 20.0f);
    RectF two = measure(UITEXT("Hello Hello"));
    EXPECT_GT(two.Width, one.Width * 1.8f);
    EXPECT_NEAR(two.Height, one.Height, 0.5f);

    INT lines = 0, fitted = 0;
    RectF stacked = measure(UITEXT("Hello\nHello"), RectF(0, 0, 0, 0), &lines, &fitted);
    EXPECT_EQ(lines, 2);
    // The newline counts as a fitted character: 5 + 1 + 5 = 11.
    EXPECT_EQ(fitted, 11);
    EXPECT_NEAR(stacked.Height, 2 * one.Height, 1.0f);
    EXPECT_NEAR(stacked.Width, one.Width, 0.5f);

    RectF empty = measure(UITEXT(""));
    EXPECT_EQ(empty.Width, 0.0f);
}

TEST_F(GdiplusText, Measure_WrapsUnlessNoWrapAndTrimsWithEllipsis) {
    RectF word = measure(UITEXT("Hello"));
    // Room for one word and a half: the first "Hello" fits, the second must wrap, and a height of
    // 100 leaves space for its line.
    RectF narrow(0, 0, word.Width * 1.5f, 100);
    INT lines = 0;
    measure(UITEXT("Hello Hello"), narrow, &lines);
    EXPECT_EQ(lines, 2);

    ASSERT_EQ(GdipSetStringFormatFlags(format_, StringFormatFlagsNoWrap), Ok);
    measure(UITEXT("Hello Hello"), narrow, &lines);
    EXPECT_EQ(lines, 1);

    // NoWrap is still set from the step above, so the text that does not fit is trimmed on its
    // single line.
    ASSERT_EQ(GdipSetStringFormatTrimming(format_, StringTrimmingEllipsisCharacter), Ok);
    RectF trimmed = measure(UITEXT("Hello Hello"), narrow, &lines);
    EXPECT_EQ(lines, 1);
    EXPECT_LE(trimmed.Width, narrow.Width + 0.5f);
    // The lower limit catches trimming that drops nearly the whole text.
    EXPECT_GT(trimmed.Width, word.Width * 0.5f);
}

// Where the glyphs land for each alignment, found from the drawn pixels.
TEST_F(GdiplusText, Draw_AlignmentPlacesTheText) {
    struct Case {
        StringAlignment align;
        StringAlignment lineAlign;
    } cases[] = {{StringAlignmentNear, StringAlignmentNear},
                 {StringAlignmentCenter, StringAlignmentCenter},
                 {StringAlignmentFar, StringAlignmentFar}};
    const RectF layout(10, 2, 76, 20);
    RectF word = measure(UITEXT("Hello"));
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFFFFFFFF, &brush), Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        // Without a fresh background, ink from the previous alignment would widen the bounds found
        // below.
        surface_->fill(0xFF000000);
        ASSERT_EQ(GdipSetStringFormatAlign(format_, c.align), Ok);
        ASSERT_EQ(GdipSetStringFormatLineAlign(format_, c.lineAlign), Ok);
        ASSERT_EQ(GdipDrawString(graphics_, UITEXT("Hello"), -1, font_, &layout, format_, brush), Ok);
        // The bounds start inside out, so the first lit pixel sets all four. If nothing is drawn,
        // right stays -1 and left 96, and the assertion after the scan stops the test.
        int left = 96, right = -1, top = 24, bottom = -1;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 96; ++x)
                if (surface_->at(x, y) != 0xFF000000u) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left);
        const float spare = layout.Width - word.Width;
        // Near, Center and Far are 0, 1 and 2, so the text is shifted by none, half or all of the
        // spare width. For a word 36 wide, spare is 40 and the expected left edge is 10, 30 or 50.
        const float expectedLeft = layout.X + spare * static_cast<int>(c.align) / 2;
        EXPECT_NEAR(left, expectedLeft, 3.0f);
        // right is the last lit column itself, so one is added to get the outer edge.
        EXPECT_NEAR(right + 1, expectedLeft + word.Width, 3.0f);
        // The ink of "Hello" sits in the upper part of its line (no descenders).
        const float lineTop = layout.Y + (layout.Height - word.Height) * static_cast<int>(c.lineAlign) / 2;
        EXPECT_GE(top, lineTop - 1);
        EXPECT_LE(bottom, lineTop + word.Height);
    }
    GdipDeleteBrush(brush);
}

TEST_F(GdiplusText, Draw_CentredCaption_Golden) {
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFEFFFFFF, &brush), Ok);
    GdipSetStringFormatFlags(format_, StringFormatFlagsNoWrap);
    GdipSetStringFormatAlign(format_, StringAlignmentCenter);
    GdipSetStringFormatLineAlign(format_, StringAlignmentCenter);
    const RectF layout(0, 0, 96, 24);
    EXPECT_EQ(GdipDrawString(graphics_, UITEXT("Skin 42"), -1, font_, &layout, format_, brush), Ok);
    GdipDeleteBrush(brush);
    // Something was drawn, and only inside the layout's middle band.
    int lit = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 96; ++x)
            if (surface_->at(x, y) != 0xFF000000u) {
                ++lit;
                // Centring must leave the columns up to 10 and from 86 on untouched.
                EXPECT_GT(x, 10);
                EXPECT_LT(x, 86);
            }
    // The column checks above pass when nothing is drawn, so a minimum of ink is required too.
    EXPECT_GT(lit, 40);
    EXPECT_TRUE(matches_golden(*surface_, "caption", 48));
}

TEST_F(GdiplusText, InvalidArguments) {
    RectF layout(0, 0, 10, 10), bounds;
    EXPECT_EQ(GdipMeasureString(graphics_, nullptr, -1, font_, &layout, format_, &bounds, nullptr, nullptr),
              InvalidParameter);
    EXPECT_EQ(
        GdipMeasureString(graphics_, UITEXT("a"), -1, nullptr, &layout, format_, &bounds, nullptr, nullptr),
        InvalidParameter);
    EXPECT_EQ(GdipDrawString(graphics_, UITEXT("a"), -1, font_, &layout, format_, nullptr), InvalidParameter);
    // Both the description and the output pointer are null here; the other calls each pass a
    // single bad argument.
    EXPECT_EQ(GdipCreateFontFromLogfontA(surface_->dc(), nullptr, nullptr), InvalidParameter);
    EXPECT_EQ(GdipSetStringFormatAlign(nullptr, StringAlignmentCenter), InvalidParameter);
}

} // namespace
