// skinlint over the shipped skin in its three forms, a broken skin folder, unreadable inputs, the embedded
// ZIP search, the reference page, and the tool as a process.
#include "engine/resources/ImageLoad.h"
#include "imaging/PngFile.h"
#include "support/ChildProcess.h"
#include "tools/skinlint/SkinLint.h"
#include "tools/skinlint/SkinReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using skinlint::Lint;
using skinlint::Options;

// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// that. Binary mode keeps line endings as they are on disk.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncating replaces what an earlier run left in the working directory, so the tests can be run
// again over the same folders.
bool WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// A copy of the shipped layout with four slips, in a folder of the working directory.
const char kBrokenFolder[] = "broken-skin";
const char kBrokenLayout[] = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
                             "<Window size=\"410x280\" caption=\"0,0,0,180\" bktrans=\"true\" >\n"
                             "<Font name=\"Arial\" size=\"16\" default=\"true\" />\n"
                             "\t<VerticalLayout bkimage=\"bk\\lodaing.png\" >\n"
                             "\t\t<Lable height=\"135\" />\n"
                             "\t\t<Label text=\"hi\" textcolour=\"#ffffff\" />\n"
                             "\t</VerticalLayout>\n"
                             "</Window>\n";

class SkinLint : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture. The lint cases and the process test both
    // read this folder, so a test that needs it must use TEST_F with this fixture.
    static void SetUpTestSuite() {
        std::filesystem::create_directories(kBrokenFolder);
        ASSERT_TRUE(WriteAll(std::string(kBrokenFolder) + "/LoadingWnd.xml", kBrokenLayout));
    }
};

// One run of Lint: out is compared whole, and an empty file leaves the option at its default.
struct LintCase {
    const char* what;
    std::string path;
    bool json;
    std::string file;
    int code;
    std::string out;
};

TEST_F(SkinLint, ReportsEachInputFormWithItsExitCode) {
    const std::string broken = std::string(kBrokenFolder) + "/LoadingWnd.xml";
    // Code 1 means the skin was read and has errors, code 2 that no skin could be read. A layout
    // missing from a readable package is therefore 1, reported on out without a place, while a
    // missing path or a file holding no package is 2 with nothing on out. In the JSON text the
    // quotes and the backslash of a message are escaped once for JSON and once more for C++.
    const LintCase cases[] = {
        {"the shipped skin folder", e2e::HostPath(SKINLINT_SOURCE_DIR "/resources/skin"), false, "", 0, ""},
        {"the shipped package", e2e::HostPath(SKINLINT_PACKAGE), false, "", 0, ""},
        {"the package inside the built splash", e2e::HostPath(SKINLINT_SPLASH_EXE), false, "", 0, ""},
        {"a broken folder", kBrokenFolder, false, "", 1,
         broken + ":2:9: warning: size: \"410x280\" separates its numbers with 'x'; write \"410,280\"\n" +
             broken + ":4:18: error: bkimage: \"bk\\lodaing.png\" is not in the skin folder\n" + broken +
             ":5:4: error: unknown element Lable: did you mean Label?\n" + broken +
             ":6:20: error: unknown attribute textcolour of Label: did you mean textcolor?\n"},
        {"a broken folder as JSON", kBrokenFolder, true, "", 1,
         "{\"diagnostics\":[\n"
         "{\"file\":\"" +
             broken +
             "\",\"line\":2,\"column\":9,\"severity\":\"warning\",\"message\":\"size: "
             "\\\"410x280\\\" separates its numbers with 'x'; write \\\"410,280\\\"\"},\n"
             "{\"file\":\"" +
             broken +
             "\",\"line\":4,\"column\":18,\"severity\":\"error\",\"message\":\"bkimage: "
             "\\\"bk\\\\lodaing.png\\\" is not in the skin folder\"},\n"
             "{\"file\":\"" +
             broken +
             "\",\"line\":5,\"column\":4,\"severity\":\"error\",\"message\":\"unknown element "
             "Lable: did you mean Label?\"},\n"
             "{\"file\":\"" +
             broken +
             "\",\"line\":6,\"column\":20,\"severity\":\"error\",\"message\":\"unknown "
             "attribute textcolour of Label: did you mean textcolor?\"}\n"
             "],\"errors\":3,\"warnings\":1}\n"},
        {"a clean skin as JSON", e2e::HostPath(SKINLINT_PACKAGE), true, "", 0,
         "{\"diagnostics\":[\n],\"errors\":0,\"warnings\":0}\n"},
        {"a layout file the package does not have", e2e::HostPath(SKINLINT_PACKAGE), false, "Other.xml", 1,
         "error: skin file Other.xml is not in the skin package\n"},
        {"no such path", "no-such-skin", false, "", 2, ""},
        {"a file without a package", e2e::HostPath(SKINLINT_SOURCE_DIR "/resources/skin/LoadingWnd.xml"),
         false, "", 2, ""},
    };
    for (const LintCase& c : cases) {
        SCOPED_TRACE(c.what);
        Options options;
        options.path = c.path;
        options.json = c.json;
        if (!c.file.empty())
            options.file = c.file;
        std::string out;
        std::string err;
        EXPECT_EQ(Lint(options, out, err), c.code);
        EXPECT_EQ(out, c.out);
        // Checks both directions: an unreadable input must explain itself on err, and a skin that
        // was read must leave err empty even when it has errors.
        EXPECT_EQ(err.empty(), c.code != skinlint::kUnreadable) << err;
    }
}

