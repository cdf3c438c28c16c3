// Linked without the program's resources: the progress window's template is
// missing, so making the window fails for real.
#include "progress/progress_dlg.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressWindowFailed, LeavesTheOwnerEnabledAndTheRecordWithoutWindow) {
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    CProgressDlg* const before = g_pProgress;
    for (bool disabledBefore : {false, true}) {
        EnableWindow(owner, disabledBefore ? FALSE : TRUE);
        CProgressDlg progress;
        progress.SetCaption("Now Updating...");
        EXPECT_EQ(progress.Create(owner), 0);
        EXPECT_EQ(progress.m_hDlg, nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner)) << disabledBefore;
        EXPECT_EQ(g_pProgress, before);
        progress.Close();
        EXPECT_TRUE(IsWindowEnabled(owner));
        // The record works on without a window.
        EXPECT_EQ(progress.StepIt(), 0);
    }
    DestroyWindow(owner);
}

} // namespace
