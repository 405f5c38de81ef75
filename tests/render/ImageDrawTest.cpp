// Image attribute strings against the pixels they draw through a paint manager's image cache.
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/ImageAttribute.h"
#include "engine/render/RenderEngine.h"
#include "support/GdiplusTestSupport.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using gdiplus_test::DibSurface;
using gdiplus_test::picture;
using gdiplus_test::pixels_equal;
using SkinUI::CImageAttribute;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;

namespace {

// Every letter its own opaque colour; '.' is the surface's background.
const uint32_t kBackground = 0xFF202020;
// Gives picture() its colours for both the source images and the expected surfaces, so equal
// letters mean equal pixels. Upper-case letters multiply 0x090307 by their place in the alphabet:
// 'C' is 3 times that, 0xFF1B0915. The largest factor, 26, gives 234, 78 and 182, so no channel
// carries into the next.
std::vector<std::pair<char, uint32_t>> Legend() {
    std::vector<std::pair<char, uint32_t>> legend = {{'.', kBackground}};
    for (char c = 'A'; c <= 'Z'; ++c)
        legend.push_back({c, 0xFF000000u | static_cast<uint32_t>(c - 'A' + 1) * 0x090307u});
    // Red stays at 0x80 here, which is 128 and no multiple of 9, so no lower-case colour can equal
    // an upper-case one. 'c' becomes 0xFF800F1B.
    for (char c = 'a'; c <= 'z'; ++c)
        legend.push_back({c, 0xFF800000u | static_cast<uint32_t>(c - 'a' + 1) * 0x000509u});
    return legend;
}

// A cached image drawn from an ASCII picture.
void AddPicture(CPaintManagerUI& manager, LPCWSTR name, const char* rows, int width, int height) {
    std::vector<uint32_t> pixels = picture(rows, Legend());
    // A fatal assertion in this helper returns from the helper alone; the calling test goes on
    // without the image.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height));
    BYTE* bits = nullptr;
    HBITMAP bitmap = CRenderEngine::CreateBitmap(NULL, width, height, &bits);
    ASSERT_NE(bitmap, nullptr);
    // One copy for the whole image: it relies on 4 bytes per pixel and on rows that follow each
    // other from the top without gaps, as picture() delivers them.
    std::memcpy(bits, pixels.data(), pixels.size() * 4);
    // The bitmap is not deleted here; from this call on it is left to the manager's cache.
    ASSERT_NE(manager.AddImage(name, bitmap, width, height, false), nullptr);
}

// A window that is not layered shows no alpha, and copying with stretching leaves the alpha byte
// undefined (Windows' halftone stretching clears it, our platform keeps it): compare colours only.
void OpaqueAlpha(DibSurface& surface) {
    // Legend's colours all have alpha 0xFF, so forcing the same value here takes alpha out of the
    // comparison while red, green and blue stay as drawn.
    for (int i = 0; i < surface.width() * surface.height(); ++i)
        surface.bits()[i] |= 0xFF000000u;
}

// GoogleTest builds a new fixture for each test, so a test may remove or replace cached images
// without disturbing the others. The images live in memory under plain names and have no file
// behind them.
class ImageDraw : public ::testing::Test {
protected:
    void SetUp() override {
        AddPicture(manager, UITEXT("nine"), "AABBCC|AABBCC|DDEEFF|DDEEFF|GGHHII|GGHHII", 6, 6);
        // Six different pixels, so a tile shifted or cut wrongly along either axis changes the
        // result.
        AddPicture(manager, UITEXT("tile"), "abc|def", 3, 2);
        // Both rows are alike, so stretching the columns over a greater height cannot mix colours;
        // "rows" below does the same for the width.
        AddPicture(manager, UITEXT("cols"), "abc|abc", 3, 2);
        AddPicture(manager, UITEXT("rows"), "aa|bb|cc", 2, 3);
    }
    CPaintManagerUI manager;
};

// One drawing and its result. The item is in surface coordinates, while dest inside the attribute
// counts from the item's corner: dest='2,1,6,5' in an item at 1,1 fills x 3 to 6 and y 2 to 5. The
// expected picture covers the whole surface, so pixels outside the item are checked too. The
// answer tells whether the image was available, not whether pixels changed: an empty dest draws
// nothing and still answers true.
struct DrawCase {
    const char* name;
    LPCWSTR attribute;
    RECT item;
    bool layered;
    bool drawn;           // DrawImage's answer
    const char* expected; // 12 x 10
};

// clang-format off
const DrawCase kDrawCases[] = {
    {"bare_name_whole_image", UITEXT("nine"), {1, 1, 7, 7}, false, true,
     "............|.AABBCC.....|.AABBCC.....|.DDEEFF.....|.DDEEFF.....|.GGHHII.....|.GGHHII.....|"
     "............|............|............"},
    {"bare_name_layered_blends", UITEXT("nine"), {1, 1, 7, 7}, true, true,
     "............|.AABBCC.....|.AABBCC.....|.DDEEFF.....|.DDEEFF.....|.GGHHII.....|.GGHHII.....|"
     "............|............|............"},
    {"corners_fixed_edges_and_middle_stretched", UITEXT("file='nine' corner='2,2,2,2'"), {1, 1, 11, 9}, false, true,
     "............|.AABBBBBBCC.|.AABBBBBBCC.|.DDEEEEEEFF.|.DDEEEEEEFF.|.DDEEEEEEFF.|.DDEEEEEEFF.|"
     ".GGHHHHHHII.|.GGHHHHHHII.|............"},
    {"corners_layered", UITEXT("file='nine' corner='2,2,2,2'"), {1, 1, 11, 9}, true, true,
     "............|.AABBBBBBCC.|.AABBBBBBCC.|.DDEEEEEEFF.|.DDEEEEEEFF.|.DDEEEEEEFF.|.DDEEEEEEFF.|"
     ".GGHHHHHHII.|.GGHHHHHHII.|............"},
    {"hole_draws_only_the_border", UITEXT("file='nine' corner='2,2,2,2' hole='true'"), {1, 1, 11, 9}, false, true,
     "............|.AABBBBBBCC.|.AABBBBBBCC.|.DD......FF.|.DD......FF.|.DD......FF.|.DD......FF.|"
     ".GGHHHHHHII.|.GGHHHHHHII.|............"},
    {"dest_relative_to_item_and_source", UITEXT("file='nine' dest='2,1,6,5' source='2,2,4,4'"), {1, 1, 11, 9},
     false, true,
     "............|............|...EEEE.....|...EEEE.....|...EEEE.....|...EEEE.....|............|"
     "............|............|............"},
    {"dest_cut_to_item", UITEXT("file='nine' source='0,0,2,2' dest='0,0,100,100'"), {1, 1, 11, 9}, false, true,
     "............|.AAAAAAAAAA.|.AAAAAAAAAA.|.AAAAAAAAAA.|.AAAAAAAAAA.|.AAAAAAAAAA.|.AAAAAAAAAA.|"
     ".AAAAAAAAAA.|.AAAAAAAAAA.|............"},
    {"tiled_both_axes_cut_at_right_and_bottom", UITEXT("file='tile' xtiled='true' ytiled='true'"), {1, 1, 9, 6},
     false, true,
     "............|.abcabcab...|.defdefde...|.abcabcab...|.defdefde...|.abcabcab...|............|"
     "............|............|............"},
    {"tiled_both_layered", UITEXT("file='tile' xtiled='true' ytiled='true'"), {1, 1, 9, 6}, true, true,
     "............|.abcabcab...|.defdefde...|.abcabcab...|.defdefde...|.abcabcab...|............|"
     "............|............|............"},
    {"xtiled_columns_span_the_height", UITEXT("file='cols' xtiled='true'"), {1, 1, 9, 5}, false, true,
     "............|.abcabcab...|.abcabcab...|.abcabcab...|.abcabcab...|............|............|"
     "............|............|............"},
    {"ytiled_rows_span_the_width", UITEXT("file='rows' ytiled='true'"), {2, 1, 6, 8}, false, true,
     "............|..aaaa......|..bbbb......|..cccc......|..aaaa......|..bbbb......|..cccc......|"
     "..aaaa......|............|............"},
    {"missing_file", UITEXT("file='missing.png'"), {1, 1, 11, 9}, false, false,
     "............|............|............|............|............|............|............|"
     "............|............|............"},
    {"empty_dest", UITEXT("file='nine' dest='10,10'"), {1, 1, 11, 9}, false, true,
     "............|............|............|............|............|............|............|"
     "............|............|............"},
    {"pairs_without_image_name", UITEXT("dest='0,0,10,10'"), {1, 1, 11, 9}, false, false,
     "............|............|............|............|............|............|............|"
     "............|............|............"},
    {"unterminated_quote", UITEXT("file='nine"), {1, 1, 11, 9}, false, false,
     "............|............|............|............|............|............|............|"
     "............|............|............"},
    {"no_space_after_pair_stops", UITEXT("file='nine'dest='0,0,1,1'"), {1, 1, 7, 7}, false, true,
     "............|.AABBCC.....|.AABBCC.....|.DDEEFF.....|.DDEEFF.....|.GGHHII.....|.GGHHII.....|"
     "............|............|............"},
    {"unknown_key_ignored", UITEXT("file='nine' foo='bar' source='0,0,2,2' dest='1,1,3,3'"), {1, 1, 11, 9}, false,
     true,
     "............|............|..AA........|..AA........|............|............|............|"
     "............|............|............"},
    {"bad_numbers_read_as_zero", UITEXT("file='nine' source=' +0,-0,2,2' dest='1,0,3,2junk'"), {1, 1, 11, 9}, false, true,
     "............|..AA........|..AA........|............|............|............|............|"
     "............|............|............"},
    // Negative corners read as 0; corners wider than the source are cut to it, so only the bottom-right
    // corner (the whole image, unscaled) remains.
    {"negative_and_oversized_corners", UITEXT("file='nine' corner='-3,-3,100,100'"), {1, 1, 11, 9}, false, true,
     "............|............|............|.....AABBCC.|.....AABBCC.|.....DDEEFF.|.....DDEEFF.|"
     ".....GGHHII.|.....GGHHII.|............"},
    // Source sides outside the image are brought inside it on all four sides.
    {"negative_source_clamped", UITEXT("file='nine' source='-4,-4,2,2' dest='0,0,3,3'"), {1, 1, 11, 9}, false, true,
     "............|.AAA........|.AAA........|.AAA........|............|............|............|"
     "............|............|............"},
    {"source_past_the_image_clamped", UITEXT("file='nine' source='4,4,100,100' dest='0,0,3,3'"), {1, 1, 11, 9}, false,
     true,
     "............|.III........|.III........|.III........|............|............|............|"
     "............|............|............"},
    {"empty_source", UITEXT("file='nine' source='3,3,3,9'"), {1, 1, 11, 9}, false, true,
     "............|............|............|............|............|............|............|"
     "............|............|............"},
    {"saturated_dest_is_empty", UITEXT("file='nine' dest='99999999999,0,4,4'"), {1, 1, 11, 9}, false, true,
     "............|............|............|............|............|............|............|"
     "............|............|............"},
    {"tile_of_zero_width_draws_no_middle", UITEXT("file='tile' corner='3,0,0,0' xtiled='true'"), {1, 1, 9, 3},
     false, true,
     "............|.abc........|.def........|............|............|............|............|"
     "............|............|............"},
};
// clang-format on

TEST_F(ImageDraw, AttributeStringsDrawTheirPixels) {
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.name);
        // The manager is shared by all cases of the loop, so the mode is set for each one and not
        // left over from the case before.
        manager.SetUseLayeredWindow(c.layered);
        DibSurface surface(12, 10, kBackground);
        CImageAttribute image;
        image.SetAttributeString(c.attribute);
        // The result is not checked here because some cases name an image that cannot be loaded.
        // For those DrawImage must answer false and leave the background as it was.
        image.LoadImageW(&manager);
        // The paint rectangle spans the surface, so no part of an item is skipped for lying
        // outside it; that is tested separately below.
        const RECT paint = {0, 0, 12, 10};
        EXPECT_EQ(CRenderEngine::DrawImage(surface.dc(), &manager, c.item, paint, image), c.drawn);
        // Layered cases keep their alpha in the comparison, so their drawing must also leave every
        // pixel at 0xFF.
        if (!c.layered)
            OpaqueAlpha(surface);
        EXPECT_TRUE(pixels_equal(surface, picture(c.expected, Legend()), std::string("image_") + c.name));
    }
}

