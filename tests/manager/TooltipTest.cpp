// The tooltip: a resting mouse over a control with a tip makes the tooltip window (once), tells it the
// control's text and width and activates it; leaving deactivates it and reports the mouse gone.
#include "tests/manager/ManagerWorld.h"

namespace {

using namespace mgrtest;

HWND TooltipOf(HWND owner) {
    for (HWND tip = ::FindWindowExW(NULL, NULL, TOOLTIPS_CLASSW, NULL); tip != NULL;
         tip = ::FindWindowExW(NULL, tip, TOOLTIPS_CLASSW, NULL)) {
        if (::GetWindow(tip, GW_OWNER) == owner)
            return tip;
    }
    return NULL;
}

int TooltipCount(HWND owner) {
    int n = 0;
    for (HWND tip = ::FindWindowExW(NULL, NULL, TOOLTIPS_CLASSW, NULL); tip != NULL;
         tip = ::FindWindowExW(NULL, tip, TOOLTIPS_CLASSW, NULL))
        n += ::GetWindow(tip, GW_OWNER) == owner ? 1 : 0;
    return n;
}

TEST(Tooltip, HoverOverAControlWithATipShowsIt) {
    World world;
    world.b->SetToolTip(UITEXT("hello"));
    world.b->SetToolTipWidth(123);
    EXPECT_EQ(TooltipOf(world.host.window), (HWND)NULL);
    world.host.Send(WM_MOUSEMOVE, 0, Pt(60, 10));
    world.host.Send(WM_MOUSEHOVER, 0, Pt(60, 10));
    EXPECT_TRUE(world.host.lastHandled);
    HWND tip = TooltipOf(world.host.window);
    ASSERT_NE(tip, (HWND)NULL);
    EXPECT_EQ(::SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 123);
    EXPECT_EQ(world.log.events, "b.enter b.move b.hover");
    // A second hover reuses the window.
    world.host.Send(WM_MOUSEHOVER, 0, Pt(60, 10));
    EXPECT_EQ(TooltipCount(world.host.window), 1);
    // After a hover the tracking request is spent: a leave only hides the tip. A move asks again, and the
    // leave that follows then reports the mouse gone.
    world.log.Clear();
    world.host.Send(WM_MOUSELEAVE);
    EXPECT_EQ(world.log.events, "");
    world.host.Send(WM_MOUSEMOVE, 0, Pt(61, 10));
    world.host.Send(WM_MOUSELEAVE);
    EXPECT_EQ(world.log.events, "b.move b.leave");
}

DWORD TrackedHoverTime(HWND window) {
    TRACKMOUSEEVENT query = {};
    query.cbSize = sizeof(query);
    query.dwFlags = TME_QUERY;
    EXPECT_TRUE(::TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, window);
    EXPECT_EQ(query.dwFlags & (TME_HOVER | TME_LEAVE), static_cast<DWORD>(TME_HOVER | TME_LEAVE));
    return query.dwHoverTime;
}

TEST(Tooltip, HoverTimeIs400UntilTheTooltipWindowHasADelay) {
    World world;
    world.b->SetToolTip(UITEXT("hello"));
    // The system cursor rests over the window, so that the tracking request stands.
    const POINT over = world.host.ToScreen(60, 10);
    ASSERT_TRUE(::SetCursorPos(over.x, over.y));
    world.host.Send(WM_MOUSEMOVE, 0, Pt(60, 10));
    EXPECT_EQ(TrackedHoverTime(world.host.window), 400u);
    world.host.Send(WM_MOUSEHOVER, 0, Pt(60, 10));
    HWND tip = TooltipOf(world.host.window);
    ASSERT_NE(tip, (HWND)NULL);
    world.host.Send(WM_MOUSEMOVE, 0, Pt(61, 10));
    EXPECT_EQ(TrackedHoverTime(world.host.window),
              static_cast<DWORD>(::SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0)));
}

TEST(Tooltip, AControlWithoutATipShowsNone) {
    World world;
    world.host.Send(WM_MOUSEMOVE, 0, Pt(10, 10));
    world.host.Send(WM_MOUSEHOVER, 0, Pt(10, 10));
    EXPECT_TRUE(world.host.lastHandled);
    EXPECT_EQ(TooltipOf(world.host.window), (HWND)NULL);
}

TEST(Tooltip, TheTooltipWindowGoesWithTheManager) {
    HWND tip = NULL;
    {
        World world;
        world.a->SetToolTip(UITEXT("tip"));
        world.host.Send(WM_MOUSEHOVER, 0, Pt(10, 10));
        tip = TooltipOf(world.host.window);
        ASSERT_NE(tip, (HWND)NULL);
    }
    EXPECT_FALSE(::IsWindow(tip));
}

} // namespace
