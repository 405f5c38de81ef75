// The Win32 rectangle calls and CUIRect, CSize, CPoint on top of them. Runs on our layer and, as a Windows
// program, under Wine: the expectations are Windows' behaviour.
#include "engine/core/StringOrId.h"
#include "engine/core/UIRect.h"

#include <gtest/gtest.h>

#include <string>

using SkinUI::CPoint;
using SkinUI::CSize;
using SkinUI::CUIRect;

namespace {

// The sides stand in RECT order, so a table row can be written as four bare numbers.
struct R {
    LONG l, t, r, b;
};

RECT Make(R r) {
    return RECT{r.l, r.t, r.r, r.b};
}

// Comparing the sides as one text makes a failure print all four numbers at once.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The two BOOL fields are the expected return values. The rectangles are what the destination must
// hold afterwards, also when the call returns FALSE.
struct SetOpCase {
    const char* name;
    R a, b;
    BOOL intersects;
    R intersection;
    BOOL unionNonEmpty;
    R unionRect;
};

// Right and bottom edges lie outside a rectangle, so two that touch at x = 10 do not intersect.
// The union is the bounding box, but an empty or inverted operand adds nothing to it: with one
// such operand the result is the other rectangle, with two it is all zeros.
const SetOpCase setOpCases[] = {
    {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}, TRUE, {0, 0, 20, 20}},
    {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}, TRUE, {0, 0, 10, 10}},
    {"disjoint", {0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 30, 30}},
    {"touching edge", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 20, 10}},
    {"first empty", {5, 5, 5, 50}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 10, 10}},
    {"second inverted", {0, 0, 10, 10}, {8, 8, 2, 2}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 10, 10}},
    {"both empty", {1, 1, 1, 1}, {3, 4, 2, 9}, FALSE, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}},
    {"negative coordinates",
     {-10, -10, 0, 0},
     {-5, -20, 5, -5},
     TRUE,
     {-5, -10, 0, -5},
     TRUE,
     {-10, -20, 5, 0}},
};

class RectSetOps : public testing::TestWithParam<SetOpCase> {};

} // namespace

