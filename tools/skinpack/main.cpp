// skinpack <archive.zip> <skin-folder> <entry>...: packs the named files of the skin folder into a ZIP
// archive, in the order given. An entry ending in "/" is a folder entry. The archive is reproducible: one
// fixed timestamp and fixed attributes for every entry, no extra fields, so the same sources always give
// the same bytes. skinpack --version prints the version.
#include <skinui_version.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// 2026-01-01 00:00:00 in MS-DOS date and time form.
constexpr uint16_t kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;
constexpr uint16_t kDosTime = 0;
constexpr uint32_t kAttrArchive = 0x20;
constexpr uint32_t kAttrDirectory = 0x10;

struct Entry {
    std::string name;
    bool folder = false;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
};

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Raw DEFLATE (no zlib header or trailer), as ZIP stores it.
bool deflate_raw(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.resize(deflateBound(&zs, static_cast<uLong>(in.size())));
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return rc == Z_STREAM_END;
}

void put_header(std::vector<uint8_t>& out, const Entry& e, bool central) {
    const uint16_t needed = e.method == 8 ? 20 : 10;
    put32(out, central ? 0x02014b50 : 0x04034b50);
    if (central)
        put16(out, 20); // made by: MS-DOS attributes, format 2.0
    put16(out, needed);
    put16(out, 0); // no flags
    put16(out, e.method);
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, e.crc);
    put32(out, e.packedSize);
    put32(out, e.size);
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, 0); // no extra field
    if (central) {
        put16(out, 0); // no comment
        put16(out, 0); // disk 0
        put16(out, 0); // no internal attributes
        put32(out, e.folder ? kAttrDirectory : kAttrArchive);
        put32(out, e.offset);
    }
    out.insert(out.end(), e.name.begin(), e.name.end());
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("skinpack %s\n", SKINUI_VERSION);
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: skinpack <archive.zip> <skin-folder> <entry>...\n"
                             "       skinpack --version\n");
        return 2;
    }
    const std::string folder = argv[2];
    std::vector<uint8_t> zip;
    std::vector<Entry> entries;
    for (int i = 3; i < argc; ++i) {
        Entry e;
        e.name = argv[i];
        e.folder = !e.name.empty() && e.name.back() == '/';
        if (e.name.empty() || e.name.size() >= 256 || e.name.find('\\') != std::string::npos) {
            std::fprintf(stderr, "skinpack: bad entry name \"%s\"\n", argv[i]);
            return 1;
        }
        std::vector<uint8_t> data, packed;
        if (!e.folder) {
            if (!read_file(folder + "/" + e.name, data)) {
                std::fprintf(stderr, "skinpack: cannot read %s/%s\n", folder.c_str(), e.name.c_str());
                return 1;
            }
            if (!deflate_raw(data, packed)) {
                std::fprintf(stderr, "skinpack: cannot compress %s\n", e.name.c_str());
                return 1;
            }
            e.method = 8;
            e.crc = static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
            e.size = static_cast<uint32_t>(data.size());
            e.packedSize = static_cast<uint32_t>(packed.size());
        }
        e.offset = static_cast<uint32_t>(zip.size());
        put_header(zip, e, false);
        zip.insert(zip.end(), packed.begin(), packed.end());
        entries.push_back(e);
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(zip.size());
    for (const Entry& e : entries)
        put_header(zip, e, true);
    const uint32_t directorySize = static_cast<uint32_t>(zip.size()) - directoryOffset;
    put32(zip, 0x06054b50);
    put16(zip, 0); // this disk
    put16(zip, 0); // disk of the directory
    put16(zip, static_cast<uint32_t>(entries.size()));
    put16(zip, static_cast<uint32_t>(entries.size()));
    put32(zip, directorySize);
    put32(zip, directoryOffset);
    put16(zip, 0); // no comment

    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(zip.data(), 1, zip.size(), f) != zip.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "skinpack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
