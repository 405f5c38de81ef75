// The splash background drawn from the embedded skin package, compared with a committed golden picture.
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/ImageAttribute.h"
#include "engine/render/RenderEngine.h"
#include "imaging/PngFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using SkinUI::CImageAttribute;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;

namespace {

// As the splash paints it: a layered window's root layout with the bare image name, one AlphaBlend of the
// whole 410 x 280 picture onto the transparent off-screen surface. Exact on every target.
TEST(LoadingGolden, BackgroundFromThePackageMatchesTheGolden) {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
    CPaintManagerUI::SetResourceZip(130);
    ASSERT_FALSE(CPaintManagerUI::GetResourceZip().IsEmpty());

    CPaintManagerUI manager;
    manager.SetUseLayeredWindow(true);
    CImageAttribute image;
    image.SetAttributeString(UITEXT("bk\\loading.png"));
    ASSERT_TRUE(image.LoadImageW(&manager));
    ASSERT_EQ(image.GetImageInfo()->cxImage, 410);
    ASSERT_EQ(image.GetImageInfo()->cyImage, 280);

    BYTE* bits = nullptr;
    HBITMAP surface = CRenderEngine::CreateBitmap(NULL, 410, 280, &bits);
    ASSERT_NE(surface, nullptr);
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, surface);
    const RECT rc = {0, 0, 410, 280};
    EXPECT_TRUE(CRenderEngine::DrawImage(dc, &manager, rc, rc, image));

    // Written on every target, so that a person can compare the pictures of both. The colours are the
    // premultiplied ones, as the surface holds them.
    std::vector<uint32_t> actual(410 * 280);
    std::memcpy(actual.data(), bits, actual.size() * 4);
    SkinUI::Imaging::WritePngPixels("loading.actual.png", actual.data(), 410, 280, 410,
                                    SkinUI::Imaging::PngAlpha::kStored);

    // Blending an opaque-or-premultiplied picture at full strength onto transparent black gives the
    // picture itself: the surface must equal the loaded record's own pixels.
    BITMAP loaded;
    ASSERT_NE(::GetObjectW(image.GetImageInfo()->hBmp, sizeof loaded, &loaded), 0);
    ASSERT_NE(loaded.bmBits, nullptr);
    EXPECT_EQ(std::memcmp(loaded.bmBits, actual.data(), actual.size() * 4), 0);

    const std::string golden = std::string(SKINUI_RENDER_GOLDEN_DIR) + "/loading.png";
    int w = 0, h = 0;
    std::vector<uint32_t> expected;
    ASSERT_TRUE(SkinUI::Imaging::ReadPngPixels(golden, &w, &h, &expected)) << golden;
    ASSERT_EQ(w, 410);
    ASSERT_EQ(h, 280);
    int differing = 0;
    for (int i = 0; i < 410 * 280; ++i) {
        // The pictures hold the surface's bytes as they are (premultiplied), so the comparison is exact.
        const uint32_t want = expected[i];
        if (actual[i] != want && differing++ < 5)
            ADD_FAILURE() << "pixel (" << i % 410 << ", " << i / 410 << ") is " << std::hex << actual[i]
                          << ", golden " << want;
    }
    EXPECT_EQ(differing, 0) << "see loading.actual.png in the test's build folder (after an intended skin "
                               "change: scripts/refresh-goldens.sh)";

    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(surface);
}

} // namespace
