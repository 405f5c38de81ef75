// The skin sources as committed (layout file, panel, progress strip, icon), the skin package the build
// packs from them, and the reproducibility of the tools that make both. What is pinned here changes with
// an intended skin change; scripts/refresh-goldens.sh lists it with the goldens it rewrites.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#ifdef SKINART_EXE
#include <skinui_version.h>
#include <sys/wait.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kResources = SKIN_RESOURCES_DIR;

// A file that cannot be opened gives an empty vector and no error, so a test comparing two results
// has to rule out empty ones first. Binary mode keeps line endings and zero bytes as they are on
// disk.
Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// PNG stores its numbers with the high byte first: 00 00 01 9A is 410. Each byte is widened before
// the shift, since a byte of 0x80 or more shifted by 24 would overflow a signed int. The caller
// must make sure that four bytes are there.
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// GIF, ICO and ZIP store the low byte first: EE 00 is 238. Like the other two readers it does no
// bounds check.
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return le16(p) | uint32_t(le16(p + 2)) << 16;
}

TEST(SkinLayout, FileHasExactBytes) {
    static const char kExpected[] =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
        "<Window size=\"410,280\" caption=\"0,0,0,180\" bktrans=\"true\" >\n"
        "<Font name=\"微软雅黑\" size=\"16\" default=\"true\" /> \n"
        "\t<VerticalLayout bkimage=\"bk\\loading.png\" >\n"
        "\t\t<Control height=\"135\" />\n"
        "\t\t<HorizontalLayout height=\"8\">\n"
        "\t\t\t<Control />\n"
        "\t\t\t<GifAnim name=\"GifAnim_1\" width=\"238\" bkimage=\"bk\\loading1.gif\" autoplay=\"true\" "
        "autosize=\"true\" />\n"
        "\t\t\t<Control />\n"
        "\t\t</HorizontalLayout>\n"
        "\t\t<Control height=\"10\" />\n"
        "\t\t<Label text=\"游戏租号启动中...\" align=\"center\" font=\"0\" textcolor=\"#ffffff\" />\n"
        "\t</VerticalLayout>\n"
        "</Window>\n";
    Bytes file = read_file(kResources + "/skin/LoadingWnd.xml");
    ASSERT_EQ(file.size(), 572u);
    // The size without the literal's closing zero. Both sizes are asserted before the comparison,
    // so the range built from the literal stays inside it; the count also depends on the compiler
    // keeping the Chinese text as UTF-8, three bytes a character.
    ASSERT_EQ(sizeof(kExpected) - 1, 572u);
    EXPECT_EQ(file, Bytes(kExpected, kExpected + 572));
}

// ---- The panel ----

TEST(SkinPanel, IsA410By280RgbaPngWithoutInterlace) {
    Bytes png = read_file(kResources + "/skin/bk/loading.png");
    // 33 bytes are the signature (8) and the whole first chunk: length (4), type (4), fields (13)
    // and checksum (4). All fixed offsets read below lie within them.
    ASSERT_GE(png.size(), 33u);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
    // The first chunk is IHDR with its 13 bytes of fields.
    EXPECT_EQ(be32(&png[8]), 13u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(be32(&png[16]), 410u);
    EXPECT_EQ(be32(&png[20]), 280u);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";
    EXPECT_EQ(png[26], 0) << "compression";
    EXPECT_EQ(png[27], 0) << "filter method";
    EXPECT_EQ(png[28], 0) << "interlace";

    int w = 0, h = 0, channels = 0;
    // Decoding goes beyond the header to the image data. The last argument asks for four channels
    // in the output, while the channels variable still reports what the file itself holds.
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 410);
    EXPECT_EQ(h, 280);
    EXPECT_EQ(channels, 4);
    stbi_image_free(pixels);
}

