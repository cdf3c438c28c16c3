// Faults that come from another process: a file held open by another program, and
// the slimming process itself killed at random moments.
#include "fault_check.h"
#include "fault_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace {

std::string HelperPath() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, n);
    return path.substr(0, path.rfind('\\') + 1) + "fault_helper.exe";
}

// A helper process, ended when the object goes.
class Helper {
public:
    Helper(const std::string& mode, const std::string& path) {
        static int serial = 0;
        const std::string event =
            "vellisk_fault_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(serial++);
        m_ready = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
        std::string command = "\"" + HelperPath() + "\" " + mode + " \"" + path + "\" " + event;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &m_process)) {
            ADD_FAILURE() << "cannot start " << command << ": " << GetLastError();
            return;
        }
        CloseHandle(m_process.hThread);
        HANDLE both[2] = {m_ready, m_process.hProcess};
        if (WaitForMultipleObjects(2, both, FALSE, 30000) != WAIT_OBJECT_0)
            ADD_FAILURE() << "the helper did not get ready: " << command;
    }
    ~Helper() {
        if (m_process.hProcess) {
            Kill();
            CloseHandle(m_process.hProcess);
        }
        CloseHandle(m_ready);
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    void Kill() {
        TerminateProcess(m_process.hProcess, 99);
        WaitForSingleObject(m_process.hProcess, 30000);
    }
    // The exit code once ended within the time, else STILL_ACTIVE.
    DWORD Wait(DWORD ms) {
        WaitForSingleObject(m_process.hProcess, ms);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

private:
    HANDLE m_ready = nullptr;
    PROCESS_INFORMATION m_process = {};
};

// Case: a file held open by another process without write sharing: -1, untouched,
// and the walk stops there.
TEST(FaultSharing, AFileHeldByAnotherProcessStopsTheWalkUntouched) {
    FaultRun run;
    Fixture fx;
    for (int i = 0; i < 6; ++i)
        fx.Add(run.dir / ("s" + std::to_string(i) + ".c"), SourceText(60 + i, 400));
    const std::vector<std::string> order = ListingOrder(run.engine, run.dir.Path());
    ASSERT_EQ(order.size(), 6u);
    Helper holder("hold", order[3]);
    CountCase();
    EXPECT_EQ(run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress), -1);
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t k = std::find(fx.paths.begin(), fx.paths.end(), order[i]) - fx.paths.begin();
        ExpectOutcome(order[i], fx.before[k], i < 3 ? Outcome::Slimmed : Outcome::Original);
    }
}

// Where a kill inside the rewrite can leave a file that is neither its original nor
// its slimmed form.
enum class KillShape { Other, Padded, InsideWrite, Torn };

// The slimmed text with the blanks that pad it to the original's length: what the
// one write puts in the file before the cut.
std::string PaddedForm(const std::string& slimmed, const std::string& original) {
    return slimmed + std::string(original.size() - slimmed.size(), ' ');
}

KillShape ShapeOf(const std::string& now, const std::string& original, const std::string& slimmed) {
    if (now.size() != original.size())
        return KillShape::Other;
    const std::string padded = PaddedForm(slimmed, original);
    if (now == padded)
        return KillShape::Padded;
    // The unpadded write's moment: the slimmed text, then the original's last bytes.
    // A write ended early at a page would leave the same where the text ends at one.
    if (slimmed.size() % 4096 != 0 && now.compare(0, slimmed.size(), slimmed) == 0 &&
        now.compare(slimmed.size(), std::string::npos, original, slimmed.size(), std::string::npos) == 0)
        return KillShape::Torn;
    // A write ended early: the padded text up to some point, the original from there.
    size_t split = 0;
    while (split < now.size() && now[split] == padded[split])
        ++split;
    // Written in pages: the original may resume a little before the first mismatch.
    for (size_t from = split > 4096 ? split - 4096 : 0; from <= split; ++from)
        if (now.compare(from, std::string::npos, original, from, std::string::npos) == 0)
            return KillShape::InsideWrite;
    return KillShape::Other;
}

