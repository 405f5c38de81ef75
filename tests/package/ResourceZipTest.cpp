// The package settings (the three SetResourceZip forms and their state rules), the read routines and the
// loaders' choice among them, and the embedded skin package read by the names the skin writes.
#include "engine/resources/ResourceRead.h"
#include "engine/resources/ZipArchive.h"
#include "tests/package/PackageTestSupport.h"

#include <climits>
#include <memory>

namespace {

using namespace ziptest;
using pkgtest::ReadFile;
using pkgtest::W;
using pkgtest::WriteFile;
using SkinUI::CPaintManagerUI;

// Owns the array a read routine returns and frees it with delete[] at scope end, so a failed
// expectation leaks nothing. It must not be copied, because two copies would free the same array.
// The length starts at -1, a value no read leaves behind, so a length of 0 proves that the routine
// wrote it.
struct Buffer {
    BYTE* bytes = nullptr;
    int length = -1;
    ~Buffer() { delete[] bytes; }
    // Builds the text from the length, not from a terminator, so zero bytes inside binary entries
    // survive the comparison. A null buffer gives empty text, which keeps the -1 length out of the
    // string constructor.
    std::string Text() const {
        return bytes ? std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(length))
                     : std::string();
    }
};

// Reads one entry from the package currently set. Failure comes back as empty text, so the tests
// below compare with "" to mean "not readable"; the check inside also requires a failed read to
// set the length to 0.
std::string ZipEntryText(const char* name) {
    Buffer b;
    b.bytes = SkinUI::ReadResourceZipEntry(W(name).c_str(), &b.length);
    if (b.bytes == nullptr) {
        EXPECT_EQ(b.length, 0) << name;
    }
    return b.Text();
}

// Both packages hold a skin.xml with different text, so the text read back tells which package
// answered.
const std::vector<Entry> kFirst = {{"skin.xml", "first package", 8}, {"bk/", "", 0}, {"empty.txt", "", 0}};
const std::vector<Entry> kSecond = {{"skin.xml", "second package", 8}};

using ResourceZip = pkgtest::PackageSettings;

TEST_F(ResourceZip, MemoryFormKeepsTheFirstPackage) {
    // Static, because TearDown resets the package only after the test body's locals are gone; the
    // bytes handed to the setter outlive that.
    static const Zip first = BuildZip(kFirst), second = BuildZip(kSecond);
    CPaintManagerUI::SetResourceZip((LPVOID)first.bytes.data(), static_cast<UINT>(first.bytes.size()));
    EXPECT_TRUE(CPaintManagerUI::GetResourceZip() == UITEXT("membuffer"));
    EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());
    void* handle = CPaintManagerUI::GetResourceZipHandle();
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(ZipEntryText("skin.xml"), "first package");

    CPaintManagerUI::SetResourceZip((LPVOID)second.bytes.data(), static_cast<UINT>(second.bytes.size()));
    // The second call is ignored while a memory package is held: the same handle shows that
    // nothing was reopened, and the old text that nothing was swapped behind it.
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), handle);
    EXPECT_EQ(ZipEntryText("skin.xml"), "first package");
    // Empty entries and folders read as missing.
    EXPECT_EQ(ZipEntryText("empty.txt"), "");
    EXPECT_EQ(ZipEntryText("bk/"), "");
    EXPECT_EQ(ZipEntryText("bk"), "");
}

// The setter records the memory package even when the bytes hold no archive. Name and cached flag
// look the same as after success, so only the null handle tells the two apart.
TEST_F(ResourceZip, MemoryFormWithNoArchiveHoldsANullHandle) {
    static const std::string junk = "this is not a zip archive at all, just some bytes";
    CPaintManagerUI::SetResourceZip((LPVOID)junk.data(), static_cast<UINT>(junk.size()));
    EXPECT_TRUE(CPaintManagerUI::GetResourceZip() == UITEXT("membuffer"));
    EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    EXPECT_EQ(ZipEntryText("skin.xml"), "");
}

