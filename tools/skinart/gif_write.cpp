// GIF89a encoding. The LZW coder follows the decoder's timing exactly: a decoder adds each dictionary
// entry one code later than the encoder, so the encoder widens its codes only once the entry count
// exceeds the current width's range, and restarts the dictionary with a clear code when it is full.
#include "gif_write.h"

#include <algorithm>
#include <array>

namespace skinart {
namespace {

// Turns an in-memory animation into one GIF byte stream. gif_encode checks the image, writes the
// header, the padded colour table and an optional loop block, then adds a control block, a
// position block and pixel data for each frame. The pixels pass through gif_lzw_pack, which feeds
// codes of growing width to BitWriter, and put_sub_blocks cuts the packed bytes into
// length-prefixed pieces. Each frame starts with a fresh dictionary, and one malformed frame
// discards the whole output.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Codes are packed from the lowest bit up, as GIF requires. At most 7 bits are left from the
    // previous call, so a 12-bit code makes 19 at most and fits the accumulator.
    void put(unsigned code, int bits) {
        acc_ |= static_cast<uint32_t>(code) << used_;
        used_ += bits;
        while (used_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    void flush() {
        if (used_ > 0)
            out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
        acc_ = 0;
        used_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint32_t acc_ = 0;
    int used_ = 0;
};

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// The length must fit one byte, so 600 bytes become blocks of 255, 255 and 90. The zero length
// ends the run, even when there is no data.
void put_sub_blocks(std::vector<uint8_t>& out, const std::vector<uint8_t>& data) {
    for (size_t pos = 0; pos < data.size(); pos += 255) {
        size_t n = std::min<size_t>(255, data.size() - pos);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(pos),
                   data.begin() + static_cast<long>(pos + n));
    }
    out.push_back(0);
}

} // namespace

// Each index must be below 1 << minCodeSize, or it would collide with the clear and end codes.
// With minCodeSize 2 the indices 1 1 1 give the codes 4, 1, 6, 5 at three bits each, packed as the
// bytes 8C 0B.
std::vector<uint8_t> gif_lzw_pack(const std::vector<uint8_t>& indices, int minCodeSize) {
    std::vector<uint8_t> out;
    if (indices.empty())
        return out;
    const unsigned clearCode = 1u << minCodeSize;
    const unsigned endCode = clearCode + 1;
    // Child table: entry (prefix code, next index) -> code, 0 meaning "none" (no valid child is 0).
    std::vector<std::array<uint16_t, 256>> children(4096);
    auto reset = [&]() {
        for (auto& row : children)
            row.fill(0);
    };
    reset();
    BitWriter bits(out);
    int codeSize = minCodeSize + 1;
    unsigned next = endCode + 1;
    bits.put(clearCode, codeSize);
    unsigned prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        uint8_t c = indices[i];
        if (uint16_t child = children[prefix][c]) {
            prefix = child;
            continue;
        }
        bits.put(prefix, codeSize);
        if (next < 4096) {
            // With minCodeSize 2, assigning code 8 makes next 9, which exceeds 1 << 3, so the
            // following code takes 4 bits; it may already be the new 8.
            children[prefix][c] = static_cast<uint16_t>(next++);
            if (next > (1u << codeSize) && codeSize < 12)
                ++codeSize;
        } else {
            // The clear code still goes out at the old width; the starting width applies from the
            // code after it.
            bits.put(clearCode, codeSize);
            reset();
            codeSize = minCodeSize + 1;
            next = endCode + 1;
        }
        // The index that ended the match is not written yet, so it begins the next string.
        prefix = c;
    }
    bits.put(prefix, codeSize);
    bits.put(endCode, codeSize);
    bits.flush();
    return out;
}

std::vector<uint8_t> gif_encode(const GifImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
        image.palette.empty() || image.palette.size() > 256 || image.frames.empty())
        return {};
    // A colour table holds a power of two entries: 5 colours give tableBits 3 and 8 entries, the
    // last three padded with black.
    int tableBits = 1;
    while ((1u << tableBits) < image.palette.size())
        ++tableBits;
    const int tableSize = 1 << tableBits;

    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, image.width);
    put16(out, image.height);
    // Global table present, 8 bits of colour resolution, unsorted, table size.
    out.push_back(static_cast<uint8_t>(0x80 | (7 << 4) | (tableBits - 1)));
    out.push_back(0); // background colour index
    out.push_back(0); // no aspect ratio
    for (int i = 0; i < tableSize; ++i) {
        uint32_t rgb = i < static_cast<int>(image.palette.size()) ? image.palette[i] : 0;
        out.push_back(static_cast<uint8_t>(rgb >> 16));
        out.push_back(static_cast<uint8_t>(rgb >> 8));
        out.push_back(static_cast<uint8_t>(rgb));
    }
    if (image.loopCount >= 0) {
        static const char kApp[] = "NETSCAPE2.0";
        out.insert(out.end(), {0x21, 0xFF, 11});
        out.insert(out.end(), kApp, kApp + 11);
        out.insert(out.end(), {3, 1});
        put16(out, image.loopCount);
        out.push_back(0);
    }
    // The format's smallest code size is 2, so a two-colour image uses it although its table needs
    // one bit.
    const int minCodeSize = tableBits < 2 ? 2 : tableBits;
    for (const GifFrame& f : image.frames) {
        if (f.width <= 0 || f.height <= 0 || f.x < 0 || f.y < 0 || f.x + f.width > image.width ||
            f.y + f.height > image.height || f.indices.size() != static_cast<size_t>(f.width) * f.height)
            return {};
        // The test uses the real palette size, so padding entries cannot be drawn, and it also
        // meets the packer's limit on indices.
        for (uint8_t index : f.indices)
            if (index >= image.palette.size())
                return {};
        const bool transparent = image.transparentIndex >= 0;
        out.insert(out.end(), {0x21, 0xF9, 4});
        out.push_back(static_cast<uint8_t>(((f.disposal & 7) << 2) | (transparent ? 1 : 0)));
        put16(out, f.delay);
        out.push_back(static_cast<uint8_t>(transparent ? image.transparentIndex : 0));
        out.push_back(0);

        out.push_back(0x2C);
        put16(out, f.x);
        put16(out, f.y);
        put16(out, f.width);
        put16(out, f.height);
        out.push_back(0); // no local table, not interlaced
        out.push_back(static_cast<uint8_t>(minCodeSize));
        put_sub_blocks(out, gif_lzw_pack(f.indices, minCodeSize));
    }
    out.push_back(0x3B);
    return out;
}

} // namespace skinart
