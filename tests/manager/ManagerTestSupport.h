// A world for paint-manager tests: a real window whose procedure hands every message to its manager,
// controls that record the events and paints they receive, and a listener that records notifications.
#pragma once

#include "engine/controls/ContainerUI.h"
#include "engine/controls/ControlUI.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/manager/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mgrtest {

using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;
using SkinUI::tagTEventUI;
using SkinUI::tagTNotifyUI;

// Short names for the event kinds, as a log shows them.
inline const char* EventName(int type) {
    switch (type) {
    case SkinUI::EventKeyDown:
        return "keydown";
    case SkinUI::EventKeyUp:
        return "keyup";
    case SkinUI::EventChar:
        return "char";
    case SkinUI::EventSysKey:
        return "syskey";
    case SkinUI::EventMouseMove:
        return "move";
    case SkinUI::EventMouseLeave:
        return "leave";
    case SkinUI::EventMouseEnter:
        return "enter";
    case SkinUI::EventMouseHover:
        return "hover";
    case SkinUI::EventButtonDown:
        return "down";
    case SkinUI::EventButtonUp:
        return "up";
    case SkinUI::EventRightButtonDown:
        return "rdown";
    case SkinUI::EventDoubleClick:
        return "dbl";
    case SkinUI::EventContextMenu:
        return "ctx";
    case SkinUI::EventScrollWheel:
        return "wheel";
    case SkinUI::EventKillFocus:
        return "killfocus";
    case SkinUI::EventSetFocus:
        return "setfocus";
    case SkinUI::EventWindowSize:
        return "size";
    case SkinUI::EventSetCursor:
        return "cursor";
    case SkinUI::EventTimer:
        return "timer";
    default:
        return "?";
    }
}

// What a test saw, as space-separated words ("a.enter a.move", "setfocus:a").
struct Log {
    std::string events;
    std::string notes;
    void Clear() {
        events.clear();
        notes.clear();
    }
    static void Append(std::string& to, const std::string& word) {
        if (!to.empty())
            to += ' ';
        to += word;
    }
};

inline std::string Narrow(const SkinUI::CUIString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text[i]);
    return out;
}

inline SkinUI::CUIString Wide(const char* text) {
    SkinUI::CUIString out;
    for (; *text != 0; ++text)
        out += static_cast<WCHAR>(*text);
    return out;
}

// A control of kind Base that logs every event the manager sends it (with its name: "a.down"; wheel, key
// and timer events add their number: "b.wheel=1") and every rectangle it is asked to paint.
template <class Base> class Probe : public Base {
public:
    Probe(Log* log, const char* name, UINT flags = 0) : log(log), flags(flags) { this->SetName(Wide(name)); }
    ~Probe() override {
        if (deleted != nullptr)
            *deleted = true;
        if (onDestroy)
            onDestroy();
    }
    UINT GetControlFlags() const override { return flags != 0 ? flags : Base::GetControlFlags(); }
    void Event(tagTEventUI& event) override {
        std::string word = Narrow(this->GetName()) + "." + EventName(event.type);
        if (event.type == SkinUI::EventScrollWheel || event.type == SkinUI::EventTimer)
            word += "=" + std::to_string(event.wParam);
        if (event.type >= SkinUI::EventKeyDown && event.type <= SkinUI::EventSysKey)
            word += "=" + std::to_string(event.keyCode);
        if (log != nullptr)
            Log::Append(log->events, word);
        received.push_back(event);
        if (onEvent)
            onEvent(event);
        Base::Event(event);
    }
    void DoPaint(HDC dc, const RECT& paint) override {
        paints.push_back(paint);
        if (onPaint)
            onPaint(dc, paint);
        Base::DoPaint(dc, paint);
    }
    void DoPostPaint(HDC dc, const RECT& paint) override {
        postPaints.push_back(paint);
        Base::DoPostPaint(dc, paint);
    }

    Log* log;
    UINT flags;
    bool* deleted = nullptr;
    std::function<void(tagTEventUI&)> onEvent;
    std::function<void(HDC, const RECT&)> onPaint;
    std::function<void()> onDestroy;
    std::vector<tagTEventUI> received;
    std::vector<RECT> paints;
    std::vector<RECT> postPaints;
};

