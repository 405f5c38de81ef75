// The skin background's whole load path (open the embedded package, find and inflate "bk/loading.png",
// decode, premultiply into a DIB section) beside the two costs it cannot avoid, measured in the same run:
// zlib's raw inflate of that entry plus stb_image's decode of the PNG. Prints the ratio; target <= 1.2.
#include "engine/manager/PaintManagerUI.h"
#include "engine/resources/ZipArchive.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

using SkinUI::CPaintManagerUI;

namespace {

struct Entry {
    const uint8_t* packed = nullptr;
    uint32_t packedSize = 0;
    uint32_t size = 0;
};

const uint8_t* g_package = nullptr;
DWORD g_packageSize = 0;

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The reference's own look at the package: the local header of "bk/loading.png" (sizes from it; the
// packer writes them there).
Entry FindLoadingPng() {
    Entry e;
    const char name[] = "bk/loading.png";
    const size_t n = sizeof(name) - 1;
    for (DWORD i = 0; i + 30 + n < g_packageSize; ++i) {
        const uint8_t* p = g_package + i;
        if (Le32(p) == 0x04034b50 && (p[26] | (p[27] << 8)) == n && std::memcmp(p + 30, name, n) == 0) {
            e.packedSize = Le32(p + 18);
            e.size = Le32(p + 22);
            e.packed = p + 30 + n + (p[28] | (p[29] << 8));
            break;
        }
    }
    return e;
}

void ResetPackage() {
    CPaintManagerUI::SetResourceZip(UITEXT("none"), false);
}

void BM_EngineLoadPath(benchmark::State& state) {
    for (auto _ : state) {
        ResetPackage();
        CPaintManagerUI::SetResourceZip(130u);
        SkinUI::tagTImageInfo* image = CPaintManagerUI::LoadImageW(UITEXT("bk/loading.png"));
        if (image == nullptr) {
            state.SkipWithError("the background did not load");
            return;
        }
        benchmark::DoNotOptimize(image->hBmp);
        CPaintManagerUI::FreeImage(image);
    }
}

void BM_InflatePlusDecode(benchmark::State& state) {
    const Entry e = FindLoadingPng();
    if (e.packed == nullptr) {
        state.SkipWithError("entry not found");
        return;
    }
    std::vector<uint8_t> out(e.size);
    for (auto _ : state) {
        z_stream zs = {};
        inflateInit2(&zs, -MAX_WBITS);
        zs.next_in = const_cast<Bytef*>(e.packed);
        zs.avail_in = e.packedSize;
        zs.next_out = out.data();
        zs.avail_out = e.size;
        inflate(&zs, Z_FINISH);
        inflateEnd(&zs);
        int w = 0, h = 0, c = 0;
        stbi_uc* pixels = stbi_load_from_memory(out.data(), static_cast<int>(out.size()), &w, &h, &c, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

} // namespace

int main(int argc, char** argv) {
    CPaintManagerUI::SetInstance(GetModuleHandleW(NULL));
    HRSRC found = FindResourceW(NULL, MAKEINTRESOURCEW(130), UITEXT("ZIPRES"));
    if (found == NULL) {
        std::fprintf(stderr, "no embedded skin package\n");
        return 1;
    }
    g_package = static_cast<const uint8_t*>(LockResource(LoadResource(NULL, found)));
    g_packageSize = SizeofResource(NULL, found);

    benchmark::RegisterBenchmark("EngineLoadPath/bk_loading_png", BM_EngineLoadPath)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("Reference/inflate+stbi_decode", BM_InflatePlusDecode)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::Initialize(&argc, argv);
    SkinBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Fastest repetitions compared; CPU time is the steadier figure on a shared machine, both are printed.
    const char* engine = "EngineLoadPath/bk_loading_png";
    const char* reference = "Reference/inflate+stbi_decode";
    if (reporter.times[engine] > 0 && reporter.times[reference] > 0)
        std::printf("ratio engine/reference: %.3f real time, %.3f CPU time (target <= 1.20)\n",
                    reporter.times[engine] / reporter.times[reference],
                    reporter.cpu[engine] / reporter.cpu[reference]);
    benchmark::Shutdown();
    CPaintManagerUI::Term();
    return 0;
}
