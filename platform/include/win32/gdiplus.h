// The GDI+ part of our Win32 subset: the flat API (Gdip* calls) with the types, enumerations and records
// the engine uses. Object types are empty classes, as in the flat API: the library behind them is ours.
#pragma once
#include "win32/types.h"
#include "win32/ole32.h"
#include "win32/gdi32.h"

// Single precision. The text layout works in double and narrows to REAL when it stores the
// measured bounds, so compare results with a tolerance.
typedef float REAL;
// Alpha sits in the top byte and red above blue, unlike COLORREF. GdipDrawString returns Ok
// without drawing when alpha is 0, so 0x00FF0000 is invisible and opaque red is 0xFFFF0000.
typedef DWORD ARGB;
typedef ULONG PROPID;
typedef uint32_t UINT32;
typedef int16_t INT16;
typedef uint16_t UINT16;

// Success is zero, so `if (status)` means failure, the opposite of the BOOL calls of gdi32.
enum GpStatus {
    Ok = 0,
    GenericError = 1,
    // The text calls return this for a missing text or layout, or for a graphics, font or given
    // format that is_live rejects. A null format is accepted and means a default StringFormat.
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    // The text calls return this when the font engine has no face for the font. Arguments are
    // checked first, so InvalidParameter wins when both apply.
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21
};
// X11 headers define Status as a macro; the name is only an alias here.
#ifndef Status
typedef GpStatus Status;
#endif

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};
typedef Unit GpUnit;

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5
};
typedef DashStyle GpDashStyle;

enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
typedef PenAlignment GpPenAlignment;

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    // Shares the value 4 with the plain mode, so the two cannot be separate cases of one switch.
    SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
    SmoothingModeAntiAlias8x8 = 5
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};

enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    // GdipDrawString turns glyph coverage into on or off for this hint and the next: 127 draws
    // nothing, 128 draws the full colour. The other hints keep the intermediate coverage.
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    // Drawn by GdipDrawString like the antialiased hints, with one coverage value per pixel and
    // not one per colour channel.
    TextRenderingHintClearTypeGridFit = 5
};

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
typedef FillMode GpFillMode;

// The values combine as bits: bold italic is 1 | 2, and underline with strikeout is 12. Test a
// style with &, as GdipDrawString does for its two rules, because == misses combinations.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringTrimming {
    StringTrimmingNone = 0,
    // The layout code gives this and StringTrimmingWord no treatment of their own: they shorten no
    // line, and surplus lines go only if StringFormatFlagsLineLimit is set.
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5
};

enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x00000001,
    StringFormatFlagsDirectionVertical = 0x00000002,
    StringFormatFlagsNoFitBlackBox = 0x00000004,
    StringFormatFlagsDisplayFormatControl = 0x00000020,
    StringFormatFlagsNoFontFallback = 0x00000400,
    StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
    // Stops breaking at the layout width, but line breaks in the text still start new lines. A
    // layout width of zero or less has the same effect.
    StringFormatFlagsNoWrap = 0x00001000,
    // Drops the lines that do not fit whole when the layout has a height: 40 with lines of 16
    // keeps two. One line is kept even if the height is too small for it. An ellipsis trimming
    // drops lines in the same way without this flag.
    StringFormatFlagsLineLimit = 0x00002000,
    // Lifts the clip to the layout rectangle, while the clip of the graphics still applies.
    // Without the flag the rectangle narrows the clip only if its width and height are both above
    // zero.
    StringFormatFlagsNoClip = 0x00004000
};

enum DebugEventLevel { DebugEventLevelFatal = 0, DebugEventLevelWarning = 1 };
typedef void(WINAPI* DebugEventProc)(DebugEventLevel level, CHAR* message);
typedef GpStatus(WINAPI* NotificationHookProc)(ULONG_PTR* token);
typedef void(WINAPI* NotificationUnhookProc)(ULONG_PTR token);

struct GdiplusStartupInput {
    UINT32 GdiplusVersion;
    DebugEventProc DebugEventCallback;
    // When this is TRUE, the caller has to run the hook and unhook functions handed back in
    // GdiplusStartupOutput.
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;

