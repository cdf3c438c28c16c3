#pragma once

#include "progress_view.h"
#include "res/resource.h"

#include <windows.h>

// The progress record of one batch, and the modeless window that shows it.
// Every operation is well defined without a window (m_hDlg null): it then only
// updates the record, which is how the engine runs in tests and when the window
// cannot be made.
class CProgressDlg {
public:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 1;
    char m_szCaption[256] = {};
    HWND m_hWndOwner = nullptr;
    int m_bCanceled = 0;
    HWND m_hDlg = nullptr;
    // GetTickCount of the last pump that looked at the queue; 0 before the first.
    DWORD m_dwLastPump = 0;
    // GetTickCount of the engine's last one-message step that looked at the queue.
    DWORD m_dwLastTake = 0;
    // The window's controls, and the paints and bar steps not yet shown on them.
    CProgressView m_view;

    void SetCaption(const char* text);
    void SetRange(int lower, int upper);
    void SetStep(int step);
    void PumpMessages();
    int StepIt();
    void SetPercent(int position);
    // Shows what changed since the window last painted, once that is a while ago:
    // for a caller that goes a stretch without a poll.
    void ShowChangesIfDue() { m_view.ShowIfDue(); }
    // Before a message is dispatched: a paint then shows the latest state, never a
    // control whose paint is still held back.
    void BeforeDispatch(const MSG& msg) {
        if (msg.message == WM_PAINT)
            m_view.Show();
    }
    // Whether the engine's one-message step for a file should look at the queue now:
    // always without a window, else once per pump interval, as the pump itself.
    bool MessageStepDue();

    // The window: made over its owner, which stays disabled until Close.
    int Create(HWND owner);
    void CenterOnOwner(HWND owner);
    void Close();

    CProgressDlg() = default;
    // A record that goes while its window is open closes it, so that a batch that
    // leaves early never leaves the owner disabled.
    ~CProgressDlg();
    // A copy would close the one window twice.
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

private:
    void ShowPercent(int position);
};

INT_PTR CALLBACK ProgressDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The record whose window is shown; loaded by the window itself.
extern CProgressDlg* g_pProgress;

// The engine's cancellation poll: let the window run, then look at the flag.
// A null record never cancels.
inline bool PollCanceled(CProgressDlg* progress) {
    if (!progress)
        return false;
    progress->PumpMessages();
    return progress->m_bCanceled == 1;
}
