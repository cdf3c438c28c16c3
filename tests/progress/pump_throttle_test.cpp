#include "progress/progress_dlg.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

namespace {

bool TakeThreadMessage(WPARAM* tag) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE))
        return false;
    *tag = msg.wParam;
    return true;
}

// The queue is looked at only once the pump interval has passed since the last
// pump, but the cancel flag is read on every poll.
TEST(PumpThrottle, PumpsAtOnceThenOnlyAfterTheInterval) {
    TestProgressWindow window;
    CProgressDlg progress;
    progress.m_hDlg = window.Get();
    WPARAM tag = 0;

    // The interval runs from the first pump's start: a first pump slowed past it
    // (a loaded machine) lets the second pump take the queue, rightly.
    const DWORD before = GetTickCount();
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP, 1, 0));
    progress.PumpMessages();
    EXPECT_FALSE(TakeThreadMessage(&tag)) << "the first pump must empty the queue";

    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP, 2, 0));
    progress.PumpMessages();
    const bool withinInterval = GetTickCount() - before < 5;
    if (withinInterval) {
        // A pump right after another leaves the queue alone.
        ASSERT_TRUE(TakeThreadMessage(&tag));
        EXPECT_EQ(tag, 2u);
        ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP, 3, 0));
    }

    Sleep(30);
    progress.PumpMessages();
    EXPECT_FALSE(TakeThreadMessage(&tag)) << "a pump after the interval must empty the queue";
}

TEST(PumpThrottle, ACancelIsSeenEvenWhenThePumpIsSkipped) {
    TestProgressWindow window;
    CProgressDlg progress;
    progress.m_hDlg = window.Get();
    EXPECT_FALSE(PollCanceled(&progress));
    progress.m_bCanceled = 1;
    EXPECT_TRUE(PollCanceled(&progress));
    EXPECT_TRUE(PollCanceled(&progress));
}

} // namespace
