// Faults made real by the file system itself: a read-only file that cannot be opened
// for writing (this program runs without root's override of file modes), a file and
// a folder that may not be read, a link that loops back into its tree and one that leads
// out of it.
#include "fault_check.h"
#include "fault_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

size_t IndexOf(const Fixture& fx, const std::string& path) {
    return std::find(fx.paths.begin(), fx.paths.end(), path) - fx.paths.begin();
}

// Case: a read-only file gives -1 and stays as it was, read-only; the walk stops
// there: the files listed before it are slimmed, none after it is touched.
TEST(FaultReadOnly, AReadOnlyFileStopsTheWalkUntouched) {
    FaultRun run;
    Fixture fx;
    for (int i = 0; i < 6; ++i)
        fx.Add(run.dir / ("r" + std::to_string(i) + ".c"), SourceText(30 + i, 400));
    const std::vector<std::string> order = ListingOrder(run.engine, run.dir.Path());
    ASSERT_EQ(order.size(), 6u);
    const std::string readOnly = order[2];
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    fx.Refresh();
    HANDLE probe = CreateFileA(readOnly.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "a read-only file opens for writing here: the test must run without root's override";
    }
    CountCase();
    EXPECT_EQ(run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress), -1);
    for (size_t i = 0; i < order.size(); ++i)
        ExpectOutcome(order[i], fx.before[IndexOf(fx, order[i])],
                      i < 2 ? Outcome::Slimmed : Outcome::Original);
    EXPECT_TRUE(GetFileAttributesA(readOnly.c_str()) & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Case: a target file that its owner may not read: -1, and the walk stops there. The
// fixture script checks afterwards that the file is unchanged.
TEST(FaultUnreadable, AFileThatMayNotBeReadStopsTheWalkUntouched) {
    const std::string root = FixturePath("VELLISK_FAULT_FIXTURES");
    if (root.empty() || !FileExists(root + "\\denied\\denied.c"))
        GTEST_SKIP() << "needs the file the fixture script makes";
    const std::string folder = root + "\\denied";
    const std::string denied = folder + "\\denied.c";
    HANDLE probe =
        CreateFileA(denied.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        GTEST_SKIP() << "the file can be read here: the test must run without root's override";
    }
    FaultRun run;
    CountCase();
    EXPECT_EQ(run.engine.CountTargets(folder.c_str()), 1);
    EXPECT_EQ(run.engine.SlimFile(denied.c_str(), &run.progress), -1);
    EXPECT_EQ(run.engine.SlimFolder(folder.c_str(), &run.progress), -1);
    EXPECT_TRUE(FileExists(denied));
}

// Case: a subfolder that cannot be listed counts 0 and is passed over; its siblings
// are slimmed. The fixture script checks afterwards that the file inside is unchanged.
TEST(FaultUnlistable, ASubfolderThatCannotBeListedIsPassedOver) {
    const std::string root = FixturePath("VELLISK_FAULT_FIXTURES");
    if (root.empty() || !FileExists(root + "\\unlistable\\locked"))
        GTEST_SKIP() << "needs the folders the fixture script makes";
    const std::string folder = root + "\\unlistable";
    FaultRun run;
    if (FileExists(folder + "\\locked\\inside.c"))
        GTEST_SKIP() << "the locked folder can be read here: the test must run without root's override";
    Fixture fx;
    fx.Add(folder + "\\a.c", SourceText(40, 300));
    fx.Add(folder + "\\z.c", SourceText(41, 300));
    CountCase();
    EXPECT_EQ(run.engine.CountTargets(folder.c_str()), 2);
    EXPECT_EQ(run.engine.SlimFolder(folder.c_str(), &run.progress), 0);
    for (size_t i = 0; i < fx.paths.size(); ++i)
        ExpectOutcome(fx.paths[i], fx.before[i], Outcome::Slimmed);
    DeleteFileA(fx.paths[0].c_str());
    DeleteFileA(fx.paths[1].c_str());
}

// Case: a link that loops back into the tree. The walk follows it like a folder until
// the paths no longer fit, then ends; every file it met is slimmed, once or again,
// and a file beside the dropped folder is never touched.
TEST(FaultLinks, ALinkThatLoopsBackIntoTheTreeEnds) {
    const std::string root = FixturePath("VELLISK_FAULT_FIXTURES");
    if (root.empty() || !FileExists(root + "\\loop\\tree\\sub\\up"))
        GTEST_SKIP() << "needs the link the fixture script makes";
    FaultRun run;
    const std::string tree = root + "\\loop\\tree";
    Fixture fx;
    fx.Add(tree + "\\a.c", SourceText(50, 300));
    fx.Add(tree + "\\sub\\b.c", SourceText(51, 300));
    fx.Add(root + "\\loop\\outside.c", SourceText(52, 300));
    CountCase();
    const int count = run.engine.CountTargets(tree.c_str());
    EXPECT_GT(count, 2) << "the link was not followed";
    EXPECT_EQ(run.engine.SlimFolder(tree.c_str(), &run.progress), 0);
    ExpectOutcome(fx.paths[0], fx.before[0], Outcome::Slimmed);
    ExpectOutcome(fx.paths[1], fx.before[1], Outcome::Slimmed);
    ExpectOutcome(fx.paths[2], fx.before[2], Outcome::Original);
    for (const std::string& path : fx.paths)
        DeleteFileA(path.c_str());
}

// Case: a link in the dropped tree that leads to a folder out of it. Only the folder
// attribute decides what is entered, so the walk follows it and slims the files it
// finds there; with the subfolder option off it stays out, as of any folder.
TEST(FaultLinks, ALinkToAFolderOutOfTheTreeIsWalkedLikeAFolder) {
    const std::string root = FixturePath("VELLISK_FAULT_FIXTURES");
    if (root.empty() || !FileExists(root + "\\away\\tree\\far"))
        GTEST_SKIP() << "needs the link the fixture script makes";
    const std::string tree = root + "\\away\\tree";
    for (bool subfolders : {false, true}) {
        FaultRun run;
        run.subFolders.Set(subfolders);
        Fixture fx;
        fx.Add(tree + "\\a.c", SourceText(53, 300));
        fx.Add(root + "\\away\\elsewhere\\far.c", SourceText(54, 300));
        fx.Add(root + "\\away\\beside.c", SourceText(55, 300));
        CountCase();
        EXPECT_EQ(run.engine.CountTargets(tree.c_str()), subfolders ? 2 : 1);
        EXPECT_EQ(run.engine.SlimFolder(tree.c_str(), &run.progress), 0);
        ExpectOutcome(fx.paths[0], fx.before[0], Outcome::Slimmed);
        ExpectOutcome(fx.paths[1], fx.before[1], subfolders ? Outcome::Slimmed : Outcome::Original);
        ExpectOutcome(fx.paths[2], fx.before[2], Outcome::Original);
        for (const std::string& path : fx.paths)
            DeleteFileA(path.c_str());
    }
}

} // namespace
