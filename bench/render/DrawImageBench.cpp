// The splash background drawn through CRenderEngine::DrawImage (one per-pixel AlphaBlend of 410 x 280 onto
// the off-screen surface) beside a memcpy of the same bytes; prints the ratio of the two.
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/ImageAttribute.h"
#include "engine/render/RenderEngine.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Times drawing the skin's background image into an off-screen bitmap and, as a yardstick, copying
// a buffer of the same size. The draw benchmark sets the instance and resource package before
// loading the image, then draws into one memory DC for all iterations. Both benchmarks report
// bytes processed, and main prints the quotient of their CPU times.
constexpr int kWidth = 410;
constexpr int kHeight = 280;

void BM_DrawImageBackground(benchmark::State& state) {
    SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
    SkinUI::CPaintManagerUI::SetResourceZip(130);
    SkinUI::CPaintManagerUI manager;
    manager.SetUseLayeredWindow(true);
    SkinUI::CImageAttribute image;
    image.SetAttributeString(UITEXT("bk\\loading.png"));
    if (!image.LoadImageW(&manager)) {
        state.SkipWithError("bk\\loading.png did not load from the package");
        return;
    }
    BYTE* bits = nullptr;
    // Also hands back the address of the surface's pixels, which the loop uses to keep the drawing
    // observable.
    HBITMAP surface = SkinUI::CRenderEngine::CreateBitmap(NULL, kWidth, kHeight, &bits);
    HDC dc = ::CreateCompatibleDC(NULL);
    // The previous bitmap is kept so that it can be selected back before cleanup; a bitmap still
    // selected into a DC cannot be deleted.
    HGDIOBJ old = ::SelectObject(dc, surface);
    const RECT rc = {0, 0, kWidth, kHeight};
    for (auto _ : state) {
        SkinUI::CRenderEngine::DrawImage(dc, &manager, rc, rc, image);
        benchmark::DoNotOptimize(bits[0]);
        benchmark::ClobberMemory();
    }
    // 410 x 280 x 4 = 459,200 bytes per iteration, the same as in the copy, so the two throughputs
    // compare directly.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(surface);
}
BENCHMARK(BM_DrawImageBackground);

void BM_MemcpySurface(benchmark::State& state) {
    std::vector<uint32_t> src(kWidth * kHeight, 0x80402010), dst(kWidth * kHeight);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpySurface);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SkinBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys must match the benchmark function names, under which BENCHMARK registers them.
    const double draw = reporter.cpu["BM_DrawImageBackground"], copy = reporter.cpu["BM_MemcpySurface"];
    if (draw > 0 && copy > 0)
        std::printf("DrawImage of the 410 x 280 background / memcpy of the same bytes: %.1fx\n", draw / copy);
    benchmark::Shutdown();
    return 0;
}