// A skin with more faults than a build shows: the note of the rest comes last in both forms, and JSON
// says how many were left out.
TEST_F(SkinLint, ManyFaultsEndWithANoteOfHowManyMoreThereWere) {
    std::string layout = "<Window><VerticalLayout>\n";
    for (int i = 0; i < 1100; ++i)
        layout += "<Zz/>\n";
    layout += "</VerticalLayout></Window>\n";
    std::filesystem::create_directories("many-faults");
    ASSERT_TRUE(WriteAll("many-faults/LoadingWnd.xml", layout));
    const std::string note = "100 more reports not shown (at most 1000 are shown per build)";
    Options options;
    options.path = "many-faults";
    std::string out;
    std::string err;
    EXPECT_EQ(Lint(options, out, err), skinlint::kErrors);
    // 1000 reports and the closing note, with one newline each.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1001);
    EXPECT_EQ(out.substr(0, out.find('\n')), "many-faults/LoadingWnd.xml:2:2: error: unknown element Zz");
    // Takes the last line: the search starts just before the final newline, so it stops at the
    // newline that ends the line before.
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "error: " + note + "\n");

    options.json = true;
    // The same string is used again, so the text form must be gone before the JSON is compared.
    out.clear();
    EXPECT_EQ(Lint(options, out, err), skinlint::kErrors);
    // The note belongs to no place, hence the empty file and zero position, and it counts as an
    // error itself: 1000 shown plus the note make 1001. The omitted count stands apart from that
    // sum.
    const std::string end = "{\"file\":\"\",\"line\":0,\"column\":0,\"severity\":\"error\",\"message\":\"" +
                            note + "\"}\n],\"errors\":1001,\"warnings\":0,\"omitted\":100}\n";
    // Without this check a shorter output would make the subtraction below wrap round, and substr
    // would throw instead of failing the test.
    ASSERT_GE(out.size(), end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end);
}

// A ChildLayout's file is checked as an Include's is: its own faults with their places, a file it cannot
// find at the attribute that names it, and a file that would be built inside itself.
TEST_F(SkinLint, FollowsTheFilesOfChildLayoutsAsItFollowsIncludes) {
    const std::string folder = "childlayout-lint-skin";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteAll(folder + "/LoadingWnd.xml", "<Window><VerticalLayout>\n"
                                                     "<ChildLayout xmlfile=\"panel.xml\"/>\n"
                                                     "<ChildLayout xmlfile=\"gone.xml\"/>\n"
                                                     "</VerticalLayout></Window>"));
    // The second ChildLayout leads back to LoadingWnd.xml, which closes the cycle. A lint that
    // followed it would not end, so it has to be reported where the name stands, in panel.xml.
    ASSERT_TRUE(WriteAll(folder + "/panel.xml", "<Window><TileLayout columns=\"2\">\n"
                                                "<Lable/>\n"
                                                "<ChildLayout xmlfile=\"LoadingWnd.xml\"/>\n"
                                                "</TileLayout></Window>"));
    Options options;
    options.path = folder;
    std::string out;
    std::string err;
    EXPECT_EQ(Lint(options, out, err), skinlint::kErrors) << err;
    EXPECT_EQ(out,
              folder + "/LoadingWnd.xml:3:14: error: skin file gone.xml is not in the skin folder\n" +
                  folder + "/panel.xml:2:2: error: unknown element Lable: did you mean Label?\n" + folder +
                  "/panel.xml:3:14: error: ChildLayout cycle: LoadingWnd.xml is already being built; this "
                  "ChildLayout builds nothing\n");
    EXPECT_EQ(err, "");
}

