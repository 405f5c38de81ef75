// Hovering over buttons in a window of 1,000: each move of the mouse onto the next button repaints only the
// two buttons whose look changed, not the window. Measures one such move (mouse message, then the paint it
// causes) beside one full repaint of the same window, and reports the pixels each move paints.
#include "engine/manager/PaintManagerUI.h"
#include "engine/markup/DialogBuilder.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds a popup window holding a grid of 1,000 buttons and times two ways of painting it. Skin
// produces the markup, and ButtonWindow turns it into a live window whose messages Proc passes to
// the paint manager kept in the window's user data. BM_FullRepaint invalidates everything and
// paints; BM_HoverMove sends a mouse move, reads the pending update area and only then paints.
// Afterwards main divides the two CPU times that the reporter collected under the benchmarks'
// names.
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kButtonWidth = 25;
constexpr int kButtonHeight = 40;
constexpr int kWidth = kColumns * kButtonWidth;
constexpr int kHeight = kRows * kButtonHeight;
constexpr int kHoverPath = 100; // buttons the mouse crosses, row by row

// 25 rows of 40 buttons, each with its own normal and hot colours and a caption.
std::string Skin() {
    // The markup spells out 1000, 25 and, below, 40 as literals; they must change together with
    // the constants above, or ButtonCentre will aim at the wrong places.
    std::string xml = "<Window size=\"1000,1000\"><Default name=\"Button\" value=\"width=&quot;25&quot; "
                      "bkcolor=&quot;#ff203040&quot; hotbkcolor=&quot;#ff4070a0&quot; "
                      "pushedbkcolor=&quot;#ff102030&quot; textcolor=&quot;#ffffffff&quot; "
                      "align=&quot;center&quot;\"/><VerticalLayout>";
    for (int row = 0; row < kRows; ++row) {
        xml += "<HorizontalLayout height=\"40\">";
        // Captions wrap at 100: row 2, column 25 is button 105 and reads "5".
        for (int column = 0; column < kColumns; ++column)
            xml += "<Button text=\"" + std::to_string((row * kColumns + column) % 100) + "\"/>";
        xml += "</HorizontalLayout>";
    }
    return xml + "</VerticalLayout></Window>";
}

// Widens one byte at a time, which is correct only for ASCII such as Skin's output; a multi-byte
// character would be split.
SkinUI::CUIString Widen(const std::string& ascii) {
    SkinUI::CUIString text;
    for (char c : ascii)
        text += static_cast<WCHAR>(c);
    return text;
}

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null while CreateWindowExW is still running and again once the destructor has cleared it;
    // messages then get the default handling.
    auto* manager = reinterpret_cast<SkinUI::CPaintManagerUI*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (manager != nullptr && manager->MessageHandler(message, wParam, lParam, result))
        return result;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A shown window with the 1,000 buttons built, laid out and painted once.
class ButtonWindow {
public:
    ButtonWindow() {
        SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = UITEXT("SkinUIHoverBench");
        ::RegisterClassW(&wc);
        handle = ::CreateWindowExW(0, wc.lpszClassName, UITEXT("hover"), WS_POPUP, 0, 0, kWidth, kHeight,
                                   NULL, NULL, wc.hInstance, NULL);
        ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&manager));
        manager.Init(handle);
        ::ShowWindow(handle, SW_SHOWNOACTIVATE);
        SkinUI::CDialogBuilder builder;
        const SkinUI::CUIString xml = Widen(Skin());
        SkinUI::CControlUI* root = builder.Create(SkinUI::STRINGorID(xml.GetData()), NULL, nullptr, &manager);
        // Stays false when the markup gave no root or attaching failed; both benchmarks check it
        // before timing.
        ok = root != nullptr && manager.AttachDialog(root);
        ::UpdateWindow(handle);
    }
    // The pointer is cleared first, so messages sent during destruction no longer reach the
    // manager.
    ~ButtonWindow() {
        ::SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
        ::DestroyWindow(handle);
    }
    // The area the next paint covers.
    long long PendingPixels() const {
        RECT update = {};
        // GetUpdateRect gives the bounding rectangle of the invalid region. Two neighbours in a
        // row make 50 x 40 = 2,000 pixels, but buttons 39 and 40, at opposite ends of adjoining
        // rows, span 1000 x 80 = 80,000.
        if (!::GetUpdateRect(handle, &update, FALSE))
            return 0;
        return static_cast<long long>(update.right - update.left) * (update.bottom - update.top);
    }
    HWND handle = NULL;
    // The window's user data holds this member's address, so a ButtonWindow must stay where it was
    // constructed.
    SkinUI::CPaintManagerUI manager;
    bool ok = false;
};

// Index 41 is column 1, row 1, so its centre is (25 + 12, 40 + 20) = (37, 60).
POINT ButtonCentre(int index) {
    return POINT{(index % kColumns) * kButtonWidth + kButtonWidth / 2,
                 (index / kColumns) * kButtonHeight + kButtonHeight / 2};
}

void BM_FullRepaint(benchmark::State& state) {
    ButtonWindow window;
    if (!window.ok) {
        state.SkipWithError("the skin of 1,000 buttons did not build");
        return;
    }
    // UpdateWindow paints before it returns, which keeps the whole repaint inside the timed
    // iteration.
    for (auto _ : state) {
        ::InvalidateRect(window.handle, NULL, FALSE);
        ::UpdateWindow(window.handle);
    }
    state.counters["painted_pixels"] = kWidth * kHeight;
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_HoverMove(benchmark::State& state) {
    ButtonWindow window;
    if (!window.ok) {
        state.SkipWithError("the skin of 1,000 buttons did not build");
        return;
    }
    int step = 0;
    long long painted = 0;
    for (auto _ : state) {
        // The path runs through buttons 0 to 99 and starts over, so consecutive moves always land
        // on different buttons.
        const POINT at = ButtonCentre(step++ % kHoverPath);
        ::SendMessageW(window.handle, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        // Must be read before UpdateWindow, since painting validates the region and would leave
        // nothing to count.
        painted += window.PendingPixels();
        ::UpdateWindow(window.handle);
    }
    state.counters["painted_pixels_per_move"] =
        benchmark::Counter(static_cast<double>(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HoverMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a backend already set in the environment.
    setenv("SKINWIN32_BACKEND", "headless", 0);
    benchmark::Initialize(&argc, argv);
    SkinBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double move = reporter.cpu["BM_HoverMove"], full = reporter.cpu["BM_FullRepaint"];
    if (move > 0 && full > 0)
        std::printf("ratio one hover move / one full repaint of 1,000 buttons: %.4f CPU time, %.4f real time "
                    "(target at most 0.10)\n",
                    move / full, reporter.times["BM_HoverMove"] / reporter.times["BM_FullRepaint"]);
    std::printf("a full repaint paints %d pixels; a hover move, painted_pixels_per_move above (one button is "
                "%d)\n",
                kWidth * kHeight, kButtonWidth * kButtonHeight);
    benchmark::Shutdown();
    return 0;
}