using Leaf = Probe<SkinUI::CControlUI>;
using Row = Probe<SkinUI::CHorizontalLayoutUI>;
using Box = Probe<SkinUI::CContainerUI>;

// Logs "type:sender" for each notification ("windowinit:root", "later:null").
class Listener : public SkinUI::INotifyUI {
public:
    explicit Listener(Log* log, const char* tag = "") : log(log), tag(tag) {}
    void Notify(tagTNotifyUI& msg) override {
        std::string word =
            tag + Narrow(msg.type) + ":" + (msg.sender ? Narrow(msg.sender->GetName()) : "null");
        Log::Append(log->notes, word);
        last = msg;
        if (onNotify)
            onNotify(msg);
    }
    Log* log;
    std::string tag;
    tagTNotifyUI last;
    std::function<void(tagTNotifyUI&)> onNotify;
};

// A visible top-level popup (or child) window at a fixed screen place whose procedure passes messages to its
// paint manager first. The manager outlives the window.
class Host {
public:
    explicit Host(bool layeredWindow = false, int width = 100, int height = 80, HWND parent = NULL,
                  DWORD style = WS_POPUP, int x = 200, int y = 150) {
        // Colours are drawn through GDI+, which the engine starts with its module.
        if (CPaintManagerUI::GetInstance() == NULL)
            CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
        static bool registered = false;
        if (!registered) {
            registered = true;
            WNDCLASSW wc = {};
            wc.lpfnWndProc = Proc;
            wc.hInstance = ::GetModuleHandleW(NULL);
            wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
            wc.lpszClassName = UITEXT("SkinUIManagerHost");
            ::RegisterClassW(&wc);
        }
        window = ::CreateWindowExW(0, UITEXT("SkinUIManagerHost"), UITEXT("host"), style, x, y, width, height,
                                   parent, NULL, ::GetModuleHandleW(NULL), NULL);
        manager.SetUseLayeredWindow(layeredWindow);
        manager.Init(window);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    ~Host() {
        if (::IsWindow(window)) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            ::DestroyWindow(window);
        }
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessageW(window, message, wParam, lParam);
    }
    // Paints what is invalid now, as the message loop would.
    void Paint() { ::UpdateWindow(window); }
    // Paints until nothing is invalid: laying a tree out invalidates what it moved, so the paint that lays
    // out is followed by another (a few at most).
    void Settle() {
        RECT update = {};
        for (int i = 0; i < 4 && ::GetUpdateRect(window, &update, FALSE); ++i)
            ::UpdateWindow(window);
        EXPECT_FALSE(::GetUpdateRect(window, &update, FALSE)) << "the window keeps asking for paints";
    }
    POINT ToScreen(int x, int y) const {
        POINT pt = {x, y};
        ::ClientToScreen(window, &pt);
        return pt;
    }
    // Delivers the posted delayed-cleanup messages only: nothing else of the queue runs.
    int PumpCleanup() {
        int n = 0;
        MSG msg = {};
        while (::PeekMessageW(&msg, window, SkinUI::MSG_DELAYED_CLEANUP, SkinUI::MSG_DELAYED_CLEANUP,
                              PM_REMOVE)) {
            ::DispatchMessageW(&msg);
            ++n;
        }
        return n;
    }

    CPaintManagerUI manager;
    HWND window = NULL;
    bool lastHandled = false;
    LRESULT lastResult = 0;
    int destroyed = 0;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Host* host = reinterpret_cast<Host*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (host == nullptr)
            return ::DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            ++host->destroyed;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        }
        LRESULT result = 0;
        const bool handled = host->manager.MessageHandler(message, wParam, lParam, result);
        host->lastHandled = handled;
        host->lastResult = result;
        if (handled)
            return result;
        if (message == WM_CLOSE)
            return 0; // the tests close nothing by accident
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
};

inline LPARAM Pt(int x, int y) {
    return MAKELPARAM(x, y);
}

inline std::string RectText(const RECT& rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

} // namespace mgrtest
