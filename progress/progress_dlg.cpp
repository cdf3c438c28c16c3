#include "progress_dlg.h"
#include "tick_stamp.h"

#include <commctrl.h>
#include <strsafe.h>

#include <cstdint>
#include <cstring>

void CProgressDlg::SetCaption(const char* text) {
    // A text too long for the record is cut to what fits; the copy always ends with a NUL.
    StringCchCopyA(m_szCaption, sizeof m_szCaption, text ? text : "");
    if (HWND caption = m_view.Control(m_hDlg, IDC_CAPTION)) {
        m_view.SetCaption(caption, m_szCaption);
        m_view.ShowIfDue();
    }
}

void CProgressDlg::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    if (HWND bar = m_view.Control(m_hDlg, IDC_PROGRESS)) {
        m_view.BeforeBarChange();
        SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    }
}

void CProgressDlg::SetStep(int step) {
    m_nStep = step;
    if (HWND bar = m_view.Control(m_hDlg, IDC_PROGRESS)) {
        m_view.BeforeBarChange();
        SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
    }
}

namespace {

// Under Wine every queue query is a wineserver round trip, dear beside the work of
// slimming a small file (bench/README.md has the figures), so the queue is looked
// at only this often: the window still repaints and sees Cancel many times a second.
const DWORD kPumpIntervalMs = 10;

// True once the interval has passed since the stamp, which it then renews.
bool IntervalPassed(DWORD& stamp) {
    if (!TicksPassed(stamp, kPumpIntervalMs))
        return false;
    stamp = TickStamp();
    return true;
}

} // namespace

bool CProgressDlg::MessageStepDue() {
    return !m_hDlg || IntervalPassed(m_dwLastTake);
}

void CProgressDlg::PumpMessages() {
    if (!m_hDlg || !IntervalPassed(m_dwLastPump))
        return;
    // Before the queue is looked at, so that the paints it brings show the latest state.
    m_view.ShowIfDue();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Keys are dropped so that neither Escape nor Enter can end a batch.
        // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
        if (msg.message == WM_KEYDOWN)
            continue;
        BeforeDispatch(msg);
        if (!IsDialogMessageA(m_hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

int CProgressDlg::StepIt() {
    PumpMessages();
    int before = 0;
    if (HWND bar = m_view.Control(m_hDlg, IDC_PROGRESS))
        before = m_view.StepBar(bar);
    ShowPercent(before + m_nStep);
    // The bar and the percent text then paint together.
    m_view.ShowIfDue();
    return before;
}

void CProgressDlg::SetPercent(int position) {
    ShowPercent(position);
    m_view.ShowIfDue();
}

void CProgressDlg::ShowPercent(int position) {
    int64_t span = static_cast<int64_t>(m_nUpper) - m_nLower;
    if (span <= 0)
        span = 1;
    // 64-bit so that positions far from the lower end cannot overflow.
    const int64_t p = (static_cast<int64_t>(position) - m_nLower) * 100 / span;
    // Cut, not rounded, and wrapped past the range's end.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    const int shown = p == 100 ? 100 : static_cast<int>(p % 100);
    char text[256];
    StringCchPrintfA(text, sizeof text, "%d%c", shown, '%');
    HWND percent = m_view.Control(m_hDlg, IDC_PERCENT);
    if (!percent)
        return;
    // Over a large batch the text changes only every hundredth file: setting it
    // again unchanged would cost a round trip for nothing. A change paints at once,
    // which costs less than holding it back for so rare a change.
    char current[16];
    if (GetWindowTextA(percent, current, sizeof current) > 0 && strcmp(current, text) == 0)
        return;
    SetWindowTextA(percent, text);
}
