// Control timers: native identifiers from 17 on, the wrap after 240, identifiers still held are skipped,
// killing and restarting reuses a record, and a killed or reaped timer sends nothing. The timers never
// fire on their own here (the interval is long and no test runs a message loop): WM_TIMER is sent by hand.
#include "tests/manager/ManagerWorld.h"

namespace {

using namespace mgrtest;

constexpr UINT kLong = 1000000;

class Timers : public ::testing::Test {
protected:
    // The control that receives the native timer, or "", as its log shows it.
    std::string Tick(UINT nativeId) {
        world.log.Clear();
        world.host.Send(WM_TIMER, nativeId);
        return world.log.events;
    }
    World world;
};

TEST_F(Timers, IdentifiersStartAt17AndWrapAfter239) {
    Leaf* a = world.a;
    for (UINT local = 1; local <= 223; ++local)
        ASSERT_TRUE(world.manager().SetTimer(a, local, kLong)) << local;
    EXPECT_EQ(Tick(17), "a.timer=1");
    EXPECT_EQ(Tick(239), "a.timer=223");
    // The 224th timer wraps to 0.
    ASSERT_TRUE(world.manager().SetTimer(a, 224, kLong));
    EXPECT_EQ(Tick(0), "a.timer=224");
    // The native timers are the window's own.
    EXPECT_TRUE(::KillTimer(world.host.window, 0));
    EXPECT_TRUE(::KillTimer(world.host.window, 239));
}

TEST_F(Timers, ARunningPairIsRefusedAndAKilledOneRestartsOnItsRecord) {
    ASSERT_TRUE(world.manager().SetTimer(world.a, 5, kLong));
    EXPECT_FALSE(world.manager().SetTimer(world.a, 5, 10));
    EXPECT_TRUE(world.manager().KillTimer(world.a, 5));
    EXPECT_FALSE(::KillTimer(world.host.window, 17)) << "the native timer is stopped";
    EXPECT_EQ(Tick(17), "") << "a killed timer sends nothing";
    EXPECT_FALSE(world.manager().KillTimer(world.a, 5));
    ASSERT_TRUE(world.manager().SetTimer(world.a, 5, kLong));
    EXPECT_EQ(Tick(17), "a.timer=5");
    // The restart took no new identifier: the next timer is 18.
    ASSERT_TRUE(world.manager().SetTimer(world.b, 5, kLong));
    EXPECT_EQ(Tick(18), "b.timer=5");
    EXPECT_FALSE(world.manager().KillTimer(world.b, 6));
}

TEST_F(Timers, AfterTheWrapIdentifiersStillHeldAreSkipped) {
    // a keeps 17; b burns through the rest of the range and gives it back.
    ASSERT_TRUE(world.manager().SetTimer(world.a, 1, kLong));
    for (UINT local = 1; local <= 239; ++local)
        ASSERT_TRUE(world.manager().SetTimer(world.b, local, kLong)) << local;
    world.manager().KillTimer(world.b);
    // The counter is back at 16; 17 is a's, so the next timer takes 18.
    ASSERT_TRUE(world.manager().SetTimer(world.b, 7, kLong));
    EXPECT_EQ(Tick(17), "a.timer=1");
    EXPECT_EQ(Tick(18), "b.timer=7");
    // Killing b's timer leaves a's running.
    EXPECT_TRUE(world.manager().KillTimer(world.b, 7));
    EXPECT_EQ(Tick(17), "a.timer=1");
    EXPECT_TRUE(::KillTimer(world.host.window, 17));
}

TEST_F(Timers, AKilledRecordStillHoldsItsIdentifier) {
    ASSERT_TRUE(world.manager().SetTimer(world.a, 1, kLong));
    ASSERT_TRUE(world.manager().KillTimer(world.a, 1));
    for (UINT local = 1; local <= 239; ++local)
        ASSERT_TRUE(world.manager().SetTimer(world.b, local, kLong)) << local;
    world.manager().KillTimer(world.b);
    ASSERT_TRUE(world.manager().SetTimer(world.b, 7, kLong));
    EXPECT_EQ(Tick(18), "b.timer=7");
    ASSERT_TRUE(world.manager().SetTimer(world.a, 1, kLong));
    EXPECT_EQ(Tick(17), "a.timer=1");
}

TEST_F(Timers, AllIdentifiersHeldRefusesTheNextTimer) {
    for (UINT local = 1; local <= 240; ++local)
        ASSERT_TRUE(world.manager().SetTimer(world.a, local, kLong)) << local;
    EXPECT_FALSE(world.manager().SetTimer(world.b, 1, kLong));
    EXPECT_EQ(Tick(16), "a.timer=240");
    // One given back makes room again.
    ASSERT_TRUE(world.manager().KillTimer(world.a, 3));
    world.manager().KillTimer(world.b);
    EXPECT_FALSE(world.manager().SetTimer(world.b, 1, kLong)) << "a killed record still holds 19";
    world.manager().KillTimer(world.a);
    EXPECT_TRUE(world.manager().SetTimer(world.b, 1, kLong));
}

TEST_F(Timers, KillingAControlsTimersRemovesEveryOne) {
    // Neighbouring records of one control: none may be skipped while the list shrinks.
    for (UINT local = 1; local <= 4; ++local)
        ASSERT_TRUE(world.manager().SetTimer(world.a, local, kLong));
    ASSERT_TRUE(world.manager().SetTimer(world.b, 1, kLong));
    world.manager().KillTimer(world.a);
    for (UINT native = 17; native <= 20; ++native) {
        EXPECT_EQ(Tick(native), "") << native;
        EXPECT_FALSE(::KillTimer(world.host.window, native)) << native;
    }
    EXPECT_EQ(Tick(21), "b.timer=1");
    // No record of a is left: every local identifier starts a new timer.
    for (UINT local = 1; local <= 4; ++local)
        EXPECT_TRUE(world.manager().SetTimer(world.a, local, kLong)) << local;
}

TEST_F(Timers, ADeletedControlsTimersStop) {
    ASSERT_TRUE(world.manager().SetTimer(world.a, 1, kLong));
    ASSERT_TRUE(world.manager().SetTimer(world.b, 2, kLong));
    world.root->SetDelayedDestroy(false);
    ASSERT_TRUE(world.root->Remove(world.a));
    world.a = nullptr;
    EXPECT_EQ(Tick(17), "");
    EXPECT_FALSE(::KillTimer(world.host.window, 17));
    EXPECT_EQ(Tick(18), "b.timer=2");
}

TEST_F(Timers, RemoveAllTimersStopsThemAll) {
    ASSERT_TRUE(world.manager().SetTimer(world.a, 1, kLong));
    ASSERT_TRUE(world.manager().SetTimer(world.b, 1, kLong));
    world.manager().RemoveAllTimers();
    EXPECT_EQ(Tick(17), "");
    EXPECT_EQ(Tick(18), "");
    EXPECT_FALSE(::KillTimer(world.host.window, 18));
}

} // namespace
