// The animated GIF control: the splash's strip from the embedded package (size, frames, delays, the
// wrap from the last frame to the first) driven in virtual time through the paint manager's WM_TIMER,
// play/pause/stop/visibility, files that are missing, broken or vanish under a running animation, and the
// frame a paint shows.
#include "engine/controls/GifAnimUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/resources/ResourceRead.h"
#include "engine/resources/ZipArchive.h"
#include "tests/builder/SkinTestSupport.h"
#include "support/GdiplusTestSupport.h"
#include "tests/package/ZipBuilder.h"
#include "tools/skinart/gif_write.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using gdiplus_test::DibSurface;

using namespace SkinUI;
using skintest::ManagedWindow;
using skintest::W;

// The paint manager numbers its native timers from 17; the GIF's is the only one in these windows.
constexpr WPARAM kFirstNativeTimer = 17;

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// A width x height animation whose frame i is filled with palette colour i and stays delays[i] hundredths.
std::string SolidFramesGif(int width, int height, const std::vector<int>& delays,
                           const std::vector<uint32_t>& colors) {
    skinart::GifImage gif;
    gif.width = width;
    gif.height = height;
    gif.palette = colors;
    gif.loopCount = 0;
    for (size_t i = 0; i < delays.size(); ++i) {
        skinart::GifFrame frame;
        frame.width = width;
        frame.height = height;
        frame.delay = delays[i];
        frame.indices.assign(static_cast<size_t>(width * height), static_cast<uint8_t>(i % colors.size()));
        gif.frames.push_back(frame);
    }
    return Bytes(skinart::gif_encode(gif));
}

// One timer tick as the window delivers it.
void Tick(CPaintManagerUI& manager, WPARAM nativeId = kFirstNativeTimer) {
    LRESULT result = 0;
    manager.MessageHandler(WM_TIMER, nativeId, 0, result);
}

// A window whose root is a horizontal layout holding one GIF control built from `attributes`.
class GifWindow {
public:
    explicit GifWindow(const std::string& attributes) {
        CDialogBuilder builder;
        root = builder.Create(W("<Window><HorizontalLayout><GifAnim name=\"gif\" " + attributes +
                                "/></HorizontalLayout></Window>")
                                  .c_str(),
                              NULL, nullptr, &wnd.manager);
        if (root == nullptr)
            return;
        wnd.manager.AttachDialog(root);
        gif = static_cast<CGifAnimUI*>(wnd.manager.FindControl(UITEXT("gif")));
    }
    // True when the frame timer was running; it is stopped by the asking.
    bool KillLiveTimer() { return wnd.manager.KillTimer(gif, CGifAnimUI::kFrameTimerId); }

    ManagedWindow wnd;
    CControlUI* root = nullptr; // owned by the manager once attached
    CGifAnimUI* gif = nullptr;
};

class GifAnim : public ::testing::Test {
protected:
    void SetUp() override {
        skintest::StartEngine();
        skintest::UseNoPackage();
    }
    void TearDown() override { skintest::UseNoPackage(); }
};

TEST_F(GifAnim, TheSplashStripLoadsFromThePackageAndAnimatesWithItsDelays) {
    ASSERT_TRUE(skintest::UseEmbeddedPackage());
    ManagedWindow wnd;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(UITEXT("LoadingWnd.xml"), NULL, nullptr, &wnd.manager);
    ASSERT_NE(root, nullptr);
    auto* gif = static_cast<CGifAnimUI*>(wnd.manager.FindSubControlByName(root, UITEXT("GifAnim_1")));
    ASSERT_NE(gif, nullptr);
    EXPECT_FALSE(gif->IsImageLoaded());

    // Attaching initialises the control: 23 frames of 40 hundredths, the image's size, timer at once.
    ASSERT_TRUE(wnd.manager.AttachDialog(root));
    ASSERT_TRUE(gif->IsImageLoaded());
    EXPECT_EQ(gif->GetFrameCount(), 23u);
    EXPECT_EQ(gif->GetFixedWidth(), 238);
    EXPECT_EQ(gif->GetFixedHeight(), 8);
    EXPECT_TRUE(gif->IsPlaying());
    EXPECT_EQ(gif->GetCurrentFrame(), 0u);
    EXPECT_EQ(gif->GetTimerInterval(), 400u);

    RECT client = {0, 0, 410, 280};
    root->SetPos(client);
    const RECT pos = gif->GetPos();
    EXPECT_EQ(pos.left, 86);
    EXPECT_EQ(pos.top, 135);
    EXPECT_EQ(pos.right, 324);
    EXPECT_EQ(pos.bottom, 143);

    // Virtual time: each tick advances one frame and restarts the timer with the next frame's delay;
    // the frame after 22 is 0, and the animation goes on.
    std::vector<UINT> frames;
    std::vector<UINT> intervals;
    for (int i = 0; i < 25; ++i) {
        Tick(wnd.manager);
        frames.push_back(gif->GetCurrentFrame());
        intervals.push_back(gif->GetTimerInterval());
    }
    std::vector<UINT> expected;
    for (int i = 1; i <= 25; ++i)
        expected.push_back(static_cast<UINT>(i % 23));
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(intervals, std::vector<UINT>(25, 400u));
    EXPECT_TRUE(gif->IsPlaying());
}

