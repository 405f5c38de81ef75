// Images decoded from streams (PNG, GIF and what else the decoder knows), GIF frames and their delays,
// and drawing an image's active frame scaled into a rectangle.
//
// The whole stream is decoded at load time: an animated GIF becomes its composed frames (read and decoded
// by imaging/GifReader.h, as the engine's image loader reads its first frame; composed here), so
// selecting a frame is only an index change. Images past the limit in imaging/StbImageGuard.h are
// refused from their headers with OutOfMemory, as the system's GDI+ answers for images it cannot hold. The
// image still holds a reference on the stream until it is disposed, as the system's GDI+ does, so a
// caller that releases the stream early sees the same lifetime on both.
#include "platform/common/alphablend.h"
#include "platform/gdiplus/gdiplus_private.h"

#include "imaging/GifReader.h"
#include "imaging/StillImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

const GUID FrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
const GUID FrameDimensionPage = {
    0x7462dc86, 0x6180, 0x4c7e, {0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7, 0xa4, 0x83}};

using namespace skinwin32;
using namespace skinwin32::gdip;

namespace {

struct StreamImage : Image {
    IStream* stream = nullptr;
};

StreamImage* as_image(GpImage* image) {
    return is_live(image, Kind::Image) ? static_cast<StreamImage*>(image) : nullptr;
}

// Reads the stream from its current position to its end.
bool read_stream(IStream* stream, std::vector<unsigned char>& bytes) {
    STATSTG stat;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return false;
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ULARGE_INTEGER position;
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position)))
        return false;
    if (position.QuadPart >= stat.cbSize.QuadPart || stat.cbSize.QuadPart - position.QuadPart > 0x7FFFFFFF)
        return false;
    bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart - position.QuadPart));
    ULONG got = 0;
    if (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got)))
        return false;
    bytes.resize(got);
    return !bytes.empty();
}

enum class Decoded { Ok, Unreadable, TooLarge };

// Draws a decoded row of a frame over the picture: transparent pixels leave what is under them.
struct FrameTarget {
    uint32_t* canvas;
    int stride; // pixels per canvas row
    const SkinUI::Imaging::GifReader::Frame* frame;
    uint32_t colours[256]; // 0 for the transparent index and past the colour table
};

void draw_row(void* context, int row, const unsigned char* indices) {
    auto* target = static_cast<FrameTarget*>(context);
    const SkinUI::Imaging::GifReader::Frame& f = *target->frame;
    uint32_t* out =
        target->canvas + static_cast<size_t>(f.top + row) * static_cast<size_t>(target->stride) + f.left;
    for (int x = 0; x < f.width; ++x)
        if (uint32_t c = target->colours[indices[x]])
            out[x] = c;
}

// The frames of a GIF, composed on its logical screen. Which files and frames are pictures, how a frame's
// pixels decode, and the size limit are imaging/GifReader.h's, the engine's image loader's too;
// the file is read through once before any pixel memory is taken. Composition is ours:
//   - the screen starts transparent;
//   - a frame draws every pixel whose index is not its transparent index (and lies in its palette);
//   - before the next frame, disposal 2 fills the frame's rectangle with the screen's background colour
//     (opaque, from the global palette; transparent without one), as the system's GDI+ does, and
//     disposal 3 puts back what the frame's rectangle held before the frame; 0 and 1 leave it;
//   - a graphic control extension applies to the next frame only; a frame without one has delay 0.
// Each frame is composed in its own picture, a copy of the one before, so the pictures plus the saved
// rectangle for disposal 3 are all the pixel memory taken (what GifReader::FitsLimit counts). A frame
// whose data does not decode ends the animation with the frames before it (no frame at all: unreadable).
Decoded decode_gif(const std::vector<unsigned char>& bytes, Image* image) {
    namespace gif_reader = SkinUI::Imaging::GifReader;
    const gif_reader::Info info = gif_reader::Read(bytes.data(), bytes.size());
    if (info.verdict != gif_reader::Verdict::Ok)
        return Decoded::Unreadable;
    if (!gif_reader::FitsLimit(info, false))
        return Decoded::TooLarge;
    std::vector<gif_reader::Frame> frames;
    gif_reader::Read(bytes.data(), bytes.size(), &frames);
    const int w = info.width, h = info.height;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);

    image->frames.reserve(frames.size());
    std::vector<uint32_t> saved; // the rectangle of a disposal-3 frame as it was before the frame
    for (size_t k = 0; k < frames.size(); ++k) {
        const gif_reader::Frame& f = frames[k];
        // The previous frame's disposal, then this frame over what remains.
        std::vector<uint32_t> canvas;
        if (k == 0) {
            canvas.assign(count, 0);
        } else {
            canvas = image->frames.back();
            const gif_reader::Frame& p = frames[k - 1];
            for (int y = p.top; y < p.top + p.height; ++y) {
                uint32_t* row = canvas.data() + static_cast<size_t>(y) * w + p.left;
                if (p.disposal == 2)
                    std::fill_n(row, p.width, info.background);
                else if (p.disposal == 3 && !saved.empty())
                    std::copy_n(saved.data() + static_cast<size_t>(y - p.top) * p.width, p.width, row);
            }
        }
        saved.clear();
        if (f.disposal == 3 && k + 1 < frames.size()) {
            saved.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
            for (int y = 0; y < f.height; ++y)
                std::copy_n(canvas.data() + static_cast<size_t>(f.top + y) * w + f.left, f.width,
                            saved.data() + static_cast<size_t>(y) * f.width);
        }

        FrameTarget target{canvas.data(), w, &f, {}};
        for (int i = 0; i < f.paletteSize && i < 256; ++i) {
            const unsigned char* rgb = f.palette + 3 * i;
            if (i != f.transparent)
                target.colours[i] = 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
        }
        if (!gif_reader::DecodeFrame(bytes.data(), bytes.size(), f, draw_row, &target))
            break;
        image->frames.push_back(std::move(canvas));
        image->delays.push_back(static_cast<uint32_t>(f.delay));
    }
    if (image->frames.empty())
        return Decoded::Unreadable;
    image->width = w;
    image->height = h;
    image->animated = true;
    return Decoded::Ok;
}

