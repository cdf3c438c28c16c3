/*
 * Runs the main dialog modally on real windows and acts on it from hooks, since the test's own
 * code is blocked until the dialog ends. Run hands control to the test at the dialog's first
 * activation; what the test posts there is handled by the modal loop, and one of those messages
 * has to end the dialog or Run would not return. Window state is copied into locals while the
 * windows exist and is mostly judged afterwards. The two optional callbacks follow other windows,
 * such as the About box.
 */
#include "app/main_dlg.h"
#include "res/version.h"
#include "tests/support/gui_hook.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <functional>

namespace {

class MainDialog : public testing::Test {
protected:
    void SetUp() override {
        // Registers the common control classes before a dialog is made; a template that names an
        // unregistered class cannot be turned into a window.
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&init));
    }

    // Runs the dialog modally; act runs once, when it is first activated, and
    // whatever it posts arrives through the dialog's own modal loop.
    INT_PTR Run(const std::function<void(HWND)>& act) {
        CbtWatch watch;
        bool started = false;
        watch.onActivate = [&](HWND window) {
            // The main window is activated again when the About box closes, and the flag keeps act
            // from running a second time then.
            if (!started && window == m_dlg.m_hWnd) {
                started = true;
                act(window);
            } else if (onOther && window != m_dlg.m_hWnd) {
                onOther(window);
            }
        };
        // Reports the end of windows other than the main one, child controls included, so a
        // handler has to pick out the one it waits for.
        watch.onDestroy = [&](HWND window) {
            if (onOtherGone && window != m_dlg.m_hWnd)
                onOtherGone(window);
        };
        const INT_PTR result = m_dlg.DoModal(nullptr, 0);
        RunLater(nullptr);
        return result;
    }

    CMainDlg m_dlg;
    // Both are optional and outlive a single Run. A test that lets them capture locals must clear
    // them before those locals go.
    std::function<void(HWND)> onOther;
    std::function<void(HWND)> onOtherGone;
};

TEST_F(MainDialog, StartsCentredWithBothOptionsCheckedTheInfoFilledAndTheFocusOnTheFirstBox) {
    RECT rect = {}, work = {};
    LONG style = 0;
    LRESULT bigIcon = 0, smallIcon = 0;
    int keep = -1, sub = -1, focusId = 0;
    std::string info;
    bool buttonsHidden = false;
    const INT_PTR result = Run([&](HWND dlg) {
        style = GetWindowLongA(dlg, GWL_STYLE);
        GetWindowRect(dlg, &rect);
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(dlg, MONITOR_DEFAULTTOPRIMARY), &monitor);
        work = monitor.rcWork;
        bigIcon = SendMessageA(dlg, WM_GETICON, ICON_BIG, 0);
        smallIcon = SendMessageA(dlg, WM_GETICON, ICON_SMALL, 0);
        keep = static_cast<int>(SendDlgItemMessageA(dlg, IDC_KEEP_TIMESTAMP, BM_GETCHECK, 0, 0));
        sub = static_cast<int>(SendDlgItemMessageA(dlg, IDC_SUBFOLDERS, BM_GETCHECK, 0, 0));
        info = WindowText(GetDlgItem(dlg, IDC_INFO));
        buttonsHidden = !IsWindowVisible(GetDlgItem(dlg, IDOK)) &&
                        !IsWindowVisible(GetDlgItem(dlg, IDCANCEL)) &&
                        !IsWindowVisible(GetDlgItem(dlg, ID_APP_ABOUT));
        EXPECT_EQ(m_dlg.m_hChkKeepTime, GetDlgItem(dlg, IDC_KEEP_TIMESTAMP));
        EXPECT_EQ(m_dlg.m_hChkSubFolder, GetDlgItem(dlg, IDC_SUBFOLDERS));
        EXPECT_EQ(m_dlg.m_hEditInfo, GetDlgItem(dlg, IDC_INFO));
        // The focus is read in a later step because the hook reports an activation that is about
        // to happen, before the dialog has placed its focus.
        RunLater([&focusId, dlg] {
            focusId = GetDlgCtrlID(GetFocus());
            // The info box is read-only: typing into it changes nothing.
            SendDlgItemMessageA(dlg, IDC_INFO, WM_CHAR, 'x', 0);
            PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        });
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_NE(bigIcon, 0);
    EXPECT_NE(smallIcon, 0);
    EXPECT_EQ(keep, BST_CHECKED);
    EXPECT_EQ(sub, BST_CHECKED);
    EXPECT_TRUE(buttonsHidden);
    // Three lines parted by CR LF, as an edit control needs them, with no line end after the last.
    EXPECT_EQ(info, std::string(VELLISK_PRODUCT_NAME "\r\n" VELLISK_COPYRIGHT "\r\n" VELLISK_CONTACT_LINE));
    EXPECT_EQ(focusId, IDC_KEEP_TIMESTAMP);
    // The tolerance of one pixel covers halves rounded differently: a work area 1024 wide and a
    // window 301 wide give 512 - 150 = 362 here, but (1024 - 301) / 2 gives 361.
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    EXPECT_LE(std::abs(rect.left - ((work.left + work.right) / 2 - w / 2)), 1);
    EXPECT_LE(std::abs(rect.top - ((work.top + work.bottom) / 2 - h / 2)), 1);
}

// The action is a plain function pointer, so its lambda can capture nothing and gets the dialog as
// its argument.
struct EndCase {
    const char* name;
    void (*act)(HWND dlg);
    INT_PTR result;
};

// The keys are posted to the check boxes because the modal loop turns Enter and Escape into IDOK
// and IDCANCEL as it takes them from the queue; a sent key would bypass that step.
const EndCase kEnd[] = {
    {"Enter on the timestamps box",
     [](HWND d) { PostMessageA(GetDlgItem(d, IDC_KEEP_TIMESTAMP), WM_KEYDOWN, VK_RETURN, 0); }, IDOK},
    {"Enter on the subfolders box",
     [](HWND d) { PostMessageA(GetDlgItem(d, IDC_SUBFOLDERS), WM_KEYDOWN, VK_RETURN, 0); }, IDOK},
    {"Escape", [](HWND d) { PostMessageA(GetDlgItem(d, IDC_KEEP_TIMESTAMP), WM_KEYDOWN, VK_ESCAPE, 0); },
     IDCANCEL},
    {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
    // Only the command id counts, not the notification code.
    {"IDOK with a notification code", [](HWND d) { PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, 7), 0); },
     IDOK},
};

