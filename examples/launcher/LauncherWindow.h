// CLauncherWindow: the launcher's skinned window. The skin holds every control; the class answers their
// notifications (the close button is the base window's own "closebtn") and drives the download bar from a
// timer.
#pragma once

#include "engine/window/WindowImplBase.h"

class CLauncherWindow : public SkinUI::WindowImplBase {
public:
    // Starts the download bar's timer; the --frame run leaves it off so that its picture is always the same.
    void StartDownload();

protected:
    LPCWSTR GetWindowClassName() const override;
    SkinUI::CUIString GetSkinFileName() override;
    void InitWindow() override;
    void Notify(SkinUI::tagTNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

private:
    void SetStatus(LPCWSTR text);
    int downloaded = 30; // per cent
};
