// The splash's skin at work, each beside a reference measured in the same run:
// - building the control tree of "LoadingWnd.xml" from the embedded package (and attaching and laying it
//   out) beside reading and parsing the layout file alone;
// - one animation step of the running splash on a headless layered window (the strip's timer tick, its
//   invalidation, the layered paint of the dirty strip and the present of the window) beside a memcpy of
//   the whole 410 x 280 x 4 bitmap; target at most 3 times the memcpy.
// Prints the ratios, in time and, where the kernel lets this process count them, in instructions.
#include "engine/controls/GifAnimUI.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/markup/UIMarkup.h"
#include "engine/resources/ResourceRead.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#if defined(__linux__)
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using SkinUI::CControlUI;
using SkinUI::CDialogBuilder;
using SkinUI::CGifAnimUI;
using SkinUI::CPaintManagerUI;

namespace {

constexpr int kWidth = 410;
constexpr int kHeight = 280;
constexpr size_t kBitmapBytes = static_cast<size_t>(kWidth) * kHeight * 4;
// The strip's timer is the first control timer of its paint manager.
constexpr WPARAM kStripTimer = 17;

// ---- Building ---------------------------------------------------------------------------------------------

void BM_ParseLayoutFile(benchmark::State& state) {
    for (auto _ : state) {
        int length = 0;
        BYTE* bytes = SkinUI::ReadResourceZipEntry(UITEXT("LoadingWnd.xml"), &length);
        SkinUI::CMarkup markup;
        const bool ok = bytes != nullptr && markup.LoadFromMem(bytes, static_cast<DWORD>(length));
        delete[] bytes;
        if (!ok) {
            state.SkipWithError("LoadingWnd.xml did not parse");
            return;
        }
        benchmark::DoNotOptimize(markup.GetRoot().IsValid());
    }
}

void BM_BuildTree(benchmark::State& state) {
    for (auto _ : state) {
        CPaintManagerUI manager;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(UITEXT("LoadingWnd.xml"), NULL, nullptr, &manager);
        if (root == nullptr) {
            state.SkipWithError("LoadingWnd.xml did not build");
            return;
        }
        delete root;
    }
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Attaching initialises the controls, which decodes the strip's GIF and starts its timer (so the manager
// has its window, as in the splash); then the first layout.
void BM_BuildAttachLayout(benchmark::State& state) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = UITEXT("BuilderBenchPlain");
    ::RegisterClassW(&wc);
    HWND window = ::CreateWindowExW(0, UITEXT("BuilderBenchPlain"), UITEXT("build"), WS_POPUP, 0, 0, kWidth,
                                    kHeight, NULL, NULL, ::GetModuleHandleW(NULL), NULL);
    for (auto _ : state) {
        CPaintManagerUI manager;
        manager.Init(window);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(UITEXT("LoadingWnd.xml"), NULL, nullptr, &manager);
        if (root == nullptr || !manager.AttachDialog(root)) {
            delete root;
            state.SkipWithError("LoadingWnd.xml did not build");
            break;
        }
        RECT client = {0, 0, kWidth, kHeight};
        root->SetPos(client);
        benchmark::DoNotOptimize(root->GetPos());
    }
    ::DestroyWindow(window);
}

// ---- One animation step -----------------------------------------------------------------------------------

CPaintManagerUI* g_manager = nullptr;

LRESULT CALLBACK SplashProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_manager != nullptr && g_manager->MessageHandler(message, wParam, lParam, result))
        return result;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The splash's window and tree, shown and painted once, as after its first WM_PAINT.
class RunningSplash {
public:
    RunningSplash() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = SplashProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = UITEXT("BuilderBenchSplash");
        ::RegisterClassW(&wc);
        window = ::CreateWindowExW(0, UITEXT("BuilderBenchSplash"), UITEXT("splash"), WS_POPUP, 0, 0, kWidth,
                                   kHeight, NULL, NULL, ::GetModuleHandleW(NULL), NULL);
        if (window == NULL)
            return;
        manager.Init(window);
        g_manager = &manager;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(UITEXT("LoadingWnd.xml"), NULL, nullptr, &manager);
        if (root == nullptr || !manager.AttachDialog(root)) {
            delete root;
            return;
        }
        gif = static_cast<CGifAnimUI*>(manager.FindControl(UITEXT("GifAnim_1")));
        ::ShowWindow(window, SW_SHOWNOACTIVATE);
        ::UpdateWindow(window);
        ready = gif != nullptr && gif->IsPlaying() && manager.IsLayeredWindow();
    }
    ~RunningSplash() {
        g_manager = nullptr;
        if (window != NULL)
            ::DestroyWindow(window);
    }
    // The timer tick as the window delivers it, then the paint it asks for (sent at once, as the message
    // loop would dispatch it next).
    void Step() {
        LRESULT result = 0;
        manager.MessageHandler(WM_TIMER, kStripTimer, 0, result);
        ::UpdateWindow(window);
    }

    CPaintManagerUI manager;
    HWND window = NULL;
    CGifAnimUI* gif = nullptr;
    bool ready = false;
};

