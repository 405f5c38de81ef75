// The GIF rules both decoders share (imaging/GifReader.h): the same small files, written byte by byte
// here, through the engine's image loader (the first frame as a bitmap) and through the platform's GDI+
// (every frame, composed), give the same first picture or no picture on both.
#include "engine/manager/PaintManagerUI.h"
#include "imaging/GifReader.h"
#include "support/GdiplusTestSupport.h"
#include "tests/package/PackageTestSupport.h"
#include "tools/skinart/gif_write.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using SkinUI::CPaintManagerUI;
using SkinUI::tagTImageInfo;

// Palette entries of every test file.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

struct FrameSpec {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices; // rows top to bottom
    int codeSize = 2;             // the LZW minimum code size written (and used to pack the data)
    int transparent = -1;
    int disposal = 1;
    bool interlaced = false;
};

struct GifSpec {
    int width = 0, height = 0;
    int tableBits = 2;  // global table of 2^tableBits entries: red, green, blue, white, then black
    int background = 1; // green: a decoder that fills the uncovered screen with it shows it
    std::vector<FrameSpec> frames;
};

void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

std::string Encode(const GifSpec& spec) {
    std::string out = "GIF89a";
    Put16(out, spec.width);
    Put16(out, spec.height);
    out += static_cast<char>(0x80 | (7 << 4) | (spec.tableBits - 1));
    out += static_cast<char>(spec.background);
    out += '\0';
    const uint32_t colours[4] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < (1 << spec.tableBits); ++i)
        for (int shift : {16, 8, 0})
            out += static_cast<char>(i < 4 ? (colours[i] >> shift) & 0xFF : 0);
    for (const FrameSpec& f : spec.frames) {
        out += "\x21\xF9\x04";
        out += static_cast<char>(((f.disposal & 7) << 2) | (f.transparent >= 0 ? 1 : 0));
        Put16(out, 0);
        out += static_cast<char>(f.transparent >= 0 ? f.transparent : 0);
        out += '\0';
        out += '\x2C';
        Put16(out, f.left);
        Put16(out, f.top);
        Put16(out, f.width);
        Put16(out, f.height);
        out += static_cast<char>(f.interlaced ? 0x40 : 0);
        out += static_cast<char>(f.codeSize);
        std::vector<uint8_t> rows;
        if (f.interlaced) { // stored in the four passes
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < f.height; y += step)
                    rows.insert(rows.end(), f.indices.begin() + y * f.width,
                                f.indices.begin() + (y + 1) * f.width);
        } else {
            rows = f.indices;
        }
        const std::vector<uint8_t> data = skinart::gif_lzw_pack(rows, f.codeSize);
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            out += static_cast<char>(n);
            out.append(reinterpret_cast<const char*>(data.data() + at), n);
        }
        out += '\0';
    }
    out += ';';
    return out;
}

// A frame of one colour index covering width x height at (left, top).
FrameSpec Solid(int left, int top, int width, int height, uint8_t index) {
    FrameSpec f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.indices.assign(static_cast<size_t>(width * height), index);
    return f;
}

struct ImageFree {
    void operator()(tagTImageInfo* p) const { CPaintManagerUI::FreeImage(p); }
};

class GifRules : public pkgtest::PackageSettings {
protected:
    void SetUp() override {
        PackageSettings::SetUp();
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    }
    void TearDown() override {
        if (token)
            GdiplusShutdown(token);
        PackageSettings::TearDown();
    }

