// CPaintManagerUI::LoadImageW: encoded bytes from the resource module, the skin package or a file, decoded
// by stb_image and converted into a premultiplied 32-bit top-down bitmap.
#include "engine/manager/PaintManagerUI.h"

#include "engine/manager/ResourceRead.h"
#include "engine/render/RenderEngine.h"

#include <stb_image.h>

#include <cstdint>
#include <new>

namespace SkinUI {

namespace {

bool WithinImageLimit(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * 4 <=
               kMaxImageBytes;
}

// channel * alpha / 255, remainder dropped, for channel and alpha in 0..255 (exact over that range).
inline uint32_t MulDiv255(uint32_t channel, uint32_t alpha) {
    return (channel * alpha * 0x8081u) >> 23;
}

} // namespace

tagTImageInfo* CPaintManagerUI::LoadImageW(STRINGorID bitmap, LPCWSTR type, DWORD mask) {
    if (bitmap.m_lpstr == nullptr)
        return nullptr;
    const bool byNumber = IS_INTRESOURCE(bitmap.m_lpstr);
    BYTE* bytes = nullptr;
    int length = 0;
    if (type != nullptr && type[0] != 0)
        bytes = ReadResourceBytes(bitmap, type, &length);
    else if (byNumber)
        return nullptr; // a number names a resource, and a resource needs its type
    else if (m_pStrResourceZip.IsEmpty())
        bytes = ReadResourcePathFile(bitmap.m_lpstr, &length);
    else
        bytes = ReadResourceZipEntry(bitmap.m_lpstr, &length);
    if (bytes == nullptr && !byNumber)
        bytes = ReadFileBytes(bitmap.m_lpstr, &length);
    if (bytes == nullptr)
        return nullptr;

    // The header's size is checked before any pixel is decoded, so a hostile image cannot make the
    // decoder allocate past the engine's limit.
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = nullptr;
    if (stbi_info_from_memory(bytes, length, &width, &height, &channels) && WithinImageLimit(width, height))
        pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
    delete[] bytes;
    if (pixels == nullptr)
        return nullptr;
    if (!WithinImageLimit(width, height)) {
        stbi_image_free(pixels);
        return nullptr;
    }

    BYTE* bits = nullptr;
    HBITMAP hBitmap = CRenderEngine::CreateBitmap(NULL, width, height, &bits);
    if (hBitmap == NULL || bits == nullptr) {
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
        stbi_image_free(pixels);
        return nullptr;
    }

    // One branch-free pass (the compiler vectorises it): channel * alpha / 255 is exact for alpha 255 too,
    // so opaque pixels need no special case. The mask, when there is one, is a second pass over the result.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const stbi_uc* src = pixels;
    uint32_t* dst = reinterpret_cast<uint32_t*>(bits);
    uint32_t translucent = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t r = src[4 * i], g = src[4 * i + 1], b = src[4 * i + 2], a = src[4 * i + 3];
        translucent |= a ^ 255u;
        dst[i] = (a << 24) | (MulDiv255(r, a) << 16) | (MulDiv255(g, a) << 8) | MulDiv255(b, a);
    }
    bool hasAlpha = translucent != 0;
    if (mask != 0) {
        for (size_t i = 0; i < count; ++i) {
            if (dst[i] == mask) {
                dst[i] = 0;
                hasAlpha = true;
            }
        }
    }
    stbi_image_free(pixels);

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

} // namespace SkinUI
