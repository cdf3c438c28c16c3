// Our own dialog layer, on real windows: the modal run, the message routing with
// its handled flag, the About box's ending commands and the centring rule.
#include "app/dialog_impl.h"
#include "res/resource.h"
#include "tests/support/gui_hook.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A dialog on the main window's template whose map answers WM_APP with 42 and
// leaves WM_APP + 1 unhandled through the handled flag.
class ProbeDialog : public CDialogImpl<ProbeDialog> {
public:
    // The base class finds the dialog template through this constant.
    enum { IDD = IDD_MAINDLG };
    LPARAM initValue = -1;
    int finalCalls = 0;
    // The second value starts at -1 so that the expected 0 must come from a real answer and not
    // from a message that was never sent.
    LRESULT appResult = 0, unhandledResult = -1;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT& result,
                              DWORD mapId) override {
        // Only the main map, number 0, is served; a request for another map is declined.
        if (mapId != 0)
            return FALSE;
        if (message == WM_INITDIALOG) {
            initValue = lParam;
            // The probes wait until initialisation is over, so they meet a fully created dialog.
            // EndDialog comes last because it ends the modal run with 77.
            RunLater([this, window] {
                appResult = SendMessageA(window, WM_APP, 0, 0);
                unhandledResult = SendMessageA(window, WM_APP + 1, 0, 0);
                EndDialog(77);
            });
            // Answering WM_INITDIALOG with TRUE lets the system set the default focus.
            result = TRUE;
            return TRUE;
        }
        if (message == WM_APP) {
            result = 42;
            return TRUE;
        }
        if (message == WM_APP + 1) {
            // A handler that sets a result but declines through the handled flag.
            BOOL handled = TRUE;
            // The 99 must not reach the sender: with FALSE returned, the default processing
            // answers in its place, which gives 0.
            result = 99;
            handled = FALSE;
            return handled;
        }
        return FALSE;
    }
    void OnFinalMessage(HWND) override { ++finalCalls; }
};

// Follows one value each way: 1234 goes in through DoModal and arrives as the lParam of
// WM_INITDIALOG, and 77 comes back out from EndDialog. Afterwards the final message has come
// exactly once and the window handle is null again, so the object no longer refers to a dead
// window.
TEST(Toolkit, ModalRunRoutesMessagesAndReturnsTheEndDialogValue) {
    ProbeDialog dlg;
    EXPECT_EQ(dlg.DoModal(nullptr, 1234), 77);
    EXPECT_EQ(dlg.initValue, 1234);
    EXPECT_EQ(dlg.appResult, 42);
    EXPECT_EQ(dlg.unhandledResult, 0) << "declined: the default processing answers";
    EXPECT_EQ(dlg.finalCalls, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

class MissingDialog : public CDialogImpl<MissingDialog> {
public:
    enum { IDD = 4321 };
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override { return FALSE; }
};

// No template has the id 4321, so the window cannot be created and DoModal reports -1, a value
// distinct from the command ids that end a dialog.
TEST(Toolkit, AMissingTemplateGivesMinusOne) {
    MissingDialog dlg;
    EXPECT_EQ(dlg.DoModal(nullptr, 0), -1);
}

TEST(Toolkit, SimpleDialogEndsOnCommandsFromOkToNo) {
    // Runs from 1 (IDOK) through 7 (IDNO) and one step beyond. For 8 the box ignores the first
    // command and the IDOK queued behind it ends the run, so 1 is returned; had 8 been accepted,
    // the result would be 8.
    for (int id = IDOK; id <= IDNO + 1; ++id) {
        CSimpleDialog<IDD_ABOUTBOX, false> about;
        CbtWatch watch;
        // Guards against a repeated activation, which would post the commands again.
        bool sent = false;
        watch.onActivate = [&](HWND window) {
            if (sent)
                return;
            sent = true;
            PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
            // Past the range nothing ends the box: end it after the command.
            if (id > IDNO)
                PostMessageA(window, WM_COMMAND, IDOK, 0);
        };
        EXPECT_EQ(about.DoModal(nullptr, 0), id > IDNO ? IDOK : id) << id;
    }
}

struct CentreCase {
    const char* name;
    RECT reference; // screen rectangle of the reference window
    bool visible;   // else centred on the work area
    SIZE window;
    // Expected position, relative to the work area's top left; INT_MIN: centred on it.
    POINT expected;
};

TEST(Toolkit, CenterWindowCentresOnAVisibleOwnerAndKeepsInsideTheWorkArea) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    const int ww = work.right - work.left, wh = work.bottom - work.top;

    // In the first case the owner's middle is (500, 350), and half of 200 by 100 taken off gives
    // (400, 300). Off to the left, the middle at -300 would put the left edge at -450, so it is
    // moved to 0. At the bottom right the plain result would be (ww, wh + 50), which is pulled
    // back until the window's far edges meet those of the area.
    const CentreCase cases[] = {
        {"over its owner", {300, 200, 700, 500}, true, {200, 100}, {400, 300}},
        {"hidden owner: the work area", {300, 200, 700, 500}, false, {200, 100}, {ww / 2 - 100, wh / 2 - 50}},
        {"owner off to the left: left edge kept in", {-500, 100, -100, 400}, true, {300, 100}, {0, 200}},
        {"owner off the bottom right: kept in",
         {ww - 100, wh - 50, ww + 300, wh + 250},
         true,
         {200, 100},
         {ww - 200, wh - 100}},
        {"larger than the area: top left kept", {0, 0, 100, 100}, true, {ww + 200, wh + 100}, {0, 0}},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT& r = c.reference;
        // Positions are offset by the work area's corner, so the cases also hold when a taskbar
        // takes the left or top edge of the screen.
        HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP | (c.visible ? WS_VISIBLE : 0),
                                     work.left + r.left, work.top + r.top, r.right - r.left, r.bottom - r.top,
                                     nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // For a popup window the parent argument names its owner, the window that CenterWindow is
        // to centre on.
        HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, c.window.cx, c.window.cy, owner,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(owner && window);
        CWindow w;
        w.m_hWnd = window;
        EXPECT_TRUE(w.CenterWindow());
        RECT got;
        GetWindowRect(window, &got);
        EXPECT_EQ(got.left - work.left, c.expected.x);
        EXPECT_EQ(got.top - work.top, c.expected.y);
        // The owned window goes first, because destroying an owner also destroys the windows it
        // owns.
        DestroyWindow(window);
        DestroyWindow(owner);
    }
}

// A minimised window still counts as visible, so visibility alone is not enough to accept an owner
// as the reference.
TEST(Toolkit, CenterWindowLeavesAMinimisedOwnerForTheWorkArea) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    HWND owner =
        CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, work.left + 10, work.top + 10, 200,
                        150, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 60, owner, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(owner && window);
    ShowWindow(owner, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(owner));
    CWindow w;
    w.m_hWnd = window;
    w.CenterWindow();
    RECT got;
    GetWindowRect(window, &got);
    // Half of 100 by 60 is taken off the area's middle. Centring on the owner's restored rectangle
    // would instead give work.left + 60, from 10 + 100 - 50.
    EXPECT_EQ(got.left, (work.left + work.right) / 2 - 50);
    EXPECT_EQ(got.top, (work.top + work.bottom) / 2 - 30);
    DestroyWindow(window);
    DestroyWindow(owner);
}

} // namespace
