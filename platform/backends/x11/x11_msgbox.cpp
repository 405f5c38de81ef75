// MessageBoxW on X11: a dialog window of our own, drawn with our gdi32 (so the text goes through the same
// FreeType path as the program's), with an icon glyph, the buttons the type asks for and the keyboard
// Windows gives a message box: Enter presses the focused button, Escape cancels where the box can be
// cancelled, Tab and the arrows move the focus. The program's windows keep being repaired meanwhile;
// their input is dropped, as an owner is disabled while its message box is up.
#include "platform/backends/x11/x11_private.h"
#include "platform/common/gdi_system.h"
#include "platform/common/utf_convert.h"
#include "win32/gdi32.h"
#include "win32/user32.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <poll.h>

namespace skinwin32::x11 {
namespace {

// A message box runs here as a nested event loop on the calling thread. message_box gathers
// everything in one Box, has layout turn the text and buttons into rectangles, then creates the
// window and renders it. Key, mouse and close events reach on_event, which writes focus, pressed
// or result into that Box, and the loop ends once result is non-zero or gone is set. The
// rectangles from layout serve both render and button_at, so what is drawn is also what a click
// hits.
constexpr int kMargin = 16;
constexpr int kIcon = 32;
constexpr int kGap = 12;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;
// The grey strip under the text: 26 + 24 = 50 pixels, which leaves 12 above and below the buttons.
constexpr int kBand = kButtonHeight + 2 * 12;
constexpr int kMaxTextWidth = 440;

enum class Glyph { Blank, Error, Question, Warning, Info };

// The label points at a string literal, so nothing frees it. The rectangle is empty until layout
// fills it, in the window's own coordinates.
struct Button {
    int id;
    const char16_t* label;
    RECT rect;
};

// Lives on message_box's stack while the window's dialog pointer refers to it, so the window has
// to be freed before the Box goes out of scope.
struct Box {
    TopWindow* window = nullptr;
    std::u16string text;
    Glyph glyph = Glyph::Blank;
    std::vector<Button> buttons;
    int focus = 0;
    // Index of the button the left mouse button went down on, -1 for none.
    int pressed = -1;
    int cancelId = 0;  // what Escape and the close button answer (0: they do nothing)
    bool gone = false; // another X client destroyed the box's window: it ends without an answer
    // Zero means not answered yet, which works because the button ids are all non-zero.
    int result = 0;
    int width = 0, height = 0;
    RECT textRect{};
    HFONT font = nullptr;
};

// Adds the buttons in their order from left to right. Abort/Retry/Ignore and Yes/No leave cancelId
// at 0, so those boxes can only be answered through a button.
void buttons_for(UINT type, Box& box) {
    auto add = [&](int id, const char16_t* label) { box.buttons.push_back(Button{id, label, RECT{}}); };
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        add(IDOK, u"OK");
        add(IDCANCEL, u"Cancel");
        box.cancelId = IDCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        add(IDABORT, u"Abort");
        add(IDRETRY, u"Retry");
        add(IDIGNORE, u"Ignore");
        break;
    case MB_YESNOCANCEL:
        add(IDYES, u"Yes");
        add(IDNO, u"No");
        add(IDCANCEL, u"Cancel");
        box.cancelId = IDCANCEL;
        break;
    case MB_YESNO:
        add(IDYES, u"Yes");
        add(IDNO, u"No");
        break;
    case MB_RETRYCANCEL:
        add(IDRETRY, u"Retry");
        add(IDCANCEL, u"Cancel");
        box.cancelId = IDCANCEL;
        break;
    case MB_CANCELTRYCONTINUE:
        add(IDCANCEL, u"Cancel");
        add(IDTRYAGAIN, u"Try Again");
        add(IDCONTINUE, u"Continue");
        box.cancelId = IDCANCEL;
        break;
    default:
        add(IDOK, u"OK");
        box.cancelId = IDOK; // a box with one OK button closes with Escape as well
        break;
    }
    // The default-button bits count in steps of 0x100: MB_DEFBUTTON2 (0x100) gives index 1.
    // MB_DEFBUTTON3 on a two-button box gives 2, which is out of range, so the first button gets
    // the focus.
    int def = static_cast<int>((type & MB_DEFMASK) >> 8);
    box.focus = def < static_cast<int>(box.buttons.size()) ? def : 0;
}

Glyph glyph_for(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return Glyph::Error;
    case MB_ICONQUESTION:
        return Glyph::Question;
    case MB_ICONEXCLAMATION:
        return Glyph::Warning;
    case MB_ICONASTERISK:
        return Glyph::Info;
    default:
        return Glyph::Blank;
    }
}

