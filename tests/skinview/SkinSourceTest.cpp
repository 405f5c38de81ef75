// Finding a skin package inside a file: a ZIP anywhere in the bytes, found from its end record whose
// directory and first entry are where the record says; hostile records that point elsewhere are passed
// over, never read outside the file.
#include "tools/skinview/SkinSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A stored one-entry archive ("a", holding "x"), its directory and end record as a packer writes them.
// The end record's fields may be overridden to make it lie.
struct Zip {
    uint16_t entries = 1;
    int64_t directorySizeDelta = 0;
    int64_t directoryOffsetDelta = 0;
    uint16_t commentLength = 0;
    Bytes Make() const {
        Bytes zip = {'P', 'K', 3, 4};
        zip.resize(30, 0);
        zip[26] = 1; // name length
        zip.push_back('a');
        zip.push_back('x');
        const size_t directory = zip.size();
        Bytes central = {'P', 'K', 1, 2};
        central.resize(46, 0);
        central[28] = 1;
        central.push_back('a');
        zip.insert(zip.end(), central.begin(), central.end());
        Bytes end = {'P', 'K', 5, 6, 0, 0, 0, 0};
        Put16(end, entries);
        Put16(end, entries);
        Put32(end, static_cast<uint32_t>(static_cast<int64_t>(central.size()) + directorySizeDelta));
        Put32(end, static_cast<uint32_t>(static_cast<int64_t>(directory) + directoryOffsetDelta));
        Put16(end, commentLength);
        zip.insert(zip.end(), end.begin(), end.end());
        return zip;
    }
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(SkinSource, FindsTheArchiveInsideAFileAndPassesOverRecordsThatLie) {
    const Bytes zip = Zip{}.Make();
    const Bytes code(1000, 0x90);
    // Bytes that look like an end record, as a program's own ZIP reader carries its signatures.
    const Bytes signatures = {'P', 'K', 5, 6, 'P', 'K', 1, 2, 'P', 'K', 3, 4};
    Bytes commented = Zip{.commentLength = 3}.Make();
    commented.insert(commented.end(), {'a', 'b', 'c'});
    struct Case {
        const char* what;
        Bytes file;
        bool found;
        size_t offset, length;
    };
    const Case cases[] = {
        {"the archive alone", zip, true, 0, zip.size()},
        {"inside a program", Concat({code, zip, code}), true, code.size(), zip.size()},
        {"after the signatures a reader carries", Concat({signatures, code, zip}), true,
         signatures.size() + code.size(), zip.size()},
        {"with its comment", Concat({code, commented}), true, code.size(), commented.size()},
        {"two archives: the last", Concat({zip, code, zip}), true, zip.size() + code.size(), zip.size()},
        {"no entries", Zip{.entries = 0}.Make(), false, 0, 0},
        {"directory larger than what lies before", Zip{.directorySizeDelta = 1 << 20}.Make(), false, 0, 0},
        {"directory not where the record says", Zip{.directorySizeDelta = 4}.Make(), false, 0, 0},
        {"first entry before the file", Zip{.directoryOffsetDelta = 1 << 20}.Make(), false, 0, 0},
        {"first entry not where the record says", Zip{.directoryOffsetDelta = -2}.Make(), false, 0, 0},
        {"comment past the end", Zip{.commentLength = 50}.Make(), false, 0, 0},
        {"end record cut short", Bytes(zip.begin(), zip.end() - 1), false, 0, 0},
        {"signatures only", signatures, false, 0, 0},
        {"empty", Bytes(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t offset = 99, length = 99;
        ASSERT_EQ(skinview::FindEmbeddedArchive(c.file, &offset, &length), c.found);
        if (c.found) {
            EXPECT_EQ(offset, c.offset);
            EXPECT_EQ(length, c.length);
        }
    }
}

} // namespace
