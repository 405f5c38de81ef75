// Painting: the first paint lays out, sends "windowinit" once and turns the window layered; the layered
// path pushes the whole bitmap and repaints only what was invalidated; the plain path copies the paint
// rectangle; restoring repaints everything; the rich edit corners stay opaque; a window destroyed while
// painting is survived. Pixels are read from the headless display natively; under Wine the plain path is
// read from the window DC and the layered pixel checks are skipped.
#include "engine/render/RenderEngine.h"
#include "tests/manager/ManagerTestSupport.h"

#ifndef _WIN32
#include "platform/backends/headless/headless_test_api.h"
#endif

#include <climits>

namespace {

using namespace mgrtest;

constexpr DWORD kBlue = 0xFF336699;
constexpr DWORD kRed = 0xFFCC2211;

// A layered or plain window with one root row ("root", 100 x 80) holding a leaf "a" 50 wide and "b".
struct PaintWorld {
    explicit PaintWorld(bool layered) : host(layered) {
        root = new Row(&log, "root");
        root->SetBkColor(kBlue);
        a = new Leaf(&log, "a");
        a->SetFixedWidth(50);
        b = new Leaf(&log, "b");
        root->Add(a);
        root->Add(b);
        host.manager.AddNotifier(&listener);
        host.manager.AttachDialog(root);
    }
    void ClearPaints() {
        root->paints.clear();
        a->paints.clear();
        b->paints.clear();
    }
    Log log;
    Listener listener{&log};
    Host host;
    Row* root = nullptr;
    Leaf* a = nullptr;
    Leaf* b = nullptr;
};

#ifndef _WIN32
skinwin32::headless::Present LastPresent(HWND window) {
    skinwin32::headless::Present present;
    EXPECT_TRUE(skinwin32::headless::last_present(window, &present));
    return present;
}
uint32_t PixelAt(const skinwin32::headless::Present& present, int x, int y) {
    return present.pixels[static_cast<size_t>(y) * present.width + x];
}
#endif

TEST(Paint, FirstLayeredPaintLaysOutInitsOnceAndPushesTheWholeBitmap) {
    PaintWorld world(true);
    EXPECT_EQ(::GetWindowLongW(world.host.window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    world.host.Paint();
    EXPECT_EQ(world.log.notes, "windowinit:root");
    EXPECT_NE(::GetWindowLongW(world.host.window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(RectText(world.root->GetPos()), "0,0,100,80");
    EXPECT_EQ(RectText(world.a->GetPos()), "0,0,50,80");
    EXPECT_EQ(RectText(world.b->GetPos()), "50,0,100,80");
    RECT part = {10, 10, 20, 20};
    world.host.manager.Invalidate(part);
    world.host.Paint();
    EXPECT_EQ(world.log.notes, "windowinit:root") << "windowinit comes once";
#ifndef _WIN32
    const skinwin32::headless::Present present = LastPresent(world.host.window);
    EXPECT_TRUE(present.layered);
    EXPECT_EQ(present.count, 2);
    ASSERT_EQ(present.width, 100);
    ASSERT_EQ(present.height, 80);
    EXPECT_EQ(present.position.x, 200);
    EXPECT_EQ(present.position.y, 150);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(PixelAt(present, x, y), kBlue) << x << "," << y;
#endif
}

TEST(Paint, OnlyTheInvalidatedAreaIsRepaintedAndTheRestIsKept) {
    PaintWorld world(true);
    DWORD fill = kBlue;
    world.root->onPaint = [&fill](HDC dc, const RECT& paint) {
        SkinUI::CRenderEngine::DrawColor(dc, paint, fill);
    };
    world.root->SetBkColor(0);
    world.host.Settle();
    world.ClearPaints();
    fill = kRed;
    RECT part = {60, 10, 70, 20};
    world.host.manager.Invalidate(part);
    world.host.Paint();
    ASSERT_EQ(world.root->paints.size(), 1u);
    EXPECT_EQ(RectText(world.root->paints[0]), "60,10,70,20");
    EXPECT_TRUE(world.a->paints.empty()) << "a lies outside the invalid area";
    EXPECT_EQ(world.b->paints.size(), 1u);
#ifndef _WIN32
    const skinwin32::headless::Present present = LastPresent(world.host.window);
    EXPECT_EQ(PixelAt(present, 65, 15), kRed);
    EXPECT_EQ(PixelAt(present, 59, 15), kBlue);
    EXPECT_EQ(PixelAt(present, 70, 15), kBlue);
    EXPECT_EQ(PixelAt(present, 5, 70), kBlue);
#endif
}

TEST(Paint, InvalidateCorrectsTheRectangleInPlace) {
    struct Case {
        RECT in;
        const char* corrected;
    };
    const Case cases[] = {
        {{-5, 2, 10, 12}, "0,2,10,12"},
        {{3, -7, 9, 4}, "3,0,9,4"},
        {{30, 5, 20, 3}, "30,5,30,5"},
        {{-50, -50, -10, -20}, "0,0,0,0"},
    };
    for (const Case& c : cases) {
        PaintWorld world(true);
        world.host.Settle();
        world.ClearPaints();
        RECT rc = c.in;
        world.host.manager.Invalidate(rc);
        EXPECT_EQ(RectText(rc), c.corrected);
        world.host.Paint();
        if (!::IsRectEmpty(&rc)) {
            ASSERT_EQ(world.root->paints.size(), 1u) << c.corrected;
            EXPECT_EQ(RectText(world.root->paints[0]), c.corrected);
        }
    }
}

TEST(Paint, RestoreRepaintsTheWholeClientArea) {
    PaintWorld world(true);
    world.host.Settle();
    world.ClearPaints();
    world.host.Send(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_TRUE(world.host.lastHandled);
    RECT small = {1, 1, 2, 2};
    world.host.manager.Invalidate(small);
    world.host.Paint();
    ASSERT_EQ(world.root->paints.size(), 1u);
    EXPECT_EQ(RectText(world.root->paints[0]), "0,0,100,80");
    // Only once.
    world.ClearPaints();
    world.host.manager.Invalidate(small);
    world.host.Paint();
    ASSERT_EQ(world.root->paints.size(), 1u);
    EXPECT_EQ(RectText(world.root->paints[0]), "1,1,2,2");
}

TEST(Paint, PlainPathCopiesThePaintRectangleToTheWindow) {
    PaintWorld world(false);
    world.b->SetBkColor(kRed);
    world.host.Paint();
    EXPECT_EQ(world.log.notes, "windowinit:root");
    EXPECT_EQ(::GetWindowLongW(world.host.window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    ASSERT_EQ(world.root->paints.size(), 1u);
    EXPECT_EQ(RectText(world.root->paints[0]), "0,0,100,80");
    HDC dc = ::GetDC(world.host.window);
    EXPECT_EQ(::GetPixel(dc, 10, 10), RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(::GetPixel(dc, 70, 70), RGB(0xCC, 0x22, 0x11));
    ::ReleaseDC(world.host.window, dc);
    world.host.Settle();
    world.ClearPaints();
    RECT part = {5, 6, 15, 16};
    world.host.manager.Invalidate(part);
    world.host.Paint();
    ASSERT_EQ(world.root->paints.size(), 1u);
    EXPECT_EQ(RectText(world.root->paints[0]), "5,6,15,16");
}

TEST(Paint, PostPaintControlsPaintAfterTheTreeInTheirOrder) {
    PaintWorld world(true);
    std::vector<std::string> order;
    world.root->onPaint = [&order](HDC, const RECT&) { order.push_back("tree"); };
    EXPECT_TRUE(world.host.manager.AddPostPaint(world.b));
    EXPECT_TRUE(world.host.manager.AddPostPaint(world.a));
    EXPECT_TRUE(world.host.manager.SetPostPaintIndex(world.a, 0));
    EXPECT_EQ(world.host.manager.GetPostPaintCount(), 2);
    world.host.Paint();
    ASSERT_EQ(world.a->postPaints.size(), 1u);
    ASSERT_EQ(world.b->postPaints.size(), 1u);
    EXPECT_EQ(RectText(world.a->postPaints[0]), "0,0,100,80");
    EXPECT_EQ(order.size(), 1u);
    EXPECT_TRUE(world.host.manager.RemovePostPaint(world.b));
    EXPECT_FALSE(world.host.manager.RemovePostPaint(world.b));
    // A post-paint control that goes away leaves the list.
    world.root->SetDelayedDestroy(false);
    world.root->Remove(world.a);
    EXPECT_EQ(world.host.manager.GetPostPaintCount(), 0);
    RECT all = {0, 0, 100, 80};
    world.host.manager.Invalidate(all);
    world.host.Paint();
}

TEST(Paint, ASizeChangeLaysOutAgainAndMakesTheBitmapAtTheNewSize) {
    PaintWorld world(true);
    world.host.Paint();
    ::SetWindowPos(world.host.window, NULL, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    world.host.Paint();
    EXPECT_EQ(RectText(world.root->GetPos()), "0,0,120,90");
    EXPECT_EQ(RectText(world.b->GetPos()), "50,0,120,90");
#ifndef _WIN32
    const skinwin32::headless::Present present = LastPresent(world.host.window);
    EXPECT_EQ(present.width, 120);
    EXPECT_EQ(present.height, 90);
    EXPECT_EQ(PixelAt(present, 119, 89), kBlue);
#endif
}

// The rich edit corners: the inner area is cleared before and made opaque after the tree is painted.
struct CornerCase {
    const char* name;
    RECT corner;
    POINT opaque; // a pixel that must end opaque, or {-1, -1}
    POINT kept;   // a pixel that must keep the tree's translucent alpha
    RECT beyond;  // invalidated before the paint, reaching past the client area (or empty)
};

void PrintTo(const CornerCase& c, std::ostream* out) {
    *out << c.name;
}

class RichEditCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(RichEditCorner, KeepsTheInnerAreaOpaque) {
    const CornerCase& c = GetParam();
    PaintWorld world(true);
    world.root->SetBkColor(0x80FF0000);
    world.host.manager.SetRichEditCorner(c.corner);
    RECT beyond = c.beyond;
    if (!::IsRectEmpty(&beyond))
        world.host.manager.Invalidate(beyond);
    world.host.Paint();
#ifndef _WIN32
    const skinwin32::headless::Present present = LastPresent(world.host.window);
    if (c.opaque.x >= 0) {
        EXPECT_EQ(PixelAt(present, c.opaque.x, c.opaque.y) >> 24, 0xFFu);
    }
    EXPECT_EQ(PixelAt(present, c.kept.x, c.kept.y) >> 24, 0x80u);
#else
    GTEST_SKIP() << "the layered bitmap is not readable under Wine; painted without fault";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Paint, RichEditCorner,
    ::testing::Values(
        CornerCase{"Insets", {10, 10, 10, 10}, {50, 40}, {5, 5}, {}},
        CornerCase{"NegativeCountsAsNone", {-5, 10, 10, 10}, {2, 40}, {97, 9}, {}},
        CornerCase{"NegativeTopOnTheFirstRow", {10, -3, 10, 10}, {50, 0}, {95, 0}, {}},
        // A control placed past the window's edge invalidates there too: the rows stay inside
        // the bitmap, they do not run on into the next row.
        CornerCase{
            "NegativeRightWithAnAreaPastTheClient", {10, 10, -50, 10}, {50, 40}, {5, 40}, {0, 0, 150, 80}},
        CornerCase{"LargerThanTheWindow", {200, 200, 200, 200}, {-1, -1}, {50, 40}, {}},
        CornerCase{"Extreme", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {-1, -1}, {50, 40}, {}},
        CornerCase{"ExtremeNegative", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {-1, -1}, {50, 40}, {}}),
    [](const ::testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });

TEST(Paint, AWindowDestroyedWhilePaintingIsLeftAlone) {
    PaintWorld world(true);
    world.a->onPaint = [&world](HDC, const RECT&) { ::DestroyWindow(world.host.window); };
    world.host.Paint();
    EXPECT_EQ(world.host.destroyed, 1);
    EXPECT_FALSE(::IsWindow(world.host.window));
    // The manager keeps its tree and stays usable.
    RECT rc = {0, 0, 5, 5};
    world.host.manager.Invalidate(rc);
    EXPECT_EQ(world.host.manager.GetRoot(), world.root);
}

TEST(Paint, AWindowDestroyedByTheInitListenerIsLeftAlone) {
    PaintWorld world(false);
    world.listener.onNotify = [&world](tagTNotifyUI& msg) {
        if (msg.type == UITEXT("windowinit"))
            ::DestroyWindow(world.host.window);
    };
    world.host.Paint();
    EXPECT_EQ(world.host.destroyed, 1);
    EXPECT_TRUE(world.root->paints.empty());
}

TEST(Paint, WithoutARootThePaintOnlyValidates) {
    Host host(true);
    RECT rc = {0, 0, 10, 10};
    host.manager.Invalidate(rc);
    host.Paint();
    RECT update = {};
    EXPECT_FALSE(::GetUpdateRect(host.window, &update, FALSE));
    EXPECT_EQ(::GetWindowLongW(host.window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

TEST(Paint, TheCaretBlinksInTheLayeredBitmap) {
    PaintWorld world(true);
    world.host.Paint();
    world.host.manager.SetFocus(world.b);
    ASSERT_TRUE(world.b->IsFocused());
    // The caret's owner is a rich edit; any control base stands in for one here.
    SkinUI::CRichEditUI* owner = reinterpret_cast<SkinUI::CRichEditUI*>(static_cast<CControlUI*>(world.b));
    EXPECT_TRUE(world.host.manager.CreateCaret(NULL, 2, 10));
    EXPECT_TRUE(world.host.manager.SetCaretPos(owner, 60, 5));
    EXPECT_EQ(world.host.manager.GetCurrentCaretRichEdit(), owner);
    EXPECT_TRUE(world.host.manager.ShowCaret(true));
    EXPECT_TRUE(world.host.manager.ShowCaret(true));
    world.host.Paint();
#ifndef _WIN32
    EXPECT_EQ(PixelAt(LastPresent(world.host.window), 60, 5), world.host.manager.GetDefaultFontColor());
    EXPECT_EQ(PixelAt(LastPresent(world.host.window), 62, 5), kBlue);
#endif
    // A blink hides it: the tree paints over the caret's place again.
    world.host.Send(WM_TIMER, SkinUI::CARET_TIMER_ID);
    world.host.Paint();
#ifndef _WIN32
    EXPECT_EQ(PixelAt(LastPresent(world.host.window), 60, 5), kBlue);
#endif
    world.host.Send(WM_TIMER, SkinUI::CARET_TIMER_ID);
    world.host.Paint();
#ifndef _WIN32
    EXPECT_EQ(PixelAt(LastPresent(world.host.window), 60, 5), world.host.manager.GetDefaultFontColor());
#endif
    // A caret whose owner lost the focus is not drawn, and its blink timer stops.
    world.host.manager.SetFocus(world.a);
    world.host.Paint();
    RECT caret = {60, 5, 62, 15};
    world.host.manager.Invalidate(caret);
    world.host.Paint();
#ifndef _WIN32
    EXPECT_EQ(PixelAt(LastPresent(world.host.window), 60, 5), kBlue);
#endif
    EXPECT_FALSE(::KillTimer(world.host.window, SkinUI::CARET_TIMER_ID));
    // The owner going away takes the caret with it.
    world.root->SetDelayedDestroy(false);
    world.root->Remove(world.b);
    EXPECT_EQ(world.host.manager.GetCurrentCaretRichEdit(), nullptr);
}

} // namespace
