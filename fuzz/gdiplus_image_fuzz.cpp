// Fuzz entry for GDI+ images from streams: any bytes through a global-memory stream, as the engine hands
// images over, then everything a caller asks of the image: size, frame dimension and count, the delays
// property, and every frame drawn both scaled and one to one, with the drawn pixels read back.
#include "engine/render/UIGdiplus.h"
#include "fuzz/FuzzSeeds.h"
#include "imaging/PngFile.h"
#include "support/DibSection.h"
#include "tools/skinart/gif_write.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Byte i is i * 37 + 11 cut to eight bits, so the first pixel is 11, 48, 85, 122. Without alpha,
// each fourth byte is then overwritten with 255, which makes that pixel 11, 48, 85, 255.
std::string Png(int width, int height, bool alpha) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 37 + 11);
    if (!alpha)
        for (size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
    return Bytes(SkinUI::Imaging::EncodePngRgba(rgba.data(), width, height));
}

// Frames that each cover part of a 6 x 5 screen, every frame with the given disposal method.
std::string Gif(int frames, int disposal, int transparent, int loop) {
    skinart::GifImage image;
    image.width = 6;
    image.height = 5;
    image.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    image.transparentIndex = transparent;
    image.loopCount = loop;
    for (int f = 0; f < frames; ++f) {
        skinart::GifFrame frame;
        // Frame 0 fills the screen. Later ones are 3 x 3 with x at most 2 and y at most 1, so they
        // end by column 5 and row 4 and stay inside the 6 x 5 screen.
        frame.x = f % 3;
        frame.y = f % 2;
        frame.width = f == 0 ? 6 : 3;
        frame.height = f == 0 ? 5 : 3;
        frame.delay = 5 * f;
        frame.disposal = disposal;
        // Indices stay within the four palette entries and shift by one per frame: frame 1 starts
        // 1, 2, 3, 0.
        for (int i = 0; i < frame.width * frame.height; ++i)
            frame.indices.push_back(uint8_t((i + f) % 4));
        image.frames.push_back(frame);
    }
    return Bytes(skinart::gif_encode(image));
}

// The caller must pass the pixels behind dc as bits, with side * side 32-bit values. The sum may
// wrap, as it serves only to read every pixel.
uint32_t DrawAndRead(GpImage* image, HDC dc, const uint32_t* bits, int side, UINT width, UINT height) {
    // Clears what the previous frame left, so each frame is drawn over the same background.
    std::memset(const_cast<uint32_t*>(bits), 0x40, size_t(side) * size_t(side) * 4);
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Ok)
        return 0;
    GdipDrawImageRectI(graphics, image, 0, 0, side, side);
    GdipDrawImageRectI(graphics, image, -1, -2, INT(width), INT(height));
    GdipDeleteGraphics(graphics);
    uint32_t sum = 0;
    for (int i = 0; i < side * side; ++i)
        sum += bits[i];
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SkinFuzz::WriteSeedsIfAsked({
        {"opaque.png", Png(5, 3, false)},
        {"alpha.png", Png(4, 4, true)},
        {"still.gif", Gif(1, 0, -1, -1)},
        {"transparent_keep.gif", Gif(4, 1, 0, 0)},
        {"unspecified.gif", Gif(3, 0, -1, 0)},
        {"background.gif", Gif(4, 2, 0, 0)},
        {"previous.gif", Gif(4, 3, 0, 3)},
    });
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    return GdiplusStartup(&token, &input, nullptr) == Ok ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    // A movable block of zero bytes cannot be locked, so an empty input still gets one byte.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!memory)
        return 0;
    if (void* p = GlobalLock(memory)) {
        if (size)
            std::memcpy(p, data, size);
        GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    // TRUE hands the memory to the stream, which frees it on its last release. Only a failed call
    // leaves it to be freed here.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return 0;
    }
    GpImage* image = nullptr;
    GpStatus status = GdipLoadImageFromStream(stream, &image);
    // A loaded image holds its own reference to the stream, so the bytes outlive this release.
    stream->Release();
    if (status != Ok || !image)
        return 0;

    UINT width = 0, height = 0, dimensions = 0, frames = 0, size_of_delays = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    GUID dimension{};
    // There is room for one GUID, so the list is fetched only when the count is exactly one.
    if (GdipImageGetFrameDimensionsCount(image, &dimensions) == Ok && dimensions == 1)
        GdipImageGetFrameDimensionsList(image, &dimension, 1);
    GdipImageGetFrameCount(image, &dimension, &frames);
    // The block must hold at least the PropertyItem header before it is viewed as one; the value
    // follows in the same block.
    if (GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &size_of_delays) == Ok &&
        size_of_delays >= sizeof(PropertyItem)) {
        std::vector<unsigned char> block(size_of_delays);
        auto* item = reinterpret_cast<PropertyItem*>(block.data());
        if (GdipGetPropertyItem(image, PropertyTagFrameDelay, size_of_delays, item) == Ok &&
            item->length >= 4) {
            uint32_t last = 0;
            // Reads the end of the value, where an overstated length would show: a length of 12
            // gives bytes 8 to 11.
            std::memcpy(&last, static_cast<unsigned char*>(item->value) + item->length - 4, 4);
            volatile uint32_t sink = last;
            (void)sink;
        }
    }

    const int kSide = 16;
    test_support::DibSection surface(kSide, kSide);
    volatile uint32_t sum = 0;
    // Every frame (a fuzzed file can hold thousands; the first and last few show the composition).
    for (UINT f = 0; surface.bits && f < frames; ++f) {
        // With 1000 frames, f runs 0 to 31, jumps to 968 and ends at 999, so 64 are drawn. The
        // jump lands past 32 and so happens once.
        if (frames > 64 && f == 32)
            f = frames - 32;
        if (GdipImageSelectActiveFrame(image, &dimension, f) == Ok)
            sum = sum + DrawAndRead(image, surface.dc, surface.bits, kSide, width, height);
    }
    GdipImageSelectActiveFrame(image, &dimension, frames); // one past the end: refused
    // Drops the image's hold on the stream, and with it the memory block, so this comes after the
    // last frame call.
    GdipDisposeImage(image);
    return 0;
}
