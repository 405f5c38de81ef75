// GIF structure walk and LZW decoding; see GifReader.h for the rules both decoders follow.
#include "imaging/GifReader.h"

#include "imaging/StbImageGuard.h"

#include <cstring>
#include <new>

namespace SkinUI::Imaging::GifReader {

namespace {

constexpr int kMaxCodes = 4096; // 12-bit codes

int Little16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

// The colour table that follows a descriptor whose packed byte has bit 7 set: 2^(size bits + 1) entries.
int TableEntries(unsigned char packed) {
    return (packed & 0x80) != 0 ? 2 << (packed & 7) : 0;
}

// Skips a chain of sub-blocks starting at `at`; false when it runs past the end before its terminator.
bool SkipSubBlocks(const unsigned char* bytes, size_t length, size_t* at) {
    size_t p = *at;
    for (;;) {
        if (p >= length)
            return false;
        const size_t block = bytes[p++];
        if (block == 0)
            break;
        if (block > length - p)
            return false;
        p += block;
    }
    *at = p;
    return true;
}

// Codes of `size` bits, least significant bit first, from the frame's data sub-blocks.
class CodeReader {
public:
    CodeReader(const unsigned char* bytes, size_t length, size_t at) : bytes(bytes), length(length), at(at) {}

    bool Next(int size, unsigned* code) {
        while (bits < size) {
            if (left == 0) {
                if (ended || at >= length || bytes[at] == 0) {
                    ended = true;
                    return false;
                }
                left = bytes[at++];
            }
            if (at >= length) {
                ended = true;
                return false;
            }
            buffer |= static_cast<uint32_t>(bytes[at++]) << bits;
            bits += 8;
            --left;
        }
        *code = buffer & ((1u << size) - 1);
        buffer >>= size;
        bits -= size;
        return true;
    }

private:
    const unsigned char* bytes;
    size_t length;
    size_t at;
    size_t left = 0; // bytes left in the current sub-block
    bool ended = false;
    uint32_t buffer = 0;
    int bits = 0;
};

// Hands out decoded indices a row at a time, in interlaced order when the frame is interlaced: every 8th
// row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
class RowWriter {
public:
    RowWriter(const Frame& frame, unsigned char* row, RowSink sink, void* context)
        : frame(frame), row(row), sink(sink), context(context) {}

    bool Full() const { return done; }

    void Put(const unsigned char* indices, int count) {
        while (count > 0 && !done) {
            const int n = count < frame.width - x ? count : frame.width - x;
            std::memcpy(row + x, indices, static_cast<size_t>(n));
            indices += n;
            count -= n;
            x += n;
            if (x == frame.width)
                EndRow();
        }
    }

private:
    void EndRow() {
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        sink(context, y, row);
        x = 0;
        if (!frame.interlaced) {
            done = ++y >= frame.height;
            return;
        }
        y += kStep[pass];
        while (y >= frame.height && !done) {
            if (++pass == 4)
                done = true;
            else
                y = kStart[pass];
        }
    }