TEST_F(GifAnim, EachFrameGetsItsOwnDelayAndZeroMeansATenthOfASecond) {
    const std::vector<int> delays = {0, 5, 250, 40};
    ASSERT_TRUE(skintest::WriteFile("anim_delays.gif",
                                    SolidFramesGif(4, 2, delays, {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF})));
    GifWindow w("bkimage=\"anim_delays.gif\"");
    ASSERT_NE(w.gif, nullptr);
    ASSERT_EQ(w.gif->GetFrameCount(), 4u);
    const UINT expectedMs[] = {100, 50, 2500, 400};
    EXPECT_EQ(w.gif->GetTimerInterval(), expectedMs[0]);
    for (UINT step = 1; step <= 8; ++step) {
        Tick(w.wnd.manager);
        SCOPED_TRACE(step);
        EXPECT_EQ(w.gif->GetCurrentFrame(), step % 4);
        EXPECT_EQ(w.gif->GetTimerInterval(), expectedMs[step % 4]);
    }
    // Autosize is off: the fixed size stays as the skin left it.
    EXPECT_EQ(w.gif->GetFixedWidth(), 0);
}

// A control event recorder standing in for the parent.
class RecordingParent : public CContainerUI {
public:
    void DoEvent(tagTEventUI& event) override {
        seen.push_back(event.type);
        CContainerUI::DoEvent(event);
    }
    std::vector<int> seen;
};

TEST_F(GifAnim, ForeignTimersAndInputStopAtTheControl) {
    ASSERT_TRUE(skintest::WriteFile("anim_two.gif", SolidFramesGif(2, 2, {10, 10}, {0xFF0000, 0x0000FF})));
    ManagedWindow wnd;
    auto* parent = new RecordingParent;
    auto* gif = new CGifAnimUI;
    auto* plain = new CControlUI;
    gif->SetBkImage(UITEXT("anim_two.gif"));
    parent->Add(gif);
    parent->Add(plain);
    ASSERT_TRUE(wnd.manager.AttachDialog(parent));
    ASSERT_TRUE(gif->IsPlaying());

    tagTEventUI event = {};
    event.type = EventTimer;
    event.wParam = 7;
    gif->Event(event);
    EXPECT_EQ(gif->GetCurrentFrame(), 0u) << "timer 7 is not the control's";
    event.wParam = CGifAnimUI::kFrameTimerId;
    gif->Event(event);
    EXPECT_EQ(gif->GetCurrentFrame(), 1u);

    event = {};
    event.type = EventButtonDown;
    gif->Event(event);
    EXPECT_TRUE(parent->seen.empty()) << "the GIF control passes nothing up";
    plain->Event(event);
    EXPECT_EQ(parent->seen, std::vector<int>{EventButtonDown}) << "a plain control does";
}

