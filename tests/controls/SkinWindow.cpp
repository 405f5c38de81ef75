/*
 * Drives a managed window in tests with synthetic input and records what its controls report. The
 * constructor builds the tree from markup, attaches it and paints once. Mouse helpers then send
 * messages straight to the window procedure, while key helpers offer each message to the paint
 * manager first. Notifications come back through Notify as short strings, which gather until
 * TakeNotes empties the list.
 */
#include "controls/SkinWindow.h"

#include "engine/markup/DialogBuilder.h"
#include "engine/render/RenderEngine.h"

namespace controls_test {

namespace {

// Passing -1 makes the measured length include the terminator. If the conversion fails, the one
// zeroed element still gives an empty string.
SkinUI::CUIString FromUtf8(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(length > 0 ? length : 1);
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    return SkinUI::CUIString(wide.data());
}

} // namespace

SkinWindow::SkinWindow(const char* markup, int width, int height) : window(width, height) {
    // Registered before the build, so notes from attaching and the first paint are recorded too; a
    // test that wants only its own input's notes calls TakeNotes first.
    manager().AddNotifier(this);
    const SkinUI::CUIString xml = FromUtf8(markup);
    SkinUI::CDialogBuilder builder;
    rootControl = builder.Create(SkinUI::STRINGorID(xml.GetData()), NULL, nullptr, &manager());
    EXPECT_NE(rootControl, nullptr) << "the skin does not build";
    if (rootControl == nullptr)
        return;
    EXPECT_TRUE(manager().AttachDialog(rootControl));
    Paint();
}

SkinWindow::~SkinWindow() {
    // Must happen here, while `notes` still exists: members go in reverse order, so `notes` is
    // destroyed before `window`.
    manager().RemoveNotifier(this);
}

SkinUI::CControlUI* SkinWindow::Find(const char* name) {
    return manager().FindControl(W(name));
}

void SkinWindow::Paint() {
    ::RedrawWindow(handle(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
}

void SkinWindow::Pump() {
    MSG msg;
    // The handle filter leaves messages of the thread's other windows in the queue.
    while (::PeekMessageW(&msg, handle(), 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void SkinWindow::Move(int x, int y, WPARAM buttons) {
    ::SendMessageW(handle(), WM_MOUSEMOVE, buttons, MAKELPARAM(x, y));
}

void SkinWindow::Down(int x, int y) {
    ::SendMessageW(handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void SkinWindow::Up(int x, int y) {
    ::SendMessageW(handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void SkinWindow::Click(int x, int y) {
    Move(x, y);
    Down(x, y);
    Up(x, y);
}

// The double-click message stands in for the second button-down, so the sequence is move, down,
// up, double-click, up.
void SkinWindow::DoubleClick(int x, int y) {
    Click(x, y);
    ::SendMessageW(handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    Up(x, y);
}

void SkinWindow::Wheel(int x, int y, int delta) {
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages.
    POINT screen = {x, y};
    ::ClientToScreen(handle(), &screen);
    ::SendMessageW(handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta * WHEEL_DELTA),
                   MAKELPARAM(screen.x, screen.y));
}

// Moves the real system cursor. The current cursor is cleared first, so a non-null result was set
// while WM_SETCURSOR was handled.
HCURSOR SkinWindow::CursorAt(int x, int y) {
    POINT screen = {x, y};
    ::ClientToScreen(handle(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    ::SetCursor(NULL);
    ::SendMessageW(handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(handle()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
}

std::vector<uint32_t> SkinWindow::Colours(const RECT& rc) {
    std::vector<uint32_t> colours;
    if (rootControl == nullptr)
        return colours;
    HBITMAP snapshot = SkinUI::CRenderEngine::GenerateBitmap(&manager(), rootControl, rc);
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps the size
    // differs and the result stays empty.
    if (snapshot != NULL && ::GetObjectW(snapshot, sizeof(ds), &ds) == static_cast<int>(sizeof(ds)) &&
        ds.dsBm.bmBits != nullptr) {
        // Top-down, as every 32-bit bitmap of the engine.
        const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
        for (int i = 0; i < ds.dsBm.bmWidth * ds.dsBm.bmHeight; ++i)
            colours.push_back(bits[i] & 0x00FFFFFF);
    }
    if (snapshot != NULL)
        ::DeleteObject(snapshot);
    return colours;
}

// Sent messages don't change the thread's keyboard state, so held modifiers are written into a
// copy of it (0x80 means down) and the saved state is put back at the end.
void SkinWindow::Key(UINT virtualKey, bool shift, bool control) {
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    BYTE held[256];
    for (int i = 0; i < 256; ++i)
        held[i] = state[i];
    if (shift)
        held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
    if (control)
        held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    ::SetKeyboardState(held);
    auto deliver = [this](UINT message, WPARAM wParam, LPARAM lParam) {
        MSG msg = {handle(), message, wParam, lParam, 0, {0, 0}};
        // A message the paint manager consumes must not reach the window as well.
        if (!SkinUI::CPaintManagerUI::TranslateMessage(&msg))
            ::SendMessageW(handle(), message, wParam, lParam);
    };
    deliver(WM_KEYDOWN, virtualKey, 1);
    WCHAR character = 0;
    if (virtualKey == VK_RETURN)
        character = '\r';
    else if (virtualKey == VK_SPACE)
        character = ' ';
    else if (virtualKey == VK_BACK)
        character = '\b';
    else if (virtualKey == VK_ESCAPE)
        character = 0x1B;
    // Other keys, letters included, send no WM_CHAR, nor does any key with control held.
    if (character != 0 && !control)
        deliver(WM_CHAR, character, 1);
    // Repeat count 1, with bits 30 and 31 set: the key was down and is being released.
    deliver(WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
    ::SetKeyboardState(state);
}

void SkinWindow::DeliverKey(UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg = {handle(), message, wParam, lParam, 0, {0, 0}};
    if (!SkinUI::CPaintManagerUI::TranslateMessage(&msg))
        ::SendMessageW(handle(), message, wParam, lParam);
}

// Unlike Key, this leaves the keyboard state alone.
void SkinWindow::KeyDown(UINT virtualKey) {
    DeliverKey(WM_KEYDOWN, virtualKey, 1);
    if (virtualKey == VK_SPACE || virtualKey == VK_RETURN)
        DeliverKey(WM_CHAR, virtualKey == VK_SPACE ? ' ' : '\r', 1);
}

void SkinWindow::KeyUp(UINT virtualKey) {
    DeliverKey(WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

RECT SkinWindow::UpdateRect() {
    RECT rect = {};
    // FALSE avoids erasing the background, and the region stays pending for the next paint.
    if (!::GetUpdateRect(handle(), &rect, FALSE))
        rect = RECT{};
    return rect;
}

std::vector<std::string> SkinWindow::TakeNotes() {
    std::vector<std::string> taken;
    taken.swap(notes);
    return taken;
}

void SkinWindow::Notify(SkinUI::tagTNotifyUI& msg) {
    const std::string type = Narrow(msg.type);
    if (type == "windowinit" || type == "timer")
        return;
    std::string note =
        type + " " + (msg.sender != nullptr ? Narrow(msg.sender->GetName()) : std::string("-"));
    // An unnamed sender leaves the note ending in a space.
    if (note.back() == ' ')
        note += "(unnamed)";
    // Zero values are dropped: a change from 90 to 0 reads "valuechanged s l=90".
    if (msg.wParam != 0)
        note += " w=" + std::to_string(static_cast<long long>(msg.wParam));
    if (msg.lParam != 0)
        note += " l=" + std::to_string(static_cast<long long>(msg.lParam));
    notes.push_back(note);
}

std::string Joined(const std::vector<std::string>& notes) {
    std::string out;
    for (const std::string& note : notes)
        out += (out.empty() ? "" : ", ") + note;
    return out;
}

} // namespace controls_test
