#include "main_dlg.h"

#include "res/version.h"

#include <shellapi.h>
#include <strsafe.h>

namespace {

// The program's icon at one size: LoadImage picks the image that fits it best.
HICON LoadMainIcon(int width, int height) {
    return static_cast<HICON>(LoadImageA(ResourceInstance(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON,
                                         width, height, LR_DEFAULTCOLOR));
}

} // namespace

BOOL CMainDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                    DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    BOOL handled = TRUE;
    if (message == WM_INITDIALOG) {
        result = OnInitDialog(message, wParam, lParam, handled);
        if (handled)
            return TRUE;
    }
    if (message == WM_DROPFILES) {
        result = OnDropFiles(message, wParam, lParam, handled);
        if (handled)
            return TRUE;
    }
    if (message == WM_COMMAND) {
        // Only the command id counts, never the notification code. Enter ends the
        // program as Escape does.
        // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
        const WORD id = LOWORD(wParam);
        if (id == ID_APP_ABOUT) {
            result = OnAppAbout(HIWORD(wParam), id, reinterpret_cast<HWND>(lParam), handled);
            if (handled)
                return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(id);
            result = 0;
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CMainDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    CenterWindow();

    // Icon loading is not checked: without an icon the window still works.
    m_bigIcon.Reset(LoadMainIcon(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
    SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.Get()));
    m_smallIcon.Reset(LoadMainIcon(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)));
    SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.Get()));

    InitControls();
    // TRUE: the window system puts the focus on the first tab stop, the
    // timestamps check box.
    return TRUE;
}

void CMainDlg::InitControls() {
    m_hChkKeepTime = GetDlgItem(IDC_KEEP_TIMESTAMP);
    SendMessageA(m_hChkKeepTime, BM_SETCHECK, BST_CHECKED, 0);
    m_hChkSubFolder = GetDlgItem(IDC_SUBFOLDERS);
    SendMessageA(m_hChkSubFolder, BM_SETCHECK, BST_CHECKED, 0);
    m_hEditInfo = GetDlgItem(IDC_INFO);

    char product[256] = {};
    char copyright[256] = {};
    char contact[256] = {};
    StringCchPrintfA(product, sizeof product, "%s", VELLISK_PRODUCT_NAME);
    StringCchPrintfA(copyright, sizeof copyright, "%s", VELLISK_COPYRIGHT);
    StringCchPrintfA(contact, sizeof contact, "%s", VELLISK_CONTACT_LINE);
    char info[1024] = {};
    StringCchPrintfA(info, sizeof info, "%s\r\n%s\r\n%s", product, copyright, contact);
    SetWindowTextA(m_hEditInfo, info);
}

LRESULT CMainDlg::OnAppAbout(WORD, WORD, HWND, BOOL&) {
    // Not centred: the box stands at its template position relative to its owner.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    CSimpleDialog<IDD_ABOUTBOX, false> about;
    about.DoModal(GetActiveWindow(), 0);
    return 0;
}
