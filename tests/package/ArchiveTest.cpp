// The archive reader on archives made in the test: well-formed ones read back exactly; hostile ones (each
// lying in one field) fail to open or to read, and never touch memory outside the block or the buffer
// (the sanitizer build checks the latter).
#include "engine/resources/ZipArchive.h"
#include "tests/package/PackageTestSupport.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace ziptest;
using pkgtest::W;
using SkinUI::CloseArchive;
using SkinUI::FindArchiveEntry;
using SkinUI::OpenArchiveMemory;
using SkinUI::ReadArchiveEntry;
using SkinUI::TZipArchive;

// Lets unique_ptr close the archive on each way out of a test, including a failed ASSERT.
// unique_ptr does not call the deleter for null, so a failed open needs no special care.
struct ArchiveCloser {
    void operator()(TZipArchive* a) const { CloseArchive(a); }
};
using Archive = std::unique_ptr<TZipArchive, ArchiveCloser>;

// Returns a null pointer when the open fails, and the tests compare against that. An empty vector
// may hand over a null address with size 0, which happens for the first prefix in
// EveryTruncationFailsToOpen.
Archive Open(const Bytes& bytes) {
    return Archive(OpenArchiveMemory(bytes.data(), bytes.size()));
}

// Reads entry `name` into a buffer of exactly `size` bytes; the bytes on success, or nullopt-like flag.
bool ReadEntry(TZipArchive* archive, const std::string& name, std::string* out, DWORD* declared = nullptr) {
    // The lookup gives both the index and the declared size, and the read needs both. The
    // converted name only has to live through the lookup call.
    int index = -1;
    DWORD size = 0;
    if (!FindArchiveEntry(archive, W(name).c_str(), &index, &size))
        return false;
    // Stored before any check that can fail, so the caller can print the declared size of an entry
    // that was then refused.
    if (declared != nullptr)
        *declared = size;
    // Sizes above 16 MiB are refused before the buffer is made. An entry that declares 0x7FFFFFF0
    // would otherwise make the test allocate about 2 GB.
    if (size > (1u << 24))
        return false;
    // The buffer has exactly the declared size, so a write beyond it leaves the heap block and a
    // sanitizer build reports it.
    std::vector<char> buffer(size);
    if (!ReadArchiveEntry(archive, index, buffer.data(), buffer.size()))
        return false;
    out->assign(buffer.begin(), buffer.end());
    return true;
}

// Makes repeatable data with 23 different byte values. The i / 13 term shifts the pattern as it
// goes: offset 1 gives seed + 7, and offset 13 gives (91 + 1) % 23 = 0, the seed itself. With the
// seed 'q' the sum reaches 113 + 22 = 135, so that text also holds bytes outside ASCII.
std::string Text(size_t n, char seed) {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(seed + (i * 7 + i / 13) % 23);
    return s;
}

// The number after the data is the ZIP method: 8 is deflate, 0 is stored. The order matters,
// because the hostile table, the descriptor test and the head test address these entries by index
// and expect five of them. New entries would also change the patched counts 4 and 6.
const std::vector<Entry> kEntries = {
    {"LoadingWnd.xml", "<Window size=\"410,280\"/>\n", 8},
    {"bk/", "", 0},
    {"bk/a.bin", Text(5000, 'a'), 8},
    {"bk/stored.txt", "stored bytes", 0},
    {"empty.txt", "", 8},
};

