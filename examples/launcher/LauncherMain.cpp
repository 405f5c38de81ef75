// launcher: a game launcher's window on the SkinUI engine, until it is closed.
//   launcher --click NAME...            clicks the named controls first, as the mouse would (the tests'
//                                       way of using it); "--click closebtn" ends the program at once
//   launcher [--click NAME...] --frame out.png
//                                       writes the window's frame after the clicks to out.png and exits
// Exit code: what the window was closed with (1 for the close button), or 1 when the skin cannot be built
// or the picture cannot be written.
#include "FrameCapture.h"
#include "LauncherWindow.h"

#include "engine/controls/ControlUI.h"

#include <sstream>
#include <string>
#include <vector>

using SkinUI::CPaintManagerUI;

namespace {

SkinUI::CUIString Widen(const std::string& ascii) {
    SkinUI::CUIString text;
    for (char c : ascii)
        text += static_cast<WCHAR>(static_cast<unsigned char>(c));
    return text;
}

// A click in the middle of the named control, through the window's messages as the system sends them.
bool ClickControl(CLauncherWindow& window, const std::string& name) {
    SkinUI::CControlUI* control = window.GetPaintManager().FindControl(Widen(name));
    if (control == nullptr || !::IsWindow(window.GetHWND()))
        return false;
    const RECT& pos = control->GetPos();
    const LPARAM at = MAKELPARAM((pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2);
    ::SendMessageW(window.GetHWND(), WM_MOUSEMOVE, 0, at);
    ::SendMessageW(window.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(window.GetHWND(), WM_LBUTTONUP, 0, at);
    ::UpdateWindow(window.GetHWND()); // lays out what the click changed
    return true;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    std::vector<std::string> clicks;
    std::string framePath;
    bool badArguments = false;
    std::istringstream words(commandLine != nullptr ? commandLine : "");
    for (std::string word; words >> word;) {
        std::string value;
        if ((word == "--click" || word == "--frame") && words >> value)
            (word == "--click" ? clicks.push_back(value) : void(framePath = value));
        else
            badArguments = true;
    }
    if (badArguments)
        return 2;

    ::CoInitialize(NULL);
    CPaintManagerUI::SetInstance(instance); // also starts GDI+
    // Skin files and images are read from the folder "skin" beside the executable.
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + UITEXT("skin")).GetData());

    int exitCode = 0;
    {
        CLauncherWindow window;
        // A skin that cannot be built shows a message box and ends the process inside Create.
        window.Create(NULL, UITEXT("SkinUI launcher"), WS_POPUP | WS_VISIBLE, 0);
        ::UpdateWindow(window); // lays the tree out and paints it
        for (const std::string& name : clicks)
            if (!ClickControl(window, name) && ::IsWindow(window.GetHWND()))
                exitCode = 1;
        if (!framePath.empty()) {
            if (!WriteWindowFrame(window.GetPaintManager(), framePath.c_str()))
                exitCode = 1;
            window.Close();
            window.ShowModal();
        } else {
            window.StartDownload();
            const UINT result = window.ShowModal(); // the message loop, until the window is destroyed
            if (exitCode == 0)
                exitCode = static_cast<int>(result);
        }
    }
    CPaintManagerUI::Term();
    ::CoUninitialize();
    return exitCode;
}
