// Formatted text by its pixels: a few marked-up strings drawn as a layered window (GDI+) and a plain one
// (GDI) draw them, against committed pictures, one per target (golden/<name>.native.png and
// golden/<name>.windows.png: the surface's premultiplied bytes, blue-green-red-alpha stored as the PNG's
// red-green-blue-alpha). Text is anti-aliased by the system's rasteriser, so each channel may differ from
// the picture by up to kTolerance. A missing or differing picture writes <name>.actual.png into the test's
// working folder, to be looked at and, when right, copied into golden/.
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"
#include "imaging/PngFile.h"
#include "support/GdiplusTestSupport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using gdiplus_test::DibSurface;
using gdiplus_test::GdiplusTest;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;

namespace {

constexpr int kTolerance = 8;

#ifdef _WIN32
constexpr const char* kTarget = "windows";
#else
constexpr const char* kTarget = "native";
#endif

::testing::AssertionResult MatchesGolden(const DibSurface& surface, const std::string& name) {
    ::GdiFlush();
    const std::string actualName = name + ".actual.png";
    auto writeActual = [&] {
        SkinUI::Imaging::WritePngPixels(actualName, surface.bits(), surface.width(), surface.height(),
                                        surface.width(), SkinUI::Imaging::PngAlpha::kStored);
    };
    const std::string path = std::string(SKINUI_FORMATTED_GOLDEN_DIR) + "/" + name + "." + kTarget + ".png";
    int w = 0, h = 0;
    std::vector<uint32_t> golden;
    if (!SkinUI::Imaging::ReadPngPixels(path, &w, &h, &golden) || w != surface.width() ||
        h != surface.height()) {
        writeActual();
        return ::testing::AssertionFailure() << "no usable golden " << path << "; wrote " << actualName;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = surface.bits()[y * w + x], g = golden[static_cast<size_t>(y * w + x)];
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((g >> shift) & 0xFF);
                if (d > kTolerance || d < -kTolerance) {
                    writeActual();
                    char buffer[96];
                    std::snprintf(buffer, sizeof buffer, "pixel (%d, %d) is %08x, golden %08x", x, y, a, g);
                    return ::testing::AssertionFailure() << buffer << "; wrote " << actualName;
                }
            }
        }
    return ::testing::AssertionSuccess();
}

class FormattedTextGolden : public GdiplusTest {
protected:
    void SetUp() override {
        GdiplusTest::SetUp();
        manager.SetDefaultFont(UITEXT("DejaVu Sans"), 13, false, false, false);
        ASSERT_NE(manager.AddFont(UITEXT("WenQuanYi Micro Hei"), 16, false, false, false), nullptr);
        ASSERT_NE(manager.AddFont(UITEXT("DejaVu Serif"), 18, false, false, false), nullptr);
        BYTE* pixels = nullptr;
        HBITMAP dot = CRenderEngine::CreateBitmap(NULL, 8, 8, &pixels);
        ASSERT_NE(pixels, nullptr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t p = (x + y) % 2 ? 0xFF2060C0u : 0x80400000u; // premultiplied
                std::memcpy(pixels + (y * 8 + x) * 4, &p, 4);
            }
        ASSERT_NE(manager.AddImage(UITEXT("dot"), dot, 8, 8, true), nullptr);
    }
    CPaintManagerUI manager;
};

TEST_F(FormattedTextGolden, MarkedUpTextMatchesThePictures) {
    struct Case {
        const char* name;
        bool layered;
        LPCWSTR markup;
        UINT flags;
    };
    const Case cases[] = {
        {"styles", true, UITEXT("plain <b>bold</b> <i>italic</i> <u>under</u> <f 1>serif</f>"),
         DT_SINGLELINE | DT_VCENTER},
        {"colours", true,
         UITEXT("<c #FF0000>red</c> {c #00A000}green{/c} <a x>link</a> <s>selected</s> <i file='dot'> end"),
         DT_SINGLELINE | DT_VCENTER},
        {"wrapped", true,
         UITEXT("<f 0>\u6E38\u620F\u79DF\u53F7\u542F\u52A8\u4E2D</f> the quick <b>brown</b> fox<p 4>jumps "
                "<y 24>over</y> the lazy dog"),
         DT_CENTER},
        {"ellipsis_gdi", false, UITEXT("a <b>long</b> line <u>that</u> does not fit in the box at all"),
         DT_SINGLELINE | DT_END_ELLIPSIS | DT_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.SetUseLayeredWindow(c.layered);
        // Layered: transparent surface, the text's alpha as drawn. Plain: an opaque white page.
        DibSurface surface(200, 64, c.layered ? 0u : 0xFFFFFFFFu);
        RECT rc = {4, 2, 196, 62};
        int none = 0;
        CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, c.markup, 0xFF000000, nullptr, nullptr, none,
                                    c.flags);
        EXPECT_TRUE(MatchesGolden(surface, c.name));
    }
}

} // namespace
