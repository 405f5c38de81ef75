// AlphaBlend's arithmetic over every input that matters: the public call against rounding to nearest on
// both targets, and (natively) each vector kernel against the plain one, bit for bit.
#include "tests/gdi32/GdiTestSurface.h"

#ifndef _WIN32
#include "platform/common/alphablend.h"
#endif

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

uint32_t channel(uint32_t p, int c) {
    return (p >> (8 * c)) & 0xFF;
}

// Rounded division by 255 the obvious way: the oracle, kept apart from the tricks the kernels use.
uint32_t round255(uint32_t x) {
    return (x + 127) / 255;
}

// What Windows computes, rounding every division by 255 to nearest: the source scaled by the constant alpha,
// then source-over on premultiplied values with a saturating sum (reachable only when a colour channel
// exceeds alpha); without AC_SRC_ALPHA a plain mix of all four bytes.
uint32_t expected_blend(uint32_t d, uint32_t s, uint32_t k, bool per_pixel) {
    uint32_t out = 0;
    if (per_pixel) {
        uint32_t scaled[4];
        for (int c = 0; c < 4; ++c)
            scaled[c] = round255(channel(s, c) * k);
        for (int c = 0; c < 4; ++c) {
            uint32_t v = scaled[c] + round255(channel(d, c) * (255 - scaled[3]));
            out |= (v > 255 ? 255 : v) << (8 * c);
        }
    } else {
        for (int c = 0; c < 4; ++c)
            out |= round255(channel(s, c) * k + channel(d, c) * (255 - k)) << (8 * c);
    }
    return out;
}

// Every (source channel, source alpha, destination channel) triple at full constant alpha, as one row per
// source alpha: each of a pixel's three colour channels carries one (source, destination) pair, so the
// 65536 pairs of a row fill 21846 pixels. The destination alpha walks 0..255 along the row, which covers
// every (source alpha, destination alpha) pair of the alpha byte as well. With `max_channel` below 255
// only source channels up to it are made (premultiplied sources: up to the alpha).
constexpr int kTripleRow = 21846;

int triple_row(int alpha, int max_channel, std::vector<uint32_t>& src, std::vector<uint32_t>& dst) {
    const int pairs = (max_channel + 1) * 256;
    const int n = std::max((pairs + 2) / 3, 256);
    src.resize(size_t(n));
    dst.resize(size_t(n));
    for (int p = 0; p < n; ++p) {
        uint32_t s = uint32_t(alpha) << 24, d = uint32_t(p & 0xFF) << 24;
        for (int c = 0; c < 3; ++c) {
            uint32_t pair = uint32_t((3 * p + c) % pairs);
            s |= (pair >> 8) << (8 * c);
            d |= (pair & 0xFF) << (8 * c);
        }
        src[size_t(p)] = s;
        dst[size_t(p)] = d;
    }
    return n;
}

bool premultiplied(uint32_t p) {
    uint32_t a = channel(p, 3);
    return channel(p, 0) <= a && channel(p, 1) <= a && channel(p, 2) <= a;
}

// A source colour channel above its alpha is no valid premultiplied pixel. Our layer defines the result
// (the saturating sum); Windows does not, and Wine's results even carry from one channel into the next,
// so on Windows the public call is checked on premultiplied sources only.
#ifdef _WIN32
constexpr bool kOnlyPremultipliedDefined = true;
#else
constexpr bool kOnlyPremultipliedDefined = false;
#endif

// A deterministic spread of pixels for the constant-alpha sweeps: runs of fully transparent and fully
// opaque sources (the blocks vector kernels may skip or copy), a run mixing the two, then every source
// alpha with colour channels at alpha, at a scattered value below it and at an arbitrary value (possibly
// above it), onto scattered destinations.
struct Spread {
    std::vector<uint32_t> src, dst;
};

Spread spread_rows(int alpha_repeats) {
    Spread s;
    uint32_t h = 0x12345678;
    auto next = [&h] {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        return h;
    };
    for (int i = 0; i < 48; ++i) {
        uint32_t opaque = 0xFF000000u | (next() & 0xFFFFFF);
        s.src.push_back(i < 16 ? 0 : i < 32 ? opaque : (i & 1 ? opaque : 0));
        s.dst.push_back(next());
    }
    for (int r = 0; r < alpha_repeats; ++r) {
        for (uint32_t a = 0; a < 256; ++a) {
            uint32_t below = a ? next() % (a + 1) : 0;
            s.src.push_back(a << 24 | (next() & 0xFF) << 16 | below << 8 | a);
            s.dst.push_back(next());
        }
    }
    return s;
}

std::string hex(uint32_t v) {
    std::ostringstream o;
    o << std::hex << v;
    return o.str();
}

std::string describe(uint32_t d, uint32_t s, uint32_t k, bool per_pixel) {
    std::ostringstream o;
    o << std::hex << "source " << s << " onto " << d << std::dec << " constant " << k
      << (per_pixel ? " per-pixel" : " constant-only");
    return o.str();
}

