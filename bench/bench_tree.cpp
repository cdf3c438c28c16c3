// Files per second for a tree slimmed by the real SlimFolder with a progress window,
// next to a bare loop in the same process that opens, reads and rewrites the same
// target files unchanged: what the file system alone costs.
//
// bench_tree.exe TREE [breakdown]   (TREE a fresh copy: it is slimmed)
#include "bench_util.h"

#include "engine/slim_buffers.h"
#include "engine/slim_engine.h"
#include "progress/progress_dlg.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The file system's part of slimming one file, through the same kind of handle.
bool ReadAndRewrite(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    DWORD got = 0, put = 0;
    LARGE_INTEGER zero = {};
    const bool ok = GetFileSizeEx(file, &size) && size.QuadPart < BUF_SIZE &&
                    ReadFile(file, g_InBuf, static_cast<DWORD>(size.QuadPart), &got, nullptr) &&
                    got == size.QuadPart && SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) &&
                    WriteFile(file, g_InBuf, got, &put, nullptr) && put == got && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

// Depth first, as the engine walks; the count of target files rewritten, -1 on a failure.
int BareWalk(CSlimEngine& names, const std::string& folder, std::vector<std::string>* paths) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        if (found.cFileName[0] == '.')
            continue;
        const std::string path = folder + "\\" + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const int below = BareWalk(names, path, paths);
            if (below < 0)
                count = -1;
            else if (count >= 0)
                count += below;
        } else if (names.IsTargetFile(path.c_str()) == 1) {
            paths->push_back(path);
            if (!ReadAndRewrite(path.c_str()))
                count = -1;
            else if (count >= 0)
                ++count;
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return count;
}

// Where a slimmed file's time goes, over the now slimmed tree (whose files no
// longer shrink): the second look-up of each entry, SlimFile without a record and
// with the record and its window, and the window calls that SlimFile makes.
void Breakdown(CSlimEngine& engine, CProgressDlg& progress, const std::vector<std::string>& paths,
               double bareSeconds) {
    const double per = 1e6 / paths.size();
    double t = Now();
    for (const std::string& p : paths)
        engine.IsFolder(p.c_str());
    printf("us_isfolder=%.0f\n", (Now() - t) * per);
    t = Now();
    for (const std::string& p : paths)
        engine.SlimFile(p.c_str(), nullptr);
    printf("us_slimfile_no_record=%.0f\n", (Now() - t) * per);
    t = Now();
    for (const std::string& p : paths)
        engine.SlimFile(p.c_str(), &progress);
    printf("us_slimfile_window=%.0f\n", (Now() - t) * per);
    t = Now();
    for (const std::string& p : paths)
        progress.SetCaption(p.c_str() + p.rfind('\\') + 1);
    printf("us_setcaption=%.0f\n", (Now() - t) * per);
    t = Now();
    for (size_t i = 0; i < paths.size(); ++i)
        progress.StepIt();
    printf("us_stepit=%.0f\n", (Now() - t) * per);
    HWND bar = GetDlgItem(progress.m_hDlg, IDC_PROGRESS);
    t = Now();
    for (size_t i = 0; i < paths.size(); ++i)
        SendMessageA(bar, PBM_STEPIT, 0, 0);
    printf("us_pbm_stepit=%.0f\n", (Now() - t) * per);
    t = Now();
    for (size_t i = 0; i < paths.size(); ++i)
        progress.SetPercent(static_cast<int>(i));
    printf("us_setpercent=%.0f\n", (Now() - t) * per);
    t = Now();
    MSG msg;
    for (size_t i = 0; i < paths.size(); ++i)
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    printf("us_peekmessage=%.0f\n", (Now() - t) * per);
    printf("us_bare_loop=%.0f\n", bareSeconds * per);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_tree TREE\n");
        return 2;
    }
    const std::string tree = argv[1];
    BenchOptions options;
    CSlimEngine engine;
    engine.m_hChkKeepTime = options.KeepTime();
    engine.m_hChkSubFolder = options.SubFolders();
    CProgressDlg progress;
    BenchProgress window(&progress);
    // What the process holds with its windows up, before any file is read: the tree's
    // own share of the peak is what it adds to this.
    const size_t atStart = WorkingSet();
    const size_t peakAtStart = PeakWorkingSet();

    const double b0 = Now();
    std::vector<std::string> paths;
    const int bare = BareWalk(engine, tree, &paths);
    const double b1 = Now();

    const double c0 = Now();
    const int targets = engine.CountTargets(tree.c_str());
    const double c1 = Now();

    progress.SetRange(0, targets);
    progress.SetStep(1);
    const double s0 = Now();
    const int result = engine.SlimFolder(tree.c_str(), &progress);
    const double s1 = Now();
    // The last steps reach the bar at its next paint.
    progress.m_view.Show();
    const int stepped =
        static_cast<int>(SendMessageA(GetDlgItem(progress.m_hDlg, IDC_PROGRESS), PBM_GETPOS, 0, 0));

    printf("bare_files=%d bare_s=%.3f bare_fps=%.1f\n", bare, b1 - b0, bare / (b1 - b0));
    printf("count_targets=%d count_s=%.3f\n", targets, c1 - c0);
    printf("slim_result=%d slim_stepped=%d slim_s=%.3f slim_fps=%.1f\n", result, stepped, s1 - s0,
           targets / (s1 - s0));
    if (argc > 2 && strcmp(argv[2], "breakdown") == 0)
        Breakdown(engine, progress, paths, b1 - b0);
    printf("ws_start_mib=%.1f peak_ws_start_mib=%.1f peak_ws_mib=%.1f\n", Mebibytes(atStart),
           Mebibytes(peakAtStart), Mebibytes(PeakWorkingSet()));
    return result == 0 && bare == targets ? 0 : 1;
}
