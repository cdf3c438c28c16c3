// One 100 MiB file slimmed by the real SlimFile with a progress window: its time, its
// phases and the peak working set after it; then cancels posted to the window's Cancel
// button at points spread over its read and strip, and how long SlimFile took to give up.
// With "bare", a bare read and rewrite of the same file alone, for what the file system
// takes: in a process of its own, so that it reads into pages of the input buffer as
// untouched as those SlimFile meets (after SlimFile they would already be in the
// working set, and the first touch is most of SlimFile's time on this file).
//
// bench_bigfile.exe PRISTINE WORK CANCELS   (WORK is overwritten from PRISTINE)
// bench_bigfile.exe PRISTINE WORK bare
#include "bench_util.h"

#include "engine/slim_buffers.h"
#include "engine/slim_engine.h"
#include "engine/strip_comments.h"
#include "progress/progress_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct CancelPlan {
    HWND button;
    HANDLE started;
    double delay;
    double postedAt;
};

// The user's click arrives from outside the batch's thread, as from the mouse.
DWORD WINAPI PostCancel(void* context) {
    auto* plan = static_cast<CancelPlan*>(context);
    WaitForSingleObject(plan->started, INFINITE);
    const double due = Now() + plan->delay;
    while (Now() < due)
        Sleep(0);
    plan->postedAt = Now();
    PostMessageA(plan->button, BM_CLICK, 0, 0);
    return 0;
}

HANDLE OpenAsSlimFileDoes(const char* path) {
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The file's bytes into the engine's input buffer, as SlimFile reads them. Seconds,
// or a negative figure when the file could not be read whole.
double TimeRead(const char* path) {
    const double t0 = Now();
    HANDLE file = OpenAsSlimFileDoes(path);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD got = 0;
    g_nFileSize = static_cast<int>(GetFileSize(file, nullptr));
    const bool read = ReadFile(file, g_InBuf, static_cast<DWORD>(g_nFileSize), &got, nullptr) &&
                      got == static_cast<DWORD>(g_nFileSize);
    CloseHandle(file);
    g_InBuf[g_nFileSize] = 0;
    return read ? Now() - t0 : -1;
}

// What the file system alone takes for the file: opened as SlimFile opens it, read
// whole, its own bytes written back over it in one write and cut at its length, with
// no transform. Seconds, or a negative figure on any failure.
double TimeBareRewrite(const char* path) {
    const double t0 = Now();
    HANDLE file = OpenAsSlimFileDoes(path);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    const DWORD size = GetFileSize(file, nullptr);
    DWORD got = 0, written = 0;
    LARGE_INTEGER start = {};
    const bool done = size < static_cast<DWORD>(BUF_SIZE) && ReadFile(file, g_InBuf, size, &got, nullptr) &&
                      got == size && SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
                      WriteFile(file, g_InBuf, size, &written, nullptr) && written == size &&
                      SetEndOfFile(file);
    CloseHandle(file);
    return done ? Now() - t0 : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: bench_bigfile PRISTINE WORK CANCELS|bare\n");
        return 2;
    }
    const char* pristine = argv[1];
    const char* work = argv[2];
    if (strcmp(argv[3], "bare") == 0) {
        if (!CopyFileA(pristine, work, FALSE))
            return 1;
        const double bare = TimeBareRewrite(work);
        if (bare < 0)
            return 1;
        printf("big_bare_s=%.3f\n", bare);
        return 0;
    }
    const int cancels = atoi(argv[3]);

    BenchOptions options;
    CSlimEngine engine;
    engine.m_hChkKeepTime = options.KeepTime();
    engine.m_hChkSubFolder = options.SubFolders();
    size_t atStart = 0, peakAtStart = 0;
    if (!CopyFileA(pristine, work, FALSE))
        return 1;
    double whole = 0;
    {
        CProgressDlg progress;
        BenchProgress window(&progress);
        progress.SetRange(0, 1);
        // What the process holds with its windows up, before the file is read: the
        // file's own share of the peak is what it adds to this.
        atStart = WorkingSet();
        peakAtStart = PeakWorkingSet();
        const double t0 = Now();
        const int result = engine.SlimFile(work, &progress);
        whole = Now() - t0;
        if (result != 0) {
            fprintf(stderr, "bench_bigfile: SlimFile gave %d\n", result);
            return 1;
        }
    }
    const size_t peakAfter = PeakWorkingSet();
    printf("big_slim_s=%.3f ws_start_mib=%.1f peak_ws_start_mib=%.1f peak_ws_mib=%.1f\n", whole,
           Mebibytes(atStart), Mebibytes(peakAtStart), Mebibytes(peakAfter));

    // The phases of that file: a cancel can only stop it before its rewrite begins.
    const double read = TimeRead(pristine);
    double strip = 0;
    {
        CProgressDlg progress;
        BenchProgress window(&progress);
        const double t0 = Now();
        StripComments(g_InBuf, g_nFileSize, g_OutBuf, &progress);
        strip = Now() - t0;
    }
    printf("big_read_s=%.3f big_strip_s=%.3f big_rewrite_s=%.3f\n", read, strip, whole - read - strip);
    if (read < 0)
        return 1;

    // Cancels posted at points spread over the read and the strip.
    std::vector<double> latencies;
    int late = 0;
    for (int k = 0; k < cancels; ++k) {
        if (!CopyFileA(pristine, work, FALSE))
            return 1;
        CProgressDlg progress;
        BenchProgress window(&progress);
        progress.SetRange(0, 1);
        CancelPlan plan = {window.CancelButton(), CreateEventA(nullptr, TRUE, FALSE, nullptr),
                           (read + strip) * (k + 0.5) / cancels, 0};
        HANDLE poster = CreateThread(nullptr, 0, PostCancel, &plan, 0, nullptr);
        SetEvent(plan.started);
        const int result = engine.SlimFile(work, &progress);
        const double returned = Now();
        WaitForSingleObject(poster, INFINITE);
        CloseHandle(poster);
        CloseHandle(plan.started);
        if (result < 0)
            latencies.push_back(returned - plan.postedAt);
        else
            ++late; // arrived after the rewrite had begun: the next file would see it
    }
    double worst = 0;
    for (double l : latencies)
        worst = std::max(worst, l);
    printf("cancel_seen=%u cancel_after_rewrite=%d cancel_median_ms=%.1f cancel_max_ms=%.1f\n",
           static_cast<unsigned>(latencies.size()), late, Median(latencies) * 1000, worst * 1000);
    return 0;
}
