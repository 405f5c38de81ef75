// Event sources and delegates; events reaching controls, climbing to parents, swallowed by handlers and
// turned into notifications.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/EventSource.h"

#include <string>
#include <vector>

namespace {

using controls_test::ManagedWindow;
using controls_test::Narrow;
using controls_test::W;
using namespace SkinUI;

// Shared log of the plain-function delegates below. It lives as long as the process, so a test
// that reads it clears it first, or entries of an earlier test would show up in its expectations.
std::vector<std::string> calls;

bool First(void*) {
    calls.push_back("first");
    return true;
}
bool Second(void*) {
    calls.push_back("second");
    return true;
}
bool Refuse(void*) {
    calls.push_back("refuse");
    return false;
}

// A delegate bound to an object: calls a member through a small trampoline.
class Counter {
public:
    bool Hit(void*) {
        ++hits;
        return result;
    }
    int hits = 0;
    bool result = true;
};

// The base keeps the Counter and the address of Trampoline as the pair that identifies the
// delegate. Trampoline is never called: CallTarget goes straight to Hit, and the address only
// gives every CounterDelegate the same function half, so that two of them are equal exactly when
// they name the same Counter.
class CounterDelegate : public CDelegateBase {
public:
    explicit CounterDelegate(Counter* counter)
        : CDelegateBase(counter, reinterpret_cast<void*>(&Trampoline)) {}
    // The tests add temporaries that are gone after the statement, so what stays in the source has
    // to be a copy of the full derived type. The copy still points at the same Counter, which must
    // outlive the source.
    CDelegateBase* MakeCopy() const override { return new CounterDelegate(*this); }
    bool CallTarget(void* param) override { return static_cast<Counter*>(GetObjectW())->Hit(param); }

private:
    static void Trampoline() {}
};

TEST(EventSource, CallsInOrderUntilOneRefusesAndHoldsEachDelegateOnce) {
    calls.clear();
    CEventSource source;
    EXPECT_FALSE(static_cast<bool>(source));
    EXPECT_TRUE(source(nullptr)); // empty: true
    source += &First;
    source += &Second;
    source += &First; // already held
    EXPECT_TRUE(static_cast<bool>(source));
    EXPECT_TRUE(source(nullptr));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    source -= &First;
    source += &Refuse;
    // First was removed above, so adding it again puts it at the end, behind Refuse. The call
    // therefore logs second and refuse and never gets to First.
    source += &First;
    EXPECT_FALSE(source(nullptr));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "refuse"}));

    calls.clear();
    source -= &Second;
    source -= &Refuse;
    source -= &Refuse; // not held any more: nothing
    // First is still held although the refused call skipped it, and it is now the only delegate
    // left.
    EXPECT_TRUE(source(nullptr));
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(EventSource, ObjectDelegatesCompareByObjectAndFunction) {
    Counter a, b;
    CEventSource source;
    source += CounterDelegate(&a);
    source += CounterDelegate(&a);
    source += CounterDelegate(&b);
    EXPECT_TRUE(source(nullptr));
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 1);
    a.result = false;
    // a counts the hit it refuses, so a.hits goes to 2 while b.hits stays 1. With a removed, the
    // third call raises only b.hits, which ends both at 2.
    EXPECT_FALSE(source(nullptr));
    EXPECT_EQ(b.hits, 1); // after the refusal nothing more is called
    source -= CounterDelegate(&a);
    EXPECT_TRUE(source(nullptr));
    EXPECT_EQ(a.hits, 2);
    EXPECT_EQ(b.hits, 2);

    CDelegateStatic plain(&First);
    EXPECT_EQ(plain.GetObjectW(), nullptr);
    EXPECT_TRUE(plain.Equals(CDelegateStatic(&First)));
    EXPECT_FALSE(plain.Equals(CDelegateStatic(&Second)));
}

