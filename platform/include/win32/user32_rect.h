// The rect part of our user32 subset.
#pragma once
#include "win32/types.h"

// Declares the rectangle operations on RECT: setting, copying, testing, moving and combining.
// Functions that produce a rectangle write it through their first, non-const pointer, while const
// parameters are only read; the tests answer through the BOOL.
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL WINAPI SetRectEmpty(LPRECT rect);
BOOL WINAPI CopyRect(LPRECT dst, const RECT* src);
BOOL WINAPI IsRectEmpty(const RECT* rect);
BOOL WINAPI EqualRect(const RECT* a, const RECT* b);
BOOL WINAPI PtInRect(const RECT* rect, POINT pt);
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
BOOL WINAPI IntersectRect(LPRECT dst, const RECT* src1, const RECT* src2);
BOOL WINAPI UnionRect(LPRECT dst, const RECT* src1, const RECT* src2);
BOOL WINAPI SubtractRect(LPRECT dst, const RECT* src1, const RECT* src2);