// A Linux folder name need not be UTF-8: the folder is read all the same, and its name prints with U+FFFD
// for the bytes that are not.
TEST_F(SkinLint, ReadsAFolderWhoseNameIsNotUtf8) {
#ifdef _WIN32
    // The skip returns from the test, so nothing below runs on Windows, though it still has to
    // compile there.
    GTEST_SKIP() << "Windows names files in UTF-16: a name is never bytes that are not UTF-8";
#endif
    // Neither byte can occur in UTF-8, so each one is replaced by its own U+FFFD, written as the
    // bytes EF BF BD in the expected text.
    const std::string folder = "skin-\xFF\xFE";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteAll(folder + "/LoadingWnd.xml", "<Window><Lable /></Window>"));
    ASSERT_TRUE(WriteAll(folder + "/Other.xml", "<Window><Label /></Window>"));
    Options options;
    options.path = folder;
    std::string out;
    std::string err;
    EXPECT_EQ(Lint(options, out, err), skinlint::kErrors) << err;
    EXPECT_EQ(out, "skin-\xEF\xBF\xBD\xEF\xBF\xBD/LoadingWnd.xml:1:10: error: unknown element Lable: did you "
                   "mean Label?\n");
    EXPECT_EQ(err, "");
    // A second layout of the same folder, this one without faults: a clean result shows that a
    // file chosen by name is also found through the raw folder name.
    options.file = "Other.xml";
    out.clear();
    EXPECT_EQ(Lint(options, out, err), skinlint::kClean) << err;
}

// A lint builds no window, so it also decodes what the skin names: damage past an image's head is
// reported at every control that names it, at the cost of one decode per file.
TEST_F(SkinLint, ReportsDamagedImageDataDecodingEachFileOnce) {
    const std::string folder = "damaged-image-skin";
    std::filesystem::create_directories(folder);
    // 64 by 64 pixels of four bytes each. The values vary so that the compressed data is long
    // enough to be damaged well away from the image's head.
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 7 + i / 13);
    std::vector<uint8_t> png = SkinUI::Imaging::EncodePngRgba(rgba.data(), 64, 64);
    // A PNG ends with a 12-byte IEND chunk, and the CRC of the chunk before it takes 4 bytes more,
    // so a byte 100 from the end lies before both. The exclusive or with a nonzero value is sure
    // to change it, and the head with the image's size stays intact.
    png[png.size() - 100] ^= 0x55; // deep in the image data: its chunk's CRC fails
    ASSERT_TRUE(WriteAll(folder + "/bad.png", std::string(png.begin(), png.end())));
    std::string layout = "<Window size=\"410,280\">\n<VerticalLayout>\n";
    for (int i = 0; i < 30; ++i)
        layout += "<Control bkimage=\"bad.png\" />\n";
    ASSERT_TRUE(WriteAll(folder + "/LoadingWnd.xml", layout + "</VerticalLayout>\n</Window>\n"));

    Options options;
    options.path = folder;
    std::string out;
    std::string err;
    // The counter runs on through the whole process, so the test compares the difference. It must
    // grow by exactly one for 30 controls, which means the failed decode is remembered too and not
    // tried again.
    const unsigned long long decodes = SkinUI::GetImageDecodesStarted();
    EXPECT_EQ(Lint(options, out, err), skinlint::kErrors);
    EXPECT_EQ(SkinUI::GetImageDecodesStarted(), decodes + 1);
    std::string expected;
    for (int i = 0; i < 30; ++i)
        expected +=
            folder + "/LoadingWnd.xml:" + std::to_string(3 + i) +
            ":10: error: bkimage: \"bad.png\" cannot be decoded (damaged or unsupported image data)\n";
    EXPECT_EQ(out, expected);
}

// One input for FindZip. The offset and length are compared only when the archive is both expected
// and found.
struct ZipCase {
    const char* what;
    std::string bytes;
    bool found;
    size_t offset;
    size_t length;
};

// The smallest archives: an empty one is its end record alone; one entry needs a local header and a
// central directory record for the end record to point at.
std::string EndRecord(unsigned entries, unsigned long directorySize, unsigned long directoryOffset) {
    // The record is 22 bytes: signature 4, disk numbers 4, the entry count twice at 2 each,
    // directory size 4, directory offset 4, comment length 2. Only the low byte of the count is
    // written, so entries must stay below 256.
    std::string e = "PK\x05\x06";
    // Zero bytes are appended as counted strings, because a literal converted to std::string would
    // end at its first zero.
    e += std::string(4, '\0');
    e += static_cast<char>(entries);
    e += '\0';
    e += static_cast<char>(entries);
    e += '\0';
    // ZIP numbers are little-endian, low byte first: 46 becomes 2E 00 00 00.
    for (unsigned long value : {directorySize, directoryOffset})
        for (int i = 0; i < 4; ++i)
            e += static_cast<char>((value >> (8 * i)) & 0xFF);
    e += std::string(2, '\0');
    return e;
}

