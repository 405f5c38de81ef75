// PNG decoding into premultiplied pixels: our decoder beside the path it replaced (stb_image's decode, then
// premultiplication of the whole picture), on the splash background and on a large flat picture whose
// cost is all in filtering and writing pixels. Prints each ratio; target <= 1.0. Also the background
// decoded with its data streamed through zlib, against the one-pass inflate small images get.
#include "imaging/PngDecode.h"
#include "imaging/Premultiply.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<unsigned char> g_background, g_flat;

void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, static_cast<uint32_t>(crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// An RGBA picture of one translucent colour, every row filtered "up".
std::vector<unsigned char> FlatPng(int width, int height) {
    std::vector<unsigned char> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(2);
        for (int x = 0; x < width; ++x)
            for (unsigned char c : {40, 90, 160, 200})
                raw.push_back(y == 0 ? c : 0);
    }
    std::vector<unsigned char> z(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = static_cast<uLongf>(z.size());
    compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    z.resize(size);
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

void BM_Stb(benchmark::State& state, const std::vector<unsigned char>* png) {
    for (auto _ : state) {
        int w = 0, h = 0, c = 0;
        stbi_uc* rgba = stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &c, 4);
        if (rgba == nullptr) {
            state.SkipWithError("stb_image refused the picture");
            return;
        }
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        benchmark::DoNotOptimize(SkinUI::Imaging::PremultiplyRgba(rgba, pixels.data(), pixels.size()));
        stbi_image_free(rgba);
    }
}

void BM_Ours(benchmark::State& state, const std::vector<unsigned char>* png) {
    for (auto _ : state) {
        std::vector<uint32_t> pixels;
        auto storage = [&](int w, int h) {
            pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
            return pixels.data();
        };
        bool translucent = false;
        if (SkinUI::Imaging::DecodePng(png->data(), png->size(), storage, &translucent) !=
            SkinUI::Imaging::PngStatus::kOk) {
            state.SkipWithError("the decoder refused the picture");
            return;
        }
        benchmark::DoNotOptimize(translucent);
    }
}

// Our decoder with every image's data streamed through zlib: what the one-pass inflate of a small image
// is measured against.
void BM_Streamed(benchmark::State& state, const std::vector<unsigned char>* png) {
    SkinUI::Imaging::SetWholeInflateLimit(0);
    BM_Ours(state, png);
    SkinUI::Imaging::SetWholeInflateLimit(SkinUI::Imaging::kWholeInflateLimit);
}

} // namespace

int main(int argc, char** argv) {
    std::ifstream in(SKINUI_SKIN_DIR "/bk/loading.png", std::ios::binary);
    g_background.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (g_background.empty()) {
        std::fprintf(stderr, "no splash background\n");
        return 1;
    }
    g_flat = FlatPng(4096, 2048);
    const struct {
        const char* ours;
        const char* stb;
        const std::vector<unsigned char>* png;
    } pairs[] = {{"Ours/bk_loading_png", "Stb/bk_loading_png", &g_background},
                 {"Ours/flat_4096x2048", "Stb/flat_4096x2048", &g_flat}};
    for (const auto& p : pairs) {
        benchmark::RegisterBenchmark(p.ours, BM_Ours, p.png)->Unit(benchmark::kMicrosecond)->Repetitions(5);
        benchmark::RegisterBenchmark(p.stb, BM_Stb, p.png)->Unit(benchmark::kMicrosecond)->Repetitions(5);
    }
    benchmark::RegisterBenchmark("Streamed/bk_loading_png", BM_Streamed, &g_background)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::Initialize(&argc, argv);
    SkinBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Fastest repetitions compared; CPU time is the steadier figure on a shared machine.
    for (const auto& p : pairs)
        reporter.PrintRatio(p.ours + 5, p.ours, p.stb, " (ours / stb_image + premultiply, target <= 1.0)");
    reporter.PrintRatio("bk_loading_png", "Ours/bk_loading_png", "Streamed/bk_loading_png",
                        " (one-pass inflate / zlib stream, less is faster)");
    benchmark::Shutdown();
    return 0;
}