    const Frame& frame;
    unsigned char* row;
    RowSink sink;
    void* context;
    int x = 0;
    int y = 0;
    int pass = 0;
    bool done = false;
};

} // namespace

Info Read(const unsigned char* bytes, size_t length, std::vector<Frame>* frames) {
    Info info;
    if (bytes == nullptr || length < 13 ||
        (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0))
        return info;
    info.width = Little16(bytes + 6);
    info.height = Little16(bytes + 8);
    const int globalEntries = TableEntries(bytes[10]);
    const unsigned char* global = bytes + 13;
    size_t at = 13 + 3 * static_cast<size_t>(globalEntries);
    if (info.width == 0 || info.height == 0 || at > length)
        return info;
    if (bytes[11] < globalEntries) {
        const unsigned char* rgb = global + 3 * bytes[11];
        info.background = 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
    }

    int transparent = -1, disposal = 0, delay = 0; // from a graphic control extension, for the next frame
    bool restores = false; // the last counted frame's disposal is not yet known to matter
    while (at < length) {
        const unsigned char introducer = bytes[at++];
        if (introducer == 0x21) { // extension: label, then sub-blocks
            if (at >= length)
                break;
            const unsigned char label = bytes[at++];
            if (label == 0xF9 && at + 5 <= length && bytes[at] == 4) {
                disposal = (bytes[at + 1] >> 2) & 7;
                delay = Little16(bytes + at + 2);
                transparent = (bytes[at + 1] & 1) != 0 ? bytes[at + 4] : -1;
            }
            if (!SkipSubBlocks(bytes, length, &at))
                break;
            continue;
        }
        if (introducer != 0x2C || length - at < 9) // the trailer, or no block at all
            break;
        Frame frame;
        frame.left = Little16(bytes + at);
        frame.top = Little16(bytes + at + 2);
        frame.width = Little16(bytes + at + 4);
        frame.height = Little16(bytes + at + 6);
        const unsigned char packed = bytes[at + 8];
        frame.interlaced = (packed & 0x40) != 0;
        at += 9;
        const int localEntries = TableEntries(packed);
        if (3 * static_cast<size_t>(localEntries) > length - at)
            break;
        frame.palette = localEntries > 0 ? bytes + at : global;
        frame.paletteSize = localEntries > 0 ? localEntries : globalEntries;
        at += 3 * static_cast<size_t>(localEntries);
        if (at >= length)
            break;
        frame.codeSize = bytes[at++];
        frame.data = at;
        frame.transparent = transparent;
        frame.disposal = disposal;
        frame.delay = delay;
        transparent = -1;
        disposal = 0;
        delay = 0;
        if (frame.width == 0 || frame.height == 0 || frame.left + frame.width > info.width ||
            frame.top + frame.height > info.height || frame.paletteSize == 0 || frame.codeSize < 2 ||
            frame.codeSize > 8 || !SkipSubBlocks(bytes, length, &at))
            break;
        if (info.frames == 0)
            info.first = frame;
        if (frames != nullptr)
            frames->push_back(frame);
        info.restores = info.restores || restores;
        restores = frame.disposal == 3;
        ++info.frames;
    }
    if (info.frames > 0)
        info.verdict = Verdict::Ok;
    return info;
}

bool FitsLimit(const Info& info, bool onlyFirst) {
    if (info.verdict != Verdict::Ok)
        return false;
    const long long pictures = onlyFirst ? 1 : info.frames + (info.restores ? 1 : 0);
    return StbImageGuard::ImageSizeAllowed(info.width, info.height, pictures);
}

// The classic decoder: the table grows by one entry per code after the first following a clear code
// (the previous code's string plus the first index of this one), and the code width grows when the next
// entry would not fit. A full table stays as it is until the next clear code.
bool DecodeFrame(const unsigned char* bytes, size_t length, const Frame& frame, RowSink sink, void* context) {
    if (bytes == nullptr || frame.codeSize < 2 || frame.codeSize > 8 || frame.width <= 0 ||
        frame.height <= 0 || frame.data >= length)
        return false;
    struct Tables {
        uint16_t prefix[kMaxCodes];
        unsigned char suffix[kMaxCodes];
        unsigned char stack[kMaxCodes + 1];
        unsigned char row[65536];
    };
    auto* t = new (std::nothrow) Tables;
    if (t == nullptr)
        return false;
    const unsigned clear = 1u << frame.codeSize, end = clear + 1;
    for (unsigned i = 0; i < clear; ++i) {
        t->prefix[i] = 0;
        t->suffix[i] = static_cast<unsigned char>(i);
    }
    CodeReader codes(bytes, length, frame.data);
    RowWriter rows(frame, t->row, sink, context);
    int size = frame.codeSize + 1;
    unsigned next = clear + 2;
    int previous = -1;
    unsigned char previousFirst = 0;
    bool ok = true;
    while (!rows.Full()) {
        unsigned code = 0;
        if (!codes.Next(size, &code) || code == end) {
            ok = false;
            break;
        }
        if (code == clear) {
            size = frame.codeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0 ? code >= clear : code > next) {
            ok = false;
            break;
        }
        // The string of `code`, last index first; a code one past the table (only possible while it has
        // room) is the previous string plus its own first index.
        int depth = 0;
        unsigned walk = code;
        if (code == next) {
            t->stack[depth++] = previousFirst;
            walk = static_cast<unsigned>(previous);
        }
        while (walk > end) {
            t->stack[depth++] = t->suffix[walk];
            walk = t->prefix[walk];
        }
        const unsigned char first = t->suffix[walk];
        t->stack[depth++] = first;
        if (previous >= 0 && next < kMaxCodes) {
            t->prefix[next] = static_cast<uint16_t>(previous);
            t->suffix[next] = first;
            ++next;
            if (next == (1u << size) && size < 12)
                ++size;
        }
        previous = static_cast<int>(code);
        previousFirst = first;
        for (int i = 0, j = depth - 1; i < j; ++i, --j) {
            const unsigned char swap = t->stack[i];
            t->stack[i] = t->stack[j];
            t->stack[j] = swap;
        }
        rows.Put(t->stack, depth);
    }
    delete t;
    return ok;
}

} // namespace SkinUI::Imaging::GifReader