RunningSplash* g_splash = nullptr;

void BM_AnimationStep(benchmark::State& state) {
    if (g_splash == nullptr || !g_splash->ready) {
        state.SkipWithError("the splash did not start");
        return;
    }
    const UINT before = g_splash->gif->GetCurrentFrame();
    g_splash->Step();
    if (g_splash->gif->GetCurrentFrame() == before) {
        state.SkipWithError("the strip's timer tick did not reach it");
        return;
    }
    for (auto _ : state)
        g_splash->Step();
}

std::vector<uint8_t> g_from(kBitmapBytes, 0x5A);
std::vector<uint8_t> g_to(kBitmapBytes, 0);

void CopyBitmap() {
    std::memcpy(g_to.data(), g_from.data(), kBitmapBytes);
    benchmark::ClobberMemory();
}

void BM_MemcpyBitmap(benchmark::State& state) {
    for (auto _ : state)
        CopyBitmap();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBitmapBytes));
}

// ---- Reporting --------------------------------------------------------------------------------------------

// User-space instructions retired per call of `fn`, averaged over `calls`; negative when the kernel does
// not let this process count them.
double InstructionsPerCall(const std::function<void()>& fn, int calls) {
#if defined(__linux__)
    perf_event_attr attr = {};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof(attr);
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    const int fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd < 0)
        return -1;
    ioctl(fd, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd, PERF_EVENT_IOC_ENABLE, 0);
    for (int i = 0; i < calls; ++i)
        fn();
    ioctl(fd, PERF_EVENT_IOC_DISABLE, 0);
    long long count = 0;
    const bool read_ok = read(fd, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count));
    close(fd);
    return read_ok ? static_cast<double>(count) / calls : -1;
#else
    (void)fn;
    (void)calls;
    return -1;
#endif
}

} // namespace

int main(int argc, char** argv) {
#if !defined(_WIN32)
    // The animation step runs on the headless display: no screen, the same paint and present path.
    setenv("SKINWIN32_BACKEND", "headless", 1);
#endif
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
    CPaintManagerUI::SetResourceZip(130u);
    if (CPaintManagerUI::GetResourceZipHandle() == nullptr) {
        std::fprintf(stderr, "no embedded skin package\n");
        return 1;
    }

    benchmark::RegisterBenchmark("Reference/ParseLayoutFile", BM_ParseLayoutFile)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("BuildTree", BM_BuildTree)->Unit(benchmark::kMicrosecond)->Repetitions(5);
    benchmark::RegisterBenchmark("BuildAttachLayout", BM_BuildAttachLayout)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("Reference/MemcpyBitmap", BM_MemcpyBitmap)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("AnimationStep", BM_AnimationStep)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::Initialize(&argc, argv);

    RunningSplash splash;
    g_splash = &splash;
    // BENCH_PROFILE_STEPS=N: only N animation steps, for running under a profiler.
    if (const char* steps = std::getenv("BENCH_PROFILE_STEPS")) {
        for (int i = std::atoi(steps); i > 0 && splash.ready; --i)
            splash.Step();
        g_splash = nullptr;
        return splash.ready ? 0 : 1;
    }
    SkinBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("build/parse", "BuildTree", "Reference/ParseLayoutFile", "");
    reporter.PrintRatio("build+attach+layout/parse", "BuildAttachLayout", "Reference/ParseLayoutFile", "");
    reporter.PrintRatio("animation step/memcpy", "AnimationStep", "Reference/MemcpyBitmap",
                        " (target <= 3.00)");
    if (splash.ready) {
        const double step = InstructionsPerCall([] { g_splash->Step(); }, 2000);
        const double copy = InstructionsPerCall(CopyBitmap, 2000);
        if (step > 0 && copy > 0)
            std::printf("instructions: animation step %.0f, memcpy %.0f, ratio %.2f\n", step, copy,
                        step / copy);
        else
            std::printf("instructions: not counted (no access to the performance counters)\n");
    }
    g_splash = nullptr;
    benchmark::Shutdown();
    return 0;
}
