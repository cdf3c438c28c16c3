/*
 * Subclasses the caption control of a test window, so that a text set on it reaches the action
 * first. The window procedure finds its hook through one global, so only one hook may live at a
 * time.
 */
#include "caption_hook.h"

#include "progress/progress_dlg.h"

namespace {
CaptionHook* g_hook = nullptr;
}

CaptionHook::CaptionHook(TestProgressWindow& window, CProgressDlg& progress)
    : m_caption(GetDlgItem(window.Get(), IDC_CAPTION)) {
    progress.m_hDlg = window.Get();
    g_hook = this;
    m_oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_caption, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CaptionProc)));
}

CaptionHook::~CaptionHook() {
    SetWindowLongPtrA(m_caption, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
    g_hook = nullptr;
}

LRESULT CALLBACK CaptionHook::CaptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CaptionHook* hook = g_hook;
    if (message == WM_SETTEXT && hook && hook->m_action && lParam)
        hook->m_action(reinterpret_cast<const char*>(lParam));
    // The control takes the text after the action returns, so the action's changes precede it.
    return CallWindowProcA(hook ? hook->m_oldProc : DefWindowProcA, window, message, wParam, lParam);
}
