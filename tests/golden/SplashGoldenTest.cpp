// The splash window's first frame and a frame in the middle of the progress animation, as they reach the
// display, against committed pictures (splash_first.png, splash_step3.png: the premultiplied bytes of the
// 410 x 280 window, byte for byte, blue-green-red-alpha stored as the PNG's red-green-blue-alpha).
//
// How a frame is captured depends on the display:
// - headless (native): the present itself, through the headless test API; compared exactly.
// - Windows (under Wine's Xvfb): the screen under the window, read back with BitBlt from the screen DC.
//   The layered window lies over the black root window, so the screen shows the premultiplied colours;
//   alpha is not on the screen and is not compared. Outside the caption rows the colours equal ours
//   exactly; in the caption rows the system draws the text with its own fonts and anti-aliasing, so there
//   every channel may differ by up to kCaptionTolerance.
// - X11 (test_golden_x11: native on a private Xvfb of its own): the window's pixels read back from the
//   server with XGetImage. The window is on a 32-bit ARGB visual and no compositor runs, so the server
//   holds the premultiplied frame itself, alpha included; compared exactly with the same pictures.
#include "app/FrameWnd.h"
#include "engine/manager/PaintManagerUI.h"
#include "imaging/PngFile.h"
#ifndef _WIN32
#include "platform/backends/headless/headless_test_api.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// After the test headers: Xlib's macros (None, Bool, ...) would clash with them.
#ifdef SKINUI_GOLDEN_X11
#include "platform/backends/x11/x11_test_api.h"
#include "support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

constexpr int kWidth = 410;
constexpr int kHeight = 280;
constexpr UINT kBoundMs = 20000;
// The label with the caption text fills the rows from 153 down (135 + 8 + 10 above it).
constexpr int kCaptionTop = 153;
// Wine draws the caption with the same face through its own rasteriser; its anti-aliased edges differ from
// ours by at most 4 per channel (rows 157 to 171). Twice that is allowed.
constexpr int kCaptionTolerance = 8;
// The animated strip's rows.
constexpr int kStripTop = 135;
constexpr int kStripBottom = 143;

// After an intended change to the shipped skin the goldens are made again from it.
constexpr const char* kRefreshHint = " (after an intended skin change: scripts/refresh-goldens.sh) ";

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // BGRA, premultiplied, rows top to bottom
};

