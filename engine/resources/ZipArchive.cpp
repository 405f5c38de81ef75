// The skin package's archive reader. The ZIP walk is ours and treats every byte as hostile: each offset and
// length is checked against the archive block before it is used, sizes come from the central directory
// and must agree with the local header, and an entry is good only when exactly its declared bytes came out
// with the declared CRC-32. DEFLATE is zlib's raw inflate.
#include "engine/resources/ZipArchive.h"

#include "engine/resources/ResourceRead.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace SkinUI {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxComment = 0xFFFF;
// Stored names of this many bytes or more never match (the lookup converts into a buffer of 259 bytes).
constexpr size_t kMaxStoredName = 256;
constexpr int kNameBuffer = 259;

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;

uint16_t Read16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Whether [offset, offset + size) lies inside a block of `length` bytes, without overflow.
bool Inside(size_t length, size_t offset, size_t size) {
    return offset <= length && size <= length - offset;
}

struct Entry {
    size_t nameOffset; // into the archive block
    uint16_t nameLength;
    uint16_t method;
    uint16_t flags;
    uint32_t crc;
    uint32_t compressedSize;
    uint32_t size;
    uint32_t localOffset;
};

BYTE FoldAscii(BYTE c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<BYTE>(c + ('a' - 'A')) : c;
}

} // namespace

struct TZipArchive {
    const BYTE* data = nullptr;
    size_t length = 0;
    BYTE* owned = nullptr; // the file's bytes for an archive opened from a file
    Entry* entries = nullptr;
    int count = 0;
};