    // The defaults make a plain `GdiplusStartupInput input;` ready for use, with version 1 and no
    // callback. Clearing the record with memset afterwards would wipe the version.
    GdiplusStartupInput(DebugEventProc callback = nullptr, BOOL suppressBackgroundThread = FALSE,
                        BOOL suppressExternalCodecs = FALSE)
        : GdiplusVersion(1), DebugEventCallback(callback), SuppressBackgroundThread(suppressBackgroundThread),
          SuppressExternalCodecs(suppressExternalCodecs) {}
};

// Both pointers start as null, so a caller can tell whether startup filled them in.
struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook = nullptr;
    NotificationUnhookProc NotificationUnhook = nullptr;
};

struct PointF {
    REAL X;
    REAL Y;
    PointF() : X(0), Y(0) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
};

// Holds a size, not a right and bottom edge as RECT does. Converting a RECT means subtracting: 10
// to 30 becomes X 10, Width 20.
struct RectF {
    REAL X;
    REAL Y;
    // As a text layout, zero means no width limit: nothing wraps, and no line counts as too wide.
    REAL Width;
    // As a text layout, zero means no height limit: every line is kept, and centre or far line
    // alignment is worked out from Y itself.
    REAL Height;
    RectF() : X(0), Y(0), Width(0), Height(0) {}
    RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
};
typedef PointF GpPointF;
typedef RectF GpRectF;

// A variable-length result: value points at data behind the record in the same caller buffer.
// Copying the record alone leaves the pointer tied to that buffer, so keep it alive while reading.
struct PropertyItem {
    PROPID id;
    // Counted in bytes, not entries: an array of ten 4-byte values has length 40.
    ULONG length;
    WORD type;
    VOID* value;
};

#define PropertyTagTypeByte 1
#define PropertyTagTypeASCII 2
#define PropertyTagTypeShort 3
#define PropertyTagTypeLong 4
#define PropertyTagTypeRational 5
#define PropertyTagTypeUndefined 7
#define PropertyTagTypeSLONG 9
#define PropertyTagTypeSRational 10
// An array with one entry per frame, in hundredths of a second: 10 means 100 milliseconds.
// Multiply by ten before passing it to a millisecond timer.
#define PropertyTagFrameDelay 0x5100
// Zero means that the animation repeats without end, so it must not be read as "play zero times".
#define PropertyTagLoopCount 0x5101

// The frame dimension of animated images (one frame per point in time).
extern const GUID FrameDimensionTime;
extern const GUID FrameDimensionPage;

// Opaque objects of the flat API.
class GpGraphics {};
// These classes have no members and no virtual destructor, so never create or delete one directly.
// The library checks the pointer with is_live and then casts it to its own type, as the text calls
// do for graphics, font and format.
class GpBrush {};
// The base class lets a solid fill go to GdipDeleteBrush and the fill calls without a cast.
// GpBitmap stands to GpImage in the same way.
class GpSolidFill : public GpBrush {};
class GpPen {};
class GpPath {};
class GpImage {};
class GpBitmap : public GpImage {};
class GpFont {};
class GpFontFamily {};
class GpFontCollection {};
class GpStringFormat {};
class GpRegion {};
class GpMatrix {};

GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                               GdiplusStartupOutput* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
void* WINAPI GdipAlloc(size_t size);
// The partner of GdipAlloc; memory from another allocator must not be passed here.
void WINAPI GdipFree(void* pointer);

// Graphics.
GpStatus WINAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
// Delete the graphics before its HDC is released or deleted, since it draws through that DC.
GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
GpStatus WINAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
GpStatus WINAPI GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode);
GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint);
GpStatus WINAPI GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint);
GpStatus WINAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
GpStatus WINAPI GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode);

// Brushes and fills.
GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
GpStatus WINAPI GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus WINAPI GdipDeleteBrush(GpBrush* brush);
GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                  REAL height);
GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);

// Pens and lines.
GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus WINAPI GdipDeletePen(GpPen* pen);
GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, GpDashStyle style);
GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style);
GpStatus WINAPI GdipSetPenMode(GpPen* pen, GpPenAlignment alignment);
GpStatus WINAPI GdipGetPenMode(GpPen* pen, GpPenAlignment* alignment);
GpStatus WINAPI GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus WINAPI GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);

