// Fuzz entry for the archive reader: open any bytes as an archive, look a few names up, and read every
// entry whose declared size is modest into a buffer of exactly that size.
#include "engine/resources/ZipArchive.h"
#include "fuzz/FuzzSeeds.h"
#include "tests/package/ZipBuilder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::string Str(const ziptest::Bytes& b) {
    return std::string(b.begin(), b.end());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using ziptest::BuildZip;
    const std::string text = "<Window size=\"410,280\" caption=\"0,0,0,180\"><Label text=\"x\"/></Window>";
    ziptest::Zip descriptor = BuildZip({{"bk/a.txt", text, 8}});
    ziptest::Patch16(descriptor.bytes, descriptor.local[0] + ziptest::local_field::flags, 8);
    ziptest::Patch16(descriptor.bytes, descriptor.central[0] + ziptest::central_field::flags, 8);
    ziptest::Patch32(descriptor.bytes, descriptor.local[0] + ziptest::local_field::size, 0);
    SkinFuzz::WriteSeedsIfAsked({
        {"deflate.zip",
         Str(BuildZip({{"LoadingWnd.xml", text, 8}, {"bk/", "", 0}, {"bk/x.bin", text + text, 8}}).bytes)},
        {"stored.zip", Str(BuildZip({{"a", "stored", 0}, {"b", "", 0}}).bytes)},
        {"empty.zip", Str(BuildZip({}).bytes)},
        {"comment.zip", Str(BuildZip({{"c.txt", "with a comment", 8}}, "PK\x05\x06 comment").bytes)},
        {"descriptor.zip", Str(descriptor.bytes)},
        {"long_name.zip",
         Str(BuildZip({{std::string(255, 'n'), "x", 0}, {std::string(256, 'm'), "y", 0}}).bytes)},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader works in place: give it a block of exactly the input's size.
    std::vector<uint8_t> block(data, data + size);
    SkinUI::TZipArchive* archive =
        SkinUI::OpenArchiveMemory(block.empty() ? nullptr : block.data(), block.size());
    if (archive == nullptr)
        return 0;
    static const WCHAR* const names[] = {UITEXT("LoadingWnd.xml"), UITEXT("bk\\x.bin"), UITEXT("BK/"),
                                         UITEXT("a")};
    for (const WCHAR* name : names) {
        int index = -1;
        DWORD declared = 0;
        if (SkinUI::FindArchiveEntry(archive, name, &index, &declared) && declared <= (1u << 20)) {
            std::vector<uint8_t> out(declared);
            SkinUI::ReadArchiveEntry(archive, index, out.data(), out.size());
        }
    }
    const int count = SkinUI::GetArchiveEntryCount(archive);
    for (int i = 0; i < count; ++i) {
        // The look at an entry's first bytes, whatever size it declares.
        uint8_t head[256];
        size_t produced = 0;
        SkinUI::ReadArchiveEntryHead(archive, i, head, sizeof(head), &produced);
        DWORD declared = 0;
        if (!SkinUI::GetArchiveEntrySize(archive, i, &declared) || declared > (1u << 20))
            continue;
        std::vector<uint8_t> out(declared);
        SkinUI::ReadArchiveEntry(archive, i, out.data(), out.size());
    }
    SkinUI::CloseArchive(archive);
    return 0;
}
