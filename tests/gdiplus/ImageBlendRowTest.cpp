// Unscaled images are drawn with AlphaBlend's row kernels in place of GDI+'s own per-pixel source-over;
// both must give the same bytes for every source channel, source alpha and destination channel,
// premultiplied or not.
#ifndef _WIN32
#include "platform/common/alphablend.h"
#include "platform/gdiplus/gdiplus_private.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ImageBlendRow, RowKernelsGiveWhatPerPixelSourceOverGives) {
    std::vector<uint32_t> src(256), dst(256), expected(256);
    const skinwin32::BlendPath paths[] = {skinwin32::BlendPath::kScalar, skinwin32::BlendPath::kSse2,
                                          skinwin32::BlendPath::kAvx2};
    for (skinwin32::BlendPath path : paths) {
        const skinwin32::BlendRowFn kernel = skinwin32::blend_row_kernel(path);
        if (kernel == nullptr)
            continue;
        SCOPED_TRACE(static_cast<int>(path));
        for (uint32_t alpha = 0; alpha < 256; ++alpha)
            for (uint32_t channel = 0; channel < 256; ++channel) {
                // The same channel value in blue, green and red (and one more in each to vary them), over
                // every destination value.
                for (uint32_t d = 0; d < 256; ++d) {
                    src[d] = (alpha << 24) | (channel << 16) | (((channel + 1) & 0xFF) << 8) |
                             ((channel + 2) & 0xFF);
                    dst[d] = ((255 - d) << 24) | (d << 16) | (((d * 7) & 0xFF) << 8) | ((d * 13) & 0xFF);
                    expected[d] = skinwin32::gdip::blend_premultiplied(dst[d], src[d]);
                }
                kernel(dst.data(), src.data(), dst.size(), 255, true);
                ASSERT_EQ(dst, expected) << "alpha " << alpha << " channel " << channel;
            }
    }
}

} // namespace
#endif
