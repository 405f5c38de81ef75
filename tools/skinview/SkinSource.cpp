// Opening a skin folder, package or executable.
#include "tools/skinview/SkinSource.h"

#include "engine/manager/PaintManagerUI.h"
#include "tools/common/ToolText.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace skinview {

using skinui_tools::Narrow;
using skinui_tools::Widen;

namespace {

constexpr uint8_t kLocalHeader[] = {'P', 'K', 3, 4};
constexpr uint8_t kCentralHeader[] = {'P', 'K', 1, 2};
constexpr uint8_t kEndRecord[] = {'P', 'K', 5, 6};
constexpr size_t kEndRecordSize = 22;
// Larger than any skin package; a path naming something bigger is refused rather than read.
constexpr std::uintmax_t kMaxFileBytes = 512u << 20;

// ZIP numbers are little-endian: 78 56 34 12 reads as 0x12345678. The top byte is made unsigned
// first because shifting a value of 0x80 or more by 24 would overflow an int.
uint32_t Read32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// The offset is compared first so that the subtraction cannot wrap; with fewer than four bytes
// left the answer is false.
bool At(const std::vector<uint8_t>& bytes, size_t offset, const uint8_t (&signature)[4]) {
    return offset <= bytes.size() && bytes.size() - offset >= 4 &&
           std::memcmp(&bytes[offset], signature, 4) == 0;
}

} // namespace

// A 300-byte archive behind 1000 bytes of program, its directory at 200 and 78 bytes long, has its
// end record at 1278. The directory is then found at 1278 - 78 = 1200, the start at 1200 - 200 =
// 1000, and the length is 1300 - 1000 = 300.
bool FindEmbeddedArchive(const std::vector<uint8_t>& file, size_t* offset, size_t* length) {
    if (file.size() < kEndRecordSize)
        return false;
    // Going backwards meets the last archive first. The scan begins 22 bytes before the end, so
    // the record's fixed fields can be read at every position.
    for (size_t end = file.size() - kEndRecordSize + 1; end-- > 0;) {
        if (!At(file, end, kEndRecord))
            continue;
        const uint8_t* record = &file[end];
        const uint16_t entries = Read16(record + 10);
        const uint32_t directorySize = Read32(record + 12);
        const uint32_t directoryOffset = Read32(record + 16);
        const size_t tail = end + kEndRecordSize + Read16(record + 20);
        // The signature can also turn up by chance in other bytes, so a candidate that fails a
        // check is passed over and the search goes on. Holding directorySize to end keeps the
        // subtraction below from wrapping.
        if (entries == 0 || tail > file.size() || directorySize > end)
            continue;
        const size_t directory = end - directorySize;
        if (directoryOffset > directory || !At(file, directory, kCentralHeader))
            continue;
        const size_t start = directory - directoryOffset;
        if (!At(file, start, kLocalHeader))
            continue;
        *offset = start;
        *length = tail - start;
        return true;
    }
    return false;
}

bool OpenSkinSource(const std::string& path, SkinSource* out, std::string* error) {
    std::error_code ec;
    const std::filesystem::path fsPath = std::filesystem::u8path(path);
    const auto status = std::filesystem::status(fsPath, ec);
    out->path = path;
    out->package.clear();
    if (std::filesystem::is_directory(status)) {
        out->kind = SourceKind::Folder;
        return true;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *error = path + ": no such folder or file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(fsPath, ec);
    if (ec || size > kMaxFileBytes) {
        *error = path + ": too large for a skin package";
        return false;
    }
    std::ifstream in(fsPath, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. A file that did
    // not open yields no bytes and is caught by the stream test below.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        *error = path + ": cannot be read";
        return false;
    }
    if (At(bytes, 0, kLocalHeader)) {
        out->kind = SourceKind::Archive;
        out->package = std::move(bytes);
        return true;
    }
    size_t offset = 0, length = 0;
    if (!FindEmbeddedArchive(bytes, &offset, &length)) {
        *error = path + ": neither a skin folder, a ZIP package nor an executable with one";
        return false;
    }
    out->kind = SourceKind::Executable;
    out->package.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                        bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
    return true;
}

void UseSkinSource(const SkinSource& source) {
    using SkinUI::CPaintManagerUI;
    if (source.kind == SourceKind::Folder) {
        CPaintManagerUI::SetResourcePath(Widen(source.path).c_str());
        CPaintManagerUI::SetResourceZip(UITEXT(""), false);
        return;
    }
    // The cast to UINT loses nothing, as OpenSkinSource refuses files above 512 MiB.
    CPaintManagerUI::SetResourceZip(const_cast<uint8_t*>(source.package.data()),
                                    static_cast<UINT>(source.package.size()));
}

} // namespace skinview
