// The deflate walk: zlib's rules for code tables, block headers and symbols, without the output. It only
// counts the bytes the stream would write, and reads up to two literals a look-up, the most of most streams.
#include "imaging/DeflateCheck.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace SkinUI::Imaging {

namespace {

constexpr int kMaxBits = 15;
constexpr int kTableBits = 10; // codes up to this long decode with one look-up; longer ones bit by bit

// Bits first bit first, at least 48 of them at hand after Refill(); zeros past the end (see Overrun()).
class BitReader {
public:
    BitReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    void Refill() {
        if (std::endian::native == std::endian::little && size_ >= 8 && next_ <= size_ - 8) {
            uint64_t word;
            std::memcpy(&word, data_ + next_, 8);
            buffer_ |= word << count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56) {
            buffer_ |= static_cast<uint64_t>(next_ < size_ ? data_[next_] : 0) << count_;
            ++next_;
            count_ += 8;
        }
    }
    bool Low() const { return count_ < 48; }
    uint64_t Peek() const { return buffer_; }
    void Drop(unsigned bits) {
        buffer_ >>= bits;
        count_ -= bits;
    }
    // Up to 25 bits.
    unsigned Take(unsigned bits) {
        if (count_ < bits)
            Refill();
        const unsigned value = static_cast<unsigned>(buffer_ & ((uint64_t{1} << bits) - 1));
        Drop(bits);
        return value;
    }
    void ToByte() { Drop(count_ & 7); }
    // The byte the next bit starts, after ToByte().
    size_t Byte() const { return next_ - count_ / 8; }
    void SkipBytes(size_t n) {
        next_ = Byte() + n;
        buffer_ = 0;
        count_ = 0;
    }
    bool Overrun() const { return (next_ > size_ ? (next_ - size_) * 8 : 0) > count_; }

private:
    const unsigned char* data_;
    size_t size_;
    size_t next_ = 0;
    uint64_t buffer_ = 0;
    unsigned count_ = 0;
};

enum class CodeKind { kLengths, kLiterals, kDistances }; // the code-length code, then the two of a block

// A canonical Huffman code: a table for short codes (entry: symbol << 8 | length, 0 for none) and the
// counts and sorted symbols for the longer ones.
struct Code {
    uint32_t table[1u << kTableBits];
    uint16_t count[kMaxBits + 1];
    uint16_t symbols[288];

    // zlib's rules: no length over-subscribed, and the code complete unless it has exactly one code of
    // length 1 (literals and distances only) or none at all.
    bool Build(const unsigned char* lengths, int n, CodeKind kind) {
        for (int len = 0; len <= kMaxBits; ++len)
            count[len] = 0;
        for (int s = 0; s < n; ++s)
            ++count[lengths[s]];
        int longest = kMaxBits;
        while (longest > 0 && count[longest] == 0)
            --longest;
        for (uint32_t& entry : table)
            entry = 0;
        if (longest == 0)
            return true; // decodes nothing: any symbol read from it refuses the stream
        int left = 1;
        for (int len = 1; len <= kMaxBits; ++len) {
            left = (left << 1) - count[len];
            if (left < 0)
                return false;
        }
        if (left > 0 && (kind == CodeKind::kLengths || longest != 1))
            return false;
        uint16_t offsets[kMaxBits + 2] = {};
        for (int len = 1; len <= kMaxBits; ++len)
            offsets[len + 1] = static_cast<uint16_t>(offsets[len] + count[len]);
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0)
                symbols[offsets[lengths[s]]++] = static_cast<uint16_t>(s);
        // Codes are read first bit first, so the table is indexed by the code reversed.
        unsigned code = 0;
        int index = 0;
        for (int len = 1; len <= kTableBits; ++len) {
            for (int k = 0; k < count[len]; ++k, ++code, ++index) {
                unsigned reversed = 0;
                for (int b = 0; b < len; ++b)
                    reversed |= ((code >> b) & 1u) << (len - 1 - b);
                for (unsigned fill = reversed; fill < (1u << kTableBits); fill += 1u << len)
                    table[fill] = static_cast<uint32_t>(symbols[index]) << 8 | static_cast<uint32_t>(len);
            }
            code <<= 1;
        }
        return true;
    }

