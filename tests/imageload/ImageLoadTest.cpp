// LoadImageW: where the bytes come from (package, resource folder, plain file), and the exact pixels of the
// premultiplied bitmap it makes from small images written in the test.
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"
#include "imaging/PngFile.h"
#include "tests/package/PackageTestSupport.h"
#include "tools/skinart/gif_write.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using namespace ziptest;
using pkgtest::W;
using pkgtest::WriteFile;
using SkinUI::CPaintManagerUI;
using SkinUI::tagTImageInfo;

struct ImageFree {
    void operator()(tagTImageInfo* p) const { CPaintManagerUI::FreeImage(p); }
};
using Image = std::unique_ptr<tagTImageInfo, ImageFree>;

struct Rgba {
    uint8_t r, g, b, a;
};

std::string Png(const std::vector<Rgba>& pixels, int width, int height) {
    const std::vector<uint8_t> png =
        SkinUI::Imaging::EncodePngRgba(reinterpret_cast<const uint8_t*>(pixels.data()), width, height);
    return std::string(png.begin(), png.end());
}

// The bitmap's pixels as 0xAARRGGBB values, read straight from the DIB section.
std::vector<uint32_t> Pixels(const tagTImageInfo& image) {
    DIBSECTION dib = {};
    EXPECT_EQ(GetObjectW(image.hBmp, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
    std::vector<uint32_t> out(static_cast<size_t>(image.cxImage) * static_cast<size_t>(image.cyImage));
    if (dib.dsBm.bmBits != nullptr)
        std::memcpy(out.data(), dib.dsBm.bmBits, out.size() * 4);
    return out;
}

class ImageLoad : public pkgtest::PackageSettings {
protected:
    // Serves `bytes` as the only entry "img/test.img" of a memory package.
    Image FromPackage(const std::string& bytes, DWORD mask = 0) {
        package = BuildZip({{"img/test.img", bytes, 8}});
        Reset();
        CPaintManagerUI::SetResourceZip((LPVOID)package.bytes.data(),
                                        static_cast<UINT>(package.bytes.size()));
        return Image(CPaintManagerUI::LoadImageW(UITEXT("img\\test.img"), NULL, mask));
    }
    Zip package;
};

TEST_F(ImageLoad, PremultipliesAndSwapsChannels) {
    struct Case {
        const char* what;
        Rgba in;
        uint32_t out; // 0xAARRGGBB after loading
        bool alpha;
    } cases[] = {
        {"opaque", {10, 20, 30, 255}, 0xFF0A141E, false},
        {"half red", {255, 0, 0, 128}, 0x80800000, true},
        {"(200, 100, 50, 100)", {200, 100, 50, 100}, 0x644E2713, true},
        {"transparent with colour", {255, 255, 255, 0}, 0x00000000, true},
        {"alpha 254 white", {255, 255, 255, 254}, 0xFEFEFEFE, true},
        {"alpha 1", {255, 128, 3, 1}, 0x01010000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pixel beside an opaque one, so that bHasAlpha comes from the pixel under test alone.
        Image image = FromPackage(Png({{1, 2, 3, 255}, c.in}, 2, 1));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->cxImage, 2);
        EXPECT_EQ(image->cyImage, 1);
        EXPECT_EQ(image->bHasAlpha, c.alpha);
        const std::vector<uint32_t> px = Pixels(*image);
        EXPECT_EQ(px[0], 0xFF010203u);
        EXPECT_EQ(px[1], c.out);
    }
}

TEST_F(ImageLoad, EveryChannelAlphaPairPremultipliesExactly) {
    // Pixel k carries channel k % 256 (red; green and blue its neighbours) and alpha k / 256 % 256, so every
    // (channel, alpha) pair occurs. Widths that are and are not multiples of four run the four-pixel fast
    // path and the one-pixel tail over the same pairs, each against the plain formula.
    for (int width : {256, 257, 255}) {
        SCOPED_TRACE(width);
        const int height = (65536 + width - 1) / width;
        std::vector<Rgba> src(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (size_t k = 0; k < src.size(); ++k)
            src[k] = {uint8_t(k), uint8_t(k + 85), uint8_t(k + 170), uint8_t(k >> 8)};
        Image image = FromPackage(Png(src, width, height));
        ASSERT_NE(image, nullptr);
        const std::vector<uint32_t> px = Pixels(*image);
        int wrong = 0;
        for (size_t k = 0; k < src.size(); ++k) {
            const uint32_t a = src[k].a;
            const uint32_t r = src[k].r * a / 255, g = src[k].g * a / 255, b = src[k].b * a / 255;
            wrong += px[k] != (a << 24 | r << 16 | g << 8 | b);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(image->bHasAlpha);
    }
}

TEST_F(ImageLoad, OneTranslucentPixelAnywhereSetsTheAlphaFlag) {
    for (int at = -1; at < 9; ++at) {
        std::vector<Rgba> src(9, Rgba{10, 20, 30, 255});
        if (at >= 0)
            src[static_cast<size_t>(at)].a = 254;
        Image image = FromPackage(Png(src, 9, 1));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->bHasAlpha, at >= 0) << at;
        EXPECT_EQ(Pixels(*image)[0], at == 0 ? 0xFE09131Du : 0xFF0A141Eu);
    }
}

TEST_F(ImageLoad, MaskClearsMatchingPixelsAfterPremultiplication) {
    const std::vector<Rgba> src = {
        {255, 0, 255, 255}, {255, 0, 255, 128}, {0, 0, 0, 255}, {255, 0, 254, 255}};
    struct Case {
        DWORD mask;
        std::vector<uint32_t> out;
        bool alpha;
    } cases[] = {
        {0xFFFF00FF, {0, 0x80800080, 0xFF000000, 0xFFFF00FE}, true},
        {0x80800080, {0xFFFF00FF, 0, 0xFF000000, 0xFFFF00FE}, true},
        {0x80FF00FF, {0xFFFF00FF, 0x80800080, 0xFF000000, 0xFFFF00FE}, true},
        {0xFF000000, {0xFFFF00FF, 0x80800080, 0, 0xFFFF00FE}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Image image = FromPackage(Png(src, 2, 2), c.mask);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Pixels(*image), c.out);
        EXPECT_EQ(image->bHasAlpha, c.alpha);
        EXPECT_EQ(image->dwMaskColor, 0u) << "the cache, not the loader, records the mask";
    }
    // An opaque image without alpha gains it through the mask alone.
    Image opaque = FromPackage(Png({{255, 0, 255, 255}, {1, 1, 1, 255}}, 2, 1), 0xFFFF00FF);
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(opaque->bHasAlpha);
    Image unmasked = FromPackage(Png({{255, 0, 255, 255}, {1, 1, 1, 255}}, 2, 1));
    ASSERT_NE(unmasked, nullptr);
    EXPECT_FALSE(unmasked->bHasAlpha);
}

TEST_F(ImageLoad, GifGivesItsFirstFrame) {
    skinart::GifImage gif;
    gif.width = 3;
    gif.height = 1;
    gif.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    gif.transparentIndex = 3;
    gif.loopCount = 0;
    skinart::GifFrame first;
    first.width = 3;
    first.height = 1;
    first.delay = 40;
    first.indices = {0, 1, 3};
    skinart::GifFrame second = first;
    second.indices = {2, 2, 2};
    gif.frames = {first, second};
    const std::vector<uint8_t> bytes = skinart::gif_encode(gif);
    ASSERT_FALSE(bytes.empty());
    Image image = FromPackage(std::string(bytes.begin(), bytes.end()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0}));
    EXPECT_TRUE(image->bHasAlpha);
}

TEST_F(ImageLoad, BadBytesAndOversizedImagesGiveNull) {
    EXPECT_EQ(FromPackage("not an image"), nullptr);
    EXPECT_EQ(FromPackage(Png({{1, 2, 3, 4}}, 1, 1).substr(0, 40)), nullptr);
    // A PNG chunk that claims more bytes than the file holds (here 1.1 GB of image data in a 70-byte
    // file) is refused before the decoder sizes a buffer by it.
    std::string lying = Png({{1, 2, 3, 4}, {5, 6, 7, 8}}, 2, 1);
    const size_t idat = lying.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    lying[idat - 4] = 0x46;
    EXPECT_EQ(FromPackage(lying), nullptr);
    // The team's limit: 16384 pixels a side, 256 MiB of decoded pixels. A one-row PNG just past the side
    // limit is refused; one at it loads.
    std::vector<Rgba> row(16385, Rgba{9, 9, 9, 255});
    EXPECT_EQ(FromPackage(Png(row, 16385, 1)), nullptr);
    row.pop_back();
    Image wide = FromPackage(Png(row, 16384, 1));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->cxImage, 16384);
    // A 32-bit BMP header of 16384 x 4097 (just over 256 MiB of pixels) and no pixel data: the decoder
    // would happily allocate and fill it with zeros; the header check refuses it first.
    std::string bmp = "BM";
    auto put32 = [&bmp](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += static_cast<char>(v >> (8 * i));
    };
    auto put16 = [&bmp](uint32_t v) {
        bmp += static_cast<char>(v);
        bmp += static_cast<char>(v >> 8);
    };
    put32(54 + 64);
    put32(0);
    put32(54);
    put32(40);
    put32(16384);
    put32(4097);
    put16(1);
    put16(32);
    put32(0);
    put32(0);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    bmp += std::string(64, '\x7f');
    EXPECT_EQ(FromPackage(bmp), nullptr);
}

// Bytes that once made stb_image fault, each refused before it reads them, and the formats it is no longer
// given at all: its readers other than PNG, JPEG, BMP and GIF are not hardened against hostile input.
TEST_F(ImageLoad, BytesThatFaultTheDecoderGiveNull) {
    std::string hugeTable = {'\xFF', '\xD8', '\xFF', '\xC4', 0, 0, 0};
    hugeTable += std::string(14, '\0') + '\x10' + '\xFF'; // 16 codes of 15 bits and 255 of 16: 271 in all
    hugeTable += std::string(271, '\x01') + "\xFF\xD9";
    hugeTable[4] = static_cast<char>((2 + 17 + 271) >> 8);
    hugeTable[5] = static_cast<char>((2 + 17 + 271) & 0xFF);
    // A segment of 5 bytes: the decoder takes the table's code counts from the 12 bytes after it.
    std::string tableAcrossSegmentEnd = {'\xFF', '\xD8', '\xFF', '\xC4', 0, 7, 0, 0, 0, 0, 0};
    tableAcrossSegmentEnd += std::string(12, '\x20'); // 384 codes
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"JPEG whose Huffman table runs past its segment", tableAcrossSegmentEnd},
        {"PGM whose width overflows the header reader",
         std::string("P5\n4444444444444 1\n255\n\x10\x20", 25)},
        {"JPEG with a Huffman table of 271 codes", hugeTable},
        {"PGM, valid", std::string("P5\n2 1\n255\n\x10\x20", 13)},
        {"PSD, valid header",
         std::string("8BPS\0\x01\0\0\0\0\0\0\0\x03\0\0\0\x01\0\0\0\x01\0\x08\0\x03", 26)},
        {"Radiance HDR header", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x01\x02\x03\x80"},
        {"TGA, 1 x 1 true colour",
         std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x01\0\x01\0\x18\0\x10\x20\x30", 21)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromPackage(c.bytes), nullptr);
    }
}

// An empty IDAT chunk carries no data and is dropped before decoding; the decoder used to copy into a
// buffer it had not allocated yet when one came before the data.
TEST_F(ImageLoad, PngWithEmptyDataChunkBeforeTheDataLoads) {
    std::string png = Png({{0x10, 0x20, 0x30, 255}, {0x40, 0x50, 0x60, 128}}, 2, 1);
    const std::string emptyIdat("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12);
    png.insert(33, emptyIdat);              // after IHDR
    png.insert(png.size() - 12, emptyIdat); // and one more after the data, before IEND
    Image image = FromPackage(png);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFF102030u, 0x80202830u}));
    EXPECT_TRUE(image->bHasAlpha);
}