// The frame the display shows for the window now. False when it has shown none yet.
bool CaptureFrame(HWND window, Frame* out) {
#ifdef _WIN32
    RECT rc = {};
    if (!::GetWindowRect(window, &rc))
        return false;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(NULL);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const bool ok = bits != nullptr && ::BitBlt(memory, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    if (ok) {
        out->width = w;
        out->height = h;
        out->pixels.assign(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + w * h);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(NULL, screen);
    return ok;
#elif defined(SKINUI_GOLDEN_X11)
    // Everything user32 sent must have reached the server before it is read back.
    skinwin32::x11::test::sync();
    const Window xid = skinwin32::x11::test::window_of(window);
    if (xid == 0)
        return false;
    static Display* reader = XOpenDisplay(nullptr); // our own connection: the server's view, not user32's
    if (reader == nullptr)
        return false;
    XWindowAttributes attrs = {};
    if (!XGetWindowAttributes(reader, xid, &attrs) || attrs.depth != 32)
        return false;
    XImage* image = XGetImage(reader, xid, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    out->width = attrs.width;
    out->height = attrs.height;
    out->pixels.resize(static_cast<size_t>(attrs.width) * attrs.height);
    for (int y = 0; y < attrs.height; ++y)
        for (int x = 0; x < attrs.width; ++x)
            out->pixels[static_cast<size_t>(y) * attrs.width + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y));
    XDestroyImage(image);
    return true;
#else
    skinwin32::headless::Present present;
    if (!skinwin32::headless::last_present(window, &present) || !present.layered)
        return false;
    out->width = present.width;
    out->height = present.height;
    out->pixels = present.pixels;
    return true;
#endif
}

#ifdef _WIN32
// How long the screen may lag behind the last paint.
constexpr DWORD kScreenBoundMs = 5000;

// The strip's rows as the engine painted them last (its off-screen bitmap), empty when there is none.
std::vector<uint32_t> PaintedStrip(SkinUI::CPaintManagerUI& manager) {
    DIBSECTION painted = {};
    HBITMAP offscreen = manager.GetOffscreenBitmap();
    if (offscreen == NULL || ::GetObjectW(offscreen, sizeof painted, &painted) != sizeof painted ||
        painted.dsBm.bmBits == nullptr || painted.dsBm.bmHeight < kStripBottom)
        return {};
    const int w = painted.dsBm.bmWidth, h = painted.dsBm.bmHeight;
    const bool bottomUp = painted.dsBmih.biHeight > 0;
    const uint32_t* bits = static_cast<const uint32_t*>(painted.dsBm.bmBits);
    std::vector<uint32_t> strip;
    for (int y = kStripTop; y < kStripBottom; ++y) {
        const uint32_t* row = bits + static_cast<size_t>(bottomUp ? h - 1 - y : y) * w;
        strip.insert(strip.end(), row, row + w);
    }
    return strip;
}
#endif

// The splash, counting the paints it has finished: each paint of the layered window ends in one
// UpdateLayeredWindow, so on every target this counts the frames handed to the display.
class CountingFrame : public Splash::CFrameWnd {
public:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        const LRESULT result = CFrameWnd::HandleMessage(message, wParam, lParam);
        if (message == WM_PAINT)
            ++paints;
        return result;
    }
    int paints = 0;
};

#ifndef _WIN32
bool SameRows(const Frame& a, const Frame& b, int top, int bottom) {
    if (a.width != b.width || a.height != b.height || bottom > a.height)
        return false;
    const size_t from = static_cast<size_t>(top) * a.width, to = static_cast<size_t>(bottom) * a.width;
    return std::equal(a.pixels.begin() + from, a.pixels.begin() + to, b.pixels.begin() + from);
}
#endif

bool ReadGolden(const std::string& name, Frame* out) {
    return SkinUI::Imaging::ReadPngPixels(std::string(SKINUI_SPLASH_GOLDEN_DIR) + "/" + name, &out->width,
                                          &out->height, &out->pixels);
}

// Compares a captured frame with the golden; on a difference writes <name>.actual.png into the working
// folder so that a person can look.
::testing::AssertionResult MatchesGolden(const Frame& actual, const std::string& name) {
    Frame golden;
    const std::string actualName = name.substr(0, name.size() - 4) + ".actual.png";
    auto writeActual = [&] {
        SkinUI::Imaging::WritePngPixels(actualName, actual.pixels.data(), actual.width, actual.height,
                                        actual.width, SkinUI::Imaging::PngAlpha::kStored);
    };
    if (!ReadGolden(name, &golden)) {
        writeActual();
        return ::testing::AssertionFailure() << "no golden " << name << "; the frame is in " << actualName;
    }
    if (actual.width != golden.width || actual.height != golden.height) {
        writeActual();
        return ::testing::AssertionFailure()
               << kRefreshHint << "size " << actual.width << "x" << actual.height << ", golden "
               << golden.width << "x" << golden.height;
    }
#ifdef _WIN32
    const uint32_t mask = 0x00FFFFFF; // the screen has no alpha
#else
    const uint32_t mask = 0xFFFFFFFF;
#endif
    int differing = 0;
    std::string first;
    for (int y = 0; y < golden.height; ++y) {
        for (int x = 0; x < golden.width; ++x) {
            const uint32_t a = actual.pixels[static_cast<size_t>(y) * golden.width + x] & mask;
            const uint32_t g = golden.pixels[static_cast<size_t>(y) * golden.width + x] & mask;
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int d =
                    std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((g >> shift) & 0xFF));
                worst = d > worst ? d : worst;
            }
#ifdef _WIN32
            const int allowed = y >= kCaptionTop ? kCaptionTolerance : 0;
#else
            const int allowed = 0;
#endif
            if (worst > allowed && differing++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d, %d): %08x, golden %08x", x, y, a, g);
                first = text;
            }
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    writeActual();
    return ::testing::AssertionFailure()
           << differing << " pixels differ, " << first << "; the frame is in " << actualName << kRefreshHint;
}

class SplashGoldenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifdef SKINUI_GOLDEN_X11
        // Always a server of our own, whatever DISPLAY says: its screen holds nothing but the splash.
        static XvfbServer server;
        static const bool started = server.start();
        ASSERT_TRUE(started) << "Xvfb did not start";
        setenv("DISPLAY", server.display().c_str(), 1);
        setenv("SKINWIN32_BACKEND", "x11", 1);
