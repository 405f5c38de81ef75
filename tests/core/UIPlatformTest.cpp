/*
 * Checks that UITEXT literals hold 16-bit units and end in zero.
 */
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

TEST(UIPlatform, LiteralsAreUtf16Units) {
    const WCHAR* text = UITEXT("游戏");
    EXPECT_EQ(sizeof(text[0]), 2u);
    EXPECT_EQ(text[0], 0x6E38);
    EXPECT_EQ(text[1], 0x620F);
    EXPECT_EQ(text[2], 0);
}
