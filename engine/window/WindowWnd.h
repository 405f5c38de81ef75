// CWindowWnd: binds one object to one native window and routes the window's messages to it.
#pragma once

#include "engine/core/UIPlatform.h"

namespace SkinUI {

class CWindowWnd {
public:
    CWindowWnd();

    HWND GetHWND() const { return windowHandle; }
    operator HWND() const { return windowHandle; }

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    HWND Create(HWND parent, LPCWSTR name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU menu = NULL);
    HWND Create(HWND parent, LPCWSTR name, DWORD style, DWORD exStyle, const RECT rect, HMENU menu = NULL);
    HWND CreateUIWindow(HWND parent, LPCWSTR name, DWORD style = 0, DWORD exStyle = 0);
    HWND Subclass(HWND window);
    void Unsubclass();
    void ShowWindow(bool show = true, bool takeFocus = true);
    UINT ShowModal();
    void CenterWindow();
    void SetIcon(UINT resourceId);

    LRESULT SendMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void ResizeClient(int cx = -1, int cy = -1);

    virtual void Close(UINT result = IDOK);

protected:
    virtual LPCWSTR GetWindowClassName() const = 0;
    virtual LPCWSTR GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND window);

    static LRESULT CALLBACK __WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK __ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Not virtual and empty on purpose: derived classes deleted through a base pointer declare their
    // own virtual destructor.
    ~CWindowWnd() = default;

    HWND windowHandle;
    WNDPROC previousWindowProc;
    bool subclassed;

private:
    // Where a window keeps its object: windows of our own classes (and subclassed ones) in their user data,
    // superclassed controls in a property, as their user data belongs to the class they borrow.
    enum class ObjectSlot { UserData, Property };
    static CWindowWnd* LoadObject(ObjectSlot slot, HWND window);
    static void StoreObject(ObjectSlot slot, HWND window, CWindowWnd* object);
    // The body of both window procedures: binds the object at WM_NCCREATE, lets it go after WM_NCDESTROY,
    // and hands every other message to HandleMessage.
    static LRESULT RouteMessage(ObjectSlot slot, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace SkinUI