// --- drawing straight into the bitmap's pixels (BGRA, opaque) ---

uint32_t blend(uint32_t under, uint32_t colour, double coverage) {
    if (coverage <= 0)
        return under;
    if (coverage >= 1)
        return colour | 0xFF000000u;
    // Alpha is set here because the loop stops before the top byte. Each channel moves by the
    // covered share: 255 under 0 at coverage 0.25 gives 191.25, rounded to 191.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        double a = (under >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::lround(a + (b - a) * coverage)) << shift;
    }
    return out;
}

// Coverage of a pixel by a shape given its signed distance (negative inside), for soft edges.
double cover(double distance) {
    // A ramp one pixel wide centred on the edge: distance 0 gives 0.5, -0.5 and below give 1, 0.5
    // and above give 0.
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

// Projects the point onto the segment. Clamping t measures points beyond an end to that end, which
// rounds the stroke's caps. The two ends must differ, or the division is by zero.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Blends over what is already there, so the background must be filled first. Nothing is clipped:
// the bitmap needs a full kIcon square at (left, top), which layout reserves for every glyph but
// Blank.
void draw_glyph(uint32_t* bits, int stride, int left, int top, Glyph glyph) {
    const double c = kIcon / 2.0;
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) {
            // Sample at the pixel's centre, so shapes come out symmetric around c = 16.
            double px = x + 0.5, py = y + 0.5;
            uint32_t& p = bits[static_cast<size_t>(top + y) * stride + left + x];
            double shape = 0;
            uint32_t fill = 0, mark = 0xFFFFFF;
            // So far away that cover gives 0: a glyph that sets no mark keeps its plain shape.
            double markDistance = 1e9;
            if (glyph == Glyph::Warning) {
                // A triangle standing on its base, with an exclamation mark.
                double edge =
                    std::max({py - (kIcon - 2.0), (std::abs(px - c) * 2 - (py - 2.0)) / std::sqrt(5.0)});
                // The larger of the distances to the base and to the slanted sides is negative
                // only inside both. The sides widen by half a pixel per row from y = 2, reaching
                // 14 either side of the centre at y = 30; dividing by the square root of 5 scales
                // the slope to real pixels.
                shape = cover(edge);
                fill = 0xFFB900;
                mark = 0x000000;
                // Taking 1.8 off the distance to a line makes it a bar 3.6 pixels wide; the
                // smaller of two distances joins bar and dot into one mark.
                markDistance =
                    std::min(segment_distance(px, py, c, 11, c, 21) - 1.8, std::hypot(px - c, py - 26) - 1.9);
            } else {
                // A disc of radius 15, one pixel short of the icon's edge to leave room for the
                // soft rim.
                shape = cover(std::hypot(px - c, py - c) - (c - 1));
                if (glyph == Glyph::Error) {
                    fill = 0xE81123;
                    markDistance = std::min(segment_distance(px, py, 10.5, 10.5, 21.5, 21.5),
                                            segment_distance(px, py, 21.5, 10.5, 10.5, 21.5)) -
                                   1.7;
                } else if (glyph == Glyph::Info) {
                    fill = 0x0063B1;
                    markDistance = std::min(segment_distance(px, py, c, 14, c, 24) - 1.8,
                                            std::hypot(px - c, py - 9) - 2.0);
                } else {
                    fill = 0x0063B1; // the question mark is text, drawn over it
                }
            }
            p = blend(p, fill, shape);
            // Scaling by the shape's coverage keeps the mark from showing outside the symbol.
            p = blend(p, mark, cover(markDistance) * shape);
        }
}