TEST_F(GifAnim, PlayPauseStopAndVisibility) {
    ASSERT_TRUE(skintest::WriteFile("anim_three.gif",
                                    SolidFramesGif(2, 2, {10, 20, 30}, {0xFF0000, 0x00FF00, 0x0000FF})));
    GifWindow w("bkimage=\"anim_three.gif\" autoplay=\"false\"");
    ASSERT_NE(w.gif, nullptr);
    ASSERT_TRUE(w.gif->IsImageLoaded());
    EXPECT_FALSE(w.gif->IsPlaying()) << "autoplay false: no timer";
    EXPECT_FALSE(w.KillLiveTimer());
    Tick(w.wnd.manager);
    EXPECT_EQ(w.gif->GetCurrentFrame(), 0u);

    w.gif->PlayGif();
    EXPECT_TRUE(w.gif->IsPlaying());
    EXPECT_EQ(w.gif->GetTimerInterval(), 100u);
    Tick(w.wnd.manager);
    Tick(w.wnd.manager);
    EXPECT_EQ(w.gif->GetCurrentFrame(), 2u);

    w.gif->PauseGif(); // keeps the frame
    EXPECT_FALSE(w.gif->IsPlaying());
    EXPECT_EQ(w.gif->GetCurrentFrame(), 2u);
    EXPECT_FALSE(w.KillLiveTimer());
    w.gif->PlayGif(); // resumes with the delay of that frame
    EXPECT_EQ(w.gif->GetTimerInterval(), 300u);

    w.gif->StopGif(); // back to frame 0
    EXPECT_FALSE(w.gif->IsPlaying());
    EXPECT_EQ(w.gif->GetCurrentFrame(), 0u);
    w.gif->PlayGif();
    EXPECT_EQ(w.gif->GetTimerInterval(), 100u);
    Tick(w.wnd.manager);
    EXPECT_EQ(w.gif->GetCurrentFrame(), 1u);

    w.gif->SetVisible(false); // stops and rewinds
    EXPECT_FALSE(w.gif->IsPlaying());
    EXPECT_EQ(w.gif->GetCurrentFrame(), 0u);
    w.gif->SetVisible(true); // plays whatever autoplay says
    EXPECT_TRUE(w.gif->IsPlaying());
    EXPECT_TRUE(w.KillLiveTimer());
}

TEST_F(GifAnim, FilesThatCannotBeShownLeaveTheControlEmptyAndUnsized) {
    std::string truncated = SolidFramesGif(4, 4, {10, 10}, {0xFF0000, 0x00FF00});
    truncated.resize(truncated.size() / 2);
    ASSERT_TRUE(skintest::WriteFile("anim_truncated.gif", truncated));
    ASSERT_TRUE(skintest::WriteFile("anim_garbage.gif", "GIF89a but nothing else of a picture"));
    ASSERT_TRUE(skintest::WriteFile("anim_empty.gif", ""));
    for (const char* name : {"anim_missing.gif", "anim_garbage.gif", "anim_empty.gif"}) {
        SCOPED_TRACE(name);
        GifWindow w(std::string("bkimage=\"") + name + "\" autosize=\"true\" width=\"30\"");
        ASSERT_NE(w.gif, nullptr);
        EXPECT_FALSE(w.gif->IsImageLoaded());
        EXPECT_FALSE(w.gif->IsPlaying());
        EXPECT_FALSE(w.KillLiveTimer());
        EXPECT_EQ(w.gif->GetFixedWidth(), 30);
        EXPECT_EQ(w.gif->GetFixedHeight(), 0);
        Tick(w.wnd.manager); // nothing to step
    }
    // A truncated file may decode to fewer frames; whatever it gives, ticks stay within them.
    GifWindow t("bkimage=\"anim_truncated.gif\"");
    ASSERT_NE(t.gif, nullptr);
    for (int i = 0; i < 5; ++i) {
        Tick(t.wnd.manager);
        if (t.gif->IsImageLoaded()) {
            EXPECT_LT(t.gif->GetCurrentFrame(), t.gif->GetFrameCount());
        }
    }
}