TEST_F(ResourceZip, FileFormCachedAndUncached) {
    ASSERT_TRUE(WriteFile("pkg_first.zip", BuildZip(kFirst).bytes));
    ASSERT_TRUE(WriteFile("pkg_second.zip", BuildZip(kSecond).bytes));

    CPaintManagerUI::SetResourceZip(UITEXT("pkg_first.zip"), true);
    EXPECT_TRUE(CPaintManagerUI::GetResourceZip() == UITEXT("pkg_first.zip"));
    EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());
    void* kept = CPaintManagerUI::GetResourceZipHandle();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(ZipEntryText("skin.xml"), "first package");
    // The same name and flag change nothing: the kept archive stays.
    CPaintManagerUI::SetResourceZip(UITEXT("pkg_first.zip"), true);
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), kept);

    // Another name without caching closes the kept archive and opens nothing; each read opens the file.
    CPaintManagerUI::SetResourceZip(UITEXT("pkg_second.zip"), false);
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    EXPECT_FALSE(CPaintManagerUI::IsCachedResourceZip());
    EXPECT_EQ(ZipEntryText("skin.xml"), "second package");
    // The file changes with no setter call in between, so the new text can only come from opening
    // the file again on the next read.
    ASSERT_TRUE(WriteFile("pkg_second.zip", BuildZip({{"skin.xml", "rewritten", 0}}).bytes));
    EXPECT_EQ(ZipEntryText("skin.xml"), "rewritten");
    CPaintManagerUI::SetResourceZip(UITEXT("pkg_second.zip"), false);
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);

    // A cached file package that cannot be opened holds a null handle, and reads fail.
    CPaintManagerUI::SetResourceZip(UITEXT("no such package.zip"), true);
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    EXPECT_EQ(ZipEntryText("skin.xml"), "");

    // The file package resolves against the resource folder.
    CPaintManagerUI::SetResourcePath(UITEXT("."));
    // The name differs from the failed one before it, so this call is not taken for a repeat. With
    // the folder "." it resolves to ".\pkg_first.zip".
    CPaintManagerUI::SetResourceZip(UITEXT("pkg_first.zip"), true);
    EXPECT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);

    // The memory form replaces a kept file archive (closing it: the leak check sees the rest).
    static const Zip second = BuildZip(kSecond);
    // Unlike a memory package, a file package does not block the memory form, so here the new
    // bytes win.
    CPaintManagerUI::SetResourceZip((LPVOID)second.bytes.data(), static_cast<UINT>(second.bytes.size()));
    EXPECT_EQ(ZipEntryText("skin.xml"), "second package");
}

TEST_F(ResourceZip, SizesThatDoNotFitTheLengthFail) {
    // The ZIP64 marker (0xFFFFFFFF) and any size past INT_MAX read as failures before any allocation.
    for (uint32_t size : {0xFFFFFFFFu, 0x80000000u}) {
        Zip zip = BuildZip({{"big.bin", "tiny", 0}});
        // The entry really stores 4 bytes. Local and central headers, compressed and full sizes,
        // all get the same false value, so the read can't fail merely because they disagree.
        // 0x80000000 is 2147483648, one more than INT_MAX, the smallest size that an int length
        // can't hold.
        Patch32(zip.bytes, zip.local[0] + local_field::size, size);
        Patch32(zip.bytes, zip.central[0] + central_field::size, size);
        Patch32(zip.bytes, zip.local[0] + local_field::compressed, size);
        Patch32(zip.bytes, zip.central[0] + central_field::compressed, size);
        // Holds the bytes beyond the loop body, where zip dies. The Reset that ends each round
        // lets go of the package before the next round overwrites them.
        static Bytes keep;
        keep = zip.bytes;
        // Needed because the memory form keeps the first package: without a reset between rounds,
        // the second size would be tested against the first archive.
        Reset();
        CPaintManagerUI::SetResourceZip((LPVOID)keep.data(), static_cast<UINT>(keep.size()));
        // The archive itself must open, so that the empty text below is the entry's failure and
        // not the package's.
        ASSERT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
        EXPECT_EQ(ZipEntryText("big.bin"), "") << size;
        Reset();
    }
}

TEST_F(ResourceZip, ReadRoutinesOnFiles) {
    ASSERT_TRUE(WriteFile("plain_file.txt", "plain"));
    ASSERT_TRUE(WriteFile("empty_file.txt", ""));
    Buffer a;
    a.bytes = SkinUI::ReadFileBytes(UITEXT("plain_file.txt"), &a.length);
    EXPECT_EQ(a.Text(), "plain");
    EXPECT_EQ(a.length, 5);
    // An existing empty file, a missing file and an empty name all fail alike: null bytes and
    // length 0.
    for (const char* name : {"empty_file.txt", "no such file.txt", ""}) {
        Buffer b;
        b.bytes = SkinUI::ReadFileBytes(W(name).c_str(), &b.length);
        EXPECT_EQ(b.bytes, nullptr) << name;
        EXPECT_EQ(b.length, 0) << name;
    }
    // Resource folder + name, with the separator the setter adds.
    CPaintManagerUI::SetResourcePath(UITEXT("."));
    EXPECT_TRUE(CPaintManagerUI::GetResourcePath() == UITEXT(".\\"));
    Buffer c;
    c.bytes = SkinUI::ReadResourcePathFile(UITEXT("plain_file.txt"), &c.length);
    EXPECT_EQ(c.Text(), "plain");
    // This name already ends in a slash. The file does exist in the working folder, so the null
    // result shows that the read doesn't fall back to the bare name.
    CPaintManagerUI::SetResourcePath(UITEXT("no such folder/"));
    Buffer d;
    d.bytes = SkinUI::ReadResourcePathFile(UITEXT("plain_file.txt"), &d.length);
    EXPECT_EQ(d.bytes, nullptr);
}

