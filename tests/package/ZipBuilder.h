// Small ZIP archives made in code for the archive reader's tests and the fuzz seeds. BuildZip writes a
// well-formed archive and reports where each header lies, so a test can then make it lie in one field.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace ziptest {

using Bytes = std::vector<uint8_t>;

struct Entry {
    std::string name;
    std::string data;
    uint16_t method = 8; // 0 stored, 8 DEFLATE
    // When `packed` is not empty, it is written as the entry's compressed bytes in place of `data`, with
    // `size` and `crc` as the declared uncompressed size and CRC-32 (for entries too large to hold).
    std::vector<uint8_t> packed = {};
    uint32_t size = 0;
    uint32_t crc = 0;
};

struct Zip {
    Bytes bytes;
    std::vector<size_t> local;   // offset of each local header
    std::vector<size_t> central; // offset of each central-directory header
    size_t end = 0;              // offset of the end-of-central-directory record
};

// Field offsets inside the headers.
namespace local_field {
constexpr size_t flags = 6, method = 8, crc = 14, compressed = 18, size = 22, nameLength = 26, extra = 28,
                 name = 30;
}
namespace central_field {
constexpr size_t flags = 8, method = 10, crc = 16, compressed = 20, size = 24, nameLength = 28, extra = 30,
                 comment = 32, localOffset = 42, name = 46;
}
namespace end_field {
constexpr size_t disk = 4, cdDisk = 6, diskEntries = 8, entries = 10, cdSize = 12, cdOffset = 16,
                 comment = 20;
}

inline void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Patch16(Bytes& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Patch32(Bytes& out, size_t at, uint32_t v) {
    Patch16(out, at, v & 0xFFFF);
    Patch16(out, at + 2, v >> 16);
}
inline uint32_t Get32(const Bytes& in, size_t at) {
    return in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
}

inline Bytes DeflateRaw(const std::string& in, int level = Z_BEST_COMPRESSION) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&zs, static_cast<uLong>(in.size())) + 16);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                                       static_cast<uInt>(data.size())));
}

// A DEFLATE entry of `head` followed by `megabytes` MiB of zero bytes, made without holding the zeros:
// one flushed block of a MiB of zeros is repeated, and the CRC is combined arithmetically. The declared
// size and CRC are the true ones, so only a bound on what the use can need refuses such an entry.
inline Entry ZeroBomb(const std::string& name, const std::string& head, uint32_t megabytes) {
    const std::string mib(1u << 20, '\0');
    auto flushed = [](const std::string& in) {
        z_stream zs{};
        deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        Bytes out(deflateBound(&zs, static_cast<uLong>(in.size())) + 64);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        zs.avail_in = static_cast<uInt>(in.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, Z_FULL_FLUSH); // byte-aligned and self-contained: the block can be repeated
        out.resize(zs.total_out);
        deflateEnd(&zs);
        return out;
    };
    Entry e;
    e.name = name;
    e.packed = head.empty() ? Bytes() : flushed(head);
    const Bytes zeros = flushed(mib);
    const uLong zerosCrc = Crc(mib);
    uLong crc = Crc(head);
    for (uint32_t i = 0; i < megabytes; ++i) {
        e.packed.insert(e.packed.end(), zeros.begin(), zeros.end());
        crc = crc32_combine(crc, zerosCrc, static_cast<z_off_t>(mib.size()));
    }
    const uint8_t lastBlock[] = {0x01, 0x00, 0x00, 0xFF, 0xFF}; // an empty final stored block
    e.packed.insert(e.packed.end(), std::begin(lastBlock), std::end(lastBlock));
    e.size = static_cast<uint32_t>(head.size() + (static_cast<uint64_t>(megabytes) << 20));
    e.crc = static_cast<uint32_t>(crc);
    return e;
}

inline Zip BuildZip(const std::vector<Entry>& entries, const std::string& comment = std::string()) {
    Zip zip;
    Bytes& out = zip.bytes;
    std::vector<Bytes> packed;
    std::vector<uint32_t> sizes, crcs;
    for (const Entry& e : entries) {
        if (!e.packed.empty())
            packed.push_back(e.packed);
        else
            packed.push_back(e.method == 8 ? DeflateRaw(e.data) : Bytes(e.data.begin(), e.data.end()));
        sizes.push_back(e.packed.empty() ? static_cast<uint32_t>(e.data.size()) : e.size);
        crcs.push_back(e.packed.empty() ? Crc(e.data) : e.crc);
        zip.local.push_back(out.size());
        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, 0);
        Put16(out, e.method);
        Put16(out, 0);
        Put16(out, 0x5C21);
        Put32(out, crcs.back());
        Put32(out, static_cast<uint32_t>(packed.back().size()));
        Put32(out, sizes.back());
        Put16(out, static_cast<uint32_t>(e.name.size()));
        Put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), packed.back().begin(), packed.back().end());
    }
    const size_t cdOffset = out.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        zip.central.push_back(out.size());
        Put32(out, 0x02014b50);
        Put16(out, 20);
        Put16(out, 20);
        Put16(out, 0);
        Put16(out, e.method);
        Put16(out, 0);
        Put16(out, 0x5C21);
        Put32(out, crcs[i]);
        Put32(out, static_cast<uint32_t>(packed[i].size()));
        Put32(out, sizes[i]);
        Put16(out, static_cast<uint32_t>(e.name.size()));
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, 0);
        Put32(out, static_cast<uint32_t>(zip.local[i]));
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const size_t cdSize = out.size() - cdOffset;
    zip.end = out.size();
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(cdSize));
    Put32(out, static_cast<uint32_t>(cdOffset));
    Put16(out, static_cast<uint32_t>(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return zip;
}

} // namespace ziptest