// The control reads its file through the same bounded reads as images: a package entry that declares
// more than an image can need, or whose first bytes are no image or a canvas past the image limit, fails
// after no more than its head was inflated.
TEST_F(GifAnim, PackageBombsAreRefusedFromTheirHead) {
    std::string canvas = "GIF89a";
    for (int v : {20000, 20000})
        canvas += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    canvas += std::string("\0\0\0", 3);
    const ziptest::Zip zip =
        ziptest::BuildZip({ziptest::ZeroBomb("gib.gif", "", 1024),
                           ziptest::ZeroBomb("zeros.gif", "", 64),
                           ziptest::ZeroBomb("canvas.gif", canvas, 64),
                           {"fine.gif", SolidFramesGif(4, 2, {10, 10}, {0xFF0000, 0x0000FF}), 8}});
    CPaintManagerUI::SetResourceZip(const_cast<uint8_t*>(zip.bytes.data()),
                                    static_cast<UINT>(zip.bytes.size()));
    ASSERT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    for (const char* name : {"gib.gif", "zeros.gif", "canvas.gif"}) {
        SCOPED_TRACE(name);
        const unsigned long long before = GetArchiveBytesProduced();
        GifWindow w(std::string("bkimage=\"") + name + "\" autoplay=\"true\"");
        ASSERT_NE(w.gif, nullptr);
        EXPECT_FALSE(w.gif->IsImageLoaded());
        EXPECT_LE(GetArchiveBytesProduced() - before, kReadHeadBytes);
    }
    GifWindow fine("bkimage=\"fine.gif\"");
    ASSERT_NE(fine.gif, nullptr);
    EXPECT_TRUE(fine.gif->IsImageLoaded());
    EXPECT_EQ(fine.gif->GetFrameCount(), 2u);
}

TEST_F(GifAnim, AReloadThatFailsStopsTheRunningTimer) {
    const std::string file = SolidFramesGif(2, 2, {10, 10}, {0xFF0000, 0x0000FF});
    ASSERT_TRUE(skintest::WriteFile("anim_vanishing.gif", file));
    GifWindow w("bkimage=\"anim_vanishing.gif\"");
    ASSERT_NE(w.gif, nullptr);
    ASSERT_TRUE(w.gif->IsPlaying());
    Tick(w.wnd.manager);
    ASSERT_EQ(w.gif->GetCurrentFrame(), 1u);

    // The control is initialised again (as when re-attached) after its file went away: the old image is
    // released and nothing is loaded, while the timer still runs. Its next tick must end the animation.
    ASSERT_EQ(std::remove("anim_vanishing.gif"), 0);
    w.gif->DoInit();
    EXPECT_FALSE(w.gif->IsImageLoaded());
    Tick(w.wnd.manager);
    EXPECT_FALSE(w.gif->IsPlaying());
    EXPECT_EQ(w.gif->GetTimerInterval(), 0u);
    EXPECT_FALSE(w.KillLiveTimer());

    // The file comes back: a paint does not try the failed load again, initialising the control anew
    // loads it and autoplay starts the animation again.
    ASSERT_TRUE(skintest::WriteFile("anim_vanishing.gif", file));
    HDC dc = ::CreateCompatibleDC(NULL);
    RECT everything = {0, 0, 1000, 1000};
    RECT place = {0, 0, 2, 2};
    w.gif->SetPos(place);
    w.gif->DoPaint(dc, everything);
    ::DeleteDC(dc);
    EXPECT_FALSE(w.gif->IsImageLoaded());
    w.gif->DoInit();
    EXPECT_TRUE(w.gif->IsImageLoaded());
    EXPECT_TRUE(w.gif->IsPlaying());
    EXPECT_TRUE(w.KillLiveTimer());
}