// A backslash is added only when the path is not empty and ends in neither kind of slash; an empty
// path stays empty.
TEST(ResourcePath, SetterAddsOneSeparator) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"skin", "skin\\"}, {"skin\\", "skin\\"}, {"skin/", "skin/"}, {"", ""}, {"C:\\a\\b", "C:\\a\\b\\"}};
    for (const Case& c : cases) {
        CPaintManagerUI::SetResourcePath(W(c.in).c_str());
        EXPECT_TRUE(CPaintManagerUI::GetResourcePath() == W(c.out).c_str()) << c.in;
    }
    // This test runs without the fixture, so it must clear the shared path itself or later tests
    // would resolve names against the last case.
    CPaintManagerUI::SetResourcePath(UITEXT(""));
}

// ---- The embedded skin package ----------------------------------------------------------------------------

using EmbeddedPackage = pkgtest::PackageSettings;

TEST_F(EmbeddedPackage, ResourceFormOpensZipres130) {
    // Tried before 130, while no package is set, so an empty name and null handle show that the
    // failed call left the state alone.
    CPaintManagerUI::SetResourceZip(131u);
    EXPECT_TRUE(CPaintManagerUI::GetResourceZip().IsEmpty()) << "no ZIPRES 131: nothing changes";
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);

    CPaintManagerUI::SetResourceZip(130u);
    EXPECT_TRUE(CPaintManagerUI::GetResourceZip() == UITEXT("membuffer"));
    EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());
    ASSERT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);

    // The skin's own names, as the layout file writes them.
    struct Case {
        // The name asked of the package, then its source file under SKIN_DIR. The pairs show that
        // lookup treats a backslash as a slash and ignores case: "BK\Loading1.GIF" finds
        // bk/loading1.gif.
        const char* entry;
        const char* source;
    } cases[] = {{"LoadingWnd.xml", "LoadingWnd.xml"},
                 {"bk\\loading.png", "bk/loading.png"},
                 {"bk\\loading1.gif", "bk/loading1.gif"},
                 {"BK\\Loading1.GIF", "bk/loading1.gif"}};
    for (const Case& c : cases) {
        const std::string expected = ReadFile(std::string(SKIN_DIR) + "/" + c.source);
        // A missing source file reads as empty text, just as a failed entry does; without this
        // check the two would match and the case would pass.
        ASSERT_FALSE(expected.empty()) << c.source;
        EXPECT_TRUE(ZipEntryText(c.entry) == expected) << c.entry;
    }
    // The lookup needs the whole path from the package root: neither a bare file name nor a
    // leading slash is accepted.
    EXPECT_EQ(ZipEntryText("loading.png"), "");
    EXPECT_EQ(ZipEntryText("/bk/loading.png"), "");

    // The resource read routine copies the package out whole.
    Buffer whole;
    whole.bytes = SkinUI::ReadResourceBytes(SkinUI::STRINGorID(130u), UITEXT("ZIPRES"), &whole.length);
    EXPECT_TRUE(whole.Text() == ReadFile(SKIN_ZIP_PATH));
    Buffer none;
    none.bytes = SkinUI::ReadResourceBytes(SkinUI::STRINGorID(131u), UITEXT("ZIPRES"), &none.length);
    EXPECT_EQ(none.bytes, nullptr);
}

TEST_F(EmbeddedPackage, BackgroundDecodesAt410x280WithAlpha) {
    CPaintManagerUI::SetResourceZip(130u);
    // The deleter hands the image back through FreeImage when the test body ends, also when an
    // expectation fails, and before TearDown resets the package.
    std::unique_ptr<SkinUI::tagTImageInfo, void (*)(SkinUI::tagTImageInfo*)> image(
        CPaintManagerUI::LoadImageW(UITEXT("bk\\loading.png")),
        [](SkinUI::tagTImageInfo* p) { CPaintManagerUI::FreeImage(p); });
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->cxImage, 410);
    EXPECT_EQ(image->cyImage, 280);
    EXPECT_TRUE(image->bHasAlpha);
    EXPECT_NE(image->hBmp, nullptr);
    EXPECT_TRUE(image->sResourceType.IsEmpty());
    EXPECT_EQ(image->dwMaskColor, 0u);
}

} // namespace
