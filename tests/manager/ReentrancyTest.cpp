// Controls, listeners and handlers that change the manager while it is calling them: controls deleted from
// their own events, queued notifications whose sender went away, listeners that add and remove listeners,
// destructors that hand over further controls, and what reaping a control clears.
#include "tests/manager/ManagerWorld.h"

namespace {

using namespace mgrtest;

TEST(Reentrancy, AControlRemovedFromItsOwnEventIsDeletedAtTheCleanupMessage) {
    World world;
    bool deleted = false;
    world.a->deleted = &deleted;
    Leaf* a = world.a;
    // Runs inside a's own event call, so deleting a at once would free the object whose code is
    // still on the stack.
    a->onEvent = [&world, a](tagTEventUI& event) {
        if (event.type == SkinUI::EventButtonDown)
            world.root->Remove(a); // the container hands it over for later
    };
    world.host.Send(WM_LBUTTONDOWN, MK_LBUTTON, Pt(10, 10));
    EXPECT_FALSE(deleted) << "still running its own event";
    // The control has left the tree although the object still exists.
    EXPECT_EQ(world.root->GetCount(), 1);
    // The release still reaches the pressed control, which is alive until the cleanup message.
    world.host.Send(WM_LBUTTONUP, 0, Pt(10, 10));
    EXPECT_EQ(world.log.events, "a.setfocus a.down a.up");
    EXPECT_EQ(world.host.PumpCleanup(), 1);
    EXPECT_TRUE(deleted);
    // The focus pointer must be cleared when the object goes, or the next key message would reach
    // freed memory.
    EXPECT_EQ(world.manager().GetFocus(), nullptr) << "the focused control was reaped";
    // Lays the row out again, so that b takes over the place at (10, 10) that a had.
    world.host.Settle();
    world.log.Clear();
    world.host.Send(WM_MOUSEMOVE, 0, Pt(10, 10));
    EXPECT_EQ(world.log.events, "b.enter b.move") << "b fills the row after the next layout";
}

TEST(Reentrancy, AControlHandedOverTwiceIsDeletedOnce) {
    World world;
    bool deleted = false;
    world.a->deleted = &deleted;
    world.root->Remove(world.a);
    // Remove has already queued a for deletion, so this offers the same pointer again. A list that
    // held it twice would delete it twice.
    world.manager().AddDelayedCleanup(world.a);
    world.host.PumpCleanup();
    EXPECT_TRUE(deleted);
}

TEST(Reentrancy, ADestructorThatHandsOverAnotherControlDuringCleanup) {
    World world;
    // The spare belongs to no tree, so only the cleanup list can delete it.
    Log spareLog;
    Leaf* spare = new Leaf(&spareLog, "spare");
    bool spareDeleted = false;
    spare->deleted = &spareDeleted;
    // Runs from a's destructor while the manager is working through its cleanup list, so the list
    // grows during the walk.
    world.a->onDestroy = [&world, spare] { world.manager().AddDelayedCleanup(spare); };
    world.root->Remove(world.a);
    world.host.PumpCleanup();
    EXPECT_TRUE(spareDeleted) << "the newcomer goes in the same cleanup";
}

TEST(Reentrancy, ADestructorThatHandsOverAnotherControlWhileTheManagerDies) {
    // Declared outside the block because it is written while the World is being destroyed and read
    // after that.
    bool spareDeleted = false;
    {
        World world;
        // A separate Log declared in this block after the World would be destroyed before it,
        // while the spare lives on until the World's destruction. The World's own log is used
        // instead.
        Log* spareLog = &world.log;
        Leaf* spare = new Leaf(spareLog, "spare");
        spare->deleted = &spareDeleted;
        // Here the handover comes during the teardown of the World, when no further cleanup
        // message will be handled. The manager has to delete the newcomer itself.
        world.b->onDestroy = [&world, spare] { world.manager().AddDelayedCleanup(spare); };
    }
    EXPECT_TRUE(spareDeleted);
}

TEST(Reentrancy, AQueuedNotificationWhoseSenderWentAwayArrivesWithoutSender) {
    World world;
    // The last argument queues the notification instead of sending it now, which is why the log is
    // still empty after the removal below.
    world.manager().SendNotify(world.a, UITEXT("later"), 3, 4, true);
    world.manager().SendNotify(world.b, UITEXT("later"), 5, 6, true);
    // Without delayed destruction Remove deletes the control at once, so the queued entry outlives
    // its sender.
    world.root->SetDelayedDestroy(false);
    world.root->Remove(world.a);
    EXPECT_EQ(world.log.notes, "");
    // The message itself means nothing; passing any message through the manager sends out the
    // queue.
    world.host.Send(WM_NULL);
    // The entry of the deleted sender is kept, with a null sender, and the order of queueing
    // holds.
    EXPECT_EQ(world.log.notes, "later:null later:b");
}

TEST(Reentrancy, ANotificationQueuedByAListenerGoesOutAtTheNextMessage) {
    World world;
    int sent = 0;
    world.listener.onNotify = [&world, &sent](tagTNotifyUI& msg) {
        // The listener is called for "second" too, so the type test and the counter keep it from
        // queueing more.
        if (msg.type == UITEXT("first") && sent++ == 0)
            world.manager().SendNotify(world.b, UITEXT("second"), 0, 0, true);
    };
    world.manager().SendNotify(world.a, UITEXT("first"), 0, 0, true);
    world.host.Send(WM_NULL);
    // One Send is enough for both: "second", queued from inside the listener, is already logged
    // when it returns.
    EXPECT_EQ(world.log.notes, "first:a second:b");
}

TEST(Reentrancy, ListenersAddingAndRemovingListenersWhileNotified) {
    World world;
    // The prefix goes in front of each note, so the log shows which listener heard what.
    Listener second(&world.log, "2.");
    Listener third(&world.log, "3.");
    world.manager().AddNotifier(&second);
    bool changed = false;
    // The first listener removes itself and the second and adds the third, once.
    world.listener.onNotify = [&](tagTNotifyUI&) {
        if (changed)
            return;
        // Set before the changes, so that a later call does not repeat them.
        changed = true;
        EXPECT_TRUE(world.manager().RemoveNotifier(&world.listener));
        EXPECT_TRUE(world.manager().RemoveNotifier(&second));
        world.manager().AddNotifier(&third);
    };
    world.manager().SendNotify(world.a, UITEXT("one"));
    EXPECT_EQ(world.log.notes, "one:a") << "the removed one is skipped, the newcomer waits";
    world.log.Clear();
    world.manager().SendNotify(world.a, UITEXT("two"));
    // Only the third listener is left, so neither an unprefixed note nor a "2." note appears.
    EXPECT_EQ(world.log.notes, "3.two:a");
}

TEST(Reentrancy, AListenerRemovingItselfDoesNotSilenceTheNext) {
    World world;
    Listener second(&world.log, "2.");
    world.manager().AddNotifier(&second);
    // The list shrinks while it is being walked. A walk that simply went on to the next index
    // would step over the second listener, which has moved into the freed place.
    world.listener.onNotify = [&](tagTNotifyUI&) { world.manager().RemoveNotifier(&world.listener); };
    world.manager().SendNotify(world.a, UITEXT("one"));
    EXPECT_EQ(world.log.notes, "one:a 2.one:a");
}

TEST(Reentrancy, TheControlsEventSourceHearsItsNotificationsFirst) {
    World world;
    // The handler below captures nothing, so it reaches the local string through this static
    // pointer.
    static std::string* order = nullptr;
    std::string seen;
    order = &seen;
    world.a->notifyHandlers += [](void* param) {
        *order += "source:" + Narrow(static_cast<tagTNotifyUI*>(param)->type) + " ";
        return true;
    };
    world.listener.onNotify = [&seen](tagTNotifyUI& msg) { seen += "listener:" + Narrow(msg.type); };
    world.manager().SendNotify(world.a, UITEXT("click"));
    EXPECT_EQ(seen, "source:click listener:click");
    // The static outlives the string it points to, so it is cleared before the test ends.
    order = nullptr;
}

TEST(Reentrancy, TimerOfAControlRemovedInItsOwnTimerEvent) {
    World world;
    // The interval is far longer than the test, so the timer does not fire on its own; WM_TIMER is
    // sent by hand.
    ASSERT_TRUE(world.manager().SetTimer(world.a, 1, 1000000));
    Leaf* a = world.a;
    a->onEvent = [&world, a](tagTEventUI& event) {
        if (event.type == SkinUI::EventTimer)
            world.root->Remove(a);
    };
    // 17 is the first native identifier a manager gives out, so this tick belongs to a.
    world.host.Send(WM_TIMER, 17);
    world.host.PumpCleanup();
    world.log.Clear();
    world.host.Send(WM_TIMER, 17);
    // The timer record went with the control, so the same tick finds no receiver.
    EXPECT_EQ(world.log.events, "");
}

TEST(Reentrancy, ReapingClearsEveryReferenceToTheControl) {
    World world;
    world.manager().ReapObjects(nullptr); // nothing to do
    // This and the next two messages make a the hovered, pressed, focused and key-receiving
    // control, so the manager holds several pointers to it.
    world.host.Send(WM_MOUSEMOVE, 0, Pt(10, 10));
    world.host.Send(WM_LBUTTONDOWN, MK_LBUTTON, Pt(10, 10));
    world.host.Send(WM_KEYDOWN, 'K');
    ASSERT_TRUE(world.manager().IsCaptured());
    world.manager().AddPostPaint(world.a);
    world.manager().AddPostPaint(world.a);
    // The manager keeps the result of this search. GetSubControlsByClass reads it again below,
    // where the size must have dropped from 2 to 1.
    ASSERT_EQ(world.manager().FindSubControlsByClass(NULL, UITEXT("ControlUI"))->GetSize(), 2);
    // The deletion happens inside Remove, so every reference must be gone by the time it returns.
    world.root->SetDelayedDestroy(false);
    world.root->Remove(world.a);
    EXPECT_EQ(world.manager().GetFocus(), nullptr);
    EXPECT_FALSE(world.manager().IsCaptured()) << "the pressed control held the capture";
    // The window's native capture must be released as well, not just the manager's own flag.
    EXPECT_EQ(::GetCapture(), (HWND)NULL);
    EXPECT_EQ(world.manager().GetPostPaintCount(), 0);
    EXPECT_EQ(world.manager().GetSubControlsByClass()->GetSize(), 1);
    EXPECT_EQ(world.manager().FindControl(UITEXT("a")), nullptr);
    // Nothing goes to the dead control: not the key-up, not the release, not the leave.
    world.log.Clear();
    world.host.Send(WM_KEYUP, 'K');
    world.host.Send(WM_LBUTTONUP, 0, Pt(10, 10));
    world.host.Send(WM_CLOSE);
    EXPECT_EQ(world.log.events, "");
}

TEST(Reentrancy, AttachingANewRootDeletesTheOldOneLater) {
    World world;
    bool deleted = false;
    world.root->deleted = &deleted;
    Row* fresh = new Row(&world.log, "fresh");
    EXPECT_TRUE(world.manager().AttachDialog(fresh));
    // The old root is only queued here; it goes at the cleanup message.
    EXPECT_FALSE(deleted);
    EXPECT_EQ(world.manager().GetRoot(), fresh);
    world.host.PumpCleanup();
    EXPECT_TRUE(deleted);
    world.log.Clear();
    world.host.Settle();
    // A new root gets its own "windowinit", even though the window stays the same.
    EXPECT_EQ(world.log.notes, "windowinit:fresh");
    // The same root again is not thrown away.
    EXPECT_TRUE(world.manager().AttachDialog(fresh));
    // Queueing the root on a repeated attach would delete the tree still in use.
    EXPECT_EQ(world.host.PumpCleanup(), 0);
    EXPECT_FALSE(world.manager().AttachDialog(nullptr));
}

} // namespace