// The alpha channel is the window's shape: clear outside a rounded panel, nearly opaque inside it, and the
// caption row dark enough under white text.
TEST(SkinPanel, AlphaShapesARoundedPanelWithADarkCaptionRow) {
    Bytes png = read_file(kResources + "/skin/bk/loading.png");
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 410);
    // Points at a pixel's four bytes in the order R, G, B, A, so index 3 is the alpha. Pixel (205,
    // 20) starts at byte (20 * 410 + 205) * 4 = 33620.
    auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * w + x) * 4; };
    // The point (2, 2) tells a rounded corner from a square one that merely lacks its outermost
    // pixel.
    for (auto [x, y] : {std::pair{0, 0}, {409, 0}, {0, 279}, {409, 279}, {2, 2}})
        EXPECT_EQ(at(x, y)[3], 0) << "corner " << x << "," << y;
    for (auto [x, y] : {std::pair{205, 20}, {30, 140}, {380, 140}, {205, 250}, {205, 165}})
        EXPECT_GE(at(x, y)[3], 230) << "inside " << x << "," << y;
    double sum = 0;
    int count = 0;
    // Row 153 is where the layout file puts the label: 135 + 8 + 10 pixels of rows above it. The
    // weights add up to 1, so the average brightness is on the 0 to 255 scale; alpha is left out,
    // as the panel is nearly opaque here.
    for (int y = 153; y < 178; ++y)
        for (int x = 120; x < 290; ++x, ++count)
            sum += 0.299 * at(x, y)[0] + 0.587 * at(x, y)[1] + 0.114 * at(x, y)[2];
    EXPECT_LT(sum / count, 70.0) << "caption row too bright for white text";
    stbi_image_free(pixels);
}

// ---- The progress strip ----

struct GifFrameInfo {
    // One image block together with the graphic control extension before it. The delay is in
    // hundredths of a second, and disposal 1 leaves the frame in place for the next one to draw
    // over.
    int x, y, width, height;
    bool hasControl;
    int disposal;
    int delay;
    bool transparent;
};

struct GifInfo {
    int width = 0, height = 0;
    bool globalTable = false;
    int loopExtensions = 0;
    // Starts at -1 because 0 is a real value, meaning that the animation repeats forever.
    int loopCount = -1;
    bool loopBeforeFirstFrame = false;
    bool trailer = false;
    std::vector<GifFrameInfo> frames;
};

// Walks the GIF block structure; returns false on a malformed stream.
bool parse_gif(const Bytes& g, GifInfo& info) {
    // 13 bytes are the signature (6) and the logical screen descriptor (7).
    if (g.size() < 13 || std::string(g.begin(), g.begin() + 6) != "GIF89a")
        return false;
    info.width = le16(&g[6]);
    info.height = le16(&g[8]);
    size_t pos = 13;
    if (g[10] & 0x80) {
        info.globalTable = true;
        // The low three bits n stand for 2^(n+1) colours of three bytes: n = 2 gives 3 << 3 = 24
        // bytes for 8 colours.
        pos += 3u << ((g[10] & 7) + 1);
    }
    // Steps over a chain of blocks that each begin with their length, up to and including the zero
    // that ends it. If the data stops before that zero, the last increment takes pos past the end
    // and the result is false.
    auto skip_sub_blocks = [&]() {
        while (pos < g.size() && g[pos] != 0)
            pos += g[pos] + 1u;
        ++pos;
        return pos <= g.size();
    };
    // Collects the control extension's values until the image they belong to arrives. It is
    // cleared after each image, so hasControl shows whether that frame had an extension of its
    // own.
    GifFrameInfo pending{};
    while (pos < g.size()) {
        uint8_t block = g[pos++];
        if (block == 0x3B) {
            info.trailer = true;
            // The trailer has to be the last byte; data after it makes the stream malformed.
            return pos == g.size();
        }
        if (block == 0x21) {
            if (pos + 1 >= g.size())
                return false;
            uint8_t label = g[pos++];
            if (label == 0xF9) {
                if (pos + 6 > g.size() || g[pos] != 4)
                    return false;
                pending.hasControl = true;
                pending.disposal = (g[pos + 1] >> 2) & 7;
                pending.transparent = g[pos + 1] & 1;
                pending.delay = le16(&g[pos + 2]);
                // Skips the length byte and the four data bytes, leaving pos on the closing zero
                // for skip_sub_blocks to consume.
                pos += 5;
            } else if (label == 0xFF && pos + 12 <= g.size() && g[pos] == 11 &&
                       std::string(g.begin() + pos + 1, g.begin() + pos + 12) == "NETSCAPE2.0") {
                pos += 12;
                // The loop data is a block of three bytes: the identifier 1 and a 16-bit repeat
                // count.
                if (pos + 4 > g.size() || g[pos] != 3 || g[pos + 1] != 1)
                    return false;
                ++info.loopExtensions;
                info.loopCount = le16(&g[pos + 2]);
                info.loopBeforeFirstFrame = info.frames.empty();
                pos += 4;
            }
            if (!skip_sub_blocks())
                return false;
            continue;
        }
        if (block != 0x2C || pos + 9 > g.size())
            return false;
        pending.x = le16(&g[pos]);
        pending.y = le16(&g[pos + 2]);
        pending.width = le16(&g[pos + 4]);
        pending.height = le16(&g[pos + 6]);
        uint8_t flags = g[pos + 8];
        pos += 9;
        if (flags & 0x80)
            pos += 3u << ((flags & 7) + 1);
        ++pos; // LZW minimum code size
        if (!skip_sub_blocks())
            return false;
        info.frames.push_back(pending);
        pending = GifFrameInfo{};
    }
    // The data ended at a block boundary without a trailer.
    return false;
}