// The same dialog object is run once for each case, so this also shows that it can be opened again
// after it has ended.
TEST_F(MainDialog, EnterEndsWithOkEscapeAndTheCloseBoxWithCancel) {
    for (const EndCase& c : kEnd)
        EXPECT_EQ(Run(c.act), c.result) << c.name;
}

// The cancel is posted behind the three other commands. If one of them ended the dialog with
// another value, the result would differ from IDCANCEL.
TEST_F(MainDialog, OtherCommandsChangeNothing) {
    const INT_PTR result = Run([](HWND d) {
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_KEEP_TIMESTAMP, BN_CLICKED),
                     0); // a notification, not a click
        PostMessageA(d, WM_COMMAND, 4242, 0);
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_INFO, EN_CHANGE), 0);
        RunLater([d] { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); });
    });
    EXPECT_EQ(result, IDCANCEL);
    // The member still holds the old handle. A living box would answer 1, as it starts checked,
    // while a send to a destroyed window fails and gives 0.
    EXPECT_EQ(SendMessageA(m_dlg.m_hChkKeepTime, BM_GETCHECK, 0, 0), 0) << "the window is gone";
}

struct AboutCase {
    const char* name;
    void (*close)(HWND about);
};

const AboutCase kAbout[] = {
    {"OK", [](HWND a) { PostMessageA(GetDlgItem(a, IDOK), BM_CLICK, 0, 0); }},
    {"Escape", [](HWND a) { PostMessageA(GetDlgItem(a, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); }},
    {"close box", [](HWND a) { PostMessageA(a, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

// The run passes through two nested loops: the main loop takes the posted command and opens the
// box, the box's activation records its state and posts the close, and its destruction schedules
// the last checks back in the main loop, which then cancels.
TEST_F(MainDialog, AboutBoxOpensModallyOverTheMainWindowAndClosesAgain) {
    for (const AboutCase& c : kAbout) {
        SCOPED_TRACE(c.name);
        HWND main = nullptr, about = nullptr, aboutOwner = nullptr;
        bool mainDisabled = false, mainEnabledAfter = false;
        int keepAfter = -1;
        POINT aboutOrigin = {0, 0}, origin = {0, 0};
        wchar_t title[64] = {};
        onOther = [&](HWND w) {
            // Other windows of the thread (Wine's own helpers) can be activated too.
            if (about || GetWindowTextW(w, title, 64) == 0 || wcscmp(title, L"バージョン情報") != 0)
                return;
            about = w;
            aboutOwner = GetWindow(w, GW_OWNER);
            // This must be read while the box is open, since a disabled owner is what makes the
            // box modal.
            mainDisabled = !IsWindowEnabled(main);
            ClientToScreen(w, &aboutOrigin);
            ClientToScreen(main, &origin);
            c.close(w);
        };
        auto open = [&](HWND d) {
            main = d;
            PostMessageA(d, WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, BN_CLICKED), 0);
        };
        // The About box's loop has ended when it is destroyed: go on in the main loop.
        onOtherGone = [&](HWND w) {
            if (w != about)
                return;
            HWND d = main;
            // The main window's handle is copied, the rest is captured by reference; those locals
            // outlive the step because Run returns only after the cancel posted here.
            RunLater([&, d] {
                mainEnabledAfter = IsWindowEnabled(d) != FALSE;
                keepAfter = static_cast<int>(SendDlgItemMessageA(d, IDC_KEEP_TIMESTAMP, BM_GETCHECK, 0, 0));
                PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
            });
        };
        const INT_PTR result = Run(open);
        // Both callbacks refer to locals of this pass, which are gone when the next one begins.
        onOther = nullptr;
        onOtherGone = nullptr;
        EXPECT_EQ(result, IDCANCEL);
        // Fatal, because without a box the handle comparisons below would say nothing.
        ASSERT_NE(about, nullptr);
        EXPECT_FALSE(IsWindow(about));
        EXPECT_STREQ(title, L"バージョン情報");
        EXPECT_EQ(aboutOwner, main);
        EXPECT_TRUE(mainDisabled);
        EXPECT_TRUE(mainEnabledAfter);
        EXPECT_EQ(keepAfter, BST_CHECKED);
        // Not centred: the template's 0, 0 puts its client area at the owner's.
        EXPECT_EQ(aboutOrigin.x, origin.x);
        EXPECT_EQ(aboutOrigin.y, origin.y);
    }
}

} // namespace
