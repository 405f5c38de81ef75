// The launcher window: the skin does the layout and the looks, tabs switch pages by themselves (each tab
// option names its page); code only reacts to what the user does.
#include "LauncherWindow.h"

#include "engine/controls/LabelUI.h"
#include "engine/controls/ProgressUI.h"
#include "engine/controls/SliderUI.h"
#include "engine/controls/TextUI.h"

namespace {
constexpr UINT_PTR kDownloadTimer = 1;
}

LPCWSTR CLauncherWindow::GetWindowClassName() const {
    return UITEXT("SkinUILauncherWnd");
}

SkinUI::CUIString CLauncherWindow::GetSkinFileName() {
    return UITEXT("launcher.xml"); // read from the resource folder the program set
}

void CLauncherWindow::InitWindow() {
    CenterWindow();
}

void CLauncherWindow::StartDownload() {
    ::SetTimer(GetHWND(), kDownloadTimer, 80, NULL);
}

void CLauncherWindow::SetStatus(LPCWSTR text) {
    if (SkinUI::CControlUI* status = paintManager.FindControl(UITEXT("status")))
        status->SetText(text);
}

void CLauncherWindow::Notify(SkinUI::tagTNotifyUI& msg) {
    const SkinUI::CUIString name = msg.sender != nullptr ? msg.sender->GetName() : SkinUI::CUIString();
    if (msg.type == UITEXT("click") && name == UITEXT("playbtn")) {
        SetStatus(UITEXT("Starting the game…"));
    } else if (msg.type == UITEXT("link")) {
        // The link's target, as the formatted text names it: "notes", "gallery" or "status".
        auto* news = static_cast<SkinUI::CTextUI*>(msg.sender);
        SkinUI::CUIString text(UITEXT("Opening "));
        text += news->GetLinkContent(static_cast<int>(msg.wParam));
        SetStatus(text);
    } else if ((msg.type == UITEXT("valuechanged") || msg.type == UITEXT("movevaluechanged")) &&
               name == UITEXT("volume")) {
        auto* volume = static_cast<SkinUI::CSliderUI*>(msg.sender);
        SkinUI::CUIString text;
        text.Format(UITEXT("%d %%"), volume->GetValue());
        if (SkinUI::CControlUI* value = paintManager.FindControl(UITEXT("volumevalue")))
            value->SetText(text);
    }
    // The base handles "click" of closebtn, minbtn, maxbtn and restorebtn through its message map.
    WindowImplBase::Notify(msg);
}

LRESULT CLauncherWindow::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    if (message == WM_TIMER && wParam == kDownloadTimer) {
        downloaded = downloaded >= 100 ? 0 : downloaded + 1;
        if (auto* bar = static_cast<SkinUI::CProgressUI*>(paintManager.FindControl(UITEXT("download"))))
            bar->SetValue(downloaded);
        SkinUI::CUIString text;
        text.Format(downloaded >= 100 ? UITEXT("Update downloaded") : UITEXT("Downloading update: %d %%"),
                    downloaded);
        SetStatus(text);
        handled = TRUE;
        return 0;
    }
    return WindowImplBase::HandleCustomMessage(message, wParam, lParam, handled);
}
