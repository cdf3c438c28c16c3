#include "progress_view.h"

#include "progress_dlg.h"
#include "tick_stamp.h"

#include <commctrl.h>

#include <cstdint>

namespace {

// Where one paint is slow, as a themed bar's is under Wine, the paints are spaced
// so that they take at most a twentieth of the batch's time, but the bar still
// moves at least four times a second.
const DWORD kPaintShare = 20;
const DWORD kLongestPaintIntervalMs = 250;

// The interval that keeps paints of the given length within their share.
DWORD IntervalAfter(const LARGE_INTEGER& start, const LARGE_INTEGER& end, const LARGE_INTEGER& frequency) {
    if (frequency.QuadPart <= 0 || end.QuadPart <= start.QuadPart)
        return CProgressView::kPaintIntervalMs;
    const int64_t ms = (end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
    const int64_t interval = ms * kPaintShare;
    if (interval <= CProgressView::kPaintIntervalMs)
        return CProgressView::kPaintIntervalMs;
    return interval >= kLongestPaintIntervalMs ? kLongestPaintIntervalMs : static_cast<DWORD>(interval);
}

} // namespace

int CProgressView::IndexOf(int id) {
    switch (id) {
    case IDC_CAPTION:
        return kCaption;
    case IDC_PERCENT:
        return kPercent;
    default:
        return kBar;
    }
}

void CProgressView::Reset() {
    *this = CProgressView();
}

HWND CProgressView::Control(HWND dialog, int id) {
    if (!dialog)
        return nullptr;
    if (dialog != m_hDialog) {
        Reset();
        m_hDialog = dialog;
    }
    const int i = IndexOf(id);
    if (!m_bLooked[i]) {
        m_hControl[i] = GetDlgItem(dialog, id);
        m_bLooked[i] = true;
    }
    return m_hControl[i];
}

void CProgressView::SetCaption(HWND caption, const char* text) {
    // Redraw switched back on makes a window visible: a hidden caption is never held.
    if (!m_bCaptionHeld && (GetWindowLongA(caption, GWL_STYLE) & WS_VISIBLE)) {
        SendMessageA(caption, WM_SETREDRAW, FALSE, 0);
        m_bCaptionHeld = true;
    }
    SetWindowTextA(caption, text);
}

int CProgressView::StepBar(HWND bar) {
    const bool inside = m_bBarKnown && m_nBarStep > 0 && m_nBarPos >= m_nBarLow &&
                        static_cast<int64_t>(m_nBarPos) + m_nBarStep <= m_nBarHigh;
    if (inside) {
        const int before = m_nBarPos;
        m_nBarPos += m_nBarStep;
        m_bBarBehind = true;
        return before;
    }
    CatchUpBar();
    const int before = static_cast<int>(SendMessageA(bar, PBM_STEPIT, 0, 0));
    LearnBar(bar);
    return before;
}

void CProgressView::BeforeBarChange() {
    CatchUpBar();
    m_bBarKnown = false;
}

void CProgressView::CatchUpBar() {
    if (!m_bBarBehind)
        return;
    m_bBarBehind = false;
    SendMessageA(m_hControl[kBar], PBM_SETPOS, static_cast<WPARAM>(m_nBarPos), 0);
}

void CProgressView::LearnBar(HWND bar) {
    PBRANGE range = {};
    SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    m_nBarLow = range.iLow;
    m_nBarHigh = range.iHigh;
    m_nBarPos = static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0));
    // Zero where the bar cannot tell its step: every step then goes to the bar.
    m_nBarStep = static_cast<int>(SendMessageA(bar, PBM_GETSTEP, 0, 0));
    m_bBarKnown = true;
}

void CProgressView::Show() {
    if (!m_bCaptionHeld && !m_bBarBehind)
        return;
    LARGE_INTEGER start = {}, end = {}, frequency = {};
    QueryPerformanceCounter(&start);
    CatchUpBar();
    if (m_bCaptionHeld) {
        m_bCaptionHeld = false;
        HWND caption = m_hControl[kCaption];
        SendMessageA(caption, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(caption, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    QueryPerformanceCounter(&end);
    QueryPerformanceFrequency(&frequency);
    m_dwPaintInterval = IntervalAfter(start, end, frequency);
    m_dwLastPaint = TickStamp();
}

void CProgressView::ShowIfDue() {
    if ((m_bCaptionHeld || m_bBarBehind) && TicksPassed(m_dwLastPaint, m_dwPaintInterval))
        Show();
}
