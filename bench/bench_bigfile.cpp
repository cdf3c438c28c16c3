// One 100 MiB file slimmed by the real SlimFile with a progress window: its time, its
// phases and the peak working set after it; then cancels posted to the window's Cancel
// button at points spread over its read and strip, and how long SlimFile took to give up.
//
// bench_bigfile.exe PRISTINE WORK CANCELS   (WORK is overwritten from PRISTINE)
#include "bench_util.h"

#include "engine/slim_buffers.h"
#include "engine/slim_engine.h"
#include "engine/strip_comments.h"
#include "progress/progress_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The file's bytes into the engine's input buffer, as SlimFile reads them. Seconds.
double TimeRead(const char* path) {
    const double t0 = Now();
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    g_nFileSize = static_cast<int>(GetFileSize(file, nullptr));
    ReadFile(file, g_InBuf, static_cast<DWORD>(g_nFileSize), &got, nullptr);
    CloseHandle(file);
    g_InBuf[g_nFileSize] = 0;
    return Now() - t0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: bench_bigfile PRISTINE WORK CANCELS\n");
        return 2;
    }
    const char* pristine = argv[1];
    const char* work = argv[2];
    const int cancels = atoi(argv[3]);

    BenchOptions options;
    CSlimEngine engine;
    engine.m_hChkKeepTime = options.KeepTime();
    engine.m_hChkSubFolder = options.SubFolders();
    size_t peakAtStart = 0;
    if (!CopyFileA(pristine, work, FALSE))
        return 1;
    double whole = 0;
    {
        CProgressDlg progress;
        BenchProgress window(&progress);
        progress.SetRange(0, 1);
        // What the process holds with its windows up, before the file is read.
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
    printf("big_slim_s=%.3f peak_ws_start_mib=%.1f peak_ws_mib=%.1f\n", whole, Mebibytes(peakAtStart),
           Mebibytes(peakAfter));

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
