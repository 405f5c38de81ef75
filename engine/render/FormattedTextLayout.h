// Formatted text laid out in lines and drawn: the work behind CRenderEngine::DrawHtmlText.
#pragma once

#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"

#include <vector>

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

// One line piece of a link as drawn: where it lies and which link it belongs to (links are numbered from 0 in
// the order their tags open in the text). A link that wraps has a piece on each of its lines, all with its
// number, so a control can treat them as one.
struct LinkPiece {
    RECT rect;
    int link;
};

// As above, for a control whose links follow the mouse: the link numbered `hotLink` (when 0 or more) is
// drawn in the window's link hover colour instead of its link colour, and every line piece of every link
// that is drawn (clipped as above) is reported with its link's number into `pieces` when it is not null.
void DrawFormattedText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor, UINT style,
                       int hotLink, std::vector<LinkPiece>* pieces);

} // namespace formatted_text
} // namespace SkinUI
