// The deflate walk: zlib's rules for code tables, block headers and symbols, without the output. It only
// steps over what it need not know, and reads several literals a look-up, the most of most streams.
#include "imaging/DeflateCheck.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace SkinUI::Imaging {

namespace {

constexpr int kMaxBits = 15;
constexpr int kTableBits = 11; // codes up to this long decode with one look-up; longer ones bit by bit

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

constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A step of the walk (see Code::steps): the bits it passes over, and what it is.
constexpr uint32_t kStepMatch = 1u << 8;   // a length and its extra bits: a distance follows
constexpr uint32_t kStepSpecial = 1u << 9; // anything else: end of block, a long code, none, refused

enum class CodeKind { kLengths, kLiterals, kDistances }; // the code-length code, then the two of a block

// A canonical Huffman code: a table for short codes (entry: symbol << 8 | length, 0 for none) and the
// counts and sorted symbols for the longer ones. For the walk, the same bits give a step: for a
// literal/length code, as many literals as they hold one after another, or a length with its extra bits;
// for a distance code, the distance with its extra bits.
struct Code {
    uint32_t table[1u << kTableBits];
    uint32_t steps[1u << kTableBits];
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
        for (uint32_t& entry : steps)
            entry = kStepSpecial;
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
        for (unsigned bits = 0; bits < (1u << kTableBits) && kind != CodeKind::kLengths; ++bits) {
            const uint32_t first = table[bits];
            const unsigned symbol = first >> 8, len = first & 0xFF;
            if (first == 0)
                continue;
            if (kind == CodeKind::kDistances) {
                if (symbol < 30 && len + kDistanceExtra[symbol] <= 24)
                    steps[bits] = len + kDistanceExtra[symbol];
            } else if (symbol >= 257 && symbol <= 285) {
                steps[bits] = kStepMatch | (len + kLengthExtra[symbol - 257]);
            } else if (symbol < 256) {
                unsigned used = 0;
                for (;;) {
                    const uint32_t entry = table[bits >> used];
                    if (entry == 0 || entry >> 8 >= 256 || (entry & 0xFF) > kTableBits - used)
                        break;
                    used += entry & 0xFF;
                }
                steps[bits] = used;
            }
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

// The symbols of one block up to its end; false on anything zlib refuses. Lengths and distances are not
// worked out: the inflater beside the walk checks what they say (a distance too far back, the output's
// size), the walk only steps over their extra bits.
bool WalkBlock(BitReader& bits, const Code& literals, const Code& distances) {
    for (;;) {
        if (bits.Low()) { // one refill covers a whole symbol: 15 + 5 + 15 + 13 bits at most
            if (bits.Overrun())
                return false;
            bits.Refill();
        }
        // The common steps without a branch to guess: literals, or a length and its distance. The
        // distance's step is looked up either way and counts only after a length.
        const uint32_t step = literals.steps[bits.Peek() & ((1u << kTableBits) - 1)];
        if ((step & kStepSpecial) == 0) {
            bits.Drop(step & 0xFF);
            const uint32_t distance =
                distances.steps[bits.Peek() & ((1u << kTableBits) - 1)] & (0u - ((step >> 8) & 1u));
            if ((distance & kStepSpecial) == 0) {
                bits.Drop(distance & 0xFF);
                continue;
            }
            const int d = distances.Decode(bits); // a long code, or none
            if (d < 0 || d > 29) // zlib refuses distances 30 and 31, which a fixed block has codes for
                return false;
            bits.Drop(kDistanceExtra[d]);
            continue;
        }
        const int symbol = literals.Decode(bits);
        if (symbol < 0)
            return false;
        if (symbol < 256)
            continue;
        if (symbol == 256)
            return !bits.Overrun();
        if (symbol > 285) // so do lengths 286 and 287
            return false;
        bits.Drop(kLengthExtra[symbol - 257]);
        const int d = distances.Decode(bits);
        if (d < 0 || d > 29) // so do distances 30 and 31
            return false;
        bits.Drop(kDistanceExtra[d]);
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

bool DeflateKeepsToZlib(const unsigned char* data, size_t size) {
    static const FixedCodes fixed;
    BitReader bits(data, size);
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
            if (length != (~inverse & 0xFFFFu) || length > size - at - 4) {
                ok = false;
                break;
            }
            bits.SkipBytes(4 + static_cast<size_t>(length));
        } else if (type == 1) {
            ok = WalkBlock(bits, fixed.literals, fixed.distances);
        } else if (type == 2) {
            if (dynamic == nullptr)
                dynamic = new (std::nothrow) Dynamic;
            ok = dynamic != nullptr &&
                 ReadDynamicCodes(bits, dynamic->literals, dynamic->distances, dynamic->lengths) &&
                 WalkBlock(bits, dynamic->literals, dynamic->distances);
        } else {
            ok = false;
        }
    }
    delete dynamic;
    return ok && !bits.Overrun();
}

} // namespace SkinUI::Imaging