TEST(SkinStrip, GifStructureIsALoopingAnimationOf23Frames) {
    Bytes gif = read_file(kResources + "/skin/bk/loading1.gif");
    GifInfo info;
    ASSERT_TRUE(parse_gif(gif, info));
    EXPECT_EQ(info.width, 238);
    EXPECT_EQ(info.height, 8);
    EXPECT_TRUE(info.globalTable);
    EXPECT_EQ(info.loopExtensions, 1);
    EXPECT_EQ(info.loopCount, 0);
    EXPECT_TRUE(info.loopBeforeFirstFrame);
    EXPECT_TRUE(info.trailer);
    ASSERT_EQ(info.frames.size(), 23u);
    for (size_t k = 0; k < info.frames.size(); ++k) {
        const GifFrameInfo& f = info.frames[k];
        SCOPED_TRACE("frame " + std::to_string(k));
        EXPECT_TRUE(f.hasControl);
        EXPECT_EQ(f.delay, 40);
        EXPECT_EQ(f.disposal, 1);
        EXPECT_TRUE(f.transparent);
        // Frame 0 paints the whole strip; each later one covers the next 10 pixels. Frame 22, the
        // last, starts at 18 + 10 * 21 = 228 and so ends at the right edge, 238.
        const int x = k == 0 ? 0 : 18 + 10 * (static_cast<int>(k) - 1);
        const int width = k == 0 ? 238 : 10;
        EXPECT_EQ(f.x, x);
        EXPECT_EQ(f.y, 0);
        EXPECT_EQ(f.width, width);
        EXPECT_EQ(f.height, 8);
    }
}

// Decoded and composed, every frame after the first changes its own block and nothing else, so the
// strip fills from left to right.
TEST(SkinStrip, DecodedFramesFillTheStripBlockByBlock) {
    Bytes gif = read_file(kResources + "/skin/bk/loading1.gif");
    int* delays = nullptr;
    int w = 0, h = 0, frames = 0, channels = 0;
    // The decoder returns complete composed pictures, one after another in a single allocation,
    // and the delays in a second one; both are released at the end. It reports milliseconds, so
    // the file's 40 hundredths appear as 400.
    stbi_uc* pixels = stbi_load_gif_from_memory(gif.data(), static_cast<int>(gif.size()), &delays, &w, &h,
                                                &frames, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 238);
    EXPECT_EQ(h, 8);
    ASSERT_EQ(frames, 23);
    for (int k = 0; k < frames; ++k)
        EXPECT_EQ(delays[k], 400) << "frame " << k; // milliseconds
    const size_t frameBytes = static_cast<size_t>(w) * h * 4;
    for (int k = 1; k < frames; ++k) {
        const int left = 18 + 10 * (k - 1);
        const stbi_uc* before = pixels + frameBytes * (k - 1);
        const stbi_uc* after = pixels + frameBytes * k;
        int changedInBlock = 0, changedOutside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = (static_cast<size_t>(y) * w + x) * 4;
                bool changed = !std::equal(before + i, before + i + 4, after + i);
                (x >= left && x < left + 10 ? changedInBlock : changedOutside) += changed;
            }
        // A block has 10 * 8 = 80 pixels, so up to 20 of them may stay as they were.
        EXPECT_GE(changedInBlock, 60) << "frame " << k;
        EXPECT_EQ(changedOutside, 0) << "frame " << k;
    }
    stbi_image_free(pixels);
    stbi_image_free(delays);
}

