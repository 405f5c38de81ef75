// Image loading behind CPaintManagerUI::LoadImageW: encoded bytes from the resource module, the skin package
// or a file, decoded into a premultiplied 32-bit top-down bitmap.
#include "engine/resources/ImageLoad.h"

#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"
#include "engine/resources/GifFirstFrame.h"
#include "engine/resources/ResourceRead.h"
#include "imaging/PngDecode.h"
#include "imaging/Premultiply.h"
#include "imaging/StbImageGuard.h"

#include <stb_image.h>

#include <atomic>
#include <cstdint>
#include <new>

namespace SkinUI {

namespace {

std::atomic<unsigned long long> decodesStarted{0};

// The record for a decoded bitmap: pixels equal to the mask colour (compared after premultiplication)
// become transparent. NULL, with the bitmap deleted, when the record cannot be had.
tagTImageInfo* MakeRecord(HBITMAP hBitmap, int width, int height, uint32_t* dst, bool translucent,
                          DWORD mask) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    bool hasAlpha = translucent;
    if (mask != 0) {
        for (size_t i = 0; i < count; ++i) {
            if (dst[i] == mask) {
                dst[i] = 0;
                hasAlpha = true;
            }
        }
    }
    auto* image = new (std::nothrow) tagTImageInfo;
    if (image == nullptr) {
        ::DeleteObject(hBitmap);
        return nullptr;
    }
    image->hBmp = hBitmap;
    image->cxImage = width;
    image->cyImage = height;
    image->bHasAlpha = hasAlpha;
    return image;
}

} // namespace

tagTImageInfo* LoadImageRecord(STRINGorID bitmap, LPCWSTR type, DWORD mask) {
    if (bitmap.m_lpstr == nullptr)
        return nullptr;
    const bool byNumber = IS_INTRESOURCE(bitmap.m_lpstr);
    BYTE* bytes = nullptr;
    int length = 0;
    if (type != nullptr && type[0] != 0)
        bytes = ReadResourceBytes(bitmap, type, &length, kImageRead);
    else if (byNumber)
        return nullptr; // a number names a resource, and a resource needs its type
    else if (CPaintManagerUI::GetResourceZip().IsEmpty())
        bytes = ReadResourcePathFile(bitmap.m_lpstr, &length, kImageRead);
    else
        bytes = ReadResourceZipEntry(bitmap.m_lpstr, &length, kImageRead);
    if (bytes == nullptr && !byNumber)
        bytes = ReadFileBytes(bitmap.m_lpstr, &length, kImageRead);
    if (bytes == nullptr)
        return nullptr;
    decodesStarted.fetch_add(1, std::memory_order_relaxed);

    // Only PNG, JPEG, BMP and GIF (its first frame) are loaded. PNG has a decoder of our own and a GIF's
    // first frame is read by the GIF reader both GIF decoders share; both write straight into the bitmap,
    // so the peak is the bitmap itself. JPEG and BMP go to stb_image, whose other readers (PNM, PSD, HDR,
    // TGA, PIC) are not hardened against hostile bytes, behind the guard that also keeps known faults of
    // those readers away; there the header's size is checked before any pixel is decoded, against the limit
    // shared out over the decoder's own buffers and the bitmap, so a hostile image cannot make the decoder
    // allocate past the engine's limit.
    using namespace StbImageGuard;
    const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    int width = 0, height = 0;
    if (FormatOf(bytes, size) == kGif) {
        BYTE* bits = nullptr;
        bool translucent = false;
        HBITMAP hBitmap = LoadGifFirstFrame(bytes, size, &width, &height, &bits, &translucent);
        delete[] bytes;
        if (hBitmap == NULL)
            return nullptr;
        return MakeRecord(hBitmap, width, height, reinterpret_cast<uint32_t*>(bits), translucent, mask);
    }
    BYTE* bits = nullptr;
    HBITMAP hBitmap = NULL;
    bool translucent = false;
    if (FormatOf(bytes, size) == kPng) {
        auto storage = [&](int w, int h) -> uint32_t* {
            hBitmap = CRenderEngine::CreateBitmap(NULL, w, h, &bits);
            width = w;
            height = h;
            return hBitmap != NULL ? reinterpret_cast<uint32_t*>(bits) : nullptr;
        };
        const bool decoded =
            Imaging::DecodePng(bytes, size, storage, &translucent) == Imaging::PngStatus::kOk;
        delete[] bytes;
        if (!decoded || bits == nullptr) {
            if (hBitmap != NULL)
                ::DeleteObject(hBitmap);
            return nullptr;
        }
    } else {
        const long long pictures = PeakPictures(FormatOf(bytes, size));
        length = static_cast<int>(Prepare(bytes, size, kJpeg | kBmp));
        int channels = 0;
        stbi_uc* pixels = nullptr;
        if (length > 0 && stbi_info_from_memory(bytes, length, &width, &height, &channels) &&
            ImageSizeAllowed(width, height, pictures))
            pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
        delete[] bytes;
        if (pixels == nullptr)
            return nullptr;
        if (ImageSizeAllowed(width, height, pictures))
            hBitmap = CRenderEngine::CreateBitmap(NULL, width, height, &bits);
        if (hBitmap == NULL || bits == nullptr) {
            if (hBitmap != NULL)
                ::DeleteObject(hBitmap);
            stbi_image_free(pixels);
            return nullptr;
        }
        translucent = Imaging::PremultiplyRgba(pixels, reinterpret_cast<uint32_t*>(bits),
                                               static_cast<size_t>(width) * static_cast<size_t>(height));
        stbi_image_free(pixels);
    }

    return MakeRecord(hBitmap, width, height, reinterpret_cast<uint32_t*>(bits), translucent, mask);
}

unsigned long long GetImageDecodesStarted() {
    return decodesStarted.load(std::memory_order_relaxed);
}

} // namespace SkinUI
