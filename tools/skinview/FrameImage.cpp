// Frame files, frame comparison and the contact sheet.
#include "tools/skinview/FrameImage.h"

#include "imaging/PngFile.h"
#include "tools/common/ToolText.h"

#include <algorithm>
#include <cstdlib>

namespace skinview {

bool WriteFramePng(const std::string& path, const FrameImage& frame) {
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    return SkinUI::Imaging::WritePngPixels(path, frame.pixels.data(), frame.width, frame.height, frame.width,
                                           SkinUI::Imaging::PngAlpha::kStored);
}

namespace {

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
    // Any other size than the frame's only differs: it is never decoded.
    std::vector<unsigned char> header;
    if (file.size < SkinUI::Imaging::kPngHeaderBytes ||
        !file.Read(SkinUI::Imaging::kPngHeaderBytes, &header) ||
        !SkinUI::Imaging::PngHeaderSize(header.data(), header.size(), width, height)) {
        *error = "not a PNG";
        return false;
    }
    return true;
}

bool ReadFramePng(const std::string& path, int width, int height, FrameImage* frame, std::string* error) {
    GoldenFile file;
    if (!file.Open(path, error))
        return false;
    // However it is compressed, a PNG of these pixels needs no more than twice their bytes plus room
    // for other chunks; a longer file is not read.
    if (file.size > SkinUI::Imaging::MaxPngFileBytes(width, height)) {
        *error = "longer than a PNG of " + std::to_string(width) + "x" + std::to_string(height) + " can be";
        return false;
    }
    std::vector<unsigned char> encoded;
    if (!file.Read(static_cast<size_t>(file.size), &encoded)) {
        *error = "cannot be read";
        return false;
    }
    if (!SkinUI::Imaging::DecodePngPixels(encoded.data(), encoded.size(), &frame->width, &frame->height,
                                          &frame->pixels) ||
        frame->width != width || frame->height != height) {
        *error = "not a PNG that can be decoded";
        return false;
    }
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
