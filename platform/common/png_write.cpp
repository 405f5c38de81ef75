// PNG encoding with zlib at a fixed compression level, so the same pixels always give the same bytes.
#include "platform/common/png_write.h"

#include <zlib.h>

#include <cstdio>

namespace skinwin32 {
namespace {

// Appends v most significant byte first, the order PNG uses for its integers: 300 (0x12C) becomes
// 00 00 01 2C.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length field counts only the data, while the CRC covers the type and the data, so the CRC
// start is taken after the length has been written.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

} // namespace

std::vector<uint8_t> png_encode_rgba(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!rgba || width <= 0 || height <= 0)
        return {};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter method, no interlace
    put_chunk(out, "IHDR", header);

    // Widened before multiplying so that the row size is not computed in int.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw;
    // Each row carries one filter byte ahead of its pixels: a 2 x 2 image needs (8 + 1) * 2 = 18
    // bytes.
    raw.reserve((row + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter type None keeps the output simple and stable
        raw.insert(raw.end(), rgba + row * y, rgba + row * (y + 1));
    }
    // packedSize goes in as the worst-case capacity, so the output has room even for pixels that
    // do not compress, and comes back as the length used, to which packed is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    packed.resize(packedSize);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", {});
    return out;
}

bool png_write_rgba(const std::string& path, const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> bytes = png_encode_rgba(rgba, width, height);
    // An empty result is the encoder's failure signal. Testing it before fopen keeps an existing
    // file from being truncated for unusable input.
    if (bytes.empty())
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only when flushed.
    return std::fclose(f) == 0 && ok;
}

bool png_write_bgra(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
                    bool premultiplied) {
    // stride counts pixels, not bytes, and may exceed width; the padding at the end of each row is
    // skipped.
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return false;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * stride + x];
            uint32_t b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF, a = p >> 24;
            // Alpha 0 would divide by zero, and at 255 straight and premultiplied values are
            // equal.
            if (premultiplied && a != 0 && a != 255) {
                // Adding a / 2 rounds to nearest: r = 64 with a = 128 gives (16320 + 64) / 128 =
                // 128.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
                // A colour above its alpha overshoots: 200 with a = 100 gives 510, which the cast
                // to a byte would wrap to 254.
                r = r > 255 ? 255 : r;
                g = g > 255 ? 255 : g;
                b = b > 255 ? 255 : b;
            }
            uint8_t* o = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            o[0] = static_cast<uint8_t>(r);
            o[1] = static_cast<uint8_t>(g);
            o[2] = static_cast<uint8_t>(b);
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return png_write_rgba(path, rgba.data(), width, height);
}

} // namespace skinwin32
