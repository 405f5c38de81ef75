// The thread's key state table: what SetKeyboardState stores is what GetKeyState and GetKeyboardState
// read back, down bit and toggle bit alike.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

namespace {

// Saves the thread's whole key table before each test and puts it back afterwards, so that keys
// set down here do not stay down for later tests.
class KeyboardState : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GetKeyboardState(saved_)); }
    void TearDown() override { SetKeyboardState(saved_); }
    BYTE saved_[256] = {};
};

TEST_F(KeyboardState, SetKeyboardState_DownAndToggledKeys_GetKeyStateReadsThemBack) {
#ifndef _WIN32
    // The sentinel shows that the failing call itself set the error code.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetKeyboardState(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
#endif
    BYTE keys[256] = {};
    keys[VK_MENU] = 0x80;
    keys[VK_LBUTTON] = 0x80;
    keys[VK_CAPITAL] = 0x01;
    ASSERT_TRUE(SetKeyboardState(keys));
    // GetKeyState returns a signed 16-bit value whose top bit means down, so a held key reads as
    // negative. The toggle is bit 0: caps lock stored as 0x01 is odd but not negative.
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_CAPITAL), 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    BYTE back[256] = {};
    ASSERT_TRUE(GetKeyboardState(back));
    EXPECT_EQ(back[VK_MENU] & 0x80, 0x80);
    EXPECT_EQ(back[VK_SHIFT] & 0x80, 0);
    keys[VK_MENU] = 0;
    ASSERT_TRUE(SetKeyboardState(keys));
    EXPECT_GE(GetKeyState(VK_MENU), 0);
}

} // namespace
