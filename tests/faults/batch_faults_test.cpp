// The fault cases through the whole batch: the real main dialog takes a shell drop,
// is answered Yes, runs the progress window and reports in its final message.
#include "fault_check.h"
#include "tests/support/small_fs.h"
#include "fault_run.h"
#include "tests/app/batch_driver.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <cstdlib>
#include <random>
#include <string>

namespace {

const char kFinished[] = "Vellisk: finished!";
const char kCanceled[] = "Vellisk: It was canceled.";

std::string FinalBox(const BatchRun& run) {
    return run.boxes.size() == 2 ? run.boxes[1] : "(none)";
}

std::string HelperPath() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, n);
    return path.substr(0, path.rfind('\\') + 1) + "fault_helper.exe";
}

// Case: a file held open by another process stops the batch there: -1, the file and
// every later item untouched, and the batch ends with "It was canceled.".
TEST(FaultBatch, AFileHeldByAnotherProcessEndsTheBatchCanceled) {
    TempDir dir;
    Fixture fx;
    for (const char* name : {"a.c", "held.c", "z.c"})
        fx.Add(dir / name, SourceText(80, 500));
    const std::string event = "vellisk_batch_hold_" + std::to_string(GetCurrentProcessId());
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
    std::string command = "\"" + HelperPath() + "\" hold \"" + fx.paths[1] + "\" " + event;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    HANDLE both[2] = {ready, pi.hProcess};
    ASSERT_EQ(WaitForMultipleObjects(2, both, FALSE, 30000), WAIT_OBJECT_0);

    CMainDlg dlg;
    BatchRun run;
    run.drop = fx.paths;
    CountCase();
    run.Run(dlg);
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(ready);

    EXPECT_EQ(FinalBox(run), kCanceled);
    ExpectOutcome(fx.paths[0], fx.before[0], Outcome::Slimmed);
    ExpectOutcome(fx.paths[1], fx.before[1], Outcome::Original);
    ExpectOutcome(fx.paths[2], fx.before[2], Outcome::Original);
}

// Case: a rewrite that fails midway on a full file system: the file is restored,
// the batch ends with "It was canceled." and the item after it is untouched.
TEST(FaultBatch, AWriteThatFailsMidwayEndsTheBatchCanceled) {
    const std::string smallFs = SmallFsRoot();
    if (smallFs.empty())
        GTEST_SKIP() << "needs the small file system that the test fixture mounts as root";
    TempDir dir(smallFs);
    Fixture fx;
    fx.Add(dir / "a.c", SourceText(81, 500));
    fx.Add(dir / "large.c", LargeSource("/* comment */int a;\r\n", 2 * 1024 * 1024, "int z; // end\r\n"));
    fx.Add(dir / "z.c", SourceText(82, 500));
    FillAllBut(smallFs, 0);

    CMainDlg dlg;
    BatchRun run;
    run.drop = fx.paths;
    CountCase();
    run.Run(dlg);
    RemoveFiller(smallFs);
    EXPECT_EQ(FinalBox(run), kCanceled);
    ExpectStoppedAtAFailedRewrite(fx.paths, fx, fx.paths[1]);
}

// A shell drop as Explorer makes it: wide paths.
HDROP MakeWideDrop(const std::vector<std::wstring>& paths) {
    size_t chars = 1;
    for (const std::wstring& p : paths)
        chars += p.size() + 1;
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    wchar_t* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const std::wstring& p : paths) {
        wmemcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

// Runs the main dialog, drops the paths on it, says Yes, and returns the final message.
std::string RunWideDrop(const std::vector<std::wstring>& paths) {
    CMainDlg dlg;
    CbtWatch watch;
    std::vector<std::string> boxes;
    bool dropped = false;
    watch.onActivate = [&](HWND window) {
        if (window == dlg.m_hWnd && !dropped) {
            dropped = true;
            PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeWideDrop(paths)), 0);
        } else if (IsMessageBox(window)) {
            boxes.push_back(WindowText(window) + ": " + MessageBoxText(window));
            PressButton(window, boxes.size() == 1 ? IDYES : IDOK);
            if (boxes.size() > 1)
                PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        }
    };
    dlg.DoModal(nullptr, 0);
    return boxes.size() == 2 ? boxes[1] : "(none)";
}

