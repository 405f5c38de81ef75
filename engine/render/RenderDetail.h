// Pieces of the renderer that the tests reach directly: the msimg32 entry points and the banded gradient
// that stands in when the system has no gradient fill.
#pragma once

#include "engine/core/UIPlatform.h"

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

} // namespace render_detail
} // namespace SkinUI
