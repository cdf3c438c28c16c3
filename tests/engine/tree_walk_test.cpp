#include "engine/path_name.h"
#include "engine/slim_buffers.h"
#include "engine/slim_engine.h"
#include "progress/progress_dlg.h"
#include "tests/support/caption_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

const char kSource[] = "int a; // c\r\n";
const char kSlimmed[] = "int a; \r\n";

class TreeWalkTest : public ::testing::Test {
protected:
    TreeWalkTest() : subfolders(true), log(window, progress) { engine.m_hChkSubFolder = subfolders.Get(); }

    void Source(const std::string& path) { WriteBytes(path, kSource); }
    bool Slimmed(const std::string& path) { return ReadBytes(path) == kSlimmed; }
    // Not the plain opposite of Slimmed: a file left half written is neither.
    bool Untouched(const std::string& path) { return ReadBytes(path) == kSource; }

    // Declaration order is construction order: log takes window and progress, so both must come
    // before it, and dir comes first so that the folder outlives the rest.
    TempDir dir;
    TestCheckBox subfolders;
    TestProgressWindow window;
    CProgressDlg progress;
    CaptionLog log;
    CSlimEngine engine;
};

TEST_F(TreeWalkTest, SubfolderOptionOnAndOff) {
    for (bool on : {true, false}) {
        // A fresh folder for each round, since the first round leaves x.c already slimmed.
        TempDir root(dir.Path());
        Source(root / "x.c");
        WriteBytes(root / "notes.txt", kSource);
        MakeFolder(root / "sub");
        Source(root / "sub\\y.h");
        subfolders.Set(on);

        EXPECT_EQ(engine.CountTargets(root.Path().c_str()), on ? 2 : 1);
        EXPECT_EQ(engine.SlimFolder(root.Path().c_str(), &progress), 0);
        EXPECT_TRUE(Slimmed(root / "x.c"));
        EXPECT_EQ(Slimmed(root / "sub\\y.h"), on);
        EXPECT_TRUE(Untouched(root / "notes.txt"));
    }
}