TEST(ArchiveReader, WellFormedArchivesReadBackExactly) {
    // A comment of 0xFFFF bytes is the longest its 16-bit length field can express. It puts the
    // end record as far from the end of the file as it can be, which is the furthest the reader
    // has to search back.
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::string comment;
    } cases[] = {
        {"stored and deflated entries", kEntries, ""},
        {"with a comment", kEntries, "packed by the test"},
        {"with a comment of the largest size", {{"x", "y", 8}}, std::string(0xFFFF, 'c')},
        {"no entries", {}, ""},
        {"one deflated entry", {{"a", Text(70000, 'q'), 8}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Zip zip = BuildZip(c.entries, c.comment);
        Archive archive = Open(zip.bytes);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(SkinUI::GetArchiveEntryCount(archive.get()), static_cast<int>(c.entries.size()));
        // The folder entry "bk/" is read like the others and must give an empty text, as must the
        // deflated entry without data.
        for (size_t i = 0; i < c.entries.size(); ++i) {
            std::string got;
            EXPECT_TRUE(ReadEntry(archive.get(), c.entries[i].name, &got)) << c.entries[i].name;
            EXPECT_EQ(got, c.entries[i].data) << c.entries[i].name;
        }
    }
}

TEST(ArchiveReader, ReadNeedsTheExactDeclaredSize) {
    const Zip zip = BuildZip(kEntries);
    Archive archive = Open(zip.bytes);
    ASSERT_NE(archive, nullptr);
    int index = -1;
    DWORD size = 0;
    ASSERT_TRUE(FindArchiveEntry(archive.get(), UITEXT("bk/a.bin"), &index, &size));
    ASSERT_EQ(size, 5000u);
    // One byte larger than the entry, so the call that asks for size + 1 names memory that really
    // exists.
    std::vector<char> buffer(size + 1);
    EXPECT_FALSE(ReadArchiveEntry(archive.get(), index, buffer.data(), size + 1));
    EXPECT_FALSE(ReadArchiveEntry(archive.get(), index, buffer.data(), size - 1));
    // The entries have indexes 0 to 4, so -1 and 99 are out of range on either side.
    EXPECT_FALSE(ReadArchiveEntry(archive.get(), -1, buffer.data(), size));
    EXPECT_FALSE(ReadArchiveEntry(archive.get(), 99, buffer.data(), size));
    EXPECT_FALSE(ReadArchiveEntry(nullptr, index, buffer.data(), size));
    // The exact size comes last: it shows that the refused calls before it left the archive
    // usable.
    EXPECT_TRUE(ReadArchiveEntry(archive.get(), index, buffer.data(), size));
    EXPECT_EQ(OpenArchiveMemory(nullptr, 100), nullptr);
    EXPECT_EQ(SkinUI::OpenArchiveFile(UITEXT("no such archive.zip")), nullptr);
}

TEST(ArchiveReader, EveryTruncationFailsToOpen) {
    const Zip zip = BuildZip(kEntries, "comment");
    // The loop stops short of the full length, which would open. The archive has a comment, so the
    // last prefixes keep a whole end record but cut its comment, and they have to fail as well.
    for (size_t n = 0; n < zip.bytes.size(); ++n) {
        const Bytes cut(zip.bytes.begin(), zip.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        // Each prefix in its own exact-size block, so any read past its end is caught.
        Archive archive = Open(cut);
        EXPECT_EQ(archive, nullptr) << "prefix of " << n << " bytes";
    }
}

// Entry 2 is "bk/a.bin" (deflated, 5000 bytes), entry 3 "bk/stored.txt" (stored).
struct Hostile {
    const char* what;
    // Changes the archive in place. Zip carries the offsets of the local headers, the directory
    // records and the end record, so each case can aim at one field without searching for it.
    std::function<void(Zip&)> lie;
    bool opens;        // false: the open must fail
    const char* entry; // when it opens: this entry must not read
};

// Writes one value to both copies of a field, which sit at different offsets in the local and the
// central header. The "local ... differs" cases show that a mismatch alone is refused. Keeping the
// copies equal lets the damage get past that comparison to the check meant to catch it.
void Both32(Zip& z, int i, size_t localField, size_t centralField, uint32_t v) {
    Patch32(z.bytes, z.local[i] + localField, v);
    Patch32(z.bytes, z.central[i] + centralField, v);
}
// The same for 16-bit fields such as the method and the flags.
void Both16(Zip& z, int i, size_t localField, size_t centralField, uint32_t v) {
    Patch16(z.bytes, z.local[i] + localField, v);
    Patch16(z.bytes, z.central[i] + centralField, v);
}

// The cases that must fail at the open damage the end record or the directory. The others damage
// what belongs to one entry, its header or data, which the reader examines only when that entry is
// read. A check moved from the read to the open, or back, changes the opens column.
const Hostile kHostile[] = {
    {"directory offset one too far",
     [](Zip& z) {
         Patch32(z.bytes, z.end + end_field::cdOffset, Get32(z.bytes, z.end + end_field::cdOffset) + 1);
     },
     false, nullptr},
    {"directory offset past the end",
     [](Zip& z) { Patch32(z.bytes, z.end + end_field::cdOffset, 0x7FFFFFF0); }, false, nullptr},
    {"directory offset 0xFFFFFFFF", [](Zip& z) { Patch32(z.bytes, z.end + end_field::cdOffset, 0xFFFFFFFF); },
     false, nullptr},
    {"directory size one too large",
     [](Zip& z) {
         Patch32(z.bytes, z.end + end_field::cdSize, Get32(z.bytes, z.end + end_field::cdSize) + 1);
     },
     false, nullptr},
    {"directory size one too small",
     [](Zip& z) {
         Patch32(z.bytes, z.end + end_field::cdSize, Get32(z.bytes, z.end + end_field::cdSize) - 1);
     },
     false, nullptr},
    {"directory size huge", [](Zip& z) { Patch32(z.bytes, z.end + end_field::cdSize, 0xFFFFFFF0); }, false,
     nullptr},
    {"entry count one too many",
     [](Zip& z) {
         // The archive has five entries. Both counts are raised together, because counts that
         // disagree are a case of their own and would hide this one.
         Patch16(z.bytes, z.end + end_field::entries, 6);
         Patch16(z.bytes, z.end + end_field::diskEntries, 6);
     },
     false, nullptr},
    {"entry count one too few",
     [](Zip& z) {
         // With a count of 4 the fifth record is left over inside the declared directory size, so
         // count and size contradict each other.
         Patch16(z.bytes, z.end + end_field::entries, 4);
         Patch16(z.bytes, z.end + end_field::diskEntries, 4);
     },
     false, nullptr},
    {"entry count 0xFFFF",
     [](Zip& z) {
         Patch16(z.bytes, z.end + end_field::entries, 0xFFFF);
         Patch16(z.bytes, z.end + end_field::diskEntries, 0xFFFF);
     },
     false, nullptr},
    {"entry counts disagree", [](Zip& z) { Patch16(z.bytes, z.end + end_field::diskEntries, 4); }, false,
     nullptr},
    {"second disk", [](Zip& z) { Patch16(z.bytes, z.end + end_field::disk, 1); }, false, nullptr},
    {"comment longer than the bytes left", [](Zip& z) { Patch16(z.bytes, z.end + end_field::comment, 10); },
     false, nullptr},
    {"central signature broken", [](Zip& z) { z.bytes[z.central[1]] ^= 0xFF; }, false, nullptr},
    {"central name runs past the directory",
     [](Zip& z) { Patch16(z.bytes, z.central[4] + central_field::nameLength, 0xFFFF); }, false, nullptr},
    {"central extra runs past the directory",
     [](Zip& z) { Patch16(z.bytes, z.central[4] + central_field::extra, 0x1000); }, false, nullptr},
    {"local header offset past the end",
     [](Zip& z) { Patch32(z.bytes, z.central[2] + central_field::localOffset, 0xFFFFFFF0); }, true,
     "bk/a.bin"},
    {"local header offset at the last bytes",
     [](Zip& z) {
         // Four bytes can hold the signature of a local header but not the 30 bytes of its fixed
         // part. The reader must check the room for the whole header first.
         Patch32(z.bytes, z.central[2] + central_field::localOffset,
                 static_cast<uint32_t>(z.bytes.size() - 4));
     },
     true, "bk/a.bin"},
    {"local header offset at another entry",
     [](Zip& z) {
         // The offset leads to a well-formed header, but to that of "bk/stored.txt". Only
         // comparing the header with the directory record reveals it.
         Patch32(z.bytes, z.central[2] + central_field::localOffset, static_cast<uint32_t>(z.local[3]));
     },
     true, "bk/a.bin"},
    {"local signature broken", [](Zip& z) { z.bytes[z.local[2]] ^= 0xFF; }, true, "bk/a.bin"},
    {"local name differs", [](Zip& z) { z.bytes[z.local[2] + local_field::name] = 'B'; }, true, "bk/a.bin"},
    {"local name length differs", [](Zip& z) { Patch16(z.bytes, z.local[2] + local_field::nameLength, 7); },
     true, "bk/a.bin"},
    {"local name length huge", [](Zip& z) { Patch16(z.bytes, z.local[4] + local_field::nameLength, 0xFFFF); },
     true, "empty.txt"},
    {"local extra runs past the end",
     [](Zip& z) { Patch16(z.bytes, z.local[2] + local_field::extra, 0xFFFF); }, true, "bk/a.bin"},
    {"local method differs", [](Zip& z) { Patch16(z.bytes, z.local[2] + local_field::method, 0); }, true,
     "bk/a.bin"},
    {"local compressed size differs",
     [](Zip& z) { Patch32(z.bytes, z.local[2] + local_field::compressed, 1); }, true, "bk/a.bin"},
    {"local size differs", [](Zip& z) { Patch32(z.bytes, z.local[2] + local_field::size, 4999); }, true,
     "bk/a.bin"},
    {"local CRC differs", [](Zip& z) { Patch32(z.bytes, z.local[2] + local_field::crc, 0); }, true,
     "bk/a.bin"},
    {"data runs past the end",
     [](Zip& z) { Both32(z, 2, local_field::compressed, central_field::compressed, 0x7FFFFFF0); }, true,
     "bk/a.bin"},
    {"compressed size 0xFFFFFFFF",
     [](Zip& z) { Both32(z, 2, local_field::compressed, central_field::compressed, 0xFFFFFFFF); }, true,
     "bk/a.bin"},
    {"inflates to more than declared",
     [](Zip& z) { Both32(z, 2, local_field::size, central_field::size, 4999); }, true, "bk/a.bin"},
    {"inflates to fewer than declared",
     [](Zip& z) { Both32(z, 2, local_field::size, central_field::size, 5001); }, true, "bk/a.bin"},
    {"stream cut short", [](Zip& z) { Both32(z, 2, local_field::compressed, central_field::compressed, 10); },
     true, "bk/a.bin"},
    {"deflate stream corrupted",
     [](Zip& z) {
         // The name "bk/a.bin" takes 8 bytes after the fixed header, so the data begins at name +
         // 8. The changed bytes start 20 bytes into the deflate stream, and the sizes and the CRC
         // fields stay as they were.
         for (int k = 0; k < 8; ++k)
             z.bytes[z.local[2] + local_field::name + 8 + 20 + k] ^= 0x5A;
     },
     true, "bk/a.bin"},
    {"CRC mismatch, deflated",
     [](Zip& z) {
         // One flipped bit, the same in both headers, leaves them in agreement. The data still
         // inflates to 5000 bytes, so only the CRC computed over the result can show the error.
         Both32(z, 2, local_field::crc, central_field::crc,
                Get32(z.bytes, z.local[2] + local_field::crc) ^ 1);
     },
     true, "bk/a.bin"},
    {"CRC mismatch, stored",
     [](Zip& z) {
         Both32(z, 3, local_field::crc, central_field::crc,
                Get32(z.bytes, z.local[3] + local_field::crc) ^ 0x80000000u);
     },
     true, "bk/stored.txt"},
    {"stored data one byte flipped", [](Zip& z) { z.bytes[z.local[3] + local_field::name + 13] ^= 1; }, true,
     "bk/stored.txt"},
    {"stored with compressed size unlike size",
     [](Zip& z) { Both32(z, 3, local_field::compressed, central_field::compressed, 11); }, true,
     "bk/stored.txt"},
    {"stored size runs past the end",
     [](Zip& z) {
         // A stored entry whose two sizes differ is refused for that reason, as the case before
         // shows. All four fields therefore get the same value, and only the position of the data
         // is wrong.
         Both32(z, 3, local_field::compressed, central_field::compressed, 0x7FFFFFF0);
         Both32(z, 3, local_field::size, central_field::size, 0x7FFFFFF0);
     },
     true, "bk/stored.txt"},
    {"method bzip2", [](Zip& z) { Both16(z, 2, local_field::method, central_field::method, 12); }, true,
     "bk/a.bin"},
    {"method 1", [](Zip& z) { Both16(z, 3, local_field::method, central_field::method, 1); }, true,
     "bk/stored.txt"},
    {"encrypted", [](Zip& z) { Both16(z, 3, local_field::flags, central_field::flags, 1); }, true,
     "bk/stored.txt"},
};

TEST(ArchiveReader, HostileArchivesFailWithoutStrayAccess) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.what);
        // Each case starts from a new archive, so the changes do not add up.
        Zip zip = BuildZip(kEntries);
        h.lie(zip);
        Archive archive = Open(zip.bytes);
        if (!h.opens) {
            EXPECT_EQ(archive, nullptr);
            continue;
        }
        ASSERT_NE(archive, nullptr);
        std::string got;
        DWORD declared = 0;
        // The read may be refused by the lookup, by the size limit in ReadEntry or by the reader;
        // the case asks only that no data comes back. The declared size is printed to help tell
        // them apart.
        EXPECT_FALSE(ReadEntry(archive.get(), h.entry, &got, &declared)) << "declared " << declared;
        // The other entries are untouched by the lie.
        std::string xml;
        EXPECT_TRUE(ReadEntry(archive.get(), "LoadingWnd.xml", &xml));
    }
}

