// Support for the text tests: the surface, fonts and goldens.
#include "gdi32_text/TextSurface.h"

#include "imaging/PngFile.h"

#include <cstdio>
#include <filesystem>
#include <cstdlib>

// Supplies the texts, fonts, measurements and image comparison that the text tests share. A
// TextSurface owns at most one font of its own at a time: use_font swaps it in the device context,
// and metrics and extent then measure with whatever is selected. Tests draw through the same
// context, after which ink, count_not and save read the pixels straight from bits, so pending
// drawing has to be flushed first. MatchesGolden compares those pixels with a PNG kept in a folder
// per target.
const WCHAR kCaption[] = UITEXT("游戏租号启动中...");
const WCHAR kYaHei[] = UITEXT("微软雅黑");

// The font the context started with goes back in first, because a font should not be deleted while
// it is still selected.
TextSurface::~TextSurface() {
    if (old_font)
        SelectObject(dc, old_font);
    if (font)
        DeleteObject(font);
}

void TextSurface::use_font(const WCHAR* face, int h, int weight, bool italic, bool underline, bool strikeout,
                           BYTE quality) {
    LOGFONTW lf{};
    lf.lfHeight = h;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeout;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = quality;
    // Stops one short of the array, so a long name is cut and the zeroed last unit still
    // terminates it.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    HFONT made = CreateFontIndirectW(&lf);
    HGDIOBJ previous = SelectObject(dc, made);
    // Only the first call stores what was selected, since later calls get back this object's own
    // font. That font is deleted below, once the new one has taken its place.
    if (!old_font)
        old_font = previous;
    if (font)
        DeleteObject(font);
    font = made;
}

RECT TextSurface::ink(uint32_t background) const {
    // Starts inside out so that the first differing pixel sets all four edges. Right and bottom
    // are exclusive: a lone pixel at (3, 4) gives {3, 4, 4, 5}.
    RECT r{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bits[y * width + x] != background) {
                r.left = x < r.left ? x : r.left;
                r.top = y < r.top ? y : r.top;
                r.right = x + 1 > r.right ? x + 1 : r.right;
                r.bottom = y + 1 > r.bottom ? y + 1 : r.bottom;
            }
    // Right is still -1 only if no pixel differed.
    if (r.right < 0)
        return RECT{0, 0, 0, 0};
    return r;
}

int TextSurface::count_not(uint32_t background) const {
    int n = 0;
    // The whole value is compared, alpha included, so a pixel that kept its colour but lost its
    // alpha counts as changed.
    for (int i = 0; i < width * height; ++i)
        n += bits[i] != background;
    return n;
}

TEXTMETRICW TextSurface::metrics() const {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm;
}

SIZE TextSurface::extent(const WCHAR* text) const {
    // Starts at -1 so that a call that writes nothing is not mistaken for empty text, which
    // measures 0.
    SIZE s{-1, -1};
    int n = 0;
    while (text[n])
        ++n;
    GetTextExtentPoint32W(dc, text, n, &s);
    return s;
}

// GDI leaves alpha 0 where it draws; the saved image shows colours with full alpha so that a person sees
// the text.
std::string TextSurface::save(const std::string& path) const {
    SkinUI::Imaging::WritePngPixels(path, bits, width, height, width, SkinUI::Imaging::PngAlpha::kOpaque);
    return path;
}

const char* text_target_name() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and the one in Windows does not.
    if (ntdll && GetProcAddress(ntdll, "wine_get_version"))
        return "wine";
    return "windows";
#else
    return "native";
#endif
}

namespace {
std::string golden_path(const std::string& name) {
    std::string dir = TEXT_GOLDEN_DIR;
#ifdef _WIN32
    if (!dir.empty() && dir[0] == '/')
        dir = "Z:" + dir; // Wine shows the host's root as drive Z:
#endif
    return dir + "/" + text_target_name() + "/" + name + ".png";
}
} // namespace

::testing::AssertionResult MatchesGolden(const TextSurface& s, const std::string& name, int channel_tolerance,
                                         int max_different) {
    std::string expected_path = golden_path(name);
    int w = 0, h = 0;
    std::vector<uint32_t> expected;
    // An image that cannot be read is created from the current surface, yet the test fails, so a
    // new reference never passes unseen. Later runs compare against it.
    if (!SkinUI::Imaging::ReadPngPixels(expected_path, &w, &h, &expected)) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(expected_path).parent_path(), ignored);
        s.save(expected_path);
        std::string actual = s.save(name + ".actual.png");
        return ::testing::AssertionFailure() << "no golden image yet: wrote " << expected_path
                                             << "; look at it and commit it (copy in " << actual << ")";
    }
    int different = 0;
    // Equal sizes are required before indexing both images with one index; a mismatch is reported
    // below.
    if (w == s.width && h == s.height) {
        for (int i = 0; i < w * h; ++i) {
            bool off = false;
            // Shifts 0, 8 and 16 cover the colour channels. Alpha is left out because save writes
            // it opaque while drawn pixels hold 0. With a tolerance of 40, a difference of 40
            // passes and 41 marks the pixel.
            for (int shift = 0; shift < 24; shift += 8)
                off = off || std::abs(int((s.bits[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF)) >
                                 channel_tolerance;
            different += off;
        }
    }
    if (w != s.width || h != s.height)
        return ::testing::AssertionFailure()
               << name << ": golden is " << w << "x" << h << ", image is " << s.width << "x" << s.height
               << " (actual: " << s.save(name + ".actual.png") << ")";
    // The limit itself is allowed: for the 240 by 40 caption, 192 differing pixels pass and 193
    // fail.
    if (different > max_different)
        return ::testing::AssertionFailure()
               << name << ": " << different << " pixels differ from " << expected_path << " (allowed "
               << max_different << "); actual image " << s.save(name + ".actual.png");
    return ::testing::AssertionSuccess();
}