// Each file that is no target is held open without any sharing, as a program that
// keeps it to itself would: the walk would stop at the first one it tried to open.
TEST_F(TreeWalkTest, FilesThatAreNoTargetsAreNeverOpened) {
    const char* others[] = {"notes.txt", "a.hpp", "b.cc", "c.cxx", "d.cpp.bak", "Makefile"};
    std::vector<HANDLE> held;
    for (const char* name : others) {
        const std::string path = dir / name;
        WriteBytes(path, kSource);
        // Share mode 0 makes every other open for reading or writing fail while the handle lives.
        held.push_back(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(held.back(), INVALID_HANDLE_VALUE) << name;
    }
    Source(dir / "x.c");
    EXPECT_EQ(engine.CountTargets(dir.Path().c_str()), 1);
    EXPECT_EQ(engine.SlimFolder(dir.Path().c_str(), &progress), 0);
    EXPECT_EQ(log.Captions(), std::vector<std::string>{"x.c"});
    EXPECT_TRUE(Slimmed(dir / "x.c"));
    // The handles go first: ReadBytes below could not open the files while they are held.
    for (HANDLE h : held)
        CloseHandle(h);
    for (const char* name : others)
        EXPECT_TRUE(Untouched(dir / name)) << name;
}

TEST_F(TreeWalkTest, NullSubfolderBoxReadsAsOff) {
    Source(dir / "x.c");
    MakeFolder(dir / "sub");
    Source(dir / "sub\\y.c");
    engine.m_hChkSubFolder = nullptr;
    EXPECT_EQ(engine.CountTargets(dir.Path().c_str()), 1);
}

TEST_F(TreeWalkTest, DotNamesAreNeverEnteredNorSlimmed) {
    MakeFolder(dir / ".git");
    Source(dir / ".git\\hook.c");
    Source(dir / ".h");
    MakeFolder(dir / "sub");
    Source(dir / "sub\\.hidden.c");
    Source(dir / "sub\\seen.c");
    // Subfolders are on, so sub is entered, and seen.c is the one file counted; .h is a dot name,
    // not a bare extension.
    EXPECT_EQ(engine.CountTargets(dir.Path().c_str()), 1);
    EXPECT_EQ(engine.SlimFolder(dir.Path().c_str(), &progress), 0);
    EXPECT_TRUE(Slimmed(dir / "sub\\seen.c"));
    EXPECT_TRUE(Untouched(dir / ".git\\hook.c"));
    EXPECT_TRUE(Untouched(dir / ".h"));
    EXPECT_TRUE(Untouched(dir / "sub\\.hidden.c"));

    // A dropped folder whose own name begins with a dot is walked like any other.
    Source(dir / ".git\\also.c");
    const std::string dotFolder = dir / ".git";
    EXPECT_EQ(engine.CountTargets(dotFolder.c_str()), 2);
}

TEST_F(TreeWalkTest, EmptyAndUnlistableFoldersCountNothingAndGoOn) {
    MakeFolder(dir / "empty");
    const std::string empty = dir / "empty";
    EXPECT_EQ(engine.CountTargets(empty.c_str()), 0);
    EXPECT_EQ(engine.SlimFolder(empty.c_str(), &progress), 0);

    // A subfolder too deep to list by any form: its pattern would not fit a path
    // buffer even with every name on the way in its short form.
    std::string deep = dir.Path();
    const size_t shortLength = ShortFormOf(dir.Path()).size();
    while (shortLength + (deep.size() - dir.Path().size()) <= 256)
        MakeFolder(deep += "\\d");
    WriteBytes(deep + "\\in.c", kSource);
    Source(dir / "after.c");
    EXPECT_EQ(engine.CountTargets(dir.Path().c_str()), 1);
    EXPECT_EQ(engine.SlimFolder(dir.Path().c_str(), &progress), 0);
    EXPECT_TRUE(Slimmed(dir / "after.c"));
    EXPECT_EQ(ReadBytes(deep + "\\in.c"), kSource);
}

// "a.cpp " and "src " by their own names would be "a.cpp" and "src": each is
// slimmed by its short name, once, or, where it has none, left as it was.
TEST_F(TreeWalkTest, NamesEndingInABlankAreSlimmedAsThemselvesOrLeftAlone) {
    const std::string plain = dir / "a.cpp";
    const std::string cutFile = dir / "a.cpp ";
    const std::string cutFolder = dir / "src ";
    const std::string inner = cutFolder + "\\in.c";
    Source(plain);
    Source(cutFile);
    MakeFolder(cutFolder);
    Source(inner);

    // Each HasShortName adds 0 or 1, so the count is 1 on a volume without short names and 3 where
    // both names have one.
    const int reachable = 1 + HasShortName(cutFile) + HasShortName(cutFolder);
    EXPECT_EQ(engine.CountTargets(dir.Path().c_str()), reachable);
    EXPECT_EQ(engine.SlimFolder(dir.Path().c_str(), &progress), 0);
    EXPECT_EQ(log.Captions().size(), static_cast<size_t>(reachable));
    EXPECT_TRUE(Slimmed(plain));
    EXPECT_TRUE(HasShortName(cutFile) ? Slimmed(cutFile) : Untouched(cutFile));
    EXPECT_TRUE(HasShortName(cutFolder) ? Slimmed(inner) : Untouched(inner));
}

// A tree nested past MAX_PATH, files and folders on the way alike, is walked by the
// short forms of its paths, and the files are shown by their own names.
TEST_F(TreeWalkTest, LongPathsAreWalkedByTheirShortForm) {
    for (bool on : {true, false}) {
        TempDir root(dir.Path());
        const std::string deep = MakeNestedFolders(root.Path(), 300); // five levels of 60 or so
        ASSERT_GT(deep.size(), 300u);
        // Files directly inside the walked folder are slimmed whatever the option.
        std::vector<std::string> targets = {root / "top.c"};
        Source(targets[0]);
        std::string folder = root.Path();
        for (size_t at = root.Path().size(); at < deep.size(); at = deep.find('\\', at + 1)) {
            folder = deep.substr(0, deep.find('\\', at + 1));
            const std::string name = std::string(40, 'f') + std::to_string(folder.size()) + ".cpp";
            Source(folder + "\\" + name);
            WriteBytes(folder + "\\notes.txt", kSource);
            targets.push_back(folder + "\\" + name);
        }
        Source(deep + "\\deep.c");
        targets.push_back(deep + "\\deep.c");
        ASSERT_GT(targets.back().size(), 260u);
        subfolders.Set(on);

        const size_t reached = on ? targets.size() : 1;
        const size_t shownBefore = log.Captions().size();
        EXPECT_EQ(engine.CountTargets(root.Path().c_str()), static_cast<int>(reached));
        EXPECT_EQ(engine.SlimFolder(root.Path().c_str(), &progress), 0);
        std::vector<std::string> names;
        for (size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(Slimmed(targets[i]), i < reached) << targets[i].size();
            if (i < reached)
                names.push_back(targets[i].substr(targets[i].rfind('\\') + 1));
        }
        // In the listing's order, which is the platform's.
        std::vector<std::string> shown(log.Captions().begin() + shownBefore, log.Captions().end());
        std::sort(shown.begin(), shown.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(shown, names);
    }
}

// The target rule reads a file's own name, also where the path reaches the file by
// its short name, whose extension can differ: "a.c " would be A~1.C.
TEST_F(TreeWalkTest, OwnNameDecidesWhetherAFileIsATarget) {
    const std::string deep = MakeNestedFolders(dir.Path(), 270);
    struct {
        const char* name;
        bool target;
    } cases[] = {
        // Windows calls the first two A~1.C and B~1.H; Wine calls the third Y~1.CPP.
        {"a.c ", false},  {"b.h.", false}, {"y.cpp.", false}, {"c.cppx", true},
        {"d.cpp ", true}, {"e.C", true},   {"f.cs", false},
    };
    int reachable = 0;
    for (const std::string& folder : {dir.Path(), deep})
        for (const auto& c : cases) {
            Source(folder + "\\" + c.name);
            if (c.target && (KeepsLastPart(c.name) || HasShortName(folder + "\\" + c.name)))
                ++reachable;
        }

    EXPECT_EQ(engine.CountTargets(dir.Path().c_str()), reachable);
    EXPECT_EQ(engine.SlimFolder(dir.Path().c_str(), &progress), 0);
    EXPECT_EQ(log.Captions().size(), static_cast<size_t>(reachable));
    for (const std::string& folder : {dir.Path(), deep})
        for (const auto& c : cases) {
            const std::string path = folder + "\\" + c.name;
            if (!c.target) {
                EXPECT_TRUE(Untouched(path)) << path.size() << " " << c.name;
            } else if (HasShortName(path) || KeepsLastPart(c.name)) {
                EXPECT_TRUE(Slimmed(path)) << path.size() << " " << c.name;
            }
        }
    // Shown by their own names, where the path ends in a short one.
    for (const char* name : {"c.cppx", "d.cpp "})
        EXPECT_NE(std::find(log.Captions().begin(), log.Captions().end(), name), log.Captions().end())
            << name;
}

// The order in which files reach the engine is the listing's, depth first.
std::vector<std::string> ExpectedOrder(CSlimEngine& engine, const std::string& folder) {
    std::vector<std::string> order;
    // Each level of the recursion has its own block. The slots point into it, so it must not be
    // resized or freed while they are in use.
    std::vector<char> block((MAX_LIST + 1) * MAX_PATH);
    std::vector<char*> slots(MAX_LIST);
    for (int i = 0; i < MAX_LIST; ++i)
        slots[i] = &block[i * MAX_PATH];
    const int n = engine.SearchPath(folder.c_str(), slots.data(), MAX_LIST);
    std::vector<std::string> paths(slots.begin(), slots.begin() + (n > 0 ? n : 0));
    for (const std::string& path : paths) {
        if (engine.IsFolder(path.c_str()) == 1) {
            for (const std::string& inner : ExpectedOrder(engine, path))
                order.push_back(inner);
        } else if (engine.IsTargetFile(path.c_str()) == 1) {
            order.push_back(path.substr(path.rfind('\\') + 1));
        }
    }
    return order;
}

TEST_F(TreeWalkTest, CancelThreeLevelsDownStopsEveryLevel) {
    // Every level holds files and a folder, so that later entries exist at each.
    const char* levels[] = {"", "l1\\", "l1\\l2\\", "l1\\l2\\l3\\"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            MakeFolder(dir / std::string(levels[i]).substr(0, std::string(levels[i]).size() - 1));
    }
    // The level number makes each name unique in the tree, which the check by bare name below
    // needs: a0.c, m0.c, z0.c up to z3.c.
    for (int i = 0; i < 4; ++i)
        for (const char* name : {"a", "m", "z"})
            Source(dir / (std::string(levels[i]) + name + std::to_string(i) + ".c"));

    // The listing's order depends on the file system, so the expected order is read before the run
    // instead of being assumed.
    const std::vector<std::string> order = ExpectedOrder(engine, dir.Path());
    ASSERT_EQ(order.size(), 12u);
    log.CancelWhenShown("m3.c");
    EXPECT_EQ(engine.SlimFolder(dir.Path().c_str(), &progress), -1);

    // The files shown before the cancelled one are slimmed, that one and every
    // later one are untouched, and nothing came after it.
    ASSERT_FALSE(log.Captions().empty());
    EXPECT_EQ(log.Captions().back(), "m3.c");
    std::vector<std::string> shown = log.Captions();
    EXPECT_EQ(shown, std::vector<std::string>(order.begin(), order.begin() + shown.size()));
    for (int i = 0; i < 4; ++i)
        for (const char* name : {"a", "m", "z"}) {
            const std::string file = std::string(name) + std::to_string(i) + ".c";
            const std::string path = dir / (std::string(levels[i]) + file);
            // The search leaves out the last caption, the cancelled file. In an alphabetical
            // listing the captions are a0.c, a1.c, a2.c, a3.c, m3.c: the first four files are
            // slimmed and the other eight untouched.
            const bool before = std::find(shown.begin(), shown.end() - 1, file) != shown.end() - 1;
            EXPECT_EQ(Slimmed(path), before) << file;
            EXPECT_EQ(Untouched(path), !before) << file;
        }
}

TEST_F(TreeWalkTest, FilesReachTheEngineInListingOrder) {
    MakeFolder(dir / "b");
    Source(dir / "b\\inner.c");
    for (const char* name : {"q.c", "c.h", "k.cpp"})
        Source(dir / name);
    const std::vector<std::string> order = ExpectedOrder(engine, dir.Path());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(engine.SlimFolder(dir.Path().c_str(), &progress), 0);
    EXPECT_EQ(log.Captions(), order);
}

TEST_F(TreeWalkTest, FolderOfMoreThanMaxListEntriesIsWalkedWhole) {
    // More entries than one listing of MAX_LIST slots can hold, so the walk has to go beyond a
    // single full list.
    const int count = MAX_LIST + 100;
    for (int i = 0; i < count; ++i)
        Source(dir / ("f" + std::to_string(i) + ".c"));
    progress.m_hDlg = nullptr; // no window: quicker, and the walk works the same
    EXPECT_EQ(engine.CountTargets(dir.Path().c_str()), count);
    EXPECT_EQ(engine.SlimFolder(dir.Path().c_str(), &progress), 0);
    int slimmed = 0;
    for (int i = 0; i < count; ++i)
        slimmed += Slimmed(dir / ("f" + std::to_string(i) + ".c")) ? 1 : 0;
    EXPECT_EQ(slimmed, count);
}

} // namespace