// A delegate may take itself or others out of the source while it is being called.
CEventSource* selfRemovingSource = nullptr;
// A plain function receives only the call's parameter, null in this test, so it finds its source
// through the global pointer, which must be set before the first call.
bool RemoveSelf(void*) {
    calls.push_back("self");
    *selfRemovingSource -= &RemoveSelf;
    return true;
}

TEST(EventSource, DelegateRemovingItselfDuringTheCall) {
    calls.clear();
    CEventSource source;
    selfRemovingSource = &source;
    source += &RemoveSelf;
    source += &First;
    EXPECT_TRUE(source(nullptr));
    // The first call logs self and then first, which shows that the removal does not make the
    // source skip the next delegate. The second call logs only first.
    EXPECT_TRUE(source(nullptr));
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "first", "first"}));
}

// Records the kinds of events that reach it and handles them (nothing climbs further).
class Recorder : public CContainerUI {
public:
    // Does not call the base class, so an event that reaches the recorder leaves only its kind
    // here and changes no control state.
    void DoEvent(tagTEventUI& event) override { kinds.push_back(event.type); }
    std::vector<int> kinds;
};

tagTEventUI MakeEvent(int type, WPARAM wParam = 0, LPARAM lParam = 0) {
    tagTEventUI event = {};
    event.type = type;
    event.wParam = wParam;
    event.lParam = lParam;
    return event;
}

struct Chain {
    Chain() {
        mid = new CContainerUI;
        leaf = new CControlUI;
        mid->Add(leaf);
        root.Add(mid);
        // Runs after both Adds so that it covers the whole tree. The manager is null, so events
        // can climb but there is no window behind them.
        root.SetManager(nullptr, nullptr, false); // links the parents
    }
    Recorder root;
    CContainerUI* mid;
    CControlUI* leaf;
};

// menuUsed matters only to the context menu rows; climbs says whether the root should record the
// event once or not at all.
struct ClimbCase {
    const char* name;
    int type;
    bool menuUsed;
    bool climbs;
};

TEST(ControlEvents, UnhandledKindsClimbToTheParentsHandledOnesStop) {
    const ClimbCase cases[] = {
        {"key down", EventKeyDown, false, true},
        {"button down", EventButtonDown, false, true},
        {"window size", EventWindowSize, false, true},
        {"context menu, menu unused", EventContextMenu, false, true},
        {"context menu, menu used", EventContextMenu, true, false},
        {"set focus", EventSetFocus, false, false},
        {"kill focus", EventKillFocus, false, false},
        {"set cursor", EventSetCursor, false, false},
        {"timer", EventTimer, false, false},
    };
    for (const ClimbCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new chain per case keeps the root's record and the leaf's flags from carrying over to
        // the next row.
        Chain chain;
        chain.leaf->SetContextMenuUsed(c.menuUsed);
        tagTEventUI event = MakeEvent(c.type);
        chain.leaf->Event(event);
        EXPECT_EQ(chain.root.kinds, c.climbs ? std::vector<int>{c.type} : std::vector<int>{});
    }
}

TEST(ControlEvents, FocusEventsSetTheFlag) {
    Chain chain;
    tagTEventUI set = MakeEvent(EventSetFocus), kill = MakeEvent(EventKillFocus);
    chain.leaf->Event(set);
    // Each control keeps its own flag: focusing mid directly does not clear the leaf's, since no
    // manager is there to move the focus.
    chain.mid->Event(set);
    EXPECT_TRUE(chain.leaf->IsFocused());
    EXPECT_TRUE(chain.mid->IsFocused());
    chain.leaf->Event(kill);
    chain.mid->Event(kill);
    EXPECT_FALSE(chain.leaf->IsFocused());
    EXPECT_FALSE(chain.mid->IsFocused());
}

