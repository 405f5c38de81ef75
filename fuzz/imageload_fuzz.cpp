// Fuzz entry for the image loader: any bytes as the one entry of an in-memory skin package, loaded through
// CPaintManagerUI::LoadImageW with and without a mask colour.
#include "engine/manager/PaintManagerUI.h"
#include "imaging/StbImageGuard.h"
#include "fuzz/FuzzSeeds.h"
#include "imaging/PngFile.h"
#include "tests/package/ZipBuilder.h"
#include "tools/skinart/gif_write.h"

#include <stb_image.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using SkinUI::CPaintManagerUI;

namespace {

std::string Png(int width, int height, uint8_t alpha) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 37), uint8_t(i * 11), uint8_t(255 - i), alpha});
    const std::vector<uint8_t> png = SkinUI::Imaging::EncodePngRgba(rgba.data(), width, height);
    return std::string(png.begin(), png.end());
}

std::string Gif() {
    skinart::GifImage gif;
    gif.width = 4;
    gif.height = 2;
    gif.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF};
    gif.transparentIndex = 3;
    gif.loopCount = 0;
    skinart::GifFrame frame;
    frame.width = 4;
    frame.height = 2;
    frame.delay = 40;
    frame.indices = {0, 1, 2, 3, 3, 2, 1, 0};
    gif.frames = {frame, frame};
    const std::vector<uint8_t> bytes = skinart::gif_encode(gif);
    return std::string(bytes.begin(), bytes.end());
}

// A 2 x 2 32-bit BMP.
std::string Bmp() {
    std::string bmp = "BM";
    auto put = [&bmp](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp += static_cast<char>(v >> (8 * i));
    };
    put(54 + 16, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(2, 4);
    put(2, 4);
    put(1, 2);
    put(32, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    bmp += std::string(16, '\x40');
    return bmp;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string png = Png(3, 2, 128);
    SkinFuzz::WriteSeedsIfAsked({
        {"rgba.png", png},
        {"opaque.png", Png(5, 1, 255)},
        {"transparent.png", Png(1, 1, 0)},
        {"anim.gif", Gif()},
        {"truncated.png", png.substr(0, png.size() / 2)},
        {"tiny.bmp", Bmp()},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    // Within the engine's limit a 70-byte GIF may still ask for a 16384-pixel canvas, whose cost is one
    // long clear of memory, not a path worth the fuzzer's time: inputs past 4 Mpx are skipped.
    // The header is read through the loader's own guard, so that this check never hands the decoder
    // bytes the loader would not.
    namespace guard = SkinUI::Imaging::StbImageGuard;
    std::vector<unsigned char> header(data, data + size);
    header.resize(
        guard::Prepare(header.data(), header.size(), guard::kPng | guard::kJpeg | guard::kBmp | guard::kGif));
    int width = 0, height = 0, channels = 0;
    if (!header.empty() &&
        stbi_info_from_memory(header.data(), static_cast<int>(header.size()), &width, &height, &channels) &&
        static_cast<long long>(width) * height > (1ll << 22))
        return 0;
    static ziptest::Zip package;
    package =
        ziptest::BuildZip({{"img/fuzz.png", std::string(reinterpret_cast<const char*>(data), size), 0}});
    // A memory package stays in force until another package replaces it, so switch away first.
    CPaintManagerUI::SetResourceZip(UITEXT("none"), false);
    CPaintManagerUI::SetResourceZip(package.bytes.data(), static_cast<UINT>(package.bytes.size()));
    for (DWORD mask : {0u, 0xFFFF00FFu}) {
        SkinUI::tagTImageInfo* image = CPaintManagerUI::LoadImageW(UITEXT("img\\fuzz.png"), NULL, mask);
        CPaintManagerUI::FreeImage(image);
    }
    return 0;
}