// Still images: the formats of the system's GDI+ that we decode (PNG, JPEG, BMP), by the decoder the
// engine's image loader uses too (imaging/StillImage.h), which refuses an image past the limit from its
// header. The bytes are ours to mend in place.
Decoded decode_still(std::vector<unsigned char>& bytes, Image* image) {
    namespace imaging = SkinUI::Imaging;
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    auto storage = [&](int width, int height) {
        w = width;
        h = height;
        frame.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        return frame.data();
    };
    switch (imaging::DecodeStill(bytes.data(), bytes.size(), storage)) {
    case imaging::StillStatus::kOk:
        break;
    case imaging::StillStatus::kTooLarge:
        return Decoded::TooLarge;
    default:
        return Decoded::Unreadable;
    }
    image->frames.push_back(std::move(frame));
    image->width = w;
    image->height = h;
    return Decoded::Ok;
}

Decoded decode(std::vector<unsigned char>& bytes, Image* image) {
    bool gif = bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
    return gif ? decode_gif(bytes, image) : decode_still(bytes, image);
}

const GUID& dimension_of(const Image* image) {
    return image->animated ? FrameDimensionTime : FrameDimensionPage;
}

} // namespace

GpStatus WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    if (!stream || !image)
        return InvalidParameter;
    *image = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    std::vector<unsigned char> bytes;
    if (!read_stream(stream, bytes))
        return OutOfMemory; // the system's answer for unreadable or empty data
    auto* img = new StreamImage;
    if (decode(bytes, img) != Decoded::Ok) {
        delete img;
        return OutOfMemory;
    }
    stream->AddRef();
    img->stream = stream;
    register_object(static_cast<GpImage*>(img), Kind::Image);
    *image = img;
    return Ok;
}

GpStatus WINAPI GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) {
    return GdipLoadImageFromStream(stream, image);
}

GpStatus WINAPI GdipDisposeImage(GpImage* image) {
    StreamImage* img = as_image(image);
    if (!img)
        return InvalidParameter;
    unregister_object(static_cast<GpImage*>(img));
    if (img->stream)
        img->stream->Release();
    delete img;
    return Ok;
}

GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width) {
    StreamImage* img = as_image(image);
    if (!img || !width)
        return InvalidParameter;
    *width = static_cast<UINT>(img->width);
    return Ok;
}

GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height) {
    StreamImage* img = as_image(image);
    if (!img || !height)
        return InvalidParameter;
    *height = static_cast<UINT>(img->height);
    return Ok;
}

GpStatus WINAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
    StreamImage* img = as_image(image);
    if (!img || !count)
        return InvalidParameter;
    *count = 1;
    return Ok;
}

GpStatus WINAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensions, UINT count) {
    StreamImage* img = as_image(image);
    if (!img || !dimensions || count != 1)
        return InvalidParameter;
    dimensions[0] = dimension_of(img);
    return Ok;
}

GpStatus WINAPI GdipImageGetFrameCount(GpImage* image, const GUID* dimension, UINT* count) {
    StreamImage* img = as_image(image);
    if (!img || !dimension || !count)
        return InvalidParameter;
    if (*dimension != dimension_of(img))
        return InvalidParameter;
    *count = static_cast<UINT>(img->frames.size());
    return Ok;
}

GpStatus WINAPI GdipImageSelectActiveFrame(GpImage* image, const GUID* dimension, UINT index) {
    StreamImage* img = as_image(image);
    if (!img || !dimension)
        return InvalidParameter;
    if (*dimension != dimension_of(img) || index >= img->frames.size())
        return InvalidParameter;
    img->active = index;
    return Ok;
}

GpStatus WINAPI GdipGetPropertyItemSize(GpImage* image, PROPID id, UINT* size) {
    StreamImage* img = as_image(image);
    if (!img || !size)
        return InvalidParameter;
    if (id != PropertyTagFrameDelay || !img->animated)
        return PropertyNotFound;
    *size = static_cast<UINT>(sizeof(PropertyItem) + img->delays.size() * sizeof(uint32_t));
    return Ok;
}

