// Pre-translation of queued messages: the manager of a top-level window answers for it; for a child window
// every manager of the window or an ancestor runs once per message, however deep the child sits.
#include "tests/manager/ManagerWorld.h"

namespace {

using namespace mgrtest;

// The return value is the verdict: 0 for the message number in consume, 1 for others. As the tests
// below show, the manager takes 0 as "consumed" and TranslateMessage then returns true. Every
// visit is counted, consumed or not.
class Translator : public SkinUI::ITranslateAccelerator {
public:
    LRESULT TranslateAccelerator(MSG* msg) override {
        ++calls;
        return msg->message == consume ? 0 : 1;
    }
    UINT consume = 0;
    int calls = 0;
};

// The verdict travels through the handled reference; the return value is 0 either way. With
// swallow left at 0 no key message matches, so the filter only counts.
class PreFilter : public SkinUI::IMessageFilterUI {
public:
    LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool& handled) override {
        ++calls;
        handled = message == swallow;
        return 0;
    }
    UINT swallow = 0;
    int calls = 0;
};

// Builds the message by hand, so the tests can call TranslateMessage directly without going
// through the queue. Fields that aren't set stay zero.
MSG MessageFor(HWND window, UINT message, WPARAM wParam = 0) {
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    return msg;
}

TEST(PreTranslate, TopLevelWindowGoesToItsManager) {
    Host host;
    Translator translator;
    PreFilter filter;
    host.manager.AddTranslateAccelerator(&translator);
    host.manager.AddPreMessageFilter(&filter);
    MSG plain = MessageFor(host.window, WM_KEYDOWN, 'A');
    // The translator answers 1 and the filter leaves handled false, so both run once and the
    // message is left for normal dispatch.
    EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&plain));
    EXPECT_EQ(translator.calls, 1);
    EXPECT_EQ(filter.calls, 1);
    // A translator that consumes ends it before the filters.
    translator.consume = WM_KEYUP;
    MSG consumed = MessageFor(host.window, WM_KEYUP, 'A');
    EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&consumed));
    // The counter isn't reset, so 1 is still the visit from the plain message: the key-up never
    // got as far as the filter.
    EXPECT_EQ(filter.calls, 1);
    // A filter that handles it ends it too.
    filter.swallow = WM_CHAR;
    // The translator still consumes only WM_KEYUP, so WM_CHAR gets past it and reaches the filter.
    MSG swallowed = MessageFor(host.window, WM_CHAR, 'a');
    EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&swallowed));
    // Tab is the manager's own.
    MSG tab = MessageFor(host.window, WM_KEYDOWN, VK_TAB);
    // Neither helper matches WM_KEYDOWN at this point, so the true result can only come from the
    // manager itself.
    EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&tab));
    EXPECT_TRUE(host.manager.RemoveTranslateAccelerator(&translator));
    // Removal reports whether the pointer was listed, so the second call returns false.
    EXPECT_FALSE(host.manager.RemoveTranslateAccelerator(&translator));
    EXPECT_TRUE(host.manager.RemovePreMessageFilter(&filter));
    EXPECT_FALSE(host.manager.RemovePreMessageFilter(&filter));
}

TEST(PreTranslate, WindowsWithoutAManagerAreLeftAlone) {
    Host host;
    Translator translator;
    host.manager.AddTranslateAccelerator(&translator);
    Host other; // another top-level window and manager
    ::SetWindowLongPtrW(other.window, GWLP_USERDATA, 0);
    // A message without a window leads to no manager. Tab is used because a manager that did
    // answer would return true for it.
    MSG msg = MessageFor(NULL, WM_KEYDOWN, VK_TAB);
    EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&msg));
    EXPECT_FALSE(CPaintManagerUI::TranslateMessage(nullptr));
    EXPECT_EQ(translator.calls, 0);
}