// Tiles outside the paint rectangle are skipped; inside a paint clipped to it the pixels are those of
// the full drawing.
TEST_F(ImageDraw, TilesOutsideThePaintRectangleAreSkippedWithTheSamePixels) {
    const RECT item = {0, 0, 12, 10};
    DibSurface full(12, 10, kBackground);
    CImageAttribute image;
    image.SetAttributeString(UITEXT("file='tile' xtiled='true' ytiled='true'"));
    ASSERT_TRUE(image.LoadImageW(&manager));
    // With the item itself as paint rectangle every tile is drawn, which makes this surface the
    // reference for the partial drawing.
    ASSERT_TRUE(CRenderEngine::DrawImage(full.dc(), &manager, item, item, image));

    // Tiles are 3 x 2 and start at x 0, 3, 6, 9 and y 0, 2, 4, 6, 8. This rectangle touches those
    // at x 3 and 6 and y 2 and 4, so 4 of 20 are needed, and its left, top and right sides run
    // through the middle of tiles.
    const RECT paint = {4, 3, 8, 6};
    DibSurface part(12, 10, kBackground);
    // The clip holds back what the touched tiles would draw beyond the paint rectangle.
    // SelectClipRgn works with a copy of the region, so the handle can be deleted straight away.
    HRGN clip = CreateRectRgnIndirect(&paint);
    SelectClipRgn(part.dc(), clip);
    DeleteObject(clip);
    ASSERT_TRUE(CRenderEngine::DrawImage(part.dc(), &manager, item, paint, image));
    // Starts as background for all 12 x 10 pixels and takes over the reference inside the paint
    // rectangle, so a pixel drawn outside it fails the comparison.
    std::vector<uint32_t> expected(120, kBackground);
    for (int y = paint.top; y < paint.bottom; ++y)
        for (int x = paint.left; x < paint.right; ++x)
            expected[y * 12 + x] = full.at(x, y);
    EXPECT_TRUE(pixels_equal(part, expected, "image_paint_rect"));
}

