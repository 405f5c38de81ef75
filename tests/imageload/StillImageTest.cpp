// The still-image decoder both image paths call (imaging/StillImage.h): what it answers for each kind of
// input, and that it lets a caller free the encoded bytes before it asks for the pixels' storage.
#include "imaging/StillImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

using SkinUI::Imaging::DecodeStill;
using SkinUI::Imaging::StillStatus;

// A 32-bit BMP (blue, green, red, alpha rows, bottom-up) with the given header size and pixel bytes.
std::vector<unsigned char> Bmp(uint32_t width, uint32_t height, const std::vector<unsigned char>& pixels) {
    std::vector<unsigned char> b(54, 0);
    const unsigned char fixed[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40};
    std::copy(std::begin(fixed), std::end(fixed), b.begin());
    b[26] = 1;  // planes
    b[28] = 32; // bits a pixel
    for (int i = 0; i < 4; ++i) {
        b[18 + i] = static_cast<unsigned char>(width >> (8 * i));
        b[22 + i] = static_cast<unsigned char>(height >> (8 * i));
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

TEST(StillImage, EachInputGetsItsAnswer) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool storage; // whether the caller gives storage
        StillStatus status;
        bool storageAsked;
    } cases[] = {
        {"translucent BMP", Bmp(1, 1, {50, 100, 200, 100}), true, StillStatus::kOk, true},
        {"no storage", Bmp(1, 1, {50, 100, 200, 100}), false, StillStatus::kNoStorage, true},
        {"header past the limit", Bmp(8192, 4097, {0, 0, 255, 255}), true, StillStatus::kTooLarge, false},
        {"GIF (its frames are the GIF reader's)",
         {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
         true,
         StillStatus::kUnreadable,
         false},
        {"no image", {'h', 'e', 'l', 'l', 'o', '!', '!', '!'}, true, StillStatus::kUnreadable, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> pixels;
        bool asked = false;
        auto storage = [&](int width, int height) -> uint32_t* {
            asked = true;
            pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
            return c.storage ? pixels.data() : nullptr;
        };
        bool translucent = false;
        EXPECT_EQ(DecodeStill(c.bytes.data(), c.bytes.size(), storage, &translucent), c.status);
        EXPECT_EQ(asked, c.storageAsked);
        if (c.status == StillStatus::kOk) {
            EXPECT_EQ(pixels, std::vector<uint32_t>{0x644E2713});
            EXPECT_TRUE(translucent);
        }
    }
}

// The engine frees the file when it is read, so that the file and the bitmap are never held together.
TEST(StillImage, TheBytesAreReadBeforeTheStorageIsAsked) {
    std::vector<unsigned char> bmp = Bmp(1, 1, {0, 0, 255, 255});
    std::vector<std::string> calls;
    uint32_t pixel = 0;
    auto storage = [&](int, int) {
        calls.push_back("storage");
        return &pixel;
    };
    bool translucent = true;
    EXPECT_EQ(DecodeStill(bmp.data(), bmp.size(), storage, &translucent, [&] { calls.push_back("read"); }),
              StillStatus::kOk);
    EXPECT_EQ(calls, (std::vector<std::string>{"read", "storage"}));
    EXPECT_EQ(pixel, 0xFFFF0000u);
    EXPECT_FALSE(translucent);
}

} // namespace
