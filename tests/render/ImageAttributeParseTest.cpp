// Image attribute strings: what the parser makes of well-formed and malformed texts, and its numbers.
#include "engine/core/SkinValue.h"
#include "engine/render/ImageAttribute.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using SkinUI::CImageAttribute;

namespace {

std::string Narrow(LPCWSTR text) {
    std::string out;
    for (; *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

struct ParseCase {
    LPCWSTR text;
    const char* name;
    RECT dest, source, corner;
    unsigned fade;
    DWORD mask;
    bool hole, xtiled, ytiled;
    const char* restype;
};

const RECT kZero = {0, 0, 0, 0};

class ImageAttributeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ImageAttributeParse, Fields) {
    const ParseCase& c = GetParam();
    CImageAttribute image;
    image.SetAttributeString(c.text);
    EXPECT_EQ(Narrow(image.GetAttributeString()), Narrow(c.text));
    EXPECT_EQ(Narrow(image.GetImageName()), c.name);
    EXPECT_EQ(Narrow(image.GetResType()), c.restype);
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    const RECT dest = image.GetDest(), source = image.GetSource(), corner = image.GetCorner();
    EXPECT_TRUE(same(dest, c.dest)) << dest.left << "," << dest.top << "," << dest.right << ","
                                    << dest.bottom;
    EXPECT_TRUE(same(source, c.source))
        << source.left << "," << source.top << "," << source.right << "," << source.bottom;
    EXPECT_TRUE(same(corner, c.corner))
        << corner.left << "," << corner.top << "," << corner.right << "," << corner.bottom;
    EXPECT_EQ(image.GetFade(), c.fade);
    EXPECT_EQ(image.GetMask(), c.mask);
    EXPECT_EQ(image.IsHole(), c.hole);
    EXPECT_EQ(image.IsTiledX(), c.xtiled);
    EXPECT_EQ(image.IsTiledY(), c.ytiled);
    EXPECT_EQ(image.IsLoadSuccess(), c.text[0] != 0); // not tried yet; an empty string never loads
    EXPECT_EQ(image.GetImageInfo(), nullptr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Strings, ImageAttributeParse, ::testing::Values(
    ParseCase{UITEXT("bk\\loading.png"), "bk\\loading.png", kZero, kZero, kZero, 255, 0, false, false, false, ""},
    ParseCase{UITEXT("file='bk\\22.png' dest='0,0,390,456'"), "bk\\22.png", {0, 0, 390, 456}, kZero, kZero, 255, 0,
              false, false, false, ""},
    ParseCase{UITEXT("res='7' restype='PNG' source='1,2,3,4' corner='5,6,7,8' fade='128' mask='#FF00FF00' "
                     "hole='true' xtiled='true' ytiled='true'"),
              "7", kZero, {1, 2, 3, 4}, {5, 6, 7, 8}, 128, 0xFF00FF00, true, true, true, "PNG"},
    // Blanks around keys and "=", any value other than exactly "true" is false, fade kept in 8 bits.
    ParseCase{UITEXT("  file \t=  'a.png' hole='TRUE' xtiled='yes' fade='300' mask='0x10'"), "a.png", kZero,
              kZero, kZero, 300 & 0xFF, 0x10, false, false, false, ""},
    // Too few numbers: the missing ones are 0; dest='10,10' is therefore empty.
    ParseCase{UITEXT("file='a.png' dest='10,10'"), "a.png", {10, 10, 0, 0}, kZero, kZero, 255, 0, false, false,
              false, ""},
    // No space after the closing apostrophe: parsing stops after the first pair.
    ParseCase{UITEXT("file='a.png'dest='0,0,1,1'"), "a.png", kZero, kZero, kZero, 255, 0, false, false, false, ""},
    // Pairs without an image name keep the whole text as the name.
    ParseCase{UITEXT("dest='0,0,10,10'"), "dest='0,0,10,10'", {0, 0, 10, 10}, kZero, kZero, 255, 0, false, false,
              false, ""},
    // Unterminated value: the pairs before it count, the open one does not.
    ParseCase{UITEXT("dest='1,2,3,4' file='a.png"), "dest='1,2,3,4' file='a.png", {1, 2, 3, 4}, kZero, kZero, 255,
              0, false, false, false, ""},
    ParseCase{UITEXT("file='a.png' dest='1,2"), "a.png", kZero, kZero, kZero, 255, 0, false, false, false, ""},
    // Missing "=" or apostrophe stops parsing; unknown keys and empty values are skipped.
    ParseCase{UITEXT("file='a.png' dest"), "a.png", kZero, kZero, kZero, 255, 0, false, false, false, ""},
    ParseCase{UITEXT("file='a.png' dest=1,2,3,4"), "a.png", kZero, kZero, kZero, 255, 0, false, false, false, ""},
    ParseCase{UITEXT("colour='red' file='' file='b.png' dest=''"), "b.png", kZero, kZero, kZero, 255, 0, false,
              false, false, ""},
    // Bad numbers read as 0, one separator after each number, a sign and leading blanks allowed.
    ParseCase{UITEXT("file='a' dest='x,-2, +3,4junk' source='1;;2'"), "a", {0, 0, -2, 3}, {1, 0, 2, 0}, kZero,
              255, 0, false, false, false, ""},
    // Numbers past the int range saturate; hexadecimal past 32 bits gives all ones.
    ParseCase{UITEXT("file='a' dest='99999999999999999999,-99999999999999999999,2147483648,-2147483649' "
                     "mask='#123456789ABCDEF' fade='99999999999'"),
              "a", {INT_MAX, INT_MIN, INT_MAX, INT_MIN}, kZero, kZero, 255, 0xFFFFFFFF, false, false, false, ""},
    // Past 64 bits as well: a wrapping accumulator would read these as 1 and -1.
    ParseCase{UITEXT("file='a' source='18446744073709551617,-18446744073709551617,0,0' mask='#10000000000000001'"),
              "a", kZero, {INT_MAX, INT_MIN, 0, 0}, kZero, 255, 0xFFFFFFFF, false, false, false, ""},
    ParseCase{UITEXT("file='a' dest='2147483647,-2147483648,0,0' mask='-1'"), "a", {INT_MAX, INT_MIN, 0, 0}, kZero,
              kZero, 255, 0xFFFFFFFF, false, false, false, ""},
    ParseCase{UITEXT(""), "", kZero, kZero, kZero, 255, 0, false, false, false, ""},
    ParseCase{UITEXT("'''''=''"), "'''''=''", kZero, kZero, kZero, 255, 0, false, false, false, ""}));
// clang-format on

TEST(ImageAttribute, SettingTheSameStringKeepsStateANewStringResets) {
    CImageAttribute image;
    image.SetAttributeString(UITEXT("file='a.png' dest='1,2,3,4'"));
    image.SetDest(RECT{5, 6, 7, 8});
    image.SetAttributeString(UITEXT("file='a.png' dest='1,2,3,4'"));
    EXPECT_EQ(image.GetDest().left, 5);
    image.SetAttributeString(UITEXT("file='b.png'"));
    EXPECT_EQ(image.GetDest().left, 0);
    EXPECT_EQ(Narrow(image.GetImageName()), "b.png");
    image.SetAttributeString(UITEXT(""));
    EXPECT_FALSE(image.IsLoadSuccess());
}

TEST(ImageAttribute, ModifyParsesOnTopWithoutReset) {
    CImageAttribute image;
    image.SetAttributeString(UITEXT("file='a.png' dest='1,2,3,4' fade='10'"));
    image.ModifyAttribute(UITEXT("fade='20' xtiled='true'"));
    EXPECT_EQ(image.GetDest().right, 3);
    EXPECT_EQ(image.GetFade(), 20);
    EXPECT_TRUE(image.IsTiledX());
    EXPECT_EQ(Narrow(image.GetAttributeString()), "file='a.png' dest='1,2,3,4' fade='10'");
    CImageAttribute copy(image);
    EXPECT_EQ(copy.GetFade(), 20);
    CImageAttribute assigned;
    assigned = image;
    EXPECT_TRUE(assigned.IsTiledX());
}

// The readers stop at the end given, even when the text goes on (values are not terminated there).
TEST(AttributeNumbers, ReadersStopAtTheEndOfTheValue) {
    const WCHAR text[] = UITEXT("123456,9");
    int value = 0;
    LPCWSTR stop = SkinUI::ReadAttributeInt(text, text + 3, &value);
    EXPECT_EQ(value, 123);
    EXPECT_EQ(stop, text + 3);
    DWORD hex = 0;
    stop = SkinUI::ReadAttributeUnsigned(text, text + 2, 16, &hex);
    EXPECT_EQ(hex, 0x12u);
    const WCHAR prefix[] = UITEXT("0x");
    stop = SkinUI::ReadAttributeUnsigned(prefix, prefix + 2, 16, &hex);
    EXPECT_EQ(hex, 0u); // "0" read, the "x" has no digit after it
    EXPECT_EQ(stop, prefix + 1);
    const WCHAR sign[] = UITEXT("-");
    stop = SkinUI::ReadAttributeInt(sign, sign + 1, &value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(stop, sign);
    const RECT rc = SkinUI::ParseSkinRect(text, text + 8);
    EXPECT_EQ(rc.left, 123456);
    EXPECT_EQ(rc.top, 9);
    EXPECT_EQ(rc.right, 0);
}

} // namespace
