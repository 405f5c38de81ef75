// Premultiplication of straight RGBA into 32-bit DIB pixels, with an SSE2 path that gives identical bits.
#include "imaging/Premultiply.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace SkinUI::Imaging {

bool PremultiplyRgba(const unsigned char* src, uint32_t* dst, size_t count) {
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
        const uint32_t a = src[4 * i + 3];
        translucent |= a ^ 255u;
        dst[i] = PremultipliedPixel(src[4 * i], src[4 * i + 1], src[4 * i + 2], a);
    }
    return translucent != 0;
}

} // namespace SkinUI::Imaging
