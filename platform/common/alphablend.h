// AlphaBlend's row kernels, which GDI+ draws images with too: one plain implementation and vector ones that
// must agree with it bit for bit. Provided by gdi32.
#pragma once
#include <cstddef>
#include <cstdint>

namespace skinwin32 {

// The ways a row can be blended. The vector paths exist only on x86-64; which of them the CPU can run is
// decided at run time (blend_path_supported).
enum class BlendPath { kScalar, kSse2, kAvx2 };

// dst[i] = source-over(dst[i], src[i]) for n pixels, with the constant alpha k (0..255); per_pixel is
// AC_SRC_ALPHA. src and dst must not overlap; neither needs any alignment.
using BlendRowFn = void (*)(uint32_t* dst, const uint32_t* src, size_t n, uint32_t k, bool per_pixel);

bool blend_path_supported(BlendPath path);
// The kernel of a path, or null when this build or this CPU cannot run it.
BlendRowFn blend_row_kernel(BlendPath path);

// The path AlphaBlend uses: the fastest supported one unless a benchmark or test chose another.
BlendPath blend_active_path();
// Makes AlphaBlend use `path` (ignored when unsupported); returns the path used before.
BlendPath blend_set_active_path(BlendPath path);

// The plain kernel, the reference every other one reproduces.
void blend_row_scalar(uint32_t* dst, const uint32_t* src, size_t n, uint32_t k, bool per_pixel);
// The vector kernels (alphablend_x86.cpp): null where the build targets no x86-64 or the CPU lacks the
// instructions.
BlendRowFn blend_row_sse2_kernel();
BlendRowFn blend_row_avx2_kernel();

} // namespace skinwin32
