// Skin diagnostics: broken skins give the exact compiler-style lines, with their place, and build exactly
// what they build without a sink; the shipped skin gives none.
#include "engine/controls/LabelUI.h"
#include "engine/core/DiagnosticCollector.h"
#include "engine/core/SkinAttribute.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/resources/ImageLoad.h"
#include "engine/resources/ZipArchive.h"
#include "imaging/PngFile.h"
#include "tests/builder/SkinTestSupport.h"
#include "tests/package/ZipBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SkinUI;
using skintest::Describe;
using skintest::ManagedWindow;
using skintest::Narrow;
using skintest::W;
using skintest::WriteFile;

// Keeps the collector's order, so tests can compare whole vectors and pick out the last line by
// position. Each report is formatted into a fixed 512-byte buffer, so an expected line has to fit
// there with its terminator; even the cases with 100,000-character names do, because the quoted
// text is cut to 64 characters.
std::vector<std::string> Lines(const CDiagnosticCollector& collector) {
    std::vector<std::string> lines;
    for (const Diagnostic& diagnostic : collector.Diagnostics()) {
        char line[512];
        FormatDiagnostic(diagnostic, line, sizeof line);
        lines.push_back(line);
    }
    return lines;
}

// What a build produced, as far as the broken attributes can touch it.
std::string Fingerprint(CControlUI* control) {
    // A failed build has a null root and gives the empty string, so two failed builds compare
    // equal.
    if (control == nullptr)
        return "";
    std::string text = Describe(control) + "[" + std::to_string(control->GetFixedWidth()) + "x" +
                       std::to_string(control->GetFixedHeight()) + " bk=" + Narrow(control->GetBkImage()) +
                       " bkcolor=" + std::to_string(control->GetBkColor()) +
                       " visible=" + std::to_string(control->IsVisible());
    // The cast is used only when the control answers to the name "Label"; other controls give null
    // here and leave the three text fields out of their fingerprint.
    if (auto* label = static_cast<CLabelUI*>(control->GetInterface(UITEXT("Label"))))
        text += " color=" + std::to_string(label->GetTextColor()) +
                " font=" + std::to_string(label->GetFont()) +
                " style=" + std::to_string(label->GetTextStyle());
    text += "]";
    auto* container = static_cast<IContainerUI*>(control->GetInterface(UITEXT("IContainer")));
    // Children are appended in order after their parent's closing bracket, so a missing, extra or
    // reordered child changes the string. The null test sits in the loop condition, so a control
    // that is no container ends the recursion without GetCount being called.
    for (int i = 0; container != nullptr && i < container->GetCount(); ++i)
        text += Fingerprint(container->GetItemAt(i));
    return text;
}

// Covers what the skin sets on the manager rather than on a control, which Fingerprint can't see.
// With kWindow the size comes from "410,280" and the caption figure is the bottom of "0,0,0,180",
// that is 180.
std::string WindowFingerprint(CPaintManagerUI& manager) {
    const SIZE size = manager.GetInitSize();
    const RECT caption = manager.GetCaptionRect();
    return std::to_string(size.cx) + "x" + std::to_string(size.cy) + " caption " +
           std::to_string(caption.bottom) + " fonts " + std::to_string(manager.GetCustomFontCount()) +
           " layered " + std::to_string(manager.IsLayeredWindow());
}

// Holds only strings, no pointers into the build, so it stays valid after Build has destroyed the
// window and the control tree.
struct Built {
    std::string tree;
    std::string window;
    std::vector<std::string> lines;
};

// Builds one skin file in a fresh window and returns what came of it. The order of the locals
// matters: they are destroyed in reverse, so the control tree goes before the manager it was built
// with, and the scope goes before the collector it points to.
Built Build(const char* file, bool withSink) {
    ManagedWindow window;
    CDiagnosticCollector collector;
    // Held by pointer so that the scope can be left out and yet, when made, last until the
    // function returns. Without it the collector is attached to nothing and `lines` comes back
    // empty.
    std::unique_ptr<CDiagnosticScope> scope;
    if (withSink)
        scope = std::make_unique<CDiagnosticScope>(&collector);
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(W(file).c_str(), NULL, nullptr, &window.manager));
    // The three members are filled from left to right while root and window are still alive; the
    // locals are destroyed only after the result is complete.
    return Built{Fingerprint(root.get()), WindowFingerprint(window.manager), Lines(collector)};
}

