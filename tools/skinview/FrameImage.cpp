// Frame files, frame comparison and the contact sheet.
#include "tools/skinview/FrameImage.h"

#include "imaging/StbImageGuard.h"
#include "platform/common/png_write.h"
#include "tools/common/ToolText.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skinview {

bool WriteFramePng(const std::string& path, const FrameImage& frame) {
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    return skinwin32::png_write_bgra(path, frame.pixels.data(), frame.width, frame.height, frame.width,
                                     false);
}

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, then the IHDR chunk's length, type, width and height.
constexpr size_t kPngHeaderBytes = 24;

uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A golden picture is read only from a regular file. Our platform's CreateFileW opens without waiting
// and refuses anything else (a FIFO, a device such as /dev/zero, a folder); on Windows a handle that is
// not a disk file is refused here.
class GoldenFile {
public:
    bool Open(const std::string& path, std::string* error) {
        handle = ::CreateFileW(skinui_tools::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (handle == INVALID_HANDLE_VALUE) {
            *error = "cannot be opened as a regular file";
            return false;
        }
        LARGE_INTEGER length = {};
        bool regular = ::GetFileSizeEx(handle, &length) != FALSE && length.QuadPart >= 0;
#ifdef _WIN32
        regular = regular && ::GetFileType(handle) == FILE_TYPE_DISK;
#endif
        if (!regular) {
            *error = "not a regular file";
            return false;
        }
        size = static_cast<unsigned long long>(length.QuadPart);
        return true;
    }
    ~GoldenFile() {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
    // Exactly `count` bytes from the start, or false.
    bool Read(size_t count, std::vector<unsigned char>* bytes) {
        bytes->resize(count);
        size_t done = 0;
        while (done < count) {
            DWORD got = 0;
            const DWORD ask = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 20));
            if (!::ReadFile(handle, bytes->data() + done, ask, &got, NULL) || got == 0)
                return false;
            done += got;
        }
        return true;
    }

    HANDLE handle = INVALID_HANDLE_VALUE;
    unsigned long long size = 0;
};

} // namespace

bool ReadPngSize(const std::string& path, int* width, int* height, std::string* error) {
    GoldenFile file;
    if (!file.Open(path, error))
        return false;
    std::vector<unsigned char> header;
    if (file.size < kPngHeaderBytes || !file.Read(kPngHeaderBytes, &header) ||
        std::memcmp(header.data(), kPngSignature, sizeof kPngSignature) != 0 ||
        BigEndian32(&header[8]) != 13 || std::memcmp(&header[12], "IHDR", 4) != 0) {
        *error = "not a PNG";
        return false;
    }
    const uint32_t w = BigEndian32(&header[16]), h = BigEndian32(&header[20]);
    // PNG sizes run from 1 to 2^31 - 1 either way. Any other size than the frame's only differs: it is
    // never decoded.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        *error = "not a PNG";
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool ReadFramePng(const std::string& path, int width, int height, FrameImage* frame, std::string* error) {
    GoldenFile file;
    if (!file.Open(path, error))
        return false;
    // However it is compressed, a PNG of these pixels needs no more than twice their bytes plus room
    // for other chunks; a longer file is not read.
    const unsigned long long bound = static_cast<unsigned long long>(width) * height * 4 * 2 + (4u << 20);
    if (file.size > bound) {
        *error = "longer than a PNG of " + std::to_string(width) + "x" + std::to_string(height) + " can be";
        return false;
    }
    std::vector<unsigned char> encoded;
    if (!file.Read(static_cast<size_t>(file.size), &encoded)) {
        *error = "cannot be read";
        return false;
    }
    const size_t length = SkinUI::Imaging::StbImageGuard::Prepare(encoded.data(), encoded.size(),
                                                                  SkinUI::Imaging::StbImageGuard::kPng);
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba =
        length == 0 ? nullptr
                    : stbi_load_from_memory(encoded.data(), static_cast<int>(length), &w, &h, &channels, 4);
    if (rgba == nullptr || w != width || h != height) {
        if (rgba != nullptr)
            stbi_image_free(rgba);
        *error = "not a PNG that can be decoded";
        return false;
    }
    frame->width = w;
    frame->height = h;
    frame->pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < frame->pixels.size(); ++i)
        frame->pixels[i] = static_cast<uint32_t>(rgba[i * 4 + 3]) << 24 |
                           static_cast<uint32_t>(rgba[i * 4]) << 16 |
                           static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    stbi_image_free(rgba);
    return true;
}

bool CompareFrames(const FrameImage& actual, const FrameImage& golden, int tolerance, FrameDifference* out) {
    if (actual.width != golden.width || actual.height != golden.height)
        return false;
    *out = FrameDifference{};
    out->image.width = golden.width;
    out->image.height = golden.height;
    out->image.pixels.resize(golden.pixels.size());
    for (int y = 0; y < golden.height; ++y) {
        for (int x = 0; x < golden.width; ++x) {
            const size_t i = static_cast<size_t>(y) * golden.width + x;
            const uint32_t a = actual.pixels[i], g = golden.pixels[i];
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                 static_cast<int>((g >> shift) & 0xFF)));
            if (worst > tolerance) {
                if (out->differing++ == 0) {
                    out->firstX = x;
                    out->firstY = y;
                }
                out->image.pixels[i] = 0xFFFF0000;
            } else {
                // A quarter of each premultiplied channel, alpha included, stays premultiplied.
                out->image.pixels[i] = (g >> 2) & 0x3F3F3F3F;
            }
        }
    }
    return true;
}

FrameImage ContactSheet(const std::vector<FrameImage>& frames, int gap) {
    FrameImage sheet;
    for (const FrameImage& f : frames) {
        sheet.width += f.width + (sheet.width > 0 ? gap : 0);
        sheet.height = std::max(sheet.height, f.height);
    }
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
    int left = 0;
    for (const FrameImage& f : frames) {
        for (int y = 0; y < f.height; ++y)
            std::copy_n(f.pixels.begin() + static_cast<size_t>(y) * f.width, f.width,
                        sheet.pixels.begin() + static_cast<size_t>(y) * sheet.width + left);
        left += f.width + gap;
    }
    return sheet;
}

} // namespace skinview
