// The viewer's splash window, the trial build, and reading frames.
#include "tools/skinview/ViewWindow.h"

#include "engine/controls/ControlUI.h"
#include "engine/markup/DialogBuilder.h"
#include "tools/common/ToolText.h"

#include <cstdio>
#include <new>

namespace skinview {

LRESULT CViewWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Every timer but the launcher's countdown drives an animation: the paint after it shows a new step.
    if (message == WM_TIMER && wParam != Splash::kCountdownTickId)
        tickPending = true;
    // The base paints first, so the off-screen bitmap holds the new frame by the time it is
    // counted. tickPending is a flag, not a count: three ticks before one paint make one animation
    // step.
    const LRESULT result = CFrameWnd::HandleMessage(message, wParam, lParam);
    if (message == WM_PAINT && paintManager.GetOffscreenBitmap() != NULL) {
        ++paints;
        if (tickPending) {
            tickPending = false;
            ++animationSteps;
        }
        // Called after the counters are updated, since LiveView acts on paints == 1. The window is
        // still inside its own message here, so the callback must not delete it.
        if (onPaint)
            onPaint(*this);
    }
    return result;
}

void CViewWnd::Notify(SkinUI::tagTNotifyUI& msg) {
    if (onNotify)
        onNotify(*this, msg);
    CFrameWnd::Notify(msg);
}

// lParam is followed as a pointer only for "link" from a sender with the Text interface; otherwise
// it may be a plain number and is just printed. A notification without a sender shows "-".
std::string DescribeNotification(const SkinUI::tagTNotifyUI& msg) {
    std::string sender = "-";
    if (msg.sender != nullptr) {
        const SkinUI::CUIString name = msg.sender->GetName();
        sender = name.IsEmpty() ? "<" + skinui_tools::Narrow(msg.sender->GetClass()) + ">"
                                : skinui_tools::Narrow(name.GetData());
    }
    char numbers[80];
    // Going through ULONG_PTR keeps a negative lParam from being sign-extended: in a 32-bit build
    // -1 prints as 0xffffffff, not as sixteen digits.
    std::snprintf(numbers, sizeof numbers, " wParam=%llu lParam=0x%llx",
                  static_cast<unsigned long long>(msg.wParam),
                  static_cast<unsigned long long>(static_cast<ULONG_PTR>(msg.lParam)));
    std::string line = "notify " + skinui_tools::Narrow(msg.type.GetData()) + " " + sender + numbers;
    // A Text's "link" points at the link's content, which the control keeps.
    if (msg.type == UITEXT("link") && msg.lParam != 0 && msg.sender != nullptr &&
        msg.sender->GetInterface(UITEXT("Text")) != nullptr)
        line += " \"" +
                skinui_tools::Narrow(reinterpret_cast<const SkinUI::CUIString*>(msg.lParam)->GetData()) +
                "\"";
    return line;
}

void CViewWnd::OnFinalMessage(HWND window) {
    CFrameWnd::OnFinalMessage(window);
    // Set before the callback so that IsGone() already holds there; LiveView::Close relies on it
    // to skip DestroyWindow for a window the user has closed.
    gone = true;
    if (onGone)
        onGone(*this);
}

bool CViewWnd::ReadFrame(FrameImage* out) {
    HBITMAP bitmap = paintManager.GetOffscreenBitmap();
    BITMAP info = {};
    if (bitmap == NULL || ::GetObjectW(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return false;
    // GetDIBits reads a layered window's DIB section and a plain window's compatible bitmap alike.
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for rows from the top down; a positive one would give the picture
    // upside down.
    format.bmiHeader.biHeight = -info.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    out->width = info.bmWidth;
    out->height = info.bmHeight;
    out->pixels.assign(static_cast<size_t>(info.bmWidth) * info.bmHeight, 0);
    const int rows = ::GetDIBits(paintManager.GetPaintDC(), bitmap, 0, static_cast<UINT>(info.bmHeight),
                                 out->pixels.data(), &format, DIB_RGB_COLORS);
    // GetDIBits returns the number of rows it copied. On a shortfall out already has its new size
    // and may hold zero pixels, so a caller must not use it after false.
    return rows == info.bmHeight;
}

bool SkinBuilds(SkinUI::IDiagnosticSink* sink) {
    // Declared first and so destroyed last: the scope is still there while the manager takes the
    // tree down.
    SkinUI::CDiagnosticScope scope(sink);
    SkinUI::CPaintManagerUI manager;
    SkinUI::CDialogBuilder builder;
    SkinUI::CControlUI* root = builder.Create(Splash::kSkinFileName, NULL, nullptr, &manager);
    if (root == nullptr)
        return false;
    manager.AttachDialog(root); // the manager deletes the tree with itself
    return true;
}

// The caller owns the object and can set its callbacks only after this returns, so notifications
// sent during creation reach the base class alone.
CViewWnd* CreateViewWindow(LPCWSTR title, const SIZE* size) {
    auto* window = new (std::nothrow) CViewWnd();
    if (window == nullptr)
        return nullptr;
    window->SetSkinFileName(Splash::kSkinFileName);
    HWND handle = window->Create(NULL, title, Splash::kWindowStyle, Splash::kWindowExStyle, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
    if (handle == NULL) {
        delete window;
        return nullptr;
    }
    // Applied after Create, so that it overrides the size the skin asked for, and before the
    // window is shown.
    if (size != nullptr)
        ::SetWindowPos(handle, NULL, 0, 0, size->cx, size->cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(handle, SW_SHOWNORMAL);
    return window;
}

} // namespace skinview