// The splash's own layout with one line to change: line 2 is the Window, line 5 the label.
std::string Skin(const std::string& window, const std::string& label, const std::string& more = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + window +
           "\n"
           "<Font name=\"Arial\" size=\"16\" default=\"true\" />\n"
           "<VerticalLayout>\n" +
           label + "\n" + more +
           "</VerticalLayout>\n"
           "</Window>\n";
}

// A count of zero gives the empty string. The text is joined with nothing between, so repeated
// elements stay on one line unless the text ends in a newline.
std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// The first attribute name starts at column 9 and the second at column 24, which is what the size
// and captoin cases expect for their own Window lines.
const std::string kWindow = "<Window size=\"410,280\" caption=\"0,0,0,180\">";
// A label with nothing to report: font 0 is the one font that Skin defines, and a textcolor may go
// without alpha digits, whereas the bkcolor case below gets a warning for the same form.
const std::string kLabel = "  <Label text=\"hi\" font=\"0\" textcolor=\"#ffffff\" />";

class SkinDiagnostics : public ::testing::Test {
protected:
    // Runs before each test of the fixture. Dropping the package makes skins and images come from
    // the folder, and it also clears a package left set by a test that an ASSERT ended early.
    void SetUp() override {
        skintest::StartEngine();
        skintest::UseNoPackage();
    }
};

// One row of the table: a skin to write to disk, and the reports its build must give.
struct BrokenSkin {
    // Also the start of the expected lines, since a report names the file it arose in. In the
    // cycle case that is the included file, not this one.
    const char* file;
    std::string text;
    // Compared whole and in order, so an additional report fails the case just as a missing one
    // does. Empty for a skin that must give none.
    std::vector<std::string> lines;
};

