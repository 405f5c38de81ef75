// The splash's own window (its class, styles, skin file name and message handling) with the viewer's
// eyes on it: it counts the paints that reached the display and the animation steps, and reads the
// finished frame out of the paint manager's off-screen bitmap.
#pragma once

#include "app/FrameWnd.h"
#include "engine/core/Diagnostics.h"
#include "tools/skinview/FrameImage.h"

#include <functional>
#include <string>

namespace skinview {

class CViewWnd : public Splash::CFrameWnd {
public:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Notify(SkinUI::tagTNotifyUI& msg) override;

    // The frame the last paint showed. False before the first paint.
    bool ReadFrame(FrameImage* out);
    bool IsGone() const { return gone; }

    int paints = 0;         // paints that pushed a frame to the display
    int animationSteps = 0; // paints that followed an animation timer tick
    std::function<void(CViewWnd&)> onPaint;
    std::function<void(CViewWnd&)> onGone; // the window was destroyed; the object may be deleted after
    // Each notification the window's controls send, before the window acts on it.
    std::function<void(CViewWnd&, SkinUI::tagTNotifyUI&)> onNotify;

protected:
    void OnFinalMessage(HWND window) override;

private:
    bool tickPending = false;
    bool gone = false;
};

// Builds the skin once, as the window will, with its diagnostics going to `sink`; the result is thrown
// away. True when the build gives a root control: only then is the window made, because a window whose
// skin does not build ends the process (the splash's rule).
bool SkinBuilds(SkinUI::IDiagnosticSink* sink);

// One line for a notification: "notify <type> <sender> wParam=<n> lParam=0x<hex>", the sender by its name
// or, unnamed, by its class in angle brackets, and for "link" the link's content in quotes.
std::string DescribeNotification(const SkinUI::tagTNotifyUI& msg);

// Creates the splash window with the given title; `size` (when not null) replaces the skin's size. Null
// when the window could not be made.
CViewWnd* CreateViewWindow(LPCWSTR title, const SIZE* size);

} // namespace skinview
