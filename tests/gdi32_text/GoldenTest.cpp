// Rendered text against reference images, one set per target (anti-aliasing differs between rasterisers).
// Tolerance: a pixel differs when a channel is off by more than 40; up to 2% of the pixels may differ.
#include "gdi32_text/TextSurface.h"

namespace {

// The splash caption as the skin asks for it: "微软雅黑" 16 px, white, centred, over a dark background.
// The image is also left in the build tree (caption_16px.png) for a person to look at.
TEST(TextGolden, SplashCaption_WhiteOnDark) {
    TextSurface s(240, 40, 0xFF30302Cu);
    s.use_font(kYaHei, -16);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(255, 255, 255));
    RECT r{0, 0, 240, 40};
    DrawTextW(s.dc, kCaption, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    GdiFlush();
    s.save("caption_16px.png");
    EXPECT_TRUE(MatchesGolden(s, "caption_16px", 40, 240 * 40 / 50));
}

TEST(TextGolden, StylesAndWrapping_BlackOnWhite) {
    TextSurface s(200, 100, 0xFFFFFFFFu);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(0, 0, 0));
    s.use_font(UITEXT("DejaVu Sans"), -13, FW_BOLD, true, true);
    TextOutW(s.dc, 4, 2, UITEXT("Bold italic"), 11);
    s.use_font(kYaHei, -12);
    RECT r{4, 22, 196, 98};
    DrawTextW(s.dc, UITEXT("&Wrapped text, with 中文 mixed in, breaks at spaces."), -1, &r, DT_WORDBREAK);
    GdiFlush();
    EXPECT_TRUE(MatchesGolden(s, "styles", 40, 200 * 100 / 50));
}

} // namespace
