// A walk cancelled at random moments: the flag is set from another thread after a
// seeded random delay, as a click on Cancel would set it, whatever the engine is
// doing at that moment.
#include "fault_check.h"
#include "fault_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

struct CancelAt {
    CProgressDlg* progress;
    LONGLONG dueTicks;
};

DWORD WINAPI CancelLater(void* context) {
    const CancelAt* at = static_cast<const CancelAt*>(context);
    LARGE_INTEGER now;
    // A busy wait: Sleep's steps are too coarse for moments inside one file.
    do {
        QueryPerformanceCounter(&now);
    } while (now.QuadPart < at->dueTicks);
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&at->progress->m_bCanceled), 1);
    return 0;
}

// Case: 200 cancels at random moments over a tree of a few hundred files, seen at
// any poll of the engine (the batch's own trials click the real button, which the
// engine sees only when it pumps messages). Every file
// is its original or exactly its slimmed form; the result is -1 unless the walk had
// finished; and the walk stops at once: in the walk's order, no file after the first
// one left as it was is slimmed.
TEST(FaultCancel, CancelledAtRandomMomentsEveryFileIsWholeOrSlimmed) {
    const unsigned kSeed = 6;
    const int kTrials = 200;
    std::mt19937 rng(kSeed);
    FaultRun run;
    Fixture fx;
    for (const char* sub : {"p", "q", "r", "s"})
        MakeFolder(run.dir / sub);
    for (int i = 0; i < 200; ++i) {
        const std::string sub = std::string(1, "pqrs"[i % 4]);
        fx.Add(run.dir / (sub + "\\c" + std::to_string(i) + ".c"),
               SourceText(200 + i, 200 + (i * 4099) % 20000));
    }
    // The walk's order: folders in listing order, each one's files in theirs.
    std::vector<size_t> walkOrder;
    for (const std::string& folder : ListingOrder(run.engine, run.dir.Path()))
        for (const std::string& file : ListingOrder(run.engine, folder))
            for (size_t i = 0; i < fx.paths.size(); ++i)
                if (fx.paths[i] == file)
                    walkOrder.push_back(i);
    ASSERT_EQ(walkOrder.size(), fx.paths.size());

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    EXPECT_EQ(run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress), 0);
    QueryPerformanceCounter(&end);
    const LONGLONG full = end.QuadPart - start.QuadPart;
    for (size_t i = 0; i < fx.paths.size(); ++i)
        ExpectOutcome(fx.paths[i], fx.before[i], Outcome::Slimmed);

    // Only the files a trial slimmed are put back for the next one.
    std::vector<bool> changed(fx.paths.size(), true);
    int cancelled = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        for (size_t i = 0; i < fx.paths.size(); ++i) {
            if (!changed[i])
                continue;
            WriteBytes(fx.paths[i], fx.before[i].bytes);
            fx.before[i] = Snapshot(fx.paths[i]);
        }
        run.progress.m_bCanceled = 0;
        CountCase();
        QueryPerformanceCounter(&start);
        // Up to a little past a whole run, so that some walks finish first.
        CancelAt at = {&run.progress, start.QuadPart + static_cast<LONGLONG>(rng() % 1100) * full / 1000};
        HANDLE thread = CreateThread(nullptr, 0, &CancelLater, &at, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        const int result = run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        cancelled += result < 0;

        bool stopped = false;
        size_t slimmedCount = 0;
        for (size_t i : walkOrder) {
            const Outcome got = ExpectSound(fx.paths[i], fx.before[i]);
            changed[i] = got != Outcome::Original;
            const bool same = Slimmed(fx.before[i].bytes) == fx.before[i].bytes;
            if (got == Outcome::Slimmed && !same) {
                ++slimmedCount;
                EXPECT_FALSE(stopped)
                    << "trial " << trial << ": " << fx.paths[i] << " slimmed after the walk stopped";
            } else if (got == Outcome::Original && !same) {
                stopped = true;
            }
        }
        if (result == 0 && stopped)
            CountSilentFailure("trial " + std::to_string(trial) + ": the walk reported done with files left");
    }
    printf("cancel trials: %d, cancelled %d, finished before the cancel %d (seed %u)\n", kTrials, cancelled,
           kTrials - cancelled, kSeed);
}

} // namespace