// ---- The icon ----

TEST(SkinIcon, HoldsThree32BitImages) {
    Bytes ico = read_file(kResources + "/app.ico");
    ASSERT_GE(ico.size(), 6u + 3 * 16);
    EXPECT_EQ(le16(&ico[0]), 0);
    EXPECT_EQ(le16(&ico[2]), 1) << "icon, not cursor";
    ASSERT_EQ(le16(&ico[4]), 3);
    const int sizes[3] = {16, 32, 48};
    for (int i = 0; i < 3; ++i) {
        const uint8_t* e = &ico[6 + 16 * i];
        SCOPED_TRACE("image " + std::to_string(sizes[i]));
        EXPECT_EQ(e[0], sizes[i]);
        EXPECT_EQ(e[1], sizes[i]);
        EXPECT_EQ(le16(e + 6), 32);
        const uint32_t bytes = le32(e + 8), offset = le32(e + 12);
        // Added in 64 bits, because a 32-bit sum could wrap around and pass the check.
        ASSERT_LE(uint64_t(offset) + bytes, ico.size());
        const uint8_t* bmp = &ico[offset];
        EXPECT_EQ(le32(bmp), 40u);
        EXPECT_EQ(le32(bmp + 4), uint32_t(sizes[i]));
        // An icon's bitmap header gives double the height, as it counts the colour rows and the
        // mask rows together.
        EXPECT_EQ(le32(bmp + 8), uint32_t(sizes[i] * 2));
        EXPECT_EQ(le16(bmp + 14), 32);
        // The mask has one bit per pixel, with rows padded to four bytes. For size 16 that is 1 *
        // 4 * 16 = 64 bytes, and 40 + 1024 + 64 = 1128 in total; for size 48 a row takes 8 bytes
        // and the mask 384.
        const uint32_t mask = (sizes[i] + 31) / 32 * 4 * sizes[i];
        EXPECT_EQ(bytes, 40u + sizes[i] * sizes[i] * 4 + mask);
    }
}

// ---- The skin package ----

struct ZipEntry {
    std::string name;
    uint16_t method, time, date, extraLength;
    uint32_t crc, packedSize, size, attributes, offset;
};

// Reads the central directory; returns false on a malformed archive.
bool read_directory(const Bytes& zip, std::vector<ZipEntry>& entries) {
    if (zip.size() < 22)
        return false;
    // Without a comment the end record is exactly the last 22 bytes, so no search for it is
    // needed; an archive with a comment is rejected below.
    const uint8_t* end = &zip[zip.size() - 22]; // no archive comment
    if (le32(end) != 0x06054b50 || le16(end + 20) != 0)
        return false;
    const uint16_t count = le16(end + 10);
    size_t pos = le32(end + 16);
    // The directory must end right where the end record begins, which rules out stray bytes
    // between them.
    if (le32(end + 12) + uint64_t(pos) != zip.size() - 22)
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        if (pos + 46 > zip.size() || le32(&zip[pos]) != 0x02014b50)
            return false;
        const uint8_t* c = &zip[pos];
        ZipEntry e;
        e.method = le16(c + 10);
        e.time = le16(c + 12);
        e.date = le16(c + 14);
        e.crc = le32(c + 16);
        e.packedSize = le32(c + 20);
        e.size = le32(c + 24);
        const uint16_t nameLength = le16(c + 28);
        // The extra field and the entry's comment are added together, since the test wants neither
        // and both have to be stepped over to reach the next entry.
        e.extraLength = static_cast<uint16_t>(le16(c + 30) + le16(c + 32));
        e.attributes = le32(c + 38);
        e.offset = le32(c + 42);
        if (pos + 46 + nameLength + e.extraLength > zip.size())
            return false;
        e.name.assign(c + 46, c + 46 + nameLength);
        pos += 46 + nameLength + e.extraLength;
        entries.push_back(e);
    }
    return true;
}