TEST(PreTranslate, AChildWindowReachesEachAncestorManagerOnce) {
    // top (managed) -> middle (not managed) -> inner (managed) -> leaf window (not managed)
    Host top(false, 200, 150);
    Translator topTranslator;
    PreFilter topFilter;
    top.manager.AddTranslateAccelerator(&topTranslator);
    top.manager.AddPreMessageFilter(&topFilter);
    // Created straight from the window class, without a Host, so no manager is bound to it.
    HWND middle = ::CreateWindowExW(0, UITEXT("SkinUIManagerHost"), UITEXT("m"), WS_CHILD | WS_VISIBLE, 0, 0,
                                    150, 100, top.window, NULL, ::GetModuleHandleW(NULL), NULL);
    ASSERT_NE(middle, (HWND)NULL);
    // The parent is middle, so the way from inner up to top passes a window without a manager, and
    // the search must not stop there.
    Host inner(false, 100, 80, middle, WS_CHILD, 0, 0);
    Translator innerTranslator;
    PreFilter innerFilter;
    inner.manager.AddTranslateAccelerator(&innerTranslator);
    inner.manager.AddPreMessageFilter(&innerFilter);
    HWND leaf = ::CreateWindowExW(0, UITEXT("SkinUIManagerHost"), UITEXT("l"), WS_CHILD | WS_VISIBLE, 0, 0,
                                  10, 10, inner.window, NULL, ::GetModuleHandleW(NULL), NULL);
    ASSERT_NE(leaf, (HWND)NULL);

    struct Case {
        HWND target;
        int top;
        int inner;
    };
    const Case cases[] = {
        {leaf, 1, 1},
        {inner.window, 1, 1}, // the managed child itself, two levels below the top
        {middle, 1, 0},
    };
    for (const Case& c : cases) {
        // The counters add up over calls, so each case starts from zero.
        topTranslator.calls = innerTranslator.calls = topFilter.calls = innerFilter.calls = 0;
        MSG msg = MessageFor(c.target, WM_KEYDOWN, 'A');
        // Nobody consumes 'A', so every manager on the way up gets its turn. For middle only top
        // counts: inner sits below the target, not above it.
        EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&msg));
        EXPECT_EQ(topTranslator.calls, c.top);
        EXPECT_EQ(topFilter.calls, c.top);
        EXPECT_EQ(innerTranslator.calls, c.inner);
        EXPECT_EQ(innerFilter.calls, c.inner);
    }
    // A consuming translator of any manager ends the message.
    innerTranslator.consume = WM_KEYUP;
    MSG consumed = MessageFor(leaf, WM_KEYUP, 'A');
    // Only the inner translator matches, and that is enough for true. The order in which the
    // managers are asked is not checked.
    EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&consumed));
    ::DestroyWindow(leaf);
}

TEST(PreTranslate, AManagerBoundTwiceIsListedOnce) {
    Host host;
    Translator translator;
    host.manager.AddTranslateAccelerator(&translator);
    // The message must go to a child window: that is the route on which every listed manager of an
    // ancestor is run.
    HWND child = ::CreateWindowExW(0, UITEXT("SkinUIManagerHost"), UITEXT("c"), WS_CHILD, 0, 0, 10, 10,
                                   host.window, NULL, ::GetModuleHandleW(NULL), NULL);
    host.manager.Init(host.window); // the window object made again
    MSG msg = MessageFor(child, WM_KEYDOWN, 'A');
    CPaintManagerUI::TranslateMessage(&msg);
    // If the second Init had listed the manager again, the translator would have been called
    // twice.
    EXPECT_EQ(translator.calls, 1);
    ::DestroyWindow(child);
}

TEST(PreTranslate, TheManagersOwnLoopDispatchesUntilQuit) {
    World world;
    ::PostMessageW(world.host.window, WM_KEYDOWN, VK_TAB, 0);
    ::PostMessageW(world.host.window, WM_MOUSEMOVE, 0, Pt(60, 10));
    ::PostQuitMessage(0);
    // WM_QUIT is delivered only after the messages already posted, so the Tab and the mouse move
    // are handled before the loop returns.
    CPaintManagerUI::MessageLoop();
    // A substring search, so it doesn't matter what else the Tab key puts in the log.
    EXPECT_NE(world.log.events.find("b.enter b.move"), std::string::npos);
}

} // namespace
