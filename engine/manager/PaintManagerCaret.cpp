// CPaintManagerUI: the blinking caret a rich edit control draws through its window's paint manager.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

namespace {

// A rich edit is a container, so its control base starts the object; the manager needs no more of it than
// that base (the rich edit itself is not part of this engine build).
CControlUI* OwnerControl(CRichEditUI* owner) {
    return reinterpret_cast<CControlUI*>(owner);
}

} // namespace

bool CPaintManagerUI::CreateCaret(HBITMAP bitmap, int width, int height) {
    ::CreateCaret(paintWindow, bitmap, width, height);
    caretRect.right = caretRect.left + width;
    caretRect.bottom = caretRect.top + height;
    return true;
}

bool CPaintManagerUI::ShowCaret(bool show) {
    if (caretShown == show)
        return true;
    caretShown = show;
    RECT area = caretRect;
    if (!show) {
        ::KillTimer(paintWindow, CARET_TIMER_ID);
        if (caretBlinkOn)
            Invalidate(area);
        caretBlinkOn = false;
    } else {
        ::SetTimer(paintWindow, CARET_TIMER_ID, ::GetCaretBlinkTime(), NULL);
        if (!caretBlinkOn) {
            Invalidate(area);
            caretBlinkOn = true;
        }
    }
    return true;
}

bool CPaintManagerUI::SetCaretPos(CRichEditUI* owner, int x, int y) {
    if (!::SetCaretPos(x, y))
        return false;
    caretOwner = owner;
    RECT old = caretRect;
    const int width = caretRect.right - caretRect.left;
    const int height = caretRect.bottom - caretRect.top;
    caretRect = RECT{x, y, x + width, y + height};
    RECT now = caretRect;
    Invalidate(old);
    Invalidate(now);
    return true;
}

void CPaintManagerUI::DrawCaret(HDC hDC, const RECT& paint) {
    if (caretOwner != nullptr && (!OwnerControl(caretOwner)->IsFocused() || ::GetFocus() != paintWindow)) {
        ::KillTimer(paintWindow, CARET_TIMER_ID);
        if (caretBlinkOn) {
            RECT area = caretRect;
            Invalidate(area);
        }
        caretBlinkOn = false;
        return;
    }
    RECT visible = {};
    if (!caretBlinkOn || !caretShown || caretOwner == nullptr ||
        !::IntersectRect(&visible, &caretRect, &paint))
        return;
    // The owner's own text colour would come first; without the rich edit control the default font colour
    // is the one there is.
    CRenderEngine::DrawColor(hDC, visible, GetDefaultFontColor());
}

CRichEditUI* CPaintManagerUI::GetCurrentCaretRichEdit() {
    return caretOwner;
}

} // namespace SkinUI