// The entry's data through its local header: stored, or raw DEFLATE.
bool read_entry(const Bytes& zip, const ZipEntry& e, Bytes& data) {
    if (uint64_t(e.offset) + 30 > zip.size() || le32(&zip[e.offset]) != 0x04034b50)
        return false;
    const uint8_t* l = &zip[e.offset];
    // The local header must repeat what the directory says. An archive that writes its sizes after
    // the data, leaving zeros here, is therefore rejected.
    if (le16(l + 8) != e.method || le32(l + 14) != e.crc || le32(l + 18) != e.packedSize ||
        le32(l + 22) != e.size || le16(l + 26) != e.name.size() || le16(l + 28) != 0 ||
        std::string(l + 30, l + 30 + e.name.size()) != e.name)
        return false;
    // The data follows the 30 fixed bytes and the name directly, as the extra field was just
    // checked to be empty.
    const size_t start = e.offset + 30 + e.name.size();
    if (start + e.packedSize > zip.size())
        return false;
    data.assign(e.size, 0);
    if (e.method == 0) {
        std::copy(zip.begin() + start, zip.begin() + start + e.packedSize, data.begin());
        return e.packedSize == e.size;
    }
    if (e.method != 8)
        return false;
    z_stream zs{};
    // Negative window bits select raw DEFLATE without zlib's header and checksum, which is how ZIP
    // stores it; 15 allows the largest window.
    if (inflateInit2(&zs, -15) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(&zip[start]);
    zs.avail_in = e.packedSize;
    Bytef dummy = 0;
    // An empty vector may return a null pointer, which inflate refuses even when there is no room
    // to fill.
    zs.next_out = data.empty() ? &dummy : data.data();
    zs.avail_out = static_cast<uInt>(data.size());
    int rc = inflate(&zs, Z_FINISH);
    // The stream has to end, give exactly the promised size and use up its input; one call is
    // enough because the output size is known beforehand.
    const bool ok = rc == Z_STREAM_END && zs.total_out == e.size && zs.avail_in == 0;
    inflateEnd(&zs);
    return ok;
}

// Every file of the skin folder is packed, whatever its name, without a list to keep up to date: the
// entries are the folder's files in byte order of their names, each folder's entry right before the first
// file in it, and hidden files and editor backups stay out.
TEST(SkinPackage, HoldsEveryFileOfTheSkinFolderInOrderAndInflatesToThem) {
    Bytes zip = read_file(SKIN_ZIP_PATH);
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(read_directory(zip, entries));

    const std::filesystem::path folder = std::filesystem::u8path(kResources + "/skin");
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = item.path().lexically_relative(folder).generic_string();
        // Looks for a leading dot in any part of the path, so a file inside a hidden folder is
        // left out too.
        const bool hidden = name[0] == '.' || name.find("/.") != std::string::npos;
        if (item.is_regular_file() && !hidden && name.back() != '~')
            files.push_back(name);
    }
    // Directory iteration has no fixed order. std::string compares by unsigned bytes, which is the
    // order the package is held to.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    std::vector<std::string> packedFiles;
    std::set<std::string> folders;
    for (const ZipEntry& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.extraLength, 0);
        // One timestamp for all entries keeps the package independent of when the files were
        // written.
        EXPECT_EQ(e.time, entries[0].time);
        EXPECT_EQ(e.date, entries[0].date);
        Bytes data;
        ASSERT_TRUE(read_entry(zip, e, data));
        // The search starts before the last character, so a folder's own closing slash is not
        // taken for its parent's. "bk/" finds no parent, while "bk/loading.png" finds "bk/".
        const size_t slash = e.name.find_last_of('/', e.name.size() - 2);
        if (slash != std::string::npos) {
            EXPECT_TRUE(folders.count(e.name.substr(0, slash + 1))) << "entered before its folder";
        }
        if (e.name.back() == '/') {
            EXPECT_TRUE(folders.insert(e.name).second) << "folder entered twice";
            EXPECT_EQ(e.method, 0);
            EXPECT_EQ(e.size, 0u);
            EXPECT_EQ(e.attributes & 0x10, 0x10u) << "folder attribute";
            continue;
        }
        packedFiles.push_back(e.name);
        EXPECT_EQ(e.method, 8);
        Bytes source = read_file(kResources + "/skin/" + e.name);
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(data, source);
        // Checked against the source file, since read_entry compares the two stored checksums with
        // each other but not with the data.
        EXPECT_EQ(e.crc, crc32(0L, source.data(), static_cast<uInt>(source.size())));
    }
    // Comparing the lists as they stand catches missing, surplus and misplaced files at once.
    EXPECT_EQ(packedFiles, files);
}

