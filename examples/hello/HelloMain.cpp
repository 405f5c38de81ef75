// hello: a program of its own on the SkinUI engine. It shows one skinned window until it is closed.
// "hello --frame out.png" writes the window's first frame to out.png and exits instead (the tests' way
// of looking at it); exit code 0, or 1 when the skin cannot be built or the picture cannot be written.
#include "FrameCapture.h"
#include "HelloWindow.h"

#include <string>

using SkinUI::CPaintManagerUI;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    const std::string arguments = commandLine != nullptr ? commandLine : "";
    const std::string frameOption = "--frame ";
    const bool frameOnly = arguments.rfind(frameOption, 0) == 0;

    ::CoInitialize(NULL);
    CPaintManagerUI::SetInstance(instance); // also starts GDI+
    // Skin files and images are read from the folder "skin" beside the executable.
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + UITEXT("skin")).GetData());

    int exitCode = 0;
    {
        CHelloWindow window;
        // A skin that cannot be built shows a message box and ends the process inside Create.
        window.Create(NULL, UITEXT("SkinUI hello"), WS_POPUP | WS_VISIBLE, 0);
        if (frameOnly) {
            ::UpdateWindow(window); // lays the tree out and paints it
            if (!WriteWindowFrame(window.GetPaintManager(), arguments.substr(frameOption.size()).c_str()))
                exitCode = 1;
            window.Close();
        }
        window.ShowModal(); // the message loop, until the window is destroyed
    }
    CPaintManagerUI::Term();
    ::CoUninitialize();
    return exitCode;
}