TEST(ArchiveReader, RecordShapedBytesInTheCommentDoNotMisleadTheReader) {
    // A fake end record at the end of the comment: its own comment length fits, and it describes an
    // empty archive (or one whose directory is the first local header).
    for (uint32_t fakeEntries : {0u, 1u}) {
        // The fields follow the order of a ZIP end record: signature, two disk numbers, two entry
        // counts, directory size, directory offset and comment length, 22 bytes in all.
        Bytes fake;
        Put32(fake, 0x06054b50);
        Put16(fake, 0);
        Put16(fake, 0);
        Put16(fake, fakeEntries);
        Put16(fake, fakeEntries);
        // 46 bytes is the fixed part of a directory record. With one entry the fake gives a
        // plausible size, and its offset 0 leads to a local header, which has a different
        // signature.
        Put32(fake, fakeEntries * 46);
        Put32(fake, 0);
        Put16(fake, 0);
        // The comment is 6 + 22 = 28 bytes long. The real record's comment length and the fake's
        // length of 0 both reach exactly to the end of the file, so that test alone cannot tell
        // them apart.
        const std::string comment = "note: " + std::string(fake.begin(), fake.end());
        const Zip zip = BuildZip(kEntries, comment);
        Archive archive = Open(zip.bytes);
        ASSERT_NE(archive, nullptr) << fakeEntries;
        // Five is the count in the real record. A reader that accepted the signature nearest the
        // end would report 0 or fail.
        EXPECT_EQ(SkinUI::GetArchiveEntryCount(archive.get()), 5);
        std::string got;
        EXPECT_TRUE(ReadEntry(archive.get(), "bk/a.bin", &got));
        EXPECT_EQ(got, kEntries[2].data);
    }
}

