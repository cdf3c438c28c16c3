#include "progress/progress_dlg.h"
#include "rewrite.h"
#include "scoped_win.h"
#include "slim_buffers.h"
#include "slim_engine.h"
#include "core/source_text.h"
#include "strip_comments.h"

#include <strsafe.h>

// Read at the moment of use, for each rewritten file.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
bool CSlimEngine::KeepTimesOn() const {
    return SendMessageA(m_hChkKeepTime, BM_GETCHECK, 0, 0) != 0;
}

int CSlimEngine::SlimFile(const char* path, CProgressDlg* progress) {
    return SlimFileAs(path, IsTargetFile(path) == 1, nullptr, progress);
}

int CSlimEngine::SlimFileAs(const char* path, bool target, const char* caption, CProgressDlg* progress) {
    // One pending message, so that the window stays alive over long stretches of
    // files that are not targets, and the changes shown that were still held back.
    // With a window the queue is looked at as often as the pump looks, not for
    // every file: under Wine each look costs about as much as reading a small file.
    if (progress)
        progress->ShowChangesIfDue();
    MSG msg;
    if ((!progress || progress->MessageStepDue()) && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (progress)
            progress->BeforeDispatch(msg);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (!target)
        return 0;
    if (PollCanceled(progress))
        return -1;

    char name[MAX_PATH] = {};
    if (caption)
        StringCchCopyA(name, MAX_PATH, caption);
    else
        GetFileName(path, name, MAX_PATH);
    if (progress)
        progress->SetCaption(name);

    // One handle from the read to the end of the rewrite: no other program can
    // write the file in between and have its save overwritten.
    ScopedFile file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsValid())
        return -1;

    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.Get(), &size))
        return -1;
    // The data must fit the buffer together with the zero byte after it.
    if (size.QuadPart < 0 || size.QuadPart >= BUF_SIZE)
        return -1;
    g_nFileSize = static_cast<int>(size.QuadPart);

    FILETIME created, accessed, written;
    const bool haveTimes = GetFileTime(file.Get(), &created, &accessed, &written) != FALSE;

    DWORD countRead = 0;
    if (!ReadFile(file.Get(), g_InBuf, static_cast<DWORD>(g_nFileSize), &countRead, nullptr))
        return -1;
    if (countRead != static_cast<DWORD>(g_nFileSize))
        return -1;
    g_InBuf[g_nFileSize] = 0;
    if (g_nFileSize == 0)
        return 0;
    // Not C or C++ text: left as it is, like a file of nothing but comments, and
    // the batch goes on. The same look finds the shapes that choose the pass's mode.
    const TextLook look = LookAtText(g_InBuf, g_nFileSize);
    if (!look.source)
        return 0;

    const int outLen = StripComments(g_InBuf, g_nFileSize, g_OutBuf, progress, look.rareShapes);
    if (outLen < 0)
        return -1;
    // Nothing but comments would remain: the file stays as it is. A file without
    // comments is still rewritten below, with the same bytes.
    // Kept on purpose; docs/architecture.md#kept-on-purpose says why.
    if (outLen == 0)
        return 0;
    if (PollCanceled(progress))
        return -1;

    // Padded to the file's own length, the one write covers every byte of the file:
    // a kill before the cut leaves the slimmed text and blanks, never a torn file.
    // Without a blank that may follow the text it is written as it is.
    const int writeLen = PadWithBlanks(g_InBuf, g_nFileSize, g_OutBuf, outLen) ? g_nFileSize : outLen;
    const Rewrite rewrite = RewriteInPlace(file.Get(), g_InBuf, static_cast<DWORD>(g_nFileSize), g_OutBuf,
                                           static_cast<DWORD>(writeLen), static_cast<DWORD>(outLen));
    if (rewrite != Rewrite::kSlimmed) {
        // The restore wrote the file: give it back the times it had, but only when it
        // holds its own bytes again. One the restore could not mend keeps the time of
        // the failed write, so that a build, a backup or version control sees that it
        // changed.
        if (rewrite == Rewrite::kRestored && haveTimes)
            SetFileTime(file.Get(), &created, &accessed, &written);
        return -1;
    }
    if (haveTimes && KeepTimesOn())
        SetFileTime(file.Get(), &created, &accessed, &written);
    file.Reset();

    if (progress)
        progress->StepIt();
    return 0;
}
