#include "progress/progress_dlg.h"
#include "tests/support/gui_hook.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ProgressWindow : public testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        m_owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 501, 301,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override { DestroyWindow(m_owner); }

    // Lets every pending message through, the way the batch's pump does.
    static void Pump(CProgressDlg& progress) {
        Sleep(15); // past the pump's interval
        progress.PumpMessages();
    }

    HWND m_owner = nullptr;
};

TEST_F(ProgressWindow, CreateShowsTheStoredCaptionCentredOverTheDisabledOwner) {
    CProgressDlg progress;
    progress.SetCaption("Now Updating...");

    // What the window showed at the moment it became visible.
    std::string captionAtShow;
    bool visibleAtShow = true;
    CbtWatch watch;
    watch.onActivate = [&](HWND window) {
        if (WindowText(window) == "Please Wait...") {
            captionAtShow = WindowText(GetDlgItem(window, IDC_CAPTION));
            visibleAtShow = IsWindowVisible(window) != FALSE;
        }
    };

    ASSERT_EQ(progress.Create(m_owner), 1);
    ASSERT_NE(progress.m_hDlg, nullptr);
    EXPECT_EQ(progress.m_hWndOwner, m_owner);
    EXPECT_EQ(captionAtShow, "Now Updating...");
    EXPECT_TRUE(IsWindowVisible(progress.m_hDlg));
    EXPECT_EQ(WindowText(progress.m_hDlg), "Please Wait...");
    EXPECT_EQ(GetWindow(progress.m_hDlg, GW_OWNER), m_owner);
    EXPECT_FALSE(IsWindowEnabled(m_owner));
    EXPECT_EQ(GetPropA(progress.m_hDlg, "SDK_PROGRESS"), &progress);
    EXPECT_EQ(g_pProgress, &progress);
    EXPECT_EQ(WindowText(GetDlgItem(progress.m_hDlg, IDC_PERCENT)), "%");

    RECT owner, self;
    GetWindowRect(m_owner, &owner);
    GetWindowRect(progress.m_hDlg, &self);
    const int w = self.right - self.left, h = self.bottom - self.top;
    EXPECT_EQ(self.left, owner.left + (owner.right - owner.left) / 2 - w / 2);
    EXPECT_EQ(self.top, owner.top + (owner.bottom - owner.top) / 2 - h / 2);

    progress.SetRange(0, 4);
    progress.SetStep(1);
    progress.StepIt();
    HWND bar = GetDlgItem(progress.m_hDlg, IDC_PROGRESS);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 1);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 4);
    EXPECT_EQ(WindowText(GetDlgItem(progress.m_hDlg, IDC_PERCENT)), "25%");
    progress.Close();
}

// A paint that comes while the caption's paint is held back, as when another window
// uncovers this one during a fast batch, shows the newest caption and not a gap.
TEST_F(ProgressWindow, APaintShowsWhatIsHeldBack) {
    CProgressDlg progress;
    ASSERT_EQ(progress.Create(m_owner), 1);
    progress.SetCaption("first.c");
    progress.SetCaption("second.c");
    HWND caption = GetDlgItem(progress.m_hDlg, IDC_CAPTION);
    InvalidateRect(progress.m_hDlg, nullptr, TRUE);
    Pump(progress);
    EXPECT_TRUE(IsWindowVisible(caption));
    EXPECT_EQ(WindowText(caption), "second.c");
    progress.Close();
}

// The caption's paints, counted, each made as slow as asked: a themed control on a
// slow display.
struct CaptionPaints {
    WNDPROC old = nullptr;
    int count = 0;
    DWORD sleepMs = 0;
};
CaptionPaints g_paints;

LRESULT CALLBACK SlowPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++g_paints.count;
        Sleep(g_paints.sleepMs);
    }
    return CallWindowProcA(g_paints.old, window, message, wParam, lParam);
}

// Paints come twenty a second while they are quick. After a slow one they are spaced
// so that they take a small share of the time, but come at least every quarter second.
TEST_F(ProgressWindow, SlowPaintsComeFurtherApart) {
    for (DWORD paintMs : {0u, 30u}) {
        CProgressDlg progress;
        ASSERT_EQ(progress.Create(m_owner), 1);
        Pump(progress);
        HWND caption = GetDlgItem(progress.m_hDlg, IDC_CAPTION);
        g_paints = CaptionPaints();
        g_paints.sleepMs = paintMs;
        g_paints.old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(caption, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SlowPaintProc)));

        progress.SetCaption("first.c");
        progress.m_view.Show();
        const DWORD shownAt = GetTickCount();
        const int paints = g_paints.count;
        EXPECT_EQ(paints, 1) << paintMs;

        Sleep(100);
        progress.SetCaption("second.c");
        const DWORD after = GetTickCount() - shownAt;
        if (paintMs == 0) {
            EXPECT_EQ(g_paints.count, paints + 1) << "a quick paint keeps them twenty a second";
        } else if (after < 240) { // a machine too busy to wake in time cannot tell
            EXPECT_EQ(g_paints.count, paints) << "held after a slow paint, " << after << " ms";
        }

        Sleep(270 - (after < 270 ? after : 270));
        progress.SetCaption("third.c");
        EXPECT_GT(g_paints.count, paints) << paintMs << " ms paints";
        EXPECT_EQ(WindowText(caption), "third.c");

        SetWindowLongPtrA(caption, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_paints.old));
        progress.Close();
    }
}