// A 1-pixel-high surface wider than the row, so the blend can start at any offset.
constexpr int kSlack = 9;

TEST(AlphaBlendArithmetic, EveryTripleAtFullConstant_RoundsToNearest) {
    GdiSurface src(kTripleRow + kSlack, 1), dst(kTripleRow + kSlack, 1);
    std::vector<uint32_t> s, d, want;
    const BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (int alpha = 0; alpha < 256; ++alpha) {
        const int n = triple_row(alpha, kOnlyPremultipliedDefined ? alpha : 255, s, d);
        // Start source and destination at different offsets so both are unaligned in varying ways.
        int sx = alpha % kSlack, dx = (alpha * 5 + 3) % kSlack;
        std::memcpy(&src.at(sx, 0), s.data(), s.size() * 4);
        std::memcpy(&dst.at(dx, 0), d.data(), d.size() * 4);
        ASSERT_TRUE(AlphaBlend(dst.dc, dx, 0, n, 1, src.dc, sx, 0, n, 1, bf));
        want.resize(size_t(n));
        for (size_t p = 0; p < want.size(); ++p)
            want[p] = expected_blend(d[p], s[p], 255, true);
        if (std::memcmp(&dst.at(dx, 0), want.data(), want.size() * 4) == 0)
            continue;
        for (size_t p = 0; p < want.size(); ++p) {
            uint32_t got = dst.at(dx + int(p), 0);
            ASSERT_TRUE(got == want[p])
                << describe(d[p], s[p], 255, true) << ": got " << hex(got) << ", want " << hex(want[p]);
        }
    }
}

TEST(AlphaBlendArithmetic, EveryConstantAlphaWidthAndOffset_RoundsToNearest) {
    const Spread spread = spread_rows(1);
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 303};
    const int n_widths = int(sizeof(widths) / sizeof(widths[0]));
    const int cap = int(spread.src.size());
    GdiSurface src(cap + kSlack, 1), dst(cap + kSlack, 1);
    for (int per_pixel = 0; per_pixel < 2; ++per_pixel) {
        for (int k = 0; k < 256; ++k) {
            // Each constant takes its own width and offsets and its own window of the spread.
            int w = widths[(k + per_pixel) % n_widths];
            int first = (k * 41) % (cap - w + 1);
            int sx = k % kSlack, dx = (k / kSlack + per_pixel) % kSlack;
            for (int i = 0; i < w; ++i) {
                src.at(sx + i, 0) = spread.src[size_t(first + i)];
                dst.at(dx + i, 0) = spread.dst[size_t(first + i)];
            }
            BLENDFUNCTION bf{AC_SRC_OVER, 0, BYTE(k), BYTE(per_pixel ? AC_SRC_ALPHA : 0)};
            ASSERT_TRUE(AlphaBlend(dst.dc, dx, 0, w, 1, src.dc, sx, 0, w, 1, bf));
            for (int i = 0; i < w; ++i) {
                uint32_t s = spread.src[size_t(first + i)], d = spread.dst[size_t(first + i)];
                if (per_pixel && kOnlyPremultipliedDefined && !premultiplied(s))
                    continue;
                uint32_t got = dst.at(dx + i, 0), want = expected_blend(d, s, uint32_t(k), per_pixel);
                ASSERT_TRUE(got == want) << describe(d, s, uint32_t(k), per_pixel) << ", width " << w
                                         << " at " << i << ": got " << hex(got) << ", want " << hex(want);
            }
        }
    }
}

#ifndef _WIN32

using skinwin32::BlendPath;
using skinwin32::BlendRowFn;

struct VectorPath {
    BlendPath path;
    const char* name;
};
const VectorPath kVectorPaths[] = {{BlendPath::kSse2, "SSE2"}, {BlendPath::kAvx2, "AVX2"}};

// The first pixel where a vector kernel's row differs from the plain kernel's, with its inputs.
::testing::AssertionResult RowsEqual(const char* path, const std::vector<uint32_t>& src,
                                     const std::vector<uint32_t>& dst, const uint32_t* plain,
                                     const uint32_t* vector, size_t n, uint32_t k, bool per_pixel) {
    for (size_t i = 0; i < n; ++i) {
        if (plain[i] != vector[i]) {
            std::ostringstream o;
            o << path << ": " << describe(dst[i], src[i], k, per_pixel) << " at " << i << ": plain "
              << std::hex << plain[i] << ", vector " << vector[i];
            return ::testing::AssertionFailure() << o.str();
        }
    }
    return ::testing::AssertionSuccess();
}

