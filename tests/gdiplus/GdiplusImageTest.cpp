// Images from memory streams: an animated GIF's frames, delays and composition, PNG with alpha, and
// drawing the active frame into a DIB through the DC's clip.
#include "support/GdiplusTestSupport.h"
#include "imaging/PngFile.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace gdiplus_test;

const uint32_t kPalette[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr uint32_t kGrey = 0xFF808080, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Three frames on a 4 × 4 canvas, each leaving its pixels in place (disposal 1), index 0 transparent:
// frame 0 paints the left half red; frame 1 adds one green pixel; frame 2 covers a 2 × 2 patch in the
// middle, of which only the top-left pixel is blue.
std::vector<uint8_t> three_frame_gif() {
    GifFrame f0{0, 0, 4, 4, {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0}, 40, 1, 0};
    GifFrame f1{0, 0, 4, 4, {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 0};
    GifFrame f2{1, 1, 2, 2, {3, 0, 0, 0}, 10, 1, 0};
    return encode_gif(4, 4, kPalette, {f0, f1, f2});
}

class GdiplusImage : public GdiplusTest {
protected:
    GpImage* load(const std::vector<uint8_t>& bytes) {
        IStream* stream = stream_over(bytes);
        if (!stream)
            return nullptr;
        GpImage* image = nullptr;
        GpStatus status = GdipLoadImageFromStream(stream, &image);
        // The image keeps what it needs of the stream; dropping our reference early must be safe.
        stream->Release();
        return status == Ok ? image : nullptr;
    }
    void draw(DibSurface& surface, GpImage* image, int x, int y, int w, int h) {
        GpGraphics* graphics = nullptr;
        ASSERT_EQ(GdipCreateFromHDC(surface.dc(), &graphics), Ok);
        EXPECT_EQ(GdipDrawImageRectI(graphics, image, x, y, w, h), Ok);
        EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    }
};

TEST_F(GdiplusImage, Gif_FramesAlongTheTimeDimensionWithTheirDelays) {
    GpImage* image = load(three_frame_gif());
    ASSERT_NE(image, nullptr);
    UINT width = 0, height = 0;
    EXPECT_EQ(GdipGetImageWidth(image, &width), Ok);
    EXPECT_EQ(GdipGetImageHeight(image, &height), Ok);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 4u);

    UINT dimensions = 0;
    ASSERT_EQ(GdipImageGetFrameDimensionsCount(image, &dimensions), Ok);
    ASSERT_EQ(dimensions, 1u);
    GUID dimension;
    ASSERT_EQ(GdipImageGetFrameDimensionsList(image, &dimension, 1), Ok);
    EXPECT_TRUE(dimension == FrameDimensionTime);
    UINT frames = 0;
    EXPECT_EQ(GdipImageGetFrameCount(image, &dimension, &frames), Ok);
    EXPECT_EQ(frames, 3u);

    UINT size = 0;
    ASSERT_EQ(GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &size), Ok);
    ASSERT_EQ(size, sizeof(PropertyItem) + 3 * sizeof(UINT32));
    std::vector<unsigned char> block(size);
    auto* item = reinterpret_cast<PropertyItem*>(block.data());
    ASSERT_EQ(GdipGetPropertyItem(image, PropertyTagFrameDelay, size, item), Ok);
    EXPECT_EQ(item->id, static_cast<PROPID>(PropertyTagFrameDelay));
    EXPECT_EQ(item->type, PropertyTagTypeLong);
    EXPECT_EQ(item->length, 3 * sizeof(UINT32));
    UINT32 delays[3];
    std::memcpy(delays, item->value, sizeof delays);
    EXPECT_EQ(delays[0], 40u);
    EXPECT_EQ(delays[1], 0u);
    EXPECT_EQ(delays[2], 10u);
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

// Each selected frame is the picture so far: earlier frames stay under transparent pixels.
TEST_F(GdiplusImage, Gif_SelectedFrameIsComposedOverTheEarlierOnes) {
    GpImage* image = load(three_frame_gif());
    ASSERT_NE(image, nullptr);
    const std::vector<std::pair<char, uint32_t>> legend = {
        {'.', kGrey}, {'r', kRed}, {'g', kGreen}, {'b', kBlue}};
    const char* expected[3] = {"rr..|rr..|rr..|rr..", "rr.g|rr..|rr..|rr..", "rr.g|rb..|rr..|rr.."};
    for (UINT frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, frame), Ok);
        DibSurface surface(4, 4, kGrey);
        draw(surface, image, 0, 0, 4, 4);
        EXPECT_TRUE(
            pixels_equal(surface, picture(expected[frame], legend), "gif_frame" + std::to_string(frame)));
    }
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

