// The one limit on decoded image size, for every image decoder on this platform layer (GDI+ images from
// streams; an engine-side loader applies the same figures).
//
// Skins ship strips and backgrounds of a few hundred pixels; a file that declares more than this is
// refused from its header, before any pixel memory is allocated, so that a small crafted file (a PNG or
// GIF header declaring 16384 x 16384, or thousands of frames on a large canvas) costs neither seconds nor
// gigabytes:
//   - width and height each at most kMaxImageSide pixels;
//   - width x height x 4 bytes x frames at most kMaxImageBytes (every frame of an animation is decoded
//     into its own 32-bit picture).
#pragma once
#include <cstdint>

namespace skinwin32 {

constexpr int64_t kMaxImageSide = 16384;
constexpr int64_t kMaxImageBytes = int64_t(256) << 20; // 256 MiB

// True when `frames` decoded 32-bit pictures of width x height fit the limit.
constexpr bool image_size_allowed(int64_t width, int64_t height, int64_t frames = 1) {
    return width > 0 && height > 0 && frames > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height * 4 <= kMaxImageBytes / frames;
}

} // namespace skinwin32
