// Snapshots of a control: the bitmap holds, pixel for pixel, what the control paints on its window at the
// same rectangle, and the inputs it cannot work with give no bitmap. On a plain window the window's DC
// shows the off-screen bitmap's colours (it has no alpha to compare); natively, the bitmap a layered window
// pushes is compared whole, alpha included.
#include "engine/controls/LabelUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "engine/render/RenderEngine.h"
#include "tests/manager/ManagerTestSupport.h"

#ifndef _WIN32
#include "platform/backends/headless/headless_test_api.h"
#endif

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using namespace mgrtest;
using SkinUI::CLabelUI;
using SkinUI::CRenderEngine;
using SkinUI::CVerticalLayoutUI;

// A plain window whose root (blue) holds a label with a background, a border and text, away from the
// window's origin.
struct SnapshotWorld {
    explicit SnapshotWorld(bool layered = false) : host(layered, 120, 90) {
        root = new CVerticalLayoutUI;
        root->ApplyAttributeList(UITEXT("bkcolor=\"#ff336699\" inset=\"13,9,0,0\""));
        label = new CLabelUI;
        label->ApplyAttributeList(UITEXT("bkcolor=\"#ffe0c020\" bordersize=\"2\" bordercolor=\"#ff102030\" "
                                         "textcolor=\"#ff000000\" text=\"Snap\" align=\"center\" "
                                         "width=\"70\" height=\"30\""));
        root->Add(label);
        host.manager.AttachDialog(root);
        host.Settle();
    }
    Host host;
    CVerticalLayoutUI* root = nullptr;
    CLabelUI* label = nullptr;
};

// The colours (no alpha) of a rectangle of the window, row by row.
std::vector<uint32_t> WindowColours(HWND window, const RECT& rc) {
    std::vector<uint32_t> colours;
    HDC dc = ::GetDC(window);
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            colours.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    ::ReleaseDC(window, dc);
    return colours;
}