// Each disposal method, with a transparent pixel in the frame that is disposed of: the second frame's
// rectangle is filled with the background colour (index 0, black) before the third (disposal 2), and the
// third frame is taken back before the fourth (disposal 3). The system's decoder used to read the frame to
// restore from before its own buffer.
TEST_F(GdiplusImage, Gif_DisposalMethodsAndTransparency) {
    GifFrame f0{0, 0, 4, 4, std::vector<uint8_t>(16, 1), 10, 1, -1};
    GifFrame f1{0, 0, 2, 2, {2, 0, 2, 2}, 20, 2, 0};
    GifFrame f2{2, 2, 2, 2, {3, 3, 3, 3}, 30, 3, 0};
    GifFrame f3{3, 0, 1, 1, {2}, 40, 0, -1};
    GpImage* image = load(encode_gif(4, 4, kPalette, {f0, f1, f2, f3}));
    ASSERT_NE(image, nullptr);
    UINT frames = 0;
    EXPECT_EQ(GdipImageGetFrameCount(image, &FrameDimensionTime, &frames), Ok);
    ASSERT_EQ(frames, 4u);
    const std::vector<std::pair<char, uint32_t>> legend = {
        {'k', 0xFF000000u}, {'r', kRed}, {'g', kGreen}, {'b', kBlue}};
    const char* expected[4] = {"rrrr|rrrr|rrrr|rrrr", "grrr|ggrr|rrrr|rrrr", "kkrr|kkrr|rrbb|rrbb",
                               "kkrg|kkrr|rrrr|rrrr"};
    for (UINT frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, frame), Ok);
        DibSurface surface(4, 4, kGrey);
        draw(surface, image, 0, 0, 4, 4);
        EXPECT_TRUE(
            pixels_equal(surface, picture(expected[frame], legend), "gif_disposal" + std::to_string(frame)));
    }
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

// Interlaced rows arrive in four passes and land on their own rows.
TEST_F(GdiplusImage, Gif_InterlacedFrameRowsInPlace) {
    GifFrame f{0, 0, 1, 10, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}, 0, 1, -1};
    f.interlaced = true;
    GpImage* image = load(encode_gif(1, 10, kPalette, {f}));
    ASSERT_NE(image, nullptr);
    DibSurface surface(1, 10, kGrey);
    draw(surface, image, 0, 0, 1, 10);
    EXPECT_TRUE(pixels_equal(surface,
                             picture("r|g|b|r|g|b|r|g|b|r", {{'r', kRed}, {'g', kGreen}, {'b', kBlue}}),
                             "gif_interlaced"));
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

// Formats the system's GDI+ does not read stay unreadable here too, whatever a general decoder could
// make of them: a netpbm greymap (whose header numbers once overflowed the decoder) and a Photoshop file.
TEST_F(GdiplusImage, FormatsOutsideGdiplus_GiveNoImage) {
    const std::string pgm("P5\n2 1\n255\n\x10\x20", 13);
    const std::string pgm_long("P5\n4444444444444 1\n255\n\x10\x20", 25);
    const std::string psd("8BPS\0\x01\0\0\0\0\0\0\0\x03\0\0\0\x01\0\0\0\x01\0\x08\0\x03", 26);
    for (const std::string& bytes : {pgm, pgm_long, psd}) {
        SCOPED_TRACE(bytes.substr(0, 4));
        IStream* stream = stream_over(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_NE(stream, nullptr);
        GpImage* image = nullptr;
        EXPECT_NE(GdipLoadImageFromStream(stream, &image), Ok);
        EXPECT_EQ(image, nullptr);
        stream->Release();
    }
}

// A JPEG whose Huffman table declares more than 256 codes is unreadable (a decoder once wrote past its
// table for it).
TEST_F(GdiplusImage, Jpeg_OversizedHuffmanTable_GivesNoImage) {
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC4, 0x01, 0x33, 0x00};
    for (int i = 0; i < 16; ++i)
        jpeg.push_back(i < 15 ? 0 : 0xFF); // 255 codes of 16 bits...
    jpeg[7 + 14] = 0x10;                   // ...and 16 of 15 bits: 271 in all
    jpeg.resize(jpeg.size() + 271, 0x01);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    jpeg[4] = uint8_t((2 + 17 + 271) >> 8);
    jpeg[5] = uint8_t((2 + 17 + 271) & 0xFF);
    IStream* stream = stream_over(jpeg);
    ASSERT_NE(stream, nullptr);
    GpImage* image = nullptr;
    EXPECT_NE(GdipLoadImageFromStream(stream, &image), Ok);
    EXPECT_EQ(image, nullptr);
    stream->Release();
}