namespace {

// Whether an end-of-central-directory record could start at `pos`: its comment runs exactly to the end of
// the block and its central directory lies before it.
bool EndCandidate(const BYTE* data, size_t length, size_t pos) {
    const BYTE* p = data + pos;
    if (Read32(p) != kEndSignature)
        return false;
    if (static_cast<size_t>(Read16(p + 20)) != length - pos - kEndSize)
        return false;
    return Inside(pos, Read32(p + 16), Read32(p + 12));
}

bool ParseDirectory(TZipArchive* archive, size_t end) {
    const BYTE* e = archive->data + end;
    const uint16_t disk = Read16(e + 4), cdDisk = Read16(e + 6);
    const uint16_t diskEntries = Read16(e + 8), entries = Read16(e + 10);
    const uint32_t cdSize = Read32(e + 12), cdOffset = Read32(e + 16);
    // One disk only; ZIP64 archives (their markers 0xFFFF and 0xFFFFFFFF) are not read.
    if (disk != 0 || cdDisk != 0 || diskEntries != entries || entries == 0xFFFF || cdSize == 0xFFFFFFFFu ||
        cdOffset == 0xFFFFFFFFu)
        return false;
    if (entries == 0)
        return cdSize == 0;
    // Each entry takes at least its fixed header, so the count cannot ask for more than the size allows.
    if (static_cast<size_t>(entries) > cdSize / kCentralSize)
        return false;
    archive->entries = new (std::nothrow) Entry[entries];
    if (archive->entries == nullptr)
        return false;
    size_t pos = cdOffset;
    const size_t cdEnd = static_cast<size_t>(cdOffset) + cdSize;
    for (int i = 0; i < entries; ++i) {
        if (!Inside(cdEnd, pos, kCentralSize))
            return false;
        const BYTE* c = archive->data + pos;
        if (Read32(c) != kCentralSignature)
            return false;
        Entry& entry = archive->entries[i];
        entry.flags = Read16(c + 8);
        entry.method = Read16(c + 10);
        entry.crc = Read32(c + 16);
        entry.compressedSize = Read32(c + 20);
        entry.size = Read32(c + 24);
        entry.nameLength = Read16(c + 28);
        const size_t extra = Read16(c + 30), comment = Read16(c + 32);
        entry.localOffset = Read32(c + 42);
        entry.nameOffset = pos + kCentralSize;
        const size_t record = kCentralSize + entry.nameLength + extra + comment;
        if (!Inside(cdEnd, pos, record))
            return false;
        pos += record;
        archive->count = i + 1;
    }
    // The directory must end where the record says it does.
    return pos == cdEnd;
}

TZipArchive* Open(const BYTE* data, size_t length, BYTE* owned) {
    auto* archive = new (std::nothrow) TZipArchive;
    if (archive == nullptr) {
        delete[] owned;
        return nullptr;
    }
    archive->data = data;
    archive->length = length;
    archive->owned = owned;
    // The record lies within the last 22 bytes plus a full comment. A comment may itself hold bytes shaped
    // like a record, always after the real one, so candidates are tried from the front: the first whose
    // directory parses is the record, and one that sits inside its comment is never consulted.
    if (data != nullptr && length >= kEndSize) {
        const size_t last = length - kEndSize;
        const size_t first = last > kMaxComment ? last - kMaxComment : 0;
        for (size_t pos = first; pos <= last; ++pos) {
            // Jump to the next 'P' of a possible signature; the scan covers up to 64 KiB of entry data.
            const void* next = std::memchr(data + pos, 'P', last + 1 - pos);
            if (next == nullptr)
                break;
            pos = static_cast<size_t>(static_cast<const BYTE*>(next) - data);
            if (!EndCandidate(data, length, pos))
                continue;
            if (ParseDirectory(archive, pos))
                return archive;
            delete[] archive->entries;
            archive->entries = nullptr;
            archive->count = 0;
        }
    }
    CloseArchive(archive);
    return nullptr;
}

// Where the entry's data starts, after checking its local header against the central directory.
bool LocateData(const TZipArchive* archive, const Entry& entry, size_t* start) {
    if (!Inside(archive->length, entry.localOffset, kLocalSize))
        return false;
    const BYTE* l = archive->data + entry.localOffset;
    if (Read32(l) != kLocalSignature)
        return false;
    const uint16_t flags = Read16(l + 6), method = Read16(l + 8);
    const uint32_t crc = Read32(l + 14), compressedSize = Read32(l + 18), size = Read32(l + 22);
    const size_t nameLength = Read16(l + 26), extra = Read16(l + 28);
    if (method != entry.method || (flags & kFlagEncrypted) != 0)
        return false;
    // With a trailing data descriptor the local header may leave the CRC and sizes 0.
    const bool deferred = (flags & kFlagDataDescriptor) != 0 && crc == 0 && compressedSize == 0 && size == 0;
    if (!deferred && (crc != entry.crc || compressedSize != entry.compressedSize || size != entry.size))
        return false;
    const size_t nameAt = static_cast<size_t>(entry.localOffset) + kLocalSize;
    if (nameLength != entry.nameLength || !Inside(archive->length, nameAt, nameLength + extra) ||
        std::memcmp(archive->data + nameAt, archive->data + entry.nameOffset, nameLength) != 0)
        return false;
    const size_t dataAt = nameAt + nameLength + extra;
    if (!Inside(archive->length, dataAt, entry.compressedSize))
        return false;
    *start = dataAt;
    return true;
}

unsigned long long bytesProduced = 0;

// Inflates until `outSize` bytes came out or the stream ended, whichever is first; the count of bytes
// that came out goes to `produced`.
bool InflateHead(const BYTE* in, uint32_t inSize, BYTE* out, size_t outSize, size_t* produced) {
    *produced = 0;
    if (outSize == 0)
        return true;
    z_stream stream = {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = inSize;
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(outSize);
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    *produced = outSize - stream.avail_out;
    bytesProduced += *produced;
    inflateEnd(&stream);
    return result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR;
}

bool Inflate(const BYTE* in, uint32_t inSize, BYTE* out, uint32_t outSize) {
    z_stream stream = {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    BYTE spare = 0; // zlib wants somewhere to write even when nothing is expected
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = inSize;
    stream.next_out = outSize != 0 ? out : &spare;
    stream.avail_out = outSize;
    const int result = inflate(&stream, Z_FINISH);
    bytesProduced += stream.total_out;
    const bool ended = result == Z_STREAM_END && stream.total_out == outSize;
    inflateEnd(&stream);
    return ended;
}

} // namespace

TZipArchive* OpenArchiveMemory(const void* data, size_t length) {
    return Open(static_cast<const BYTE*>(data), length, nullptr);
}

TZipArchive* OpenArchiveFile(LPCWSTR path) {
    int length = 0;
    BYTE* bytes = ReadFileBytes(path, &length);
    if (bytes == nullptr)
        return nullptr;
    return Open(bytes, static_cast<size_t>(length), bytes);
}

bool FindArchiveEntry(TZipArchive* archive, LPCWSTR name, int* index, DWORD* size) {
    if (archive == nullptr || name == nullptr)
        return false;
    int units = 0;
    while (name[units] != 0) {
        if (++units >= static_cast<int>(kMaxStoredName))
            return false;
    }
    if (units == 0)
        return false;
    // The name is folded before the conversion: in a double-byte code page a trail byte can be 0x5C, which
    // a byte-wise replacement of backslashes would corrupt.
    WCHAR wide[kMaxStoredName];
    for (int i = 0; i < units; ++i)
        wide[i] = FoldArchiveNameUnit(name[i]);
    // The real buffer size bounds the conversion; a truncated, failed or lossy one finds nothing.
    char narrow[kNameBuffer];
    BOOL lossy = FALSE;
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide, units, narrow, kNameBuffer, NULL, &lossy);
    if (bytes == 0 && ::GetLastError() == ERROR_INVALID_PARAMETER && ::GetACP() == CP_UTF8) {
        // A UTF-8 ANSI page refuses the default-character report; invalid text fails instead.
        lossy = FALSE;
        bytes =
            ::WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, wide, units, narrow, kNameBuffer, NULL, NULL);
    }
    if (bytes <= 0 || lossy || bytes >= static_cast<int>(kMaxStoredName))
        return false;
    for (int i = 0; i < archive->count; ++i) {
        const Entry& entry = archive->entries[i];
        if (entry.nameLength != static_cast<uint16_t>(bytes))
            continue;
        const BYTE* stored = archive->data + entry.nameOffset;
        int k = 0;
        while (k < bytes && FoldAscii(stored[k]) == FoldAscii(static_cast<BYTE>(narrow[k])))
            ++k;
        if (k == bytes) {
            if (index != nullptr)
                *index = i;
            if (size != nullptr)
                *size = entry.size;
            return true;
        }
    }
    return false;
}

