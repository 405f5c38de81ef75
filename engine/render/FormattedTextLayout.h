// Formatted text laid out in lines and drawn: the work behind CRenderEngine::DrawHtmlText.
#pragma once

#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"

namespace SkinUI {

class CPaintManagerUI;

namespace formatted_text {

// Lays the marked-up text out in rc with the DrawText flags DT_SINGLELINE, DT_END_ELLIPSIS, DT_CENTER,
// DT_RIGHT, DT_VCENTER, DT_BOTTOM, DT_NOCLIP and DT_CALCRECT, and draws it (with DT_CALCRECT: sets rc's
// right and bottom to the laid-out size instead). Without DT_SINGLELINE lines wrap at rc's width (when it
// is above 0). Fills at most linkCount entries of linkRects and linkTexts (either may be null) with one
// rectangle per line piece of each link and sets linkCount to the number filled.
void DrawFormattedText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor,
                       RECT* linkRects, CUIString* linkTexts, int& linkCount, UINT style);

} // namespace formatted_text
} // namespace SkinUI
