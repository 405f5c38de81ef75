// Pieces of the renderer shared by its files or reached by the tests directly: the msimg32 entry points,
// the banded gradient that stands in when the system has no gradient fill, and what GDI+ text needs.
#pragma once

#include "engine/core/UIPlatform.h"
#include "engine/render/UIGdiplus.h"

namespace SkinUI {
namespace render_detail {

typedef BOOL(WINAPI* PFN_AlphaBlend)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
typedef BOOL(WINAPI* PFN_GradientFill)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// Looked up once in msimg32; null when the library or the entry point is missing.
PFN_AlphaBlend GetAlphaBlend();
PFN_GradientFill GetGradientFill();

// Fills rc with 2^s solid bands (s from nSteps) running from about dwFirst at the top or left to dwSecond
// at the bottom or right. Alpha bytes of the colours are not used.
void FillGradientBands(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps);

// GDI+ text in the window's font: the font's wide description keeps the face name intact in every code
// page; the DC's own font stands in when the font cannot be described or GDI+ refuses it. Null when
// neither gives a font; the caller deletes what it gets.
GpFont* CreateTextFont(HDC hDC, HFONT hFont);
// The brush of GDI+ text: the colour's red, green and blue with alpha 254, whatever alpha it had, as plain
// text draws. Null on failure; the caller deletes it.
GpSolidFill* CreateTextBrush(DWORD color);

} // namespace render_detail
} // namespace SkinUI