// Case: dropped files whose names the ANSI code page cannot hold. The drop hands
// over wide paths; a narrow path made from one by best fit ("cafe.c" for "café.c"
// under code page 932) names another file. The dropped file must be slimmed, or the
// batch must not end "finished!" with it left; the namesake is never slimmed for it.
TEST(FaultBatch, DroppedNamesOutsideTheCodePage) {
    const wchar_t* const names[] = {L"caf\u00e9.c", L"\u00fcber.c", L"\u65e5\u672c.c", L"\ud55c\uad6d.c"};
    printf("ANSI code page %u\n", GetACP());
    for (const wchar_t* name : names) {
        TempDir dir;
        const std::wstring wide = WidePath(dir.Path()) + L"\\" + name;
        const std::string content = "int a; /* dropped */ // name\r\n";
        ASSERT_TRUE(WriteWide(wide, content));
        char fit[MAX_PATH] = {};
        WideCharToMultiByte(CP_ACP, 0, name, -1, fit, MAX_PATH, nullptr, nullptr);
        const std::string decoy = dir / fit;
        const bool haveDecoy = std::string(fit).find('?') == std::string::npos && !FileExists(decoy);
        // The namesake sits beside it, not dropped: it must not be touched.
        if (haveDecoy)
            WriteBytes(decoy, "int decoy; // the namesake\r\n");
        const FileState decoyBefore = haveDecoy ? Snapshot(decoy) : FileState();

        CountCase();
        // Dropped by its long wide path, without the \\?\ prefix, as Explorer does.
        const std::string final = RunWideDrop({wide.substr(4)});
        ++Figures().filesChecked;
        const std::string now = ReadBytes(wide);
        const bool slimmed = now == Slimmed(content);
        if (!slimmed && now != content)
            ++Figures().lost;
        EXPECT_TRUE(slimmed || now == content);
        if (final == kFinished && !slimmed)
            CountSilentFailure(std::string("a dropped file was left while the batch said finished: ") + fit);
        if (haveDecoy) {
            ++Figures().filesChecked;
            const Outcome got = Classify(decoy, decoyBefore, true);
            if (got != Outcome::Original) {
                ++Figures().lost;
                ADD_FAILURE() << decoy << " was " << OutcomeName(got) << " in place of the dropped file";
            }
        }
    }
}

struct ClickLater {
    HWND button;
    LONGLONG dueTicks;
};

DWORD WINAPI ClickCancel(void* context) {
    const ClickLater* at = static_cast<const ClickLater*>(context);
    LARGE_INTEGER now;
    do {
        QueryPerformanceCounter(&now);
    } while (now.QuadPart < at->dueTicks);
    PostMessageA(at->button, BM_CLICK, 0, 0);
    return 0;
}

// Case: the Cancel button clicked at random moments of a batch over a few hundred
// files (the engine's own 200 trials set the flag at any poll; these go through the
// real window and its button): every file is its original or exactly its slimmed form, the batch stops at
// once (in the walk's order no file after the first one left is slimmed), and the
// final message says which way it ended.
TEST(FaultBatch, CancelClickedAtRandomMoments) {
    const unsigned kSeed = 11;
    const int kTrials = 50;
    std::mt19937 rng(kSeed);
    TempDir dir;
    Fixture fx;
    for (const char* sub : {"m", "n"})
        MakeFolder(dir / sub);
    for (int i = 0; i < 200; ++i)
        fx.Add(dir / (std::string(i % 2 ? "m" : "n") + "\\b" + std::to_string(i) + ".c"),
               SourceText(300 + i, 200 + (i * 3001) % 8000));
    CSlimEngine lister;
    std::vector<size_t> walkOrder;
    for (const std::string& folder : ListingOrder(lister, dir.Path()))
        for (const std::string& file : ListingOrder(lister, folder))
            for (size_t i = 0; i < fx.paths.size(); ++i)
                if (fx.paths[i] == file)
                    walkOrder.push_back(i);
    ASSERT_EQ(walkOrder.size(), fx.paths.size());
    int cancelled = 0;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<bool> changed(fx.paths.size(), false);
    LONGLONG full = frequency.QuadPart; // a second, until a whole run has been timed
    for (int trial = 0; trial <= kTrials; ++trial) {
        for (size_t i = 0; i < fx.paths.size(); ++i) {
            if (!changed[i])
                continue;
            WriteBytes(fx.paths[i], fx.before[i].bytes);
            fx.before[i] = Snapshot(fx.paths[i]);
        }
        CMainDlg dlg;
        BatchRun run;
        run.drop = {dir.Path()};
        HANDLE thread = nullptr;
        ClickLater at = {};
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        // Trial 0 runs whole, to time a batch.
        if (trial > 0) {
            run.onCaption = [&](const std::string&, HWND progress) {
                if (thread)
                    return;
                QueryPerformanceCounter(&start);
                at.button = GetDlgItem(progress, IDCANCEL);
                at.dueTicks = start.QuadPart + static_cast<LONGLONG>(rng() % 1100) * full / 1000;
                thread = CreateThread(nullptr, 0, &ClickCancel, &at, 0, nullptr);
            };
        }
        CountCase();
        run.Run(dlg);
        QueryPerformanceCounter(&end);
        if (thread) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        } else {
            full = end.QuadPart - start.QuadPart;
        }
        int original = 0;
        for (size_t i : walkOrder) {
            const Outcome got = ExpectSound(fx.paths[i], fx.before[i]);
            changed[i] = got != Outcome::Original;
            const bool same = Slimmed(fx.before[i].bytes) == fx.before[i].bytes;
            if (got == Outcome::Slimmed && !same) {
                EXPECT_EQ(original, 0)
                    << "trial " << trial << ": " << fx.paths[i] << " slimmed after the batch stopped";
            }
            original += got == Outcome::Original && !same;
        }
        const std::string final = FinalBox(run);
        EXPECT_TRUE(final == kFinished || final == kCanceled) << final;
        cancelled += final == kCanceled;
        if (final == kFinished && original > 0)
            CountSilentFailure("trial " + std::to_string(trial) + ": finished with " +
                               std::to_string(original) + " files left");
    }
    printf("batch cancel trials: %d, cancelled %d, finished before the click %d (seed %u), a whole batch "
           "%lld ms\n",
           kTrials, cancelled, kTrials - cancelled, kSeed, full * 1000 / frequency.QuadPart);
}

} // namespace