    // The next symbol, or -1 for a code the table does not have; takes at most 15 bits, which the
    // caller has at hand.
    int Decode(BitReader& bits) const {
        const uint64_t peek = bits.Peek();
        const uint32_t entry = table[peek & ((1u << kTableBits) - 1)];
        if (entry != 0) {
            bits.Drop(entry & 0xFF);
            return static_cast<int>(entry >> 8);
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            code |= static_cast<int>((peek >> (len - 1)) & 1);
            if (code - first < count[len]) {
                bits.Drop(static_cast<unsigned>(len));
                return symbols[index + code - first];
            }
            index += count[len];
            first = (first + count[len]) << 1;
            code <<= 1;
        }
        return -1;
    }
};

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The symbols of one block up to its end; false on anything zlib refuses or past `expected` bytes.
bool WalkBlock(BitReader& bits, const Code& literals, const Code& distances, size_t& written,
               size_t expected) {
    for (;;) {
        if (bits.Low()) // one refill covers a whole symbol: 15 + 5 + 15 + 13 bits at most
            bits.Refill();
        // Literals first, the most of most streams: one look-up, then a second while the bits last.
        uint32_t entry = literals.table[bits.Peek() & ((1u << kTableBits) - 1)];
        if (entry != 0 && entry >> 8 < 256) {
            bits.Drop(entry & 0xFF);
            entry = literals.table[bits.Peek() & ((1u << kTableBits) - 1)];
            if (entry != 0 && entry >> 8 < 256) {
                bits.Drop(entry & 0xFF);
                written += 2;
            } else {
                written += 1;
            }
            if (written > expected)
                return false;
            continue;
        }
        const int symbol = literals.Decode(bits);
        if (symbol < 0)
            return false;
        if (symbol < 256) {
            if (++written > expected)
                return false;
            continue;
        }
        if (symbol == 256)
            return !bits.Overrun();
        if (symbol > 285) // 286 and 287 have codes in a fixed block, and zlib refuses them
            return false;
        const int length =
            kLengthBase[symbol - 257] + static_cast<int>(bits.Take(kLengthExtra[symbol - 257]));
        const int d = distances.Decode(bits);
        if (d < 0 || d > 29) // so do distances 30 and 31
            return false;
        const size_t distance = kDistanceBase[d] + bits.Take(kDistanceExtra[d]);
        if (distance > written)
            return false;
        written += static_cast<size_t>(length);
        if (written > expected)
            return false;
    }
}

const unsigned char kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A dynamic block's header: its two codes, read as zlib reads them.
bool ReadDynamicCodes(BitReader& bits, Code& literals, Code& distances, Code& lengths) {
    const int nLiterals = 257 + static_cast<int>(bits.Take(5));
    const int nDistances = 1 + static_cast<int>(bits.Take(5));
    const int nLengths = 4 + static_cast<int>(bits.Take(4));
    if (nLiterals > 286 || nDistances > 30)
        return false;
    unsigned char codeLengths[19] = {};
    for (int i = 0; i < nLengths; ++i)
        codeLengths[kCodeLengthOrder[i]] = static_cast<unsigned char>(bits.Take(3));
    if (!lengths.Build(codeLengths, 19, CodeKind::kLengths))
        return false;
    unsigned char all[286 + 30] = {};
    const int total = nLiterals + nDistances;
    for (int i = 0; i < total;) {
        if (bits.Low())
            bits.Refill();
        const int symbol = lengths.Decode(bits);
        if (symbol < 0 || bits.Overrun())
            return false;
        if (symbol < 16) {
            all[i++] = static_cast<unsigned char>(symbol);
            continue;
        }
        unsigned char value = 0;
        int repeat = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            value = all[i - 1];
            repeat = 3 + static_cast<int>(bits.Take(2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(bits.Take(3));
        } else {
            repeat = 11 + static_cast<int>(bits.Take(7));
        }
        if (repeat > total - i)
            return false;
        while (repeat-- > 0)
            all[i++] = value;
    }
    if (all[256] == 0) // no end-of-block code
        return false;
    return literals.Build(all, nLiterals, CodeKind::kLiterals) &&
           distances.Build(all + nLiterals, nDistances, CodeKind::kDistances);
}

struct FixedCodes {
    Code literals;
    Code distances;
    FixedCodes() {
        unsigned char lengths[288];
        for (int s = 0; s < 288; ++s)
            lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        literals.Build(lengths, 288, CodeKind::kLiterals);
        for (int s = 0; s < 32; ++s)
            lengths[s] = 5;
        distances.Build(lengths, 32, CodeKind::kDistances);
    }
};

} // namespace

bool DeflateKeepsToZlib(const unsigned char* data, size_t size, size_t expected) {
    static const FixedCodes fixed;
    BitReader bits(data, size);
    size_t written = 0;
    // The dynamic codes of the block at hand; a few KiB, so on the heap rather than the stack.
    struct Dynamic {
        Code literals, distances, lengths;
    };
    Dynamic* dynamic = nullptr;
    bool final = false;
    bool ok = true;
    while (ok && !final) {
        final = bits.Take(1) != 0;
        const unsigned type = bits.Take(2);
        if (bits.Overrun()) {
            ok = false;
        } else if (type == 0) {
            bits.ToByte();
            const size_t at = bits.Byte();
            if (at + 4 > size) {
                ok = false;
                break;
            }
            const unsigned length = data[at] | data[at + 1] << 8;
            const unsigned inverse = data[at + 2] | data[at + 3] << 8;
            if (length != (~inverse & 0xFFFFu) || length > size - at - 4 || length > expected - written) {
                ok = false;
                break;
            }
            written += length;
            bits.SkipBytes(4 + static_cast<size_t>(length));
        } else if (type == 1) {
            ok = WalkBlock(bits, fixed.literals, fixed.distances, written, expected);
        } else if (type == 2) {
            if (dynamic == nullptr)
                dynamic = new (std::nothrow) Dynamic;
            ok = dynamic != nullptr &&
                 ReadDynamicCodes(bits, dynamic->literals, dynamic->distances, dynamic->lengths) &&
                 WalkBlock(bits, dynamic->literals, dynamic->distances, written, expected);
        } else {
            ok = false;
        }
    }
    delete dynamic;
    return ok && !bits.Overrun() && written == expected;
}

} // namespace SkinUI::Imaging