// A container that takes no mouse input hands mouse events to its parent; other kinds it handles itself.
TEST(ControlEvents, MouseDisabledContainerPassesMouseKindsOn) {
    Chain chain;
    chain.mid->SetMouseEnabled(false);
    // Counts through the event numbers, so the mouse kinds must stay contiguous from
    // EventMouseMove to EventScrollWheel; a kind inserted between them is tested as a mouse kind
    // too.
    for (int type = EventMouseMove; type <= EventScrollWheel; ++type) {
        tagTEventUI event = MakeEvent(type);
        chain.mid->DoEvent(event);
    }
    std::vector<int> mouseKinds;
    for (int type = EventMouseMove; type <= EventScrollWheel; ++type)
        mouseKinds.push_back(type);
    EXPECT_EQ(chain.root.kinds, mouseKinds);
    tagTEventUI focus = MakeEvent(EventSetFocus);
    chain.mid->DoEvent(focus);
    EXPECT_TRUE(chain.mid->IsFocused());
    // An unchanged count shows that the focus event stopped at mid.
    EXPECT_EQ(chain.root.kinds.size(), mouseKinds.size());
}

// The parameter is the event itself, so the log can hold its number; returning false is what ends
// the event.
bool Swallow(void* param) {
    calls.push_back("handler " + std::to_string(static_cast<tagTEventUI*>(param)->type));
    return false;
}

TEST(ControlEvents, EventHandlerReturningFalseSwallowsTheEvent) {
    calls.clear();
    Chain chain;
    chain.leaf->eventHandlers += &Swallow;
    tagTEventUI key = MakeEvent(EventKeyDown), focus = MakeEvent(EventSetFocus);
    chain.leaf->Event(key);
    chain.leaf->Event(focus);
    EXPECT_TRUE(chain.root.kinds.empty());
    EXPECT_FALSE(chain.leaf->IsFocused());
    // 3 and 21 are the values of EventKeyDown and EventSetFocus, so renumbering the event kinds
    // breaks this line.
    EXPECT_EQ(calls, (std::vector<std::string>{"handler 3", "handler 21"}));
    // DoEvent itself does not consult the handlers.
    chain.leaf->DoEvent(key);
    EXPECT_EQ(chain.root.kinds, std::vector<int>{EventKeyDown});
}

class NotifyLog : public INotifyUI {
public:
    // Flattens each notification to its type, wParam and lParam, so 7 and 9 on a timer read "timer
    // 7 9". The senders are bare pointers, to be compared while the controls still exist.
    void Notify(tagTNotifyUI& msg) override {
        entries.push_back(Narrow(msg.type) + " " + std::to_string(msg.wParam) + " " +
                          std::to_string(msg.lParam));
        senders.push_back(msg.sender);
    }
    std::vector<std::string> entries;
    std::vector<CControlUI*> senders;
};

// Timer events and used context menus become notifications delivered before Event returns.
TEST(ControlEvents, TimerAndMenuBecomeImmediateNotifications) {
    ManagedWindow window;
    NotifyLog log;
    window.manager().AddNotifier(&log);
    CContainerUI* root = new CContainerUI;
    CControlUI* leaf = new CControlUI;
    ASSERT_TRUE(root->Add(leaf));
    ASSERT_TRUE(window.manager().AttachDialog(root));

    tagTEventUI timer = MakeEvent(EventTimer, 7, 9);
    leaf->Event(timer);
    // Checked with no message pumping in between, which is what proves the delivery was immediate.
    EXPECT_EQ(log.entries, std::vector<std::string>{"timer 7 9"});
    EXPECT_EQ(log.senders, std::vector<CControlUI*>{leaf});

    tagTEventUI menu = MakeEvent(EventContextMenu, 1, 2);
    leaf->Event(menu); // menu unused: climbs to the root, which drops it
    EXPECT_EQ(log.entries.size(), 1u);
    leaf->SetContextMenuUsed(true);
    // The same event as before; only the flag on the leaf has changed, so the new entry is due to
    // it alone.
    leaf->Event(menu);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"timer 7 9", "menu 1 2"}));
    // The log is declared after the window and so destroyed before it; the manager must let go of
    // it first.
    window.manager().RemoveNotifier(&log);
}

} // namespace
