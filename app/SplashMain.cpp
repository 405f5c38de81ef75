// The splash process: one splash at a time, closed by the launcher's sixth countdown tick.
#include "app/FrameWnd.h"
#include "app/SplashDiagnostics.h"
#include "engine/manager/PaintManagerUI.h"

#include <new>

using SkinUI::CPaintManagerUI;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ::CoInitialize(NULL);
    CPaintManagerUI::SetInstance(instance); // also starts GDI+
    CPaintManagerUI::SetCurrentPath(CPaintManagerUI::GetInstancePath());
    // Opened before the single-instance test, so a second copy opens it too before it leaves.
    CPaintManagerUI::SetResourceZip(Splash::kSkinPackageId);

    if (::FindWindowW(Splash::kWindowClassName, Splash::kWindowTitle) != NULL) {
        ::CoUninitialize();
        return 0;
    }

    Splash::CSplashDiagnosticSink diagnostics;
    SkinUI::CDiagnosticScope diagnosticScope(&diagnostics);
    auto* frame = new (std::nothrow) Splash::CFrameWnd();
    if (frame != nullptr) {
        frame->SetSkinFileName(Splash::kSkinFileName);
        // A window that could not be created leaves ShowModal nothing to run; the process still ends
        // normally. A skin that cannot be built ends it inside Create with code 1.
        frame->Create(NULL, Splash::kWindowTitle, Splash::kWindowStyle, Splash::kWindowExStyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
        frame->ShowModal();
        delete frame;
    }
    ::CoUninitialize();
    return 0;
}