// Right and bottom are exclusive, and the rectangle must lie inside the bitmap, as nothing is
// clipped.
void fill(uint32_t* bits, int stride, const RECT& r, uint32_t colour) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            bits[static_cast<size_t>(y) * stride + x] = colour | 0xFF000000u;
}

// Draws rings inwards, so a thicker frame never leaves the button: an 84x26 button with thickness
// 2 gets a second ring of 82x24. The rectangle is a copy, so shrinking it does not touch the
// caller's.
void frame(uint32_t* bits, int stride, RECT r, uint32_t colour, int thickness) {
    for (int i = 0; i < thickness; ++i) {
        fill(bits, stride, RECT{r.left, r.top, r.right, r.top + 1}, colour);
        fill(bits, stride, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
        fill(bits, stride, RECT{r.left, r.top, r.left + 1, r.bottom}, colour);
        fill(bits, stride, RECT{r.right - 1, r.top, r.right, r.bottom}, colour);
        InflateRect(&r, -1, -1);
    }
}

// The message box is the system's: what it draws with never counts against the program's GDI quota, so a
// program that used the quota up can still say so.
HFONT make_font(int height, int weight) {
    SystemGdiObjects system;
    // A negative height asks for the character height rather than the cell height. The caller owns
    // the font and deletes it.
    return CreateFontW(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                       u"Microsoft YaHei");
}

// Needs the text, glyph, buttons and font in place. It runs before there is a window, so it
// measures on a memory DC.
void layout(Box& box) {
    SystemGdiObjects system;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, box.font);
    RECT measure{0, 0, kMaxTextWidth, 0};
    // DT_CALCRECT only writes the needed size back. The other flags must match those in render, or
    // the text would wrap differently from what was measured.
    DrawTextW(dc, box.text.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
    int textWidth = std::max<int>(measure.right - measure.left, 1);
    int textHeight = std::max<int>(measure.bottom - measure.top, 1);
    int iconSpace = box.glyph == Glyph::Blank ? 0 : kIcon + kGap;
    int n = static_cast<int>(box.buttons.size());
    int buttonsWidth = n * kButtonWidth + (n - 1) * kButtonGap;
    int contentHeight = std::max(box.glyph == Glyph::Blank ? 0 : kIcon, textHeight);
    // Yes and No take 2 * 84 + 8 = 176, below the minimum of 180, so with a short text the box is
    // 180 + 32 = 212 wide.
    box.width = std::max({iconSpace + textWidth, buttonsWidth, 180}) + 2 * kMargin;
    box.height = kMargin * 2 + contentHeight + kBand;
    // Text shorter than the icon is centred beside it: 14 pixels high, it starts (32 - 14) / 2 = 9
    // below the margin. Taller text starts at the margin.
    int textTop = kMargin + (textHeight < kIcon && box.glyph != Glyph::Blank ? (kIcon - textHeight) / 2 : 0);
    box.textRect = RECT{kMargin + iconSpace, textTop, kMargin + iconSpace + textWidth, textTop + textHeight};
    // The row of buttons is aligned right: in the 212 wide box above it starts at 212 - 16 - 176 =
    // 20.
    int x = box.width - kMargin - buttonsWidth;
    int y = box.height - kBand + (kBand - kButtonHeight) / 2;
    for (Button& b : box.buttons) {
        b.rect = RECT{x, y, x + kButtonWidth, y + kButtonHeight};
        x += kButtonWidth + kButtonGap;
    }
}

// Draws the whole box afresh into a temporary bitmap, at first show and on each focus change.
void render(Box& box) {
    SystemGdiObjects system;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = box.width;
    // Negative height makes the rows run top-down, as the direct pixel drawing assumes.
    info.bmiHeader.biHeight = -box.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    // Without a bitmap this drawing is skipped, but the box still answers keys and clicks.
    if (!bitmap || !raw) {
        DeleteDC(dc);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    auto* bits = static_cast<uint32_t*>(raw);
    const int stride = box.width;
    fill(bits, stride, RECT{0, 0, box.width, box.height - kBand}, 0xFFFFFF);
    fill(bits, stride, RECT{0, box.height - kBand, box.width, box.height}, 0xF0F0F0);
    if (box.glyph != Glyph::Blank)
        draw_glyph(bits, stride, kMargin, kMargin, box.glyph);
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const Button& b = box.buttons[i];
        bool focused = static_cast<int>(i) == box.focus;
        fill(bits, stride, b.rect, focused ? 0xE5F1FB : 0xE1E1E1);
        frame(bits, stride, b.rect, focused ? 0x0078D7 : 0xADADAD, focused ? 2 : 1);
    }
    GdiFlush();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x000000);
    HGDIOBJ oldFont = SelectObject(dc, box.font);
    RECT textRect = box.textRect;
    DrawTextW(dc, box.text.c_str(), -1, &textRect, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    for (Button& b : box.buttons) {
        RECT r = b.rect;
        DrawTextW(dc, b.label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (box.glyph == Glyph::Question) {
        HFONT mark = make_font(24, FW_BOLD);
        SelectObject(dc, mark);
        SetTextColor(dc, 0xFFFFFF);
        RECT r{kMargin, kMargin, kMargin + kIcon, kMargin + kIcon};
        DrawTextW(dc, u"?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The mark's font must be out of the DC before it is deleted.
        SelectObject(dc, box.font);
        DeleteObject(mark);
    }
    // GDI may batch its drawing; the text has to be in the pixels before show_pixels reads them.
    GdiFlush();
    SelectObject(dc, oldFont);
    // The pixels belong to the bitmap, so they are handed over before it is deleted.
    show_pixels(box.window, bits, stride, 0, 0, box.width, box.height, 255, false);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Gives the index of the button under the point, or -1 in the gaps and elsewhere.
int button_at(const Box& box, int x, int y) {
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const RECT& r = box.buttons[i].rect;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

// The box's own events; false for those the driver's common handling serves (exposure, mapping).
bool on_event(void* data, XEvent& ev) {
    Box& box = *static_cast<Box*>(data);
    Connection& c = conn();
    // At least 1, since buttons_for always adds a button; the wrap-around below divides by it.
    int n = static_cast<int>(box.buttons.size());
    switch (ev.type) {
    case KeyPress: {
        KeySym sym = NoSymbol;
        char text[8];
        // Called for the keysym with the modifiers applied, which is how Shift+Tab arrives as
        // XK_ISO_Left_Tab; the text is not used.
        XLookupString(&ev.xkey, text, sizeof text, &sym, nullptr);
        switch (sym) {
        case XK_Return:
        case XK_KP_Enter:
        case XK_space:
            box.result = box.buttons[box.focus].id;
            break;
        case XK_Escape:
            // A cancelId of 0 leaves result at 0, and the box stays open.
            box.result = box.cancelId;
            break;
        case XK_Tab:
        case XK_Right:
        case XK_Down:
            box.focus = (box.focus + 1) % n;
            render(box);
            break;
        case XK_ISO_Left_Tab:
        case XK_Left:
        case XK_Up:
            // Adding n keeps the value from going negative: from button 0 of 3, (0 + 3 - 1) % 3 =
            // 2.
            box.focus = (box.focus + n - 1) % n;
            render(box);
            break;
        default:
            break;
        }
        return true;
    }
    case ButtonPress:
        if (ev.xbutton.button == Button1)
            box.pressed = button_at(box, ev.xbutton.x, ev.xbutton.y);
        return true;
    case ButtonRelease:
        if (ev.xbutton.button == Button1) {
            int hit = button_at(box, ev.xbutton.x, ev.xbutton.y);
            // Only a release on the button that was pressed counts, so dragging off it takes the
            // click back. The test for hit >= 0 matters because a press and release that both miss
            // are equal at -1.
            if (hit >= 0 && hit == box.pressed)
                box.result = box.buttons[hit].id;
            box.pressed = -1;
        }
        return true;
    case ClientMessage:
        if (ev.xclient.message_type == c.atoms.wmProtocols &&
            static_cast<Atom>(ev.xclient.data.l[0]) == c.atoms.wmDeleteWindow)
            box.result = box.cancelId;
        return true;
    case DestroyNotify:
        box.gone = true;
        return false; // the window's own record learns it as well
    // Claimed without effect, so the common handling does not act on them.
    case KeyRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
    case FocusIn:
    case FocusOut:
        return true;
    default:
        return false;
    }
}

bool is_input(const backend::InputEvent& e) {
    return e.kind == backend::InputEvent::MouseMove || e.kind == backend::InputEvent::MouseButton ||
           e.kind == backend::InputEvent::MouseWheel || e.kind == backend::InputEvent::Key;
}

} // namespace

// Blocks until the box is answered and returns the button's id, or 0 if its window was destroyed.
// The lock is taken in stretches, never held here across the sink or the wait.
int message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    Connection& c = conn();
    Box box;
    box.text = text ? text : u"";
    box.glyph = glyph_for(type);
    buttons_for(type, box);
    box.font = make_font(14, FW_NORMAL);
    layout(box);
    {
        std::lock_guard<std::recursive_mutex> g(c.lock);
        // Over the owner's middle, or the screen's.
        TopWindow* ownerWindow = find_hwnd(owner);
        RECT area = ownerWindow ? ownerWindow->rect
                                : RECT{0, 0, DisplayWidth(c.dpy, c.screen), DisplayHeight(c.dpy, c.screen)};
        int x = (area.left + area.right - box.width) / 2, y = (area.top + area.bottom - box.height) / 2;
        RECT rect{x, y, x + box.width, y + box.height};
        box.window = make_window(rect, to_valid_utf8(caption), "MessageBox", c.atoms.typeDialog, false);
        // Set under the same hold of the lock that created the window, before any of its events
        // are handled.
        box.window->dialogHandler = on_event;
        box.window->dialog = &box;
        // Both hints go on before mapping, as a window manager reads them when the window is
        // mapped.
        if (ownerWindow) {
            XSetTransientForHint(c.dpy, box.window->xid, ownerWindow->xid);
            Atom modal = c.atoms.stateModal;
            XChangeProperty(c.dpy, box.window->xid, c.atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&modal), 1);
        }
        map_window(box.window, true);
        render(box);
        focus_window(box.window);
    }
    while (!box.result && !box.gone) {
        std::vector<backend::InputEvent> events;
        int fd = -1;
        bool queued = false;
        {
            std::lock_guard<std::recursive_mutex> g(c.lock);
            // Checked before each event, so those that follow the answer stay queued for the
            // program's own pump.
            while (!box.result && !box.gone && XPending(c.dpy) > 0) {
                XEvent ev;
                XNextEvent(c.dpy, &ev);
                // The input method may take the event for itself.
                if (XFilterEvent(&ev, None))
                    continue;
                handle_event(ev, &events);
            }
            // Requests still in Xlib's buffer would not go out while poll sleeps.
            XFlush(c.dpy);
            fd = ConnectionNumber(c.dpy);
            // Xlib may already have read events off the socket. poll sees only the socket and
            // would sleep over them, so the wait is skipped then.
            queued = XEventsQueued(c.dpy, QueuedAlready) > 0;
        }
        // Delivered after this function has let go of the lock. Without a sink the events are
        // dropped.
        for (const backend::InputEvent& e : events)
            if (!is_input(e) && c.sink)
                c.sink(e);
        if (!box.result && !box.gone && !queued) {
            // No timeout: only activity on the connection wakes the loop.
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, -1);
        }
    }
    {
        // The owner is looked up again below rather than kept from the start, since its window may
        // have gone while the box was up.
        std::lock_guard<std::recursive_mutex> g(c.lock);
        free_window(box.window);
        // The keyboard goes back to the owner, as Windows activates it again.
        if (TopWindow* ownerWindow = find_hwnd(owner);
            ownerWindow && ownerWindow->wantMapped && !ownerWindow->noActivate)
            focus_window(ownerWindow);
    }
    DeleteObject(box.font);
    return box.result;
}

int x11_message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return message_box(owner, text, caption, type);
}

} // namespace skinwin32::x11
