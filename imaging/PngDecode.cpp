// PNG decoding on zlib, row by row into the caller's premultiplied pixels. Where a file is malformed, the
// answer is the one libpng gives by default, so that a skin looks the same as in the tools its artist used.
#include "imaging/PngDecode.h"

#include "imaging/DeflateCheck.h"
#include "imaging/Premultiply.h"
#include "imaging/StbImageGuard.h"

#include <zlib.h>
#if defined(SKINUI_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace SkinUI::Imaging {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

unsigned BigEndian16(const unsigned char* p) {
    return (static_cast<unsigned>(p[0]) << 8) | p[1];
}

constexpr uint32_t Tag(const char (&name)[5]) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(name[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(name[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(name[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(name[3]));
}

bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Chunk {
    uint32_t type = 0;
    uint32_t length = 0;
    const unsigned char* data = nullptr;
    bool crcOk = false;
    // The fifth bit of the first letter: lower case marks a chunk a decoder may skip.
    bool Critical() const { return (type & 0x20000000u) == 0; }
};

// Walks the chunks after the signature. A chunk that does not fit in the bytes, has a length past 2^31 - 1
// or a name that is not four letters ends the walk: libpng stops on each with an error.
class ChunkReader {
public:
    ChunkReader(const unsigned char* bytes, size_t length) : bytes_(bytes), length_(length) {}

    bool Next(Chunk* chunk) {
        if (length_ - pos_ < 12)
            return false;
        const unsigned char* p = bytes_ + pos_;
        const uint32_t size = BigEndian32(p);
        if (size > 0x7FFFFFFFu || size > length_ - pos_ - 12)
            return false;
        for (int i = 4; i < 8; ++i)
            if (!IsLetter(p[i]))
                return false;
        chunk->type = BigEndian32(p + 4);
        chunk->length = size;
        chunk->data = p + 8;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), p + 4, static_cast<uInt>(size) + 4);
        chunk->crcOk = crc == BigEndian32(p + 8 + size);
        pos_ += 12 + static_cast<size_t>(size);
        return true;
    }

    // Whether the next chunk is an IDAT, without moving past it.
    bool NextIsData() const { return length_ - pos_ >= 12 && BigEndian32(bytes_ + pos_ + 4) == Tag("IDAT"); }

private:
    const unsigned char* bytes_;
    size_t length_;
    size_t pos_ = 8;
};

// libpng's fixed-point gamma arithmetic (1.0 is 100000), floating-point build, for a screen of gamma 2.2.
constexpr double kUnit = 100000;
constexpr double kScreenGamma = 220000;

bool GammaSignificant(double g) {
    return g < kUnit - 5000 || g > kUnit + 5000;
}
double Product(double a, double b) {
    return std::floor(a * 1e-5 * b + 0.5);
}
double Reciprocal(double a, double b) {
    return std::floor(1e15 / a / b + 0.5);
}

// What the chunks before the image data say about its colours.
struct Header {
    int width = 0, height = 0, depth = 0, colourType = 0, interlace = 0;
    int Channels() const {
        static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        return kChannels[colourType];
    }
};

struct Colours {
    uint32_t palette[256] = {};           // 0x00RRGGBB; entries past the file's palette stay black
    unsigned char paletteAlpha[256] = {}; // filled with 255 past the tRNS entries
    int paletteCount = 0;
    bool havePalette = false;
    bool haveTransparent = false;
    unsigned transparent[3] = {}; // the key colour of grey or truecolour files
    bool haveTrns = false;
    unsigned gamma = 0; // from gAMA, 0 when none
    bool fromGama = false, haveSrgb = false, haveIntent = false, invalidColourSpace = false;
    int significantBits = 0; // sBIT's largest colour entry, 0 when none
    bool haveSbit = false;
};

// Samples of one colour channel as 8-bit output: gamma for 8-bit samples, and for 16-bit samples the
// reduction to 8 bits with gamma folded in, as libpng's tables do it.
struct Tables {
    unsigned char gamma8[256];
    bool identity = true;                // gamma8 changes nothing
    std::vector<unsigned char> colour16; // indexed by the 16-bit sample
};

void BuildTables(const Header& header, const Colours& colours, Tables* tables) {
    bool correct = false;
    double fileGamma = 0;
    if (!colours.invalidColourSpace && (colours.haveSrgb || colours.gamma != 0)) {
        fileGamma = colours.haveSrgb ? 45455 : colours.gamma;
        correct = GammaSignificant(Product(fileGamma, kScreenGamma));
    }
    const double exponent8 = correct ? Reciprocal(fileGamma, kScreenGamma) : kUnit;
    for (int i = 0; i < 256; ++i) {
        tables->gamma8[i] = static_cast<unsigned char>(i);
        if (GammaSignificant(exponent8) && i > 0 && i < 255)
            tables->gamma8[i] =
                static_cast<unsigned char>(std::floor(255 * std::pow(i / 255.0, exponent8 * 1e-5) + 0.5));
        tables->identity = tables->identity && tables->gamma8[i] == i;
    }
    if (header.depth != 16)
        return;
    tables->colour16.resize(65536);
    if (!correct) {
        for (unsigned v = 0; v < 65536; ++v)
            tables->colour16[v] = static_cast<unsigned char>((v * 255 + 32895) >> 16);
        return;
    }
    // libpng keeps the top (16 - shift) bits of the sample (at most 11, fewer when sBIT says fewer are
    // significant) and, for each 8-bit output, finds the input where the output's rounding boundary
    // (i + 0.5) / 255 lands after gamma.
    unsigned shift =
        colours.significantBits > 0 && colours.significantBits < 16 ? 16 - colours.significantBits : 0;
    shift = std::min(std::max(shift, 5u), 8u);
    const unsigned max = (1u << (16 - shift)) - 1;
    const double exponent16 = Product(fileGamma, kScreenGamma) * 1e-5;
    std::vector<unsigned char> reduced(max + 1, 255);
    unsigned last = 0;
    for (unsigned i = 0; i < 255; ++i) {
        const unsigned out = i * 257 + 128;
        uint32_t bound = static_cast<uint32_t>(std::floor(65535 * std::pow(out / 65535.0, exponent16) + 0.5));
        bound = (bound * max + 32768) / 65535 + 1;
        for (; last < bound && last <= max; ++last)
            reduced[last] = static_cast<unsigned char>(i);
    }
    for (unsigned v = 0; v < 65536; ++v)
        tables->colour16[v] = reduced[v >> shift];
}

// The premultiplied pixel for each sample of grey files of at most 8 bits and of palette files.
void BuildLookup(const Header& header, const Colours& colours, const Tables& tables, uint32_t lookup[256]) {
    if (header.colourType == 3) {
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = colours.palette[i];
            lookup[i] = PremultipliedPixel(tables.gamma8[(c >> 16) & 0xFF], tables.gamma8[(c >> 8) & 0xFF],
                                           tables.gamma8[c & 0xFF], colours.paletteAlpha[i]);
        }
        return;
    }
    const unsigned maxSample = (1u << header.depth) - 1;
    for (unsigned v = 0; v < 256; ++v) {
        const unsigned grey = tables.gamma8[(v & maxSample) * (255 / maxSample)];
        // libpng compares the key with only as many low bits as the samples have.
        const bool clear = colours.haveTransparent && v == (colours.transparent[0] & maxSample);
        lookup[v] = PremultipliedPixel(grey, grey, grey, clear ? 0 : 255);
    }
}

std::atomic<size_t> g_wholeInflateLimit{kWholeInflateLimit};

// Feeds the IDAT chunks that follow one another to zlib, which checks the Adler-32 at the end. A small
// image's data is first inflated in one pass where libdeflate is built in: more than twice as fast as
// zlib's stream for the same bytes. Only a clean answer is taken from it: the stream ending exactly at the
// last row with its Adler-32 right, every IDAT's CRC good and no code in it that zlib refuses, which the
// walk of DeflateCheck.h finds (libdeflate takes a few). The walk reads every code, as an inflate does, so
// it costs about as much again as libdeflate; the one pass stays faster than the stream. Anything else
// (bytes past the image, a short stream, a bad chunk) is left to the stream, so that every file gets the
// stream's answer.
class DataStream {
public:
    DataStream(ChunkReader& reader, const Chunk& first, size_t expected) : reader_(reader) {
        if (InflateWhole(first, expected))
            return;
        stream_.next_in = const_cast<Bytef*>(first.data);
        stream_.avail_in = first.length;
        ok_ = initialised_ = inflateInit(&stream_) == Z_OK;
    }
    ~DataStream() {
        if (initialised_)
            inflateEnd(&stream_);
    }
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    // Exactly `size` bytes of the image data; false when the data is corrupt or ends first.
    bool Read(unsigned char* out, size_t size) {
        if (whole_) {
            if (size > wholeSize_ - begin_)
                return false;
            std::memcpy(out, whole_.get() + begin_, size);
            begin_ += size;
            return true;
        }
        while (size > 0) {
            if (begin_ == end_ && !Refill())
                return false;
            const size_t n = std::min(size, end_ - begin_);
            std::memcpy(out, buffer_.data() + begin_, n);
            begin_ += n;
            out += n;
            size -= n;
        }
        return true;
    }

    // After the last row: the rest of the stream up to its end, for the check of its Adler-32. Bytes past
    // the image and a stream whose end is missing are let go, as libpng only warns of them.
    bool Finish() {
        if (whole_)
            return true;
        while (ok_ && !ended_) {
            begin_ = end_ = 0;
            if (!Refill())
                break;
        }
        return ok_;
    }

private:
    // Inflates into the buffer, several rows at a time: zlib's fast loop runs only with room for a whole
    // match in the output, so inflating row by row would leave the end of every row to its slow one.
    // zlib may hold output back from input it has already taken, so a chunk runs dry only when inflate
    // makes no progress.
    bool Refill() {
        if (!ok_ || ended_)
            return false;
        stream_.next_out = buffer_.data();
        stream_.avail_out = static_cast<uInt>(buffer_.size());
        while (stream_.avail_out > 0) {
            const int ret = inflate(&stream_, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) {
                ended_ = true;
                break;
            }
            if ((ret == Z_OK || ret == Z_BUF_ERROR) && stream_.avail_in == 0) {
                if (stream_.avail_out > 0 && !NextChunk())
                    break;
            } else if (ret != Z_OK) {
                return ok_ = false;
            }
        }
        begin_ = 0;
        end_ = buffer_.size() - stream_.avail_out;
        return ok_ && end_ > 0;
    }

    bool InflateWhole([[maybe_unused]] const Chunk& first, [[maybe_unused]] size_t expected) {
#if defined(SKINUI_HAVE_LIBDEFLATE)
        if (expected == 0 || expected > g_wholeInflateLimit.load(std::memory_order_relaxed))
            return false;
        const unsigned char* in = first.data;
        size_t inSize = first.length;
        std::vector<unsigned char> joined;
        ChunkReader ahead = reader_;
        while (ahead.NextIsData()) {
            Chunk next;
            if (!ahead.Next(&next) || !next.crcOk)
                return false;
            if (joined.empty())
                joined.assign(first.data, first.data + first.length);
            joined.insert(joined.end(), next.data, next.data + next.length);
        }
        if (!joined.empty()) {
            in = joined.data();
            inSize = joined.size();
        }
        std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[expected]);
        libdeflate_decompressor* d = out ? libdeflate_alloc_decompressor() : nullptr;
        if (d == nullptr)
            return false;
        const libdeflate_result result =
            libdeflate_zlib_decompress(d, in, inSize, out.get(), expected, nullptr);
        libdeflate_free_decompressor(d);
        // libdeflate also takes a few codes zlib refuses; the walk finds them.
        if (result != LIBDEFLATE_SUCCESS || !DeflateKeepsToZlib(in + 2, inSize - 2))
            return false;
        whole_ = std::move(out);
        wholeSize_ = expected;
        begin_ = 0;
        ok_ = true;
        return true;
#else
        return false;
#endif
    }

    bool NextChunk() {
        Chunk chunk;
        if (!reader_.NextIsData() || !reader_.Next(&chunk))
            return false;
        if (!chunk.crcOk)
            return ok_ = false;
        stream_.next_in = const_cast<Bytef*>(chunk.data);
        stream_.avail_in = chunk.length;
        return true;
    }

    ChunkReader& reader_;
    z_stream stream_ = {};
    bool initialised_ = false;
    bool ok_ = false; // false from the first error on
    bool ended_ = false;
    std::vector<unsigned char> buffer_ = std::vector<unsigned char>(64 * 1024);
    size_t begin_ = 0, end_ = 0;
    std::unique_ptr<unsigned char[]> whole_; // the whole image data, when inflated in one pass
    size_t wholeSize_ = 0;
};

