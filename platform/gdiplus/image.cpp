// Images decoded from streams (PNG, GIF and what else the decoder knows), GIF frames and their delays,
// and drawing an image's active frame scaled into a rectangle.
//
// The whole stream is decoded at load time: an animated GIF becomes its composed frames (the decoder
// applies each frame's disposal and transparency), so selecting a frame is only an index change. The
// image still holds a reference on the stream until it is disposed, as the system's GDI+ does, so a
// caller that releases the stream early sees the same lifetime on both.
#include "platform/gdiplus/gdiplus_private.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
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

std::vector<uint32_t> premultiply(const unsigned char* rgba, size_t count) {
    std::vector<uint32_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2], a = rgba[4 * i + 3];
        if (a != 255) {
            r = div255(r * a);
            g = div255(g * a);
            b = div255(b * a);
        }
        out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return out;
}

// The team's one image-size limit, the same numbers the engine's image loader applies: at most 16384
// pixels a side and 256 MiB of decoded 32-bit pixels (per frame). It is checked on the header before any
// pixel is decoded, so a hostile stream cannot make the decoder allocate past it.
constexpr int kMaxImageSide = 16384;
constexpr unsigned long long kMaxImageBytes = 256ull * 1024 * 1024;

bool within_image_limit(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide &&
           static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) * 4 <= kMaxImageBytes;
}

bool decode(const std::vector<unsigned char>& bytes, Image* image) {
    int w = 0, h = 0, channels = 0;
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return false;
    int length = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels) || !within_image_limit(w, h))
        return false;
    bool gif = bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
    if (gif) {
        int* delays = nullptr;
        int frames = 0;
        stbi_uc* pixels =
            stbi_load_gif_from_memory(bytes.data(), length, &delays, &w, &h, &frames, &channels, 4);
        if (!pixels)
            return false;
        if (w <= 0 || h <= 0 || frames <= 0) {
            stbi_image_free(pixels);
            stbi_image_free(delays);
            return false;
        }
        size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
        for (int f = 0; f < frames; ++f) {
            image->frames.push_back(premultiply(pixels + count * 4 * static_cast<size_t>(f), count));
            // The decoder reports milliseconds; the property is in hundredths of a second.
            image->delays.push_back(delays ? static_cast<uint32_t>(std::max(delays[f], 0) / 10) : 0);
        }
        stbi_image_free(pixels);
        stbi_image_free(delays);
        image->animated = true;
    } else {
        stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
        if (!pixels)
            return false;
        if (w <= 0 || h <= 0) {
            stbi_image_free(pixels);
            return false;
        }
        image->frames.push_back(premultiply(pixels, static_cast<size_t>(w) * static_cast<size_t>(h)));
        stbi_image_free(pixels);
    }
    image->width = w;
    image->height = h;
    return true;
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
    if (!decode(bytes, img)) {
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
    for (const RECT& c : g->clip) {
        int l = std::max<int>(left, c.left), r = std::min<int>(right, c.right);
        int t = std::max<int>(top, c.top), b = std::min<int>(bottom, c.bottom);
        for (int row = t; row < b; ++row) {
            uint32_t* out = s.pixels + static_cast<size_t>(row) * s.stride;
            if (identity) {
                const uint32_t* in = src.data() + static_cast<size_t>(row - top) * img->width - left;
                for (int col = l; col < r; ++col)
                    out[col] = blend_premultiplied(out[col], in[col]);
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
