// The hello window: the skin does the layout; code finds controls by name and reacts to notifications.
#include "HelloWindow.h"

#include "engine/controls/LabelUI.h"

LPCWSTR CHelloWindow::GetWindowClassName() const {
    return UITEXT("SkinUIHelloWnd");
}

SkinUI::CUIString CHelloWindow::GetSkinFileName() {
    return UITEXT("hello.xml"); // read from the resource folder the program set
}

void CHelloWindow::InitWindow() {
    // The tree is built: controls can be found by their skin names and changed before the first paint.
    auto* status = static_cast<SkinUI::CLabelUI*>(paintManager.FindControl(UITEXT("status")));
    if (status != nullptr)
        status->SetText(UITEXT("Built from hello.xml"));
    CenterWindow();
}

void CHelloWindow::Notify(SkinUI::tagTNotifyUI& msg) {
    // "windowinit" comes once, at the first paint; "click", "itemselect" and the others come from
    // controls. Whatever this window does not handle goes to the base, which dispatches its message map.
    WindowImplBase::Notify(msg);
}