// Paths.
GpStatus WINAPI GdipCreatePath(GpFillMode mode, GpPath** path);
GpStatus WINAPI GdipDeletePath(GpPath* path);
GpStatus WINAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2);
// The rectangle bounds the whole ellipse, and angles are degrees clockwise from the x axis. A
// top-left corner of radius 4 at the origin is 0, 0, 8, 8, 180, 90, running from (0, 4) to (4, 0).
// A line joins it to the end of an open figure.
GpStatus WINAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                               REAL sweepAngle);
GpStatus WINAPI GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle,
                                REAL sweepAngle);
// Begins a new figure and leaves the previous one open. Without it the next segment is joined to
// the last point by a line.
GpStatus WINAPI GdipStartPathFigure(GpPath* path);
GpStatus WINAPI GdipClosePathFigure(GpPath* path);
GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count);
GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);

// Images.
GpStatus WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus WINAPI GdipLoadImageFromStreamICM(IStream* stream, GpImage** image);
GpStatus WINAPI GdipDisposeImage(GpImage* image);
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus WINAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count);
GpStatus WINAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensions, UINT count);
GpStatus WINAPI GdipImageGetFrameCount(GpImage* image, const GUID* dimension, UINT* count);
// The index counts from 0 and must stay below the number GdipImageGetFrameCount gives for the same
// dimension.
GpStatus WINAPI GdipImageSelectActiveFrame(GpImage* image, const GUID* dimension, UINT index);
// The size covers the PropertyItem record and its data. Ask for it first, allocate that many bytes
// and pass the same number to GdipGetPropertyItem.
GpStatus WINAPI GdipGetPropertyItemSize(GpImage* image, PROPID id, UINT* size);
GpStatus WINAPI GdipGetPropertyItem(GpImage* image, PROPID id, UINT size, PropertyItem* item);
GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                  REAL height);

// Fonts and string formats.
GpStatus WINAPI GdipCreateFontFromLogfontA(HDC dc, const LOGFONTA* logfont, GpFont** font);
GpStatus WINAPI GdipCreateFontFromLogfontW(HDC dc, const LOGFONTW* logfont, GpFont** font);
GpStatus WINAPI GdipCreateFontFromDC(HDC dc, GpFont** font);
GpStatus WINAPI GdipDeleteFont(GpFont* font);
GpStatus WINAPI GdipGetFontSize(GpFont* font, REAL* size);
GpStatus WINAPI GdipCreateStringFormat(INT flags, LANGID language, GpStringFormat** format);
GpStatus WINAPI GdipStringFormatGetGenericDefault(GpStringFormat** format);
// Text laid out with this format has no side padding. Other formats add a sixth of the em at each
// end: text 50 wide at em size 12 measures 54 instead of 50, so measure and draw with the same
// format.
GpStatus WINAPI GdipStringFormatGetGenericTypographic(GpStringFormat** format);
GpStatus WINAPI GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone);
GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat* format);
// Replaces the whole set of flags. To add one, read the current flags, OR the new bit in and write
// the result back.
GpStatus WINAPI GdipSetStringFormatFlags(GpStringFormat* format, INT flags);
GpStatus WINAPI GdipGetStringFormatFlags(GpStringFormat* format, INT* flags);
GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
// Moves the block of lines as a whole: three lines of 16 in a height of 100 start (100 - 48) / 2 =
// 26 below the top when centred.
GpStatus WINAPI GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align);
GpStatus WINAPI GdipSetStringFormatTrimming(GpStringFormat* format, StringTrimming trimming);

// Text.
GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                               const RectF* layout, const GpStringFormat* format, const GpBrush* brush);
// A negative length means text up to its terminating zero; length 0 gives an empty rectangle at
// the layout's corner and zero counts. The last two pointers may be null. codepointsFitted sums
// the text units of the kept lines, including spaces dropped at a break and characters that gave
// way to an ellipsis, so it can exceed what is visible.
GpStatus WINAPI GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                  const RectF* layout, const GpStringFormat* format, RectF* bounds,
                                  INT* codepointsFitted, INT* linesFilled);
