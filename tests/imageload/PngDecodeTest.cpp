// PNG decoding on both paths (the engine's LoadImageW and the platform's GDI+): PNGs written here with zlib
// in every colour type and bit depth, interlaced and not, with tRNS, gAMA, sBIT, short palettes and broken
// CRCs or Adler-32, each compared pixel for pixel with libpng's decode of the same file set up for an sRGB
// display, premultiplied by the engine's rule. Facts that need no libpng are checked on their own as well.
#include "engine/manager/PaintManagerUI.h"
#include "imaging/PngDecode.h"
#include "imaging/Premultiply.h"
#include "support/GdiplusTestSupport.h"
#include "tests/package/PackageTestSupport.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(SKINUI_TEST_LIBPNG)
#include <png.h>
#endif

namespace {

using namespace ziptest;
using SkinUI::CPaintManagerUI;
using SkinUI::tagTImageInfo;
using Pixels = std::vector<uint32_t>; // premultiplied 0xAARRGGBB, top-down

// --- PNG writer -----------------------------------------------------------------------------------------

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
    bool badCrc = false;
};

enum Fault { kNoFault, kBadIhdrCrc, kBadFirstIdatCrc, kBadLastIdatCrc, kBadAdler, kShortData };

struct PngSpec {
    int width = 13, height = 11, depth = 8, colourType = 2;
    bool interlace = false;
    std::vector<Chunk> chunks; // between IHDR and the data, in order
    // The sample of channel c at (x, y), below 2^depth.
    std::function<unsigned(int x, int y, int c)> sample;
    int dataChunks = 3; // the zlib stream is split over this many IDAT chunks
    Fault fault = kNoFault;
};

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const std::string& type, const std::vector<uint8_t>& data,
              bool badCrc = false) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(badCrc ? crc ^ 1 : crc));
}

int Channels(int colourType) {
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    return kChannels[colourType];
}

