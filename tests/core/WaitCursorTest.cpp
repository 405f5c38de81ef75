// CWaitCursor: the wait cursor for the guard's lifetime, then the cursor that was there before.
#include "engine/core/WaitCursor.h"

#include <gtest/gtest.h>

TEST(WaitCursor, ShowsWaitCursorThenRestoresPrevious) {
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    SetCursor(arrow);
    {
        SkinUI::CWaitCursor guard;
        EXPECT_EQ(GetCursor(), wait);
        {
            SkinUI::CWaitCursor nested;
            EXPECT_EQ(GetCursor(), wait);
        }
        EXPECT_EQ(GetCursor(), wait);
    }
    EXPECT_EQ(GetCursor(), arrow);

    SetCursor(nullptr);
    { SkinUI::CWaitCursor guard; }
    EXPECT_EQ(GetCursor(), nullptr);
}
