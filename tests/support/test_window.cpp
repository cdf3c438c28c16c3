/*
 * Builds real but unshown windows for code that needs live controls. Each class creates a parent
 * with its child controls and reads or sets them by messages, and destroying the parent destroys
 * the children with it.
 */
#include "test_window.h"

#include "progress/progress_dlg.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace {

void InitControls() {
    // The static runs the registration once per process, while the check below repeats in each
    // call.
    static const bool done = [] {
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    EXPECT_TRUE(done);
}

HWND MakeChild(HWND parent, const char* cls, const char* text, int id, DWORD style = 0) {
    // For a child window the menu argument carries the control id, by which GetDlgItemTextA and
    // SendDlgItemMessageA find it later.
    HWND child = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                 nullptr);
    EXPECT_NE(child, nullptr) << cls;
    return child;
}

HWND MakeParent() {
    HWND parent = CreateWindowExA(0, "STATIC", "test", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(parent, nullptr);
    return parent;
}

} // namespace

TestProgressWindow::TestProgressWindow() {
    InitControls();
    m_window = MakeParent();
    MakeChild(m_window, "STATIC", "CAPTION", IDC_CAPTION);
    MakeChild(m_window, "STATIC", "%", IDC_PERCENT);
    MakeChild(m_window, PROGRESS_CLASSA, "", IDC_PROGRESS);
}

TestProgressWindow::~TestProgressWindow() {
    DestroyWindow(m_window);
}

std::string TestProgressWindow::Text(int id) const {
    // Longer text is cut to 511 characters and the terminating null.
    char text[512] = {};
    GetDlgItemTextA(m_window, id, text, sizeof text);
    return text;
}

int TestProgressWindow::BarPosition() const {
    return static_cast<int>(SendDlgItemMessageA(m_window, IDC_PROGRESS, PBM_GETPOS, 0, 0));
}

TestCheckBox::TestCheckBox(bool checked) {
    m_parent = MakeParent();
    m_box = MakeChild(m_parent, "BUTTON", "option", 1000, BS_AUTOCHECKBOX);
    Set(checked);
}

TestCheckBox::~TestCheckBox() {
    DestroyWindow(m_parent);
}

void TestCheckBox::Set(bool checked) {
    // BM_SETCHECK changes the state without sending the parent a click notification.
    SendMessageA(m_box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
