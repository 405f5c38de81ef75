// The managed test window: its procedure hands every message to the paint manager first.
#include "controls/ControlsTestSupport.h"

namespace controls_test {

namespace {
const WCHAR kClassName[] = UITEXT("SkinUIControlsTest");
}

LRESULT CALLBACK ManagedWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ManagedWindow* self = reinterpret_cast<ManagedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
        LRESULT result = 0;
        if (self->paintManager.MessageHandler(message, wParam, lParam, result))
            return result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

ManagedWindow::ManagedWindow(int width, int height) {
    // Colours are drawn through GDI+, which the engine starts with its module.
    if (SkinUI::CPaintManagerUI::GetInstance() == NULL)
        SkinUI::CPaintManagerUI::SetInstance(GetModuleHandleW(NULL));
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
    handle = CreateWindowExW(0, kClassName, UITEXT("controls"), WS_POPUP, 0, 0, width, height, NULL, NULL,
                             GetModuleHandleW(NULL), NULL);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    paintManager.Init(handle);
    ShowWindow(handle, SW_SHOWNOACTIVATE);
}

ManagedWindow::~ManagedWindow() {
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    DestroyWindow(handle);
}

} // namespace controls_test