#ifndef _WIN32
// The image-size limit of this platform layer (the system's GDI+ has its own, much larger): each side at
// most 16384 pixels and all frames together at most 256 MiB of 32-bit pixels. Files of a few hundred
// bytes that declare more are refused from their headers, before pixel memory is taken.
TEST_F(GdiplusImage, ImagesPastTheSizeLimit_AreRefusedFromTheirHeaders) {
    GifFrame dot{0, 0, 1, 1, {1}, 0, 1, -1};
    // A PNG header declaring 8193 x 8193 followed by a few bytes of data: refused before inflating.
    std::vector<uint8_t> huge_png = encode_png({0xFF000000u}, 1, 1);
    auto put32be = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            huge_png[at + size_t(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put32be(16, 8193); // IHDR width and height, and the chunk's CRC to match, so only the size refuses it
    put32be(20, 8193);
    put32be(29, static_cast<uint32_t>(crc32(0L, huge_png.data() + 12, 17)));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"GIF 16384 x 1", encode_gif(16384, 1, kPalette, {dot}), true},
        {"GIF 16385 x 1", encode_gif(16385, 1, kPalette, {dot}), false},
        {"GIF 1 x 16385", encode_gif(1, 16385, kPalette, {dot}), false},
        {"GIF 8193 x 8193", encode_gif(8193, 8193, kPalette, {dot}), false},
        {"GIF 4096 x 4096, 5 frames", encode_gif(4096, 4096, kPalette, {dot, dot, dot, dot, dot}), false},
        {"PNG 16385 x 1", encode_png(std::vector<uint32_t>(16385, 0xFF00FF00u), 16385, 1), false},
        {"PNG 1 x 16385", encode_png(std::vector<uint32_t>(16385, 0xFF00FF00u), 1, 16385), false},
        {"PNG header 8193 x 8193", huge_png, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.bytes.size(), 2048u);
        IStream* stream = stream_over(c.bytes);
        ASSERT_NE(stream, nullptr);
        GpImage* image = nullptr;
        EXPECT_EQ(GdipLoadImageFromStream(stream, &image), c.loads ? Ok : OutOfMemory);
        EXPECT_EQ(image != nullptr, c.loads);
        if (image)
            GdipDisposeImage(image);
        stream->Release();
    }
}
#endif

TEST_F(GdiplusImage, Png_DrawnOneToOneBlendsByItsAlpha) {
    const std::vector<uint32_t> argb = {0xFF102030, 0x00FFFFFF, 0xFF0000FF, 0x80FF0000};
    GpImage* image = load(encode_png(argb, 2, 2));
    ASSERT_NE(image, nullptr);
    UINT count = 0;
    EXPECT_EQ(GdipImageGetFrameDimensionsCount(image, &count), Ok);
    EXPECT_EQ(count, 1u);
    UINT size = 0;
    EXPECT_EQ(GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &size), PropertyNotFound);

    DibSurface surface(4, 3, kGrey);
    draw(surface, image, 1, 1, 2, 2);
    EXPECT_EQ(surface.at(1, 1), 0xFF102030u);
    EXPECT_EQ(surface.at(2, 1), kGrey);
    EXPECT_EQ(surface.at(1, 2), 0xFF0000FFu);
    // Half-transparent red over grey: 0x80 of red and 0x7F of grey.
    uint32_t mixed = surface.at(2, 2);
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0xC0, 1);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 0x40, 1);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_EQ(surface.at(0, 0), kGrey);
    EXPECT_EQ(surface.at(3, 2), kGrey);
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