TEST(FindZip, FindsThePackageByItsEndRecordAndChecksWhatItPointsAt) {
    // The fixed part of a local header is 30 bytes and of a central record 46. Their name lengths
    // are zero, so nothing follows them, and the end record can say that a directory of 46 bytes
    // starts at offset 30. The whole archive is 98 bytes.
    const std::string local = "PK\x03\x04" + std::string(26, '\0');
    const std::string central = "PK\x01\x02" + std::string(42, '\0');
    const std::string one = local + central + EndRecord(1, 46, 30);
    // The archive starts at the end record's position less the directory's size and offset. After
    // the 14 bytes of MZ-executable- the end record is at 90, and 90 - 46 - 30 = 14. The same sum
    // falls below zero for an end record standing alone, and in the case of 46 x characters it
    // leads to bytes without a directory signature. An empty archive counts only when it starts
    // the input; elsewhere its record is passed over, and the search goes on to a real one.
    const ZipCase cases[] = {
        {"an empty archive", EndRecord(0, 0, 0), true, 0, 22},
        {"one entry", one, true, 0, one.size()},
        {"inside other bytes", "MZ-executable-" + one + "-more", true, 14, one.size()},
        {"a stray empty end record after the real archive", "MZ" + one + EndRecord(0, 0, 0), true, 2,
         one.size()},
        {"an empty archive inside other bytes", "MZ" + EndRecord(0, 0, 0), false, 0, 0},
        {"a stray end signature before the real archive", "PK\x05\x06" + one, true, 4, one.size()},
        {"an end record pointing before the start", EndRecord(1, 46, 30), false, 0, 0},
        {"a directory offset at no directory", local + std::string(46, 'x') + EndRecord(1, 46, 30), false, 0,
         0},
        {"too short", "PK\x05\x06", false, 0, 0},
        {"no signature", std::string(100, 'P'), false, 0, 0},
    };
    for (const ZipCase& c : cases) {
        SCOPED_TRACE(c.what);
        size_t offset = 0;
        size_t length = 0;
        const bool found = skinlint::FindZip(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                             c.bytes.size(), &offset, &length);
        EXPECT_EQ(found, c.found);
        if (found && c.found) {
            EXPECT_EQ(offset, c.offset);
            EXPECT_EQ(length, c.length);
        }
    }
}

// The committed page is what the tables give: an attribute added without its line fails here. To refresh
// it: skinlint --reference > docs/skin-format.md
TEST(SkinReference, TheCommittedPageIsTheGeneratedOne) {
    const std::string committed = ReadAll(e2e::HostPath(SKINLINT_SOURCE_DIR "/docs/skin-format.md"));
    // A page that is missing or could not be read stops here, so it is not mistaken for one that
    // is out of date.
    ASSERT_FALSE(committed.empty());
    // Comparing inside EXPECT_TRUE keeps both whole pages out of the failure message, which gives
    // the command to run instead.
    EXPECT_TRUE(committed == skinlint::SkinReference())
        << "docs/skin-format.md is out of date; run: skinlint --reference > docs/skin-format.md";
}

struct ProcessCase {
    const char* what;
    std::vector<std::string> arguments;
    int code;
};

TEST_F(SkinLint, AsAProcessExitsWithZeroOneOrTwo) {
    // These cases check the command line and the exit code, not the text. A bad option shares code
    // 2 with an unreadable skin, and the version and reference options succeed without any skin
    // path.
    const ProcessCase cases[] = {
        {"clean", {e2e::HostPath(SKINLINT_PACKAGE)}, 0},
        {"errors", {"--json", kBrokenFolder}, 1},
        {"unreadable", {"no-such-skin"}, 2},
        {"bad option", {"--frobnicate"}, 2},
        {"version", {"--version"}, 0},
        {"reference", {"--reference"}, 0},
    };
    for (const ProcessCase& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::ChildProcess tool;
        ASSERT_TRUE(tool.Start(e2e::HostPath(SKINLINT_EXE), c.arguments));
        // No case expects -1, so a code that was not filled in cannot pass for a result.
        int code = -1;
        // The wait is bounded, so a tool that hangs fails the test instead of blocking the run. A
        // failed start or wait ends the whole test, and the remaining cases do not run.
        ASSERT_TRUE(tool.Wait(20000, &code));
        EXPECT_EQ(code, c.code);
    }
}

} // namespace