// A file that cannot be shown is read and decoded once, not at every paint: putting a good file under the
// same name afterwards changes nothing until "bkimage" names another file or the control is initialised
// again.
TEST_F(GifAnim, AFailedLoadIsTriedAgainOnlyForANewNameOrANewInit) {
    const std::string good = SolidFramesGif(2, 2, {10, 10}, {0xFF0000, 0x0000FF});
    ASSERT_TRUE(skintest::WriteFile("anim_other.gif", good));
    struct Case {
        const char* what;
        bool present;       // whether a file is there at the first load
        std::string broken; // its bytes then
        void (*retry)(CGifAnimUI& gif);
    } cases[] = {
        {"missing, then another name", false, "",
         [](CGifAnimUI& gif) {
             gif.SetBkImage(UITEXT("anim_other.gif"));
             gif.SetBkImage(UITEXT("anim_late.gif"));
         }},
        {"undecodable, then another name", true,
         std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), // a screen and no frame
         [](CGifAnimUI& gif) {
             gif.SetBkImage(UITEXT("anim_other.gif"));
             gif.SetBkImage(UITEXT("anim_late.gif"));
         }},
        {"undecodable, then initialised", true, "not a picture", [](CGifAnimUI& gif) { gif.DoInit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("anim_late.gif");
        if (c.present) {
            ASSERT_TRUE(skintest::WriteFile("anim_late.gif", c.broken));
        }
        GifWindow w("bkimage=\"anim_late.gif\" autosize=\"true\"");
        ASSERT_NE(w.gif, nullptr);
        ASSERT_FALSE(w.gif->IsImageLoaded());
        ASSERT_TRUE(skintest::WriteFile("anim_late.gif", good));
        DibSurface surface(4, 4);
        const RECT everything = {0, 0, 4, 4};
        w.gif->SetPos(RECT{0, 0, 2, 2});
        for (int paint = 0; paint < 3; ++paint) {
            w.gif->DoPaint(surface.dc(), everything);
            EXPECT_FALSE(w.gif->IsImageLoaded()) << "paint " << paint;
            EXPECT_EQ(surface.at(0, 0), 0u);
        }
        EXPECT_FALSE(w.KillLiveTimer());
        c.retry(*w.gif);
        w.gif->DoPaint(surface.dc(), everything);
        EXPECT_TRUE(w.gif->IsImageLoaded());
        EXPECT_EQ(w.gif->GetFrameCount(), 2u);
        EXPECT_EQ(w.gif->GetFixedWidth(), 2);
        EXPECT_TRUE(w.KillLiveTimer());
    }
    std::remove("anim_late.gif");
    std::remove("anim_other.gif");
}

TEST_F(GifAnim, WithoutAManagerTheImageIsStillReleased) {
    ASSERT_TRUE(skintest::WriteFile("anim_free.gif", SolidFramesGif(2, 2, {10, 10}, {0xFF0000, 0x0000FF})));
    ASSERT_TRUE(skintest::WriteFile("anim_free2.gif", SolidFramesGif(3, 1, {10}, {0x00FF00})));
    CGifAnimUI gif;
    gif.SetBkImage(UITEXT("anim_free.gif"));
    gif.DoInit();
    ASSERT_TRUE(gif.IsImageLoaded());
    EXPECT_FALSE(gif.IsPlaying()) << "no manager, no timer";
    gif.SetBkImage(UITEXT("anim_free.gif"));
    EXPECT_TRUE(gif.IsImageLoaded()) << "the same name changes nothing";
    gif.SetBkImage(UITEXT("anim_free2.gif"));
    EXPECT_FALSE(gif.IsImageLoaded());
    gif.DoInit();
    EXPECT_EQ(gif.GetFrameCount(), 1u);
    // The destructor releases the image (the sanitizer build would report a leak otherwise).
}

TEST_F(GifAnim, APaintShowsTheFrameSelectedByThePaintBefore) {
    ASSERT_TRUE(skintest::WriteFile("anim_paint.gif", SolidFramesGif(4, 2, {10, 10}, {0xFF0000, 0x0000FF})));
    GifWindow w("bkimage=\"anim_paint.gif\"");
    ASSERT_NE(w.gif, nullptr);
    RECT place = {2, 3, 6, 5};
    w.gif->SetPos(place);
    DibSurface surface(10, 8);
    const RECT everything = {0, 0, 10, 8};
    auto rgb = [&](int x, int y) { return surface.at(x, y) & 0x00FFFFFFu; };
    auto inside = [&](uint32_t want) {
        for (int y = 3; y < 5; ++y)
            for (int x = 2; x < 6; ++x)
                if (rgb(x, y) != want)
                    return false;
        return rgb(1, 3) == 0 && rgb(6, 4) == 0 && rgb(2, 2) == 0 && rgb(2, 5) == 0;
    };
    w.gif->DoPaint(surface.dc(), everything);
    EXPECT_TRUE(inside(0xFF0000)) << "the first paint shows frame 0";
    Tick(w.wnd.manager);
    w.gif->DoPaint(surface.dc(), everything);
    EXPECT_TRUE(inside(0xFF0000)) << "one paint behind the counter";
    w.gif->DoPaint(surface.dc(), everything);
    EXPECT_TRUE(inside(0x0000FF));
    // A paint request outside the control draws nothing and changes no frame.
    Tick(w.wnd.manager);
    const RECT elsewhere = {7, 0, 10, 2};
    w.gif->DoPaint(surface.dc(), elsewhere);
    EXPECT_TRUE(inside(0x0000FF));
}

} // namespace