// Case: the slimming process killed at random moments: every file is its original,
// its slimmed form, or its slimmed form padded with blanks not yet cut (which reads
// as the slimmed one). A file cut inside the write is counted apart: only a Linux
// kill ends a write early.
TEST(FaultKill, KilledAtRandomMomentsLeavesEveryFileWholeOrSlimmed) {
    const unsigned kSeed = 20261222;
    const int kTrials = 50;
    std::mt19937 rng(kSeed);
    FaultRun run;
    Fixture fx;
    for (const char* sub : {"a", "b", "c"})
        MakeFolder(run.dir / sub);
    for (int i = 0; i < 150; ++i) {
        const std::string sub = i % 3 == 0 ? "a" : i % 3 == 1 ? "b" : "c";
        // Sizes up to a few hundred KiB, so that the writes take long enough to be hit.
        fx.Add(run.dir / (sub + "\\k" + std::to_string(i) + ".c"),
               SourceText(100 + i, 1000 + (i * 7919) % 300000));
    }
    std::vector<std::string> slimmed;
    for (const FileState& s : fx.before)
        slimmed.push_back(Slimmed(s.bytes));

    // One whole run first: how long a run takes, and that it finishes.
    DWORD full = 0;
    {
        const DWORD start = GetTickCount();
        Helper helper("slim", run.dir.Path());
        EXPECT_EQ(helper.Wait(120000), 0u);
        full = GetTickCount() - start;
        for (size_t i = 0; i < fx.paths.size(); ++i)
            ExpectOutcome(fx.paths[i], fx.before[i], Outcome::Slimmed);
    }
    int torn = 0, padded = 0, inside = 0, finished = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        for (size_t i = 0; i < fx.paths.size(); ++i)
            if (Snapshot(fx.paths[i]).bytes != fx.before[i].bytes)
                WriteBytes(fx.paths[i], fx.before[i].bytes);
        fx.Refresh();
        const DWORD delay = static_cast<DWORD>(rng() % (full + 1));
        CountCase();
        {
            Helper helper("slim", run.dir.Path());
            if (helper.Wait(delay) == STILL_ACTIVE)
                helper.Kill();
            else
                ++finished;
        }
        for (size_t i = 0; i < fx.paths.size(); ++i) {
            ++Figures().filesChecked;
            const Outcome got = Classify(fx.paths[i], fx.before[i], true);
            if (got == Outcome::Original || got == Outcome::Slimmed)
                continue;
            // A slimmed file killed before its times were put back is whole, not torn.
            const std::string now = Snapshot(fx.paths[i]).bytes;
            if (now == slimmed[i] || now == fx.before[i].bytes)
                continue;
            const KillShape shape = ShapeOf(now, fx.before[i].bytes, slimmed[i]);
            printf("trial %d (seed %u, killed after %lu ms): %s %s\n", trial, kSeed,
                   static_cast<unsigned long>(delay), fx.paths[i].c_str(),
                   shape == KillShape::Padded        ? "slimmed, padding not yet cut"
                   : shape == KillShape::InsideWrite ? "cut inside the write (Linux only)"
                   : shape == KillShape::Torn        ? "torn between the write and the cut"
                                                     : "damaged outside the rewrite");
            if (shape == KillShape::Padded) {
                ++padded;
                ++Figures().paddedByKill;
                continue;
            }
            if (shape == KillShape::InsideWrite) {
                ++inside;
                ++Figures().cutInsideWrite;
                continue;
            }
            if (shape == KillShape::Torn) {
                ++torn;
                ++Figures().tornByKill;
                ADD_FAILURE() << fx.paths[i] << ": the original's tail after the slimmed text";
                continue;
            }
            ++Figures().lost;
            ADD_FAILURE() << fx.paths[i] << ": damaged outside the rewrite, " << OutcomeName(got);
        }
    }
    printf("kill trials: %d, runs that finished before the kill %d, files torn between the write and the "
           "cut %d, slimmed with padding not yet cut %d, cut inside the write (Linux only) %d, a whole run "
           "%lu ms\n",
           kTrials, finished, torn, padded, inside, static_cast<unsigned long>(full));
}

} // namespace