TEST_F(SkinDiagnostics, BrokenSkinsReportTheirPlaceAndBuildAsWithoutASink) {
    // Columns count from 1 and point at the name, not at the bracket before it. In "  <Label
    // text=..." the element name is at column 4, its first attribute at 10, and the one after
    // text="hi" at 20. In the depth case "<Window>" takes 8 characters and each "<Container>" 11,
    // so the name of the 257th container is at 8 + 256 * 11 + 2 = 2826: 256 levels are built and
    // the next one is refused.
    const BrokenSkin cases[] = {
        {"d_clean.xml", Skin(kWindow, kLabel), {}},
        {"d_attribute.xml",
         Skin(kWindow, "  <Label text=\"hi\" textcolour=\"#ffffff\" />"),
         {"d_attribute.xml:5:20: error: unknown attribute textcolour of Label: did you mean textcolor?"}},
        {"d_element.xml",
         Skin(kWindow, "  <Lable text=\"hi\" />"),
         {"d_element.xml:5:4: error: unknown element Lable: did you mean Label?"}},
        {"d_far_name.xml",
         Skin(kWindow, "  <Control qqqqqq=\"1\" />"),
         {"d_far_name.xml:5:12: error: unknown attribute qqqqqq of Control"}},
        {"d_not_built.xml",
         Skin(kWindow, "  <Combo text=\"go\" />"),
         {"d_not_built.xml:5:4: error: element Combo is not built by this engine; it is skipped with its "
          "children"}},
        {"d_image.xml",
         Skin(kWindow, "  <Control bkimage=\"bk\\lodaing.png\" />"),
         {"d_image.xml:5:12: error: bkimage: \"bk\\lodaing.png\" is not in the skin folder"}},
        {"d_image_string.xml",
         Skin(kWindow, "  <Control bkimage=\"file='gone.png' dest='0,0,4,4'\" />"),
         {"d_image_string.xml:5:12: error: bkimage: \"gone.png\" is not in the skin folder"}},
        {"d_not_image.xml",
         Skin(kWindow, "  <Control bkimage=\"d_not_image.xml\" />"),
         {"d_not_image.xml:5:12: error: bkimage: \"d_not_image.xml\" is not an image (PNG, JPEG, BMP or "
          "GIF)"}},
        {"d_gif.xml",
         Skin(kWindow, "  <GifAnim bkimage=\"bk\\gone.gif\" />"),
         {"d_gif.xml:5:12: error: bkimage: \"bk\\gone.gif\" is not in the skin folder"}},
        {"d_huge_image.xml",
         Skin(kWindow, "  <Control bkimage=\"d_huge.png\" />"),
         {"d_huge_image.xml:5:12: error: bkimage: \"d_huge.png\" is over the size limit (more than 16384 "
          "pixels a "
          "side or 256 MiB of pixels)"}},
        {"d_depth.xml",
         "<Window>" + Repeat("<Container>", 300) + Repeat("</Container>", 300) + "</Window>",
         {"d_depth.xml:1:2826: error: build limit reached: controls nest more than 256 levels deep; the rest "
          "is "
          "not built"}},
        {"d_color_digits.xml",
         Skin(kWindow, "  <Label text=\"hi\" textcolor=\"#zzffff\" />"),
         {"d_color_digits.xml:5:20: error: textcolor: \"#zzffff\" is not a colour (#RRGGBB or #AARRGGBB); it "
          "reads as #00000000"}},
        {"d_color_name.xml",
         Skin(kWindow, "  <Label text=\"hi\" textcolor=\"red\" />"),
         {"d_color_name.xml:5:20: error: textcolor: \"red\" is not a colour (#RRGGBB or #AARRGGBB); it reads "
          "as "
          "#00000000"}},
        {"d_alpha.xml",
         Skin(kWindow, "  <Control bkcolor=\"#ff0000\" />"),
         {"d_alpha.xml:5:12: warning: bkcolor: \"#ff0000\" has no alpha digits, so it is transparent and "
          "draws "
          "nothing; write \"#FFff0000\""}},
        {"d_size.xml",
         Skin("<Window size=\"410x280\" caption=\"0,0,0,180\">", kLabel),
         {"d_size.xml:2:9: warning: size: \"410x280\" separates its numbers with 'x'; write \"410,280\""}},
        {"d_height.xml",
         Skin(kWindow, "  <Control height=\"13five\" />"),
         {"d_height.xml:5:12: error: height: \"13five\" is not an integer; it reads as 13"}},
        {"d_bool.xml",
         Skin(kWindow, "  <Control visible=\"False\" />"),
         {"d_bool.xml:5:12: error: visible: \"False\" is neither true nor false; it reads as false"}},
        {"d_font.xml",
         Skin(kWindow, "  <Label text=\"hi\" font=\"3\" />"),
         {"d_font.xml:5:20: error: font: font 3 is not defined (the skin defines 1); the default font is "
          "used"}},
        {"d_window.xml",
         Skin("<Window size=\"410,280\" captoin=\"0,0,0,180\">", kLabel),
         {"d_window.xml:2:24: error: unknown attribute captoin of Window: did you mean caption?"}},
        {"d_child.xml",
         Skin(kWindow, "  <Label text=\"hi\"><Control /><Control /></Label>"),
         {"d_child.xml:5:21: error: Label cannot hold children: this element and the ones after it are not "
          "built"}},
        {"d_unclosed.xml",
         Skin(kWindow, "  <Label text=\"hi\">", "  <Control />\n"),
         {"d_unclosed.xml:7:3: error: Unmatched closing tag"}},
        {"d_cycle.xml",
         Skin(kWindow, kLabel, "  <Include source=\"d_cycle_b.xml\" />\n"),
         {"d_cycle_b.xml:1:26: error: Include cycle: d_cycle.xml is already being built; this Include builds "
          "nothing"}},
        {"d_include.xml",
         Skin(kWindow, kLabel, "  <Include source=\"d_gone.xml\" />\n"),
         {"d_include.xml:6:4: error: skin file d_gone.xml is not in the skin folder"}},
        // Text from the skin never starts a line of its own, moves the terminal's cursor or runs on.
        {"d_forged_value.xml",
         Skin(kWindow,
              "  <Label text=\"hi\" textcolor=\"red\nLoadingWnd.xml:9:9: warning: forged\x1b[2K\r\" />"),
         {"d_forged_value.xml:5:20: error: textcolor: \"red\\nLoadingWnd.xml:9:9: warning: "
          "forged\\x1b[2K\\r\" is "
          "not a colour (#RRGGBB or #AARRGGBB); it reads as #00000000"}},
        {"d_forged_include.xml",
         Skin(kWindow, kLabel, "  <Include source=\"gone\nd.xml:1:1: error: forged\" />\n"),
         {"d_forged_include.xml:6:4: error: skin file gone\\nd.xml:1:1: error: forged is not in the skin "
          "folder"}},
        {"d_reordered.xml",
         Skin(kWindow, "  <Control visible=\"\xE2\x80\xAE"
                       "eurt\" />"),
         {"d_reordered.xml:5:12: error: visible: \"\\u202eeurt\" is neither true nor false; it reads as "
          "false"}},
        {"d_long_name.xml",
         Skin(kWindow, "  <" + std::string(100000, 'Q') + " />"),
         {"d_long_name.xml:5:4: error: unknown element " + std::string(64, 'Q') + "\xE2\x80\xA6"}},
        {"d_long_value.xml",
         Skin(kWindow, "  <Control height=\"1" + std::string(100000, 'x') + "\" />"),
         {"d_long_value.xml:5:12: error: height: \"1" + std::string(63, 'x') +
          "\xE2\x80\xA6\" is not an integer; it reads as 1"}},
        {"d_long_attribute.xml",
         Skin(kWindow, "  <Control " + std::string(100000, 'z') + "=\"1\" />"),
         {"d_long_attribute.xml:5:12: error: unknown attribute " + std::string(64, 'z') +
          "\xE2\x80\xA6 of Control"}},
    };
    // A PNG whose header declares more pixels than the decoder takes (stb_image reads the header without
    // its checksum).
    ASSERT_TRUE(WriteFile("d_huge.png",
                          std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0"
                                      "\0\0\0\0",
                                      33)));
    // The second half of the cycle: d_cycle.xml includes this file, which names d_cycle.xml again.
    // The report belongs to the Include that closes the circle, so its place is here, at column
    // 26. It has to be on disk before the loop builds d_cycle.xml.
    ASSERT_TRUE(WriteFile("d_cycle_b.xml", "<Window><VerticalLayout><Include source=\"d_cycle.xml\" />"
                                           "</VerticalLayout></Window>"));
    for (const BrokenSkin& skin : cases) {
        SCOPED_TRACE(skin.file);
        ASSERT_TRUE(WriteFile(skin.file, skin.text));
        // Each skin is built twice from the same file, each time in a new window, so nothing
        // carries over in the manager and the sink is the one intended difference between the two
        // results.
        const Built quiet = Build(skin.file, false);
        const Built reported = Build(skin.file, true);
        EXPECT_EQ(reported.lines, skin.lines);
        // The second half of the promise: a broken attribute falls back to the same value, and a
        // skipped element leaves the same gap, whether or not anyone listens.
        EXPECT_EQ(reported.tree, quiet.tree);
        EXPECT_EQ(reported.window, quiet.window);
    }
}