TEST_P(RectSetOps, IntersectAndUnion) {
    const SetOpCase& c = GetParam();
    const RECT a = Make(c.a), b = Make(c.b);
    // The 99s would show through if a call returned FALSE without clearing its destination.
    RECT out = {99, 99, 99, 99};
    EXPECT_EQ(IntersectRect(&out, &a, &b), c.intersects);
    EXPECT_EQ(Text(out), Text(Make(c.intersection)));
    out = {99, 99, 99, 99};
    EXPECT_EQ(UnionRect(&out, &a, &b), c.unionNonEmpty);
    EXPECT_EQ(Text(out), Text(Make(c.unionRect)));

    // In place, as CUIRect uses them.
    RECT inPlace = a;
    // The destination is also the first source here and the second source in the union below, so a
    // side written too early would spoil the sides still to be computed.
    IntersectRect(&inPlace, &inPlace, &b);
    EXPECT_EQ(Text(inPlace), Text(Make(c.intersection)));
    inPlace = b;
    UnionRect(&inPlace, &a, &inPlace);
    EXPECT_EQ(Text(inPlace), Text(Make(c.unionRect)));

    CUIRect r(a);
    EXPECT_EQ(r.Intersect(b), c.intersects == TRUE);
    EXPECT_EQ(Text(r), Text(Make(c.intersection)));
    // Both methods change the object they are called on, so the union needs a new copy of a.
    CUIRect u(a);
    EXPECT_EQ(u.Union(b), c.unionNonEmpty == TRUE);
    EXPECT_EQ(Text(u), Text(Make(c.unionRect)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RectSetOps, testing::ValuesIn(setOpCases),
                         [](const testing::TestParamInfo<SetOpCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "touching edge" becomes touching_edge.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

// The result has to be a single rectangle, so a cut happens only when b spans a's full width or
// height and reaches one of its edges. Taking x 5 to 20 from 0 to 10 leaves 0 to 5, but taking the
// strip 3 to 6 would leave two pieces, so the source comes back whole.
TEST(Rect, SubtractRect_CutsOnlyWhenASideIsFullyCovered) {
    struct Case {
        R a, b;
        BOOL result;
        R expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, -1, 20, 11}, TRUE, {0, 0, 5, 10}},   // right part covered
        {{0, 0, 10, 10}, {-5, 0, 3, 10}, TRUE, {3, 0, 10, 10}},   // left part covered
        {{0, 0, 10, 10}, {0, 6, 10, 30}, TRUE, {0, 0, 10, 6}},    // bottom part covered
        {{0, 0, 10, 10}, {-1, -1, 11, 4}, TRUE, {0, 4, 10, 10}},  // top part covered
        {{0, 0, 10, 10}, {3, 3, 6, 6}, TRUE, {0, 0, 10, 10}},     // hole: unchanged
        {{0, 0, 10, 10}, {3, 0, 6, 10}, TRUE, {0, 0, 10, 10}},    // middle strip: unchanged
        {{0, 0, 10, 10}, {20, 20, 30, 30}, TRUE, {0, 0, 10, 10}}, // disjoint: unchanged
        {{0, 0, 10, 10}, {-1, -1, 11, 11}, FALSE, {0, 0, 0, 0}},  // fully covered
        {{5, 5, 5, 9}, {0, 0, 1, 1}, FALSE, {0, 0, 0, 0}},        // empty source
    };
    for (const auto& c : cases) {
        const RECT a = Make(c.a), b = Make(c.b);
        RECT out = {99, 99, 99, 99};
        // The rows have no names, so the operands are printed to tell which one failed.
        EXPECT_EQ(SubtractRect(&out, &a, &b), c.result) << Text(a) << " - " << Text(b);
        EXPECT_EQ(Text(out), Text(Make(c.expected))) << Text(a) << " - " << Text(b);
    }
}

TEST(Rect, PointAndEmptinessTests) {
    // Left and top belong to the rectangle, right and bottom do not: 9,4 is the last point inside
    // a 10 by 5 one.
    const RECT r = {0, 0, 10, 5};
    EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
    EXPECT_TRUE(PtInRect(&r, POINT{9, 4}));
    EXPECT_FALSE(PtInRect(&r, POINT{10, 4}));
    EXPECT_FALSE(PtInRect(&r, POINT{9, 5}));
    EXPECT_FALSE(PtInRect(&r, POINT{-1, 0}));

    // One bad direction is enough to be empty: zeroWidth is still 5 high, and inverted is turned
    // over only vertically.
    const RECT zeroWidth = {3, 0, 3, 5}, inverted = {0, 5, 10, 0}, normal = {0, 0, 1, 1};
    EXPECT_TRUE(IsRectEmpty(&zeroWidth));
    EXPECT_TRUE(IsRectEmpty(&inverted));
    EXPECT_FALSE(IsRectEmpty(&normal));
    EXPECT_TRUE(IsRectEmpty(nullptr));

    RECT a, b;
    EXPECT_TRUE(SetRect(&a, 1, 2, 3, 4));
    EXPECT_TRUE(CopyRect(&b, &a));
    EXPECT_TRUE(EqualRect(&a, &b));
    b.bottom = 5;
    EXPECT_FALSE(EqualRect(&a, &b));
    EXPECT_TRUE(SetRectEmpty(&a));
    EXPECT_EQ(Text(a), "0,0,0,0");
}

TEST(Rect, NullArguments_FailQuietly_MissingSourcesOfUnionAndSubtractCountAsEmpty) {
    const RECT r = {0, 0, 1, 1};
    // A marker value: if it is still there after the failing calls, none of them has set the last
    // error.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(SetRectEmpty(nullptr));
    EXPECT_FALSE(CopyRect(nullptr, &r));
    EXPECT_FALSE(EqualRect(nullptr, &r));
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
    EXPECT_FALSE(IntersectRect(nullptr, &r, &r));
    EXPECT_FALSE(UnionRect(nullptr, &r, &r));
    EXPECT_FALSE(SubtractRect(nullptr, &r, &r));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);

    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to this plain function pointer. Each one
        // decides which argument is null and receives the valid rectangle r as src.
        BOOL (*call)(RECT* dst, const RECT* src);
        BOOL result;
        const char* dst;
    } cases[] = {
        {"CopyRect(dst, null)", [](RECT* d, const RECT*) { return CopyRect(d, nullptr); }, FALSE, "5,5,9,9"},
        {"IntersectRect(dst, null, r)", [](RECT* d, const RECT* s) { return IntersectRect(d, nullptr, s); },
         FALSE, "5,5,9,9"},
        {"IntersectRect(dst, r, null)", [](RECT* d, const RECT* s) { return IntersectRect(d, s, nullptr); },
         FALSE, "5,5,9,9"},
        {"UnionRect(dst, r, null)", [](RECT* d, const RECT* s) { return UnionRect(d, s, nullptr); }, TRUE,
         "0,0,1,1"},
        {"UnionRect(dst, null, r)", [](RECT* d, const RECT* s) { return UnionRect(d, nullptr, s); }, TRUE,
         "0,0,1,1"},
        {"UnionRect(dst, null, null)", [](RECT* d, const RECT*) { return UnionRect(d, nullptr, nullptr); },
         FALSE, "0,0,0,0"},
        {"SubtractRect(dst, null, r)", [](RECT* d, const RECT* s) { return SubtractRect(d, nullptr, s); },
         FALSE, "0,0,0,0"},
        {"SubtractRect(dst, r, null)", [](RECT* d, const RECT* s) { return SubtractRect(d, s, nullptr); },
         TRUE, "0,0,1,1"},
    };
    for (const auto& c : cases) {
        // These starting values tell an untouched destination from a cleared one: CopyRect and
        // IntersectRect must leave 5,5,9,9 when a source is null, while UnionRect and SubtractRect
        // write a result.
        RECT dst = {5, 5, 9, 9};
        EXPECT_EQ(c.call(&dst, &r), c.result) << c.name;
        EXPECT_EQ(Text(dst), c.dst) << c.name;
    }
    EXPECT_TRUE(IsRectEmpty(nullptr));
}