// The pixels of a 32-bit snapshot, row by row, alpha masked off unless `alpha`, after checking its format
// and size.
std::vector<uint32_t> SnapshotColours(HBITMAP snapshot, int width, int height, bool alpha = false) {
    DIBSECTION ds = {};
    EXPECT_EQ(::GetObjectW(snapshot, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmWidth, width);
    EXPECT_EQ(ds.dsBm.bmHeight, height);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    std::vector<uint32_t> colours;
    if (ds.dsBm.bmBits == nullptr || ds.dsBm.bmWidth != width || ds.dsBm.bmHeight != height)
        return colours;
    const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
    // Top-down, as every 32-bit bitmap of the engine.
    for (int i = 0; i < width * height; ++i)
        colours.push_back(alpha ? bits[i] : bits[i] & 0x00FFFFFF);
    return colours;
}

int CountDifferences(const std::vector<uint32_t>& snap, const std::vector<uint32_t>& shown, int width) {
    int differing = 0;
    for (size_t i = 0; i < shown.size() && i < snap.size(); ++i)
        if (snap[i] != shown[i] && differing++ < 10)
            ADD_FAILURE() << "at " << i % width << "," << i / width << std::hex << ": snapshot " << snap[i]
                          << ", window " << shown[i];
    return differing;
}

TEST(GenerateBitmap, HoldsWhatTheControlPaintsOnTheWindowPixelForPixel) {
    SnapshotWorld world;
    const RECT rc = world.label->GetPos();
    ASSERT_EQ(rc.left, 13);
    ASSERT_EQ(rc.top, 9);
    ASSERT_EQ(rc.right - rc.left, 70);
    ASSERT_EQ(rc.bottom - rc.top, 30);

    HBITMAP snapshot = CRenderEngine::GenerateBitmap(&world.host.manager, world.label, rc);
    ASSERT_NE(snapshot, nullptr);
    const std::vector<uint32_t> snap = SnapshotColours(snapshot, 70, 30);
    ::DeleteObject(snapshot);
    const std::vector<uint32_t> shown = WindowColours(world.host.window, rc);
    ASSERT_EQ(snap.size(), shown.size());
    EXPECT_EQ(CountDifferences(snap, shown, 70), 0);

    // The picture is the label's own: its border in the corner, its fill inside, and text somewhere.
    EXPECT_EQ(shown[0], 0x102030u);
    EXPECT_EQ(shown[2 * 70 + 2], 0xE0C020u);
    int ink = 0;
    for (uint32_t c : shown)
        ink += (c != 0x102030u && c != 0xE0C020u) ? 1 : 0;
    EXPECT_GT(ink, 0) << "no text was drawn";
}

#ifndef _WIN32
// A layered window draws its text through GDI+ and pushes its whole off-screen bitmap, alpha and all.
TEST(GenerateBitmap, HoldsWhatTheControlPaintsOnALayeredWindowAlphaIncluded) {
    SnapshotWorld world(true);
    const RECT rc = world.label->GetPos();
    skinwin32::headless::Present present;
    ASSERT_TRUE(skinwin32::headless::last_present(world.host.window, &present));
    ASSERT_GE(present.width, rc.right);
    std::vector<uint32_t> shown;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            shown.push_back(present.pixels[static_cast<size_t>(y) * present.width + x]);

    HBITMAP snapshot = CRenderEngine::GenerateBitmap(&world.host.manager, world.label, rc);
    ASSERT_NE(snapshot, nullptr);
    const std::vector<uint32_t> snap = SnapshotColours(snapshot, 70, 30, true);
    ::DeleteObject(snapshot);
    ASSERT_EQ(snap.size(), shown.size());
    EXPECT_EQ(CountDifferences(snap, shown, 70), 0);
    EXPECT_EQ(shown[0], 0xFF102030u);
    int ink = 0;
    for (uint32_t c : shown)
        ink += (c != 0xFF102030u && c != 0xFFE0C020u) ? 1 : 0;
    EXPECT_GT(ink, 0) << "no text was drawn";
}
#endif

// A child scrolled above or left of the window's origin: the snapshot has the rectangle's size, what the
// window shows of the child is in it at its place, and what lies outside the window is transparent black.
TEST(GenerateBitmap, HoldsTheVisiblePartOfAChildScrolledPastTheWindowsOrigin) {
    SnapshotWorld world;
    world.root->SetAttribute(UITEXT("inset"), UITEXT("0,0,0,0"));
    world.root->SetAttribute(UITEXT("vscrollbar"), UITEXT("true"));
    CControlUI* tall = new CControlUI;
    tall->SetFixedHeight(200);
    world.root->Add(tall);
    world.host.Settle();
    world.root->SetScrollPos(SIZE{0, 12});
    world.host.Settle();
    const RECT rc = world.label->GetPos();
    ASSERT_EQ(rc.top, -12);
    ASSERT_EQ(rc.left, 0);
    ASSERT_EQ(rc.bottom, 18);

    struct Case {
        const char* what;
        RECT rc;
        int hiddenRows, hiddenColumns; // of the snapshot, outside the window
    } cases[] = {
        {"above the origin", rc, 12, 0},
        {"above and left of the origin", {-5, -12, 70, 18}, 12, 5},
        {"wholly above the origin", {0, -40, 70, -10}, 30, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int width = c.rc.right - c.rc.left, height = c.rc.bottom - c.rc.top;
        HBITMAP snapshot = CRenderEngine::GenerateBitmap(&world.host.manager, world.label, c.rc);
        ASSERT_NE(snapshot, nullptr);
        const std::vector<uint32_t> all = SnapshotColours(snapshot, width, height, true);
        ::DeleteObject(snapshot);
        ASSERT_EQ(all.size(), static_cast<size_t>(width * height));
        const RECT inWindow = {0, 0, c.rc.right, c.rc.bottom};
        const std::vector<uint32_t> shown = inWindow.right > 0 && inWindow.bottom > 0
                                                ? WindowColours(world.host.window, inWindow)
                                                : std::vector<uint32_t>();
        int differing = 0, notBlack = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t got = all[static_cast<size_t>(y) * width + x];
                if (y < c.hiddenRows || x < c.hiddenColumns) {
                    notBlack += got != 0 ? 1 : 0;
                    continue;
                }
                const uint32_t want =
                    shown[static_cast<size_t>(y - c.hiddenRows) * inWindow.right + (x - c.hiddenColumns)];
                if ((got & 0x00FFFFFF) != want && differing++ < 5)
                    ADD_FAILURE() << "at " << x << "," << y << std::hex << ": snapshot " << got << ", window "
                                  << want;
            }
        EXPECT_EQ(notBlack, 0) << "outside the window";
        EXPECT_EQ(differing, 0);
    }
    // The label's fill and its bottom border (one row above its edge) made it in.
    HBITMAP snapshot = CRenderEngine::GenerateBitmap(&world.host.manager, world.label, rc);
    ASSERT_NE(snapshot, nullptr);
    const std::vector<uint32_t> colours = SnapshotColours(snapshot, 70, 30);
    ::DeleteObject(snapshot);
    EXPECT_EQ(colours[15 * 70 + 5], 0xE0C020u);
    EXPECT_EQ(colours[28 * 70 + 35], 0x102030u);
}

TEST(GenerateBitmap, GivesNoBitmapForWhatItCannotWorkWith) {
    SnapshotWorld world;
    CPaintManagerUI windowless;
    struct Case {
        const char* what;
        CPaintManagerUI* manager;
        CControlUI* control;
        RECT rc;
    } cases[] = {
        {"no manager", nullptr, world.label, {13, 9, 83, 39}},
        {"no control", &world.host.manager, nullptr, {13, 9, 83, 39}},
        {"a manager without a window", &windowless, world.label, {13, 9, 83, 39}},
        {"empty", &world.host.manager, world.label, {13, 9, 13, 39}},
        {"no height", &world.host.manager, world.label, {13, 9, 83, 9}},
        {"inverted", &world.host.manager, world.label, {83, 39, 13, 9}},
        {"widest", &world.host.manager, world.label, {INT_MIN, 0, INT_MAX, 10}},
        {"too large", &world.host.manager, world.label, {0, 0, INT_MAX, INT_MAX}},
        {"bytes past a DWORD", &world.host.manager, world.label, {0, 0, 65536, 16385}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HBITMAP snapshot = CRenderEngine::GenerateBitmap(c.manager, c.control, c.rc);
        EXPECT_EQ(snapshot, nullptr);
        if (snapshot != NULL)
            ::DeleteObject(snapshot);
    }
}

} // namespace
