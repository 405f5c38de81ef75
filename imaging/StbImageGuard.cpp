// Input checks in front of stb_image; see StbImageGuard.h for the faults they keep away from it.
#include "imaging/StbImageGuard.h"

#include <cstdint>
#include <cstring>

namespace SkinUI::Imaging::StbImageGuard {

namespace {

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool StartsWith(const unsigned char* bytes, size_t length, const void* magic, size_t n) {
    return length >= n && std::memcmp(bytes, magic, n) == 0;
}

uint32_t BigEndian32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool IsPng(const unsigned char* bytes, size_t length) {
    return StartsWith(bytes, length, kPngSignature, sizeof(kPngSignature));
}

} // namespace

// stb_image tries its readers in turn and falls back to TGA, which has no signature; a TGA header needs 0
// or 1 in its second byte, which none of the signatures below has, so bytes that pass here are never read
// as TGA either.
Format FormatOf(const unsigned char* bytes, size_t length) {
    if (IsPng(bytes, length))
        return kPng;
    if (StartsWith(bytes, length, "\xFF\xD8\xFF", 3))
        return kJpeg;
    if (StartsWith(bytes, length, "BM", 2))
        return kBmp;
    if (StartsWith(bytes, length, "GIF87a", 6) || StartsWith(bytes, length, "GIF89a", 6))
        return kGif;
    return kNone;
}

// Walks the markers from the start of the image; the entropy-coded data after a start of scan is skipped
// to the next marker (a 0xFF byte there is followed by 0x00 or a restart marker).
bool JpegHuffmanTablesFit(const unsigned char* bytes, size_t length) {
    if (length < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return true;
    size_t at = 2;
    while (at + 1 < length) {
        if (bytes[at] != 0xFF) {
            ++at; // entropy-coded data
            continue;
        }
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        at += 2;
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9 || at + 2 > length)
            return true;
        const size_t segment = (static_cast<size_t>(bytes[at]) << 8) | bytes[at + 1];
        if (segment < 2)
            return true; // the decoder refuses it
        const size_t end = length - at < segment ? length : at + segment;
        if (marker == 0xC4) {
            // Read as the decoder reads it: a table starts wherever the segment has bytes left, and its
            // 17 header bytes are taken from whatever follows, past the segment's end and as zeros past
            // the end of the file (the decoder checks the length only after building the table).
            auto byte = [&](size_t i) { return i < length ? bytes[i] : 0; };
            for (size_t t = at + 2; t < end;) {
                size_t codes = 0;
                for (size_t i = 1; i <= 16; ++i)
                    codes += byte(t + i);
                if (codes > 256)
                    return false;
                t += 17 + codes;
            }
        }
        at = end;
    }
    return true;
}

bool PngChunksFit(const unsigned char* bytes, size_t length) {
    if (!IsPng(bytes, length))
        return true;
    size_t pos = 8;
    while (length - pos >= 8) {
        const uint32_t chunk = BigEndian32(bytes + pos);
        if (chunk > length - pos - 8)
            return false;
        if (std::memcmp(bytes + pos + 4, "IEND", 4) == 0)
            break;
        pos += 8 + static_cast<size_t>(chunk);
        pos += length - pos >= 4 ? 4 : length - pos; // the chunk's CRC
    }
    return true;
}

size_t RemoveEmptyPngDataChunks(unsigned char* bytes, size_t length) {
    if (!IsPng(bytes, length))
        return length;
    size_t read = 8, write = 8;
    while (length - read >= 8) {
        const uint32_t chunk = BigEndian32(bytes + read);
        if (chunk > length - read - 8 || std::memcmp(bytes + read + 4, "IEND", 4) == 0)
            break; // the rest goes through as it is, for the decoder to refuse or finish with
        size_t next = read + 8 + static_cast<size_t>(chunk);
        next += length - next >= 4 ? 4 : length - next; // the chunk's CRC
        if (chunk != 0 || std::memcmp(bytes + read + 4, "IDAT", 4) != 0) {
            if (write != read)
                std::memmove(bytes + write, bytes + read, next - read);
            write += next - read;
        }
        read = next;
    }
    if (write != read)
        std::memmove(bytes + write, bytes + read, length - read);
    return write + (length - read);
}

size_t Prepare(unsigned char* bytes, size_t length, unsigned accepted) {
    if ((FormatOf(bytes, length) & accepted) == 0 || !JpegHuffmanTablesFit(bytes, length) ||
        !PngChunksFit(bytes, length))
        return 0;
    return RemoveEmptyPngDataChunks(bytes, length);
}

} // namespace SkinUI::Imaging::StbImageGuard