// A fade below 255 blends even an opaque image on a window that is not layered.
TEST_F(ImageDraw, FadeBlendsAnOpaqueImageAtItsStrength) {
    // Starting from zero in all channels, the surface adds nothing to the blend, and the result is
    // the image's own share alone.
    DibSurface surface(4, 4, 0);
    CImageAttribute image;
    // The source is the block of 'I' and is drawn at its own size, so stretching has no part in
    // the result.
    image.SetAttributeString(UITEXT("file='nine' source='4,4,6,6' dest='0,0,2,2' fade='128'"));
    ASSERT_TRUE(image.LoadImageW(&manager));
    ASSERT_TRUE(CRenderEngine::DrawImage(surface.dc(), &manager, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, image));
    uint32_t colourI = 0;
    for (const auto& entry : Legend())
        if (entry.first == 'I')
            colourI = entry.second;
    // All four channels are scaled alike, alpha included. 'I' is 0xFF511B3F: its red of 81 becomes
    // 81 * 128 / 255 = 40 and its alpha of 255 becomes 128. The division drops the remainder, so a
    // blend that rounds may differ by 1.
    for (int shift = 0; shift < 32; shift += 8) {
        const int want = static_cast<int>(((colourI >> shift) & 0xFF) * 128 / 255);
        const int got = static_cast<int>((surface.at(1, 1) >> shift) & 0xFF);
        EXPECT_NEAR(got, want, 1) << "channel at bit " << shift;
    }
    // The first pixel diagonally past the 2 x 2 dest must still have its starting value.
    EXPECT_EQ(surface.at(2, 2), 0u);
}

