// PNG files: encoding with zlib at a fixed compression level, so the same pixels always give the same
// bytes, and reading the bytes back as they are stored.
#include "imaging/PngFile.h"

#include "imaging/StbImageGuard.h"

#include <stb_image.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace SkinUI::Imaging {
namespace {

// Pixels go out through WritePngPixels, which turns 0xAARRGGBB words into R, G, B, A bytes, and
// WritePngRgba, which opens the file only once EncodePngRgba has built the whole PNG in memory.
// They come back through ReadPngPixels, which checks the header, caps the length and passes the
// bytes to DecodePngPixels; that one checks the header again, since it can also be called
// directly. PNG stores its numbers big-endian, so the two helpers shift bytes by hand and do not
// depend on the host's order. The functions share no state.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the CRC covers type and data but not the length, so
// `start` is taken after the length is written. It is an offset, not a pointer, because the
// inserts may move the buffer. Empty data still gives a 12-byte chunk.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

} // namespace

std::vector<uint8_t> EncodePngRgba(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out(kPngSignature, kPngSignature + sizeof kPngSignature);
    // Failure must return a new empty vector: `out` already holds the signature, and WritePngRgba
    // knows a failure only by emptiness.
    if (!rgba || width <= 0 || height <= 0)
        return {};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter method, no interlace
    PutChunk(out, "IHDR", header);

    // Each row is stored behind one filter byte, so a 2 x 3 image gives (8 + 1) * 3 = 27 raw
    // bytes.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter type None keeps the output simple and stable
        raw.insert(raw.end(), rgba + row * y, rgba + row * (y + 1));
    }
    // compressBound gives the worst case to allocate; compress2 then overwrites packedSize with
    // the real length, and the resize below cuts off the unused tail before it can end up in IDAT.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePngRgba(const std::string& path, const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> bytes = EncodePngRgba(rgba, width, height);
    if (bytes.empty())
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may fail to reach the disk only at the close, so its result counts too.
    // fclose stands first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

bool WritePngPixels(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
                    PngAlpha alpha) {
    // A stride below the width would make rows overlap; this test also refuses negative strides,
    // so bottom-up rows cannot be passed.
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return false;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * stride + x];
            uint32_t b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF, a = p >> 24;
            if (alpha == PngAlpha::kOpaque) {
                a = 255;
            } else if (alpha == PngAlpha::kUnpremultiply && a != 0 && a != 255) {
                // Divides by alpha, rounding to nearest: a stored 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. Alpha 0 is kept out because it would divide by zero, and 255
                // would change nothing.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
                // A channel above its alpha is not valid premultiplied data but can occur: 200 at
                // alpha 100 gives 510, which the cast to a byte would wrap to 254.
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
    return WritePngRgba(path, rgba.data(), width, height);
}

bool PngHeaderSize(const unsigned char* bytes, size_t length, int* width, int* height) {
    // The length test comes first because the reads below go up to byte 23. The outputs are
    // written only on success.
    if (bytes == nullptr || length < kPngHeaderBytes ||
        std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0 || BigEndian32(bytes + 8) != 13 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = BigEndian32(bytes + 16), h = BigEndian32(bytes + 20);
    // PNG sizes run from 1 to 2^31 - 1.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool DecodePngPixels(unsigned char* bytes, size_t length, int* width, int* height,
                     std::vector<uint32_t>* pixels) {
    int declaredWidth = 0, declaredHeight = 0;
    if (!PngHeaderSize(bytes, length, &declaredWidth, &declaredHeight) ||
        !StbImageGuard::ImageSizeAllowed(declaredWidth, declaredHeight) || length > INT_MAX)
        return false;
    // From here only the returned length is valid: it shrinks when empty IDAT chunks are dropped,
    // and 0 means the bytes must not be decoded.
    length = StbImageGuard::Prepare(bytes, length, StbImageGuard::kPng);
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba =
        length == 0 ? nullptr : stbi_load_from_memory(bytes, static_cast<int>(length), &w, &h, &channels, 4);
    if (rgba == nullptr)
        return false;
    *width = w;
    *height = h;
    pixels->resize(static_cast<size_t>(w) * h);
    // The decoder was asked for four channels, so every pixel is R, G, B, A in memory: 10 20 30 FF
    // becomes 0xFF102030.
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = static_cast<uint32_t>(rgba[i * 4 + 3]) << 24 |
                       static_cast<uint32_t>(rgba[i * 4]) << 16 |
                       static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    stbi_image_free(rgba);
    return true;
}

bool ReadPngPixels(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> encoded(kPngHeaderBytes);
    int w = 0, h = 0;
    // When this fails, the loop below is skipped and the file is still closed.
    bool ok = std::fread(encoded.data(), 1, encoded.size(), file) == encoded.size() &&
              PngHeaderSize(encoded.data(), encoded.size(), &w, &h) && StbImageGuard::ImageSizeAllowed(w, h);
    // Reading stops as soon as the file is longer than a PNG of the header's size can be.
    const unsigned long long bound = MaxPngFileBytes(w, h);
    unsigned char chunk[65536];
    size_t n;
    while (ok && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        encoded.insert(encoded.end(), chunk, chunk + n);
        // Tested after every block, so the buffer passes the bound by at most one block. For 100 x
        // 50 the bound is 40000 + 4194304 bytes.
        ok = encoded.size() <= bound;
    }
    std::fclose(file);
    return ok && DecodePngPixels(encoded.data(), encoded.size(), width, height, pixels);
}

} // namespace SkinUI::Imaging