TEST(Rect, OffsetAndInflate_WrapAt32Bits) {
    // 2147483646 + 5 is 2147483651, which wraps by 2^32 to -2147483645.
    RECT r = {0x7FFFFFFE, 0, 0x7FFFFFFF, 1};
    EXPECT_TRUE(OffsetRect(&r, 5, 0));
    EXPECT_EQ(Text(r), "-2147483645,0,-2147483644,1");
    // The top moves up by 2 from -2147483647 and wraps round to 2147483647, while the bottom
    // becomes 1 + 2 = 3.
    RECT s = {0, -0x7FFFFFFF, 1, 1};
    EXPECT_TRUE(InflateRect(&s, 0, 2));
    EXPECT_EQ(Text(s), "0,2147483647,1,3");
}

TEST(UIRect, OffsetInflateDeflate_EvenWhenEmpty) {
    CUIRect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Offset(-5, 5));
    EXPECT_EQ(Text(r), "5,25,25,45");
    // Each side moves outwards by the full amount, so the width grows by 4 and the height by 6:
    // left 5 - 2 = 3, right 25 + 2 = 27.
    EXPECT_TRUE(r.Inflate(2, 3));
    EXPECT_EQ(Text(r), "3,22,27,48");
    EXPECT_TRUE(r.Deflate(2, 3));
    EXPECT_EQ(Text(r), "5,25,25,45");
    CUIRect empty;
    EXPECT_TRUE(empty.Offset(1, 1));
    EXPECT_TRUE(empty.Deflate(5, 5)); // becomes inverted; Win32 does not care
    // Deflating moves left and top from 1 to 6, right and bottom from 1 to -4, past each other.
    EXPECT_EQ(Text(empty), "6,6,-4,-4");
}

TEST(UIRect, JoinResetOffsetNormalizeAndSizes) {
    CUIRect r(10, 10, 20, 20);
    r.Join(RECT{0, 0, 0, 0}); // an empty rectangle is not ignored
    EXPECT_EQ(Text(r), "0,0,20,20");
    // Join takes the smaller left and top and the larger right and bottom. Here only the top (-5)
    // and the right (30) change.
    r.Join(RECT{5, -5, 30, 15});
    EXPECT_EQ(Text(r), "0,-5,30,20");
    EXPECT_EQ(r.GetWidth(), 30);
    EXPECT_EQ(r.GetHeight(), 25);

    CUIRect moved(7, 8, 17, 10);
    // The top left corner goes to 0,0 and the size stays: 17 - 7 = 10 wide, 10 - 8 = 2 high.
    moved.ResetOffset();
    EXPECT_EQ(Text(moved), "0,0,10,2");

    CUIRect inverted(10, 20, 0, 5);
    // Each pair that is out of order is swapped: 10 and 0 across, 20 and 5 down.
    inverted.Normalize();
    EXPECT_EQ(Text(inverted), "0,5,10,20");

    EXPECT_FALSE(inverted.IsNull());
    inverted.Empty();
    EXPECT_TRUE(inverted.IsNull());
    EXPECT_TRUE(CUIRect().IsNull());
    // IsNull asks for four zeros, not for an empty area: this rectangle has no width but is not
    // null.
    EXPECT_FALSE(CUIRect(0, 0, 0, 1).IsNull());

    const CSize fromRect(RECT{2, 3, 12, 8});
    EXPECT_EQ(fromRect.cx, 10);
    EXPECT_EQ(fromRect.cy, 5);
    const CSize plain(4, 5);
    // The cast makes this build a CSize from a plain SIZE instead of copying a CSize.
    EXPECT_EQ(CSize(static_cast<const SIZE&>(plain)).cy, 5);
    EXPECT_EQ(CSize().cx, 0);
}

TEST(UIRect, PointFromPackedMessageCoordinates) {
    // x is the low word and y the high word, both read as signed 16-bit numbers. Without the sign,
    // -5 would come back as 65531.
    const CPoint p(MAKELPARAM(-5, 300));
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 300);
    const CPoint q(static_cast<LPARAM>(0x8000FFFF));
    EXPECT_EQ(q.x, -1);
    EXPECT_EQ(q.y, -32768);
    EXPECT_EQ(CPoint(3, 4).y, 4);
    EXPECT_EQ(CPoint(POINT{7, 8}).x, 7);
    EXPECT_EQ(CPoint().x, 0);
}

TEST(StringOrId, TextOrIntegerResource) {
    const WCHAR* name = UITEXT("skin");
    // This compares addresses: the text pointer is kept as given.
    EXPECT_EQ(SkinUI::STRINGorID(name).m_lpstr, name);
    // Only the low 16 bits of a number are kept, so 0x10082 becomes 0x82. IS_INTRESOURCE needs the
    // higher bits to be zero.
    const SkinUI::STRINGorID id(0x10082u);
    EXPECT_TRUE(IS_INTRESOURCE(id.m_lpstr));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(id.m_lpstr), 0x82u);
}
