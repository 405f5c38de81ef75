// Window messages in, control events and notifications out: each row sends a message sequence to a real
// window whose procedure hands it to the paint manager, and compares what the controls and the listener saw.
#include "tests/manager/ManagerWorld.h"

namespace {

using namespace mgrtest;

// How a step's position becomes the message's lParam: Client packs x and y as they are, Screen
// converts them to screen coordinates first, Raw ignores them and sends the given lParam, and
// Cursor sends no message at all.
enum class At { Client, Screen, Raw, Cursor };

struct Step {
    UINT message;
    WPARAM wParam;
    At at;
    int x;
    int y;
    LPARAM raw;
};

Step Mouse(UINT message, int x, int y, WPARAM wParam = 0) {
    return Step{message, wParam, At::Client, x, y, 0};
}
// For messages such as WM_MOUSEWHEEL and WM_CONTEXTMENU, whose lParam holds a screen position. The
// row still gives client coordinates, so it does not depend on where the window stands.
Step Screen(UINT message, int x, int y, WPARAM wParam = 0) {
    return Step{message, wParam, At::Screen, x, y, 0};
}
Step Msg(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return Step{message, wParam, At::Raw, 0, 0, lParam};
}
// Puts the system cursor over a client point; sends nothing.
Step CursorAt(int x, int y) {
    return Step{0, 0, At::Cursor, x, y, 0};
}

// One row of the table. The two texts are compared whole, so an extra event fails a row just as a
// missing one does. The handled flag and the result belong to the last message that reached the
// manager, not to the sequence.
struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* events;
    const char* notes;
    bool lastHandled;
    LRESULT lastResult;
};

// The wheel delta is a signed 16-bit value in the high word of wParam. Going through WORD turns
// -120 into 0xFF88 and keeps the sign from filling the bits above, so the shift gives 0xFF880000.
// The controls see this direction as 1 and the other as 0.
constexpr WPARAM kWheelTowardsUser = static_cast<WPARAM>(static_cast<WORD>(-120)) << 16;
constexpr WPARAM kWheelAway = static_cast<WPARAM>(120) << 16;

