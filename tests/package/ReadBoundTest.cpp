// Each read is bounded by what its bytes are for: an entry larger than its use can need, or whose first
// bytes show that its use will refuse it, fails as a missing one does, after inflating no more than the
// head. Bombs are entries that declare hundreds of megabytes (with their true CRC) in a few hundred
// kilobytes; the work a read did is counted in bytes the archive reader produced.
#include "engine/manager/PaintManagerUI.h"
#include "engine/resources/ResourceRead.h"
#include "engine/resources/ZipArchive.h"
#include "imaging/PngFile.h"
#include "tests/package/PackageTestSupport.h"

namespace {

using namespace ziptest;
using pkgtest::W;
using pkgtest::WriteFile;
using SkinUI::CPaintManagerUI;

// A PNG signature and an IHDR chunk declaring width x height, 8-bit RGBA; nothing after it.
std::string PngHeader(uint32_t width, uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<uint8_t>(v >> shift));
    b.insert(b.end(), {8, 6, 0, 0, 0});
    const uLong crc = crc32(crc32(0, Z_NULL, 0), b.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<uint8_t>(crc >> shift));
    return std::string(b.begin(), b.end());
}

std::string SmallPng(int side) {
    const std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4), 0x80);
    const std::vector<uint8_t> png = SkinUI::Imaging::EncodePngRgba(rgba.data(), side, side);
    return std::string(png.begin(), png.end());
}

class ReadBound : public pkgtest::PackageSettings {
protected:
    void SetUp() override {
        PackageSettings::SetUp();
        zip = BuildZip({
            {"small.png", SmallPng(4), 8},
            {"skin.xml", "<Window><Control/></Window>", 8},
            ZeroBomb("gib.png", "", 1024),                             // 1 GiB of zeros
            ZeroBomb("zeros.png", "", 100),                            // no image at all
            ZeroBomb("huge_header.png", PngHeader(20000, 20000), 100), // refused by its header
            ZeroBomb("padded.png", SmallPng(4), 100),                  // a 4x4 image with 100 MiB after it
            ZeroBomb("budget.png", PngHeader(1024, 1024), 0),          // 4 MiB decoded
            ZeroBomb("big.xml", "<Window>", 5),
            ZeroBomb("fine.xml", "<Window>", 1),
        });
        CPaintManagerUI::SetResourceZip(zip.bytes.data(), static_cast<UINT>(zip.bytes.size()));
    }
    Zip zip;
};

TEST_F(ReadBound, EntriesPastWhatTheirUseCanNeedFailAfterLittleWork) {
    struct Case {
        const char* name;
        const SkinUI::TReadBound* bound;
        unsigned long long budget; // of the image load in progress; ~0 for none
        bool reads;
        unsigned long long maxProduced; // bytes the archive reader may produce for the read
    };
    const unsigned long long none = ~0ull;
    const unsigned long long head = SkinUI::kReadHeadBytes;
    const Case cases[] = {
        {"small.png", &SkinUI::kImageRead, none, true, 2 * 1024},
        {"gib.png", &SkinUI::kImageRead, none, false, 0},
        {"zeros.png", &SkinUI::kImageRead, none, false, head},
        {"huge_header.png", &SkinUI::kImageRead, none, false, head},
        {"padded.png", &SkinUI::kImageRead, none, false, head},
        {"budget.png", &SkinUI::kImageRead, none, true, 5u << 20},
        {"budget.png", &SkinUI::kImageRead, 1u << 20, false, head},
        {"skin.xml", &SkinUI::kMarkupRead, none, true, 1024},
        {"fine.xml", &SkinUI::kMarkupRead, none, true, 2u << 20},
        {"big.xml", &SkinUI::kMarkupRead, none, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinUI::ImageBudgetScope budget(c.budget);
        const unsigned long long before = SkinUI::GetArchiveBytesProduced();
        int length = -1;
        BYTE* bytes = SkinUI::ReadResourceZipEntry(W(c.name).c_str(), &length, *c.bound);
        EXPECT_EQ(bytes != nullptr, c.reads);
        if (bytes == nullptr) {
            EXPECT_EQ(length, 0);
        }
        delete[] bytes;
        EXPECT_LE(SkinUI::GetArchiveBytesProduced() - before, c.maxProduced);
    }
}

TEST_F(ReadBound, ImageLoadsRefuseBombs) {
    CPaintManagerUI pm;
    for (const char* name : {"gib.png", "zeros.png", "huge_header.png", "padded.png"}) {
        SCOPED_TRACE(name);
        const unsigned long long before = SkinUI::GetArchiveBytesProduced();
        EXPECT_EQ(pm.GetImageEx(W(name).c_str()), nullptr);
        EXPECT_LE(SkinUI::GetArchiveBytesProduced() - before, SkinUI::kReadHeadBytes);
    }
    EXPECT_NE(pm.GetImageEx(UITEXT("small.png")), nullptr);
}

TEST_F(ReadBound, FilesPastTheBoundFailToo) {
    // No package: the same bound applies to plain files, checked before they are read.
    PackageSettings::Reset();
    ASSERT_TRUE(WriteFile("bound_zeros.png", std::string(70 * 1024, '\0')));
    ASSERT_TRUE(WriteFile("bound_small.png", SmallPng(4)));
    int length = -1;
    EXPECT_EQ(SkinUI::ReadResourcePathFile(UITEXT("bound_zeros.png"), &length, SkinUI::kImageRead), nullptr);
    EXPECT_EQ(length, 0);
    BYTE* bytes = SkinUI::ReadFileBytes(UITEXT("bound_small.png"), &length, SkinUI::kImageRead);
    EXPECT_NE(bytes, nullptr);
    delete[] bytes;
    bytes = SkinUI::ReadFileBytes(UITEXT("bound_zeros.png"), &length); // no bound: any bytes
    EXPECT_NE(bytes, nullptr);
    delete[] bytes;
}

} // namespace
