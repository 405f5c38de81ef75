// Image loading behind CPaintManagerUI::LoadImageW: encoded bytes from the resource module, the skin package
// or a file, decoded into a premultiplied 32-bit top-down bitmap.
#include "engine/resources/ImageLoad.h"

#include "engine/render/RenderEngine.h"
#include "engine/resources/GifFirstFrame.h"
#include "engine/resources/ResourceRead.h"
#include "imaging/StbImageGuard.h"
#include "imaging/StillImage.h"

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
    else
        bytes = ReadSkinFile(bitmap.m_lpstr, &length, kImageRead);
    if (bytes == nullptr && !byNumber)
        bytes = ReadFileBytes(bitmap.m_lpstr, &length, kImageRead);
    if (bytes == nullptr)
        return nullptr;
    decodesStarted.fetch_add(1, std::memory_order_relaxed);

    // Only PNG, JPEG, BMP and GIF (its first frame) are loaded, each decoded straight into the bitmap. A
    // GIF's first frame is read by the GIF reader both GIF decoders share; the others by the still-image
    // decoder the platform's GDI+ uses too, which checks the size from the header before any pixel is
    // decoded.
    const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    int width = 0, height = 0;
    BYTE* bits = nullptr;
    bool translucent = false;
    if (Imaging::StbImageGuard::FormatOf(bytes, size) == Imaging::StbImageGuard::kGif) {
        HBITMAP hBitmap = LoadGifFirstFrame(bytes, size, &width, &height, &bits, &translucent);
        delete[] bytes;
        if (hBitmap == NULL)
            return nullptr;
        return MakeRecord(hBitmap, width, height, reinterpret_cast<uint32_t*>(bits), translucent, mask);
    }
    HBITMAP hBitmap = NULL;
    auto storage = [&](int w, int h) -> uint32_t* {
        hBitmap = CRenderEngine::CreateBitmap(NULL, w, h, &bits);
        width = w;
        height = h;
        return hBitmap != NULL ? reinterpret_cast<uint32_t*>(bits) : nullptr;
    };
    // The encoded bytes go before the bitmap is made, so they do not add to the decoder's peak.
    auto bytesRead = [&] {
        delete[] bytes;
        bytes = nullptr;
    };
    const bool decoded =
        Imaging::DecodeStill(bytes, size, storage, &translucent, bytesRead) == Imaging::StillStatus::kOk;
    delete[] bytes;
    if (!decoded || bits == nullptr) {
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
        return nullptr;
    }
    return MakeRecord(hBitmap, width, height, reinterpret_cast<uint32_t*>(bits), translucent, mask);
}

unsigned long long GetImageDecodesStarted() {
    return decodesStarted.load(std::memory_order_relaxed);
}

} // namespace SkinUI
