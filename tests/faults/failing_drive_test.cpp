// A drive that fails a rewrite midway, and then fails or takes the restore, made real:
// a small file system of the tests' own (tests/support/failing_fs.py) fails the
// writes to one file on cue.
#include "fault_check.h"
#include "fault_run.h"
#include "tests/app/batch_driver.h"
#include "tests/support/small_fs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char kCanceled[] = "Vellisk: It was canceled.";

// The mount's Windows path, or empty where it could not be mounted.
std::string FailingFsRoot() {
    const char* root = getenv("VELLISK_FAILING_FS");
    if (!root || !FileExists(std::string(root) + "\\.failing-fs"))
        return {};
    return root;
}

// From here on the file system fails the writes to path (inside root) as the cue
// says: the first that reaches past offset, which reports a short count or an error
// as how says, and then the writes after it as then says.
void SetCue(const std::string& root, const std::string& path, size_t offset, const char* how,
            const char* then) {
    std::string name = path.substr(root.size());
    for (char& c : name)
        c = c == '\\' ? '/' : c;
    WriteBytes(root + ".control", name + " " + std::to_string(offset) + " " + how + " " + then + "\n");
}

void ClearCue(const std::string& root) {
    WriteBytes(root + ".control", "");
}

// What the file system did after the failure it was cued for.
struct CueState {
    int tripped = -1, failedAfter = -1, acceptedAfter = -1;
};

CueState ReadCue(const std::string& root) {
    CueState s;
    const std::string text = ReadBytes(root + ".status");
    sscanf(text.c_str(), "tripped %d failed-after %d accepted-after %d", &s.tripped, &s.failedAfter,
           &s.acceptedAfter);
    return s;
}

// Puts the file's times in the past, so that a write that moves its last-write
// time is seen, whatever the clock's step.
void AgeFile(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    SYSTEMTIME st = {2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ASSERT_TRUE(SetFileTime(file, &ft, &ft, &ft));
    CloseHandle(file);
}

// Large enough for several restore pieces of 64 KiB, and a comment on every line,
// so that the slimmed text differs from the original all along the file.
std::string Target() {
    return LargeSource("/* head */int a;\r\n", 400 * 1024, "int z; // end\r\n");
}

struct Cued {
    const char* how;
    const char* then;
    size_t offset;
    Outcome expected;
    // What the file system saw after the failure: writes failed, at least one taken.
    int failedAfter;
    bool someAccepted;
};

// Case: a write that fails past an offset, through the real SlimFile. The restore
// taken at once, or at the retry of a piece that failed once, gives the file back
// its bytes and times; a restore that fails on every try leaves a file that is
// neither, with the failed write's time. Either way SlimFile says -1.
TEST(FaultFailingDrive, AFailedWriteIsRestoredOrShowsThatTheFileChanged) {
    const std::string root = FailingFsRoot();
    if (root.empty())
        GTEST_SKIP() << "needs the failing file system that the test fixture mounts (/dev/fuse, root, "
                        "python3-fusepy from script/bootstrap)";
    const Cued cases[] = {
        {"short", "accept", 1, Outcome::Original, 0, true},
        {"short", "accept", 65536, Outcome::Original, 0, true},
        {"short", "accept", 300000, Outcome::Original, 0, true},
        {"eio", "accept", 100000, Outcome::Original, 0, true},
        {"short", "fail-once", 200000, Outcome::Original, 1, true},
        // The reported range in pieces of 64 KiB, each tried three times.
        {"short", "fail", 1, Outcome::RestoreIncomplete, 3, false},
        {"short", "fail", 300000, Outcome::RestoreIncomplete, 15, false},
        // A write that fails outright is taken to have reached the whole file: each piece
        // it never reached fails once and then reads back as it was.
        {"eio", "fail", 100000, Outcome::RestoreIncomplete, 11, false},
    };
    for (const Cued& c : cases) {
        SCOPED_TRACE(std::string(c.then) + " after a failure (" + c.how + ") at " + std::to_string(c.offset));
        FaultRun run;
        TempDir dir(root);
        Fixture fx;
        const std::string path = dir / "large.c";
        fx.Add(path, Target());
        AgeFile(path);
        fx.Refresh();
        SetCue(root, path, c.offset, c.how, c.then);
        CountCase();
        EXPECT_EQ(run.engine.SlimFile(path.c_str(), &run.progress), -1);
        const CueState cue = ReadCue(root);
        ClearCue(root);
        EXPECT_EQ(cue.tripped, 1);
        EXPECT_EQ(cue.failedAfter, c.failedAfter);
        EXPECT_EQ(cue.acceptedAfter > 0, c.someAccepted);
        ExpectOutcome(path, fx.before[0], c.expected);
        if (c.expected == Outcome::RestoreIncomplete) {
            const FileState now = Snapshot(path);
            EXPECT_EQ(CompareFileTime(&now.written, &fx.before[0].written), 1);
        }
    }
}

// Case: the same through the whole batch, with a file before the failing one and one
// after it: the first is slimmed, the one after is untouched, bytes and times, and
// the batch ends "It was canceled.", whether the restore took or failed.
TEST(FaultFailingDrive, AFailedWriteEndsTheBatchCanceledWithNoLaterFileTouched) {
    const std::string root = FailingFsRoot();
    if (root.empty())
        GTEST_SKIP() << "needs the failing file system that the test fixture mounts (/dev/fuse, root, "
                        "python3-fusepy from script/bootstrap)";
    for (const char* then : {"accept", "fail"}) {
        SCOPED_TRACE(then);
        TempDir dir(root);
        Fixture fx;
        fx.Add(dir / "a.c", SourceText(91, 500));
        fx.Add(dir / "large.c", Target());
        fx.Add(dir / "z.c", SourceText(92, 500));
        for (const std::string& path : fx.paths)
            AgeFile(path);
        fx.Refresh();
        SetCue(root, fx.paths[1], 200000, "short", then);

        CMainDlg dlg;
        BatchRun run;
        run.drop = fx.paths;
        CountCase();
        run.Run(dlg);
        ClearCue(root);
        ASSERT_EQ(run.boxes.size(), 2u);
        EXPECT_EQ(run.boxes[1], kCanceled);
        ExpectOutcome(fx.paths[0], fx.before[0], Outcome::Slimmed);
        const bool restores = std::string(then) == "accept";
        ExpectOutcome(fx.paths[1], fx.before[1], restores ? Outcome::Original : Outcome::RestoreIncomplete);
        ExpectOutcome(fx.paths[2], fx.before[2], Outcome::Original);
    }
}

} // namespace
