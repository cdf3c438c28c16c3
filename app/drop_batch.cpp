#include "main_dlg.h"

#include "engine/ansi_name.h"
#include "engine/path_name.h"
#include "engine/scoped_win.h"
#include "progress/progress_dlg.h"

#include <shellapi.h>

namespace {

// One batch at a time: the engine's buffers are static, and a drop can still be
// delivered while a batch pumps messages or shows its boxes.
bool s_bBatchRunning = false;

// Fetches dropped path i whole, or not at all: a path longer than the buffer
// would be cut, and a cut path can name another file, as does one whose end the
// platform cuts. The shell's own narrow form is a best fit where the code page
// lacks a character, which can name another file too: the wide path is fetched and
// turned narrow exactly.
bool FetchPath(HDROP drop, int index, char (&path)[MAX_PATH]) {
    wchar_t wide[MAX_PATH];
    const UINT length = DragQueryFileW(drop, static_cast<UINT>(index), nullptr, 0);
    if (length == 0 || length >= MAX_PATH)
        return false;
    if (DragQueryFileW(drop, static_cast<UINT>(index), wide, MAX_PATH) != length)
        return false;
    return NarrowPathOf(wide, path, MAX_PATH) && KeepsLastPart(path);
}

} // namespace

LRESULT CMainDlg::OnDropFiles(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const HDROP drop = reinterpret_cast<HDROP>(wParam);
    ScopeGuard release([drop] { DragFinish(drop); });
    if (s_bBatchRunning)
        return 0;
    s_bBatchRunning = true;
    ScopeGuard done([] { s_bBatchRunning = false; });

    const int count = static_cast<int>(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0));
    int last = MessageBoxA(m_hWnd, "Are you sure to slim your files?", "Vellisk", MB_YESNO);
    if (last != IDYES)
        return 0;

    // Counted first, so that the range is known before any file changes.
    char path[MAX_PATH] = {};
    int total = 0;
    for (int i = 0; i < count; ++i) {
        if (!FetchPath(drop, i, path))
            continue;
        if (IsFolder(path) == 1)
            total += CountTargets(path);
        else if (IsTargetFile(path) == 1)
            ++total;
    }

    CProgressDlg progress;
    progress.SetCaption("Now Updating...");
    // Without a window the batch still runs; it only cannot show or cancel.
    progress.Create(m_hWnd);
    progress.SetRange(0, total);
    progress.SetStep(1);

    for (int i = 0; i < count; ++i) {
        if (!FetchPath(drop, i, path))
            continue;
        last = IsFolder(path) == 1 ? SlimFolder(path, &progress) : SlimFile(path, &progress);
        if (last < 0)
            break;
    }

    progress.Close();
    // A failure reads as a cancel, and no file is named.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    MessageBoxA(m_hWnd, last < 0 ? "It was canceled." : "finished!", "Vellisk", MB_OK);
    return 0;
}