// The cache may free a record an attribute has borrowed; the attribute then never reads it again.
TEST_F(ImageDraw, RecordsFreedByTheCacheAreNeverUsed) {
    CImageAttribute image;
    image.SetAttributeString(UITEXT("file='nine' source='0,0,2,2'"));
    // From here the attribute holds a record that belongs to the manager's cache, and the next
    // line frees it.
    ASSERT_TRUE(image.LoadImageW(&manager));
    ASSERT_TRUE(manager.RemoveImage(UITEXT("nine")));
    // Another image now takes the freed memory's place, possibly at the same address.
    AddPicture(manager, UITEXT("other"), "Z", 1, 1);
    DibSurface surface(4, 4, kBackground);
    const RECT item = {0, 0, 4, 4};
    // Setting an identical string does not reset the attribute, so it comes to the draw in its old
    // state, and DrawImage has to notice by itself that the record is gone. "nine" is no longer in
    // the cache, so nothing can be drawn.
    image.SetAttributeString(UITEXT("file='nine' source='0,0,2,2'"));
    EXPECT_FALSE(CRenderEngine::DrawImage(surface.dc(), &manager, item, item, image));
    // The borrowed pointer must be cleared as well, so that callers cannot reach the freed record
    // through it.
    EXPECT_EQ(image.GetImageInfo(), nullptr);
    EXPECT_TRUE(pixels_equal(surface, std::vector<uint32_t>(16, kBackground), "image_freed"));

    // Put back under the same name, a new attribute string finds the new record.
    AddPicture(manager, UITEXT("nine"), "AABBCC|AABBCC|DDEEFF|DDEEFF|GGHHII|GGHHII", 6, 6);
    // The added dest makes this a different string, which resets the attribute, so the following
    // load looks the name up afresh.
    image.SetAttributeString(UITEXT("file='nine' source='0,0,2,2' dest='0,0,4,4'"));
    ASSERT_TRUE(image.LoadImageW(&manager));
    // The record just borrowed is freed again, and the same name returns with other pixels. No
    // LoadImageW follows, so the draw itself must find the new record; the old one would show 'A'
    // instead of 'Z'.
    manager.RemoveAllImages();
    AddPicture(manager, UITEXT("nine"), "ZZZZZZ|ZZZZZZ|ZZZZZZ|ZZZZZZ|ZZZZZZ|ZZZZZZ", 6, 6);
    EXPECT_TRUE(CRenderEngine::DrawImage(surface.dc(), &manager, item, item, image));
    // The 2 x 2 source is stretched to 4 x 4, which leaves alpha undefined. The source has a
    // single colour, so the stretching method cannot affect the other channels.
    OpaqueAlpha(surface);
    uint32_t colourZ = 0;
    for (const auto& entry : Legend())
        if (entry.first == 'Z')
            colourZ = entry.second;
    EXPECT_TRUE(pixels_equal(surface, std::vector<uint32_t>(16, colourZ), "image_replaced"));
}

