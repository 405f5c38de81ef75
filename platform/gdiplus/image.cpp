// Images decoded from streams (PNG, GIF and what else the decoder knows), GIF frames and their delays,
// and drawing an image's active frame scaled into a rectangle.
//
// The whole stream is decoded at load time: an animated GIF becomes its composed frames (giflib parses,
// composition is done here), so selecting a frame is only an index change. Images past the limit in
// engine/render/StbImageGuard.h are refused from their headers with OutOfMemory, as the system's GDI+
// answers for images it cannot hold. The
// image still holds a reference on the stream until it is disposed, as the system's GDI+ does, so a
// caller that releases the stream early sees the same lifetime on both.
#include "platform/common/alphablend.h"
#include "platform/gdiplus/gdiplus_private.h"

#include "engine/render/StbImageGuard.h"

#include <gif_lib.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using SkinUI::StbImageGuard::ImageSizeAllowed;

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

// giflib reads the file through this cursor over the loaded bytes.
struct ByteCursor {
    const unsigned char* data;
    size_t size;
    size_t position;
};

int read_bytes(GifFileType* gif, GifByteType* out, int wanted) {
    auto* cursor = static_cast<ByteCursor*>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(std::max(wanted, 0)), cursor->size - cursor->position);
    std::memcpy(out, cursor->data + cursor->position, n);
    cursor->position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

enum class Decoded { Ok, Unreadable, TooLarge };

using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// The number of frames the file describes, found by walking its records and skipping the pixel data
// undecoded, so that an animation past the size limit is refused before any frame is decoded.
int64_t count_gif_frames(const std::vector<unsigned char>& bytes) {
    ByteCursor cursor{bytes.data(), bytes.size(), 0};
    int error = 0;
    GifHandle gif(DGifOpen(&cursor, read_bytes, &error));
    int64_t frames = 0;
    GifRecordType record;
    while (gif && DGifGetRecordType(gif.get(), &record) != GIF_ERROR && record != TERMINATE_RECORD_TYPE) {
        GifByteType* block = nullptr;
        int code = 0;
        if (record == EXTENSION_RECORD_TYPE) {
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                break;
            while (block && DGifGetExtensionNext(gif.get(), &block) != GIF_ERROR) {
            }
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR ||
                DGifGetCode(gif.get(), &code, &block) == GIF_ERROR)
                break;
            ++frames;
            while (block && DGifGetCodeNext(gif.get(), &block) != GIF_ERROR) {
            }
        }
        if (block)
            break; // a sub-block chain that failed part-way
    }
    return frames;
}

