#include "batch_driver.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const char kAsk[] = "Vellisk: Are you sure to slim your files?";
const char kFinished[] = "Vellisk: finished!";
const char kCanceled[] = "Vellisk: It was canceled.";

class DropBatch : public testing::Test {
protected:
    // The test framework builds a new fixture for each test, so no dialog state or file carries
    // over from one test to the next.
    CMainDlg m_dlg;
    TempDir m_dir;
};

TEST_F(DropBatch, NoLeavesEverythingUntouchedAndShowsNoProgress) {
    MakeFolder(m_dir / "f");
    WriteBytes(m_dir / "f\\a.c", kSource);
    WriteBytes(m_dir / "b.cpp", kSource);
    BatchRun run;
    run.answer = IDNO;
    run.drop = {m_dir / "f", m_dir / "b.cpp"};
    run.Run(m_dlg);
    EXPECT_EQ(run.result, IDCANCEL);
    // A single box means that refusing ends the matter: neither the finished nor the canceled text
    // follows.
    EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk}));
    EXPECT_FALSE(run.progressShown);
    EXPECT_EQ(ReadBytes(m_dir / "f\\a.c"), kSource);
    EXPECT_EQ(ReadBytes(m_dir / "b.cpp"), kSource);
}

// The range is the number of target files, not of dropped paths: z.cpp gives 1, the folder gives 2
// (x.c and deep\y.h) and w.C gives 1, so 4. The .txt and .md files add nothing, whether dropped
// directly or found in a folder. The name w.C shows that the extension's case does not matter.
TEST_F(DropBatch, FoldersAndFilesAreSlimmedInDropOrderWithTheRangeTheirCount) {
    MakeFolder(m_dir / "one");
    MakeFolder(m_dir / "one\\deep");
    WriteBytes(m_dir / "one\\x.c", kSource);
    WriteBytes(m_dir / "one\\deep\\y.h", kSource);
    WriteBytes(m_dir / "one\\notes.txt", kSource);
    WriteBytes(m_dir / "z.cpp", kSource);
    WriteBytes(m_dir / "readme.md", kSource);
    WriteBytes(m_dir / "w.C", kSource);
    BatchRun run;
    run.drop = {m_dir / "z.cpp", m_dir / "one", m_dir / "readme.md", m_dir / "w.C"};
    run.Run(m_dlg);
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk, kFinished}));
    EXPECT_EQ(run.rangeLow, 0);
    EXPECT_EQ(run.rangeHigh, 4);
    // "Now Updating..." is set before the window exists; then each target's name.
    ASSERT_EQ(run.captions.size(), 4u);
    // Only the two ends are pinned, because the order of the two files inside the folder depends
    // on how the file system lists them.
    EXPECT_EQ(run.captions.front(), "z.cpp");
    EXPECT_EQ(run.captions.back(), "w.C");
    for (const char* slimmed : {"z.cpp", "one\\x.c", "one\\deep\\y.h", "w.C"})
        EXPECT_EQ(ReadBytes(m_dir / slimmed), kSlimmed) << slimmed;
    for (const char* untouched : {"one\\notes.txt", "readme.md"})
        EXPECT_EQ(ReadBytes(m_dir / untouched), kSource) << untouched;
    EXPECT_TRUE(run.mainDisabledWhileProgress) << run.whereMainWasEnabled;
    EXPECT_TRUE(run.mainEnabledWhenProgressWent);
    EXPECT_TRUE(run.propertyGoneWhenProgressWent);
    EXPECT_TRUE(run.progressGoneAtFinal);
    EXPECT_TRUE(run.mainEnabledWhenProgressWent);
}

