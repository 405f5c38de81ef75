// AlphaBlend's vector row kernels for x86-64: SSE2, which every x86-64 CPU has, and AVX2, compiled for
// its own target and used only when the CPU reports it.
#include "platform/common/alphablend.h"

#if defined(__x86_64__)
#include <immintrin.h>

// Every step is the plain kernel's arithmetic (alphablend.cpp). Products are formed in 16-bit lanes: a
// register of packed pixels splits into its even bytes (blue, red) and its odd bytes (green, alpha), each
// in the low half of a 16-bit lane, and the results are put back together the same way. Nothing leaves
// 0..65535, so wrapping 16-bit arithmetic gives exactly the plain kernel's 32-bit results:
//   c × k and d × (255 − a) are at most 255 × 255 = 65025 (s × k + d × (255 − k) too, as k + 255 − k = 255);
//   the plain kernel's div255(x + 127) is x / 255 rounded to nearest for these x, and so is
//   ((x + 128) × 257) >> 16: one add and one high-half multiply (checked for every x up to 65025 by the
//   tests, which compare every product that can occur);
//   255 − a on a byte is its complement;
//   the source-over sum s + div255(…) clamped to 255 is the unsigned saturating byte add.
// The plain kernel returns an opaque source pixel unchanged; the arithmetic gives the same (255 − 255 = 0
// and div255(127) = 0), so the vector kernels need no such case, and use it (and its twin: a source pixel
// of all zeroes leaves the destination as it is) only to skip whole blocks.

namespace skinwin32 {
namespace {

enum class Mode { kOver, kScaledOver, kMix };

#define SKINWIN32_AVX2 __attribute__((target("avx2")))

// --- SSE2: four pixels -----------------------------------------------------------------------------------

inline __m128i div255_rounded(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

inline __m128i even_bytes(__m128i p) {
    return _mm_and_si128(p, _mm_set1_epi16(0x00FF));
}

inline __m128i odd_bytes(__m128i p) {
    return _mm_srli_epi16(p, 8);
}

inline __m128i join_bytes(__m128i even, __m128i odd) {
    return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

// Source-over of four packed premultiplied pixels s onto d.
inline __m128i over(__m128i s, __m128i d) {
    // 255 − alpha of each pixel in both 16-bit lanes of its 32 bits.
    __m128i inv = _mm_srli_epi32(_mm_xor_si128(s, _mm_set1_epi32(-1)), 24);
    inv = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
    __m128i even = div255_rounded(_mm_mullo_epi16(even_bytes(d), inv));
    __m128i odd = div255_rounded(_mm_mullo_epi16(odd_bytes(d), inv));
    return _mm_adds_epu8(s, join_bytes(even, odd));
}

// Every byte times k / 255, rounded.
inline __m128i scale(__m128i s, __m128i k) {
    return join_bytes(div255_rounded(_mm_mullo_epi16(even_bytes(s), k)),
                      div255_rounded(_mm_mullo_epi16(odd_bytes(s), k)));
}

inline __m128i mix(__m128i s, __m128i d, __m128i k, __m128i inv_k) {
    __m128i even = _mm_add_epi16(_mm_mullo_epi16(even_bytes(s), k), _mm_mullo_epi16(even_bytes(d), inv_k));
    __m128i odd = _mm_add_epi16(_mm_mullo_epi16(odd_bytes(s), k), _mm_mullo_epi16(odd_bytes(d), inv_k));
    return join_bytes(div255_rounded(even), div255_rounded(odd));
}

template <Mode M> inline __m128i blend_pixels(__m128i s, __m128i d, __m128i k, __m128i inv_k) {
    if constexpr (M == Mode::kOver)
        return over(s, d);
    else if constexpr (M == Mode::kScaledOver)
        return over(scale(s, k), d);
    else
        return mix(s, d, k, inv_k);
}

// Whether every pixel of s is all zeroes (blending it leaves the destination as it is) or opaque (blending
// it copies it). Two registers are tested at once, the cost of the test being a fair part of a block.
inline bool all_zero(__m128i s) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF;
}

inline bool all_opaque(__m128i s) {
    return _mm_movemask_epi8(
               _mm_cmpeq_epi32(_mm_or_si128(s, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(-1))) == 0xFFFF;
}

template <Mode M> inline void blend4(uint32_t* dst, const uint32_t* src, __m128i k, __m128i inv_k) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    if (M != Mode::kMix && all_zero(s))
        return;
    if (M == Mode::kOver && all_opaque(s)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
        return;
    }
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), blend_pixels<M>(s, d, k, inv_k));
}

template <Mode M> inline void blend8(uint32_t* dst, const uint32_t* src, __m128i k, __m128i inv_k) {
    __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4));
    if (M != Mode::kMix && all_zero(_mm_or_si128(s0, s1)))
        return;
    if (M == Mode::kOver && all_opaque(_mm_and_si128(s0, s1))) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), s1);
        return;
    }
    __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), blend_pixels<M>(s0, d0, k, inv_k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), blend_pixels<M>(s1, d1, k, inv_k));
}

