// skinview headless, run as a skin author runs it: the shipped skin's frames from its folder, its package
// and the splash executable against the splash's own golden frames; --compare's count and difference
// image; the exit codes.
#include "imaging/PngFile.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>
#include <skinui_version.h>
#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using e2e::HostPath;

constexpr int kBoundMs = 60000;
// The caption's rows. Under Wine the system draws its text with its own rasteriser, whose anti-aliased
// edges differ from ours by a few steps per channel; everything else must be exact.
constexpr int kCaptionTop = 153;
#ifdef _WIN32
constexpr int kCaptionTolerance = 8;
#else
constexpr int kCaptionTolerance = 0;
#endif

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

std::string ReadText(const std::string& path);

bool ReadPicture(const std::string& path, Picture* out) {
    const std::string bytes = ReadText(path);
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                              &out->width, &out->height, &channels, 4);
    if (pixels == nullptr)
        return false;
    out->rgba.assign(pixels, pixels + static_cast<size_t>(out->width) * out->height * 4);
    stbi_image_free(pixels);
    return true;
}

// Pixels that differ by more than the caption tolerance (in the caption rows) or at all (elsewhere).
int Differing(const Picture& actual, const Picture& golden) {
    if (actual.width != golden.width || actual.height != golden.height)
        return -1;
    int differing = 0;
    for (int y = 0; y < golden.height; ++y)
        for (int x = 0; x < golden.width; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(actual.at(x, y)[c] - golden.at(x, y)[c]) >
                    (y >= kCaptionTop ? kCaptionTolerance : 0)) {
                    ++differing;
                    break;
                }
    return differing;
}

std::string Scratch(const std::string& name) {
    const std::string path = HostPath(SCRATCH_DIR "/" + name);
    std::filesystem::remove_all(std::filesystem::u8path(path));
    std::filesystem::create_directories(std::filesystem::u8path(path));
    return path;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Standard output of a Windows program ends its lines with CR LF.
std::string WithoutCarriageReturns(const std::string& text) {
    std::string lines;
    for (char c : text)
        if (c != '\r')
            lines += c;
    return lines;
}

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

ToolRun RunSkinview(const std::vector<std::string>& arguments) {
    const std::string outPath = HostPath(SCRATCH_DIR "/stdout.txt");
    std::filesystem::create_directories(std::filesystem::u8path(HostPath(SCRATCH_DIR)));
    e2e::ChildProcess child;
    ToolRun run;
    if (!child.Start(HostPath(SKINVIEW_EXE), arguments, std::string(), outPath))
        return run;
    if (!child.Wait(kBoundMs, &run.exitCode))
        run.exitCode = -2;
    run.out = WithoutCarriageReturns(ReadText(outPath));
    return run;
}

// As RunSkinview, but natively with the child's address space limited to 1 GiB (the viewer needs a few
// hundred MiB), so that a read that grows without bound fails rather than taking the machine's memory.
// Sanitizers reserve far more address space than that, and Wine has no such limit: there the child runs
// as it is.
ToolRun RunSkinviewInLimitedMemory(const std::vector<std::string>& arguments) {
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
    return RunSkinview(arguments);
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
    return RunSkinview(arguments);
#endif
#endif
    const std::string outPath = HostPath(SCRATCH_DIR "/stdout.txt");
    std::vector<std::string> shell = {"-c", "ulimit -v 1048576 && exec \"$0\" \"$@\"", SKINVIEW_EXE};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    e2e::ChildProcess child;
    ToolRun run;
    if (!child.Start("/bin/sh", shell, std::string(), outPath))
        return run;
    if (!child.Wait(kBoundMs, &run.exitCode))
        run.exitCode = -2;
    run.out = ReadText(outPath);
    return run;
#endif
}

// The bytes of a PNG that declares width x height: the header, an image data chunk with an empty zlib
// stream and the end. The CRCs are right; the pixels are missing, which only a decoder finds out.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc(type + data));
    };
    const std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string emptyZlib("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", emptyZlib) +
           chunk("IEND", "");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first frame and the third step of the strip are the splash's, wherever the skin comes from. A frame
