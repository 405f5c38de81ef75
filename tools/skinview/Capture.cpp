// Headless frames: the first frame and the animation steps after it, each taken from the off-screen
// bitmap right after the paint that showed it, at the time the skin's own timers paint it.
#include "tools/common/ToolText.h"
#include "tools/skinview/ViewWindow.h"
#include "tools/skinview/Viewer.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace skinview {

using skinui_tools::Narrow;
using skinui_tools::Widen;

namespace {

// How long the first paint may take, and how long an animation step may keep us waiting. A skin that
// does not animate ends the frames there (a GIF delay longer than this is unusual in a splash).
constexpr UINT kFirstFrameBoundMs = 20000;
constexpr UINT kStepBoundMs = 10000;

// Runs the loop until `done` holds or `boundMs` passed; a thread timer ends the wait.
template <typename Done> bool RunUntil(Done done, UINT boundMs) {
    const UINT_PTR bound = ::SetTimer(NULL, 0, boundMs, NULL);
    bool reached = done();
    MSG msg;
    while (!reached && ::GetMessageW(&msg, NULL, 0, 0) > 0) {
        if (msg.hwnd == NULL && msg.message == WM_TIMER && msg.wParam == bound)
            break;
        PumpMessage(msg);
        reached = done();
    }
    ::KillTimer(NULL, bound);
    return reached;
}

std::string FramePath(const std::string& folder, const char* name) {
    return folder + "/" + name;
}

} // namespace

int RunHeadless(const Options& options) {
    const std::string folder = options.out.empty() ? "." : options.out;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::u8path(folder), ec);

    // Only the golden's header is read now: its pixels are read once its size is known to be the frame's.
    int goldenWidth = 0, goldenHeight = 0;
    std::string goldenError;
    if (!options.compare.empty() &&
        !ReadPngSize(options.compare, &goldenWidth, &goldenHeight, &goldenError)) {
        std::fprintf(stderr, "skinview: %s: %s\n", options.compare.c_str(), goldenError.c_str());
        return kUsage;
    }

    const SIZE size = {options.width, options.height};
    CViewWnd* window = CreateViewWindow(UITEXT("skinview"), options.width > 0 ? &size : nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "skinview: the window could not be made\n");
        return kFailed;
    }
    std::vector<FrameImage> frames;
    int status = kOk;
    DWORD start = 0;
    for (int step = 0; step <= options.frames; ++step) {
        const bool shown = step == 0 ? RunUntil([&] { return window->paints > 0; }, kFirstFrameBoundMs)
                                     : RunUntil([&] { return window->animationSteps >= step; }, kStepBoundMs);
        if (window->IsGone())
            break;
        if (!shown) {
            if (step == 0) {
                std::fprintf(stderr, "skinview: the window never painted\n");
                status = kFailed;
            } else {
                std::fprintf(stderr,
                             "skinview: no animation step within %u ms after frame %d; stopping there\n",
                             kStepBoundMs, step - 1);
            }
            break;
        }
        const DWORD now = ::GetTickCount();
        if (step == 0)
            start = now;
        FrameImage frame;
        if (!window->ReadFrame(&frame)) {
            std::fprintf(stderr, "skinview: the frame could not be read\n");
            status = kFailed;
            break;
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame-%03d.png", step);
        const std::string path = FramePath(folder, name);
        if (!WriteFramePng(path, frame)) {
            std::fprintf(stderr, "skinview: cannot write %s\n", path.c_str());
            status = kUsage;
            break;
        }
        std::printf("%s %dx%d at %lu ms\n", path.c_str(), frame.width, frame.height,
                    static_cast<unsigned long>(now - start));
        std::fflush(stdout);
        frames.push_back(std::move(frame));
    }
    if (!window->IsGone())
        ::DestroyWindow(window->GetHWND());
    delete window;

    if (status == kOk && options.sheet && !frames.empty()) {
        const std::string path = FramePath(folder, "sheet.png");
        if (!WriteFramePng(path, ContactSheet(frames, 8))) {
            std::fprintf(stderr, "skinview: cannot write %s\n", path.c_str());
            return kUsage;
        }
        std::printf("%s\n", path.c_str());
    }
    if (status == kOk && !options.compare.empty() && !frames.empty()) {
        const FrameImage& last = frames.back();
        if (last.width != goldenWidth || last.height != goldenHeight) {
            std::printf("size %dx%d, golden %dx%d: all pixels differ\n", last.width, last.height, goldenWidth,
                        goldenHeight);
            return kFailed;
        }
        FrameImage golden;
        if (!ReadFramePng(options.compare, goldenWidth, goldenHeight, &golden, &goldenError)) {
            std::fprintf(stderr, "skinview: %s: %s\n", options.compare.c_str(), goldenError.c_str());
            return kUsage;
        }
        FrameDifference difference;
        CompareFrames(last, golden, options.tolerance, &difference);
        const std::string path = FramePath(folder, "difference.png");
        if (!WriteFramePng(path, difference.image)) {
            std::fprintf(stderr, "skinview: cannot write %s\n", path.c_str());
            return kUsage;
        }
        if (difference.differing == 0) {
            std::printf("0 pixels differ\n");
        } else {
            std::printf("%lld pixels differ, the first at (%d, %d); see %s\n", difference.differing,
                        difference.firstX, difference.firstY, path.c_str());
            status = kFailed;
        }
    }
    std::fflush(stdout);
    return status;
}

} // namespace skinview
