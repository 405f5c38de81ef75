// Shared by the builder, label and GIF tests: the engine started once, a window with its paint manager,
// the embedded skin package switched on or off, UTF-16 text from UTF-8, files in the working folder, and a
// compact picture of a control tree.
#pragma once

#include "engine/controls/ContainerUI.h"
#include "engine/manager/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace skintest {

using WString = std::basic_string<WCHAR>;

inline void StartEngine() {
    static const bool started = [] {
        SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
        return true;
    }();
    (void)started;
}

inline WString W(const std::string& utf8) {
    if (utf8.empty())
        return WString();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    WString out(static_cast<size_t>(n), 0);
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

inline std::string Narrow(LPCWSTR text) {
    std::string out;
    if (text == nullptr)
        return out;
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return out;
    out.resize(static_cast<size_t>(n));
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// No package: skin files and images are plain files of the working folder.
inline void UseNoPackage() {
    SkinUI::CPaintManagerUI::SetResourceZip(UITEXT("\x01reset"), false);
    SkinUI::CPaintManagerUI::SetResourceZip(UITEXT(""), false);
    SkinUI::CPaintManagerUI::SetResourcePath(UITEXT(""));
}

// The skin package embedded in this executable, as the splash opens it.
inline bool UseEmbeddedPackage() {
    UseNoPackage();
    SkinUI::CPaintManagerUI::SetResourceZip(130u);
    return SkinUI::CPaintManagerUI::GetResourceZipHandle() != nullptr;
}

inline LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A hidden top-level window and the paint manager bound to it.
class ManagedWindow {
public:
    explicit ManagedWindow(int width = 410, int height = 280) {
        StartEngine();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = UITEXT("SkinUIBuilderTest");
        ::RegisterClassW(&wc);
        window = ::CreateWindowExW(0, UITEXT("SkinUIBuilderTest"), UITEXT("t"), WS_POPUP, 0, 0, width, height,
                                   NULL, NULL, ::GetModuleHandleW(NULL), NULL);
        if (window != NULL)
            manager.Init(window);
    }
    ~ManagedWindow() {
        if (window != NULL)
            ::DestroyWindow(window);
    }
    ManagedWindow(const ManagedWindow&) = delete;
    ManagedWindow& operator=(const ManagedWindow&) = delete;

    // The window goes first (in the destructor body), its manager after it, as when a skinned window closes.
    SkinUI::CPaintManagerUI manager;
    HWND window = NULL;
};

// "VerticalLayout(Control,HorizontalLayout(Control,GifAnim:GifAnim_1,Control))": class less "UI", the
// name after a colon when there is one, the children of containers in brackets.
inline std::string Describe(SkinUI::CControlUI* control) {
    if (control == nullptr)
        return "";
    std::string text = Narrow(control->GetClass());
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "UI") == 0)
        text.resize(text.size() - 2);
    const SkinUI::CUIString name = control->GetName();
    if (!name.IsEmpty())
        text += ":" + Narrow(name);
    auto* container = static_cast<SkinUI::IContainerUI*>(control->GetInterface(UITEXT("IContainer")));
    if (container != nullptr && container->GetCount() > 0) {
        text += "(";
        for (int i = 0; i < container->GetCount(); ++i)
            text += (i > 0 ? "," : "") + Describe(container->GetItemAt(i));
        text += ")";
    }
    return text;
}

// Levels of the tree below and including `control`.
inline int TreeDepth(SkinUI::CControlUI* control) {
    int depth = 0;
    while (control != nullptr) {
        ++depth;
        auto* container = static_cast<SkinUI::IContainerUI*>(control->GetInterface(UITEXT("IContainer")));
        control = container != nullptr && container->GetCount() > 0 ? container->GetItemAt(0) : nullptr;
    }
    return depth;
}

} // namespace skintest
