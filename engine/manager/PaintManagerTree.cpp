// CPaintManagerUI: attaching the control tree, forgetting controls that go away, and deleting controls
// handed over for later.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

bool CPaintManagerUI::AttachDialog(CControlUI* control) {
    SetFocus(NULL);
    keyControl = nullptr;
    hoverControl = nullptr;
    clickControl = nullptr;
    // Attaching the same root again must not schedule the live tree for deletion.
    if (root != nullptr && root != control) {
        postPaintControls.Empty();
        AddDelayedCleanup(root);
    }
    root = control;
    firstLayout = true;
    updateNeeded = true;
    focusNeeded = true;
    // The window shadow is a further control that is not built; its attach step has nothing to do.
    return InitControls(control, NULL);
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (control == nullptr)
        return false;
    control->SetManager(this, parent != nullptr ? parent : control->GetParent(), true);
    control->FindControl(__FindControlFromNameHash, this, 0);
    return true;
}

CControlUI* CPaintManagerUI::__FindControlFromNameHash(CControlUI* control, LPVOID data) {
    CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(data);
    const CUIString name = control->GetName();
    if (!name.IsEmpty())
        manager->nameMap.Set(name, control);
    return nullptr;
}

void CPaintManagerUI::ReapObjects(CControlUI* control) {
    if (control == nullptr)
        return;
    if (control == keyControl)
        keyControl = nullptr;
    if (control == hoverControl)
        hoverControl = nullptr;
    const bool wasClicked = control == clickControl;
    if (wasClicked)
        clickControl = nullptr;
    if (control == focus)
        focus = nullptr;
    KillTimer(control);
    // Every name that still leads here goes, also one the control was attached under and has since changed.
    nameMap.RemoveValue(control);
    for (int i = 0; i < asyncNotify.GetSize(); ++i) {
        tagTNotifyUI* queued = static_cast<tagTNotifyUI*>(asyncNotify[i]);
        if (queued->sender == control)
            queued->sender = nullptr;
    }
    for (int i = postPaintControls.Find(control); i >= 0; i = postPaintControls.Find(control))
        postPaintControls.Remove(i);
    for (int i = foundControls.Find(control); i >= 0; i = foundControls.Find(control))
        foundControls.Remove(i);
    // A rich edit is a container, so its control base starts the object: the owner compares as a control.
    if (caretOwner != nullptr && reinterpret_cast<CControlUI*>(caretOwner) == control) {
        caretOwner = nullptr;
        ShowCaret(false);
        if (paintWindow != NULL)
            ::KillTimer(paintWindow, CARET_TIMER_ID);
    }
    // Last, because releasing the capture sends the window a message, and with it the queued notifications:
    // by then nothing refers to the control any more.
    if (wasClicked && mouseCaptured)
        ReleaseCapture();
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
    if (control == nullptr)
        return;
    control->SetManager(this, NULL, false);
    // Handed over twice, it would be deleted twice.
    if (delayedCleanup.Find(control) >= 0)
        return;
    delayedCleanup.Add(control);
    // Without a window the control waits for the manager's destructor.
    if (paintWindow != NULL)
        ::PostMessageW(paintWindow, MSG_DELAYED_CLEANUP, 0, 0);
}

void CPaintManagerUI::DeleteDelayedCleanup() {
    // A destructor may hand over further controls while the list is emptied: take the list away first and
    // go round again until nothing new arrived.
    while (!delayedCleanup.IsEmpty()) {
        CStdPtrArray batch(delayedCleanup);
        delayedCleanup.Empty();
        for (int i = 0; i < batch.GetSize(); ++i)
            delete static_cast<CControlUI*>(batch[i]);
    }
}

} // namespace SkinUI