// Every entry under a folder, by its path below it, with the bytes of each file.
void ListTree(const std::string& root, const std::string& below, std::map<std::string, std::string>& tree) {
    // The prefix below is either empty or ends in a backslash, so root and prefix join into a
    // pattern such as root\src\sub\*.
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((root + "\\" + below + "*").c_str(), &data);
    // A fatal assertion leaves just this function, which must therefore return void; the caller
    // goes on with whatever the tree holds so far.
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << below;
    do {
        const std::string name = data.cFileName;
        // Following these two entries would recurse into the same folder, or its parent, without
        // end.
        if (name == "." || name == "..")
            continue;
        const std::string path = below + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The trailing backslash tells a folder from an empty file, which also maps to an
            // empty string, and makes a folder without entries count in the comparison.
            tree[path + "\\"] = "";
            ListTree(root, path + "\\", tree);
        } else {
            tree[path] = ReadBytes(root + "\\" + path);
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// No backup, no temporary copy, no second name: after a batch the tree holds the same
// entries, and only the targets that held comments have other bytes.
TEST_F(DropBatch, NothingIsWrittenBesideTheTargets) {
    MakeFolder(m_dir / "src");
    MakeFolder(m_dir / "src\\sub");
    MakeFolder(m_dir / "src\\.git");
    WriteBytes(m_dir / "src\\a.c", kSource);
    WriteBytes(m_dir / "src\\plain.h", "int a;\r\n");
    WriteBytes(m_dir / "src\\only.cpp", "/* only */");
    // Four targets here are expected to keep their bytes or be passed over: plain.h has no
    // comment, empty.c has no content, only.cpp is nothing but a comment, and hook.c lies under
    // .git.
    WriteBytes(m_dir / "src\\empty.c", "");
    WriteBytes(m_dir / "src\\notes.txt", kSource);
    WriteBytes(m_dir / "src\\sub\\b.cpp", kSource);
    WriteBytes(m_dir / "src\\.git\\hook.c", kSource);
    WriteBytes(m_dir / "loose.h", kSource);
    std::map<std::string, std::string> before, after;
    ListTree(m_dir.Path(), "", before);

    BatchRun run;
    run.drop = {m_dir / "src", m_dir / "loose.h"};
    run.Run(m_dlg);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk, kFinished}));
    ListTree(m_dir.Path(), "", after);

    // Starting from the earlier listing makes the comparison strict both ways: an added entry, a
    // lost entry or a changed byte outside the three named files fails the test.
    std::map<std::string, std::string> expected = before;
    for (const char* slimmed : {"src\\a.c", "src\\sub\\b.cpp", "loose.h"})
        expected[slimmed] = kSlimmed;
    EXPECT_EQ(after, expected);
}

TEST_F(DropBatch, NoTargetsGivesAnEmptyRangeAndFinished) {
    WriteBytes(m_dir / "a.txt", kSource);
    // Two ways to have no target: a dropped file of another type, and a drop that carries no path.
    // Both still ask, open the progress window and report that the batch finished, but no caption
    // is set because no file has its turn.
    for (std::vector<std::string> drop :
         {std::vector<std::string>{m_dir / "a.txt"}, std::vector<std::string>{}}) {
        CMainDlg dlg;
        BatchRun run;
        run.drop = drop;
        run.Run(dlg);
        EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk, kFinished})) << drop.size();
        EXPECT_TRUE(run.progressShown);
        EXPECT_EQ(run.rangeLow, 0);
        EXPECT_EQ(run.rangeHigh, 0);
        EXPECT_TRUE(run.captions.empty());
    }
    EXPECT_EQ(ReadBytes(m_dir / "a.txt"), kSource);
}

TEST_F(DropBatch, CancelDuringTheSecondOfThreeFoldersLeavesTheThirdUntouched) {
    for (const char* f : {"1", "2", "3"})
        MakeFolder(m_dir / f);
    WriteBytes(m_dir / "1\\a.c", kSource);
    // Large enough that the pump runs, and sees the click, while it is slimmed.
    std::string big, bigSlimmed;
    // Each line is 50 bytes, so the loop stops after 167773 lines, just above 8 MiB. The slimmed
    // line is 10 bytes: the blank before each comment and the line end stay, hence the two spaces.
    while (big.size() < (8u << 20)) {
        big += "int x; /* a comment that goes */ // and one more\r\n";
        bigSlimmed += "int x;  \r\n";
    }
    WriteBytes(m_dir / "2\\b.c", big);
    WriteBytes(m_dir / "3\\c.c", kSource);
    BatchRun run;
    run.drop = {m_dir / "1", m_dir / "2", m_dir / "3"};
    // What a click on Cancel sends to the progress window.
    run.onCaption = [](const std::string& caption, HWND progress) {
        // Posted rather than sent, so the click waits in the queue until the batch pumps messages
        // while b.c is in work, instead of running inside the caption change.
        if (caption == "b.c")
            PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(progress, IDCANCEL)));
    };
    run.Run(m_dlg);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk, kCanceled}));
    // Canceling does not roll back: a file finished before the click stays slimmed.
    EXPECT_EQ(ReadBytes(m_dir / "1\\a.c"), kSlimmed);
    EXPECT_EQ(ReadBytes(m_dir / "3\\c.c"), kSource);
    // The cancel is normally seen inside b.c, which then stays as it was; at the
    // latest it is seen before the third folder. Either way b.c is whole.
    // (Compared as a flag: a printed difference of 8 MiB would not fit in memory.)
    const std::string b = ReadBytes(m_dir / "2\\b.c");
    EXPECT_TRUE(b == big || b == bigSlimmed);
    // The missing c.c shows that the third folder's file was not even begun.
    EXPECT_EQ(run.captions, (std::vector<std::string>{"a.c", "b.c"}));
    EXPECT_TRUE(run.mainEnabledWhenProgressWent);
}

