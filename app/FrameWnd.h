// CFrameWnd: the splash window. It counts down the launcher's ticks and closes itself on the sixth,
// refuses to maximise from a caption double-click, and lets its top rows drag the window.
#pragma once

#include "engine/core/UIString.h"
#include "engine/window/WindowImplBase.h"

namespace Splash {

extern const WCHAR kWindowClassName[]; // "LoadingMainWnd"
extern const WCHAR kWindowTitle[];     // "Vorlank_879928494"
extern const WCHAR kSkinFileName[];    // "LoadingWnd.xml"
constexpr UINT kSkinPackageId = 130;
constexpr WPARAM kCountdownTickId = 12221;
constexpr int kCountdownStart = 6;
constexpr DWORD kWindowStyle = 0x10CF0000;   // WS_VISIBLE | WS_OVERLAPPEDWINDOW
constexpr DWORD kWindowExStyle = 0x08000100; // WS_EX_NOACTIVATE | WS_EX_WINDOWEDGE

class CFrameWnd : public SkinUI::WindowImplBase {
public:
    CFrameWnd();
    virtual ~CFrameWnd();

    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    SkinUI::CUIString GetSkinFileName() override;
    LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(SkinUI::tagTNotifyUI& msg) override;

    int GetCountdownTicks() const { return countdownTicks; }
    void SetSkinFileName(LPCWSTR name) { skinFileName = name; }

private:
    int countdownTicks;
    SkinUI::CUIString skinFileName;
};

} // namespace Splash