// Image files with a mask colour, read through the cache from the working folder.
class ImageFiles : public ::testing::Test {
protected:
    // Binary mode keeps Windows from turning a 0x0A byte of the PNG into two bytes. The stream is
    // flushed and closed when the function returns, so the file is complete before a test loads
    // it.
    static void WritePng(const char* path, const std::vector<uint32_t>& argb, int width, int height) {
        std::vector<uint8_t> bytes = gdiplus_test::encode_png(argb, width, height);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CPaintManagerUI manager;
};

TEST_F(ImageFiles, MaskClearsTheMaskColourAndTheImageIsBlended) {
    // The mask colour lies on one diagonal and green on the other, so a flipped or shifted image
    // would not match.
    WritePng("render_mask.png", {0xFFFF00FF, 0xFF00FF00, 0xFF00FF00, 0xFFFF00FF}, 2, 2);
    DibSurface surface(2, 2, kBackground);
    CImageAttribute image;
    image.SetAttributeString(UITEXT("file='render_mask.png' mask='#FFFF00FF'"));
    ASSERT_TRUE(image.LoadImageW(&manager));
    // Every pixel in the file is opaque, so the alpha flag must come from the mask. Without
    // blending, the cleared pixels would be copied over the background instead of letting it show.
    ASSERT_TRUE(image.GetImageInfo()->bHasAlpha);
    const RECT item = {0, 0, 2, 2};
    ASSERT_TRUE(CRenderEngine::DrawImage(surface.dc(), &manager, item, item, image));
    EXPECT_TRUE(pixels_equal(surface, {kBackground, 0xFF00FF00, 0xFF00FF00, kBackground}, "image_mask"));
    std::remove("render_mask.png");
}

// A file that the cache dropped is read again at the next draw instead of using the freed record.
TEST_F(ImageFiles, DroppedFileRecordsAreReadAgain) {
    WritePng("render_reload.png", {0xFF0000FF}, 1, 1);
    CImageAttribute image;
    image.SetAttributeString(UITEXT("render_reload.png"));
    ASSERT_TRUE(image.LoadImageW(&manager));
    // Frees the record while the attribute still refers to it. Unlike the images in ImageDraw,
    // this one has a file to load it from again, so the draw below succeeds.
    manager.RemoveAllImages();
    DibSurface surface(2, 1, kBackground);
    // The item covers just the left of the two pixels, so the right one shows whether the drawing
    // stays inside it.
    const RECT item = {0, 0, 1, 1};
    EXPECT_TRUE(CRenderEngine::DrawImage(surface.dc(), &manager, item, item, image));
    EXPECT_EQ(surface.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(surface.at(1, 0), kBackground);
    std::remove("render_reload.png");
}

TEST_F(ImageFiles, AFailedLoadIsNotRetriedUntilTheStringChanges) {
    // Clears away a file that an interrupted earlier run may have left; with it the first load
    // would succeed and the test would prove nothing.
    std::remove("render_late.png");
    CImageAttribute image;
    image.SetAttributeString(UITEXT("file='render_late.png'"));
    EXPECT_FALSE(image.LoadImageW(&manager));
    EXPECT_FALSE(image.IsLoadSuccess());
    // The file can be read from now on, so the next load fails only because the attribute
    // remembers its earlier failure.
    WritePng("render_late.png", {0xFF0000FF}, 1, 1);
    // The same string keeps the attribute's state, and the remembered failure is part of that
    // state.
    image.SetAttributeString(UITEXT("file='render_late.png'"));
    EXPECT_FALSE(image.LoadImageW(&manager));
    // The blank at the end changes the text but not the parsed name. The strings are compared as
    // whole texts, so this counts as a new one, clears the failure and lets the load try the file
    // again.
    image.SetAttributeString(UITEXT("file='render_late.png' "));
    EXPECT_TRUE(image.LoadImageW(&manager));
    std::remove("render_late.png");
}

} // namespace