// Control "a" covers x 0 to 50 and "b" the rest up to 100, so x = 10 hits "a", 60 hits "b" and 300
// hits nothing. In the drag row the hover still follows the pointer (b.enter, b.leave) while the
// moves and the release stay with the pressed "a". In the key row the second WM_KEYUP logs
// nothing, because the first one already ended the key press.
const Case kCases[] = {
    {"MoveEntersAndMoves", {Mouse(WM_MOUSEMOVE, 10, 10)}, "a.enter a.move", "", false, 0},
    {"MoveAcrossLeavesThenEnters",
     {Mouse(WM_MOUSEMOVE, 10, 10), Mouse(WM_MOUSEMOVE, 60, 10)},
     "a.enter a.move a.leave b.enter b.move",
     "",
     false,
     0},
    {"MoveWithinStaysQuiet",
     {Mouse(WM_MOUSEMOVE, 10, 10), Mouse(WM_MOUSEMOVE, 20, 30)},
     "a.enter a.move a.move",
     "",
     false,
     0},
    {"MoveOutsideEveryControlLeaves",
     {Mouse(WM_MOUSEMOVE, 10, 10), Mouse(WM_MOUSEMOVE, 300, 300)},
     "a.enter a.move a.leave",
     "",
     false,
     0},
    {"PressFocusesCapturesAndSendsDown",
     {Mouse(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON)},
     "a.setfocus a.down",
     "setfocus:a",
     false,
     0},
    {"DragKeepsSendingMovesToThePressedControl",
     {Mouse(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON), Mouse(WM_MOUSEMOVE, 60, 10, MK_LBUTTON),
      Mouse(WM_MOUSEMOVE, 300, 10, MK_LBUTTON), Mouse(WM_LBUTTONUP, 300, 10)},
     "a.setfocus a.down b.enter a.move b.leave a.move a.up",
     "setfocus:a",
     false,
     0},
    {"ReleaseWithoutPressSendsNothing", {Mouse(WM_LBUTTONUP, 10, 10)}, "", "", false, 0},
    {"DoubleClickDoesNotFocus", {Mouse(WM_LBUTTONDBLCLK, 60, 10, MK_LBUTTON)}, "b.dbl", "", false, 0},
    {"RightPressFocuses",
     {Mouse(WM_RBUTTONDOWN, 60, 10, MK_RBUTTON)},
     "b.setfocus b.rdown",
     "setfocus:b",
     false,
     0},
    {"PressOutsideEveryControlSendsNothing", {Mouse(WM_LBUTTONDOWN, 300, 300)}, "", "", false, 0},
    {"ContextMenuGoesToThePressedControl",
     {Mouse(WM_RBUTTONDOWN, 60, 10, MK_RBUTTON), Screen(WM_CONTEXTMENU, 60, 10)},
     "b.setfocus b.rdown b.ctx",
     "setfocus:b",
     false,
     0},
    {"WheelTowardsTheUserIsOne",
     {Screen(WM_MOUSEWHEEL, 60, 10, kWheelTowardsUser)},
     "b.wheel=1 b.enter b.move",
     "",
     false,
     0},
    {"WheelAwayFromTheUserIsZero",
     {Screen(WM_MOUSEWHEEL, 10, 10, kWheelAway)},
     "a.wheel=0 a.enter a.move",
     "",
     false,
     0},
    {"KeysGoToTheFocusedControlAndKeyUpToTheKeyControl",
     {Mouse(WM_LBUTTONDOWN, 10, 10), Mouse(WM_LBUTTONUP, 10, 10), Msg(WM_KEYDOWN, 'A'), Msg(WM_CHAR, 'a'),
      Msg(WM_KEYUP, 'A'), Msg(WM_KEYUP, 'A')},
     "a.setfocus a.down a.up a.keydown=65 a.char=97 a.keyup=65",
     "setfocus:a",
     false,
     0},
    {"KeysWithoutFocusGoNowhere",
     {Msg(WM_KEYDOWN, 'A'), Msg(WM_CHAR, 'a'), Msg(WM_KEYUP, 'A')},
     "",
     "",
     false,
     0},
    {"CloseEndsHoverPressAndFocus",
     {Mouse(WM_MOUSEMOVE, 10, 10), Mouse(WM_LBUTTONDOWN, 10, 10), Msg(WM_CLOSE)},
     "a.enter a.move a.setfocus a.down a.leave a.up a.killfocus",
     "setfocus:a killfocus:a",
     false,
     0},
    {"SizeReachesTheFocusedControl",
     {Mouse(WM_LBUTTONDOWN, 60, 10), Mouse(WM_LBUTTONUP, 60, 10), Msg(WM_SIZE, SIZE_RESTORED, Pt(100, 80))},
     "b.setfocus b.down b.up b.size",
     "setfocus:b",
     true,
     0},
    {"SetCursorOverAControlThatAsksForIt",
     {CursorAt(60, 10), Msg(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE))},
     "b.cursor",
     "",
     true,
     0},
    {"SetCursorOverAControlThatDoesNotAsk",
     {CursorAt(10, 10), Msg(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE))},
     "",
     "",
     false,
     0},
    {"SetCursorOutsideTheClientAreaIsLeftAlone",
     {CursorAt(60, 10), Msg(WM_SETCURSOR, 0, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE))},
     "",
     "",
     false,
     0},
    {"SetCursorWhileCapturedIsSwallowed",
     {Mouse(WM_LBUTTONDOWN, 10, 10), CursorAt(60, 10),
      Msg(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE))},
     "a.setfocus a.down",
     "setfocus:a",
     true,
     0},
    {"EraseBackgroundAnswersOne", {Msg(WM_ERASEBKGND)}, "", "", true, 1},
    {"HoverReachesTheHoverControl",
     {Mouse(WM_MOUSEMOVE, 10, 10), Mouse(WM_MOUSEHOVER, 10, 10)},
     "a.enter a.move a.hover",
     "",
     true,
     0},
    {"HoverOutsideEveryControlFallsThrough", {Mouse(WM_MOUSEHOVER, 300, 300)}, "", "", false, 0},
    {"MouseLeaveEndsTheHover",
     {Mouse(WM_MOUSEMOVE, 10, 10), Msg(WM_MOUSELEAVE)},
     "a.enter a.move a.leave",
     "",
     false,
     0},
    {"CaretTimerReachesNoControl", {Msg(WM_TIMER, SkinUI::CARET_TIMER_ID)}, "", "", false, 0},
    {"UnknownTimerReachesNoControl", {Msg(WM_TIMER, 17)}, "", "", false, 0},
    {"CommandWithoutChildIsLeftAlone", {Msg(WM_COMMAND, 1, 0)}, "", "", false, 0},
    {"NotifyWithoutRecordIsHandled", {Msg(WM_NOTIFY, 1, 0)}, "", "", true, 0},
    {"SystemCommandIsAlwaysHandled", {Msg(WM_SYSCOMMAND, SC_RESTORE)}, "", "", true, 0},
    {"OtherMessagesFallThrough", {Msg(WM_USER + 7)}, "", "", false, 0},
};

