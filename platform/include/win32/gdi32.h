// The gdi32 part of our Win32 subset (with the msimg32 calls and the drawing calls that live in user32 on
// Windows, such as FillRect): declarations of the calls, constants and records the engine uses.
#pragma once
#include "win32/types.h"
#include "win32/gdi32_text.h"

// --- Object types (GetObjectType) ---
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// --- Stock objects ---
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
// Both names expand to index 5, so a switch over stock indices can have a case for one of them but
// not for the two together.
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
// The numbering jumps from 8 to 10. A table indexed directly by these values needs a slot for the
// unused 9.
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// --- Failure values ---
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)
// With a 64-bit long this literal is the positive number 4294967295, so comparing it with an int
// that holds -1 gives false. Compare it with a DWORD result instead.
#define GDI_ERROR 0xFFFFFFFFL
// A COLORREF made from three 8-bit channels has a zero top byte, so no real colour, white
// (0x00FFFFFF) included, equals this value.
#define CLR_INVALID 0xFFFFFFFF

// --- Raster operations ---
#define SRCCOPY 0x00CC0020
// Bits 16 to 23 are the operation worked out on pattern 0xF0, source 0xCC and destination 0xAA.
// Here source OR destination is 0xCC | 0xAA = 0xEE.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
// The destination is inverted before the AND: 0xCC & 0x55 = 0x44.
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
// This one needs pattern, source and destination together: 0xF0 | 0x33 | 0xAA = 0xFB, where 0x33
// is the inverted source.
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
// The result 0x55 is just the inverted destination, so neither a source DC nor the selected brush
// affects it.
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// This and CAPTUREBLT are flag bits ORed onto an operation. SRCCOPY with CAPTUREBLT is 0x40CC0020,
// so strip the flags before comparing a rop with a plain code.
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000

// --- Binary raster operations (SetROP2) ---
#define R2_BLACK 1
#define R2_NOT 6
// A ROP2 code is one more than its truth table, with pen as binary 1100 and destination as 1010.
// XOR gives 0110, which is 6, hence 7; copying the pen gives 1100, which is 12, hence 13.
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16

// --- Stretch modes ---
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
// These are second spellings of the four modes above, so a mode read back from a DC cannot tell
// which name was used to set it.
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// --- Background modes ---
#define TRANSPARENT 1
#define OPAQUE 2

// --- Region results and combine modes ---
#define ERROR 0
// An empty region is a successful, non-zero result. Test for emptiness with == NULLREGION, because
// !result is true for ERROR alone.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
// The macro expands where it is used, so it follows whatever ERROR means at that point. Another
// header that redefines ERROR changes RGN_ERROR as well.
#define RGN_ERROR ERROR
// The combine modes share their small integers with the region results above, and both travel as
// int, so the compiler will not notice a mix-up.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// --- Brushes, pens ---
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
// Keeps the low four bits, which hold the line style: 0x00010001 & 0x0F = 1, PS_DASH. Mask before
// comparing a style that may carry other pen bits.
#define PS_STYLE_MASK 0x0000000F

// --- Bitmaps ---
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// --- Device capabilities ---
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
// Colour depth is BITSPIXEL times PLANES, so a 32-bit display with one plane gives 32.
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
// Pixels per logical inch, the factor for turning points into pixels: 9 points at 96 is 9 * 96 /
// 72 = 12 pixels.
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SHADEBLENDCAPS 120

// --- Gradient fill ---
#define GRADIENT_FILL_RECT_H 0x00000000
// The horizontal mode is 0, so it cannot be found with a bit test; compare the whole mode value.
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included. A 24-bit DIB row of 5 pixels has 15 bytes
    // of colour but takes 16, so step rows by this and not by the width.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagBITMAPINFOHEADER {
    // Must be set to sizeof(BITMAPINFOHEADER), 40 bytes, before the header is handed to a call; it
    // tells which header layout follows.
    DWORD biSize;
    LONG biWidth;
    // The sign gives the row order: positive stores the bottom row first, negative the top row
    // first. -20 means 20 rows from the top down, so take the absolute value for sizes.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Zero stands for the full palette of the bit depth, 256 entries at 8 bits, not for an absent
    // one.
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// Blue comes first in memory, the reverse of COLORREF, whose low byte is red. Copying one onto the
// other swaps red and blue.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The array really runs on past its declared length. An 8-bit image with a full palette needs
    // 40 + 256 * 4 = 1064 bytes, so a plain BITMAPINFO variable is too small for it.
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

