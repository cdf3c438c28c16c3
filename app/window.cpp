/*
 * Computes a centred position, clamps it to the allowed area, then moves the window without
 * resizing it.
 */
#include "window.h"

BOOL CWindow::CenterWindow(HWND reference) {
    const bool child = (GetWindowLongA(m_hWnd, GWL_STYLE) & WS_CHILD) != 0;
    if (!reference)
        reference = child ? ::GetParent(m_hWnd) : GetWindow(m_hWnd, GW_OWNER);
    if (reference && (!IsWindowVisible(reference) || IsIconic(reference)))
        reference = nullptr;

    // The window is centred on around and kept inside area; both use the coordinates SetWindowPos
    // expects, client for a child, screen otherwise.
    RECT area, around;
    if (child) {
        // A child is placed in its parent's client coordinates.
        const HWND parent = ::GetParent(m_hWnd);
        GetClientRect(parent, &area);
        if (reference && reference != parent) {
            GetWindowRect(reference, &around);
            // The rectangle goes through as two points, from screen to the parent's client
            // coordinates.
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&around), 2);
        } else {
            around = area;
        }
    } else {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        // Without a usable reference, the window's own monitor supplies the work area.
        const HMONITOR nearest = MonitorFromWindow(reference ? reference : m_hWnd, MONITOR_DEFAULTTOPRIMARY);
        if (!GetMonitorInfoA(nearest, &monitor))
            return FALSE;
        area = monitor.rcWork;
        if (reference)
            GetWindowRect(reference, &around);
        else
            around = area;
    }

    RECT self;
    if (!GetWindowRect(m_hWnd, &self))
        return FALSE;
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    // With around from 100 to 500 and a width of 200, x is 300 - 100 = 200.
    int x = (around.left + around.right) / 2 - width / 2;
    int y = (around.top + around.bottom) / 2 - height / 2;
    // Right and bottom first, so that a window larger than the area keeps its
    // title bar and left edge reachable.
    if (x + width > area.right)
        x = area.right - width;
    if (x < area.left)
        x = area.left;
    if (y + height > area.bottom)
        y = area.bottom - height;
    if (y < area.top)
        y = area.top;
    // SWP_NOSIZE makes the two zero sizes ignored.
    return SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
