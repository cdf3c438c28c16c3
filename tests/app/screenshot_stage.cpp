// Puts the real dialogs on the screen in a chosen state and holds them there
// while script/screenshots photographs the display:
//   vellisk_stage about <handshake folder>
//   vellisk_stage progress <handshake folder> <folder to slim>
// The stage writes <handshake>\ready once the state is painted and goes on when
// <handshake>\done appears (or after 30 s).
#include "app/main_dlg.h"
#include "progress/progress_dlg.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

CMainDlg g_dlg;
std::string g_mode, g_handshake, g_folder;
HHOOK g_hook = nullptr;
bool g_started = false, g_held = false;
HWND g_about = nullptr;
int g_captions = 0;
WNDPROC g_captionProc = nullptr;

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Keeps the windows painted until the photograph is taken.
void Hold() {
    const std::string ready = g_handshake + "\\ready";
    bool told = false;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 30000 && !Exists(g_handshake + "\\done");) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN)
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!told && GetTickCount() - start > 1500) {
            FILE* f = fopen(ready.c_str(), "w");
            if (f)
                fclose(f);
            told = true;
        }
        Sleep(20);
    }
}

void CALLBACK HoldAbout(HWND, UINT, UINT_PTR id, DWORD) {
    if (!g_about || !IsWindowVisible(g_about) || g_held)
        return;
    g_held = true;
    KillTimer(nullptr, id);
    Hold();
    PostMessageA(g_about, WM_COMMAND, IDOK, 0);
    PostMessageA(g_dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

LRESULT CALLBACK CaptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcA(g_captionProc, window, message, wParam, lParam);
    // A few files in, so that the bar and the percent have moved. The batch then
    // stands still, so what the window would paint at its next pump is shown first.
    if (message == WM_SETTEXT && ++g_captions == 4 && !g_held) {
        g_held = true;
        if (g_pProgress)
            g_pProgress->m_view.Show();
        Hold();
    }
    return result;
}

HDROP MakeDrop(const std::string& path) {
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + path.size() + 2);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size() + 1);
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

bool IsMessageBox(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "#32770") == 0 && GetDlgItem(window, 0xFFFF);
}

// Acts once the main dialog is on the screen, as a user would.
void CALLBACK Start(HWND, UINT, UINT_PTR id, DWORD) {
    if (!IsWindowVisible(g_dlg.m_hWnd))
        return;
    KillTimer(nullptr, id);
    Sleep(300);
    if (g_mode == "about")
        PostMessageA(g_dlg.m_hWnd, WM_COMMAND, ID_APP_ABOUT, 0);
    else
        PostMessageA(g_dlg.m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(g_folder)), 0);
}

LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE) {
        char title[64] = {};
        GetWindowTextA(window, title, sizeof title);
        if (window == g_dlg.m_hWnd && !g_started) {
            g_started = true;
            SetTimer(nullptr, 0, 200, Start);
        } else if (g_mode == "about" && window != g_dlg.m_hWnd && !g_about) {
            g_about = window;
        } else if (std::strcmp(title, "Please Wait...") == 0) {
            HWND caption = GetDlgItem(window, IDC_CAPTION);
            g_captionProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(caption, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CaptionProc)));
        } else if (IsMessageBox(window)) {
            char text[128] = {};
            GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
            const bool ask = std::strstr(text, "Are you sure") != nullptr;
            PostMessageA(window, WM_COMMAND, ask ? IDYES : IDOK, 0);
            if (!ask)
                PostMessageA(g_dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "about") != 0 && std::strcmp(argv[1], "progress") != 0) ||
        (std::strcmp(argv[1], "progress") == 0 && argc < 4)) {
        fprintf(stderr, "usage: vellisk_stage about|progress <handshake folder> [folder to slim]\n");
        return 2;
    }
    g_mode = argv[1];
    g_handshake = argv[2];
    if (argc > 3)
        g_folder = argv[3];
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    g_hook = SetWindowsHookExA(WH_CBT, Cbt, nullptr, GetCurrentThreadId());
    if (!g_hook)
        return 1;
    if (g_mode == "about") {
        // The About box runs its own modal loop: hold from a timer inside it.
        SetTimer(nullptr, 0, 300, HoldAbout);
    }
    const INT_PTR result = g_dlg.DoModal(nullptr, 0);
    UnhookWindowsHookEx(g_hook);
    return result == IDCANCEL ? 0 : 1;
}