bool ReadArchiveEntry(TZipArchive* archive, int index, void* buffer, size_t bufferSize) {
    if (archive == nullptr || index < 0 || index >= archive->count || (buffer == nullptr && bufferSize != 0))
        return false;
    const Entry& entry = archive->entries[index];
    if (bufferSize != entry.size || (entry.flags & kFlagEncrypted) != 0)
        return false;
    size_t start = 0;
    if (!LocateData(archive, entry, &start))
        return false;
    BYTE* out = static_cast<BYTE*>(buffer);
    const BYTE* in = archive->data + start;
    if (entry.method == kMethodStored) {
        if (entry.compressedSize != entry.size)
            return false;
        if (entry.size != 0)
            std::memcpy(out, in, entry.size);
        bytesProduced += entry.size;
    } else if (entry.method == kMethodDeflate) {
        if (!Inflate(in, entry.compressedSize, out, entry.size))
            return false;
    } else {
        return false;
    }
    // zlib's crc32 takes its length as uInt; feed it in pieces that fit.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (size_t done = 0; done < entry.size;) {
        const size_t piece = entry.size - done < 0x40000000u ? entry.size - done : 0x40000000u;
        crc = crc32(crc, out + done, static_cast<uInt>(piece));
        done += piece;
    }
    return static_cast<uint32_t>(crc) == entry.crc;
}

bool ReadArchiveEntryHead(TZipArchive* archive, int index, void* buffer, size_t count, size_t* produced) {
    if (produced != nullptr)
        *produced = 0;
    if (archive == nullptr || index < 0 || index >= archive->count || (buffer == nullptr && count != 0) ||
        produced == nullptr)
        return false;
    const Entry& entry = archive->entries[index];
    if ((entry.flags & kFlagEncrypted) != 0)
        return false;
    size_t start = 0;
    if (!LocateData(archive, entry, &start))
        return false;
    const size_t wanted = count < entry.size ? count : entry.size;
    const BYTE* in = archive->data + start;
    if (entry.method == kMethodStored) {
        if (entry.compressedSize != entry.size)
            return false;
        if (wanted != 0)
            std::memcpy(buffer, in, wanted);
        bytesProduced += wanted;
        *produced = wanted;
        return true;
    }
    if (entry.method == kMethodDeflate)
        return InflateHead(in, entry.compressedSize, static_cast<BYTE*>(buffer), wanted, produced);
    return false;
}

unsigned long long GetArchiveBytesProduced() {
    return bytesProduced;
}

void CloseArchive(TZipArchive* archive) {
    if (archive == nullptr)
        return;
    delete[] archive->entries;
    delete[] archive->owned;
    delete archive;
}

int GetArchiveEntryCount(const TZipArchive* archive) {
    return archive != nullptr ? archive->count : 0;
}

bool GetArchiveEntrySize(const TZipArchive* archive, int index, DWORD* size) {
    if (archive == nullptr || index < 0 || index >= archive->count)
        return false;
    if (size != nullptr)
        *size = archive->entries[index].size;
    return true;
}

} // namespace SkinUI