// Starts with a BITMAP, so a caller that asks for just sizeof(BITMAP) bytes still reads a valid
// prefix.
typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // Depends on lbStyle: a hatch index for BS_HATCHED, a bitmap handle for BS_PATTERN. It is
    // pointer-sized so that the handle fits.
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGPEN {
    UINT lopnStyle;
    // Just the x member carries the pen width; y is ignored.
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

// Channels span 16 bits, so an 8-bit value goes in the high byte: 0x80 becomes 0x8000. Stored
// unshifted it would come out nearly black.
typedef USHORT COLOR16;
typedef struct _TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
} TRIVERTEX, *PTRIVERTEX, *LPTRIVERTEX;

typedef struct _GRADIENT_RECT {
    // An index into the vertex array passed to GradientFill, not a coordinate, so it has to be
    // below vertexCount.
    ULONG UpperLeft;
    ULONG LowerRight;
} GRADIENT_RECT, *PGRADIENT_RECT, *LPGRADIENT_RECT;

typedef struct _GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
} GRADIENT_TRIANGLE, *PGRADIENT_TRIANGLE;

// --- Objects ---
HGDIOBJ WINAPI GetStockObject(int index);
// Returns the object that was selected before. Keep it and select it back before deleting your own
// object or the DC.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
int WINAPI GetObjectW(HANDLE object, int size, LPVOID buffer);
int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer);
DWORD WINAPI GetObjectType(HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);

// --- Device contexts ---
HDC WINAPI CreateCompatibleDC(HDC dc);
HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode);
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI SaveDC(HDC dc);
// A negative number counts back from the latest save, so -1 undoes the last SaveDC; a positive one
// is a value SaveDC returned.
BOOL WINAPI RestoreDC(HDC dc, int saved);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC dc);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
int WINAPI SetStretchBltMode(HDC dc, int mode);
int WINAPI GetStretchBltMode(HDC dc);
int WINAPI SetROP2(HDC dc, int rop2);
int WINAPI GetROP2(HDC dc);
int WINAPI GetDeviceCaps(HDC dc, int index);
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
COLORREF WINAPI SetDCBrushColor(HDC dc, COLORREF color);
COLORREF WINAPI SetDCPenColor(HDC dc, COLORREF color);
// Call this before touching the pixels of a DIB section directly, since drawing calls may still be
// batched.
BOOL WINAPI GdiFlush();

// --- Bitmaps ---
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage);
int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);

// --- Blits (AlphaBlend and GradientFill are msimg32's) ---
BOOL WINAPI BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL WINAPI StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop);
BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// With per-pixel alpha the source colours must already be multiplied by alpha: white at alpha 128
// is stored as 128 in all four channels.
BOOL WINAPI AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, BLENDFUNCTION blend);
// The untyped mesh array must match the mode: GRADIENT_TRIANGLE records for the triangle mode,
// GRADIENT_RECT for the other two.
BOOL WINAPI GradientFill(HDC dc, PTRIVERTEX vertices, ULONG vertexCount, PVOID meshes, ULONG meshCount,
                         ULONG mode);

// --- Brushes, pens and shapes (FillRect, FrameRect and GetSysColorBrush are user32's) ---
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL WINAPI LineTo(HDC dc, int x, int y);
BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT pos);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
// Width and height are the full axes of the corner ellipse, so 8 gives a corner radius of 4.
BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);

// --- Regions and clipping ---
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
// The destination must be an existing region, whose old contents are replaced. RGN_COPY uses the
// first source and ignores the second.
int WINAPI CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int WINAPI OffsetRgn(HRGN region, int dx, int dy);
int WINAPI GetRgnBox(HRGN region, LPRECT box);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);
BOOL WINAPI RectInRegion(HRGN region, const RECT* rect);
BOOL WINAPI EqualRgn(HRGN a, HRGN b);
BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush);
int WINAPI SelectClipRgn(HDC dc, HRGN region);
int WINAPI ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int WINAPI GetClipBox(HDC dc, LPRECT box);
// Answers 1 for a clip region, 0 for none and -1 for failure, unlike its neighbours, which return
// region kinds.
int WINAPI GetClipRgn(HDC dc, HRGN region);
int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI PtVisible(HDC dc, int x, int y);
BOOL WINAPI RectVisible(HDC dc, const RECT* rect);
