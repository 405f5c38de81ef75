// GIF first frames for CPaintManagerUI::LoadImageW, decoded with the GIF reader GDI+ uses too rather than
// stb_image, whose GIF reader holds three screen-sized buffers of its own besides the picture and fills
// what the first frame leaves uncovered with the background colour where the animation shows it
// transparent.
#include "engine/resources/GifFirstFrame.h"

#include "engine/render/RenderEngine.h"
#include "imaging/GifReader.h"

#include <cstdint>

namespace SkinUI {

namespace {

namespace GifReader = Imaging::GifReader;

struct FrameTarget {
    uint32_t* pixels;
    int stride; // pixels per bitmap row
    const GifReader::Frame* frame;
    uint32_t colours[256]; // 0 (transparent) for the transparent index and past the table
    bool translucent;
};

void PutRow(void* context, int row, const unsigned char* indices) {
    auto* target = static_cast<FrameTarget*>(context);
    const GifReader::Frame& frame = *target->frame;
    uint32_t* out = target->pixels +
                    static_cast<size_t>(frame.top + row) * static_cast<size_t>(target->stride) + frame.left;
    uint32_t opaque = 0xFF000000u;
    for (int x = 0; x < frame.width; ++x) {
        out[x] = target->colours[indices[x]];
        opaque &= out[x];
    }
    target->translucent = target->translucent || opaque == 0;
}

} // namespace

HBITMAP LoadGifFirstFrame(const BYTE* bytes, size_t length, int* width, int* height, BYTE** bits,
                          bool* translucent) {
    const GifReader::Info info = GifReader::Read(bytes, length);
    if (!GifReader::FitsLimit(info, true))
        return NULL;
    BYTE* pixels = nullptr;
    HBITMAP bitmap = CRenderEngine::CreateBitmap(NULL, info.width, info.height, &pixels);
    if (bitmap == NULL || pixels == nullptr) {
        if (bitmap != NULL)
            ::DeleteObject(bitmap);
        return NULL;
    }
    const GifReader::Frame& frame = info.first;
    FrameTarget target{reinterpret_cast<uint32_t*>(pixels), info.width, &frame, {}, false};
    for (int i = 0; i < frame.paletteSize && i < 256; ++i) {
        const unsigned char* rgb = frame.palette + 3 * i;
        if (i != frame.transparent)
            target.colours[i] = 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
    }
    if (!GifReader::DecodeFrame(bytes, length, frame, PutRow, &target)) {
        ::DeleteObject(bitmap);
        return NULL;
    }
    *width = info.width;
    *height = info.height;
    *bits = pixels;
    // The bitmap starts transparent, so whatever of the screen the frame leaves uncovered stays so.
    *translucent = target.translucent || frame.width != info.width || frame.height != info.height;
    return bitmap;
}

} // namespace SkinUI
