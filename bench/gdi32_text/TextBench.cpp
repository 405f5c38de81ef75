// DrawText of the splash caption into a 32-bit surface, in pixels of the text rectangle per second, next
// to a plain copy of the same number of bytes for scale.
#include "engine/core/UIPlatform.h"
#include "support/DibSection.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 410;
constexpr int kHeight = 30;

struct Surface : test_support::DibSection {
    HFONT font = nullptr;
    HGDIOBJ old_font = nullptr;
    Surface() : DibSection(kWidth, kHeight) {
        LOGFONTW lf{};
        // Negative asks for a character height of 16 units; a positive value would mean the cell
        // height, which includes internal leading.
        lf.lfHeight = -16;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = CLEARTYPE_QUALITY;
        const WCHAR face[] = UITEXT("微软雅黑");
        // Copies the terminator too: 5 units, well inside the 32 of lfFaceName.
        std::memcpy(lf.lfFaceName, face, sizeof face);
        font = CreateFontIndirectW(&lf);
        old_font = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
    }
    ~Surface() {
        // The font must leave the DC before it is deleted; the base destructor runs after this
        // body, so dc is still usable here.
        SelectObject(dc, old_font);
        DeleteObject(font);
    }
};

void BM_DrawTextCaption(benchmark::State& state) {
    Surface s;
    const WCHAR caption[] = UITEXT("游戏租号启动中...");
    for (auto _ : state) {
        RECT r{0, 0, kWidth, kHeight};
        // DT_VCENTER works only with DT_SINGLELINE. Nothing clears the surface between passes, so
        // later ones draw over earlier text.
        benchmark::DoNotOptimize(
            DrawTextW(s.dc, caption, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX));
        benchmark::ClobberMemory();
    }
    // Counts the whole rectangle, 410 * 30 = 12300 pixels a pass, not just those the glyphs touch.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DrawTextCaption);

void BM_MemcpySameBytes(benchmark::State& state) {
    std::vector<uint32_t> src(kWidth * kHeight, 0xFF202020u), dst(kWidth * kHeight);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_MemcpySameBytes);

} // namespace
