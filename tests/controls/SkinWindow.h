// A skin built from markup in a managed window, for the tests that drive controls with the input a user
// gives: messages go through the window procedure (keys through the paint manager's pre-translation
// first, as the message loop does), and every notification the controls send is recorded.
#pragma once

#include "controls/ControlsTestSupport.h"
#include "engine/manager/UIEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace controls_test {

class SkinWindow : public SkinUI::INotifyUI {
public:
    // `markup` is UTF-8 skin markup (a Window root or a bare control); the tree is attached, laid out and
    // painted once. Fails the test (and leaves root() null) when it does not build.
    explicit SkinWindow(const char* markup, int width = 300, int height = 200);
    ~SkinWindow();

    SkinUI::CPaintManagerUI& manager() { return window.manager(); }
    HWND handle() const { return window.window(); }
    SkinUI::CControlUI* root() const { return rootControl; }
    // The control named `name`, or null.
    SkinUI::CControlUI* Find(const char* name);

    // Lays out and paints what is invalid, as the next WM_PAINT would.
    void Paint();
    // Dispatches the messages queued for the window (posted ones, such as the delayed cleanup).
    void Pump();

    // Mouse input at client coordinates; `buttons` are the MK_ flags the message carries.
    void Move(int x, int y, WPARAM buttons = 0);
    void Down(int x, int y);
    void Up(int x, int y);
    void Click(int x, int y); // move, down, up
    void DoubleClick(int x, int y);
    void Wheel(int x, int y, int delta); // delta in WHEEL_DELTA units: 1 is one notch away from the user
    // The system cursor put over client point (x, y) and WM_SETCURSOR sent for the client area, as the
    // system does when the mouse moves; the cursor the window set then (null when it set none).
    HCURSOR CursorAt(int x, int y);
    // The colours (alpha masked off) of a rectangle of the window, row by row, as the tree paints it now.
    std::vector<uint32_t> Colours(const RECT& rc);
    // A key pressed and released (WM_KEYDOWN, WM_CHAR for the keys that make one, WM_KEYUP); with `shift`
    // or `control` the modifier is held in the keyboard state meanwhile.
    void Key(UINT virtualKey, bool shift = false, bool control = false);
    // Half a key press, for keys held while something else happens: WM_KEYDOWN (and the WM_CHAR that
    // Space and Return make), or WM_KEYUP.
    void KeyDown(UINT virtualKey);
    void KeyUp(UINT virtualKey);
    // The part of the window waiting to be painted (empty when none), for what a change invalidated.
    RECT UpdateRect();

    // The notifications since the last call, oldest first, each "type sender" with " w=N" / " l=N" when
    // wParam / lParam are not 0 (the sender's name, "-" for none). "windowinit" and the timer notes are
    // left out.
    std::vector<std::string> TakeNotes();

    void Notify(SkinUI::tagTNotifyUI& msg) override;

private:
    // A queued key message, offered to the pre-translation first as the message loop does.
    void DeliverKey(UINT message, WPARAM wParam, LPARAM lParam);

    ManagedWindow window;
    SkinUI::CControlUI* rootControl = nullptr;
    std::vector<std::string> notes;
};

// "a, b, c" from a list of notes, for messages.
std::string Joined(const std::vector<std::string>& notes);

} // namespace controls_test