struct CancelCase {
    const char* name;
    void (*act)(HWND dialog);
    int canceled;
};

const CancelCase kCancel[] = {
    {"Cancel button", [](HWND d) { PostMessageA(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }, 1},
    {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, 1},
    {"Escape", [](HWND d) { PostMessageA(GetDlgItem(d, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0); }, 0},
    {"Enter", [](HWND d) { PostMessageA(GetDlgItem(d, IDCANCEL), WM_KEYDOWN, VK_RETURN, 0); }, 0},
};

TEST_F(ProgressWindow, CancelAndTheCloseBoxCancelButKeysDoNot) {
    for (const CancelCase& c : kCancel) {
        CProgressDlg progress;
        progress.SetCaption("x.c");
        ASSERT_EQ(progress.Create(m_owner), 1);
        SetFocus(GetDlgItem(progress.m_hDlg, IDCANCEL));
        c.act(progress.m_hDlg);
        Pump(progress);
        EXPECT_EQ(progress.m_bCanceled, c.canceled) << c.name;
        // The window stays, unchanged, until the batch closes it.
        EXPECT_TRUE(IsWindowVisible(progress.m_hDlg)) << c.name;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(progress.m_hDlg, IDCANCEL))) << c.name;
        if (c.canceled) {
            c.act(progress.m_hDlg);
            Pump(progress);
            EXPECT_EQ(progress.m_bCanceled, 1) << c.name;
        }
        progress.Close();
    }
}

TEST_F(ProgressWindow, CloseEnablesTheOwnerBeforeTheWindowGoes) {
    for (bool disabledBefore : {false, true}) {
        EnableWindow(m_owner, disabledBefore ? FALSE : TRUE);
        CProgressDlg progress;
        progress.SetCaption("x.c");
        ASSERT_EQ(progress.Create(m_owner), 1);
        HWND dialog = progress.m_hDlg;
        EXPECT_FALSE(IsWindowEnabled(m_owner));

        bool ownerEnabledAtDestroy = false;
        HANDLE propertyAtDestroy = reinterpret_cast<HANDLE>(1);
        CbtWatch watch;
        watch.onDestroy = [&](HWND window) {
            if (window == dialog) {
                ownerEnabledAtDestroy = IsWindowEnabled(m_owner) != FALSE;
                propertyAtDestroy = GetPropA(window, "SDK_PROGRESS");
            }
        };
        progress.Close();
        EXPECT_TRUE(ownerEnabledAtDestroy) << disabledBefore;
        EXPECT_EQ(propertyAtDestroy, nullptr) << disabledBefore;
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_EQ(progress.m_hDlg, nullptr);
        EXPECT_TRUE(IsWindowEnabled(m_owner));
        // Close does not clear the global; the next window replaces it.
        EXPECT_EQ(g_pProgress, &progress);
        progress.Close(); // a second Close does nothing
    }
}

// A batch that leaves without Close: the record's end takes the window down and
// gives the owner its input back, whether or not it was disabled before.
TEST_F(ProgressWindow, ARecordThatGoesWithItsWindowOpenLeavesTheOwnerEnabled) {
    for (bool disabledBefore : {false, true}) {
        EnableWindow(m_owner, disabledBefore ? FALSE : TRUE);
        HWND dialog = nullptr;
        {
            CProgressDlg progress;
            progress.SetCaption("x.c");
            ASSERT_EQ(progress.Create(m_owner), 1);
            dialog = progress.m_hDlg;
            ASSERT_FALSE(IsWindowEnabled(m_owner));
            ASSERT_EQ(g_pProgress, &progress);
        }
        EXPECT_TRUE(IsWindowEnabled(m_owner)) << disabledBefore;
        EXPECT_FALSE(IsWindow(dialog)) << disabledBefore;
        EXPECT_EQ(g_pProgress, nullptr) << disabledBefore;
    }
}

struct CentreCase {
    RECT owner;
    SIZE window;
    POINT expected;
};

const CentreCase kCentre[] = {
    {{0, 0, 301, 200}, {100, 50}, {100, 75}},
    {{10, 20, 511, 321}, {200, 101}, {160, 120}},
    // Not kept on the screen: an owner partly off-screen gives a window partly off it.
    {{-400, -300, 0, 0}, {100, 60}, {-250, -180}},
    // A window wider than its owner stands out on both sides.
    {{50, 50, 150, 150}, {300, 40}, {-50, 80}},
};

TEST_F(ProgressWindow, CenterOnOwnerUsesTheOwnersOuterRectangle) {
    for (const CentreCase& c : kCentre) {
        HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, c.owner.left, c.owner.top,
                                     c.owner.right - c.owner.left, c.owner.bottom - c.owner.top, nullptr,
                                     nullptr, GetModuleHandleA(nullptr), nullptr);
        HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 5, 5, c.window.cx, c.window.cy, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(owner && window);
        CProgressDlg progress;
        progress.m_hDlg = window;
        progress.CenterOnOwner(owner);
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left, c.expected.x) << c.owner.left << "," << c.owner.top;
        EXPECT_EQ(r.top, c.expected.y) << c.owner.left << "," << c.owner.top;
        EXPECT_EQ(r.right - r.left, c.window.cx);
        EXPECT_EQ(r.bottom - r.top, c.window.cy);
        progress.m_hDlg = nullptr;
        DestroyWindow(window);
        DestroyWindow(owner);
    }
}

} // namespace