// An empty IDAT chunk ahead of the data is legal and changes nothing (a decoder once copied its zero
// bytes into a buffer it had not allocated).
TEST_F(GdiplusImage, Png_EmptyDataChunkBeforeTheData) {
    std::vector<uint8_t> png = encode_png({0xFF102030u, 0xFF405060u}, 2, 1);
    const uint8_t empty_idat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    png.insert(png.begin() + 33, std::begin(empty_idat), std::end(empty_idat)); // after IHDR
    GpImage* image = load(png);
    ASSERT_NE(image, nullptr);
    DibSurface surface(2, 1, kGrey);
    draw(surface, image, 0, 0, 2, 1);
    EXPECT_EQ(surface.at(0, 0), 0xFF102030u);
    EXPECT_EQ(surface.at(1, 0), 0xFF405060u);
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

TEST_F(GdiplusImage, ScaledDrawKeepsAUniformImageUniformInside) {
    const std::vector<uint32_t> argb(4, 0xFF3366CC);
    GpImage* image = load(encode_png(argb, 2, 2));
    ASSERT_NE(image, nullptr);
    DibSurface surface(10, 10, 0);
    draw(surface, image, 1, 1, 8, 8);
    // Near the edges the system's scaler blends with what lies outside the image; the middle is defined.
    for (int y = 4; y < 6; ++y)
        for (int x = 4; x < 6; ++x)
            ASSERT_EQ(surface.at(x, y), 0xFF3366CCu) << x << "," << y;
    EXPECT_EQ(surface.at(0, 0), 0u);
    EXPECT_EQ(surface.at(9, 9), 0u);
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

TEST_F(GdiplusImage, DrawHonoursTheClipOfTheDc) {
    GpImage* image = load(encode_png(std::vector<uint32_t>(16, kRed), 4, 4));
    ASSERT_NE(image, nullptr);
    DibSurface surface(4, 4, kGrey);
    HRGN clip = CreateRectRgn(1, 1, 3, 3);
    SelectClipRgn(surface.dc(), clip);
    DeleteObject(clip);
    draw(surface, image, 0, 0, 4, 4);
    EXPECT_TRUE(
        pixels_equal(surface, picture("....|.rr.|.rr.|....", {{'.', kGrey}, {'r', kRed}}), "image_clip"));
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

#ifndef _WIN32
// Our decoder's size limit (the engine's loader has the same): 16384 pixels a side, checked on the header.
TEST_F(GdiplusImage, ImagesPastTheSizeLimitGiveNoImage) {
    std::vector<uint8_t> row(16385 * 4, 0x80);
    EXPECT_EQ(load(SkinUI::Imaging::EncodePngRgba(row.data(), 16385, 1)), nullptr);
    GpImage* atLimit = load(SkinUI::Imaging::EncodePngRgba(row.data(), 16384, 1));
    ASSERT_NE(atLimit, nullptr);
    EXPECT_EQ(GdipDisposeImage(atLimit), Ok);
}
#endif

TEST_F(GdiplusImage, UnreadableBytesGiveNoImage) {
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    IStream* stream = stream_over(junk);
    ASSERT_NE(stream, nullptr);
    GpImage* image = nullptr;
    EXPECT_NE(GdipLoadImageFromStream(stream, &image), Ok);
    EXPECT_EQ(image, nullptr);
    stream->Release();
    EXPECT_EQ(GdipLoadImageFromStream(nullptr, &image), InvalidParameter);
}

} // namespace

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

uint32_t fnv1a(const DibSurface& surface) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < surface.width() * surface.height(); ++i) {
        uint32_t p = surface.bits()[i];
        for (int k = 0; k < 4; ++k) {
            h ^= (p >> (8 * k)) & 0xFF;
            h *= 16777619u;
        }
    }
    return h;
}

// The splash's progress strip as the skin ships it.
TEST_F(GdiplusImage, SkinStrip_FramesDelaysAndPictures) {
    std::vector<uint8_t> bytes = read_file(std::string(SKINUI_SKIN_DIR) + "/bk/loading1.gif");
    ASSERT_FALSE(bytes.empty());
    GpImage* image = load(bytes);
    ASSERT_NE(image, nullptr);
    UINT width = 0, height = 0, frames = 0, size = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    EXPECT_EQ(width, 238u);
    EXPECT_EQ(height, 8u);
    EXPECT_EQ(GdipImageGetFrameCount(image, &FrameDimensionTime, &frames), Ok);
    EXPECT_EQ(frames, 23u);
    ASSERT_EQ(GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &size), Ok);
    std::vector<unsigned char> block(size);
    auto* item = reinterpret_cast<PropertyItem*>(block.data());
    ASSERT_EQ(GdipGetPropertyItem(image, PropertyTagFrameDelay, size, item), Ok);
    ASSERT_EQ(item->length, frames * 4);
    for (UINT i = 0; i < frames; ++i) {
        UINT32 delay = 0;
        std::memcpy(&delay, static_cast<unsigned char*>(item->value) + 4 * i, 4);
        EXPECT_EQ(delay, 40u) << "frame " << i;
    }
    // Every drawn frame, hashed; the system's GDI+ (under Wine) draws the same pixels.
    const uint32_t expected[23] = {0xe4e10ead, 0x14f84a9d, 0x94ada771, 0x207a2209, 0xb7cf552d, 0xe1e746f5,
                                   0x618acd61, 0xa7874fbd, 0xeab4bb59, 0x5dcbb651, 0xba4ea265, 0x35b0aeb9,
                                   0x0da11ea1, 0xd89ce3c5, 0x4b292d3d, 0xe5fb5f31, 0x541c3151, 0x83ae2045,
                                   0x18cd0dcd, 0x55f1c581, 0x57aae09d, 0xd413b781, 0x339cf9ce};
    for (UINT i = 0; i < frames && i < 23; ++i) {
        ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, i), Ok);
        DibSurface surface(238, 8, 0);
        draw(surface, image, 0, 0, 238, 8);
        uint32_t hash = fnv1a(surface);
        EXPECT_EQ(hash, expected[i]) << "frame " << i << " written to "
                                     << (hash == expected[i]
                                             ? std::string()
                                             : surface.save("strip_frame" + std::to_string(i)));
    }
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

} // namespace