// Numbers the names (zz0, zz1, ...) because XML does not allow one attribute twice in an element.
// Each of them is unknown to the control and so gives one report of its own.
std::string UnknownAttributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " zz" + std::to_string(i) + "=\"1\"";
    return text;
}

// A build shows at most a thousand reports, then one note of how many more it had (an error when any of
// them was); the builds of its Includes share the bound, and the next build starts afresh.
TEST_F(SkinDiagnostics, ABuildShowsAThousandReportsThenCountsTheRest) {
    // The notes follow from the counts. 60 controls with 50 unknown attributes make 3000 reports,
    // so 2000 are left over. 1100 images with one warning each leave 100. The included file gives
    // 12 * 50 = 600, and count="3" builds it three times: 1800 in all, 800 over. The last case
    // gives 20 * 50 = 1000, exactly the limit.
    struct Case {
        const char* file;
        std::string text;
        // Empty when the build stays within the limit and must end without a note.
        std::string note;
    } cases[] = {
        {"d_many_errors.xml", Skin(kWindow, Repeat("<Control" + UnknownAttributes(50) + " />", 60)),
         "error: 2000 more reports not shown (at most 1000 are shown per build)"},
        {"d_many_warnings.xml", Skin(kWindow, Repeat("<Image />", 1100)),
         "warning: 100 more reports not shown (at most 1000 are shown per build)"},
        {"d_many_included.xml", Skin(kWindow, "  <Include source=\"d_included_errors.xml\" count=\"3\" />"),
         "error: 800 more reports not shown (at most 1000 are shown per build)"},
        {"d_few.xml", Skin(kWindow, Repeat("<Control" + UnknownAttributes(50) + " />", 20)), ""},
    };
    // The 600 errors of one pass are below the limit by themselves; only a count shared by the
    // three passes goes over it.
    ASSERT_TRUE(WriteFile("d_included_errors.xml",
                          "<Window>" + Repeat("<Control" + UnknownAttributes(50) + " />", 12) + "</Window>"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(WriteFile(c.file, c.text));
        const Built quiet = Build(c.file, false);
        const Built reported = Build(c.file, true);
        EXPECT_EQ(reported.tree, quiet.tree);
        // The note comes on top of the thousand reports and does not take the place of one. At
        // exactly 1000 there is none, which guards against being off by one.
        ASSERT_EQ(reported.lines.size(), c.note.empty() ? 1000u : 1001u);
        if (!c.note.empty()) {
            // The note stands for the build as a whole, so it has no file or position in front.
            EXPECT_EQ(reported.lines.back(), c.note);
        }
    }
}

// An element that nothing builds counts against the bound on controls like one that builds: a skin of
// nothing but unknown elements is bounded work, and so are its reports.
TEST_F(SkinDiagnostics, UnknownElementsCountAgainstTheControlBound) {
    ASSERT_TRUE(WriteFile("d_unknown_elements.xml",
                          Skin(kWindow, Repeat("<Zz/>", 400000), "  <Label text=\"late\" />\n")));
    // The same skin without a label, used to show that the stopped build ends with just the empty
    // layout.
    ASSERT_TRUE(WriteFile("d_no_label.xml", Skin(kWindow, "")));
    ManagedWindow window;
    CDiagnosticCollector collector;
    // Declared outside the block because the controls are gone once the block ends; only their
    // description is kept.
    std::string tree;
    {
        // The inner block ends the scope before d_no_label.xml is built below, so that build
        // really runs without a sink and cannot add to this collector.
        CDiagnosticScope scope(&collector);
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(
            builder.Create(UITEXT("d_unknown_elements.xml"), NULL, nullptr, &window.manager));
        tree = Fingerprint(root.get());
    }
    // With the layout, the label is the 10,001st element: not built.
    EXPECT_EQ(tree, Build("d_no_label.xml", false).tree);
    // 9,999 unknown elements, of which 1,000 are shown, and the bound, which is shown past the limit as
    // the reason the rest is missing.
    const std::vector<std::string> lines = Lines(collector);
    // 1000 ordinary reports, the one for the bound at index 1000, and the closing note at index
    // 1001. The count is asserted first because the indexing below relies on it.
    ASSERT_EQ(lines.size(), 1002u);
    // An ordinary report omits nothing; only the closing note carries a count.
    EXPECT_EQ(collector.Diagnostics()[0].omitted, 0u);
    // Searches for the message with the colon before it, so the report must have a place in front,
    // but its exact column is left open.
    EXPECT_NE(
        lines[1000].find(": error: build limit reached: more than 10000 controls; the rest is not built"),
        std::string::npos)
        << lines[1000];
    // The layout takes one of the 10,000 places, which leaves 9,999 for unknown elements. 1,000 of
    // their reports are shown, so 8,999 are omitted; the report on the bound is not among them.
    EXPECT_EQ(collector.Diagnostics().back().omitted, 8999u);
    EXPECT_EQ(lines.back(), "error: 8999 more reports not shown (at most 1000 are shown per build)");
}

// A PNG of noise whose header is sound; `damaged` breaks a byte deep in its image data (the CRC fails), so
// that only a full decode finds out.
std::string NoisePng(int side, bool damaged) {
    // The cast comes first so that the whole product is worked out in size_t rather than int.
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    // A fixed seed gives the same picture on every run, so sizes and results can be repeated.
    uint32_t state = 12345;
    for (uint8_t& byte : rgba) {
        // Unsigned arithmetic wraps at 32 bits by definition. The byte is taken from the top
        // because the low bits of such a generator repeat after short periods. Noise hardly
        // compresses, which keeps the file about as large as its raw pixels.
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    std::vector<uint8_t> png = SkinUI::Imaging::EncodePngRgba(rgba.data(), side, side);
    // A PNG ends with a 12-byte IEND chunk, and the image data before it closes with a 4-byte CRC,
    // so 100 bytes from the end lies within the compressed data. The XOR with a nonzero value is
    // certain to change the byte. The file must be at least 100 bytes long, or the unsigned index
    // would wrap.
    if (damaged)
        png[png.size() - 100] ^= 0x55;
    return std::string(png.begin(), png.end());
}

// Reporting never changes what is built: with a sink, the images a skin names are checked from their
// heads, neither loaded into the window's cache nor decoded, however many controls name them.
TEST_F(SkinDiagnostics, ImageChecksLeaveTheCacheAloneAndDecodeNothing) {
    ASSERT_TRUE(WriteFile("d_hot.png", NoisePng(8, false)));
    ASSERT_TRUE(WriteFile("d_damaged.png", NoisePng(128, true)));
    // 200 controls name the damaged image twice each, once as a plain name and once in the
    // file='...' form with a mask, so both ways of writing an image are covered. Loading any of
    // them fully would have to start a decode.
    ASSERT_TRUE(
        WriteFile("d_cache.xml", Skin(kWindow, "  <Control hotimage=\"d_hot.png\" />",
                                      Repeat("  <Control bkimage=\"d_damaged.png\" "
                                             "hotimage=\"file='d_damaged.png' mask='#FF00FF00'\" />\n",
                                             200))));
    // The build without a sink sets the standard: it decodes nothing and caches nothing, and the
    // second pass must match it. Each pass has its own window, so its image cache starts fresh.
    for (const bool withSink : {false, true}) {
        SCOPED_TRACE(withSink ? "with a sink" : "without");
        ManagedWindow window;
        CDiagnosticCollector collector;
        std::unique_ptr<CDiagnosticScope> scope;
        if (withSink)
            scope = std::make_unique<CDiagnosticScope>(&collector);
        // Read just before the build and compared afterwards, because only the difference matters:
        // decodes started by earlier tests may already be in the number.
        const unsigned long long decodes = GetImageDecodesStarted();
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(
            builder.Create(UITEXT("d_cache.xml"), NULL, nullptr, &window.manager));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(GetImageDecodesStarted(), decodes);
        // Asks the manager's cache after the build; null means that the check did not leave the
        // image there.
        EXPECT_EQ(window.manager.GetImage(UITEXT("d_hot.png")), nullptr);
        EXPECT_EQ(window.manager.GetImage(UITEXT("d_damaged.png")), nullptr);
        EXPECT_EQ(Lines(collector), std::vector<std::string>{}) << "the heads pass";
    }
}

// A build looks at each image name once: naming one packaged image from every control inflates its head
// once, not once a control.
TEST_F(SkinDiagnostics, ABuildChecksEachImageNameOnce) {
    // 300 controls with two attributes each name memo.png 600 times.
    const std::string layout =
        Skin(kWindow, kLabel, Repeat("  <Control bkimage=\"memo.png\" hotimage=\"memo.png\" />\n", 300));
    const ziptest::Bytes zip =
        ziptest::BuildZip({{"d_memo.xml", layout, 8}, {"memo.png", NoisePng(256, false), 8}}).bytes;
    ASSERT_TRUE(WriteFile("d_memo.zip", std::string(zip.begin(), zip.end())));
    // Has to come before Create, so that both the layout and the image are read from the package
    // and the archive counter sees them.
    CPaintManagerUI::SetResourceZip(UITEXT("d_memo.zip"), false);
    ManagedWindow window;
    CDiagnosticCollector collector;
    CDiagnosticScope scope(&collector);
    const unsigned long long before = GetArchiveBytesProduced();
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(UITEXT("d_memo.xml"), NULL, nullptr, &window.manager));
    ASSERT_NE(root, nullptr);
    // The layout must be inflated once in full, and 64 KiB is left for the image's head. The noise
    // image has 256 * 256 * 4 = 262,144 raw bytes that hardly shrink, so reading it whole even
    // once would break the limit, and so would 600 small reads of 1 KiB.
    EXPECT_LE(GetArchiveBytesProduced() - before, layout.size() + 64 * 1024);
    EXPECT_EQ(Lines(collector), std::vector<std::string>{});
    skintest::UseNoPackage();
}

TEST_F(SkinDiagnostics, AParseFailureIsReportedAsFatalAndABuildWithoutSinkReportsNothing) {
    ASSERT_TRUE(WriteFile("d_fatal.xml", "<Window>\n  <VerticalLayout\n"));
    ManagedWindow window;
    CDiagnosticCollector collector;
    {
        // One scope spans both builds, so their reports gather in one collector in the order of
        // the builds.
        CDiagnosticScope scope(&collector);
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(UITEXT("d_fatal.xml"), NULL, nullptr, &window.manager), nullptr);
        CDialogBuilder missing;
        EXPECT_EQ(missing.Create(UITEXT("d_missing.xml"), NULL, nullptr, &window.manager), nullptr);
    }
    // Stops the test here if a report is missing, since the next two lines index into the list.
    ASSERT_EQ(collector.Diagnostics().size(), 2u);
    EXPECT_TRUE(collector.Diagnostics()[0].fatal);
    EXPECT_TRUE(collector.Diagnostics()[1].fatal);
    // The malformed file has a place to report; the missing one was never opened, so its line
    // starts straight with the severity and names the file in the message.
    EXPECT_EQ(Lines(collector),
              (std::vector<std::string>{"d_fatal.xml:3:1: error: Expected start-tag closing",
                                        "error: skin file d_missing.xml is not in the skin folder"}));
}

