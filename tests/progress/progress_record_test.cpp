#include "progress/progress_dlg.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(ProgressRecord, StartsWithItsInitialValues) {
    CProgressDlg progress;
    EXPECT_EQ(progress.m_nLower, 0);
    EXPECT_EQ(progress.m_nUpper, 100);
    EXPECT_EQ(progress.m_nStep, 1);
    EXPECT_EQ(progress.m_hWndOwner, nullptr);
    EXPECT_EQ(progress.m_bCanceled, 0);
    EXPECT_EQ(progress.m_hDlg, nullptr);
}

TEST(ProgressRecord, WithoutWindowOnlyTheRecordChanges) {
    CProgressDlg progress;
    progress.SetCaption("Now Updating...");
    progress.SetRange(3, 9);
    progress.SetStep(2);
    EXPECT_STREQ(progress.m_szCaption, "Now Updating...");
    EXPECT_EQ(progress.m_nLower, 3);
    EXPECT_EQ(progress.m_nUpper, 9);
    EXPECT_EQ(progress.m_nStep, 2);
    EXPECT_EQ(progress.StepIt(), 0);
    EXPECT_EQ(progress.StepIt(), 0);

    // Without a window the queue is left alone.
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP, 7, 0));
    progress.PumpMessages();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(ProgressRecord, CaptionIsStoredWholeOrCutToFit) {
    TestProgressWindow window;
    CProgressDlg progress;
    progress.m_hDlg = window.Get();

    const std::string fits(255, 'a');
    progress.SetCaption(fits.c_str());
    EXPECT_EQ(std::string(progress.m_szCaption), fits);
    EXPECT_EQ(window.Text(IDC_CAPTION), fits);

    const std::string longer = std::string(255, 'b') + "tail that does not fit";
    progress.SetCaption(longer.c_str());
    EXPECT_EQ(std::string(progress.m_szCaption), std::string(255, 'b'));
    EXPECT_EQ(window.Text(IDC_CAPTION), std::string(255, 'b'));
}

struct PercentCase {
    int lower, upper, position;
    const char* shown;
};

const PercentCase kPercent[] = {
    {0, 0, 1, "100%"},     // empty range: d becomes 1
    {0, 0, 2, "0%"},
    {5, 2, 6, "100%"},     // a reversed range also uses d = 1
    {5, 2, 7, "0%"},
    {0, 3, 3, "100%"},
    {0, 3, 0, "0%"},
    {0, 100, 101, "1%"},   // past the upper end wraps
    {0, 100, 150, "50%"},
    {0, 100, 200, "0%"},
    {0, 100, -50, "-50%"}, // below the lower end is negative
    {0, 100, -100, "0%"},
    {0, 100, -150, "-50%"},
    {0, 3, 1, "33%"},      // truncated, not rounded
    {0, 3, 2, "66%"},
    // Far from the lower end the arithmetic must not overflow.
    {0, 1, 30000000, "0%"},
    {INT_MIN, INT_MAX, INT_MAX, "100%"},
    {0, 200000000, 100000000, "50%"},
};

TEST(ProgressRecord, PercentTextTable) {
    TestProgressWindow window;
    for (const PercentCase& c : kPercent) {
        CProgressDlg progress;
        progress.m_hDlg = window.Get();
        progress.m_nLower = c.lower;
        progress.m_nUpper = c.upper;
        progress.SetPercent(c.position);
        EXPECT_EQ(window.Text(IDC_PERCENT), c.shown)
            << c.lower << ".." << c.upper << " at " << c.position;
    }
}

TEST(ProgressRecord, StepsMoveTheBarAndThePercentText) {
    TestProgressWindow window;
    CProgressDlg progress;
    progress.m_hDlg = window.Get();
    progress.SetRange(0, 3);
    progress.SetStep(1);
    const char* shown[] = {"33%", "66%", "100%"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(progress.StepIt(), i);
        EXPECT_EQ(window.Text(IDC_PERCENT), shown[i]);
        EXPECT_EQ(window.BarPosition(), i + 1);
    }
}

// Counts what reaches a window procedure.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP || message == WM_KEYDOWN) {
        auto* counts = reinterpret_cast<int*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        ++counts[message == WM_APP ? 0 : 1];
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(ProgressRecord, PumpDeliversMessagesAndDropsKeys) {
    TestProgressWindow window;
    WNDCLASSA cls = {};
    cls.lpfnWndProc = CountingProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "VelliskCountingWindow";
    ASSERT_NE(RegisterClassA(&cls), 0);
    HWND target = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  cls.hInstance, nullptr);
    ASSERT_NE(target, nullptr);
    int counts[2] = {0, 0};
    SetWindowLongPtrA(target, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(counts));

    CProgressDlg progress;
    progress.m_hDlg = window.Get();
    PostMessageA(target, WM_APP, 0, 0);
    PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(target, WM_APP, 0, 0);
    progress.PumpMessages();

    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, target, 0, 0, PM_NOREMOVE));
    DestroyWindow(target);
}

} // namespace
