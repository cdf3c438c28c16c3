#include "progress_dlg.h"

#include "res/resource.h"

CProgressDlg* g_pProgress = nullptr;

namespace {
// The link from the window to its record.
const char kRecordProperty[] = "SDK_PROGRESS";
} // namespace

int CProgressDlg::Create(HWND owner) {
    m_hWndOwner = owner;
    m_view.Reset();
    if (IsWindowEnabled(owner))
        EnableWindow(owner, FALSE);
    m_hDlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROGRESS), owner,
                                ProgressDlgProc, 0);
    // A window that cannot reach its record could not cancel: treat it as not made.
    if (m_hDlg && !SetPropA(m_hDlg, kRecordProperty, this)) {
        DestroyWindow(m_hDlg);
        m_hDlg = nullptr;
    }
    if (!m_hDlg) {
        if (!IsWindowEnabled(owner))
            EnableWindow(owner, TRUE);
        return 0;
    }
    // Before the window is shown, so that it never shows the template's text.
    SetWindowTextA(GetDlgItem(m_hDlg, IDC_CAPTION), m_szCaption);
    CenterOnOwner(owner);
    ShowWindow(m_hDlg, SW_SHOW);
    return 1;
}

// Centred on the owner's outer rectangle, wherever that lies: the position is
// deliberately not kept on the screen.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
void CProgressDlg::CenterOnOwner(HWND owner) {
    RECT around, self;
    GetWindowRect(owner, &around);
    GetWindowRect(m_hDlg, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    const int x = around.left + (around.right - around.left) / 2 - width / 2;
    const int y = around.top + (around.bottom - around.top) / 2 - height / 2;
    MoveWindow(m_hDlg, x, y, width, height, FALSE);
}

void CProgressDlg::Close() {
    if (!m_hDlg)
        return;
    // The owner takes input again before the window goes, so that activation
    // returns to it and not to some other program's window.
    if (!IsWindowEnabled(m_hWndOwner))
        EnableWindow(m_hWndOwner, TRUE);
    RemovePropA(m_hDlg, kRecordProperty);
    DestroyWindow(m_hDlg);
    m_hDlg = nullptr;
    m_view.Reset();
}

CProgressDlg::~CProgressDlg() {
    // Only the window that Create made carries the record's address; a window lent
    // to the record (a test's own) stays its lender's to destroy.
    if (m_hDlg && GetPropA(m_hDlg, kRecordProperty) == this)
        Close();
    // The global outlives Close (the next window replaces it), never the record.
    if (g_pProgress == this)
        g_pProgress = nullptr;
}

INT_PTR CALLBACK ProgressDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_SHOWWINDOW) {
        g_pProgress = static_cast<CProgressDlg*>(GetPropA(window, kRecordProperty));
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        // The Cancel button and the close box; Escape never gets here, since the
        // batch's pump drops every key. The window stays until the batch closes it.
        if (g_pProgress)
            g_pProgress->m_bCanceled = 1;
    }
    // Everything else, and these too, get the dialog manager's default processing.
    return FALSE;
}
