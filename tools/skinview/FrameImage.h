// Frames as skinview handles them: 32-bit pixels as the paint manager's off-screen bitmap holds them
// (blue, green, red, alpha in memory, premultiplied), written to and read from PNG files byte for byte,
// compared pixel by pixel and laid side by side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skinview {

struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, rows top to bottom
};

// The PNG holds the bytes as they are: its red, green, blue and alpha are the pixel's, still
// premultiplied, as the committed golden frames hold them.
bool WriteFramePng(const std::string& path, const FrameImage& frame);
// The size a golden PNG declares in its header, read from its first bytes only. The file is opened
// without waiting and must be a regular file (a FIFO or a device such as /dev/zero is refused at once);
// false with the reason otherwise.
bool ReadPngSize(const std::string& path, int* width, int* height, std::string* error);
// The golden's pixels, once its header's size is known to be the frame's: false with the reason when the
// file is longer than a PNG of width x height can be (twice the pixels' bytes plus 4 MiB; it is then not
// read), declares more than the image limit (imaging/StbImageGuard.h) or does not decode to that size.
bool ReadFramePng(const std::string& path, int width, int height, FrameImage* frame, std::string* error);

struct FrameDifference {
    long long differing = 0; // pixels where some channel differs by more than the tolerance
    int firstX = -1, firstY = -1;
    // The golden's pixels dimmed to a quarter where they agree, opaque red where they differ.
    FrameImage image;
};

// Compares two frames of the same size channel by channel; false when the sizes differ.
bool CompareFrames(const FrameImage& actual, const FrameImage& golden, int tolerance, FrameDifference* out);

// The frames side by side from left to right, with `gap` transparent columns between them.
FrameImage ContactSheet(const std::vector<FrameImage>& frames, int gap);

} // namespace skinview
