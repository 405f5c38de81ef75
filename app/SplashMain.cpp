// The splash process: one splash at a time, closed by the launcher's sixth countdown tick.
#include "app/FrameWnd.h"
#include "engine/manager/PaintManagerUI.h"

#include <new>

using SkinUI::CPaintManagerUI;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ::CoInitialize(NULL);
    CPaintManagerUI::SetInstance(instance);
    CPaintManagerUI::SetCurrentPath(CPaintManagerUI::GetInstancePath());
    CPaintManagerUI::SetResourceZip(130);

    if (::FindWindowW(Splash::kWindowClassName, Splash::kWindowTitle) != NULL) {
        ::CoUninitialize();
        return 0;
    }

    auto* frame = new (std::nothrow) Splash::CFrameWnd();
    if (frame == nullptr) {
        ::CoUninitialize();
        return 0;
    }
    frame->SetSkinFileName(UITEXT("LoadingWnd.xml"));
    frame->Create(NULL, Splash::kWindowTitle, Splash::kWindowStyle, Splash::kWindowExStyle, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
    frame->ShowModal();
    delete frame;
    ::CoUninitialize();
    return 0;
}