// Runs the plain kernel and every vector kernel the CPU has over one row and compares them. The vector
// kernels start at every offset 0..7 in turn, so their blocks and tails fall differently on each call.
void CompareKernels(const std::vector<uint32_t>& src, const std::vector<uint32_t>& dst, uint32_t k,
                    bool per_pixel, int offset) {
    const size_t n = src.size();
    std::vector<uint32_t> plain = dst;
    skinwin32::blend_row_scalar(plain.data(), src.data(), n, k, per_pixel);
    std::vector<uint32_t> shifted_src(n + 8), out(n + 8);
    std::memcpy(shifted_src.data() + offset, src.data(), n * 4);
    for (const VectorPath& v : kVectorPaths) {
        BlendRowFn kernel = skinwin32::blend_row_kernel(v.path);
        if (!kernel)
            continue;
        std::memcpy(out.data() + offset, dst.data(), n * 4);
        kernel(out.data() + offset, shifted_src.data() + offset, n, k, per_pixel);
        ASSERT_TRUE(RowsEqual(v.name, src, dst, plain.data(), out.data() + offset, n, k, per_pixel));
    }
}

TEST(AlphaBlendKernels, EveryTripleAtFullConstant_VectorMatchesPlain) {
    std::vector<uint32_t> src, dst;
    for (int alpha = 0; alpha < 256; ++alpha) {
        triple_row(alpha, 255, src, dst);
        ASSERT_NO_FATAL_FAILURE(CompareKernels(src, dst, 255, true, alpha % 8));
    }
}

TEST(AlphaBlendKernels, EveryConstantAlpha_VectorMatchesPlain) {
    const Spread spread = spread_rows(8);
    for (int per_pixel = 0; per_pixel < 2; ++per_pixel)
        for (uint32_t k = 0; k < 256; ++k)
            ASSERT_NO_FATAL_FAILURE(CompareKernels(spread.src, spread.dst, k, per_pixel != 0, int(k % 8)));
}

// The comparisons above skip what the CPU cannot run: make sure that is only what it lacks, and that
// AlphaBlend runs the fastest path it has.
TEST(AlphaBlendKernels, VectorPathsFollowTheCpu_AndTheFastestIsActive) {
    EXPECT_TRUE(skinwin32::blend_path_supported(BlendPath::kScalar));
#if defined(__x86_64__)
    const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    EXPECT_TRUE(skinwin32::blend_path_supported(BlendPath::kSse2));
    EXPECT_EQ(skinwin32::blend_path_supported(BlendPath::kAvx2), avx2);
    EXPECT_EQ(skinwin32::blend_active_path(), avx2 ? BlendPath::kAvx2 : BlendPath::kSse2);
#else
    EXPECT_EQ(skinwin32::blend_active_path(), BlendPath::kScalar);
#endif
}

// Through the public call, every path draws what the plain one draws: stretched rows (gathered before
// blending), clipped rows that start mid-surface, and a sub-rectangle of a larger source.
TEST(AlphaBlendKernels, PublicCall_EveryPathDrawsLikePlain) {
    struct Case {
        const char* name;
        int x, y, w, h, sx, sy, sw, sh;
        bool clip;
    } cases[] = {
        {"unstretched", 3, 1, 37, 5, 2, 3, 37, 5, false}, {"wider", 0, 0, 45, 4, 1, 1, 19, 4, false},
        {"narrower", 1, 2, 13, 6, 0, 0, 40, 3, false},    {"clipped", -5, -2, 47, 12, 0, 0, 47, 12, true},
        {"one column", 7, 0, 1, 9, 30, 2, 1, 9, false},
    };
    const Spread spread = spread_rows(3);
    const BYTE constants[] = {255, 254, 128, 1, 0};
    // Puts the path the process chose back even when an assertion ends the test early.
    struct RestorePath {
        BlendPath before = skinwin32::blend_active_path();
        ~RestorePath() { skinwin32::blend_set_active_path(before); }
    } restore;
    constexpr int kW = 48, kH = 16;
    for (const Case& c : cases) {
        for (int per_pixel = 0; per_pixel < 2; ++per_pixel) {
            for (BYTE k : constants) {
                const BLENDFUNCTION bf{AC_SRC_OVER, 0, k, BYTE(per_pixel ? AC_SRC_ALPHA : 0)};
                GdiSurface src(kW, kH);
                std::memcpy(src.bits, spread.src.data(), kW * kH * 4);
                auto draw = [&](GdiSurface& dst, BlendPath path) {
                    std::memcpy(dst.bits, spread.dst.data(), kW * kH * 4);
                    skinwin32::blend_set_active_path(path);
                    if (c.clip) {
                        HRGN rgn = CreateRectRgn(3, 1, 40, 7);
                        SelectClipRgn(dst.dc, rgn);
                        DeleteObject(rgn);
                    }
                    return AlphaBlend(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, bf);
                };
                GdiSurface plain(kW, kH), fast(kW, kH);
                ASSERT_TRUE(draw(plain, BlendPath::kScalar)) << c.name;
                for (const VectorPath& v : kVectorPaths) {
                    if (!skinwin32::blend_path_supported(v.path))
                        continue;
                    ASSERT_TRUE(draw(fast, v.path)) << c.name;
                    EXPECT_EQ(std::memcmp(fast.bits, plain.bits, kW * kH * 4), 0)
                        << v.name << " " << c.name << " constant " << int(k) << " per-pixel " << per_pixel;
                }
            }
        }
    }
}

#endif

} // namespace