TEST(ArchiveReader, DataDescriptorEntriesRead) {
    // Streaming writers leave the local CRC and sizes 0 and put them after the data.
    Zip zip = BuildZip(kEntries);
    // Bit 3 of the flags, value 8, says that the sizes and the CRC come after the data. It is set
    // in both headers so that they agree.
    Patch16(zip.bytes, zip.local[2] + local_field::flags, 8);
    Patch16(zip.bytes, zip.central[2] + central_field::flags, 8);
    // The directory keeps the true values, and the reader has to use those. Without the flag the
    // same zero in the local CRC is refused, as "local CRC differs" shows.
    Patch32(zip.bytes, zip.local[2] + local_field::crc, 0);
    Patch32(zip.bytes, zip.local[2] + local_field::compressed, 0);
    Patch32(zip.bytes, zip.local[2] + local_field::size, 0);
    Archive archive = Open(zip.bytes);
    ASSERT_NE(archive, nullptr);
    std::string got;
    EXPECT_TRUE(ReadEntry(archive.get(), "bk/a.bin", &got));
    EXPECT_EQ(got, kEntries[2].data);
}

// ---- Name matching --------------------------------------------------------------------------------------

TEST(ArchiveNames, MatchIgnoresAsciiCaseAndReadsBackslashAsSlash) {
    // Entries 2 and 5 differ only in the case of one letter. Since case is ignored, both match the
    // same requests, and the first in directory order has to win.
    const Zip zip = BuildZip({{"MainWnd.xml", "m", 8},
                              {"bk/", "", 0},
                              {"bk/loading.png", "png", 8},
                              {"bk/loading1.gif", "gif", 8},
                              {"LoadingWnd.xml", "xml", 8},
                              {"bk/Loading.png", "second", 8}});
    Archive archive = Open(zip.bytes);
    ASSERT_NE(archive, nullptr);
    // Beyond case and slash direction nothing is adjusted: a leading slash, "./", a doubled slash
    // or a trailing blank each make a different name. A folder is found only with its final slash,
    // and a name without its folder is not searched for.
    struct Case {
        const char* name;
        int index; // -1: not found
    } cases[] = {
        {"bk\\loading.png", 2},
        {"bk/loading.png", 2},
        {"BK\\LOADING.PNG", 2},
        {"Bk/LoAdInG.pNg", 2},
        {"bk\\loading1.gif", 3},
        {"loadingwnd.XML", 4},
        {"LoadingWnd.xml", 4},
        {"loading.png", -1},
        {"/bk/loading.png", -1},
        {"\\bk\\loading.png", -1},
        {"./bk/loading.png", -1},
        {"bk", -1},
        {"bk/", 1},
        {"bk\\", 1},
        {"bk//loading.png", -1},
        {"bk/loading.png ", -1},
        {"", -1},
        {"MainWnd.xml", 0},
        {"bk\\loading.pn", -1},
        {"bk\\loading.pngx", -1},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a lookup that reports success without setting the
        // index fails the comparison.
        int index = -7;
        DWORD size = 0;
        const bool found = FindArchiveEntry(archive.get(), W(c.name).c_str(), &index, &size);
        EXPECT_EQ(found ? index : -1, c.index) << c.name;
    }
    // A null name or a null archive is answered with false. The output pointers may be null as
    // well, which the next test uses for lookups that succeed.
    EXPECT_FALSE(FindArchiveEntry(archive.get(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(FindArchiveEntry(nullptr, UITEXT("bk/"), nullptr, nullptr));
}

TEST(ArchiveNames, LongNamesStopAt255Units) {
    // The two names stand on either side of the limit. The longer one does not stop the archive
    // from opening, but it cannot be found, not even by its exact name.
    const std::string n255(255, 'a'), n256(256, 'b');
    const Zip zip = BuildZip({{n255, "255", 0}, {n256, "256", 0}});
    Archive archive = Open(zip.bytes);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(FindArchiveEntry(archive.get(), W(n255).c_str(), nullptr, nullptr));
    EXPECT_FALSE(FindArchiveEntry(archive.get(), W(n256).c_str(), nullptr, nullptr));
    EXPECT_FALSE(FindArchiveEntry(archive.get(), W(std::string(300, 'b')).c_str(), nullptr, nullptr));

    // 255 units of CJK text take 510 bytes in a double-byte page and 765 in UTF-8: the conversion no
    // longer fits its buffer, and the name is simply not found.
    pkgtest::WString cjk(255, WCHAR(0x76AE));
    EXPECT_FALSE(FindArchiveEntry(archive.get(), cjk.c_str(), nullptr, nullptr));
    // One ASCII unit at the end shortens the result only a little: 254 * 2 + 1 = 509 bytes in a
    // double-byte page and 254 * 3 + 1 = 763 in UTF-8, still too long for the name to be found.
    cjk[254] = 'a';
    EXPECT_FALSE(FindArchiveEntry(archive.get(), cjk.c_str(), nullptr, nullptr));
}

TEST(ArchiveNames, NonAsciiNamesMatchTheirAnsiBytesOnly) {
    // "皮肤/背景.png": found when the ANSI code page holds these characters, never through a lossy
    // conversion ("?" "?/" "?" "?.png" is stored too, and must not match).
    const WCHAR wide[] = {0x76AE, 0x80A4, '\\', 0x80CC, 0x666F, '.', 'p', 'n', 'g', 0};
    // The stored name uses the forward slash, while the lookup later gets the backslash. Ten units
    // are copied so that the terminating zero comes along.
    WCHAR slashed[10];
    for (int i = 0; i < 10; ++i)
        slashed[i] = wide[i] == '\\' ? WCHAR('/') : wide[i];
    char ansi[64] = {};
    BOOL lossy = FALSE;
    // The length of 9 leaves out the terminator, so n counts only the bytes of the name. Windows
    // sets lossy when a character had to be replaced by the default one.
    int n = WideCharToMultiByte(CP_ACP, 0, slashed, 9, ansi, sizeof(ansi), NULL, &lossy);
    if (n == 0) { // a UTF-8 ANSI page refuses the lossy report
        lossy = FALSE;
        n = WideCharToMultiByte(CP_ACP, 0, slashed, 9, ansi, sizeof(ansi), NULL, NULL);
    }
    ASSERT_GT(n, 0);
    const bool representable = !lossy;
    const Zip zip = BuildZip({{"?"
                               "?/"
                               "?"
                               "?.png",
                               "lossy", 0},
                              {std::string(ansi, static_cast<size_t>(n)), "real", 0}});
    Archive archive = Open(zip.bytes);
    ASSERT_NE(archive, nullptr);
    int index = -1;
    const bool found = FindArchiveEntry(archive.get(), wide, &index, nullptr);
    EXPECT_EQ(found, representable) << "ANSI code page " << GetACP();
    if (found) {
        // Index 1 is the entry stored under the true bytes; 0 would mean that the replaced name
        // had matched.
        EXPECT_EQ(index, 1);
    }
}

} // namespace

namespace {

// The look at an entry's first bytes: the same bytes a full read gives, as many as asked or as the entry
// has, without the full read's checks on the rest.
TEST(ArchiveHead, GivesTheFirstBytesOfStoredAndDeflatedEntries) {
    Zip zip = BuildZip(kEntries);
    // The unknown method goes into both headers, so they still agree. The archive opens, and only
    // a read of entry 3 is refused.
    Patch16(zip.bytes, zip.local[3] + local_field::method, 99);
    Patch16(zip.bytes, zip.central[3] + central_field::method, 99);
    const Archive archive = Open(zip.bytes);
    ASSERT_NE(archive, nullptr);
    struct Case {
        int index;
        size_t count;
        bool ok;
        std::string expected;
    };
    // Asking for more than the entry holds is no error: 1000 bytes of entry 0 give its whole text.
    // Asking for 4096 of 5000 stops in the middle of a deflate stream, which must not count as
    // damage. Index 5 is one past the last entry.
    const Case cases[] = {
        {0, 7, true, "<Window"},
        {0, 1000, true, kEntries[0].data},
        {2, 4096, true, kEntries[2].data.substr(0, 4096)},
        {2, 0, true, ""},
        {1, 10, true, ""}, // a folder: nothing to give
        {3, 4, false, ""}, // a method we do not read
        {-1, 4, false, ""},
        {5, 4, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.count));
        // The extra byte at the end must keep its mark, which shows that the reader stays within
        // count. It also gives the row with count 0 a buffer that is not empty.
        std::vector<char> buffer(c.count + 1, '#');
        // The start value 99 must be overwritten on failure too: the refused rows expect an empty
        // text, so the count has to come back as 0.
        size_t produced = 99;
        EXPECT_EQ(SkinUI::ReadArchiveEntryHead(archive.get(), c.index, buffer.data(), c.count, &produced),
                  c.ok);
        EXPECT_EQ(std::string(buffer.data(), produced), c.expected);
        EXPECT_EQ(buffer[c.count], '#') << "nothing past what was asked";
    }
    // A stored entry.
    const Zip stored = BuildZip({{"s.txt", "stored bytes", 0}});
    const Archive s = Open(stored.bytes);
    // Exactly the six bytes asked for, without room for a terminator, so the text is built from
    // the returned count. The entry has 12 bytes, and the read stops halfway through it.
    char head[6] = {};
    size_t produced = 0;
    EXPECT_TRUE(SkinUI::ReadArchiveEntryHead(s.get(), 0, head, 6, &produced));
    EXPECT_EQ(std::string(head, produced), "stored");
}

} // namespace
