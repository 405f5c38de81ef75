// Prints what the drawing calls produce for a spread of inputs, so the output of our layer and of
// Windows (or Wine) can be compared line by line: run with --gtest_also_run_disabled_tests
// --gtest_filter=*Probe* on both and diff.
#include "tests/gdi32/GdiTestSurface.h"

#include <cstdio>

namespace {

// Each printed row is one blend format and constant alpha. Each bracketed group in it is one
// source colour over the six destination colours, with AlphaBlend's return value in front. Raw
// pixels are printed, so a rounding difference of one in a single channel shows up in the diff.
void probe_alphablend() {
    // Besides premultiplied colours such as 0x40302010, the list holds some whose channels exceed
    // their alpha, such as 0x80FF8040 (red 0xFF over alpha 0x80). Those can push a channel past
    // 255 and show how the sum is limited.
    const uint32_t srcs[] = {0x00000000, 0x01010101, 0x40302010, 0x7F7F7F7F, 0x80808080, 0x80402000,
                             0xC8C86432, 0xFEFEFEFE, 0xFF00FF80, 0xFFFFFFFF, 0x10FF0000, 0x80FF8040};
    const uint32_t dsts[] = {0x00000000, 0xFFFFFFFF, 0xFF808080, 0x80404040, 0x12345678, 0xFF0000FF};
    const BYTE ks[] = {255, 254, 128, 127, 1, 0, 200};
    for (int format = 0; format < 2; ++format) {
        for (BYTE k : ks) {
            std::printf("AB fmt=%d k=%3d:", format, k);
            for (uint32_t s : srcs) {
                // Both surfaces are made anew for each source colour, so a blended result never
                // becomes the destination of the next blend.
                GdiSurface src(6, 1), dst(6, 1);
                src.fill(s);
                for (int i = 0; i < 6; ++i)
                    dst.at(i, 0) = dsts[i];
                // With format 0 the source's own alpha byte is ignored and k alone weights the
                // blend. With AC_SRC_ALPHA the pixel's alpha and k both apply, which is why every
                // pair is run under both.
                BLENDFUNCTION bf{AC_SRC_OVER, 0, k, BYTE(format ? AC_SRC_ALPHA : 0)};
                BOOL ok = AlphaBlend(dst.dc, 0, 0, 6, 1, src.dc, 0, 0, 6, 1, bf);
                std::printf(" %d[", ok);
                for (int i = 0; i < 6; ++i)
                    std::printf("%08x%s", dst.at(i, 0), i < 5 ? " " : "]");
            }
            std::printf("\n");
        }
    }
    // Stretching: which source pixel lands where.
    const int sizes[][2] = {{3, 7}, {7, 3}, {4, 10}, {10, 4}, {5, 8}, {8, 5}, {2, 9}, {9, 2}};
    for (auto& sz : sizes) {
        GdiSurface src(sz[0], 1), dst(sz[1], 1);
        // Each source pixel is opaque and carries its column number in the low bits. With constant
        // alpha 255 the blend is then a plain copy, so a printed ff000002 means that source column
        // 2 landed there.
        for (int i = 0; i < sz[0]; ++i)
            src.at(i, 0) = 0xFF000000u | uint32_t(i);
        BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        BOOL ok = AlphaBlend(dst.dc, 0, 0, sz[1], 1, src.dc, 0, 0, sz[0], 1, bf);
        std::printf("AB stretch %d->%d ok=%d:", sz[0], sz[1], ok);
        for (int i = 0; i < sz[1]; ++i)
            std::printf(" %x", dst.at(i, 0));
        std::printf("\n");
    }
    // Parameter checks.
    GdiSurface src(4, 4), dst(4, 4);
    // Each case departs from "ok" in one respect on two 4x4 surfaces. "srcout", for example, reads
    // columns 1 to 4 of a source that ends at column 3. The braces at the end are blend op, flags,
    // constant alpha and alpha format.
    struct {
        const char* name;
        int x, y, w, h, sx, sy, sw, sh;
        BLENDFUNCTION bf;
    } cases[] = {
        {"ok", 0, 0, 4, 4, 0, 0, 4, 4, {0, 0, 255, 1}},
        {"op1", 0, 0, 4, 4, 0, 0, 4, 4, {1, 0, 255, 1}},
        {"flags1", 0, 0, 4, 4, 0, 0, 4, 4, {0, 1, 255, 1}},
        {"fmt2", 0, 0, 4, 4, 0, 0, 4, 4, {0, 0, 255, 2}},
        {"srcout", 0, 0, 4, 4, 1, 0, 4, 4, {0, 0, 255, 1}},
        {"srcneg", 0, 0, 4, 4, -1, 0, 4, 4, {0, 0, 255, 1}},
        {"dstout", 2, 2, 4, 4, 0, 0, 4, 4, {0, 0, 255, 1}},
        {"dstneg", -2, -2, 4, 4, 0, 0, 4, 4, {0, 0, 255, 1}},
        {"w0", 0, 0, 0, 4, 0, 0, 4, 4, {0, 0, 255, 1}},
        {"sw0", 0, 0, 4, 4, 0, 0, 0, 4, {0, 0, 255, 1}},
        {"wneg", 4, 0, -4, 4, 0, 0, 4, 4, {0, 0, 255, 1}},
        {"swneg", 0, 0, 4, 4, 4, 0, -4, 4, {0, 0, 255, 1}},
    };
    for (auto& c : cases) {
        // The last error is set to a marker before each call. If 3735928559 (0xdeadbeef in
        // decimal) is printed, the call left the last error untouched, which differs from setting
        // it to 0.
        SetLastError(0xdeadbeef);
        BOOL ok = AlphaBlend(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, c.bf);
        std::printf("AB param %s: %d err=%lu\n", c.name, ok, (unsigned long)GetLastError());
    }
    SetLastError(0xdeadbeef);
    // Source (1,1)-(3,3) and destination (0,0)-(2,2) in one DC share the pixel (1,1).
    BOOL ok = AlphaBlend(dst.dc, 0, 0, 2, 2, dst.dc, 1, 1, 2, 2, BLENDFUNCTION{0, 0, 255, 1});
    std::printf("AB param overlap-same-dc: %d err=%lu\n", ok, (unsigned long)GetLastError());
    // Moving the source to (2,2) makes the two squares meet only at a corner, with no shared
    // pixel. This separates a check for real overlap from one that refuses the same DC outright.
    ok = AlphaBlend(dst.dc, 0, 0, 2, 2, dst.dc, 2, 2, 2, 2, BLENDFUNCTION{0, 0, 255, 1});
    std::printf("AB param disjoint-same-dc: %d err=%lu\n", ok, (unsigned long)GetLastError());
}

// Dumps every pixel of two-vertex gradients, so both the interpolation steps and the rounding can
// be compared.
void probe_gradient() {
    // Vertex channels are 16 bits wide with the 8-bit value in the high byte, so 0xFF00 is full
    // intensity. Values such as 0x1234 and 0x00FF have low bits set to show whether these take
    // part in the result. One case gives its vertices in reverse order, from (7,1) back to (0,0).
    struct {
        int w, h;
        ULONG mode;
        TRIVERTEX a, b;
    } cases[] = {
        {8, 1, GRADIENT_FILL_RECT_H, {0, 0, 0, 0, 0, 0}, {8, 1, 0xFF00, 0xFF00, 0xFF00, 0xFF00}},
        {5, 1, GRADIENT_FILL_RECT_H, {0, 0, 0xFF00, 0x8000, 0, 0xFF00}, {5, 1, 0, 0x8000, 0xFF00, 0xFF00}},
        {10,
         1,
         GRADIENT_FILL_RECT_H,
         {0, 0, 0x1234, 0xFFFF, 0x00FF, 0x8000},
         {10, 1, 0xABCD, 0, 0x0100, 0x0000}},
        {1, 6, GRADIENT_FILL_RECT_V, {0, 0, 0, 0, 0, 0xFF00}, {1, 6, 0xFF00, 0x6400, 0x3200, 0xFF00}},
        {7, 1, GRADIENT_FILL_RECT_H, {7, 1, 0, 0, 0, 0}, {0, 0, 0xFF00, 0xFF00, 0xFF00, 0xFF00}},
        {3, 1, GRADIENT_FILL_RECT_H, {0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {3, 1, 0, 0, 0, 0}},
        {256, 1, GRADIENT_FILL_RECT_H, {0, 0, 0, 0, 0, 0xFF00}, {256, 1, 0xFF00, 0xFF00, 0xFF00, 0xFF00}},
    };
    for (auto& c : cases) {
        // The 0x11111111 fill makes a pixel that the gradient did not reach recognisable in the
        // output.
        GdiSurface s(c.w, c.h, 0x11111111);
        TRIVERTEX v[2] = {c.a, c.b};
        // GRADIENT_RECT holds indices into the vertex array, not coordinates, so {0, 1} spans the
        // rectangle from v[0] to v[1].
        GRADIENT_RECT r{0, 1};
        BOOL ok = GradientFill(s.dc, v, 2, &r, 1, c.mode);
        std::printf("GF %dx%d mode=%lu ok=%d:", c.w, c.h, (unsigned long)c.mode, ok);
        for (int i = 0; i < c.w * c.h; ++i)
            std::printf(" %08x", s.bits[i]);
        std::printf("\n");
    }
}

void probe_stretchblt() {
    const int sizes[][2] = {{3, 7}, {7, 3}, {4, 10}, {10, 4}, {5, 8}, {8, 5}, {2, 9}, {9, 2}, {3, 5}, {5, 3}};
    for (int mode : {COLORONCOLOR, HALFTONE}) {
        for (auto& sz : sizes) {
            GdiSurface src(sz[0], 1), dst(sz[1], 1, 0xEEEEEEEE);
            // Source values are 16 apart in the low byte, so a copied pixel names its column (0x20
            // is column 2), while an averaged one can fall between two columns. The 0x80 in the
            // top byte shows what becomes of that byte in each mode.
            for (int i = 0; i < sz[0]; ++i)
                src.at(i, 0) = 0x80000000u | uint32_t(i * 16);
            // StretchBlt takes the mode from the destination DC, so it has to be set there and
            // before the call.
            SetStretchBltMode(dst.dc, mode);
            BOOL ok = StretchBlt(dst.dc, 0, 0, sz[1], 1, src.dc, 0, 0, sz[0], 1, SRCCOPY);
            std::printf("SB mode=%d %d->%d ok=%d:", mode, sz[0], sz[1], ok);
            for (int i = 0; i < sz[1]; ++i)
                std::printf(" %x", dst.at(i, 0));
            std::printf("\n");
        }
    }
    // Mirroring and source partly outside.
    GdiSurface src(4, 1), dst(6, 1, 0xEEEEEEEE);
    for (int i = 0; i < 4; ++i)
        src.at(i, 0) = 0xFF000000u | uint32_t(i);
    // A negative width runs leftwards from x=5, so the four source pixels come out reversed. The
    // destination is six wide, which leaves two columns with the 0xEE fill and shows exactly which
    // columns a mirrored blit covers.
    StretchBlt(dst.dc, 5, 0, -4, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    std::printf("SB mirror:");
    for (int i = 0; i < 6; ++i)
        std::printf(" %x", dst.at(i, 0));
    std::printf("\n");
    dst.fill(0xEEEEEEEE);
    // Reading starts at source column -1, so destination column i takes source column i-1. Columns
    // 0 and 5 have no source pixel, and the fresh fill just before shows whether they are left
    // alone or written.
    BOOL ok = BitBlt(dst.dc, 0, 0, 6, 1, src.dc, -1, 0, SRCCOPY);
    std::printf("BB srcout ok=%d:", ok);
    for (int i = 0; i < 6; ++i)
        std::printf(" %x", dst.at(i, 0));
    std::printf("\n");
}

void probe_fills() {
    GdiSurface s(4, 1, 0xAABBCCDD);
    // Three different channel values expose any mix-up of byte order: the COLORREF is 0x00302010,
    // but the same colour in a 32-bit pixel is 0x00102030.
    HBRUSH brush = CreateSolidBrush(RGB(0x10, 0x20, 0x30));
    RECT r{0, 0, 1, 1};
    FillRect(s.dc, &r, brush);
    SelectObject(s.dc, brush);
    PatBlt(s.dc, 1, 0, 1, 1, PATCOPY);
    PatBlt(s.dc, 2, 0, 1, 1, BLACKNESS);
    PatBlt(s.dc, 3, 0, 1, 1, WHITENESS);
    std::printf("FILL: %08x %08x %08x %08x\n", s.at(0, 0), s.at(1, 0), s.at(2, 0), s.at(3, 0));
    s.fill(0xAABBCCDD);
    COLORREF c = SetPixel(s.dc, 0, 0, RGB(1, 2, 3));
    // Pixel 1 still holds the fill 0xAABBCCDD. GetPixel returns a COLORREF, so red and blue trade
    // places and the top byte is dropped: 0x00DDCCBB.
    COLORREF g = GetPixel(s.dc, 1, 0);
    // The last value reads x=9 on a surface four pixels wide, to show the result for a point
    // outside the bitmap.
    std::printf("PIXEL: set=%08lx now=%08x get=%08lx out=%08lx\n", (unsigned long)c, s.at(0, 0),
                (unsigned long)g, (unsigned long)GetPixel(s.dc, 9, 0));
    // The brush must leave the DC before it is deleted, so a stock brush takes its place.
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

void probe_regions() {
    // Each case is width, height, ellipse width and ellipse height. Among them are ellipses larger
    // than the box (20x20 in 8x6), ellipses of size zero, and very small or uneven ones, where the
    // rounding of corners is most delicate.
    const int cases[][4] = {{10, 8, 4, 4},  {10, 8, 5, 5},  {12, 10, 6, 4}, {9, 9, 9, 9},
                            {8, 6, 20, 20}, {16, 12, 7, 3}, {10, 10, 2, 2}, {10, 10, 3, 3},
                            {10, 10, 1, 5}, {6, 6, 0, 0},   {20, 9, 10, 8}, {7, 11, 4, 6}};
    for (auto& c : cases) {
        HRGN rgn = CreateRoundRectRgn(1, 1, 1 + c[0], 1 + c[1], c[2], c[3]);
        RECT box;
        int type = GetRgnBox(rgn, &box);
        std::printf("RRR %dx%d e=%d,%d type=%d box=%ld,%ld,%ld,%ld:", c[0], c[1], c[2], c[3], type,
                    (long)box.left, (long)box.top, (long)box.right, (long)box.bottom);
        // The region starts at (1,1) and the scan covers two more cells than its size each way. A
        // ring of '.' therefore surrounds the shape, and a row or column too many would be seen.
        // Rows are separated by spaces.
        for (int y = 0; y < c[1] + 2; ++y) {
            std::printf(" ");
            for (int x = 0; x < c[0] + 2; ++x)
                std::printf("%c", PtInRegion(rgn, x, y) ? '#' : '.');
        }
        std::printf("\n");
        DeleteObject(rgn);
    }
}

void probe_lines() {
    // End points are offsets from the centre (8,8). None exceeds 7, so each line stays inside the
    // 17x17 surface. Shallow, steep, diagonal and opposite directions are mixed because the choice
    // of pixel on a tie can depend on direction.
    const int ends[][2] = {{7, 2}, {7, 3},  {7, 4},   {6, 3},  {2, 7},   {3, 7}, {0, 2},   {0, 3}, {1, 6},
                           {5, 5}, {-7, 2}, {-7, -3}, {2, -7}, {-3, -7}, {4, 1}, {-4, -1}, {1, 4}, {-1, -4}};
    for (auto& e : ends) {
        GdiSurface s(17, 17);
        MoveToEx(s.dc, 8, 8, nullptr);
        LineTo(s.dc, 8 + e[0], 8 + e[1]);
        std::printf("LINE %d,%d: %s\n", e[0], e[1], s.mask(0).c_str());
    }
    for (int style : {PS_DOT, PS_DASH, PS_DASHDOT}) {
        GdiSurface s(40, 1, 0x55555555);
        HPEN pen = CreatePen(style, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(s.dc, pen);
        // In the default opaque mode the gaps of a styled pen are painted in the background
        // colour, so they print as 'b'. The second pass, in transparent mode, should leave them as
        // '.'.
        SetBkColor(s.dc, RGB(0, 0, 255));
        MoveToEx(s.dc, 0, 0, nullptr);
        // LineTo leaves out its end point, so drawing to x=40 covers columns 0 to 39, the full
        // width.
        LineTo(s.dc, 40, 0);
        std::printf("STYLE %d: ", style);
        for (int i = 0; i < 40; ++i)
            std::printf("%c", s.at(i, 0) == 0x00FF0000 ? 'R' : s.at(i, 0) == 0x000000FF ? 'b' : '.');
        SetBkMode(s.dc, TRANSPARENT);
        // The surface must be refilled, or the blue gaps of the first pass would still be there in
        // the second.
        s.fill(0x55555555);
        MoveToEx(s.dc, 0, 0, nullptr);
        LineTo(s.dc, 40, 0);
        std::printf(" / ");
        for (int i = 0; i < 40; ++i)
            std::printf("%c", s.at(i, 0) == 0x00FF0000 ? 'R' : s.at(i, 0) == 0x000000FF ? 'b' : '.');
        std::printf("\n");
        // The old pen goes back first, since a pen should not be deleted while a DC has it
        // selected.
        SelectObject(s.dc, old);
        DeleteObject(pen);
    }
}

void probe_shapes() {
    // Each case is width, height and corner ellipse. An ellipse width of 0 chooses Rectangle
    // instead of RoundRect.
    const int cases[][4] = {{8, 6, 0, 0}, {10, 8, 4, 4}, {12, 10, 6, 6}, {9, 9, 9, 9}, {14, 8, 5, 3}};
    for (auto& c : cases) {
        for (int nullpen = 0; nullpen < 2; ++nullpen) {
            GdiSurface s(c[0] + 2, c[1] + 2, 0x55555555);
            HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
            HGDIOBJ ob = SelectObject(s.dc, brush);
            // The null pen draws no outline, so the second run shows how far the fill itself
            // reaches on the right and bottom edges.
            HGDIOBJ op = SelectObject(s.dc, GetStockObject(nullpen ? NULL_PEN : BLACK_PEN));
            if (c[2] == 0)
                Rectangle(s.dc, 1, 1, 1 + c[0], 1 + c[1]);
            else
                RoundRect(s.dc, 1, 1, 1 + c[0], 1 + c[1], c[2], c[3]);
            std::printf("SHAPE %dx%d e=%d,%d nullpen=%d: ", c[0], c[1], c[2], c[3], nullpen);
            for (int y = 0; y < s.height; ++y) {
                for (int x = 0; x < s.width; ++x) {
                    uint32_t v = s.at(x, y);
                    // 'K' is the black outline, 'b' the blue fill and '.' the untouched
                    // background. '?' marks any other value, which neither pen nor brush should
                    // produce.
                    std::printf("%c", v == 0 ? 'K' : v == 0x000000FF ? 'b' : v == 0x55555555 ? '.' : '?');
                }
                std::printf(" ");
            }
            std::printf("\n");
            SelectObject(s.dc, ob);
            SelectObject(s.dc, op);
            DeleteObject(brush);
        }
    }
}

// Walks one DC through a chain of clip changes. Each step starts from the clip the one before it
// left, so adding, removing or reordering a step changes the lines after it.
void probe_clip() {
    GdiSurface s(100, 80);
    RECT box;
    // The clip call is written as the second argument, so it has already run when the body asks
    // for the clip box. Steps that make no clip call pass 0 as the result.
    auto show = [&](const char* what, int result) {
        int t = GetClipBox(s.dc, &box);
        std::printf("CLIP %s: ret=%d box=%d %ld,%ld,%ld,%ld\n", what, result, t, (long)box.left,
                    (long)box.top, (long)box.right, (long)box.bottom);
    };
    show("initial", 0);
    HRGN a = CreateRectRgn(10, 10, 50, 50);
    HRGN b = CreateRectRgn(40, 40, 200, 200);
    HRGN distant = CreateRectRgn(300, 300, 400, 400);
    show("select a", SelectClipRgn(s.dc, a));
    show("and b", ExtSelectClipRgn(s.dc, b, RGN_AND));
    show("or a", ExtSelectClipRgn(s.dc, a, RGN_OR));
    // The clip is back to a here, so the xor spans 10,10 to 200,200. GetClipBox also limits the
    // answer to the 100x80 surface, giving 10,10,100,80.
    show("xor b", ExtSelectClipRgn(s.dc, b, RGN_XOR));
    show("diff a", ExtSelectClipRgn(s.dc, a, RGN_DIFF));
    show("select distant", SelectClipRgn(s.dc, distant));
    show("select null", SelectClipRgn(s.dc, nullptr));
    show("or a no clip", ExtSelectClipRgn(s.dc, a, RGN_OR));
    // Clears the clip so that the next call again starts from a DC without a clip region, a
    // different case from combining with an existing one.
    SelectClipRgn(s.dc, nullptr);
    show("diff a no clip", ExtSelectClipRgn(s.dc, a, RGN_DIFF));
    SelectClipRgn(s.dc, nullptr);
    show("and b no clip", ExtSelectClipRgn(s.dc, b, RGN_AND));
    SetLastError(0xdeadbeef);
    // A null region has a meaning only for RGN_COPY, where it removes the clip. The two calls here
    // show the refused and the accepted use.
    int r = ExtSelectClipRgn(s.dc, nullptr, RGN_AND);
    std::printf("CLIP null AND: %d err=%lu\n", r, (unsigned long)GetLastError());
    show("null copy", ExtSelectClipRgn(s.dc, nullptr, RGN_COPY));
    int saved = SaveDC(s.dc);
    show("intersect", IntersectClipRect(s.dc, 5, 6, 20, 30));
    // With the origin moved by (3,4), the same logical rectangle 5,6,20,30 becomes 8,10,23,34 in
    // device units. Cut with the earlier 5,6,20,30, that leaves 8,10,20,30, which GetClipBox
    // reports in logical units as 5,6,17,26.
    SetViewportOrgEx(s.dc, 3, 4, nullptr);
    show("viewport", 0);
    show("intersect2", IntersectClipRect(s.dc, 5, 6, 20, 30));
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn copies the clip into an existing region and uses device units, so this box
    // differs from the one just printed by the viewport offset.
    int gr = GetClipRgn(s.dc, got);
    int gt = GetRgnBox(got, &box);
    std::printf("CLIP getcliprgn: %d type=%d %ld,%ld,%ld,%ld\n", gr, gt, (long)box.left, (long)box.top,
                (long)box.right, (long)box.bottom);
    // Brings back both the viewport origin and the clip. No clip region was set when the state was
    // saved, so the GetClipRgn after it should return 0.
    BOOL rest = RestoreDC(s.dc, saved);
    show("restored", rest);
    std::printf("CLIP getcliprgn after restore: %d\n", GetClipRgn(s.dc, got));
    std::printf("CLIP restore bad: %d %d\n", RestoreDC(s.dc, 5), RestoreDC(s.dc, -1));
    // For a region, SelectObject sets the clip and returns the region type instead of an old
    // handle, hence the print as a number.
    HGDIOBJ sel = SelectObject(s.dc, a);
    std::printf("CLIP selectobject rgn: %ld\n", (long)(intptr_t)sel);
    SelectClipRgn(s.dc, nullptr);
    // The DC works on its own copy of a clip region, so these handles remained the caller's to
    // delete.
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(distant);
    DeleteObject(got);

    HRGN x = CreateRectRgn(0, 0, 10, 10), y = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    // Relies on the five modes having consecutive values from RGN_AND to RGN_COPY. The squares
    // overlap in 5,5,10,10, which is the box for AND, while DIFF keeps an L shape whose box is
    // still 0,0,10,10.
    for (int mode = RGN_AND; mode <= RGN_COPY; ++mode) {
        int t = CombineRgn(d, x, y, mode);
        GetRgnBox(d, &box);
        std::printf("COMBINE %d: %d %ld,%ld,%ld,%ld\n", mode, t, (long)box.left, (long)box.top,
                    (long)box.right, (long)box.bottom);
    }
    SetLastError(0xdeadbeef);
    std::printf("COMBINE bad mode: %d err=%lu\n", CombineRgn(d, x, y, 9), (unsigned long)GetLastError());
    HRGN e = CreateRectRgn(20, 20, 30, 30);
    std::printf("COMBINE empty: %d\n", CombineRgn(d, x, e, RGN_AND));
    DeleteObject(e);
    HRGN sw = CreateRectRgn(10, 10, 0, 0);
    std::printf("RECTRGN swapped: %d\n", GetRgnBox(sw, &box));
    DeleteObject(sw);
    // The box was filled in by the GetRgnBox call above, so it can be printed after the region is
    // gone.
    std::printf("RECTRGN swapped box: %ld,%ld,%ld,%ld\n", (long)box.left, (long)box.top, (long)box.right,
                (long)box.bottom);
    DeleteObject(x);
    DeleteObject(y);
    DeleteObject(d);
}

void probe_objects() {
    SetLastError(0xdeadbeef);
    std::printf("OBJ delete null: %d err=%lu\n", DeleteObject(nullptr), (unsigned long)GetLastError());
    SetLastError(0xdeadbeef);
    std::printf("OBJ type null: %lu err=%lu\n", (unsigned long)GetObjectType(nullptr),
                (unsigned long)GetLastError());
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    DeleteObject(b);
    SetLastError(0xdeadbeef);
    std::printf("OBJ delete stale: %d err=%lu\n", DeleteObject(b), (unsigned long)GetLastError());
    SetLastError(0xdeadbeef);
    std::printf("OBJ select null dc: %p err=%lu\n", (void*)SelectObject(nullptr, GetStockObject(BLACK_BRUSH)),
                (unsigned long)GetLastError());
    HDC dc = CreateCompatibleDC(nullptr);
    SetLastError(0xdeadbeef);
    std::printf("OBJ select null obj: %p err=%lu\n", (void*)SelectObject(dc, nullptr),
                (unsigned long)GetLastError());
    BITMAP bm{};
    // A new memory DC already has a bitmap selected, a monochrome one of 1x1, and this reads its
    // description.
    HGDIOBJ cur = GetCurrentObject(dc, OBJ_BITMAP);
    int n = GetObjectW(cur, sizeof bm, &bm);
    std::printf("OBJ default bitmap: n=%d %ldx%ld bpp=%d wb=%ld type=%lu\n", n, (long)bm.bmWidth,
                (long)bm.bmHeight, bm.bmBitsPixel, (long)bm.bmWidthBytes, (unsigned long)GetObjectType(dc));
    // Compatibility follows the bitmap selected in the DC, so this one comes out monochrome. The
    // same call on the surface's DC further down gives the depth of its DIB.
    HBITMAP comp = CreateCompatibleBitmap(dc, 5, 3);
    GetObjectW(comp, sizeof bm, &bm);
    std::printf("OBJ compatible of memdc: bpp=%d\n", bm.bmBitsPixel);
    GdiSurface s(3, 2);
    DIBSECTION ds{};
    // GetObjectW answers by buffer size: a null buffer asks for the size needed, a BITMAP gets the
    // basic part, and a DIBSECTION also gets the header that the next print uses.
    std::printf("OBJ dib sizes: %d %d %d\n", GetObjectW(s.bitmap, 0, nullptr),
                GetObjectW(s.bitmap, sizeof bm, &bm), GetObjectW(s.bitmap, sizeof ds, &ds));
    std::printf("OBJ dib: %ldx%ld wb=%ld bits=%d h=%ld\n", (long)ds.dsBm.bmWidth, (long)ds.dsBm.bmHeight,
                (long)ds.dsBm.bmWidthBytes, ds.dsBm.bmBits == s.bits, (long)ds.dsBmih.biHeight);
    HBITMAP comp2 = CreateCompatibleBitmap(s.dc, 5, 3);
    GetObjectW(comp2, sizeof bm, &bm);
    std::printf("OBJ compatible of dib dc: bpp=%d\n", bm.bmBitsPixel);
    // The bitmap is still selected in the surface's DC, and a bitmap can be in only one DC at a
    // time, so a null result is expected.
    std::printf("OBJ select bitmap in two dcs: %p\n", (void*)SelectObject(dc, s.bitmap));
    std::printf("OBJ delete selected bitmap: %d type-after=%lu\n", DeleteObject(s.bitmap),
                (unsigned long)GetObjectType(s.bitmap));
    std::printf("OBJ caps: %d %d\n", GetDeviceCaps(s.dc, LOGPIXELSY), GetDeviceCaps(s.dc, BITSPIXEL));
    std::printf("OBJ stock delete: %d\n", DeleteObject(GetStockObject(BLACK_BRUSH)));
    HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    std::printf("OBJ pen: n=%d style=%u w=%ld c=%lx\n", GetObjectW(pen, sizeof lp, &lp), lp.lopnStyle,
                (long)lp.lopnWidth.x, (unsigned long)lp.lopnColor);
    DeleteObject(pen);
    DeleteObject(comp);
    DeleteObject(comp2);
    DeleteDC(dc);
}

} // namespace

// Prints each region as one run of columns per row, which keeps a sweep over many corner sizes
// compact enough to compare.
void probe_round_regions() {
    const int sizes[][2] = {{12, 10}, {10, 12}, {9, 7}, {7, 9}, {16, 16},
                            {5, 5},   {3, 3},   {2, 2}, {1, 1}, {15, 6}};
    // Every width is paired with every height: 10 sizes times 17 times 17 gives 2890 lines. The
    // values go past the largest box and include a negative one.
    const int es[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 17, 20, -4};
    for (auto& sz : sizes)
        for (int ew : es)
            for (int eh : es) {
                // The unequal offsets 2 and 3 would reveal x and y being swapped. The scan reaches
                // beyond the region on all sides.
                HRGN rgn = CreateRoundRectRgn(2, 3, 2 + sz[0], 3 + sz[1], ew, eh);
                std::printf("RR %d %d %d %d:", sz[0], sz[1], ew, eh);
                for (int y = 0; y < sz[1] + 6; ++y) {
                    int first = -1, last = -1, count = 0;
                    for (int x = 0; x < sz[0] + 6; ++x)
                        if (PtInRegion(rgn, x, y)) {
                            if (first < 0)
                                first = x;
                            last = x;
                            count++;
                        }
                    // A row without gaps has as many hits as its span. Columns 4, 5 and 7 give 3
                    // hits but a span of 4, so the row is marked, as first and last alone would
                    // hide the gap.
                    if (count && count != last - first + 1)
                        std::printf(" HOLE");
                    // The end is printed exclusive, like a RECT's right edge: columns 4 to 7
                    // appear as 4-8. Rows with no hit print nothing.
                    if (count)
                        std::printf(" %d:%d-%d", y, first, last + 1);
                }
                std::printf("\n");
                DeleteObject(rgn);
            }
}

// Evaluates the expression once and reads the last error in the next statement, before printf can
// disturb it. The cast through intptr_t lets handles, BOOLs and counts share one format, and the
// expression's own text is the label.
#define ERRPROBE(expr)                                                                                       \
    do {                                                                                                     \
        SetLastError(0xdeadbeef);                                                                            \
        long long r_ = (long long)(intptr_t)(expr);                                                          \
        unsigned long e_ = (unsigned long)GetLastError();                                                    \
        std::printf("ERR %s -> %lld err=%lu\n", #expr, r_, e_);                                              \
    } while (0)

void probe_errors() {
    HBRUSH stale = CreateSolidBrush(0);
    DeleteObject(stale);
    HDC dc = CreateCompatibleDC(nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    RECT r{0, 0, 1, 1};
    BITMAP bm;
    ERRPROBE(DeleteObject(nullptr));
    ERRPROBE(DeleteObject(stale));
    ERRPROBE(GetObjectType(nullptr));
    ERRPROBE(GetObjectType(stale));
    ERRPROBE(SelectObject(nullptr, GetStockObject(BLACK_BRUSH)));
    ERRPROBE(SelectObject(dc, nullptr));
    ERRPROBE(SelectObject(dc, stale));
    ERRPROBE(GetObjectW(nullptr, sizeof bm, &bm));
    ERRPROBE(GetObjectW(stale, sizeof bm, &bm));
    ERRPROBE(CombineRgn(rgn, rgn, rgn, 9));
    ERRPROBE(CombineRgn(nullptr, rgn, rgn, RGN_OR));
    // Passes a deleted brush as a DC, so the handle is both dead and of the wrong kind.
    ERRPROBE(CreateCompatibleDC((HDC)stale));
    ERRPROBE(DeleteDC(nullptr));
    ERRPROBE(GetClipBox(nullptr, &r));
    ERRPROBE(SelectClipRgn(nullptr, rgn));
    ERRPROBE(SelectClipRgn(dc, (HRGN)stale));
    ERRPROBE(ExtSelectClipRgn(dc, rgn, 9));
    ERRPROBE(FillRect(nullptr, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)));
    ERRPROBE(FillRect(dc, &r, nullptr));
    ERRPROBE(BitBlt(nullptr, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    ERRPROBE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    ERRPROBE(SetTextColor(nullptr, 0));
    ERRPROBE(SaveDC(nullptr));
    // No SaveDC has succeeded on this DC, so level 3 does not exist.
    ERRPROBE(RestoreDC(dc, 3));
    ERRPROBE(GetRgnBox(nullptr, &r));
    ERRPROBE(CreateCompatibleBitmap(nullptr, 1, 1));
    ERRPROBE(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0));
    ERRPROBE(GradientFill(nullptr, nullptr, 0, nullptr, 0, 0));
    ERRPROBE(AlphaBlend(nullptr, 0, 0, 1, 1, dc, 0, 0, 1, 1, BLENDFUNCTION{0, 0, 255, 1}));
    // Source and destination share the pixel (0,0), and the 2x2 source is also larger than the 1x1
    // bitmap a new memory DC starts with.
    ERRPROBE(AlphaBlend(dc, 0, 0, 1, 1, dc, 0, 0, 2, 2, BLENDFUNCTION{0, 0, 255, 0}));
    ERRPROBE(GetDeviceCaps(nullptr, LOGPIXELSY));
    // 7 is neither TRANSPARENT nor OPAQUE, and the stretch mode 0 on the next line lies below the
    // first valid mode.
    ERRPROBE(SetBkMode(dc, 7));
    ERRPROBE(SetStretchBltMode(dc, 0));
    HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    ERRPROBE(GetObjectW(pen, sizeof lp, &lp));
    std::printf("PEN style=%u w=%ld c=%lx\n", lp.lopnStyle, (long)lp.lopnWidth.x,
                (unsigned long)lp.lopnColor);
    ERRPROBE(GetObjectW(pen, 0, nullptr));
    DeleteObject(pen);
    GdiSurface s(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    ERRPROBE(SelectObject(other, s.bitmap));
    ERRPROBE(DeleteObject(s.bitmap));
    // Must follow the delete: it shows whether the handle of a bitmap that was still selected
    // outlives the call.
    ERRPROBE(GetObjectType(s.bitmap));
    DeleteDC(other);
    DeleteObject(rgn);
    DeleteDC(dc);
}

// Like the other two tests here, it asserts nothing and so passes whatever is printed; only the
// comparison of two outputs tells anything.
TEST(Probe, DISABLED_Errors) {
    probe_errors();
}

TEST(Probe, DISABLED_RoundRegions) {
    probe_round_regions();
}

// Leaves out the error and round-region probes, which have tests of their own. Each probe makes
// its own surfaces, so the order matters only for lining up the two outputs.
TEST(Probe, DISABLED_DumpAll) {
    probe_alphablend();
    probe_gradient();
    probe_stretchblt();
    probe_fills();
    probe_regions();
    probe_lines();
    probe_shapes();
    probe_clip();
    probe_objects();
}