#ifdef SKINART_EXE

const std::string kScratch = SKIN_SCRATCH_DIR;

// Returns the raw status of std::system: 0 means success, but another value has to be decoded
// before it can be read as an exit code.
int run(const std::string& command) {
    return std::system(command.c_str());
}

TEST(SkinTools, ArtworkGeneratorReproducesTheCommittedFiles) {
    const std::string out = kScratch + "/art";
    // Clearing the folder keeps files left by an earlier run from passing for new output.
    ASSERT_EQ(run("rm -rf '" + out + "' && mkdir -p '" + out + "'"), 0);
    ASSERT_EQ(run("'" SKINART_EXE "' '" + out + "'"), 0);
    for (const char* file : {"/skin/bk/loading.png", "/skin/bk/loading1.gif", "/app.ico"}) {
        Bytes made = read_file(out + file);
        EXPECT_FALSE(made.empty()) << file;
        EXPECT_TRUE(made == read_file(kResources + file)) << file << " differs from the committed file";
    }
}

// What each build tool prints to standard output and standard error, and its exit code.
struct ToolRun {
    int exitCode;
    std::string out, err;
};

ToolRun run_tool(const std::string& program, const std::string& arguments) {
    const std::string out = kScratch + "/tool-stdout.txt", err = kScratch + "/tool-stderr.txt";
    EXPECT_EQ(run("mkdir -p '" + kScratch + "'"), 0);
    // The arguments stay unquoted, so they may be several or none. Both output files are
    // overwritten by the next call, which is why their texts are read before returning.
    int status = run("'" + program + "' " + arguments + " >'" + out + "' 2>'" + err + "'");
    auto text = [](const std::string& path) {
        Bytes bytes = read_file(path);
        return std::string(bytes.begin(), bytes.end());
    };
    // A tool ended by a signal has no exit code and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text(out), text(err)};
}

TEST(SkinTools, EachToolNamesItselfAndTheProjectVersionAndListsTheOptionInItsUsage) {
    struct Tool {
        const char* path;
        const char* name;
    };
    for (const Tool& tool : {Tool{SKINART_EXE, "skinart"}, Tool{SKINPACK_EXE, "skinpack"}}) {
        ToolRun version = run_tool(tool.path, "--version");
        EXPECT_EQ(version.exitCode, 0) << tool.name;
        EXPECT_EQ(version.out, std::string(tool.name) + " " SKINUI_VERSION "\n");
        EXPECT_EQ(version.err, "") << tool.name;

        ToolRun usage = run_tool(tool.path, "");
        EXPECT_EQ(usage.exitCode, 2) << tool.name;
        EXPECT_NE(usage.err.find("--version"), std::string::npos) << tool.name << ": " << usage.err;
    }
}

TEST(SkinTools, PackerGivesTheSameBytesEveryTime) {
    ASSERT_EQ(run("mkdir -p '" + kScratch + "'"), 0);
    const std::string pack =
        "'" SKINPACK_EXE "' '" + kScratch + "/%s.zip' '" + kResources + "/skin' " SKIN_ENTRIES;
    for (const char* name : {"first", "second"}) {
        std::string command = pack;
        // The name is put into a fresh copy of the command each time, so the placeholder is still
        // there for the second run.
        command.replace(command.find("%s"), 2, name);
        ASSERT_EQ(run(command), 0);
    }
    Bytes first = read_file(kScratch + "/first.zip");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == read_file(kScratch + "/second.zip"));
    // Holds as long as the build calls the packer with the same folder and entry list as this
    // test.
    EXPECT_TRUE(first == read_file(SKIN_ZIP_PATH)) << "the build's package differs";
}

#endif

} // namespace