// Filters each row with type (row number mod 5), so that every filter is undone somewhere.
void Filter(std::vector<uint8_t>& raw, const std::vector<uint8_t>& row, const std::vector<uint8_t>& above,
            int type, size_t unit) {
    raw.push_back(static_cast<uint8_t>(type));
    for (size_t i = 0; i < row.size(); ++i) {
        const int a = i >= unit ? row[i - unit] : 0, b = above[i], c = i >= unit ? above[i - unit] : 0;
        int predicted = 0;
        if (type == 1)
            predicted = a;
        else if (type == 2)
            predicted = b;
        else if (type == 3)
            predicted = (a + b) / 2;
        else if (type == 4) {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        raw.push_back(static_cast<uint8_t>(row[i] - predicted));
    }
}

std::vector<uint8_t> WritePng(const PngSpec& spec) {
    const int channels = Channels(spec.colourType);
    const size_t bits = static_cast<size_t>(channels) * spec.depth, unit = std::max<size_t>(1, bits / 8);
    static const int kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kY0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int kDx[7] = {8, 8, 4, 4, 2, 2, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::vector<uint8_t> raw;
    for (int pass = spec.interlace ? 0 : 6; pass < 7; ++pass) {
        const int x0 = spec.interlace ? kX0[pass] : 0, y0 = spec.interlace ? kY0[pass] : 0;
        const int dx = spec.interlace ? kDx[pass] : 1, dy = spec.interlace ? kDy[pass] : 1;
        if (x0 >= spec.width || y0 >= spec.height)
            continue;
        const size_t count = static_cast<size_t>((spec.width - x0 + dx - 1) / dx);
        std::vector<uint8_t> above((count * bits + 7) / 8, 0);
        int index = 0;
        for (int y = y0; y < spec.height; y += dy, ++index) {
            std::vector<uint8_t> row(above.size(), 0);
            size_t bit = 0;
            for (size_t i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c, bit += spec.depth) {
                    const unsigned v = spec.sample(x0 + static_cast<int>(i) * dx, y, c);
                    if (spec.depth == 16) {
                        row[bit / 8] = static_cast<uint8_t>(v >> 8);
                        row[bit / 8 + 1] = static_cast<uint8_t>(v);
                    } else {
                        row[bit / 8] |= static_cast<uint8_t>(v << (8 - spec.depth - bit % 8));
                    }
                }
            }
            Filter(raw, row, above, index % 5, unit);
            above = row;
        }
    }
    std::vector<uint8_t> z(compressBound(static_cast<uLong>(raw.size())));
    uLongf zSize = static_cast<uLongf>(z.size());
    EXPECT_EQ(compress2(z.data(), &zSize, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    z.resize(zSize);
    if (spec.fault == kBadAdler)
        z.back() ^= 0x01;
    if (spec.fault == kShortData)
        z.resize(z.size() / 2);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(spec.width));
    Put32(ihdr, static_cast<uint32_t>(spec.height));
    ihdr.insert(ihdr.end(), {static_cast<uint8_t>(spec.depth), static_cast<uint8_t>(spec.colourType), 0, 0,
                             static_cast<uint8_t>(spec.interlace ? 1 : 0)});
    PutChunk(out, "IHDR", ihdr, spec.fault == kBadIhdrCrc);
    for (const Chunk& c : spec.chunks)
        PutChunk(out, c.type, c.data, c.badCrc);
    const size_t parts = static_cast<size_t>(std::max(spec.dataChunks, 1)),
                 step = (z.size() + parts - 1) / parts;
    for (size_t i = 0; i < parts; ++i) {
        const size_t from = std::min(z.size(), i * step), to = std::min(z.size(), from + step);
        const bool bad =
            (i == 0 && spec.fault == kBadFirstIdatCrc) || (i + 1 == parts && spec.fault == kBadLastIdatCrc);
        PutChunk(out, "IDAT", std::vector<uint8_t>(z.begin() + from, z.begin() + to), bad);
    }
    PutChunk(out, "IEND", {});
    return out;
}

// --- Samples and chunks ---------------------------------------------------------------------------------

unsigned Hash(int x, int y, int c, unsigned seed) {
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
                 static_cast<uint32_t>(y) * 0xC2B2AE35u ^ static_cast<uint32_t>(c) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

std::function<unsigned(int, int, int)> Noise(int depth, unsigned seed = 1) {
    return [=](int x, int y, int c) { return Hash(x, y, c, seed) & ((1u << depth) - 1); };
}

Chunk Gama(uint32_t gamma) {
    Chunk c{"gAMA", {}};
    Put32(c.data, gamma);
    return c;
}

Chunk Plte(int entries, unsigned seed = 7) {
    Chunk c{"PLTE", {}};
    for (int i = 0; i < 3 * entries; ++i)
        c.data.push_back(static_cast<uint8_t>(Hash(i, 0, 0, seed)));
    return c;
}

Chunk Bytes(const char* type, std::vector<uint8_t> data, bool badCrc = false) {
    return Chunk{type, std::move(data), badCrc};
}

// --- The three decoders ---------------------------------------------------------------------------------

struct ImageFree {
    void operator()(tagTImageInfo* p) const { CPaintManagerUI::FreeImage(p); }
};

class PngDecode : public pkgtest::PackageSettings {
protected:
    void SetUp() override {
        PackageSettings::SetUp();
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    }
    void TearDown() override {
        if (token_)
            GdiplusShutdown(token_);
        PackageSettings::TearDown();
    }

    // The engine's bitmap of the file, or nothing when LoadImageW refuses it.
    std::optional<Pixels> Engine(const std::vector<uint8_t>& png) {
        package_ = BuildZip({{"img/test.png", std::string(png.begin(), png.end()), 8}});
        Reset();
        CPaintManagerUI::SetResourceZip((LPVOID)package_.bytes.data(),
                                        static_cast<UINT>(package_.bytes.size()));
        std::unique_ptr<tagTImageInfo, ImageFree> image(CPaintManagerUI::LoadImageW(UITEXT("img\\test.png")));
        if (image == nullptr)
            return std::nullopt;
        DIBSECTION dib = {};
        EXPECT_EQ(GetObjectW(image->hBmp, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
        Pixels out(static_cast<size_t>(image->cxImage) * static_cast<size_t>(image->cyImage));
        if (dib.dsBm.bmBits != nullptr)
            std::memcpy(out.data(), dib.dsBm.bmBits, out.size() * 4);
        return out;
    }

    // GDI+'s picture of the file, drawn one to one over transparent black (which leaves the premultiplied
    // pixels as they are), or nothing when GdipLoadImageFromStream refuses it.
    std::optional<Pixels> FromGdiplus(const std::vector<uint8_t>& png) {
        IStream* stream = gdiplus_test::stream_over(png);
        if (stream == nullptr)
            return std::nullopt;
        GpImage* image = nullptr;
        const GpStatus status = GdipLoadImageFromStream(stream, &image);
        stream->Release();
        if (status != Ok)
            return std::nullopt;
        UINT width = 0, height = 0;
        GdipGetImageWidth(image, &width);
        GdipGetImageHeight(image, &height);
        gdiplus_test::DibSurface surface(static_cast<int>(width), static_cast<int>(height), 0);
        GpGraphics* graphics = nullptr;
        EXPECT_EQ(GdipCreateFromHDC(surface.dc(), &graphics), Ok);
        EXPECT_EQ(
            GdipDrawImageRectI(graphics, image, 0, 0, static_cast<INT>(width), static_cast<INT>(height)), Ok);
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(image);
        ::GdiFlush();
        return Pixels(surface.bits(), surface.bits() + static_cast<size_t>(width) * height);
    }

    // Both of our paths give `expected` (nothing: both refuse the file).
    void ExpectBothPaths(const std::vector<uint8_t>& png, const std::optional<Pixels>& expected) {
        const std::optional<Pixels> engine = Engine(png);
        ASSERT_EQ(engine.has_value(), expected.has_value()) << "engine";
        if (expected) {
            EXPECT_EQ(FirstDifference(*engine, *expected), "") << "engine";
        }
#if !defined(_WIN32) // on Windows GDI+ is the system's
        const std::optional<Pixels> gdiplus = FromGdiplus(png);
        ASSERT_EQ(gdiplus.has_value(), expected.has_value()) << "GDI+";
        if (expected) {
            EXPECT_EQ(FirstDifference(*gdiplus, *expected), "") << "GDI+";
        }
#endif
    }

    static std::string FirstDifference(const Pixels& actual, const Pixels& expected) {
        if (actual.size() != expected.size())
            return "size " + std::to_string(actual.size()) + " instead of " + std::to_string(expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            if (actual[i] != expected[i]) {
                char text[96];
                std::snprintf(text, sizeof(text), "pixel %zu is %08X instead of %08X", i, actual[i],
                              expected[i]);
                return text;
            }
        return "";
    }

    ULONG_PTR token_ = 0;
    Zip package_;
};

uint32_t Premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    // channel * alpha / 255, remainder dropped
    return (a << 24) | (r * a / 255 << 16) | (g * a / 255 << 8) | (b * a / 255);
}

// --- Facts that need no reference decoder ---------------------------------------------------------------

std::function<unsigned(int, int, int)> Constant(std::vector<unsigned> channels) {
    return [=](int, int, int c) { return channels[static_cast<size_t>(c)]; };
}

TEST_F(PngDecode, KnownPixels) {
    struct Case {
        const char* what;
        PngSpec spec;
        uint32_t pixel; // every pixel of the image
    } cases[] = {
        // Indices past a short palette are opaque black, whatever lies in memory beyond it.
        {"index past a palette of 2",
         {.depth = 8, .colourType = 3, .chunks = {Plte(2)}, .sample = Constant({200})},
         0xFF000000},
        {"index past a palette of 1, with tRNS",
         {.depth = 4,
          .colourType = 3,
          .chunks = {Bytes("PLTE", {10, 20, 30}), Bytes("tRNS", {0})},
          .sample = Constant({9})},
         0xFF000000},
        {"index inside a short palette",
         {.depth = 8,
          .colourType = 3,
          .chunks = {Bytes("PLTE", {10, 20, 30, 40, 50, 60})},
          .sample = Constant({1})},
         0xFF28323C},
        // 16-bit samples round to nearest: 0xFF00 is 254.00 of 255, 0x00FF is 0.99, 0x7F80 is 127.00.
        {"16-bit grey 0xFF00", {.depth = 16, .colourType = 0, .sample = Constant({0xFF00})}, 0xFFFEFEFE},
        {"16-bit grey 0x00FF", {.depth = 16, .colourType = 0, .sample = Constant({0x00FF})}, 0xFF010101},
        {"16-bit RGBA",
         {.depth = 16, .colourType = 6, .sample = Constant({0xFF00, 0x00FF, 0x8080, 0xFFFF})},
         0xFFFE0180},
        // gAMA 1.0 on an sRGB screen: 128 becomes 255 * (128 / 255)^(1 / 2.2) = 186.
        {"gAMA 1.0, grey 128",
         {.depth = 8, .colourType = 0, .chunks = {Gama(100000)}, .sample = Constant({128})},
         0xFFBABABA},
        {"gAMA 1/2.2, grey 128",
         {.depth = 8, .colourType = 0, .chunks = {Gama(45455)}, .sample = Constant({128})},
         0xFF808080},
        {"sRGB outranks gAMA 1.0",
         {.depth = 8,
          .colourType = 0,
          .chunks = {Gama(100000), Bytes("sRGB", {0})},
          .sample = Constant({128})},
         0xFF808080},
        {"gAMA with a bad CRC is left out",
         {.depth = 8,
          .colourType = 0,
          .chunks = {Chunk{"gAMA", {0, 1, 0x86, 0xA0}, true}},
          .sample = Constant({128})},
         0xFF808080},
        // Gamma leaves alpha alone.
        {"gAMA 1.0, grey 128 alpha 128",
         {.depth = 8, .colourType = 4, .chunks = {Gama(100000)}, .sample = Constant({128, 128})},
         Premultiplied(186, 186, 186, 128)},
        // The engine's premultiplication rule on both paths: 50 * 100 / 255 = 19.6 gives 19.
        {"premultiplied by truncation",
         {.depth = 8, .colourType = 6, .sample = Constant({200, 100, 50, 100})},
         0x644E2713},
        {"tRNS key colour",
         {.depth = 8,
          .colourType = 2,
          .chunks = {Bytes("tRNS", {0, 1, 0, 2, 0, 3})},
          .sample = Constant({1, 2, 3})},
         0x00000000},
        {"tRNS with a bad CRC is left out",
         {.depth = 8,
          .colourType = 2,
          .chunks = {Bytes("tRNS", {0, 1, 0, 2, 0, 3}, true)},
          .sample = Constant({1, 2, 3})},
         0xFF010203},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool interlace : {false, true}) {
            c.spec.interlace = interlace;
            ExpectBothPaths(WritePng(c.spec),
                            Pixels(static_cast<size_t>(c.spec.width) * c.spec.height, c.pixel));
        }
    }
}

// Broken integrity refuses the file, as it does in libpng.
TEST_F(PngDecode, BrokenFilesAreRefused) {
    struct Case {
        const char* what;
        PngSpec spec;
    } cases[] = {
        {"IHDR CRC", {.sample = Noise(8), .fault = kBadIhdrCrc}},
        {"first IDAT CRC", {.sample = Noise(8), .fault = kBadFirstIdatCrc}},
        {"last IDAT CRC", {.sample = Noise(8), .fault = kBadLastIdatCrc}},
        {"only IDAT CRC", {.sample = Noise(8), .dataChunks = 1, .fault = kBadLastIdatCrc}},
        {"Adler-32", {.sample = Noise(8), .fault = kBadAdler}},
        {"Adler-32, one IDAT", {.sample = Noise(8), .dataChunks = 1, .fault = kBadAdler}},
        {"data ends early", {.sample = Noise(8), .fault = kShortData}},
        {"PLTE CRC",
         {.depth = 8, .colourType = 3, .chunks = {Chunk{"PLTE", Plte(256).data, true}}, .sample = Noise(8)}},
        {"palette file without PLTE", {.depth = 8, .colourType = 3, .sample = Noise(8)}},
        {"empty PLTE", {.depth = 8, .colourType = 3, .chunks = {Bytes("PLTE", {})}, .sample = Noise(8)}},
        {"unknown critical chunk", {.chunks = {Bytes("ABCD", {1, 2, 3})}, .sample = Noise(8)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectBothPaths(WritePng(c.spec), std::nullopt);
    }
}

// The premultiplication rule is the same for every format and on both paths: a translucent 32-bit BMP,
// which stb_image decodes, comes out as a PNG of the same pixels does.
TEST_F(PngDecode, OtherFormatsPremultiplyByTheSameRule) {
    // A 1 x 1 BMP, 32 bits (blue, green, red, alpha), no compression.
    std::vector<uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0,   0,   0,  1, 0,
                                0,   0,   1,  0, 0, 0, 1, 0, 32, 0, 0,  0, 0, 0, 4,  0,   0,   0,  0, 0,
                                0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 50, 100, 200, 100};
    ExpectBothPaths(bmp, Pixels{0x644E2713});
    ExpectBothPaths(
        WritePng({.width = 1, .height = 1, .colourType = 6, .sample = Constant({200, 100, 50, 100})}),
        Pixels{0x644E2713});
}

// What stb_image holds beside its output counts against the limit too: the engine takes a BMP (its output,
// then the bitmap) only up to half of the limit's pixels, so a header of 8192 x 4097 is just past that and
// refused from the header alone, while a small one decodes.
TEST_F(PngDecode, StbDecodedFormatsLeaveRoomForTheirBuffers) {
    auto bmp = [](uint32_t width, uint32_t height, std::vector<uint8_t> pixels) {
        std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
        auto put32 = [&b](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        put32(width);
        put32(height);
        b.insert(b.end(), {1, 0, 32, 0});
        for (int i = 0; i < 6; ++i)
            put32(0);
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    };
    EXPECT_FALSE(Engine(bmp(8192, 4097, {0, 0, 255, 255})).has_value());
    const std::optional<Pixels> small = Engine(bmp(1, 1, {0, 0, 255, 255}));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(*small, (Pixels{0xFFFF0000}));
}

// The four-pixel SIMD path and the one-pixel tail against the formula, over every (channel, alpha) pair,
// at each alignment of the tail.
TEST(Premultiply, EveryChannelAlphaPairOnEveryPath) {
    std::vector<uint8_t> rgba(4 * 65536);
    for (size_t k = 0; k < 65536; ++k) {
        rgba[4 * k] = static_cast<uint8_t>(k);
        rgba[4 * k + 1] = static_cast<uint8_t>(k + 85);
        rgba[4 * k + 2] = static_cast<uint8_t>(k + 170);
        rgba[4 * k + 3] = static_cast<uint8_t>(k >> 8);
    }
    for (size_t skip : {0, 1, 2, 3}) {
        SCOPED_TRACE(skip);
        const size_t count = 65536 - skip;
        std::vector<uint32_t> out(count);
        EXPECT_TRUE(SkinUI::Imaging::PremultiplyRgba(rgba.data() + 4 * skip, out.data(), count));
        int wrong = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = rgba.data() + 4 * (skip + i);
            wrong += out[i] != Premultiplied(p[0], p[1], p[2], p[3]);
        }
        EXPECT_EQ(wrong, 0);
    }
    const uint8_t opaque[4 * 5] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 1, 1, 1, 255, 0, 0, 0, 255};
    uint32_t out[5];
    EXPECT_FALSE(SkinUI::Imaging::PremultiplyRgba(opaque, out, 5));
}

#if defined(__linux__)

// The most memory the process has held since `Reset`, past what it held then, from the kernel's count of
// resident pages (a page counts once it is written, and a decoder writes every pixel it holds).
class PeakMemory {
public:
    PeakMemory() {
        FILE* clear = std::fopen("/proc/self/clear_refs", "w");
        if (clear != nullptr) {
            std::fputs("5", clear); // resets the peak to what is resident now
            std::fclose(clear);
        }
        start_ = Read("VmRSS:");
    }
    long long Growth() const { return Read("VmHWM:") - start_; }

private:
    static long long Read(const char* field) {
        FILE* status = std::fopen("/proc/self/status", "r");
        if (status == nullptr)
            return -1;
        char line[256];
        long long kib = -1;
        while (std::fgets(line, sizeof(line), status) != nullptr)
            if (std::strncmp(line, field, std::strlen(field)) == 0)
                kib = std::atoll(line + std::strlen(field));
        std::fclose(status);
        return kib * 1024;
    }
    long long start_ = 0;
};

// A large image costs its decoded pixels once: the decoder writes straight into the bitmap (the engine) or
// the frame (GDI+), with no full-size buffer of its own beside them. Each measurement runs in a child
// process of its own, so that nothing the test did before counts.
TEST_F(PngDecode, PeakMemoryIsThePixelsOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kSide = 2048;
    constexpr long long kPixelBytes = 4LL * kSide * kSide;
    const std::vector<uint8_t> png = WritePng({.width = kSide,
                                               .height = kSide,
                                               .depth = 8,
                                               .colourType = 0,
                                               .sample = Constant({90}),
                                               .dataChunks = 1});
    auto measure = [&](bool engine) {
        package_ = BuildZip({{"img/big.png", std::string(png.begin(), png.end()), 8}});
        CPaintManagerUI::SetResourceZip((LPVOID)package_.bytes.data(),
                                        static_cast<UINT>(package_.bytes.size()));
        IStream* stream = gdiplus_test::stream_over(png);
        PeakMemory peak;
        bool decoded = false;
        if (engine) {
            tagTImageInfo* image = CPaintManagerUI::LoadImageW(UITEXT("img\\big.png"));
            decoded = image != nullptr && image->cxImage == kSide;
        } else {
            GpImage* image = nullptr;
            decoded = stream != nullptr && GdipLoadImageFromStream(stream, &image) == Ok;
        }
        const long long growth = peak.Growth();
        std::fprintf(stderr, "peak growth %lld bytes for %lld bytes of pixels\n", growth, kPixelBytes);
        std::_Exit(decoded && growth >= kPixelBytes && growth < kPixelBytes + kPixelBytes / 4 ? 0 : 1);
    };
    EXPECT_EXIT(measure(true), ::testing::ExitedWithCode(0), "") << "engine";
#if !defined(_WIN32)
    EXPECT_EXIT(measure(false), ::testing::ExitedWithCode(0), "") << "GDI+";
#endif
}

#endif

#if defined(SKINUI_TEST_LIBPNG)

// --- libpng as the reference ----------------------------------------------------------------------------

struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t size) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (size > reader->bytes->size() - reader->position)
        png_error(png, "past the end");
    std::memcpy(out, reader->bytes->data() + reader->position, size);
    reader->position += size;
}

void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// libpng's decode as a program for an sRGB display asks for it: the file's gamma (when it has one) against
// a 2.2 screen, 16-bit samples scaled (not stripped), everything expanded to 8-bit RGBA.
std::optional<Pixels> Libpng(const std::vector<uint8_t>& bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&bytes, 0};
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    double gamma = 0;
    if (png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, PNG_DEFAULT_sRGB, gamma);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    EXPECT_EQ(png_get_rowbytes(png, info), width * 4);
    rgba.resize(width * height * 4);
    for (size_t y = 0; y < height; ++y)
        rows.push_back(rgba.data() + y * width * 4);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    Pixels out(width * height);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Premultiplied(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
    return out;
}

struct ReferenceCase {
    std::string what;
    PngSpec spec;
};

std::vector<ReferenceCase> ReferenceCases() {
    std::vector<ReferenceCase> cases;
    // Every colour type and bit depth, interlaced and not, on an odd size so that passes and bytes end
    // part-way; palette files get a full palette and partial transparency.
    const struct {
        int type;
        std::vector<int> depths;
    } formats[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    for (const auto& f : formats)
        for (int depth : f.depths)
            for (bool interlace : {false, true}) {
                PngSpec spec{
                    .depth = depth, .colourType = f.type, .interlace = interlace, .sample = Noise(depth)};
                if (f.type == 3)
                    spec.chunks = {Plte(1 << depth), Bytes("tRNS", {0, 128, 255})};
                cases.push_back({"type " + std::to_string(f.type) + " depth " + std::to_string(depth) +
                                     (interlace ? " interlaced" : ""),
                                 spec});
            }
    // Every 16-bit value once, as grey and as alpha.
    auto ramp = [](int x, int y, int c) {
        const unsigned v = static_cast<unsigned>(y * 256 + x);
        return c == 0 ? v : 65535 - v;
    };
    cases.push_back(
        {"16-bit grey ramp", {.width = 256, .height = 256, .depth = 16, .colourType = 0, .sample = ramp}});
    cases.push_back({"16-bit grey-alpha ramp",
                     {.width = 256, .height = 256, .depth = 16, .colourType = 4, .sample = ramp}});
    cases.push_back({"16-bit grey ramp, gAMA 1.0",
                     {.width = 256,
                      .height = 256,
                      .depth = 16,
                      .colourType = 0,
                      .chunks = {Gama(100000)},
                      .sample = ramp}});
    cases.push_back({"16-bit grey ramp, gAMA 1.0, sBIT 12",
                     {.width = 256,
                      .height = 256,
                      .depth = 16,
                      .colourType = 0,
                      .chunks = {Bytes("sBIT", {12}), Gama(100000)},
                      .sample = ramp}});
    cases.push_back({"16-bit grey-alpha ramp, gAMA 0.8",
                     {.width = 256,
                      .height = 256,
                      .depth = 16,
                      .colourType = 4,
                      .chunks = {Gama(80000)},
                      .sample = ramp}});
    // Short palettes.
    cases.push_back({"8-bit palette of 3 entries",
                     {.depth = 8, .colourType = 3, .chunks = {Plte(3)}, .sample = Noise(8)}});
    cases.push_back({"4-bit palette of 5 entries, tRNS of 2",
                     {.depth = 4,
                      .colourType = 3,
                      .interlace = true,
                      .chunks = {Plte(5), Bytes("tRNS", {0, 99})},
                      .sample = Noise(4)}});
    cases.push_back({"2-bit palette of 7 entries (cut to 4)",
                     {.depth = 2, .colourType = 3, .chunks = {Plte(7)}, .sample = Noise(2)}});
    cases.push_back(
        {"tRNS longer than the palette",
         {.depth = 8, .colourType = 3, .chunks = {Plte(2), Bytes("tRNS", {1, 2, 3})}, .sample = Noise(1)}});
    // tRNS key colours, hit and missed.
    auto few = [](int depth) {
        return [=](int x, int y, int c) { return Hash(x, y, c, 3) % 3 * ((1u << depth) - 1) / 2; };
    };
    for (int depth : {1, 2, 4, 8, 16})
        cases.push_back(
            {"grey key, depth " + std::to_string(depth),
             {.depth = depth, .colourType = 0, .chunks = {Bytes("tRNS", {0, 0})}, .sample = few(depth)}});
    cases.push_back(
        {"grey key past the depth",
         {.depth = 2, .colourType = 0, .chunks = {Bytes("tRNS", {0x01, 0x03})}, .sample = few(2)}});
    cases.push_back(
        {"RGB key",
         {.depth = 8, .colourType = 2, .chunks = {Bytes("tRNS", {0, 0, 0, 0, 0, 0})}, .sample = few(8)}});
    cases.push_back({"RGB key, 16-bit",
                     {.depth = 16,
                      .colourType = 2,
                      .chunks = {Bytes("tRNS", {0xFF, 0xFF, 0, 0, 0x7F, 0xFF})},
                      .sample = few(16)}});
    cases.push_back(
        {"tRNS on an alpha file is ignored",
         {.depth = 8, .colourType = 6, .chunks = {Bytes("tRNS", {0, 0, 0, 0, 0, 0})}, .sample = few(8)}});
    // Gamma.
    const struct {
        const char* what;
        std::vector<Chunk> chunks;
    } gammas[] = {
        {"gAMA 1.0", {Gama(100000)}},
        {"gAMA 0.5", {Gama(50000)}},
        {"gAMA 0.44 (within 5% of the screen)", {Gama(44000)}},
        {"gAMA 0.6", {Gama(60000)}},
        {"gAMA 2.2", {Gama(220000)}},
        {"two gAMA", {Gama(100000), Gama(50000)}},
        {"gAMA out of range", {Gama(10)}},
        {"gAMA of the wrong length", {Bytes("gAMA", {0, 1, 0x86, 0xA0, 0})}},
        {"sRGB then gAMA", {Bytes("sRGB", {0}), Gama(100000)}},
        {"gAMA then sRGB", {Gama(100000), Bytes("sRGB", {1})}},
        {"sRGB of a bad intent, gAMA", {Bytes("sRGB", {9}), Gama(100000)}},
        {"gAMA with a bad CRC", {Chunk{"gAMA", {0, 1, 0x86, 0xA0}, true}}},
        {"unknown ancillary chunks", {Bytes("abCD", {1}), Gama(100000), Chunk{"zzZZ", {2}, true}}},
    };
    for (const auto& g : gammas) {
        cases.push_back({std::string(g.what) + ", RGBA",
                         {.depth = 8, .colourType = 6, .chunks = g.chunks, .sample = Noise(8)}});
        cases.push_back({std::string(g.what) + ", 16-bit RGB",
                         {.depth = 16, .colourType = 2, .chunks = g.chunks, .sample = Noise(16)}});
    }
    cases.push_back({"gAMA 1.0, palette",
                     {.depth = 8, .colourType = 3, .chunks = {Gama(100000), Plte(100)}, .sample = Noise(8)}});
    cases.push_back({"gAMA after PLTE",
                     {.depth = 8, .colourType = 3, .chunks = {Plte(256), Gama(100000)}, .sample = Noise(8)}});
    cases.push_back(
        {"gAMA 1.0, 4-bit grey with key",
         {.depth = 4, .colourType = 0, .chunks = {Gama(100000), Bytes("tRNS", {0, 7})}, .sample = Noise(4)}});
    cases.push_back({"gAMA 1.0, 16-bit RGBA, sBIT 10",
                     {.depth = 16,
                      .colourType = 6,
                      .interlace = true,
                      .chunks = {Gama(100000), Bytes("sBIT", {10, 9, 8, 16})},
                      .sample = Noise(16)}});
    // Integrity, for libpng to agree on.
    cases.push_back({"bad IHDR CRC", {.sample = Noise(8), .fault = kBadIhdrCrc}});
    cases.push_back({"bad IDAT CRC", {.sample = Noise(8), .fault = kBadFirstIdatCrc}});
    cases.push_back({"bad last IDAT CRC", {.sample = Noise(8), .fault = kBadLastIdatCrc}});
    cases.push_back({"bad Adler-32", {.sample = Noise(8), .dataChunks = 1, .fault = kBadAdler}});
    cases.push_back({"short data", {.sample = Noise(8), .fault = kShortData}});
    cases.push_back(
        {"bad PLTE CRC on RGB", {.chunks = {Chunk{"PLTE", Plte(4).data, true}}, .sample = Noise(8)}});
    cases.push_back(
        {"PLTE of a bad length on RGB", {.chunks = {Bytes("PLTE", {1, 2, 3, 4})}, .sample = Noise(8)}});
    cases.push_back({"PLTE on grey", {.depth = 8, .colourType = 0, .chunks = {Plte(4)}, .sample = Noise(8)}});
    return cases;
}

struct InflateResult {
    SkinUI::Imaging::PngStatus status;
    std::vector<uint32_t> pixels;
    bool translucent;
};

// Decodes with images of up to `limit` bytes of data inflated in one pass (0: every image streamed).
InflateResult DecodeInflatingUpTo(const std::vector<uint8_t>& png, size_t limit) {
    SkinUI::Imaging::SetWholeInflateLimit(limit);
    InflateResult r{SkinUI::Imaging::PngStatus::kOk, {}, false};
    r.status = SkinUI::Imaging::DecodePng(
        png.data(), png.size(),
        [&r](int w, int h) {
            r.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0x5A5A5A5Au);
            return r.pixels.data();
        },
        &r.translucent);
    SkinUI::Imaging::SetWholeInflateLimit(SkinUI::Imaging::kWholeInflateLimit);
    return r;
}

// Inflating a small image's data in one pass answers as streaming it does: the same status, pixels and
// translucency for every reference file, damaged ones included.
TEST_F(PngDecode, OnePassInflateAnswersAsTheStream) {
    for (const ReferenceCase& c : ReferenceCases()) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> png = WritePng(c.spec);
        const InflateResult streamed = DecodeInflatingUpTo(png, 0),
                            whole = DecodeInflatingUpTo(png, SkinUI::Imaging::kWholeInflateLimit);
        EXPECT_EQ(streamed.status, whole.status);
        if (streamed.status == SkinUI::Imaging::PngStatus::kOk) {
            EXPECT_TRUE(streamed.pixels == whole.pixels);
            EXPECT_EQ(streamed.translucent, whole.translucent);
        }
    }
}

// Deflate bits, first bit first; Huffman codes go most significant bit first.
class DeflateBits {
public:
    void Put(unsigned value, int bits) {
        for (int i = 0; i < bits; ++i)
            Bit((value >> i) & 1);
    }
    void Code(unsigned code, int bits) {
        for (int i = bits - 1; i >= 0; --i)
            Bit((code >> i) & 1);
    }
    std::vector<uint8_t> Bytes() const { return bytes_; }

private:
    void Bit(unsigned bit) {
        if (used_ % 8 == 0)
            bytes_.push_back(0);
        bytes_.back() |= static_cast<uint8_t>(bit << (used_ % 8));
        ++used_;
    }
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

// A fixed block's literal/length symbol.
void FixedSymbol(DeflateBits& bits, unsigned symbol) {
    if (symbol < 144)
        bits.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        bits.Code(symbol - 256, 7);
    else
        bits.Code(0xC0 + symbol - 280, 8);
}

// A dynamic block's header declaring `literals` literal/length and `distances` distance codes, of which
// only literal 0 (1 bit), end-of-block and length 258 (2 bits each) and distance 1 (1 bit) have codes; its
// code-length code gives 2 bits to each of 0, 1, 2 and 18 (a run of zeros).
void DynamicHeader(DeflateBits& bits, bool final, unsigned literals, unsigned distances,
                   std::vector<std::pair<unsigned, unsigned>> lengths = {{0, 1}, {256, 2}, {285, 2}}) {
    bits.Put(final ? 1 : 0, 1);
    bits.Put(2, 2);
    bits.Put(literals - 257, 5);
    bits.Put(distances - 1, 5);
    bits.Put(18 - 4, 4);
    static const unsigned kOrder[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (unsigned symbol : kOrder)
        bits.Put(symbol == 0 || symbol == 1 || symbol == 2 || symbol == 18 ? 2 : 0, 3);
    std::vector<unsigned> all(literals + distances, 0);
    for (const auto& [symbol, length] : lengths)
        all.at(symbol) = length;
    all[literals] = 1; // distance 1
    for (size_t i = 0; i < all.size();) {
        size_t run = 0;
        while (i + run < all.size() && all[i + run] == 0 && run < 138)
            ++run;
        if (run >= 11) {
            bits.Code(3, 2);
            bits.Put(static_cast<unsigned>(run - 11), 7);
            i += run;
        } else {
            bits.Code(all[i], 2); // the codes of 0, 1 and 2 are 00, 01 and 10
            ++i;
        }
    }
}

// A grey 8-bit PNG of `width` x `height` zeros whose image data is the raw deflate stream `deflate`, with
// the Adler-32 of those zeros: an inflater that takes the stream and writes zeros finds nothing wrong.
std::vector<uint8_t> PngOfStream(int width, int height, const std::vector<uint8_t>& deflate) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
    PutChunk(png, "IHDR", ihdr);
    std::vector<uint8_t> data = {0x78, 0x01};
    data.insert(data.end(), deflate.begin(), deflate.end());
    const std::vector<uint8_t> zeros(static_cast<size_t>(width + 1) * static_cast<size_t>(height), 0);
    Put32(data, static_cast<uint32_t>(adler32(1L, zeros.data(), static_cast<uInt>(zeros.size()))));
    PutChunk(png, "IDAT", data);
    PutChunk(png, "IEND", {});
    return png;
}

// Streams that zlib refuses get the same refusal on both paths, whatever a faster inflater would take:
// zlib is the reference (and the only inflater on Windows), and libpng refuses them too.
TEST_F(PngDecode, OnePassInflateRefusesWhatTheStreamRefuses) {
    constexpr int kWidth = 299, kHeight = 200; // 60,000 bytes of rows: past the 32 KiB of distance 30
    constexpr size_t kData = static_cast<size_t>(kWidth + 1) * kHeight;
    // Fixed-code zeros from `written` to `upTo`: runs of 258 at distance 1, then single literals.
    auto zeros = [](DeflateBits& bits, size_t& written, size_t upTo) {
        if (written == 0 && upTo > 0) {
            FixedSymbol(bits, 0);
            written = 1;
        }
        for (; upTo - written >= 258; written += 258) {
            FixedSymbol(bits, 285);
            bits.Code(0, 5);
        }
        for (; written < upTo; ++written)
            FixedSymbol(bits, 0);
    };
    // A fixed block of zeros with `odd` written once `at` bytes are out; `odd` writes `writes` bytes.
    auto fixedWith = [&](size_t at, size_t writes, const std::function<void(DeflateBits&)>& odd) {
        DeflateBits bits;
        bits.Put(1, 1);
        bits.Put(1, 2);
        size_t written = 0;
        zeros(bits, written, at);
        odd(bits);
        written += writes;
        zeros(bits, written, kData);
        FixedSymbol(bits, 256);
        return bits.Bytes();
    };
    auto lengthSymbol = [](unsigned symbol) {
        return [symbol](DeflateBits& bits) {
            FixedSymbol(bits, symbol);
            bits.Code(0, 5); // libdeflate reads it as length 258
        };
    };
    auto distanceSymbol = [](unsigned symbol) {
        return [symbol](DeflateBits& bits) {
            FixedSymbol(bits, 257);
            bits.Code(symbol, 5);
            bits.Put(0, 13); // libdeflate reads it as 32769 or 49153 back
        };
    };
    // A dynamic block of zeros with the header's code counts.
    auto dynamicZeros =
        [&](unsigned literals, unsigned distances,
            std::vector<std::pair<unsigned, unsigned>> lengths = {{0, 1}, {256, 2}, {285, 2}}) {
            DeflateBits bits;
            DynamicHeader(bits, true, literals, distances, lengths);
            bits.Code(0, 1);
            size_t written = 1;
            for (; kData - written >= 258; written += 258) {
                bits.Code(3, 2);
                bits.Code(0, 1);
            }
            for (; written < kData; ++written)
                bits.Code(0, 1);
            bits.Code(2, 2);
            return bits.Bytes();
        };
    auto stored = [](unsigned length, unsigned inverse) {
        DeflateBits bits;
        bits.Put(1, 1);
        bits.Put(0, 2);
        bits.Put(0, 5);
        bits.Put(length, 16);
        bits.Put(inverse, 16);
        std::vector<uint8_t> out = bits.Bytes();
        out.resize(out.size() + length, 0);
        return out;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> deflate;
    } cases[] = {
        {"length symbol 286 in a fixed block", fixedWith(1, 258, lengthSymbol(286))},
        {"length symbol 287 in a fixed block", fixedWith(1, 258, lengthSymbol(287))},
        {"distance symbol 30 in a fixed block", fixedWith(40000, 3, distanceSymbol(30))},
        {"distance symbol 31 in a fixed block", fixedWith(50000, 3, distanceSymbol(31))},
        {"287 literal/length codes declared", dynamicZeros(287, 1)},
        {"288 literal/length codes declared", dynamicZeros(288, 1)},
        {"31 distance codes declared", dynamicZeros(286, 31)},
        {"32 distance codes declared", dynamicZeros(286, 32)},
        {"over-subscribed literal/length code", dynamicZeros(286, 1, {{0, 1}, {256, 1}, {285, 1}})},
        {"incomplete literal/length code", dynamicZeros(286, 1, {{0, 1}, {256, 2}})},
        {"no end-of-block code", dynamicZeros(286, 1, {{0, 1}, {285, 1}})},
        {"distance too far back", fixedWith(1, 3,
                                            [](DeflateBits& bits) {
                                                FixedSymbol(bits, 257);
                                                bits.Code(1, 5); // distance 2, with one byte out
                                            })},
        {"reserved block type",
         [] {
             DeflateBits bits;
             bits.Put(1, 1);
             bits.Put(3, 2);
             return bits.Bytes();
         }()},
        {"stored block length not matching its complement",
         stored(kData, static_cast<unsigned>(~kData & 0xFFFE))},
    };
    // The case builders are right: a stream of the same shape without the fault decodes on both paths.
    const std::vector<uint8_t> fine[] = {fixedWith(1, 258, lengthSymbol(285)), dynamicZeros(286, 30),
                                         fixedWith(40000, 3, distanceSymbol(29))};
    for (const std::vector<uint8_t>& deflate : fine) {
        const std::vector<uint8_t> png = PngOfStream(kWidth, kHeight, deflate);
        EXPECT_EQ(DecodeInflatingUpTo(png, 0).status, SkinUI::Imaging::PngStatus::kOk);
        EXPECT_EQ(DecodeInflatingUpTo(png, SkinUI::Imaging::kWholeInflateLimit).status,
                  SkinUI::Imaging::PngStatus::kOk);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> png = PngOfStream(kWidth, kHeight, c.deflate);
        EXPECT_EQ(DecodeInflatingUpTo(png, 0).status, SkinUI::Imaging::PngStatus::kUnreadable);
        EXPECT_EQ(DecodeInflatingUpTo(png, SkinUI::Imaging::kWholeInflateLimit).status,
                  SkinUI::Imaging::PngStatus::kUnreadable);
        EXPECT_FALSE(Libpng(png).has_value());
    }
}

TEST_F(PngDecode, SameAsLibpng) {
    for (const ReferenceCase& c : ReferenceCases()) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> png = WritePng(c.spec);
        ExpectBothPaths(png, Libpng(png));
    }
}

#endif

} // namespace
