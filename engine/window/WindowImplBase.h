// WindowImplBase: the base of every skinned window. It strips the native frame, answers the non-client
// messages itself, builds the control tree from the skin at creation, routes messages through overridable
// hooks before the paint manager sees them and dispatches notifications through its message map.
#pragma once

#include "engine/core/UIString.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/manager/UIEvents.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/window/NotifyPump.h"
#include "engine/window/WindowWnd.h"

namespace SkinUI {

class CControlUI;

// The message box text and caption shown when the skin cannot be built.
extern const WCHAR kSkinFailureText[];    // "加载资源文件失败"
extern const WCHAR kSkinFailureCaption[]; // "SkinUI"

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    WindowImplBase() = default;
    virtual ~WindowImplBase();

    virtual void InitWindow();
    virtual void OnClick(tagTNotifyUI& msg);

    // INotifyUI: into the message map.
    void Notify(tagTNotifyUI& msg) override;
    // IMessageFilterUI, the pre-message filter: Return and Escape go to ResponseDefaultKeyEvent.
    LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    // IDialogBuilderCallback: no control classes of its own.
    CControlUI* CreateControl(LPCWSTR className) override;

    CPaintManagerUI& GetPaintManager() { return paintManager; }

    UI_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override = 0;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND window) override;

    virtual CUIString GetSkinFileName() = 0;
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM key);

    // The hooks. A hook that lets a message go on clears `handled`.
    virtual LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcActivate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcCalcSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnMouseHover(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnKillFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LONG GetStyle();

    // The hit test of OnNcHitTest with the classes of controls that keep the caption from dragging given
    // as a list ending in null; a derived window with its own list calls this.
    LRESULT HitTestWithClassList(LPARAM lParam, const LPCWSTR* captionExemptClasses);

    CPaintManagerUI paintManager;
};

} // namespace SkinUI