// Which read routine the loader takes: the package entry when there is a package, else the file in the
// resource folder; either way a name that gave nothing is tried as a plain path.
TEST_F(ImageLoad, ReadRoutineChoice) {
    const std::string red = Png({{255, 0, 0, 255}}, 1, 1), green = Png({{0, 255, 0, 255}}, 1, 1),
                      blue = Png({{0, 0, 255, 255}}, 1, 1);
    ASSERT_TRUE(WriteFile("choice_plain.png", green)); // beside the test: the plain-path fallback
    ASSERT_TRUE(WriteFile("choice_both.png", green));
    std::string folder = "choice_dir";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteFile(folder + "/choice_both.png", blue));
    ASSERT_TRUE(WriteFile(folder + "/choice_folder.png", blue));
    static const Zip package =
        BuildZip({{"choice_both.png", red, 8}, {"choice_pkg.png", red, 0}, {"choice_empty.png", "", 0}});

    struct Case {
        const char* what;
        bool usePackage;
        const char* name;
        uint32_t pixel; // 0: no image
    } cases[] = {
        {"package entry wins over files", true, "choice_both.png", 0xFFFF0000},
        {"package entry, stored", true, "choice_pkg.png", 0xFFFF0000},
        {"missing entry falls back to the plain path", true, "choice_plain.png", 0xFF00FF00},
        {"empty entry falls back to the plain path (none here)", true, "choice_empty.png", 0},
        {"package never reads the resource folder", true, "choice_folder.png", 0},
        {"no package: resource folder file", false, "choice_both.png", 0xFF0000FF},
        {"no package: resource folder only", false, "choice_folder.png", 0xFF0000FF},
        {"no package: plain path fallback", false, "choice_plain.png", 0xFF00FF00},
        {"nowhere", false, "choice_none.png", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        CPaintManagerUI::SetResourcePath(W(folder).c_str());
        if (c.usePackage)
            CPaintManagerUI::SetResourceZip((LPVOID)package.bytes.data(),
                                            static_cast<UINT>(package.bytes.size()));
        Image image(CPaintManagerUI::LoadImageW(W(c.name).c_str()));
        if (c.pixel == 0) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Pixels(*image)[0], c.pixel);
    }
    Reset();
    // A resource number needs its type and never falls back to a file.
    EXPECT_EQ(CPaintManagerUI::LoadImageW(SkinUI::STRINGorID(130u)), nullptr);
    EXPECT_EQ(CPaintManagerUI::LoadImageW(SkinUI::STRINGorID(130u), UITEXT("ZIPRES")), nullptr)
        << "a ZIP archive is no image";
    Image typedName(CPaintManagerUI::LoadImageW(UITEXT("choice_plain.png"), UITEXT("PNG")));
    ASSERT_NE(typedName, nullptr) << "a typed name without such a resource still tries the plain path";
    EXPECT_EQ(Pixels(*typedName)[0], 0xFF00FF00u);
}

TEST(CreateBitmap, TopDownZeroedAndRefusesBadSizes) {
    BYTE* bits = reinterpret_cast<BYTE*>(1);
    HBITMAP bitmap = SkinUI::CRenderEngine::CreateBitmap(NULL, 3, 2, &bits);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 3 * 2 * 4; ++i)
        EXPECT_EQ(bits[i], 0) << i;
    DIBSECTION dib = {};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    EXPECT_EQ(dib.dsBm.bmWidth, 3);
    EXPECT_EQ(dib.dsBm.bmHeight, 2);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
    DeleteObject(bitmap);
    for (auto size : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-1, 5}, std::pair{65536, 65536}}) {
        bits = reinterpret_cast<BYTE*>(1);
        EXPECT_EQ(SkinUI::CRenderEngine::CreateBitmap(NULL, size.first, size.second, &bits), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
}

} // namespace