    // The engine loader's picture (0xAARRGGBB, premultiplied), empty when it gives no image.
    std::vector<uint32_t> Engine(const std::string& bytes, bool* hasAlpha = nullptr, DWORD mask = 0) {
        package = ziptest::BuildZip({{"a.gif", bytes, 0}});
        CPaintManagerUI::SetResourceZip((LPVOID)package.bytes.data(),
                                        static_cast<UINT>(package.bytes.size()));
        std::unique_ptr<tagTImageInfo, ImageFree> image(
            CPaintManagerUI::LoadImageW(UITEXT("a.gif"), NULL, mask));
        Reset();
        if (image == nullptr)
            return {};
        DIBSECTION dib = {};
        EXPECT_EQ(GetObjectW(image->hBmp, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
        std::vector<uint32_t> out(static_cast<size_t>(image->cxImage) * static_cast<size_t>(image->cyImage));
        std::memcpy(out.data(), dib.dsBm.bmBits, out.size() * 4);
        if (hasAlpha != nullptr)
            *hasAlpha = image->bHasAlpha;
        return out;
    }

    // GDI+'s first frame drawn one to one on a transparent surface (so each pixel is the frame's own),
    // empty when it gives no image; `frames` receives the frame count.
    std::vector<uint32_t> Gdiplus(const std::string& bytes, UINT* frames = nullptr) {
        IStream* stream = gdiplus_test::stream_over(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        if (stream == nullptr)
            return {};
        GpImage* image = nullptr;
        const GpStatus status = GdipLoadImageFromStream(stream, &image);
        stream->Release();
        if (status != Ok || image == nullptr)
            return {};
        UINT width = 0, height = 0;
        GdipGetImageWidth(image, &width);
        GdipGetImageHeight(image, &height);
        if (frames != nullptr) {
            EXPECT_EQ(GdipImageGetFrameCount(image, &FrameDimensionTime, frames), Ok);
        }
        gdiplus_test::DibSurface surface(static_cast<int>(width), static_cast<int>(height), 0);
        GpGraphics* graphics = nullptr;
        EXPECT_EQ(GdipCreateFromHDC(surface.dc(), &graphics), Ok);
        EXPECT_EQ(
            GdipDrawImageRectI(graphics, image, 0, 0, static_cast<INT>(width), static_cast<INT>(height)), Ok);
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(image);
        ::GdiFlush();
        return std::vector<uint32_t>(surface.bits(), surface.bits() + width * height);
    }

    ULONG_PTR token = 0;
    ziptest::Zip package;
};

// Each file gives the same first picture on both paths, or no picture on both.
TEST_F(GifRules, BothDecodersGiveTheSameFirstPicture) {
    FrameSpec interlaced = Solid(0, 0, 1, 10, 0);
    interlaced.indices = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
    interlaced.interlaced = true;
    FrameSpec transparentBlue = Solid(0, 0, 3, 1, 2);
    transparentBlue.indices = {0, 2, 1};
    transparentBlue.transparent = 2;
    FrameSpec pastTable = Solid(0, 0, 3, 1, 0);
    pastTable.indices = {0, 1, 3}; // a two-entry table: index 3 has no colour
    auto withCodeSize = [](FrameSpec f, int codeSize) {
        f.codeSize = codeSize;
        return f;
    };
    const uint32_t R = kRed, G = kGreen, B = kBlue, W = kWhite;
    struct Case {
        const char* what;
        GifSpec gif;
        std::vector<uint32_t> picture; // empty: no picture
    } cases[] = {
        {"a frame covering the screen", {2, 2, 2, 1, {Solid(0, 0, 2, 2, 2)}}, {B, B, B, B}},
        {"a frame smaller than the screen leaves the rest transparent, not the background colour",
         {3, 2, 2, 1, {Solid(1, 1, 1, 1, 0)}},
         {0, 0, 0, 0, R, 0}},
        {"the transparent index", {3, 1, 2, 1, {transparentBlue}}, {R, 0, G}},
        {"an index past the colour table", {3, 1, 1, 1, {pastTable}}, {R, G, 0}},
        {"an interlaced frame", {1, 10, 2, 1, {interlaced}}, {R, G, B, W, R, G, B, W, R, G}},
        {"LZW code size 8", {2, 1, 2, 1, {withCodeSize(Solid(0, 0, 2, 1, 3), 8)}}, {W, W}},
        {"LZW code size 11, past what the format allows",
         {2, 1, 2, 1, {withCodeSize(Solid(0, 0, 2, 1, 3), 11)}},
         {}},
        {"LZW code size 1, below what the format allows",
         {2, 1, 1, 1, {withCodeSize(Solid(0, 0, 2, 1, 1), 1)}},
         {}},
        {"a screen without a frame", {2, 1, 2, 1, {}}, {}},
        {"a frame reaching past the screen", {2, 2, 2, 1, {Solid(1, 1, 2, 1, 0)}}, {}},
        {"a frame without pixels", {2, 2, 2, 1, {Solid(0, 0, 0, 2, 0)}}, {}},
        {"a zero screen", {0, 2, 2, 1, {Solid(0, 0, 0, 2, 0)}}, {}},
        {"a bad second frame ends the animation after the first",
         {2, 1, 2, 1, {Solid(0, 0, 2, 1, 0), withCodeSize(Solid(0, 0, 2, 1, 1), 11)}},
         {R, R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Encode(c.gif);
        EXPECT_EQ(Engine(bytes), c.picture) << "engine loader";
#ifndef _WIN32 // the system's GDI+ follows rules of its own
        EXPECT_EQ(Gdiplus(bytes), c.picture) << "GDI+";
#endif
    }
#ifndef _WIN32
    UINT frames = 0;
    Gdiplus(Encode({2, 1, 2, 1, {Solid(0, 0, 2, 1, 0), withCodeSize(Solid(0, 0, 2, 1, 1), 11)}}), &frames);
    EXPECT_EQ(frames, 1u) << "the animation ends before the bad frame";
#endif
}

// A first frame whose data does not decode (the file cut inside it, a code the table does not hold yet,
// its end code before its last pixel) is no picture on either path.
TEST_F(GifRules, AFirstFrameWhoseDataDoesNotDecodeIsNoPicture) {
    GifSpec gif{16, 16, 2, 1, {Solid(0, 0, 16, 16, 0)}};
    gif.frames[0].indices[255] = 1; // no run reaches the end unbroken
    const std::string whole = Encode(gif);
    ASSERT_EQ(Engine(whole).size(), 256u);
    // Header and screen (13 bytes), four colours (12), the graphic control extension (8), the image
    // descriptor (10) and the code size: the data's first sub-block starts at byte 44.
    const size_t data = 44;
    ASSERT_EQ(whole[33], '\x2C');
    ASSERT_EQ(whole[data - 1], '\x02');
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"cut inside the data", whole.substr(0, data + 1 + static_cast<uint8_t>(whole[data]) / 2)},
        {"cut before the terminator", whole.substr(0, whole.size() - 2)},
        {"a code not yet defined first",
         [&] {
             std::string b = whole;
             b[data + 1] = '\x3C'; // clear (4), then 7: after a clear only codes below it are defined
             return b;
         }()},
        {"end code first",
         [&] {
             std::string b = whole;
             b[data + 1] = '\x05'; // clear (4) would need 3 bits; 5 is the end code
             return b;
         }()},
    };
    // A 4 x 4 frame with one data byte changed so that a code past the end of the table comes up
    // half-way: a lenient decoder makes some picture of it; neither path may.
    const std::string pastTable("GIF89a\x04\0\x04\0\xF1\0\0\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF"
                                "\x21\xF9\x04\x04\0\0\0\0\x2C\0\0\0\0\x04\0\x04\0\0"
                                "\x02\x06\x44\xA0\x86\x9A\x37\x05\0;",
                                53);
    cases.push_back({"a code past the table half-way", pastTable});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Engine(c.bytes).empty()) << "engine loader";
#ifndef _WIN32
        EXPECT_TRUE(Gdiplus(c.bytes).empty()) << "GDI+";
#endif
    }
}

// GIF pixels are opaque or fully transparent, so the engine's premultiplication leaves them as they are;
// the alpha flag and the mask colour work on them as on any picture.
TEST_F(GifRules, EngineAlphaFlagAndMaskColour) {
    bool alpha = true;
    EXPECT_EQ(Engine(Encode({2, 1, 2, 1, {Solid(0, 0, 2, 1, 0)}}), &alpha),
              (std::vector<uint32_t>{kRed, kRed}));
    EXPECT_FALSE(alpha);
    EXPECT_EQ(Engine(Encode({2, 1, 2, 1, {Solid(0, 0, 1, 1, 0)}}), &alpha), (std::vector<uint32_t>{kRed, 0}));
    EXPECT_TRUE(alpha) << "the uncovered pixel";
    EXPECT_EQ(Engine(Encode({2, 1, 2, 1, {Solid(0, 0, 2, 1, 0)}}), &alpha, kRed),
              (std::vector<uint32_t>{0, 0}));
    EXPECT_TRUE(alpha) << "cleared by the mask";
}

#ifndef _WIN32
// The size limit counts what GDI+ holds at its peak: every frame as a picture of the screen, and one more
// while a frame asks for the picture under it back (disposal 3) before a later frame.
TEST_F(GifRules, GdiplusLimitCountsTheSavedPictureForDisposal3) {
    FrameSpec dot = Solid(0, 0, 1, 1, 0);
    FrameSpec restoring = dot;
    restoring.disposal = 3;
    struct Case {
        const char* what;
        std::vector<FrameSpec> frames;
        bool loads;
    } cases[] = {
        {"3 frames", {dot, dot, dot}, true},
        {"3 frames, the first restoring", {restoring, dot, dot}, true},
        {"4 frames, the last restoring", {dot, dot, dot, restoring}, true},
        {"4 frames, the third restoring", {dot, dot, restoring, dot}, false},
        {"5 frames", {dot, dot, dot, dot, dot}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 2048 x 8192: four frames are the whole 256 MiB.
        const std::string bytes = Encode({2048, 8192, 2, 1, c.frames});
        const SkinUI::Imaging::GifReader::Info info = SkinUI::Imaging::GifReader::Read(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        EXPECT_EQ(info.frames, static_cast<long long>(c.frames.size()));
        EXPECT_EQ(SkinUI::Imaging::GifReader::FitsLimit(info, false), c.loads);
        EXPECT_TRUE(SkinUI::Imaging::GifReader::FitsLimit(info, true));
    }
    // Loaded for real only where it is refused (a few bytes), so that the test takes no memory.
    IStream* stream = nullptr;
    const std::string refused = Encode({2048, 8192, 2, 1, {dot, dot, restoring, dot}});
    stream = gdiplus_test::stream_over(std::vector<uint8_t>(refused.begin(), refused.end()));
    ASSERT_NE(stream, nullptr);
    GpImage* image = nullptr;
    EXPECT_EQ(GdipLoadImageFromStream(stream, &image), OutOfMemory);
    EXPECT_EQ(image, nullptr);
    stream->Release();
}
#endif

} // namespace