// GoogleTest finds this overload through the namespace of Case, so it has to stay beside that
// type. Failures then show the row's name instead of the raw bytes of the struct.
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

class MessageToEvent : public ::testing::TestWithParam<Case> {};

// Plays one row's steps in order against a world of its own, so no hover, focus or capture carries
// over from another row. The world clears its log after the first paint, so the texts hold only
// what the steps caused.
TEST_P(MessageToEvent, Sequence) {
    const Case& row = GetParam();
    // Only "b" gets the set-cursor flag; the 0 for "a" leaves it the flags of its base class. That
    // is why the cursor rows expect b.cursor at x = 60 and nothing at x = 10.
    World world(false, 0, SkinUI::CONTROLFLAG_SETCURSOR);
    for (const Step& step : row.steps) {
        switch (step.at) {
        case At::Client:
            world.host.Send(step.message, step.wParam, Pt(step.x, step.y));
            break;
        case At::Screen: {
            const POINT pt = world.host.ToScreen(step.x, step.y);
            world.host.Send(step.message, step.wParam, Pt(pt.x, pt.y));
            break;
        }
        case At::Raw:
            world.host.Send(step.message, step.wParam, step.raw);
            break;
        case At::Cursor: {
            // Moving the cursor may itself send the window mouse messages; only the row's own count.
            const POINT pt = world.host.ToScreen(step.x, step.y);
            // Only the log is put back, not the host's lastHandled and lastResult. A cursor step
            // therefore belongs before a sent message, as in the rows that use one.
            const Log before = world.log;
            ASSERT_TRUE(::SetCursorPos(pt.x, pt.y));
            world.log = before;
            break;
        }
        }
    }
    EXPECT_EQ(world.log.events, row.events);
    EXPECT_EQ(world.log.notes, row.notes);
    EXPECT_EQ(world.host.lastHandled, row.lastHandled);
    // For an unhandled message the window procedure answers with DefWindowProcW's value and not
    // the manager's, so the result has a meaning only when the message was handled.
    if (row.lastHandled) {
        EXPECT_EQ(world.host.lastResult, row.lastResult);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageToEvent, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The row name becomes part of the test name, so it must be unique in
                             // the table and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// The fields of the records themselves: where the point, the key state and the sender come from.
TEST(MessageToEventRecords, MouseEventsCarryThePointAndTheButtonState) {
    World world;
    world.host.Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Pt(12, 34));
    // The press sends two events, first the focus and then the button, so the record under test is
    // at index 1.
    ASSERT_EQ(world.a->received.size(), 2u);
    // This refers into a vector that grows when the release below sends its own event, so it must
    // not be read after that.
    const tagTEventUI& down = world.a->received[1];
    EXPECT_EQ(down.type, SkinUI::EventButtonDown);
    EXPECT_EQ(down.sender, world.a);
    EXPECT_EQ(down.mousePoint.x, 12);
    EXPECT_EQ(down.mousePoint.y, 34);
    EXPECT_EQ(down.keyState, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(down.wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(down.lParam, Pt(12, 34));
    EXPECT_EQ(world.manager().GetMousePos().x, 12);
    EXPECT_EQ(world.manager().GetMousePos().y, 34);
    // A press captures twice: the manager notes it for itself and the window takes the system's
    // mouse capture. The release ends the manager's capture.
    EXPECT_TRUE(world.manager().IsCaptured());
    EXPECT_EQ(::GetCapture(), world.host.window);
    world.host.Send(WM_LBUTTONUP, 0, Pt(13, 35));
    EXPECT_FALSE(world.manager().IsCaptured());
}

TEST(MessageToEventRecords, KeyEventsHaveNoSenderAndTheLastMousePoint) {
    World world;
    // The move leaves (7, 8) as the last mouse point, which the key event takes over, as a key
    // message has no position of its own.
    world.host.Send(WM_MOUSEMOVE, 0, Pt(7, 8));
    world.manager().SetFocus(world.a);
    // Drops the enter, move and focus events, so that the key event is the only record.
    world.a->received.clear();
    world.host.Send(WM_KEYDOWN, VK_RETURN, 0x1C0001);
    ASSERT_EQ(world.a->received.size(), 1u);
    const tagTEventUI& key = world.a->received[0];
    EXPECT_EQ(key.sender, nullptr);
    EXPECT_EQ(key.keyCode, VK_RETURN);
    EXPECT_EQ(key.mousePoint.x, 7);
    EXPECT_EQ(key.mousePoint.y, 8);
    // The key arrives in keyCode alone. The message's own wParam and lParam (0x1C0001) are not
    // passed on: both fields of the event are zero.
    EXPECT_EQ(key.wParam, 0u);
    EXPECT_EQ(key.lParam, 0);
}

TEST(MessageToEventRecords, KeyStateComesFromTheKeysHeld) {
    World world;
    world.manager().SetFocus(world.a);
    // SetKeyboardState changes what the later calls in this thread see, so the present state is
    // kept and put back once both messages are sent.
    BYTE saved[256] = {};
    ASSERT_TRUE(::GetKeyboardState(saved));
    BYTE keys[256] = {};
    // The high bit, 0x80, marks a key as held down; mouse buttons have entries in the same table.
    keys[VK_MENU] = 0x80;
    keys[VK_LBUTTON] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    world.a->received.clear();
    world.host.Send(WM_KEYDOWN, 'A');
    keys[VK_MENU] = 0;
    keys[VK_LBUTTON] = 0;
    keys[VK_CONTROL] = 0x80;
    keys[VK_SHIFT] = 0x80;
    keys[VK_RBUTTON] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    // The key-up goes to the control that got the key-down, so both records land in the same list,
    // each with the keys held when its message was sent.
    world.host.Send(WM_KEYUP, 'A');
    ::SetKeyboardState(saved);
    ASSERT_EQ(world.a->received.size(), 2u);
    // Alt adds the bit 0x0020 and the left button MK_LBUTTON. The second record has neither, so
    // the state is read anew for each event.
    EXPECT_EQ(world.a->received[0].keyState, 0x0020 | MK_LBUTTON);
    EXPECT_EQ(world.a->received[1].keyState, MK_CONTROL | MK_SHIFT | MK_RBUTTON);
}

TEST(MessageToEventRecords, MinMaxInfoTakesOnlyThePositiveLimits) {
    World world;
    // A zero means that this side has no limit. The minimum (120, 0) turns (1, 2) into (120, 2),
    // and the maximum (0, 300) turns (3, 4) into (3, 300).
    world.manager().SetMinInfo(120, 0);
    world.manager().SetMaxInfo(0, 300);
    MINMAXINFO info = {};
    info.ptMinTrackSize = POINT{1, 2};
    info.ptMaxTrackSize = POINT{3, 4};
    LRESULT result = 0;
    // Called directly and not through the window, so DefWindowProcW cannot touch the record. The
    // manager fills it in and still returns false, leaving the message open for default handling.
    EXPECT_FALSE(
        world.manager().MessageHandler(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), result));
    EXPECT_EQ(info.ptMinTrackSize.x, 120);
    EXPECT_EQ(info.ptMinTrackSize.y, 2);
    EXPECT_EQ(info.ptMaxTrackSize.x, 3);
    EXPECT_EQ(info.ptMaxTrackSize.y, 300);
    // A missing record is no record.
    EXPECT_FALSE(world.manager().MessageHandler(WM_GETMINMAXINFO, 0, 0, result));
}

TEST(MessageToEventRecords, ControlTimersAndTheTimerNotification) {
    World world;
    // The control's timer 9 runs under a window timer id of the manager's choosing, which is 17
    // for the first timer of a new manager. The interval of 100000 ms will not pass during the
    // test, so WM_TIMER is sent by hand.
    ASSERT_TRUE(world.manager().SetTimer(world.b, 9, 100000));
    world.host.Send(WM_TIMER, 17);
    EXPECT_EQ(world.log.events, "b.timer=9");
    EXPECT_EQ(world.log.notes, "timer:b");
    // The listener, like the control, gets the control's own id 9 and not the window's 17.
    EXPECT_EQ(world.listener.last.wParam, 9u);
}

// Child windows of the control kind answer reflected messages; the manager hands back what they answer.
LRESULT CALLBACK ReflectProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A reflected message arrives as its own number plus 0x2000, and the answer is that number
    // plus 0x1000. WM_COMMAND, 0x0111, comes in as 0x2111 and gives 0x1111, so an answer shows
    // which message the child received.
    if (message >= 0x2000 && message < 0x3000)
        return 0x1000 + (message - 0x2000);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST(MessageToEventRecords, CommandsNotificationsAndColoursAreReflectedToTheChild) {
    World world;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ReflectProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = UITEXT("SkinUIReflectChild");
    ::RegisterClassW(&wc);
    HWND child = ::CreateWindowExW(0, UITEXT("SkinUIReflectChild"), UITEXT(""), WS_CHILD, 0, 0, 5, 5,
                                   world.host.window, NULL, ::GetModuleHandleW(NULL), NULL);
    ASSERT_NE(child, (HWND)NULL);
    const LPARAM childParam = reinterpret_cast<LPARAM>(child);
    // The child is found from the window handle in lParam, and its answer comes back to the sender
    // as the result of the parent's message.
    EXPECT_EQ(world.host.Send(WM_COMMAND, 1, childParam), 0x1000 + WM_COMMAND);
    EXPECT_TRUE(world.host.lastHandled);
    EXPECT_EQ(world.host.Send(WM_CTLCOLOREDIT, 0, childParam), 0x1000 + WM_CTLCOLOREDIT);
    EXPECT_EQ(world.host.Send(WM_CTLCOLORSTATIC, 0, childParam), 0x1000 + WM_CTLCOLORSTATIC);
    // For WM_NOTIFY the lParam is a pointer to this record, so here the child is found through
    // hwndFrom.
    NMHDR header = {};
    header.hwndFrom = child;
    EXPECT_EQ(world.host.Send(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 0x1000 + WM_NOTIFY);
    ::DestroyWindow(child);
}

// A message filter comes first and can keep the message from the table; queued notifications go out
// at the next message.
class Filter : public SkinUI::IMessageFilterUI {
public:
    LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool& handled) override {
        seen.push_back(message);
        // Written on each call, so one filter object can let some messages through and stop
        // others. The result 42 differs from the 0 that a mouse move otherwise gives.
        handled = message == swallow;
        return 42;
    }
    UINT swallow = 0;
    std::vector<UINT> seen;
};

TEST(MessageToEventRecords, FiltersRunFirstAndQueuedNotificationsGoOutAtTheNextMessage) {
    World world;
    // The filter is declared after the world and is destroyed before it, so it has to be removed
    // from the manager before the test ends.
    Filter filter;
    world.manager().AddMessageFilter(&filter);
    filter.swallow = WM_MOUSEMOVE;
    // The last argument queues the notification instead of sending it at once, so the notes are
    // still empty on the next line.
    world.manager().SendNotify(world.a, UITEXT("later"), 1, 2, true);
    EXPECT_EQ(world.log.notes, "");
    // The filter stops this move, yet the queued notification goes out with it: delivery does not
    // depend on the message reaching a control.
    EXPECT_EQ(world.host.Send(WM_MOUSEMOVE, 0, Pt(10, 10)), 42);
    EXPECT_EQ(world.log.events, "");
    EXPECT_EQ(world.log.notes, "later:a");
    EXPECT_EQ(world.listener.last.wParam, 1u);
    EXPECT_TRUE(world.manager().RemoveMessageFilter(&filter));
    EXPECT_FALSE(world.manager().RemoveMessageFilter(&filter));
    world.host.Send(WM_MOUSEMOVE, 0, Pt(10, 10));
    // The enter event shows that the stopped move left no hover behind; the manager meets "a" here
    // for the first time.
    EXPECT_EQ(world.log.events, "a.enter a.move");
}

// Init was not called, so there is no window. Even WM_ERASEBKGND, which a manager with a window
// answers with 1, is refused, and the caller's result keeps its 7.
TEST(MessageToEventRecords, AManagerWithoutAWindowHandlesNothing) {
    CPaintManagerUI manager;
    LRESULT result = 7;
    EXPECT_FALSE(manager.MessageHandler(WM_PAINT, 0, 0, result));
    EXPECT_FALSE(manager.MessageHandler(WM_ERASEBKGND, 0, 0, result));
    EXPECT_EQ(result, 7);
}

} // namespace
