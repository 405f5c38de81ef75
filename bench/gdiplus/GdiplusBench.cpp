// Throughput of the GDI+ paths the splash paints every frame: a translucent fill over the whole window
// surface, and selecting and drawing one frame of the progress strip, each next to a memcpy of the same
// number of pixel bytes; and decoding the strip (all its frames) next to a memcpy of its decoded pixels,
// and refusing a tiny GIF whose screen is at the size limit but that holds no frame. Items are pixels.
#include "support/GdiplusTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace gdiplus_test;

struct Library {
    Library() {
        GdiplusStartupInput input;
        GdiplusStartup(&token, &input, nullptr);
    }
    ~Library() { GdiplusShutdown(token); }
    ULONG_PTR token = 0;
};

constexpr int kWindowWidth = 410, kWindowHeight = 280;
constexpr int kStripWidth = 238, kStripHeight = 8, kStripFrames = 23;

void BM_FillRectangleAlpha(benchmark::State& state) {
    Library library;
    DibSurface surface(kWindowWidth, kWindowHeight, 0xFF202020);
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(surface.dc(), &graphics);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0x80FF8040, &brush);
    for (auto _ : state) {
        GdipFillRectangleI(graphics, brush, 0, 0, kWindowWidth, kWindowHeight);
        benchmark::DoNotOptimize(surface.bits()[0]);
    }
    state.SetItemsProcessed(state.iterations() * kWindowWidth * kWindowHeight);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
}
BENCHMARK(BM_FillRectangleAlpha);

void copy_pixels(benchmark::State& state, int width, int height) {
    std::vector<uint32_t> from(static_cast<size_t>(width * height), 0x80FF8040), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
void BM_MemcpyWindow(benchmark::State& state) {
    copy_pixels(state, kWindowWidth, kWindowHeight);
}
BENCHMARK(BM_MemcpyWindow);

// A strip like the splash's: each frame fills one more column band, the rest transparent.
std::vector<uint8_t> strip_gif() {
    const uint32_t palette[4] = {0x000000, 0x30A0FF, 0xFFFFFF, 0x808080};
    std::vector<GifFrame> frames;
    for (int f = 0; f < kStripFrames; ++f) {
        GifFrame frame{0, 0, kStripWidth, kStripHeight, {}, 40, 1, 0};
        int filled = kStripWidth * (f + 1) / kStripFrames;
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = 0; x < kStripWidth; ++x)
                frame.indices.push_back(x < filled ? 1 : 0);
        frames.push_back(std::move(frame));
    }
    return encode_gif(kStripWidth, kStripHeight, palette, frames);
}

void BM_GifSelectAndDrawFrame(benchmark::State& state) {
    Library library;
    IStream* stream = stream_over(strip_gif());
    GpImage* image = nullptr;
    GdipLoadImageFromStream(stream, &image);
    stream->Release();
    if (!image) {
        state.SkipWithError("GIF did not load");
        return;
    }
    DibSurface surface(kWindowWidth, kWindowHeight, 0xFF202020);
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(surface.dc(), &graphics);
    UINT frame = 0;
    for (auto _ : state) {
        GdipDrawImageRectI(graphics, image, 86, 135, kStripWidth, kStripHeight);
        frame = (frame + 1) % kStripFrames;
        GdipImageSelectActiveFrame(image, &FrameDimensionTime, frame);
        benchmark::DoNotOptimize(surface.bits()[135 * kWindowWidth + 86]);
    }
    state.SetItemsProcessed(state.iterations() * kStripWidth * kStripHeight);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(image);
}
BENCHMARK(BM_GifSelectAndDrawFrame);

void BM_MemcpyStrip(benchmark::State& state) {
    copy_pixels(state, kStripWidth, kStripHeight);
}
BENCHMARK(BM_MemcpyStrip);

GpImage* load(const std::vector<uint8_t>& bytes) {
    IStream* stream = stream_over(bytes);
    GpImage* image = nullptr;
    GdipLoadImageFromStream(stream, &image);
    stream->Release();
    return image;
}

void BM_GifDecodeStrip(benchmark::State& state) {
    Library library;
    const std::vector<uint8_t> bytes = strip_gif();
    for (auto _ : state) {
        GpImage* image = load(bytes);
        if (!image) {
            state.SkipWithError("GIF did not load");
            return;
        }
        GdipDisposeImage(image);
    }
    state.SetItemsProcessed(state.iterations() * kStripWidth * kStripHeight * kStripFrames);
}
BENCHMARK(BM_GifDecodeStrip);

void BM_MemcpyStripFrames(benchmark::State& state) {
    copy_pixels(state, kStripWidth, kStripHeight * kStripFrames);
}
BENCHMARK(BM_MemcpyStripFrames);

// 16384 x 4096 (the whole 256 MiB) and no frame: refused from the walk through the file, before any
// pixel memory is taken. Items are the screen's pixels, none of which is decoded.
void BM_GifRefuseFramelessScreen(benchmark::State& state) {
    Library library;
    const std::vector<uint8_t> bytes = {'G',  'I', 'F', '8',  '9', 'a', 0x00, 0x40, 0x00, 0x10,
                                        0x80, 0,   0,   0xFF, 0,   0,   0,    0xFF, 0,    ';'};
    for (auto _ : state) {
        GpImage* image = load(bytes);
        if (image) {
            state.SkipWithError("a GIF without a frame loaded");
            GdipDisposeImage(image);
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 16384 * 4096);
}
BENCHMARK(BM_GifRefuseFramelessScreen);

} // namespace
