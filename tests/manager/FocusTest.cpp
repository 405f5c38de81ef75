// Keyboard focus and the tab order: forward and backward with wrap, hidden, disabled and foreign controls,
// a tree without tab stops, no tree at all, and the focus search that waits for the next paint.
#include "tests/manager/ManagerWorld.h"

namespace {

using namespace mgrtest;
using SkinUI::CONTROLFLAG_TABSTOP;

// A row of four controls: p, x, q, r; all but x are tab stops.
struct TabWorld {
    // Leaves a tree that is laid out and painted once, so Tab acts at once instead of waiting for
    // a paint. That paint's tab search has already focused p, and clearing the log last hides the
    // setup from the tests.
    TabWorld() {
        root = new Row(&log, "root");
        // The order of this list is the order of the children, and so the tab order: p, q, r, with
        // x passed over because its flags are 0.
        for (Leaf** slot : {&p, &x, &q, &r}) {
            const char* name = slot == &p ? "p" : slot == &x ? "x" : slot == &q ? "q" : "r";
            *slot = new Leaf(&log, name, slot == &x ? 0 : CONTROLFLAG_TABSTOP);
            (*slot)->SetFixedWidth(20);
            root->Add(*slot);
        }
        host.manager.AddNotifier(&listener);
        host.manager.AttachDialog(root);
        host.Paint();
        log.Clear();
    }
    // A name of 0, which the cases use for "none", falls to the default and gives null.
    Leaf* ByName(char name) {
        switch (name) {
        case 'p':
            return p;
        case 'x':
            return x;
        case 'q':
            return q;
        case 'r':
            return r;
        default:
            return nullptr;
        }
    }
    // Members are destroyed in reverse order, so the host goes first, while the listener
    // registered with its manager and the log both still exist.
    Log log;
    Listener listener{&log};
    Host host;
    Row* root = nullptr;
    Leaf* p = nullptr;
    Leaf* x = nullptr;
    Leaf* q = nullptr;
    Leaf* r = nullptr;
};

struct TabCase {
    const char* name;
    char start; // 0: nothing focused
    bool forward;
    char hidden;   // 0: none
    char disabled; // 0: none
    // Always a real control: in each case at least one tab stop can still take the focus.
    char expected;
};

// The stops run p, q, r. In the last case, forward from r wraps to p, which is disabled, so the
// search goes on to q. With nothing focused, both directions start at p, so backward does not
// begin at r.
const TabCase kTabCases[] = {
    {"FromNothingForwardIsTheFirst", 0, true, 0, 0, 'p'},
    {"ForwardSkipsControlsWithoutTheFlag", 'p', true, 0, 0, 'q'},
    {"ForwardFromTheLastWrapsToTheFirst", 'r', true, 0, 0, 'p'},
    {"BackwardFromTheFirstWrapsToTheLast", 'p', false, 0, 0, 'r'},
    {"BackwardStepsBack", 'r', false, 0, 0, 'q'},
    {"BackwardFromNothingIsTheFirst", 0, false, 0, 0, 'p'},
    {"ForwardSkipsAHiddenControl", 'p', true, 'q', 0, 'r'},
    {"BackwardSkipsAHiddenControl", 'r', false, 'q', 0, 'p'},
    {"ForwardSkipsADisabledControl", 'p', true, 0, 'q', 'r'},
    {"WrapSkipsADisabledFirst", 'r', true, 0, 'p', 'q'},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes. It has to stay in the namespace of TabCase.
void PrintTo(const TabCase& c, std::ostream* out) {
    *out << c.name;
}

class TabOrder : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabOrder, MovesTheFocus) {
    const TabCase& c = GetParam();
    TabWorld world;
    // The check is needed because ByName(0) is null and would be dereferenced here.
    if (c.hidden != 0)
        world.ByName(c.hidden)->SetVisible(false);
    if (c.disabled != 0)
        world.ByName(c.disabled)->SetEnabled(false);
    world.host.Paint(); // a changed tree is laid out before Tab acts at once
    // For a start of 0 this passes null, which clears the focus that the first paint gave to p.
    world.host.manager.SetFocus(world.ByName(c.start));
    // Stops the case here if the start was not reached, since the step below would then be
    // measured from the wrong control.
    ASSERT_EQ(world.host.manager.GetFocus(), world.ByName(c.start));
    EXPECT_TRUE(world.host.manager.SetNextTabControl(c.forward));
    EXPECT_EQ(world.host.manager.GetFocus(), world.ByName(c.expected));
}

// GoogleTest requires these names to be unique and free of spaces and punctuation, so a new case
// needs a name in the same style.
INSTANTIATE_TEST_SUITE_P(Focus, TabOrder, ::testing::ValuesIn(kTabCases),
                         [](const ::testing::TestParamInfo<TabCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Focus, TabKeyMovesTheFocusWithEventsAndNotifications) {
    TabWorld world;
    world.host.manager.SetFocus(world.p);
    // Drops anything the setup's focus change logged, so the exact strings below hold the Tab
    // key's effects alone.
    world.log.Clear();
    LRESULT result = 0;
    EXPECT_TRUE(world.host.manager.PreMessageHandler(WM_KEYDOWN, VK_TAB, 0, result));
    EXPECT_EQ(world.host.manager.GetFocus(), world.q);
    // The order matters: the old control is told before the new one, and the listener's notes
    // follow the same order.
    EXPECT_EQ(world.log.events, "p.killfocus q.setfocus");
    EXPECT_EQ(world.log.notes, "killfocus:p setfocus:q");
    // The control losing the focus learns which one gains it.
    EXPECT_EQ(world.p->received.back().sender, world.q);
    EXPECT_TRUE(world.q->IsFocused());
    EXPECT_FALSE(world.p->IsFocused());
}

TEST(Focus, FirstPaintFocusesTheFirstTabStop) {
    Log log;
    Host host;
    Row* root = new Row(&log, "root");
    // Comes first in the row but has no tab stop flag, so the search must choose p by its flag and
    // not by its position.
    Leaf* x = new Leaf(&log, "x");
    Leaf* p = new Leaf(&log, "p", CONTROLFLAG_TABSTOP);
    root->Add(x);
    root->Add(p);
    host.manager.AttachDialog(root);
    // Before the first layout, Tab only asks the next paint to look.
    EXPECT_TRUE(host.manager.SetNextTabControl(true));
    EXPECT_EQ(host.manager.GetFocus(), nullptr);
    host.Paint();
    EXPECT_EQ(host.manager.GetFocus(), p);
}

TEST(Focus, SetFocusNeededLandsOnTheControlAtTheNextPaint) {
    TabWorld world;
    world.host.manager.SetFocus(world.p);
    world.host.manager.SetFocusNeeded(world.r);
    // Parked silently on the tab stop before r until the paint.
    EXPECT_EQ(world.host.manager.GetFocus(), world.q);
    world.host.Paint();
    EXPECT_EQ(world.host.manager.GetFocus(), world.r);
    // GetFocus alone also reported the parked q, so the control's own state is checked as well.
    EXPECT_TRUE(world.r->IsFocused());
}

// Focusing a control that cannot take the focus leaves none focused; the old one has lost it already.
struct RefusedCase {
    const char* name;
    // Prepares the refusal, if one is needed, and returns the control to focus; the foreign leaf
    // is used by just one of the cases.
    std::function<Leaf*(TabWorld&, Leaf* foreign)> target;
};

class FocusRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FocusRefused, LeavesNoControlFocused) {
    TabWorld world;
    Log otherLog;
    Host other;
    Row* otherRoot = new Row(&otherLog, "otherroot");
    Leaf* foreign = new Leaf(&otherLog, "foreign", CONTROLFLAG_TABSTOP);
    otherRoot->Add(foreign);
    other.manager.AttachDialog(otherRoot);
    // Runs before p is focused and the log is cleared, so nothing logged by hiding or disabling q
    // can reach the expectations.
    Leaf* target = GetParam().target(world, foreign);
    world.host.manager.SetFocus(world.p);
    world.log.Clear();
    world.host.manager.SetFocus(target);
    EXPECT_EQ(world.host.manager.GetFocus(), nullptr);
    // One event and no more: p loses the focus and no setfocus follows.
    EXPECT_EQ(world.log.events, "p.killfocus");
    EXPECT_EQ(world.log.notes, "killfocus:p");
    // The foreign leaf writes to otherLog, so world.log could not show it gaining the focus; its
    // own state is asked instead.
    EXPECT_FALSE(target->IsFocused());
}

INSTANTIATE_TEST_SUITE_P(
    Focus, FocusRefused,
    ::testing::Values(RefusedCase{"Hidden",
                                  [](TabWorld& w, Leaf*) {
                                      w.q->SetVisible(false);
                                      return w.q;
                                  }},
                      RefusedCase{"Disabled",
                                  [](TabWorld& w, Leaf*) {
                                      w.q->SetEnabled(false);
                                      return w.q;
                                  }},
                      RefusedCase{"OfAnotherManager", [](TabWorld&, Leaf* foreign) { return foreign; }}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(Focus, WithoutTabStopsTabChangesNothing) {
    World world; // a and b take no tab focus
    EXPECT_EQ(world.manager().GetFocus(), nullptr) << "the first paint's search found nothing";
    LRESULT result = 0;
    // Tab is reported as handled even though there is nowhere for the focus to go.
    EXPECT_TRUE(world.manager().PreMessageHandler(WM_KEYDOWN, VK_TAB, 0, result));
    EXPECT_TRUE(world.manager().SetNextTabControl(false));
    EXPECT_EQ(world.manager().GetFocus(), nullptr);
    EXPECT_EQ(world.log.events, "");
    EXPECT_EQ(world.log.notes, "");
}

TEST(Focus, WithoutATreeTabAndFocusRequestsDoNothing) {
    Log log;
    Host host;
    LRESULT result = 0;
    // Tab with nothing focused and nothing attached.
    EXPECT_TRUE(host.manager.PreMessageHandler(WM_KEYDOWN, VK_TAB, 0, result));
    EXPECT_TRUE(host.manager.SetNextTabControl(false));
    // On the stack and never added to a tree. It lives until the end of the test, so it still
    // exists when the last paint runs after the focus request.
    Leaf loose(&log, "loose", CONTROLFLAG_TABSTOP);
    host.manager.SetFocusNeeded(&loose);
    EXPECT_EQ(host.manager.GetFocus(), nullptr);
    host.manager.SetFocus(&loose);
    EXPECT_EQ(host.manager.GetFocus(), nullptr) << "a control of no manager";
    // Unlike Tab, an Alt character that finds no control is reported as not handled.
    EXPECT_FALSE(host.manager.PreMessageHandler(WM_SYSCHAR, 'a', 0, result));
    host.Paint();
}

TEST(Focus, SetFocusNullClearsAndTheWindowTakesTheKeyboard) {
    TabWorld world;
    world.host.manager.SetFocus(world.q);
    // The Win32 keyboard focus is on the host's window, while the manager tracks which control
    // inside it is focused.
    EXPECT_EQ(::GetFocus(), world.host.window);
    world.host.manager.SetFocus(NULL);
    EXPECT_EQ(world.host.manager.GetFocus(), nullptr);
    EXPECT_FALSE(world.q->IsFocused());
}

TEST(Focus, AltShortcutFocusesTheControlAfterALabel) {
    TabWorld world;
    world.p->SetShortcut('k');
    LRESULT result = 0;
    // The shortcut was set as 'k' and the message carries 'K', so the match ignores case. No
    // control has 'z', so that message is left unhandled.
    EXPECT_TRUE(world.host.manager.PreMessageHandler(WM_SYSCHAR, 'K', 0, result));
    EXPECT_EQ(world.host.manager.GetFocus(), world.p);
    EXPECT_FALSE(world.host.manager.PreMessageHandler(WM_SYSCHAR, 'z', 0, result));
}

TEST(Focus, SysKeyGoesToTheFocusedControlWithoutEndingTheMessage) {
    TabWorld world;
    world.host.manager.SetFocus(world.q);
    world.log.Clear();
    LRESULT result = 0;
    EXPECT_FALSE(world.host.manager.PreMessageHandler(WM_SYSKEYDOWN, VK_F10, 0, result));
    // VK_F10 is 121, so the expected text is "q.syskey=121": q received the key although the
    // handler returned false.
    EXPECT_EQ(world.log.events, "q.syskey=" + std::to_string(VK_F10));
}

} // namespace
