#include "caption_log.h"

#include "progress/progress_dlg.h"

namespace {
const UINT kCancelMessage = WM_APP + 17;
const char kLogProperty[] = "VelliskCaptionLog";
} // namespace

CaptionLog::CaptionLog(TestProgressWindow& window, CProgressDlg& progress)
    : m_caption(GetDlgItem(window.Get(), IDC_CAPTION)), m_oldProc(nullptr), m_progress(progress) {
    progress.m_hDlg = window.Get();
    SetPropA(m_caption, kLogProperty, this);
    m_oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_caption, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CaptionProc)));
}

CaptionLog::~CaptionLog() {
    SetWindowLongPtrA(m_caption, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
    RemovePropA(m_caption, kLogProperty);
}

LRESULT CALLBACK CaptionLog::CaptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CaptionLog*>(GetPropA(window, kLogProperty));
    if (message == WM_SETTEXT && lParam) {
        const std::string text = reinterpret_cast<const char*>(lParam);
        self->m_captions.push_back(text);
        if (self->m_action)
            self->m_action(text);
        // Posted, not set here: the engine must find it through its own poll. The
        // pump's throttle is told its interval has passed, so that the next poll,
        // the transform's first, looks at the queue.
        if (!self->m_cancelAt.empty() && text == self->m_cancelAt) {
            PostMessageA(window, kCancelMessage, 0, 0);
            self->m_progress.m_dwLastPump = 0;
        }
    } else if (message == kCancelMessage) {
        self->m_progress.m_bCanceled = 1;
        return 0;
    }
    return CallWindowProcA(self->m_oldProc, window, message, wParam, lParam);
}
