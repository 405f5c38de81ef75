// The skin in a window of its own; with --watch, a folder skin is built again after every saved change
// and replaces the window once it has painted. A save that does not build leaves the last good skin up.
#include "tools/skinview/Host.h"
#include "tools/common/ToolText.h"
#include "tools/skinview/ViewWindow.h"
#include "tools/skinview/Viewer.h"

#include <cstdio>
#include <memory>

namespace skinview {

using skinui_tools::Narrow;
using skinui_tools::Widen;

namespace {

// The folder is looked at this often; a change is acted on once a look finds nothing newer, so that an
// editor's burst of writes (a temporary file, a rename) makes one rebuild.
constexpr UINT kPollMs = 10;

class LiveView {
public:
    LiveView(const Options& options, const SkinSource& source)
        : options(options), source(source), title(Widen("skinview: " + options.skin)) {}

    int Run() {
        shown = Open();
        if (shown == nullptr)
            return kFailed;
        std::unique_ptr<FolderWatch> watch;
        UINT_PTR poll = 0;
        if (options.watch) {
            std::string error;
            if (source.kind != SourceKind::Folder) {
                std::fprintf(stderr, "skinview: --watch needs a skin folder; %s is a package\n",
                             options.skin.c_str());
                return kUsage;
            }
            watch = WatchFolder(options.skin, &error);
            if (watch == nullptr) {
                std::fprintf(stderr, "skinview: %s\n", error.c_str());
                return kUsage;
            }
            poll = ::SetTimer(NULL, 0, kPollMs, NULL);
        }
        MSG msg;
        while (::GetMessageW(&msg, NULL, 0, 0) > 0) {
            if (msg.hwnd == NULL && msg.message == WM_TIMER && msg.wParam == poll && poll != 0) {
                Poll(*watch);
                continue;
            }
            PumpMessage(msg);
        }
        if (poll != 0)
            ::KillTimer(NULL, poll);
        Close(pending);
        Close(shown);
        return kOk;
    }

private:
    CViewWnd* Open() {
        const SIZE size = {options.width, options.height};
        CViewWnd* window = CreateViewWindow(title.c_str(), options.width > 0 ? &size : nullptr);
        if (window == nullptr) {
            std::fprintf(stderr, "skinview: the window could not be made\n");
            return nullptr;
        }
        window->onGone = [this](CViewWnd& gone) {
            // The shown window closed by the user ends the viewer; one replaced by a rebuild does not.
            if (&gone == shown)
                ::PostQuitMessage(0);
        };
        window->onNotify = [this](CViewWnd& sender, SkinUI::tagTNotifyUI& msg) {
            // Only what the skin on show does; the window set up and the animations' ticks are noise
            // unless asked for.
            if (&sender != shown)
                return;
            if (!options.allNotifications &&
                (msg.type == UITEXT("timer") || msg.type == UITEXT("windowinit")))
                return;
            std::printf("skinview: %s\n", DescribeNotification(msg).c_str());
            std::fflush(stdout);
        };
        window->onPaint = [this](CViewWnd& painted) {
            if (&painted == pending && painted.paints == 1) {
                Replace();
            } else if (&painted == shown && painted.paints == 1) {
                std::printf("skinview: showing %s\n", options.skin.c_str());
                std::fflush(stdout);
            }
        };
        return window;
    }

    static void Close(CViewWnd*& window) {
        if (window == nullptr)
            return;
        if (!window->IsGone())
            ::DestroyWindow(window->GetHWND());
        delete window;
        window = nullptr;
    }

    void Poll(FolderWatch& watch) {
        const bool changed = watch.Changed();
        for (const std::string& notice : watch.TakeNotices()) {
            std::printf("skinview: %s\n", notice.c_str());
            std::fflush(stdout);
        }
        if (changed) {
            if (!changeSeen)
                changeSince = ::GetTickCount();
            changeSeen = true;
            return;
        }
        if (!changeSeen || pending != nullptr)
            return;
        changeSeen = false;
        Rebuild();
    }

    void Rebuild() {
        DiagnosticPrinter printer(source);
        if (!SkinBuilds(&printer)) {
            std::printf("skinview: the skin does not build; still showing the last one that did\n");
            std::fflush(stdout);
            return;
        }
        pending = Open();
        if (pending == nullptr)
            return;
        pendingDiagnostics = printer.count;
        // The new window takes the place of the one it replaces.
        RECT place = {};
        if (::GetWindowRect(shown->GetHWND(), &place))
            ::SetWindowPos(pending->GetHWND(), NULL, place.left, place.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The rebuilt skin has painted: it becomes the one shown.
    void Replace() {
        CViewWnd* old = shown;
        shown = pending;
        pending = nullptr;
        // Closed later, not from inside the new window's paint.
        retired.reset(old);
        ::DestroyWindow(old->GetHWND());
        std::printf("skinview: rebuilt in %lu ms, %d diagnostics\n",
                    static_cast<unsigned long>(::GetTickCount() - changeSince), pendingDiagnostics);
        std::fflush(stdout);
    }

    const Options& options;
    const SkinSource& source;
    const std::basic_string<WCHAR> title;
    CViewWnd* shown = nullptr;
    CViewWnd* pending = nullptr;
    std::unique_ptr<CViewWnd> retired;
    bool changeSeen = false;
    DWORD changeSince = 0;
    int pendingDiagnostics = 0;
};

} // namespace

int RunLive(const Options& options, const SkinSource& source) {
    LiveView view(options, source);
    return view.Run();
}

} // namespace skinview