namespace {

using namespace mgrtest;

// A manager that was never given a window touches no other window: no thread timers, no posted cleanup,
// no desktop-wide invalidation; what it was handed is deleted with it.
TEST(NoWindow, ServicesStayWithinTheManager) {
    // The log and the flag are declared outside the block, so they outlive the manager and can
    // still be used while it deletes its controls.
    Log log;
    bool deleted = false;
    {
        CPaintManagerUI manager;
        Row* root = new Row(&log, "root");
        // The tab stop gives SetNextTabControl below a control to move to, which works without a
        // window.
        Leaf* leaf = new Leaf(&log, "leaf", SkinUI::CONTROLFLAG_TABSTOP);
        root->Add(leaf);
        EXPECT_TRUE(manager.AttachDialog(root));
        EXPECT_FALSE(manager.SetTimer(leaf, 1, 10));
        EXPECT_FALSE(manager.KillTimer(leaf, 1));
        EXPECT_TRUE(manager.SetNextTabControl(true));
        RECT rc = {-1, 0, 5, 5};
        manager.Invalidate(rc);
        Leaf* loose = new Leaf(&log, "loose");
        loose->deleted = &deleted;
        manager.AddDelayedCleanup(loose);
        MSG msg = {};
        // With a NULL window the peek covers this thread's messages, including those posted to no
        // window. PM_NOREMOVE leaves the queue as it is.
        EXPECT_FALSE(::PeekMessageW(&msg, NULL, SkinUI::MSG_DELAYED_CLEANUP, SkinUI::MSG_DELAYED_CLEANUP,
                                    PM_NOREMOVE));
    }
    // No cleanup message was ever posted, so it is the manager's destructor that deleted the loose
    // control.
    EXPECT_TRUE(deleted);
}

} // namespace
