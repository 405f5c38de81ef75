// Buttons driven through the window as a user drives them: mouse presses and releases inside and outside,
// leaving and coming back while pressed, Space and Return, Tab order, disabled and hidden buttons, the hand
// cursor, the look of each state read back as pixels, and what a hover invalidates.
#include "controls/SkinWindow.h"
#include "engine/controls/ButtonUI.h"
#include "support/GdiplusTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using controls_test::Joined;
using controls_test::SkinWindow;
using namespace SkinUI;

// Two buttons side by side, one disabled and one hidden below them; every state has a colour of its own.
const char kButtons[] =
    "<Window size=\"300,200\"><Container>"
    "<Button name=\"ok\" float=\"true\" pos=\"10,10,110,40\" bkcolor=\"#ff000010\" hotbkcolor=\"#ff000020\" "
    "pushedbkcolor=\"#ff000030\" focusedbkcolor=\"#ff000040\" disabledbkcolor=\"#ff000050\"/>"
    "<Button name=\"next\" float=\"true\" pos=\"150,10,250,40\" bkcolor=\"#ff001000\"/>"
    "<Button name=\"off\" float=\"true\" pos=\"10,60,110,90\" enabled=\"false\" bkcolor=\"#ff100000\" "
    "disabledbkcolor=\"#ff200000\"/>"
    "<Button name=\"gone\" float=\"true\" pos=\"150,60,250,90\" visible=\"false\"/>"
    "</Container></Window>";

// The notes without the focus changes, which the table does not look at.
std::vector<std::string> ClickNotes(SkinWindow& w) {
    std::vector<std::string> kept;
    for (const std::string& note : w.TakeNotes()) {
        if (note.rfind("setfocus", 0) != 0 && note.rfind("killfocus", 0) != 0)
            kept.push_back(note);
    }
    return kept;
}

CButtonUI* ButtonNamed(SkinWindow& w, const char* name) {
    return static_cast<CButtonUI*>(w.Find(name));
}

// The colour the whole tree paints at a client point.
uint32_t PixelAt(SkinWindow& w, int x, int y) {
    gdiplus_test::DibSurface surface(300, 200, 0);
    w.root()->DoPaint(surface.dc(), RECT{0, 0, 300, 200});
    return surface.at(x, y);
}