TEST_F(DropBatch, OptionsAreReadAtTheMomentOfUse) {
    MakeFolder(m_dir / "top");
    MakeFolder(m_dir / "top\\sub");
    WriteBytes(m_dir / "top\\a.c", kSource);
    WriteBytes(m_dir / "top\\sub\\b.c", kSource);
    const FILETIME old = {0x2A69C000, 0x01D2F3B6}; // some time in 2017
    {
        // Write access to the attributes is enough to set the times. The share mode of 0 shuts out
        // other opens, so the handle has to be closed before the batch needs the file.
        HANDLE f = CreateFileA((m_dir / "top\\a.c").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                               0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        SetFileTime(f, &old, &old, &old);
        CloseHandle(f);
    }
    BatchRun run;
    run.drop = {m_dir / "top"};
    // Both boxes unticked after the dialog started: the batch must see that.
    run.onConfirm = [](HWND main) {
        SendDlgItemMessageA(main, IDC_KEEP_TIMESTAMP, BM_SETCHECK, BST_UNCHECKED, 0);
        SendDlgItemMessageA(main, IDC_SUBFOLDERS, BM_SETCHECK, BST_UNCHECKED, 0);
    };
    run.Run(m_dlg);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk, kFinished}));
    // The count comes from the options as they stand after the confirmation: with subfolders
    // unticked only top\a.c is a target, while the ticks at the start would have given 2.
    EXPECT_EQ(run.rangeHigh, 1);
    EXPECT_EQ(ReadBytes(m_dir / "top\\a.c"), kSlimmed);
    EXPECT_EQ(ReadBytes(m_dir / "top\\sub\\b.c"), kSource);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA((m_dir / "top\\a.c").c_str(), GetFileExInfoStandard, &data));
    // The file was given an old time beforehand, so an unchanged write time could only mean that
    // the batch had restored it.
    EXPECT_NE(CompareFileTime(&data.ftLastWriteTime, &old), 0) << "the timestamps were kept";
}

TEST_F(DropBatch, APathTooLongForTheBufferIsSkippedNotCut) {
    // The long path's first 259 characters name another, existing target file:
    // cutting the path to fit would slim that file instead. The long path names no
    // file, so it has no short form either.
    std::string folder = m_dir.Path();
    int n = 0;
    // Each level adds 41 characters, a backslash and 40 letters, so a start below 200 ends between
    // 200 and 240. That leaves room for the file name in the next step.
    while (folder.size() < 200)
        MakeFolder(folder += "\\" + std::string(40, static_cast<char>('a' + n++)));
    // The 3 stands for the backslash and ".c". With a folder of 220 characters the name gets 36
    // letters: 220 + 1 + 36 + 2 = 259, the longest path that fits MAX_PATH with its terminating
    // null.
    std::string victim = folder + "\\" + std::string(259 - folder.size() - 3, 'v') + ".c";
    ASSERT_EQ(victim.size(), 259u);
    WriteBytes(victim, kSource);
    // This makes 265 characters, ending in .cpp.txt. No such file is created; it matters only that
    // its first 259 characters are the victim's path.
    const std::string longPath = victim + "pp.txt";
    WriteBytes(m_dir / "ok.c", kSource);

    BatchRun run;
    run.drop = {longPath, m_dir / "ok.c"};
    run.Run(m_dlg);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk, kFinished}));
    EXPECT_EQ(run.rangeHigh, 1);
    EXPECT_EQ(ReadBytes(victim), kSource);
    EXPECT_EQ(ReadBytes(m_dir / "ok.c"), kSlimmed);
}

