// CPaintManagerUI::LoadImageW: encoded bytes from the resource module, the skin package or a file, decoded
// by stb_image (a GIF by GifFirstFrame.h) and converted into a premultiplied 32-bit top-down bitmap.
#include "engine/manager/PaintManagerUI.h"

#include "engine/manager/GifFirstFrame.h"
#include "engine/manager/ResourceRead.h"
#include "engine/render/RenderEngine.h"
#include "engine/render/StbImageGuard.h"

#include <stb_image.h>

#include <cstdint>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#include <new>

namespace SkinUI {

namespace {

// channel * alpha / 255, remainder dropped, for channel and alpha in 0..255 (exact over that range).
inline uint32_t MulDiv255(uint32_t channel, uint32_t alpha) {
    const uint32_t x = channel * alpha;
    return (x + 1 + (x >> 8)) >> 8;
}

// Converts `count` RGBA pixels into premultiplied BGRA (as 0xAARRGGBB values): each colour channel becomes
// channel * alpha / 255 with the remainder dropped, alpha is copied. Returns whether any alpha was below
// 255. The division is (x + 1 + (x >> 8)) >> 8, exact for every product of two bytes (alpha 255 included,
// so opaque pixels need no special case). SSE2 does four pixels at a time with the same arithmetic, so
// both paths give identical bits; the scalar loop finishes the tail.
bool Premultiply(const stbi_uc* src, uint32_t* dst, size_t count) {
    size_t i = 0;
    uint32_t translucent = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int notOpaque = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i rgba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        __m128i halves[2] = {_mm_unpacklo_epi8(rgba, zero), _mm_unpackhi_epi8(rgba, zero)};
        for (__m128i& h : halves) {
            // Each pixel's alpha into all four of its 16-bit lanes.
            __m128i a = _mm_shufflelo_epi16(h, _MM_SHUFFLE(3, 3, 3, 3));
            a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
            __m128i x = _mm_mullo_epi16(h, a);
            x = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
            // Alpha itself is kept, and red and blue change places.
            x = _mm_or_si128(_mm_andnot_si128(alphaLanes, x), _mm_and_si128(alphaLanes, h));
            x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 0, 1, 2));
            h = _mm_shufflehi_epi16(x, _MM_SHUFFLE(3, 0, 1, 2));
        }
        const __m128i out = _mm_packus_epi16(halves[0], halves[1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
        notOpaque |= _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(out, opaque), opaque)) ^ 0xFFFF;
    }
    translucent = notOpaque != 0 ? 1u : 0u;
#endif
    for (; i < count; ++i) {
        const uint32_t r = src[4 * i], g = src[4 * i + 1], b = src[4 * i + 2], a = src[4 * i + 3];
        translucent |= a ^ 255u;
        dst[i] = (a << 24) | (MulDiv255(r, a) << 16) | (MulDiv255(g, a) << 8) | MulDiv255(b, a);
    }
    return translucent != 0;
}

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

    // A GIF's first frame is decoded straight into its bitmap (GifFirstFrame.h), not by stb_image.
    if (StbImageGuard::FormatOf(bytes, length > 0 ? static_cast<size_t>(length) : 0) == StbImageGuard::kGif) {
        int width = 0, height = 0;
        BYTE* bits = nullptr;
        bool translucent = false;
        HBITMAP hBitmap =
            LoadGifFirstFrame(bytes, static_cast<size_t>(length), &width, &height, &bits, &translucent);
        delete[] bytes;
        if (hBitmap == NULL)
            return nullptr;
        return MakeRecord(hBitmap, width, height, reinterpret_cast<uint32_t*>(bits), translucent, mask);
    }

    // Only PNG, JPEG and BMP reach the decoder: its other readers (PNM, PSD, HDR, TGA, PIC) are not hardened
    // against hostile bytes, so those formats are not loaded at all. The guard also keeps known faults of
    // the three readers away. Then the header's size is checked before any pixel
    // is decoded, so a hostile image cannot make the decoder allocate past the engine's limit.
    using namespace StbImageGuard;
    length =
        static_cast<int>(Prepare(bytes, length > 0 ? static_cast<size_t>(length) : 0, kPng | kJpeg | kBmp));
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = nullptr;
    if (length > 0 && stbi_info_from_memory(bytes, length, &width, &height, &channels) &&
        StbImageGuard::ImageSizeAllowed(width, height))
        pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
    delete[] bytes;
    if (pixels == nullptr)
        return nullptr;
    if (!StbImageGuard::ImageSizeAllowed(width, height)) {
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

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint32_t* dst = reinterpret_cast<uint32_t*>(bits);
    const bool translucent = Premultiply(pixels, dst, count);
    stbi_image_free(pixels);
    return MakeRecord(hBitmap, width, height, dst, translucent, mask);
}

} // namespace SkinUI