unsigned char Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Undoes the row's filter in place; `row` and `previous` start with the filter byte.
bool Unfilter(unsigned char* row, const unsigned char* previous, size_t bytes, size_t unit) {
    unsigned char* x = row + 1;
    const unsigned char* up = previous + 1;
    switch (row[0]) {
    case 0:
        return true;
    case 1:
        for (size_t i = unit; i < bytes; ++i)
            x[i] = static_cast<unsigned char>(x[i] + x[i - unit]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            x[i] = static_cast<unsigned char>(x[i] + up[i]);
        return true;
    case 3: {
        const size_t head = std::min(unit, bytes);
        for (size_t i = 0; i < head; ++i)
            x[i] = static_cast<unsigned char>(x[i] + up[i] / 2);
        for (size_t i = head; i < bytes; ++i)
            x[i] = static_cast<unsigned char>(x[i] + (x[i - unit] + up[i]) / 2);
        return true;
    }
    case 4: {
        // Paeth with nothing to the left is the byte above.
        const size_t head = std::min(unit, bytes);
        for (size_t i = 0; i < head; ++i)
            x[i] = static_cast<unsigned char>(x[i] + up[i]);
        for (size_t i = head; i < bytes; ++i)
            x[i] = static_cast<unsigned char>(x[i] + Paeth(x[i - unit], up[i], up[i - unit]));
        return true;
    }
    default:
        return false; // libpng refuses unknown filters
    }
}

// One unfiltered row of `count` pixels into every `step`-th destination pixel; returns the alpha values
// ANDed together.
unsigned ConvertRow(const Header& header, const Colours& colours, const Tables& tables,
                    const uint32_t lookup[256], const unsigned char* p, int count, uint32_t* out, int step) {
    unsigned opaque = 255;
    auto put = [&](int x, unsigned r, unsigned g, unsigned b, unsigned a) {
        opaque &= a;
        out[static_cast<size_t>(x) * step] = PremultipliedPixel(r, g, b, a);
    };
    const unsigned char* gamma = tables.gamma8;
    const unsigned char* c16 = tables.colour16.data();
    auto alpha16 = [](unsigned v) { return (v * 255 + 32895) >> 16; };
    if (header.depth < 8 || (header.depth == 8 && (header.colourType == 0 || header.colourType == 3))) {
        const int depth = header.depth;
        const unsigned mask = (1u << depth) - 1;
        for (int x = 0; x < count; ++x) {
            const size_t bit = static_cast<size_t>(x) * depth;
            const unsigned v = (p[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
            const uint32_t pixel = lookup[v];
            opaque &= pixel >> 24;
            out[static_cast<size_t>(x) * step] = pixel;
        }
        return opaque;
    }
    const bool key = colours.haveTransparent;
    const unsigned* t = colours.transparent;
    switch (header.colourType * 100 + header.depth) {
    case 16: // grey, 16 bits
        for (int x = 0; x < count; ++x, p += 2) {
            const unsigned v = BigEndian16(p);
            put(x, c16[v], c16[v], c16[v], key && v == t[0] ? 0 : 255);
        }
        break;
    case 208: // truecolour
        for (int x = 0; x < count; ++x, p += 3) {
            const bool clear = key && p[0] == (t[0] & 0xFF) && p[1] == (t[1] & 0xFF) && p[2] == (t[2] & 0xFF);
            put(x, gamma[p[0]], gamma[p[1]], gamma[p[2]], clear ? 0 : 255);
        }
        break;
    case 216:
        for (int x = 0; x < count; ++x, p += 6) {
            const unsigned r = BigEndian16(p), g = BigEndian16(p + 2), b = BigEndian16(p + 4);
            const bool clear = key && r == t[0] && g == t[1] && b == t[2];
            put(x, c16[r], c16[g], c16[b], clear ? 0 : 255);
        }
        break;
    case 408: // grey and alpha
        for (int x = 0; x < count; ++x, p += 2)
            put(x, gamma[p[0]], gamma[p[0]], gamma[p[0]], p[1]);
        break;
    case 416:
        for (int x = 0; x < count; ++x, p += 4) {
            const unsigned v = BigEndian16(p);
            put(x, c16[v], c16[v], c16[v], alpha16(BigEndian16(p + 2)));
        }
        break;
    case 608: // truecolour and alpha
        if (step == 1 && tables.identity)
            return PremultiplyRgba(p, out, static_cast<size_t>(count)) ? 0 : 255;
        for (int x = 0; x < count; ++x, p += 4)
            put(x, gamma[p[0]], gamma[p[1]], gamma[p[2]], p[3]);
        break;
    case 616:
        for (int x = 0; x < count; ++x, p += 8)
            put(x, c16[BigEndian16(p)], c16[BigEndian16(p + 2)], c16[BigEndian16(p + 4)],
                alpha16(BigEndian16(p + 6)));
        break;
    }
    return opaque;
}

bool ReadHeader(const Chunk& chunk, Header* header) {
    if (chunk.type != Tag("IHDR") || chunk.length != 13 || !chunk.crcOk)
        return false;
    const unsigned char* d = chunk.data;
    const uint32_t width = BigEndian32(d), height = BigEndian32(d + 4);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return false;
    const int depth = d[8], type = d[9];
    bool valid = false;
    switch (type) {
    case 0:
        valid = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3:
        valid = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2:
    case 4:
    case 6:
        valid = depth == 8 || depth == 16;
        break;
    }
    if (!valid || d[10] != 0 || d[11] != 0 || d[12] > 1)
        return false;
    header->width = static_cast<int>(width);
    header->height = static_cast<int>(height);
    header->depth = depth;
    header->colourType = type;
    header->interlace = d[12];
    return true;
}

// The ancillary and palette chunks before the image data, each with libpng's checks: what libpng
// refuses the file for returns false; what it only warns of leaves the chunk out.
bool ReadBeforeData(const Chunk& c, const Header& header, bool afterPalette, Colours* colours) {
    const bool early = !afterPalette; // gAMA, sRGB and sBIT count only before PLTE and IDAT
    switch (c.type) {
    case Tag("IHDR"):
    case Tag("IEND"):
        return false;
    case Tag("PLTE"): {
        if (colours->havePalette)
            return false;
        colours->havePalette = true;
        // A critical chunk: a bad CRC refuses the file whatever the colour type, and so does an empty
        // palette; grey files ignore a palette, truecolour files one of a bad length.
        const bool needed = header.colourType == 3;
        if (!c.crcOk)
            return false;
        if (header.colourType == 0 || header.colourType == 4)
            return true;
        if (c.length > 768 || c.length % 3 != 0 || c.length == 0)
            return !needed && c.length != 0;
        int count = static_cast<int>(c.length / 3);
        if (needed)
            count = std::min(count, 1 << header.depth);
        for (int i = 0; i < count; ++i)
            colours->palette[i] = (static_cast<uint32_t>(c.data[3 * i]) << 16) |
                                  (static_cast<uint32_t>(c.data[3 * i + 1]) << 8) | c.data[3 * i + 2];
        colours->paletteCount = count;
        return true;
    }
    case Tag("tRNS"): {
        if (colours->haveTrns || !c.crcOk)
            return true;
        if (header.colourType == 0 && c.length == 2) {
            colours->transparent[0] = BigEndian16(c.data);
        } else if (header.colourType == 2 && c.length == 6) {
            for (int i = 0; i < 3; ++i)
                colours->transparent[i] = BigEndian16(c.data + 2 * i);
        } else if (header.colourType == 3 && colours->havePalette && c.length > 0 &&
                   c.length <= static_cast<uint32_t>(colours->paletteCount)) {
            std::memcpy(colours->paletteAlpha, c.data, c.length);
            colours->haveTrns = true;
            return true;
        } else {
            return true;
        }
        colours->haveTrns = colours->haveTransparent = true;
        return true;
    }
    case Tag("gAMA"):
        if (!early || c.length != 4 || !c.crcOk || colours->invalidColourSpace)
            return true;
        if (const uint32_t g = BigEndian32(c.data); g < 16 || g > 625000000) {
            colours->invalidColourSpace = true;
        } else if (!colours->haveSrgb && !colours->fromGama) {
            colours->gamma = g; // a second gAMA changes nothing
            colours->fromGama = true;
        }
        return true;
    case Tag("sRGB"):
        if (!early || c.length != 1 || !c.crcOk || colours->invalidColourSpace || colours->haveIntent)
            return true;
        if (c.data[0] > 3)
            colours->invalidColourSpace = true;
        else
            colours->haveSrgb = colours->haveIntent = true;
        return true;
    case Tag("sBIT"): {
        const int entries = header.colourType == 3 ? 3 : header.Channels();
        const int sampleDepth = header.colourType == 3 ? 8 : header.depth;
        if (!early || colours->haveSbit || c.length != static_cast<uint32_t>(entries) || !c.crcOk)
            return true;
        for (int i = 0; i < entries; ++i)
            if (c.data[i] == 0 || c.data[i] > sampleDepth)
                return true;
        colours->haveSbit = true;
        const bool colour = (header.colourType & 2) != 0;
        colours->significantBits = colour ? std::max({c.data[0], c.data[1], c.data[2]}) : c.data[0];
        return true;
    }
    default:
        return !c.Critical();
    }
}

} // namespace

PngStatus DecodePng(const unsigned char* bytes, size_t length, const PixelStorage& storage,
                    bool* translucent) {
    if (translucent != nullptr)
        *translucent = false;
    if (bytes == nullptr || length < sizeof(kSignature) || std::memcmp(bytes, kSignature, 8) != 0)
        return PngStatus::kUnreadable;
    ChunkReader reader(bytes, length);
    Chunk chunk;
    Header header;
    if (!reader.Next(&chunk) || !ReadHeader(chunk, &header))
        return PngStatus::kUnreadable;
    if (!StbImageGuard::ImageSizeAllowed(header.width, header.height))
        return PngStatus::kTooLarge;

    Colours colours;
    std::memset(colours.paletteAlpha, 255, sizeof(colours.paletteAlpha));
    for (;;) {
        if (!reader.Next(&chunk))
            return PngStatus::kUnreadable;
        if (chunk.type == Tag("IDAT"))
            break;
        if (!ReadBeforeData(chunk, header, colours.havePalette, &colours))
            return PngStatus::kUnreadable;
    }
    if (!chunk.crcOk || (header.colourType == 3 && !colours.havePalette))
        return PngStatus::kUnreadable;

    Tables tables;
    BuildTables(header, colours, &tables);
    uint32_t lookup[256];
    if (header.depth <= 8 && (header.colourType == 0 || header.colourType == 3))
        BuildLookup(header, colours, tables, lookup);

    uint32_t* pixels = storage(header.width, header.height);
    if (pixels == nullptr)
        return PngStatus::kNoStorage;
    const size_t bitsPerPixel = static_cast<size_t>(header.Channels()) * header.depth;
    const size_t unit = std::max<size_t>(1, bitsPerPixel / 8);
    const size_t width = static_cast<size_t>(header.width);
    std::vector<unsigned char> rows(2 * ((width * bitsPerPixel + 7) / 8 + 1));
    // Adam7: seven passes over sub-grids of the image; a plain file is one pass over every pixel.
    static const int kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kY0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int kDx[7] = {8, 8, 4, 4, 2, 2, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
    size_t dataSize = 0; // every pass's rows with their filter bytes
    for (int pass = header.interlace ? 0 : 6; pass < 7; ++pass) {
        const int x0 = header.interlace ? kX0[pass] : 0, y0 = header.interlace ? kY0[pass] : 0;
        const int dx = header.interlace ? kDx[pass] : 1, dy = header.interlace ? kDy[pass] : 1;
        if (x0 >= header.width || y0 >= header.height)
            continue;
        const size_t count = static_cast<size_t>((header.width - x0 + dx - 1) / dx);
        const size_t passRows = static_cast<size_t>((header.height - y0 + dy - 1) / dy);
        dataSize += passRows * ((count * bitsPerPixel + 7) / 8 + 1);
    }
    DataStream data(reader, chunk, dataSize);
    unsigned opaque = 255;
    for (int pass = header.interlace ? 0 : 6; pass < 7; ++pass) {
        const int x0 = header.interlace ? kX0[pass] : 0, y0 = header.interlace ? kY0[pass] : 0;
        const int dx = header.interlace ? kDx[pass] : 1, dy = header.interlace ? kDy[pass] : 1;
        if (x0 >= header.width || y0 >= header.height)
            continue; // an empty pass has no rows, not even filter bytes
        const int count = (header.width - x0 + dx - 1) / dx;
        const size_t rowBytes = (static_cast<size_t>(count) * bitsPerPixel + 7) / 8;
        unsigned char* row = rows.data();
        unsigned char* previous = rows.data() + rowBytes + 1;
        std::memset(previous, 0, rowBytes + 1);
        for (int y = y0; y < header.height; y += dy) {
            if (!data.Read(row, rowBytes + 1) || !Unfilter(row, previous, rowBytes, unit))
                return PngStatus::kUnreadable;
            opaque &= ConvertRow(header, colours, tables, lookup, row + 1, count,
                                 pixels + static_cast<size_t>(y) * width + x0, dx);
            std::swap(row, previous);
        }
    }
    if (!data.Finish())
        return PngStatus::kUnreadable;
    if (translucent != nullptr)
        *translucent = opaque != 255;
    return PngStatus::kOk;
}

void SetWholeInflateLimit(size_t bytes) {
    g_wholeInflateLimit.store(bytes, std::memory_order_relaxed);
}

} // namespace SkinUI::Imaging
