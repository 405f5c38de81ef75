// Shared pieces of the control tests: UTF-16 literals from plain ones, building children from a short
// description, a recorder of destroy handlers, and a window with a paint manager for the paths that need
// one.
#pragma once

#include "engine/controls/ContainerUI.h"
#include "engine/manager/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controls_test {

// An engine string from ASCII (tests only spell attribute names and simple values).
inline SkinUI::CUIString W(const char* text) {
    SkinUI::CUIString s;
    for (; *text != 0; ++text)
        s += static_cast<WCHAR>(static_cast<unsigned char>(*text));
    return s;
}

inline std::string Narrow(LPCWSTR text) {
    std::string s;
    for (; text != nullptr && *text != 0; ++text)
        s += *text < 128 ? static_cast<char>(*text) : '?';
    return s;
}

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

#define EXPECT_RECT(expected, actual)                                                                        \
    EXPECT_TRUE(::controls_test::SameRect(expected, actual))                                                 \
        << "expected " << ::controls_test::Describe(expected) << " got "                                     \
        << ::controls_test::Describe(actual)

// Records the order in which controls are destroyed, by their names.
struct DestroyLog {
    static std::vector<std::string>& Entries() {
        static std::vector<std::string> entries;
        return entries;
    }
    static bool Record(void* param) {
        Entries().push_back(Narrow(static_cast<SkinUI::CControlUI*>(param)->GetName()));
        return true;
    }
    static void Watch(SkinUI::CControlUI* control, const char* name) {
        control->SetName(W(name));
        control->destroyHandlers += &DestroyLog::Record;
    }
};

// A shown popup window on the current display backend whose procedure hands messages to its paint
// manager first; messages are pumped by hand.
class ManagedWindow {
public:
    ManagedWindow(int width = 200, int height = 100);
    ~ManagedWindow();
    ManagedWindow(const ManagedWindow&) = delete;
    ManagedWindow& operator=(const ManagedWindow&) = delete;

    HWND window() const { return handle; }
    SkinUI::CPaintManagerUI& manager() { return paintManager; }
    // Dispatches queued messages until `done` holds or `maxRounds` rounds of the queue passed; true when
    // `done` held.
    template <typename Done> bool PumpUntil(Done done, int maxRounds = 1000) {
        for (int round = 0; round < maxRounds; ++round) {
            if (done())
                return true;
            MSG msg;
            while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        return done();
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND handle = NULL;
    SkinUI::CPaintManagerUI paintManager;
};

} // namespace controls_test
