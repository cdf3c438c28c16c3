#pragma once

#include <windows.h>

// A borrowed window handle and the few operations the dialogs need on it.
// It owns nothing: the window system destroys the window.
class CWindow {
public:
    HWND m_hWnd = nullptr;

    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }

    // Centres the window over reference (for a top-level window, its owner when
    // none is given) if that window is visible and not minimised, else over the
    // work area; then keeps it inside the work area: its left and top edges
    // always, its right and bottom edges where it fits.
    BOOL CenterWindow(HWND reference = nullptr);
};
