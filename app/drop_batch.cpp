#include "main_dlg.h"

#include "engine/ansi_name.h"
#include "engine/path_name.h"
#include "engine/scoped_win.h"
#include "progress/progress_dlg.h"

#include <shellapi.h>
#include <strsafe.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

namespace {

// One batch at a time: the engine's buffers are static, and a drop can still be
// delivered while a batch pumps messages or shows its boxes.
bool s_bBatchRunning = false;

// A dropped item as the engine reaches it.
struct DroppedItem {
    char path[MAX_PATH];
    // The target rule on the item's own name, and that name where the path ends in a
    // short name and the code page holds it (else empty).
    bool target;
    char ownName[MAX_PATH];
};

// Fetches dropped item i by a path that names it and nothing else, or not at all.
// A path longer than the buffer would be cut, and a cut path can name another
// file, as does one whose end the platform cuts: where the own path does not fit,
// the short form does, or the item is passed over. The shell's own narrow form is a
// best fit where the code page lacks a character, which can name another file too:
// the wide path is fetched and turned narrow exactly.
bool FetchItem(CMainDlg& dlg, HDROP drop, int index, DroppedItem& item) {
    const UINT length = DragQueryFileW(drop, static_cast<UINT>(index), nullptr, 0);
    if (length == 0)
        return false;
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[length + 1]);
    if (!wide || DragQueryFileW(drop, static_cast<UINT>(index), wide.get(), length + 1) != length)
        return false;
    if (!NarrowPathOf(wide.get(), item.path, MAX_PATH) || !KeepsLastPart(item.path))
        return false;
    // A folder must leave room for the pattern that lists it.
    if (strlen(item.path) > static_cast<size_t>(MAX_FOLDER_PATH) && dlg.IsFolder(item.path) == 1 &&
        !NarrowShortPathOf(wide.get(), item.path, MAX_FOLDER_PATH + 1))
        return false;

    const wchar_t* name = wcsrchr(wide.get(), L'\\');
    name = name ? name + 1 : wide.get();
    item.target = dlg.IsTargetName(name);
    item.ownName[0] = '\0';
    char own[MAX_PATH];
    if (ExactNarrow(name, own, MAX_PATH) && strcmp(own, FileNamePart(item.path)) != 0)
        StringCchCopyA(item.ownName, MAX_PATH, own);
    return true;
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
    DroppedItem item = {};
    int total = 0;
    for (int i = 0; i < count; ++i) {
        if (!FetchItem(*this, drop, i, item))
            continue;
        if (IsFolder(item.path) == 1)
            total += CountTargets(item.path);
        else if (item.target)
            ++total;
    }

    CProgressDlg progress;
    progress.SetCaption("Now Updating...");
    // Without a window the batch still runs; it only cannot show or cancel.
    progress.Create(m_hWnd);
    progress.SetRange(0, total);
    progress.SetStep(1);

    for (int i = 0; i < count; ++i) {
        if (!FetchItem(*this, drop, i, item))
            continue;
        last = IsFolder(item.path) == 1
                   ? SlimFolder(item.path, &progress)
                   : SlimFileAs(item.path, item.target, item.ownName[0] ? item.ownName : nullptr, &progress);
        if (last < 0)
            break;
    }

    progress.Close();
    // A failure reads as a cancel, and no file is named.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    MessageBoxA(m_hWnd, last < 0 ? "It was canceled." : "finished!", "Vellisk", MB_OK);
    return 0;
}