TEST(Button, InputSequencesGiveTheClicksAUserExpects) {
    struct Case {
        const char* name;
        std::function<void(SkinWindow&)> input;
        const char* notes;
        bool pushedAfter;
    };
    const Case cases[] = {
        {"click inside", [](SkinWindow& w) { w.Click(20, 20); }, "click ok", false},
        {"released outside",
         [](SkinWindow& w) {
             w.Down(20, 20);
             w.Move(200, 150, MK_LBUTTON);
             w.Up(200, 150);
         },
         "", false},
        {"out and back in while pressed",
         [](SkinWindow& w) {
             w.Down(20, 20);
             w.Move(200, 150, MK_LBUTTON);
             w.Move(30, 30, MK_LBUTTON);
             w.Up(30, 30);
         },
         "click ok", false},
        {"still pressed", [](SkinWindow& w) { w.Down(20, 20); }, "", true},
        {"pressed elsewhere, released on it",
         [](SkinWindow& w) {
             w.Down(200, 150);
             w.Move(20, 20, MK_LBUTTON);
             w.Up(20, 20);
         },
         "", false},
        {"pressed on one, released on the other",
         [](SkinWindow& w) {
             w.Down(20, 20);
             w.Move(160, 20, MK_LBUTTON);
             w.Up(160, 20);
         },
         "", false},
        {"on the right edge (outside)", [](SkinWindow& w) { w.Click(110, 20); }, "", false},
        {"double click is two clicks", [](SkinWindow& w) { w.DoubleClick(20, 20); }, "click ok, click ok",
         false},
        {"right button",
         [](SkinWindow& w) {
             ::SendMessageW(w.handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
             ::SendMessageW(w.handle(), WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
         },
         "", false},
        {"disabled", [](SkinWindow& w) { w.Click(20, 70); }, "", false},
        {"hidden", [](SkinWindow& w) { w.Click(160, 70); }, "", false},
        {"space clicks on release",
         [](SkinWindow& w) {
             w.Click(20, 20);
             w.TakeNotes();
             w.KeyDown(VK_SPACE);
             EXPECT_EQ(Joined(ClickNotes(w)), "") << "nothing before the key comes up";
             EXPECT_TRUE(ButtonNamed(w, "ok")->IsPushed());
             w.KeyUp(VK_SPACE);
         },
         "click ok", false},
        {"return clicks on the way down",
         [](SkinWindow& w) {
             w.Click(20, 20);
             w.TakeNotes();
             w.KeyDown(VK_RETURN);
             EXPECT_EQ(Joined(ClickNotes(w)), "click ok");
             w.KeyUp(VK_RETURN);
         },
         "", false},
        {"space held while the focus leaves",
         [](SkinWindow& w) {
             w.Click(20, 20);
             w.TakeNotes();
             w.KeyDown(VK_SPACE);
             w.Key(VK_TAB);
             w.KeyUp(VK_SPACE);
         },
         "", false},
        {"keys without the focus",
         [](SkinWindow& w) {
             w.Key(VK_SPACE);
             w.Key(VK_RETURN);
         },
         "", false},
        {"keys after being disabled",
         [](SkinWindow& w) {
             w.Click(20, 20);
             w.TakeNotes();
             w.Find("ok")->SetEnabled(false);
             w.Key(VK_SPACE);
             w.Key(VK_RETURN);
         },
         "", false},
        {"disabled while pressed",
         [](SkinWindow& w) {
             w.Down(20, 20);
             w.Find("ok")->SetEnabled(false);
             w.Up(20, 20);
         },
         "", false},
        {"hidden while pressed",
         [](SkinWindow& w) {
             w.Down(20, 20);
             w.Find("ok")->SetVisible(false);
             w.Up(20, 20);
         },
         "", false},
        {"window closing under the press",
         [](SkinWindow& w) {
             w.Down(20, 20);
             ::SendMessageW(w.handle(), WM_CLOSE, 0, 0);
         },
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinWindow w(kButtons);
        ASSERT_NE(w.root(), nullptr);
        // The first paint gave the first tab stop the focus, as a dialog does; the cases start without.
        EXPECT_EQ(w.manager().GetFocus(), w.Find("ok"));
        w.manager().SetFocus(nullptr);
        w.TakeNotes();
        c.input(w);
        EXPECT_EQ(Joined(ClickNotes(w)), c.notes);
        EXPECT_EQ(ButtonNamed(w, "ok")->IsPushed(), c.pushedAfter);
    }
}

// Each state shows its own colour, with disabled > pushed > hot > focused > normal; while pressed the
// pushed look goes when the pointer leaves and comes back with it.
TEST(Button, EachStatePaintsItsColour) {
    SkinWindow w(kButtons);
    ASSERT_NE(w.root(), nullptr);
    w.manager().SetFocus(nullptr);
    const uint32_t normal = 0xFF000010, hot = 0xFF000020, pushed = 0xFF000030, focused = 0xFF000040,
                   disabled = 0xFF000050;
    struct Step {
        const char* name;
        std::function<void()> input;
        uint32_t expected;
    };
    const Step steps[] = {
        {"normal", [] {}, normal},
        {"hot", [&] { w.Move(20, 20); }, hot},
        {"pushed (and hot, focused)", [&] { w.Down(20, 20); }, pushed},
        {"pointer out while pressed: focused", [&] { w.Move(200, 150, MK_LBUTTON); }, focused},
        {"pointer back: pushed", [&] { w.Move(21, 21, MK_LBUTTON); }, pushed},
        {"released inside: hot", [&] { w.Up(21, 21); }, hot},
        {"pointer away: focused", [&] { w.Move(200, 150); }, focused},
        {"space held: pushed", [&] { w.KeyDown(VK_SPACE); }, pushed},
        {"space up: focused", [&] { w.KeyUp(VK_SPACE); }, focused},
        {"focus elsewhere: normal", [&] { w.Click(160, 20); }, normal},
        {"disabled under the pointer",
         [&] {
             w.Move(20, 20);
             w.Find("ok")->SetEnabled(false);
         },
         disabled},
        {"disabled and pointer moves: still disabled", [&] { w.Move(22, 22); }, disabled},
        {"enabled again: not hot until the pointer comes", [&] { w.Find("ok")->SetEnabled(true); }, normal},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.input();
        EXPECT_EQ(PixelAt(w, 50, 25), step.expected);
    }
    // A disabled button without a colour of its own keeps its normal one; the state colours show nowhere
    // else.
    EXPECT_EQ(PixelAt(w, 50, 75), 0xFF200000u);
    EXPECT_EQ(PixelAt(w, 200, 25), 0xFF001000u);
}

// Hovering changes what one button looks like: only that button is invalidated, and moving within it
// invalidates nothing.
TEST(Button, HoverInvalidatesOnlyTheButtonAndOnlyWhenItsStateChanges) {
    SkinWindow w(kButtons);
    ASSERT_NE(w.root(), nullptr);
    w.Move(200, 150);
    w.Paint();
    const RECT none = {};
    EXPECT_RECT(none, w.UpdateRect());
    w.Move(20, 20);
    EXPECT_RECT((RECT{10, 10, 110, 40}), w.UpdateRect());
    w.Paint();
    w.Move(30, 25);
    EXPECT_RECT(none, w.UpdateRect()) << "still over the same button";
    w.Move(160, 20);
    EXPECT_RECT((RECT{10, 10, 250, 40}), w.UpdateRect()) << "the one left and the one entered";
    w.Paint();
    w.Move(20, 70);
    EXPECT_RECT((RECT{150, 10, 250, 40}), w.UpdateRect()) << "a disabled button does not light up";
}

// Tab and Shift+Tab go round the enabled, visible buttons in tree order and wrap; the focused one shows its
// focused colour.
TEST(Button, TabMovesTheFocusAcrossButtonsInTreeOrder) {
    SkinWindow w("<Window size=\"300,200\"><HorizontalLayout>"
                 "<Button name=\"a\" focusedbkcolor=\"#ff0000ff\" bkcolor=\"#ff000001\"/>"
                 "<Label name=\"label\"/>"
                 "<Button name=\"b\" focusedbkcolor=\"#ff0000ff\" bkcolor=\"#ff000001\"/>"
                 "<Button name=\"off\" enabled=\"false\"/>"
                 "<Button name=\"hidden\" visible=\"false\"/>"
                 "<VerticalLayout><Button name=\"c\" focusedbkcolor=\"#ff0000ff\" bkcolor=\"#ff000001\"/>"
                 "</VerticalLayout></HorizontalLayout></Window>");
    ASSERT_NE(w.root(), nullptr);
    auto focusName = [&] {
        CControlUI* focus = w.manager().GetFocus();
        return focus != nullptr ? controls_test::Narrow(focus->GetName()) : std::string("-");
    };
    EXPECT_EQ(focusName(), "a") << "the first paint focuses the first tab stop";
    const std::vector<std::pair<bool, const char*>> presses = {
        {false, "b"}, {false, "c"}, {false, "a"}, {true, "c"}, {true, "b"}, {true, "a"}, {true, "c"},
    };
    for (const auto& [shift, expected] : presses) {
        w.Key(VK_TAB, shift);
        EXPECT_EQ(focusName(), expected) << (shift ? "shift+tab" : "tab");
    }
    // c has the focus: its colour is the focused one, the others' their normal one.
    for (const char* name : {"a", "b", "c"}) {
        const RECT r = w.Find(name)->GetPos();
        EXPECT_EQ(PixelAt(w, (r.left + r.right) / 2, (r.top + r.bottom) / 2),
                  std::string(name) == "c" ? 0xFF0000FFu : 0xFF000001u)
            << name;
    }
}

TEST(Button, HandCursorOnlyWhereAskedAndNotWhenDisabled) {
    SkinWindow w("<Window size=\"300,200\"><Container>"
                 "<Button name=\"hand\" float=\"true\" pos=\"0,0,50,50\" handcursor=\"true\"/>"
                 "<Button name=\"plain\" float=\"true\" pos=\"50,0,100,50\"/>"
                 "</Container></Window>");
    ASSERT_NE(w.root(), nullptr);
    const HCURSOR hand = ::LoadCursorW(NULL, IDC_HAND);
    EXPECT_EQ(w.CursorAt(10, 10), hand);
    EXPECT_NE(w.CursorAt(60, 10), hand);
    w.Find("hand")->SetEnabled(false);
    EXPECT_NE(w.CursorAt(10, 10), hand);
}

} // namespace