// is taken at each tick of the GIF's timer (400 ms apart); the control draws before it selects the next
// picture, so the first tick shows the first picture again and the third step comes with the fourth tick.
// The contact sheet holds the frames side by side.
TEST(SkinViewFrames, FramesOfTheShippedSkinEqualTheSplashGoldensFromEverySource) {
    struct Source {
        const char* name;
        std::string path;
    };
    const Source sources[] = {{"folder", HostPath(SKIN_FOLDER)},
                              {"package", HostPath(SKIN_ZIP_PATH)},
                              {"executable", HostPath(SPLASH_EXE)}};
    Picture first, step3;
    ASSERT_TRUE(ReadPicture(HostPath(SPLASH_GOLDEN_DIR "/splash_first.png"), &first));
    ASSERT_TRUE(ReadPicture(HostPath(SPLASH_GOLDEN_DIR "/splash_step3.png"), &step3));
    constexpr int kFrames = 5;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const std::string out = Scratch(source.name);
        const ToolRun run = RunSkinview({source.path, "--frames", "4", "--sheet", "--out", out});
        ASSERT_EQ(run.exitCode, 0) << run.out;

        Picture frames[kFrames];
        for (int k = 0; k < kFrames; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%03d.png", k);
            ASSERT_TRUE(ReadPicture(out + name, &frames[k])) << name;
        }
        // After an intended skin change scripts/refresh-goldens.sh makes the goldens again.
        EXPECT_EQ(Differing(frames[0], first), 0) << "see " << out << "/frame-000.png";
        EXPECT_EQ(Differing(frames[1], first), 0) << "see " << out << "/frame-001.png";
        EXPECT_EQ(Differing(frames[4], step3), 0) << "see " << out << "/frame-004.png";

        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), kFrames + 1u) << run.out;
        long at[kFrames] = {};
        for (int k = 0; k < kFrames; ++k) {
            char path[48];
            std::snprintf(path, sizeof path, "frame-%03d.png 410x280 at ", k);
            ASSERT_NE(lines[k].find(path), std::string::npos) << lines[k];
            at[k] = std::strtol(lines[k].c_str() + lines[k].find(" at ") + 4, nullptr, 10);
        }
        EXPECT_EQ(at[0], 0);
        // The timer runs from the control's start, a little before the first paint; after that the ticks
        // come at the GIF's delay, never early by more than a timer tick.
        for (int k = 2; k < kFrames; ++k)
            EXPECT_GE(at[k] - at[k - 1], 400 - 16) << run.out;

        Picture sheet;
        ASSERT_TRUE(ReadPicture(out + "/sheet.png", &sheet));
        ASSERT_EQ(sheet.width, kFrames * 410 + (kFrames - 1) * 8);
        ASSERT_EQ(sheet.height, 280);
        for (int k = 0; k < kFrames; ++k)
            for (int y = 0; y < 280; y += 7)
                ASSERT_TRUE(
                    std::equal(frames[k].at(0, y), frames[k].at(0, y) + 410 * 4, sheet.at(k * 418, y)))
                    << "frame " << k << " row " << y;
    }
}

