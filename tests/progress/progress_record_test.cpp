#include "progress/progress_dlg.h"
#include "tests/support/test_window.h"

#include <commctrl.h>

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
    {0, 0, 1, "100%"}, // empty range: d becomes 1
    {0, 0, 2, "0%"},
    {5, 2, 6, "100%"}, // a reversed range also uses d = 1
    {5, 2, 7, "0%"},
    {0, 3, 3, "100%"},
    {0, 3, 0, "0%"},
    {0, 100, 101, "1%"}, // past the upper end wraps
    {0, 100, 150, "50%"},
    {0, 100, 200, "0%"},
    {0, 100, -50, "-50%"}, // below the lower end is negative
    {0, 100, -100, "0%"},
    {0, 100, -150, "-50%"},
    {0, 3, 1, "33%"}, // truncated, not rounded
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
        EXPECT_EQ(window.Text(IDC_PERCENT), c.shown) << c.lower << ".." << c.upper << " at " << c.position;
    }
}

// The record over a window, with the range and step a batch gives it.
void Attach(CProgressDlg& progress, const TestProgressWindow& window, int lower, int upper, int step) {
    progress.m_hDlg = window.Get();
    progress.SetRange(lower, upper);
    progress.SetStep(step);
}

TEST(ProgressRecord, StepsMoveTheBarAndThePercentText) {
    TestProgressWindow window;
    CProgressDlg progress;
    Attach(progress, window, 0, 3, 1);
    const char* shown[] = {"33%", "66%", "100%"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(progress.StepIt(), i);
        EXPECT_EQ(window.Text(IDC_PERCENT), shown[i]);
    }
    // Steps made within one paint reach the bar when the window next shows.
    progress.m_view.Show();
    EXPECT_EQ(window.BarPosition(), 3);
}

struct StepCase {
    int lower, upper, step, steps;
};

// Ranges where steps stay inside, run past the upper end (where the bar starts
// over), are reversed or empty, and steps that are zero or go backwards.
const StepCase kSteps[] = {
    {0, 10, 1, 10}, {0, 10, 3, 9},  {0, 3, 1, 8},  {5, 2, 1, 4},    {0, 0, 1, 3},
    {0, 10, 0, 3},  {0, 10, -2, 6}, {-5, 5, 4, 7}, {0, 100, 7, 40},
};

// The record answers each step as the bar itself would, and after a show the bar
// stands where a bar stepped directly stands, however the steps were held back.
TEST(ProgressRecord, StepsAnswerAsTheBarWould) {
    for (const StepCase& c : kSteps) {
        TestProgressWindow window, reference;
        HWND bar = GetDlgItem(reference.Get(), IDC_PROGRESS);
        SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(c.lower), static_cast<LPARAM>(c.upper));
        SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(c.step), 0);
        CProgressDlg progress;
        Attach(progress, window, c.lower, c.upper, c.step);
        for (int i = 0; i < c.steps; ++i) {
            const int expected = static_cast<int>(SendMessageA(bar, PBM_STEPIT, 0, 0));
            EXPECT_EQ(progress.StepIt(), expected)
                << c.lower << ".." << c.upper << " by " << c.step << ", step " << i;
            // A show in the middle must not lose or repeat a step.
            if (i == c.steps / 2)
                progress.m_view.Show();
        }
        progress.m_view.Show();
        EXPECT_EQ(window.BarPosition(), reference.BarPosition())
            << c.lower << ".." << c.upper << " by " << c.step;
    }
}

// A new range first gives the bar the steps it is owed, so that it starts from
// where the batch stood.
TEST(ProgressRecord, NewRangeKeepsTheStepsSoFar) {
    TestProgressWindow window;
    CProgressDlg progress;
    Attach(progress, window, 0, 100, 1);
    for (int i = 0; i < 5; ++i)
        progress.StepIt();
    progress.SetRange(0, 50);
    EXPECT_EQ(window.BarPosition(), 5);
    EXPECT_EQ(progress.StepIt(), 5);
}

bool Visible(HWND window, int id) {
    return (GetWindowLongA(GetDlgItem(window, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Texts change at once however their paint is held back, and a show leaves every
// control as visible as it was: a hidden one is not brought up by it.
TEST(ProgressRecord, HeldPaintsLeaveTheControlsAsTheyWere) {
    TestProgressWindow window;
    ShowWindow(GetDlgItem(window.Get(), IDC_PERCENT), SW_HIDE);
    CProgressDlg progress;
    Attach(progress, window, 0, 1000, 1);
    for (int i = 0; i < 20; ++i) {
        const std::string name = "file" + std::to_string(i) + ".c";
        progress.SetCaption(name.c_str());
        EXPECT_EQ(window.Text(IDC_CAPTION), name);
        progress.StepIt();
    }
    EXPECT_EQ(window.Text(IDC_PERCENT), "2%");
    progress.m_view.Show();
    EXPECT_TRUE(Visible(window.Get(), IDC_CAPTION));
    EXPECT_FALSE(Visible(window.Get(), IDC_PERCENT));
    EXPECT_TRUE(Visible(window.Get(), IDC_PROGRESS));
    EXPECT_EQ(window.BarPosition(), 20);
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
