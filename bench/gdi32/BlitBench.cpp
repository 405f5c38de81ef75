// Throughput of the splash's per-frame pixel work: a full-surface AlphaBlend and BitBlt of 410 × 280,
// next to a plain memcpy of the same bytes (the physical floor).
#include "engine/core/UIPlatform.h"
#include "platform/common/alphablend.h"
#include "support/DibSection.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 410;
constexpr int kHeight = 280;

struct Surface : test_support::DibSection {
    explicit Surface(uint32_t fill) : DibSection(kWidth, kHeight, fill) {}
};

void BM_AlphaBlendPerPixel(benchmark::State& state) {
    Surface src(0x80402010), dst(0xFF808080);
    const BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state) {
        AlphaBlend(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, kWidth, kHeight, bf);
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_AlphaBlendPerPixel);

void BM_AlphaBlendPerPixelAndConstant(benchmark::State& state) {
    Surface src(0x80402010), dst(0xFF808080);
    const BLENDFUNCTION bf{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
    for (auto _ : state) {
        AlphaBlend(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, kWidth, kHeight, bf);
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_AlphaBlendPerPixelAndConstant);

void BM_BitBlt(benchmark::State& state) {
    Surface src(0x80402010), dst(0xFF808080);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BitBlt);

void BM_MemcpyFloor(benchmark::State& state) {
    std::vector<uint32_t> src(size_t(kWidth) * kHeight, 0x80402010), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_MemcpyFloor);

// This thread's CPU time: on a machine shared with other work, wall time mostly measures the neighbours.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// AlphaBlend through each row kernel in turn (the plain one, SSE2, AVX2), timed beside a memcpy of the
// same bytes for the same number of iterations in the same run: "x_memcpy" is the ratio of the two, both
// in this thread's CPU time.
void BM_AlphaBlendPath(benchmark::State& state, skinwin32::BlendPath path, BYTE constant) {
    if (!skinwin32::blend_path_supported(path)) {
        state.SkipWithError("this CPU cannot run the path");
        return;
    }
    const skinwin32::BlendPath before = skinwin32::blend_set_active_path(path);
    Surface src(0x80402010), dst(0xFF808080);
    const BLENDFUNCTION bf{AC_SRC_OVER, 0, constant, AC_SRC_ALPHA};
    double start = thread_seconds();
    for (auto _ : state) {
        AlphaBlend(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, kWidth, kHeight, bf);
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    double blend_seconds = thread_seconds() - start;
    skinwin32::blend_set_active_path(before);

    std::vector<uint32_t> from(size_t(kWidth) * kHeight, 0x80402010), to(from.size());
    start = thread_seconds();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    double memcpy_seconds = thread_seconds() - start;
    const double n = double(state.iterations());
    state.counters["blend_us"] = blend_seconds / n * 1e6;
    state.counters["memcpy_us"] = memcpy_seconds / n * 1e6;
    state.counters["x_memcpy"] = memcpy_seconds > 0 ? blend_seconds / memcpy_seconds : 0;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

[[maybe_unused]] const bool kPathBenchmarksRegistered = [] {
    const struct {
        skinwin32::BlendPath path;
        const char* name;
    } paths[] = {{skinwin32::BlendPath::kScalar, "scalar"},
                 {skinwin32::BlendPath::kSse2, "SSE2"},
                 {skinwin32::BlendPath::kAvx2, "AVX2"}};
    for (auto p : paths)
        for (BYTE constant : {BYTE(255), BYTE(128)})
            benchmark::RegisterBenchmark(
                ("BM_AlphaBlend410x280/" + std::string(p.name) + "/constant:" + std::to_string(constant))
                    .c_str(),
                BM_AlphaBlendPath, p.path, constant);
    return true;
}();

} // namespace
