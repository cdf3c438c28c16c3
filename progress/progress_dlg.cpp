#include "progress_dlg.h"

#include <commctrl.h>
#include <strsafe.h>

#include <cstdint>

void CProgressDlg::SetCaption(const char* text) {
    // A text too long for the record is cut to what fits; the copy always ends with a NUL.
    StringCchCopyA(m_szCaption, sizeof m_szCaption, text ? text : "");
    if (HWND caption = GetDlgItem(m_hDlg, IDC_CAPTION))
        SetWindowTextA(caption, m_szCaption);
}

void CProgressDlg::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    if (HWND bar = GetDlgItem(m_hDlg, IDC_PROGRESS))
        SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

void CProgressDlg::SetStep(int step) {
    m_nStep = step;
    if (HWND bar = GetDlgItem(m_hDlg, IDC_PROGRESS))
        SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

namespace {

// One queue query costs a wineserver round trip (up to 150 us under Wine, about a
// microsecond on Windows), so the queue is looked at only this often: the window
// still repaints and sees Cancel many times a second.
const DWORD kPumpIntervalMs = 10;

} // namespace

void CProgressDlg::PumpMessages() {
    if (!m_hDlg)
        return;
    // Unsigned difference: right across the 49.7-day wrap of the tick count.
    const DWORD now = GetTickCount();
    if (m_dwLastPump != 0 && now - m_dwLastPump < kPumpIntervalMs)
        return;
    m_dwLastPump = now != 0 ? now : 1;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Keys are dropped so that neither Escape nor Enter can end a batch.
        if (msg.message == WM_KEYDOWN)
            continue;
        if (!IsDialogMessageA(m_hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

int CProgressDlg::StepIt() {
    PumpMessages();
    int before = 0;
    if (HWND bar = GetDlgItem(m_hDlg, IDC_PROGRESS))
        before = static_cast<int>(SendMessageA(bar, PBM_STEPIT, 0, 0));
    SetPercent(before + m_nStep);
    return before;
}

void CProgressDlg::SetPercent(int position) {
    int64_t span = static_cast<int64_t>(m_nUpper) - m_nLower;
    if (span <= 0)
        span = 1;
    // 64-bit so that positions far from the lower end cannot overflow.
    const int64_t p = (static_cast<int64_t>(position) - m_nLower) * 100 / span;
    const int shown = p == 100 ? 100 : static_cast<int>(p % 100);
    char text[256];
    StringCchPrintfA(text, sizeof text, "%d%c", shown, '%');
    if (HWND percent = GetDlgItem(m_hDlg, IDC_PERCENT))
        SetWindowTextA(percent, text);
}
