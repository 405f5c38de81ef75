// PNG files of 32-bit pixels: what each alpha mode writes, read back as stored, and the files the reader
// refuses before decoding.
#include "imaging/PngFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace SkinUI::Imaging;

namespace {

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

TEST(PngFile, EachAlphaModeReadsBackAsItWrote) {
    // Two rows of three pixels, one padding word a row (stride 4) that must not be written:
    // opaque, premultiplied half alpha, transparent; premultiplied quarter alpha, white, alpha 0 with colour.
    const std::vector<uint32_t> pixels = {0xFF102030, 0x80402010, 0x00000000, 0xDEADBEEF,
                                          0x40201008, 0xFFFFFFFF, 0x00123456, 0xDEADBEEF};
    struct Case {
        PngAlpha alpha;
        std::vector<uint32_t> read;
    } cases[] = {
        {PngAlpha::kStored, {0xFF102030, 0x80402010, 0x00000000, 0x40201008, 0xFFFFFFFF, 0x00123456}},
        // Colours rounded back to straight alpha: c * 255 / a to nearest; alpha 0 and 255 stay as they are.
        {PngAlpha::kUnpremultiply, {0xFF102030, 0x80804020, 0x00000000, 0x40804020, 0xFFFFFFFF, 0x00123456}},
        {PngAlpha::kOpaque, {0xFF102030, 0xFF402010, 0xFF000000, 0xFF201008, 0xFFFFFFFF, 0xFF123456}},
    };
    for (const Case& c : cases) {
        const std::string path = "pngfile-mode-" + std::to_string(static_cast<int>(c.alpha)) + ".png";
        ASSERT_TRUE(WritePngPixels(path, pixels.data(), 3, 2, 4, c.alpha));
        int width = 0, height = 0;
        std::vector<uint32_t> read;
        ASSERT_TRUE(ReadPngPixels(path, &width, &height, &read)) << path;
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 2);
        EXPECT_EQ(read, c.read) << path;
    }
    // Nothing is written for a size that is not positive or a stride shorter than a row.
    EXPECT_FALSE(WritePngPixels("pngfile-empty.png", pixels.data(), 0, 2, 4, PngAlpha::kStored));
    EXPECT_FALSE(WritePngPixels("pngfile-empty.png", pixels.data(), 3, 2, 2, PngAlpha::kStored));
}

TEST(PngFile, RefusesWhatIsNotAPngWithinTheLimits) {
    const std::vector<uint8_t> pixel = {1, 2, 3, 4};
    const std::vector<uint8_t> small = EncodePngRgba(pixel.data(), 1, 1);
    ASSERT_FALSE(small.empty());
    // A row one pixel past the side limit, and one at it.
    const std::vector<uint8_t> row(16385 * 4, 0x7F);
    const std::vector<uint8_t> overSide = EncodePngRgba(row.data(), 16385, 1);
    const std::vector<uint8_t> atSide = EncodePngRgba(row.data(), 16384, 1);
    // A valid picture followed by more bytes than a 1 x 1 PNG can need.
    std::vector<uint8_t> overlong = small;
    overlong.resize(static_cast<size_t>(MaxPngFileBytes(1, 1)) + 1, 0);
    const std::vector<uint8_t> truncated(small.begin(), small.begin() + 40);
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G', '\n'};

    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes; // null: no such file
        bool reads;
        int width;
    } cases[] = {
        {"small", &small, true, 1},          {"at-side", &atSide, true, 16384},
        {"over-side", &overSide, false, 0},  {"overlong", &overlong, false, 0},
        {"truncated", &truncated, false, 0}, {"text", &text, false, 0},
        {"missing", nullptr, false, 0},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("pngfile-") + c.name + ".png";
        std::remove(path.c_str());
        if (c.bytes != nullptr) {
            ASSERT_TRUE(WriteBytes(path, *c.bytes)) << path;
        }
        int width = 0, height = 0;
        std::vector<uint32_t> read;
        EXPECT_EQ(ReadPngPixels(path, &width, &height, &read), c.reads) << c.name;
        if (c.reads) {
            EXPECT_EQ(width, c.width) << c.name;
            EXPECT_EQ(read.size(), static_cast<size_t>(c.width)) << c.name;
        }
        // The bytes decode the same way in memory, but for the file's length, which only the file reader
        // bounds.
        if (c.bytes != nullptr && c.bytes != &overlong) {
            std::vector<uint8_t> bytes = *c.bytes;
            EXPECT_EQ(DecodePngPixels(bytes.data(), bytes.size(), &width, &height, &read), c.reads) << c.name;
        }
    }
}