// An entry the package lists but whose local header lies outside the package is damaged, not missing.
TEST_F(SkinDiagnostics, AnEntryWhoseHeaderLiesOutsideThePackageIsReportedDamaged) {
    // The order of entries matters for the patch below: index 0 is the layout, which stays
    // readable, 1 is p_bad.png and 2 is p_bad.xml. p_gone.png is deliberately not an entry, to set
    // a missing file against a damaged one.
    ziptest::Zip zip = ziptest::BuildZip(
        {{"p_layout.xml",
          "<Window><VerticalLayout><Control bkimage=\"p_bad.png\" /><Control bkimage=\"p_gone.png\" />"
          "<Include source=\"p_bad.xml\" /></VerticalLayout></Window>",
          8},
         {"p_bad.png", "not read", 0},
         {"p_bad.xml", "<Window><Control /></Window>", 0}});
    // Overwrites only the offset in the central directory, so the names are still listed while
    // their data seems to start near 2 GiB, far past the end of this small archive.
    for (size_t entry : {1u, 2u})
        ziptest::Patch32(zip.bytes, zip.central[entry] + ziptest::central_field::localOffset, 0x7FFFFF00u);
    // The package is handed over as a pointer to memory; `zip` stays in scope until after
    // UseNoPackage, so the bytes outlive their use as the package.
    CPaintManagerUI::SetResourceZip(zip.bytes.data(), static_cast<UINT>(zip.bytes.size()));
    // The archive must still open with the two bad offsets; otherwise the reports below would be
    // about the package and not about its entries.
    ASSERT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    const Built built = Build("p_layout.xml", true);
    // Done before the comparison, because the strings in `built` no longer need the package.
    skintest::UseNoPackage();
    EXPECT_EQ(
        built.lines,
        (std::vector<std::string>{
            "p_layout.xml:1:34: error: bkimage: \"p_bad.png\" is in the skin package, but the package is "
            "damaged there",
            "p_layout.xml:1:65: error: bkimage: \"p_gone.png\" is not in the skin package",
            "p_layout.xml:1:89: error: skin file p_bad.xml is in the skin package, but the package is "
            "damaged there"}));
}

