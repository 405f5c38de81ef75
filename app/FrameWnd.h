// CFrameWnd: the splash window. It counts down the launcher's ticks and closes itself on the sixth,
// refuses to maximise from a caption double-click, and lets its top rows drag the window.
#pragma once

#include "engine/core/UIString.h"
#include "engine/window/WindowWnd.h"

namespace Splash {

extern const WCHAR kWindowClassName[]; // "LoadingMainWnd"
extern const WCHAR kWindowTitle[];     // "Vorlank_879928494"
constexpr UINT kSkinPackageId = 130;
constexpr WPARAM kCountdownTickId = 12221;
constexpr int kCountdownStart = 6;
constexpr DWORD kWindowStyle = 0x10CF0000;   // WS_VISIBLE | WS_OVERLAPPEDWINDOW
constexpr DWORD kWindowExStyle = 0x08000100; // WS_EX_NOACTIVATE | WS_EX_WINDOWEDGE

class CFrameWnd : public SkinUI::CWindowWnd {
public:
    CFrameWnd();
    virtual ~CFrameWnd();

    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void InitWindow();
    virtual SkinUI::CUIString GetSkinFileName();
    virtual LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    int GetCountdownTicks() const { return countdownTicks; }
    void SetSkinFileName(LPCWSTR name) { skinFileName = name; }

private:
    // Stand-in for the skin window base until the skin is built at creation: the frame is stripped and
    // the window takes the skin's size, caption area and frame rules.
    LRESULT HandleBaseMessage(UINT message, WPARAM wParam, LPARAM lParam);

    int countdownTicks;
    SkinUI::CUIString skinFileName;
};

} // namespace Splash
