// CPaintManagerUI: keyboard focus among the controls, the tab order, mouse capture and the key state that
// events carry.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

namespace {
constexpr UINT kTabSearchFlags = FINDFLAG_VISIBLE | FINDFLAG_ENABLED | FINDFLAG_SELF_FIRST;
// Alt in the key state of an event; the mouse-message flags have no bit for it.
constexpr WORD kKeyStateAlt = 0x0020;
} // namespace

CControlUI* CPaintManagerUI::GetFocus() const {
    return focus;
}

void CPaintManagerUI::KillFocusOf(CControlUI* newcomer) {
    CControlUI* old = focus;
    SendEvent(old, EventKillFocus, POINT{}, 0, 0, 0, 0, newcomer);
    // The handler may have reaped the control (its pointer is stale then) or moved the focus on already.
    if (focus == old)
        SendNotify(old, UITEXT("killfocus"));
    if (focus == old)
        focus = nullptr;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    if (paintWindow != NULL && ::GetFocus() != paintWindow && control != focus)
        ::SetFocus(paintWindow);
    if (control == focus)
        return;
    if (focus != nullptr)
        KillFocusOf(control);
    if (control == nullptr || control->GetManager() != this || !control->IsVisible() || !control->IsEnabled())
        return;
    focus = control;
    SendEvent(control, EventSetFocus, POINT{}, 0, 0, 0, 0, control);
    if (focus == control)
        SendNotify(control, UITEXT("setfocus"));
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* control) {
    if (paintWindow != NULL)
        ::SetFocus(paintWindow);
    if (control == nullptr)
        return;
    if (focus != nullptr)
        KillFocusOf(control);
    // Park the focus on the tab stop before the control; the next paint's tab step lands on the control.
    TabSearchState state = {control, nullptr, false, false};
    focus = root != nullptr ? root->FindControl(__FindControlFromTab, &state, kTabSearchFlags) : nullptr;
    focusNeeded = true;
    if (root != nullptr)
        root->NeedUpdate();
}

bool CPaintManagerUI::SetNextTabControl(bool forward) {
    if (updateNeeded && forward) {
        focusNeeded = true;
        // A null window would stand for every window of the desktop.
        if (paintWindow != NULL)
            ::InvalidateRect(paintWindow, NULL, FALSE);
        return true;
    }
    CControlUI* next = nullptr;
    if (root != nullptr) {
        TabSearchState state = {focus, nullptr, forward, false};
        next = root->FindControl(__FindControlFromTab, &state, kTabSearchFlags);
        if (next == nullptr) {
            if (forward) {
                TabSearchState fresh = {nullptr, nullptr, true, false};
                next = root->FindControl(__FindControlFromTab, &fresh, kTabSearchFlags);
            } else {
                next = state.last;
            }
        }
    }
    if (next != nullptr)
        SetFocus(next);
    focusNeeded = false;
    return true;
}

CControlUI* CPaintManagerUI::__FindControlFromTab(CControlUI* control, LPVOID data) {
    TabSearchState* state = static_cast<TabSearchState*>(data);
    if (control == state->focus) {
        if (state->forward) {
            state->nextIsIt = true;
            return nullptr;
        }
        return state->last;
    }
    if ((control->GetControlFlags() & CONTROLFLAG_TABSTOP) == 0)
        return nullptr;
    state->last = control;
    if (state->nextIsIt || state->focus == nullptr)
        return control;
    return nullptr;
}

void CPaintManagerUI::SetCapture() {
    ::SetCapture(paintWindow);
    mouseCaptured = true;
}

void CPaintManagerUI::ReleaseCapture() {
    ::ReleaseCapture();
    mouseCaptured = false;
}

bool CPaintManagerUI::IsCaptured() {
    return mouseCaptured;
}

WORD CPaintManagerUI::CurrentKeyState() {
    WORD state = 0;
    if (::GetKeyState(VK_CONTROL) < 0)
        state |= MK_CONTROL;
    if (::GetKeyState(VK_LBUTTON) < 0)
        state |= MK_LBUTTON;
    if (::GetKeyState(VK_RBUTTON) < 0)
        state |= MK_RBUTTON;
    if (::GetKeyState(VK_SHIFT) < 0)
        state |= MK_SHIFT;
    if (::GetKeyState(VK_MENU) < 0)
        state |= kKeyStateAlt;
    return state;
}

} // namespace SkinUI