// --compare counts the pixels of the last frame that differ from the golden by more than the tolerance,
// names the first, and paints them red in the difference image.
TEST(SkinViewFrames, CompareCountsDifferingPixelsAndMarksThem) {
    const std::string skin = HostPath(SKIN_FOLDER);
    const std::string out = Scratch("compare");
    ASSERT_EQ(RunSkinview({skin, "--out", out}).exitCode, 0);
    Picture frame;
    ASSERT_TRUE(ReadPicture(out + "/frame-000.png", &frame));

    // Goldens made from the frame: itself, five pixels changed by 40, the same by 3, another size.
    const int changed[5][2] = {{0, 0}, {409, 0}, {200, 140}, {17, 279}, {409, 279}};
    auto variant = [&](const std::string& name, int delta) {
        Picture p = frame;
        for (const auto& xy : changed) {
            uint8_t* px = &p.rgba[(static_cast<size_t>(xy[1]) * p.width + xy[0]) * 4];
            px[1] = static_cast<uint8_t>(px[1] >= 128 ? px[1] - delta : px[1] + delta);
        }
        const std::string path = out + "/" + name;
        EXPECT_TRUE(SkinUI::Imaging::WritePngRgba(path, p.rgba.data(), p.width, p.height));
        return path;
    };
    const std::string same = variant("same.png", 0), five = variant("five.png", 40),
                      slight = variant("slight.png", 3), small = out + "/small.png",
                      notPicture = out + "/not-a-picture.png";
    const std::vector<uint8_t> tiny(10 * 10 * 4, 255);
    ASSERT_TRUE(SkinUI::Imaging::WritePngRgba(small, tiny.data(), 10, 10));
    std::ofstream(std::filesystem::u8path(notPicture)) << "not a picture\n";

    struct Case {
        std::string golden;
        std::vector<std::string> extra;
        int exitCode;
        std::string lastLine; // how the last line of standard output starts; empty: no output
    };
    const Case cases[] = {
        {same, {}, 0, "0 pixels differ"},
        {five, {}, 1, "5 pixels differ, the first at (0, 0); see "},
        {slight, {}, 1, "5 pixels differ, the first at (0, 0); see "},
        {slight, {"--tolerance", "3"}, 0, "0 pixels differ"},
        {small, {}, 1, "size 410x280, golden 10x10: all pixels differ"},
        {notPicture, {}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        std::vector<std::string> arguments = {skin, "--out", out, "--compare", c.golden};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const ToolRun run = RunSkinview(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        const std::vector<std::string> lines = Lines(run.out);
        if (c.lastLine.empty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_EQ(lines.empty() ? std::string() : lines.back().substr(0, c.lastLine.size()), c.lastLine);
    }

    // After the last counted run (five changed, tolerance 0) the difference image marks exactly them.
    ASSERT_EQ(RunSkinview({skin, "--out", out, "--compare", five}).exitCode, 1);
    Picture difference;
    ASSERT_TRUE(ReadPicture(out + "/difference.png", &difference));
    ASSERT_EQ(difference.width, 410);
    int red = 0;
    for (int y = 0; y < difference.height; ++y)
        for (int x = 0; x < difference.width; ++x) {
            const uint8_t* px = difference.at(x, y);
            const bool isRed = px[0] == 255 && px[1] == 0 && px[2] == 0 && px[3] == 255;
            bool listed = false;
            for (const auto& xy : changed)
                listed = listed || (xy[0] == x && xy[1] == y);
            EXPECT_EQ(isRed, listed) << x << "," << y;
            red += isRed;
        }
    EXPECT_EQ(red, 5);
}

// The golden is read within bounds: its header first, from a regular file opened without waiting; its
// size is checked against the frame's before its pixels are read, and a file longer than a PNG of that
// size can be is not read at all. A golden that must not be read ends the run with 2 at once.
TEST(SkinViewFrames, CompareReadsTheGoldenWithinBounds) {
    const std::string skin = HostPath(SKIN_FOLDER);
    const std::string out = Scratch("compare-bounds");
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = out + "/" + name;
        std::ofstream(std::filesystem::u8path(path), std::ios::binary) << bytes;
        return path;
    };
    // A megabyte-sized PNG of 16384 x 16384 pixels would take 1 GiB and more to decode.
    const std::string huge = write("huge.png", PngHeaderOnly(16384, 16384));
    const std::string noWidth = write("no-width.png", PngHeaderOnly(0, 280));
    // The frame's size, followed by a gigabyte (sparse, so it costs no disk).
    const std::string padded = write("padded.png", PngHeaderOnly(410, 280));
    std::filesystem::resize_file(std::filesystem::u8path(padded), 1ull << 30);
    const std::string truncated = write("truncated.png", PngHeaderOnly(410, 280).substr(0, 20));

    struct Case {
        const char* what;
        std::string golden;
        int exitCode;
        std::string lastLine; // found in the last line of standard output; empty: no output
    };
    std::vector<Case> cases = {
        {"a header of another size", huge, 1, "size 410x280, golden 16384x16384: all pixels differ"},
        {"a header without width", noWidth, 2, ""},
        // Refused once the frame is taken.
        {"longer than a PNG of the frame's size", padded, 2, "frame-000.png 410x280 at "},
        {"the frame's size without its pixels", write("no-pixels.png", PngHeaderOnly(410, 280)), 2,
         "frame-000.png 410x280 at "},
        {"a header cut short", truncated, 2, ""},
        {"a folder", out, 2, ""},
    };
#ifndef _WIN32
    const std::string fifo = out + "/fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({"a FIFO nobody writes to", fifo, 2, ""});
    cases.push_back({"a device without end", "/dev/zero", 2, ""});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunSkinviewInLimitedMemory({skin, "--out", out, "--compare", c.golden});
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::vector<std::string> lines = Lines(WithoutCarriageReturns(run.out));
        if (c.lastLine.empty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_NE(lines.empty() ? std::string::npos : lines.back().find(c.lastLine), std::string::npos)
                << run.out;
    }
}

// --size lays the skin out at another window size, as a resized window would be.
TEST(SkinViewFrames, SizeReplacesTheSkinsSize) {
    const std::string out = Scratch("size");
    ASSERT_EQ(RunSkinview({HostPath(SKIN_FOLDER), "--size", "300x200", "--out", out}).exitCode, 0);
    Picture frame;
    ASSERT_TRUE(ReadPicture(out + "/frame-000.png", &frame));
    EXPECT_EQ(frame.width, 300);
    EXPECT_EQ(frame.height, 200);
    // The background image stretches over the whole window: its rounded corner stays clear and its
    // middle is the panel.
    EXPECT_EQ(frame.at(0, 0)[3], 0);
    EXPECT_GE(frame.at(150, 20)[3], 230);
}

// Arguments and skins the tool cannot use end with their exit code: 2 for what cannot be used or read,
// 1 for a skin that does not build.
TEST(SkinViewFrames, ExitCodes) {
    const std::string broken = Scratch("broken");
    std::ofstream(std::filesystem::u8path(broken + "/LoadingWnd.xml"))
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"410,280\">\n<Label text=\"\n";
    const std::string out = Scratch("exit");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    const Case cases[] = {
        {{}, 2},
        {{"--frames"}, 2},
        {{HostPath(SKIN_FOLDER), "--frames", "many"}, 2},
        {{HostPath(SKIN_FOLDER), "--size", "410by280"}, 2},
        {{HostPath(SKIN_FOLDER), "--bogus"}, 2},
        {{HostPath(SKIN_FOLDER), "--watch", "--out", out}, 2},
        {{HostPath(SKIN_FOLDER), "--all-notifications", "--out", out}, 2},
        {{HostPath(SCRATCH_DIR "/no-such-skin"), "--out", out}, 2},
        {{HostPath(SKIN_FOLDER "/bk/loading.png"), "--out", out}, 2}, // a file with no package in it
        {{broken, "--out", out}, 1},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(RunSkinview(c.arguments).exitCode, c.exitCode);
    }
    const ToolRun version = RunSkinview({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "skinview " SKINUI_VERSION "\n");
}

} // namespace