TEST_F(SkinDiagnostics, TheShippedSkinGivesNone) {
    ASSERT_TRUE(skintest::UseEmbeddedPackage());
    ManagedWindow window;
    CDiagnosticCollector collector;
    CDiagnosticScope scope(&collector);
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(
        builder.Create(UITEXT("LoadingWnd.xml"), NULL, nullptr, &window.manager));
    // Without this, a build that failed silently would pass as a skin with no reports.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Lines(collector), std::vector<std::string>{});
    skintest::UseNoPackage();
}

// One value checked by itself, outside a build, so the expected line has no file or position.
struct ValueCase {
    SkinValueForm form;
    // UTF-8 here and turned into wide text for the check; the limit of 64 then counts UTF-16
    // units, in which an emoji takes two.
    std::string value;
    std::string line; // "" when the value is fine
};

TEST_F(SkinDiagnostics, ValueFormsReportWhatTheLenientReadersHide) {
    // Some results show how the readers go on after bad text. "1,a,3,4" gives 1,0,0,3, as when a
    // failed read yields 0 and moves one character on: the a and the comma after it each use up a
    // place, and the 4 is never reached. In the emoji case "center " is 7 units and the pair 2, so
    // 55 q's fill the 64. "2147483648" is one above the largest int and is held at it, while
    // "-2147483648" just fits.
    const ValueCase cases[] = {
        {SkinValueForm::Int, " -12", ""},
        {SkinValueForm::Int, "+7", ""},
        {SkinValueForm::Int, "", "error: v: \"\" is not an integer; it reads as 0"},
        {SkinValueForm::Int, "2147483648",
         "error: v: \"2147483648\" is out of range; it reads as 2147483647"},
        {SkinValueForm::Int, "-2147483648", ""},
        {SkinValueForm::Int, "0000000000012", ""},
        {SkinValueForm::Size, "410,280", ""},
        {SkinValueForm::Size, "410", "warning: v: \"410\" has 1 of 2 integers (cx,cy); it reads as 410,0"},
        {SkinValueForm::Rect, "1,2,3,4,5",
         "error: v: \"1,2,3,4,5\" is not a list of 4 integers (left,top,right,bottom); it reads as 1,2,3,4"},
        {SkinValueForm::Rect, "1,a,3,4",
         "error: v: \"1,a,3,4\" is not a list of 4 integers (left,top,right,bottom); it reads as 1,0,0,3"},
        {SkinValueForm::Rect, "1 2 3 4",
         "warning: v: \"1 2 3 4\" separates its numbers with ' '; write \"1,2,3,4\""},
        {SkinValueForm::Rect, "1\n2\n3\n4",
         "warning: v: \"1\\n2\\n3\\n4\" separates its numbers with '\\n'; write \"1,2,3,4\""},
        {SkinValueForm::Keywords, "center \xF0\x9F\x98\x80" + std::string(70, 'q'),
         "warning: v: \"center \xF0\x9F\x98\x80" + std::string(55, 'q') +
             "\xE2\x80\xA6\" has the unknown word \"" + std::string(64, 'q') + "\xE2\x80\xA6\""},
        {SkinValueForm::IntOrRect, "2", ""},
        {SkinValueForm::IntOrRect, "1,1,1,1", ""},
        {SkinValueForm::Bool, "true", ""},
        {SkinValueForm::Bool, "1", "error: v: \"1\" is neither true nor false; it reads as false"},
        {SkinValueForm::ColorRgb, "#ffffff", ""},
        {SkinValueForm::ColorRgb, "ffffff", ""},
        {SkinValueForm::ColorRgb, "#fff",
         "warning: v: \"#fff\" has 3 digits (#RRGGBB or #AARRGGBB); it reads as #00000FFF"},
        {SkinValueForm::ColorRgb, "#123456789",
         "error: v: \"#123456789\" has 9 digits, more than 8; it reads as #FFFFFFFF"},
        {SkinValueForm::ColorArgb, " #FF102030", ""},
        {SkinValueForm::ColorArgb, "#000000", ""},
        {SkinValueForm::Keywords, "center", ""},
        {SkinValueForm::Keywords, "centre",
         "warning: v: \"centre\" has the unknown word \"centre\"; did you mean center?"},
        {SkinValueForm::Char, "ab", "warning: v: \"ab\" has more than one character; only the first counts"},
        // A pair that the cut would split is left out whole.
        {SkinValueForm::Char, std::string(63, '1') + "\xF0\x9F\x98\x80",
         "warning: v: \"" + std::string(63, '1') +
             "\xE2\x80\xA6\" has more than one character; only the first counts"},
        {SkinValueForm::Text, "anything at all", ""},
    };
    // The list ends with a null pointer in place of a length. It is passed for each form, though
    // the expected lines draw on it only for Keywords.
    const LPCWSTR words[] = {UITEXT("left"), UITEXT("center"), UITEXT("right"), nullptr};
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.value);
        // A new collector for each value, so a report cannot spill over into the next case.
        CDiagnosticCollector collector;
        CDiagnosticScope scope(&collector);
        CheckSkinValue(c.form, UITEXT("v"), W(c.value).c_str(), words);
        // A value that is fine expects an empty list, not a list holding one empty line.
        const std::vector<std::string> expected =
            !c.line.empty() ? std::vector<std::string>{c.line} : std::vector<std::string>{};
        EXPECT_EQ(Lines(collector), expected);
    }
}

} // namespace