// The item and its value share the caller's block: the value follows the record.
GpStatus WINAPI GdipGetPropertyItem(GpImage* image, PROPID id, UINT size, PropertyItem* item) {
    StreamImage* img = as_image(image);
    if (!img || !item)
        return InvalidParameter;
    if (id != PropertyTagFrameDelay || !img->animated)
        return PropertyNotFound;
    size_t valueBytes = img->delays.size() * sizeof(uint32_t);
    if (size != sizeof(PropertyItem) + valueBytes)
        return InvalidParameter;
    item->id = id;
    item->length = static_cast<ULONG>(valueBytes);
    item->type = PropertyTagTypeLong;
    item->value = reinterpret_cast<unsigned char*>(item) + sizeof(PropertyItem);
    std::memcpy(item->value, img->delays.data(), valueBytes);
    return Ok;
}

// The active frame scaled into the destination rectangle. Each destination pixel centre maps back into
// the source and takes the bilinear mix of the four nearest source pixels (edges clamped), so a 1:1
// draw copies pixels exactly; the result is blended source-over.
GpStatus WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                  REAL height) {
    StreamImage* img = as_image(image);
    if (!is_live(graphics, Kind::Graphics) || !img)
        return InvalidParameter;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return InvalidParameter;
    auto* g = static_cast<Graphics*>(graphics);
    const Surface& s = g->surface;
    if (width < 0 || height < 0)
        GDIP_FIXME_ONCE("mirrored image drawing (negative width or height) draws nothing");
    if (!s.pixels || width <= 0 || height <= 0 || img->frames.empty())
        return Ok;
    const std::vector<uint32_t>& src = img->frames[std::min<size_t>(img->active, img->frames.size() - 1)];
    double dx0 = x + g->origin.x, dy0 = y + g->origin.y;
    int left = pixel_clamp(std::floor(dx0 + 0.5)), top = pixel_clamp(std::floor(dy0 + 0.5));
    int right = pixel_clamp(std::floor(dx0 + width + 0.5)),
        bottom = pixel_clamp(std::floor(dy0 + height + 0.5));
    double sx = img->width / static_cast<double>(width), sy = img->height / static_cast<double>(height);
    bool identity = right - left == img->width && bottom - top == img->height;
    // Unscaled rows are source-over of premultiplied pixels, which AlphaBlend's row kernels compute to the
    // same bytes as blend_premultiplied.
    const skinwin32::BlendRowFn blendRow =
        identity ? skinwin32::blend_row_kernel(skinwin32::blend_active_path()) : nullptr;
    for (const RECT& c : g->clip) {
        int l = std::max<int>(left, c.left), r = std::min<int>(right, c.right);
        int t = std::max<int>(top, c.top), b = std::min<int>(bottom, c.bottom);
        for (int row = t; row < b && l < r; ++row) {
            uint32_t* out = s.pixels + static_cast<size_t>(row) * s.stride;
            if (identity) {
                const uint32_t* in = src.data() + static_cast<size_t>(row - top) * img->width + (l - left);
                blendRow(out + l, in, static_cast<size_t>(r - l), 255, true);
                continue;
            }
            double v = (row + 0.5 - dy0) * sy - 0.5;
            v = std::clamp(v, 0.0, img->height - 1.0);
            int v0 = static_cast<int>(v), v1 = std::min(v0 + 1, img->height - 1);
            uint32_t fv = static_cast<uint32_t>((v - v0) * 256);
            for (int col = l; col < r; ++col) {
                double u = (col + 0.5 - dx0) * sx - 0.5;
                u = std::clamp(u, 0.0, img->width - 1.0);
                int u0 = static_cast<int>(u), u1 = std::min(u0 + 1, img->width - 1);
                uint32_t fu = static_cast<uint32_t>((u - u0) * 256);
                uint32_t p00 = src[static_cast<size_t>(v0) * img->width + u0];
                uint32_t p01 = src[static_cast<size_t>(v0) * img->width + u1];
                uint32_t p10 = src[static_cast<size_t>(v1) * img->width + u0];
                uint32_t p11 = src[static_cast<size_t>(v1) * img->width + u1];
                uint32_t mixed = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    uint32_t top0 = ((p00 >> shift) & 0xFF) * (256 - fu) + ((p01 >> shift) & 0xFF) * fu;
                    uint32_t bot0 = ((p10 >> shift) & 0xFF) * (256 - fu) + ((p11 >> shift) & 0xFF) * fu;
                    uint32_t value = (top0 * (256 - fv) + bot0 * fv + 32768) >> 16;
                    mixed |= std::min<uint32_t>(value, 255) << shift;
                }
                out[col] = blend_premultiplied(out[col], mixed);
            }
        }
    }
    return Ok;
}

GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                   INT height) {
    return GdipDrawImageRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                             static_cast<REAL>(width), static_cast<REAL>(height));
}