// The frames of a GIF, composed on its logical screen. giflib parses the file; composition is ours:
//   - the screen starts transparent;
//   - a frame draws every pixel whose index is not its transparent index (and lies in its palette);
//   - before the next frame, disposal 2 fills the frame's rectangle with the screen's background colour
//     (opaque, from the global palette; transparent without one), as the system's GDI+ does, and
//     disposal 3 puts back the screen as it was before the frame; 0 and 1 leave it;
//   - a graphic control extension applies to the next frame only; a frame without one has delay 0.
// A frame that does not lie inside the screen, or whose data ends early, ends the animation with the
// frames before it (no frame at all: unreadable). Dimensions and the frame count are checked against the
// image-size limit before any frame is decoded.
Decoded decode_gif(const std::vector<unsigned char>& bytes, Image* image) {
    ByteCursor cursor{bytes.data(), bytes.size(), 0};
    int error = 0;
    GifHandle gif(DGifOpen(&cursor, read_bytes, &error));
    if (!gif)
        return Decoded::Unreadable;
    const int w = gif->SWidth, h = gif->SHeight;
    if (w <= 0 || h <= 0)
        return Decoded::Unreadable;
    if (!ImageSizeAllowed(w, h) || !ImageSizeAllowed(w, h, std::max<int64_t>(count_gif_frames(bytes), 1)))
        return Decoded::TooLarge;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);

    uint32_t background = 0;
    if (const ColorMapObject* global = gif->SColorMap;
        global && gif->SBackGroundColor >= 0 && gif->SBackGroundColor < global->ColorCount) {
        const GifColorType& c = global->Colors[gif->SBackGroundColor];
        background = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
    }
    std::vector<uint32_t> canvas(count, 0), saved;
    std::vector<GifPixelType> line;
    int disposal = DISPOSAL_UNSPECIFIED, transparent = NO_TRANSPARENT_COLOR, delay = 0;
    RECT previous{0, 0, 0, 0};
    int previous_disposal = DISPOSAL_UNSPECIFIED;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                break;
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                disposal = control.DisposalMode;
                transparent = control.TransparentColor;
                delay = control.DelayTime;
            }
            bool broken = false;
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    broken = true;
                    break;
                }
            }
            if (broken)
                break;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue; // giflib reports nothing else; skip defensively
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            break;
        const GifImageDesc& desc = gif->Image;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || desc.Left < 0 || desc.Top < 0 || desc.Width < 0 || desc.Height < 0 ||
            int64_t(desc.Left) + desc.Width > w || int64_t(desc.Top) + desc.Height > h)
            break;
        if (!ImageSizeAllowed(w, h, static_cast<int64_t>(image->frames.size()) + 1))
            return Decoded::TooLarge;

        // The previous frame's disposal, then this frame over what remains.
        if (previous_disposal == DISPOSE_BACKGROUND) {
            for (int y = previous.top; y < previous.bottom; ++y)
                std::fill_n(canvas.begin() + static_cast<ptrdiff_t>(y) * w + previous.left,
                            previous.right - previous.left, background);
        } else if (previous_disposal == DISPOSE_PREVIOUS && !saved.empty()) {
            canvas = saved;
        }
        if (disposal == DISPOSE_PREVIOUS)
            saved = canvas;

        std::vector<uint32_t> colours(256, 0); // indices past the palette stay transparent
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
            const GifColorType& c = map->Colors[i];
            if (i != transparent)
                colours[size_t(i)] =
                    0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
        }
        // Interlaced frames arrive in four passes: every 8th row from 0, every 8th from 4, every 4th from
        // 2, every 2nd from 1.
        static const int kPassStart[4] = {0, 4, 2, 1}, kPassStep[4] = {8, 8, 4, 2};
        line.resize(static_cast<size_t>(desc.Width) + 1);
        bool complete = true;
        for (int pass = desc.Interlace ? 0 : 3; pass < 4 && complete; ++pass) {
            int first = desc.Interlace ? kPassStart[pass] : 0, step = desc.Interlace ? kPassStep[pass] : 1;
            for (int row = first; row < desc.Height; row += step) {
                if (desc.Width > 0 && DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) {
                    complete = false;
                    break;
                }
                uint32_t* out = canvas.data() + static_cast<size_t>(desc.Top + row) * w + desc.Left;
                for (int x = 0; x < desc.Width; ++x)
                    if (uint32_t c = colours[line[size_t(x)]])
                        out[x] = c;
            }
        }
        if (!complete)
            break;
        image->frames.push_back(canvas);
        image->delays.push_back(static_cast<uint32_t>(std::max(delay, 0)));
        previous = RECT{desc.Left, desc.Top, desc.Left + desc.Width, desc.Top + desc.Height};
        previous_disposal = disposal;
        disposal = DISPOSAL_UNSPECIFIED;
        transparent = NO_TRANSPARENT_COLOR;
        delay = 0;
    }
    if (image->frames.empty())
        return Decoded::Unreadable;
    image->width = w;
    image->height = h;
    image->animated = true;
    return Decoded::Ok;
}

// Still images: the formats of the system's GDI+ that stb_image reads (PNG, JPEG, BMP), told by their
// signatures; stb_image's other formats (PNM, PSD, HDR, TGA, ...) are not images to GDI+, and their readers
// are not hardened. The shared guard refuses or mends the inputs known to fault the decoder. Dimensions come
// from the header first.
Decoded decode_still(const std::vector<unsigned char>& original, Image* image) {
    namespace guard = SkinUI::StbImageGuard;
    std::vector<unsigned char> bytes = original;
    bytes.resize(guard::Prepare(bytes.data(), bytes.size(), guard::kPng | guard::kJpeg | guard::kBmp));
    if (bytes.empty())
        return Decoded::Unreadable;
    int w = 0, h = 0, channels = 0;
    int length = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
        return Decoded::Unreadable;
    if (!ImageSizeAllowed(w, h))
        return Decoded::TooLarge;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels)
        return Decoded::Unreadable;
    if (!ImageSizeAllowed(w, h)) {
        stbi_image_free(pixels);
        return Decoded::TooLarge;
    }
    image->frames.push_back(premultiply(pixels, static_cast<size_t>(w) * static_cast<size_t>(h)));
    stbi_image_free(pixels);
    image->width = w;
    image->height = h;
    return Decoded::Ok;
}

Decoded decode(const std::vector<unsigned char>& bytes, Image* image) {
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