#elif !defined(_WIN32)
        setenv("SKINWIN32_BACKEND", "headless", 1);
#endif
        SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
        SkinUI::CPaintManagerUI::SetResourceZip(Splash::kSkinPackageId);
    }
    void SetUp() override {
        frame = new CountingFrame();
        frame->SetSkinFileName(Splash::kSkinFileName);
        window = frame->Create(NULL, Splash::kWindowTitle, Splash::kWindowStyle, Splash::kWindowExStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
        ASSERT_NE(window, nullptr);
#ifdef SKINUI_GOLDEN_X11
        ASSERT_TRUE(skinwin32::x11::test::argb_visual()) << "the frame's alpha needs a 32-bit ARGB visual";
#endif
        ::ShowWindow(window, SW_SHOWNORMAL);
    }
    void TearDown() override {
        if (::IsWindow(window))
            ::DestroyWindow(window);
        delete frame;
    }
    // Runs the message loop until `done` holds, at most kBoundMs: a thread timer ends the wait.
    template <typename Done> bool RunUntil(Done done) {
        const UINT_PTR bound = ::SetTimer(NULL, 0, kBoundMs, NULL);
        bool reached = done();
        MSG msg;
        while (!reached && ::GetMessageW(&msg, NULL, 0, 0) > 0) {
            if (msg.hwnd == NULL && msg.message == WM_TIMER && msg.wParam == bound)
                break;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            reached = done();
        }
        ::KillTimer(NULL, bound);
        return reached;
    }

    // Runs the loop until the next paint has reached the display and captures it.
    bool NextFrame(Frame* out) {
        const int before = frame->paints;
        return RunUntil([&] { return frame->paints > before; }) && CaptureFrame(window, out);
    }

    CountingFrame* frame = nullptr;
    HWND window = NULL;
};

TEST_F(SplashGoldenTest, FirstFrameAndThirdAnimationStep) {
    Frame first;
    ASSERT_TRUE(NextFrame(&first));
    EXPECT_TRUE(MatchesGolden(first, "splash_first.png"));

    // The strip's animation ticks make it paint its next picture. Paints for other reasons show the same
    // picture again, so the steps are counted by the strip's rows changing, not by paints.
    Frame current;
    int steps = 0;
#ifdef _WIN32
    // Wine hands a layered window's new pixels to the screen on its own time, so a read of the screen just
    // after a paint can still show the frame before it: the steps are counted on what the engine painted,
    // and the screen is read again until it shows the third step, within a bound.
    std::vector<uint32_t> previousStrip = PaintedStrip(frame->GetPaintManager());
    ASSERT_FALSE(previousStrip.empty());
    while (steps < 3) {
        ASSERT_TRUE(NextFrame(&current)) << "the animation stopped after " << steps << " steps";
        std::vector<uint32_t> strip = PaintedStrip(frame->GetPaintManager());
        if (strip != previousStrip)
            ++steps;
        previousStrip = std::move(strip);
    }
    const DWORD start = ::GetTickCount();
    while (!MatchesGolden(current, "splash_step3.png") && ::GetTickCount() - start < kScreenBoundMs)
        ASSERT_TRUE(CaptureFrame(window, &current));
#else
    Frame previous = first;
    while (steps < 3) {
        ASSERT_TRUE(NextFrame(&current)) << "the animation stopped after " << steps << " steps";
        if (!SameRows(previous, current, kStripTop, kStripBottom))
            ++steps;
        previous = current;
    }
#endif
    EXPECT_TRUE(MatchesGolden(current, "splash_step3.png"));
}

// A repaint of the whole window paints the translucent background again over the previous frame; the
// frame must come out the same, not with the translucent edges and shadow blended twice.
TEST_F(SplashGoldenTest, WholeWindowRepaintGivesTheSameFrame) {
    Frame first;
    ASSERT_TRUE(NextFrame(&first));
    ::InvalidateRect(window, NULL, FALSE);
    Frame again;
    ASSERT_TRUE(NextFrame(&again));
    ASSERT_EQ(again.pixels.size(), first.pixels.size());
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        if (y >= kStripTop && y < kStripBottom)
            continue; // the strip may have moved on to its next frame
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            if (again.pixels[i] != first.pixels[i] && differing++ < 3)
                ADD_FAILURE() << "(" << x << ", " << y << ") was " << std::hex << first.pixels[i] << ", now "
                              << again.pixels[i];
        }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
