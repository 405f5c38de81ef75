// CPaintManagerUI::LoadImageW: encoded bytes from the resource module, the skin package or a file, decoded
// by stb_image and converted into a premultiplied 32-bit top-down bitmap.
#include "engine/manager/PaintManagerUI.h"

#include "engine/manager/ResourceRead.h"
#include "engine/render/RenderEngine.h"

#include <stb_image.h>

#include <new>

namespace SkinUI {

namespace {

bool WithinImageLimit(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * 4 <=
               kMaxImageBytes;
}

// channel * alpha / 255, remainder dropped, for channel and alpha in 0..255 (exact over that range).
inline unsigned int MulDiv255(unsigned int channel, unsigned int alpha) {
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

    bool hasAlpha = false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const stbi_uc* src = pixels;
    BYTE* dst = bits;
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        unsigned int r = src[0], g = src[1], b = src[2];
        const unsigned int a = src[3];
        if (a < 255) {
            r = MulDiv255(r, a);
            g = MulDiv255(g, a);
            b = MulDiv255(b, a);
            hasAlpha = true;
        }
        const DWORD value = (a << 24) | (r << 16) | (g << 8) | b;
        if (mask != 0 && value == mask) {
            dst[0] = dst[1] = dst[2] = dst[3] = 0;
            hasAlpha = true;
        } else {
            dst[0] = static_cast<BYTE>(b);
            dst[1] = static_cast<BYTE>(g);
            dst[2] = static_cast<BYTE>(r);
            dst[3] = static_cast<BYTE>(a);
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