template <Mode M> void row_sse2(uint32_t* dst, const uint32_t* src, size_t n, uint32_t k) {
    const __m128i kv = _mm_set1_epi16(short(k)), inv_k = _mm_set1_epi16(short(255 - k));
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        blend8<M>(dst + i, src + i, kv, inv_k);
    if (i + 4 <= n) {
        blend4<M>(dst + i, src + i, kv, inv_k);
        i += 4;
    }
    if (i < n)
        blend_row_scalar(dst + i, src + i, n - i, k, M != Mode::kMix);
}

void blend_row_sse2(uint32_t* dst, const uint32_t* src, size_t n, uint32_t k, bool per_pixel) {
    if (per_pixel && k == 255)
        row_sse2<Mode::kOver>(dst, src, n, k);
    else if (per_pixel)
        row_sse2<Mode::kScaledOver>(dst, src, n, k);
    else
        row_sse2<Mode::kMix>(dst, src, n, k);
}

// --- AVX2: eight pixels -----------------------------------------------------------------------------------

SKINWIN32_AVX2 inline __m256i div255_rounded(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

SKINWIN32_AVX2 inline __m256i even_bytes(__m256i p) {
    return _mm256_and_si256(p, _mm256_set1_epi16(0x00FF));
}

SKINWIN32_AVX2 inline __m256i odd_bytes(__m256i p) {
    return _mm256_srli_epi16(p, 8);
}

SKINWIN32_AVX2 inline __m256i join_bytes(__m256i even, __m256i odd) {
    return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

SKINWIN32_AVX2 inline __m256i over(__m256i s, __m256i d) {
    // 255 − alpha of each pixel in both 16-bit lanes of its 32 bits (one in-lane byte shuffle).
    const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, //
                                            3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    __m256i inv = _mm256_shuffle_epi8(_mm256_xor_si256(s, _mm256_set1_epi32(-1)), spread);
    __m256i even = div255_rounded(_mm256_mullo_epi16(even_bytes(d), inv));
    __m256i odd = div255_rounded(_mm256_mullo_epi16(odd_bytes(d), inv));
    return _mm256_adds_epu8(s, join_bytes(even, odd));
}

SKINWIN32_AVX2 inline __m256i scale(__m256i s, __m256i k) {
    return join_bytes(div255_rounded(_mm256_mullo_epi16(even_bytes(s), k)),
                      div255_rounded(_mm256_mullo_epi16(odd_bytes(s), k)));
}

SKINWIN32_AVX2 inline __m256i mix(__m256i s, __m256i d, __m256i k, __m256i inv_k) {
    __m256i even =
        _mm256_add_epi16(_mm256_mullo_epi16(even_bytes(s), k), _mm256_mullo_epi16(even_bytes(d), inv_k));
    __m256i odd =
        _mm256_add_epi16(_mm256_mullo_epi16(odd_bytes(s), k), _mm256_mullo_epi16(odd_bytes(d), inv_k));
    return join_bytes(div255_rounded(even), div255_rounded(odd));
}

template <Mode M>
SKINWIN32_AVX2 inline void blend8_avx2(uint32_t* dst, const uint32_t* src, __m256i k, __m256i inv_k) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    if constexpr (M != Mode::kMix) {
        if (_mm256_testz_si256(s, s))
            return;
    }
    if constexpr (M == Mode::kOver) {
        // testc: every alpha bit is set in s.
        if (_mm256_testc_si256(s, _mm256_set1_epi32(int(0xFF000000u)))) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
            return;
        }
    }
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    __m256i out;
    if constexpr (M == Mode::kOver)
        out = over(s, d);
    else if constexpr (M == Mode::kScaledOver)
        out = over(scale(s, k), d);
    else
        out = mix(s, d, k, inv_k);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
}

template <Mode M> SKINWIN32_AVX2 void row_avx2(uint32_t* dst, const uint32_t* src, size_t n, uint32_t k) {
    const __m256i kv = _mm256_set1_epi16(short(k)), inv_k = _mm256_set1_epi16(short(255 - k));
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        blend8_avx2<M>(dst + i, src + i, kv, inv_k);
    if (i + 4 <= n) {
        blend4<M>(dst + i, src + i, _mm_set1_epi16(short(k)), _mm_set1_epi16(short(255 - k)));
        i += 4;
    }
    if (i < n)
        blend_row_scalar(dst + i, src + i, n - i, k, M != Mode::kMix);
}

SKINWIN32_AVX2 void blend_row_avx2(uint32_t* dst, const uint32_t* src, size_t n, uint32_t k, bool per_pixel) {
    if (per_pixel && k == 255)
        row_avx2<Mode::kOver>(dst, src, n, k);
    else if (per_pixel)
        row_avx2<Mode::kScaledOver>(dst, src, n, k);
    else
        row_avx2<Mode::kMix>(dst, src, n, k);
}

} // namespace

BlendRowFn blend_row_sse2_kernel() {
    return blend_row_sse2;
}

BlendRowFn blend_row_avx2_kernel() {
    // __builtin_cpu_supports also asks the OS whether it saves the 256-bit registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? blend_row_avx2 : nullptr;
}

} // namespace skinwin32

#else

namespace skinwin32 {

BlendRowFn blend_row_sse2_kernel() {
    return nullptr;
}

BlendRowFn blend_row_avx2_kernel() {
    return nullptr;
}

} // namespace skinwin32

#endif