// Dropped items whose own paths are past MAX_PATH are reached by their short forms,
// while the target rule and the caption read their own names.
TEST_F(DropBatch, LongPathsAreReachedByTheirShortForm) {
    const std::string deep = MakeNestedFolders(m_dir.Path(), 300);
    const std::string folder = deep + "\\" + std::string(60, 'q');
    MakeFolder(folder);
    WriteBytes(folder + "\\in.h", kSource);
    // Its short name Y~1.CPP would make it a target; its own name does not.
    const char* files[] = {"deep.c", "y.cpp.", "a.cppx"};
    for (const char* name : files)
        WriteBytes(deep + "\\" + name, kSource);

    BatchRun run;
    for (const char* name : files)
        run.drop.push_back(deep + "\\" + name);
    run.drop.push_back(folder);
    ASSERT_GT(run.drop[0].size(), 300u);
    run.Run(m_dlg);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk, kFinished}));
    if (!HasShortName(deep))
        return; // nothing reaches so deep without short names
    EXPECT_EQ(run.rangeHigh, 3);
    EXPECT_EQ(run.captions, (std::vector<std::string>{"deep.c", "a.cppx", "in.h"}));
    for (const char* slimmed :
         {"deep.c", "a.cppx", "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq\\in.h"})
        EXPECT_EQ(ReadBytes(deep + "\\" + slimmed), kSlimmed) << slimmed;
    EXPECT_EQ(ReadBytes(deep + "\\y.cpp."), kSource);
}

TEST_F(DropBatch, APathWhoseEndThePlatformCutsIsSkipped) {
    // By its own path "a.cpp " would open "a.cpp", a target of its own.
    WriteBytes(m_dir / "a.cpp", kSource);
    WriteBytes(m_dir / "a.cpp ", kSource);
    WriteBytes(m_dir / "ok.c", kSource);

    BatchRun run;
    run.drop = {m_dir / "a.cpp ", m_dir / "ok.c"};
    run.Run(m_dlg);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk, kFinished}));
    // The path with the trailing space is left out of the count too, so ok.c is the only target.
    EXPECT_EQ(run.rangeHigh, 1);
    EXPECT_EQ(ReadBytes(m_dir / "a.cpp"), kSource);
    EXPECT_EQ(ReadBytes(m_dir / "a.cpp "), kSource);
    EXPECT_EQ(ReadBytes(m_dir / "ok.c"), kSlimmed);
}

TEST_F(DropBatch, ADropDuringABatchIsReleasedAndDoesNothing) {
    WriteBytes(m_dir / "a.c", kSource);
    WriteBytes(m_dir / "b.c", kSource);
    WriteBytes(m_dir / "late.c", kSource);
    const std::string late = m_dir / "late.c";
    BatchRun run;
    run.drop = {m_dir / "a.c", m_dir / "b.c"};
    // The handles are kept so that the blocks can be examined after the run; the program, not the
    // test, has to free them.
    std::vector<HDROP> lateDrops;
    // One drop while the confirmation is open, one while the files are slimmed.
    run.onConfirm = [&](HWND main) {
        lateDrops.push_back(MakeDrop({late}));
        PostMessageA(main, WM_DROPFILES, reinterpret_cast<WPARAM>(lateDrops.back()), 0);
    };
    run.onCaption = [&](const std::string& caption, HWND progress) {
        if (caption == "a.c") {
            lateDrops.push_back(MakeDrop({late}));
            // The progress window's owner is the main dialog, so this drop reaches the window that
            // is already busy with a batch.
            PostMessageA(GetWindow(progress, GW_OWNER), WM_DROPFILES,
                         reinterpret_cast<WPARAM>(lateDrops.back()), 0);
        }
    };
    run.Run(m_dlg);
    // A late drop that had been accepted would have asked a second time and added boxes here.
    EXPECT_EQ(run.boxes, (std::vector<std::string>{kAsk, kFinished}));
    EXPECT_EQ(ReadBytes(m_dir / "a.c"), kSlimmed);
    EXPECT_EQ(ReadBytes(m_dir / "b.c"), kSlimmed);
    EXPECT_EQ(ReadBytes(late), kSource);
    // Proves that both callbacks fired; otherwise the loop below could pass without checking
    // anything.
    ASSERT_EQ(lateDrops.size(), 2u);
    // Released: DragFinish frees the block.
    for (HDROP d : lateDrops)
        EXPECT_EQ(GlobalSize(d), 0u);
}

} // namespace
