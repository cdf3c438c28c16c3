/*
 * Runs the engine's SearchPath and IsFolder on real temporary folders that each test fills first.
 * Slots supplies the zeroed path buffers that SearchPath writes to, so a test can check both the
 * listed paths and that the rest stayed blank. DebugLines records debug output while it is in
 * scope, for the cases where a message is expected or must be absent. A listing returns the number
 * of entries, with 0 for an empty folder and -1 for a failure.
 */
#include "engine/slim_engine.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What OutputDebugStringA hands to a debugger, caught in-process.
std::vector<std::string>* g_debugLines = nullptr;

// OutputDebugStringA raises an exception whose two parameters are the text's length and its
// address. The handler only looks on: continuing the search leaves the exception to whoever
// handles it otherwise.
LONG CALLBACK CatchDebugString(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && g_debugLines && record->NumberParameters >= 2) {
        const auto length = static_cast<size_t>(record->ExceptionInformation[0]);
        const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        // The length counts the closing null, so "abc" arrives as 4 and 3 characters are kept. A
        // length of 0 stays 0 instead of wrapping round.
        g_debugLines->push_back(std::string(text, length ? length - 1 : 0));
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

class DebugLines {
public:
    // The handler is registered before m_lines is constructed, but it ignores everything until the
    // body sets the global pointer. That pointer holds one collector, so only one object may be
    // live at a time.
    DebugLines() : m_handler(AddVectoredExceptionHandler(1, &CatchDebugString)) { g_debugLines = &m_lines; }
    ~DebugLines() {
        // Cleared while m_lines still exists, so that no later debug text is pushed into a
        // destroyed vector.
        g_debugLines = nullptr;
        RemoveVectoredExceptionHandler(m_handler);
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    void* m_handler;
    std::vector<std::string> m_lines;
};

// Slots as the walk gives them.
class Slots {
public:
    // One row more than the slots: with 4 slots the block has 1300 bytes, the pointers start at 0,
    // 260, 520 and 780, and the row at 1040 stays zero unless something writes past the last slot.
    explicit Slots(int count) : m_block((count + 1) * MAX_PATH, '\0'), m_pointers(count) {
        for (int i = 0; i < count; ++i)
            m_pointers[i] = &m_block[i * MAX_PATH];
    }
    char** Get() { return m_pointers.data(); }
    int Count() const { return static_cast<int>(m_pointers.size()); }
    // Sorted because the order in which a folder lists its entries is not fixed. n must lie
    // between 0 and Count(), so tests assert the result before they come here.
    std::vector<std::string> Listed(int n) const {
        std::vector<std::string> paths(m_pointers.begin(), m_pointers.begin() + n);
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Looks at whole rows from the given slot to the end, the spare row included. Passing the
    // number of listed entries checks that nothing was written behind them.
    bool Untouched(int from) const {
        return std::all_of(m_block.begin() + from * MAX_PATH, m_block.end(), [](char c) { return c == 0; });
    }

private:
    std::string m_block;
    std::vector<char*> m_pointers;
};

TEST(SearchPath, ListsEntriesLeavingOutDotNamesAndKeepingCase) {
    TempDir dir;
    WriteBytes(dir / "a.c", "x");
    WriteBytes(dir / ".b.c", "x");
    WriteBytes(dir / "Main.CPP", "x");
    MakeFolder(dir / "sub");
    MakeFolder(dir / ".git");
    CSlimEngine engine;
    Slots slots(16);
    const int n = engine.SearchPath(dir.Path().c_str(), slots.Get(), slots.Count());
    ASSERT_EQ(n, 3);
    // The sort compares bytes, so "Main.CPP" comes before "a.c". The two dot names are missing,
    // one a file and one a folder.
    EXPECT_EQ(slots.Listed(n), (std::vector<std::string>{dir / "Main.CPP", dir / "a.c", dir / "sub"}));
    EXPECT_TRUE(slots.Untouched(n));
}

// What the listing vouches for must be what a second look-up would say, and a name
// the code page cannot hold goes by its short name, which is vouched for too.
TEST(SearchPath, KindsAgreeWithASecondLookUp) {
    TempDir dir;
    WriteBytes(dir / "a.c", "x");
    WriteBytes(dir / "notes", "x");
    MakeFolder(dir / "sub");
    MakeFolder(dir / "sub.c");
    // Created through the wide call because a narrow path cannot carry these characters.
    const std::wstring foreign = WidePath(dir.Path()) + L"\\\u8868\u8868.c";
    HANDLE file = CreateFileW(foreign.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    CSlimEngine engine;
    Slots slots(16);
    EntryKind kinds[16] = {};
    const int n = engine.SearchPath(dir.Path().c_str(), slots.Get(), slots.Count(), kinds);
    ASSERT_EQ(n, 5);
    int files = 0, folders = 0;
    for (int i = 0; i < n; ++i) {
        const char* path = slots.Get()[i];
        ASSERT_NE(kinds[i], kEntryUnknown) << path;
        // Both sides are reduced to folder or not, so a wrong kind fails in either direction. The
        // folder "sub.c" shows that an extension does not make an entry a file.
        EXPECT_EQ(kinds[i] == kEntryFolder, engine.IsFolder(path) == 1) << path;
        ++(kinds[i] == kEntryFolder ? folders : files);
    }
    EXPECT_EQ(files, 3);
    EXPECT_EQ(folders, 2);
}

// A path drops a trailing dot or blank, so "a.c " by its own name would be "a.c":
// such an entry is listed by its short name, or left out where it has none.
TEST(SearchPath, NamesAPathWouldCutGoByTheirShortNameOrAreLeftOut) {
    TempDir dir;
    const std::string names[] = {"a.c", "a.c ", "b.h.", "plain"};
    // Each file holds its own name, so the bytes read through a listed path tell which entry it
    // really opens. If "a.c " were listed under its cut name, "a.c" would be read twice.
    for (const std::string& name : names)
        WriteBytes(dir / name, name);
    MakeFolder(dir / "sub ");
    WriteBytes(dir / "sub \\in.c", "in");

    CSlimEngine engine;
    Slots slots(16);
    EntryKind kinds[16] = {};
    const int n = engine.SearchPath(dir.Path().c_str(), slots.Get(), slots.Count(), kinds);
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
        const std::string path = slots.Get()[i];
        EXPECT_NE(path.back(), ' ') << path;
        EXPECT_NE(path.back(), '.') << path;
        ASSERT_NE(kinds[i], kEntryUnknown) << path;
        EXPECT_EQ(kinds[i] == kEntryFolder, engine.IsFolder(path.c_str()) == 1) << path;
        // The path names the listed entry itself, not one the cut name matches.
        seen.push_back(kinds[i] == kEntryFolder ? "sub " + ReadBytes(path + "\\in.c") : ReadBytes(path));
    }
    std::vector<std::string> expected = {"a.c", "plain"};
    for (const char* name : {"a.c ", "b.h."})
        if (HasShortName(dir / name))
            expected.push_back(name);
    // Whether short names exist depends on the file system. With them all five entries are
    // expected, without them just "a.c" and "plain".
    if (HasShortName(dir / "sub "))
        expected.push_back("sub in");
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}

TEST(SearchPath, EmptyFolderWritesNoSlot) {
    TempDir dir;
    CSlimEngine engine;
    Slots slots(4);
    EXPECT_EQ(engine.SearchPath(dir.Path().c_str(), slots.Get(), slots.Count()), 0);
    EXPECT_TRUE(slots.Untouched(0));
}

TEST(SearchPath, FailuresAndTheDebugLine) {
    TempDir dir;
    WriteBytes(dir / "file.c", "x");
    const std::string file = dir / "file.c";
    CSlimEngine engine;
    Slots slots(4);
    struct {
        const char* folder;
        bool debugLine;
    } cases[] = {
        {nullptr, true},
        {"", true},
        {"C:\\no such folder here", false},
        {file.c_str(), false}, // a file is no folder
    };
    // A new collector for each case, so a line from one call cannot satisfy or spoil the next.
    for (const auto& c : cases) {
        DebugLines debug;
        EXPECT_EQ(engine.SearchPath(c.folder, slots.Get(), slots.Count()), -1)
            << (c.folder ? c.folder : "null");
        // Comparing the whole vector also demands that the line comes exactly once.
        if (c.debugLine)
            EXPECT_EQ(debug.Lines(), std::vector<std::string>{"[SearchPath] : Path name is null."});
        else
            EXPECT_TRUE(debug.Lines().empty());
    }
}

TEST(SearchPath, MoreEntriesThanSlotsIsReportedNotCut) {
    TempDir dir;
    for (int i = 0; i < 5; ++i)
        WriteBytes(dir / ("f" + std::to_string(i) + ".c"), "x");
    CSlimEngine engine;
    Slots slots(4);
    // Clears the code left by earlier calls, so that ERROR_MORE_DATA must come from this listing.
    SetLastError(0);
    EXPECT_EQ(engine.SearchPath(dir.Path().c_str(), slots.Get(), slots.Count()), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    // The boundary: exactly as many slots as entries is enough.
    Slots enough(5);
    EXPECT_EQ(engine.SearchPath(dir.Path().c_str(), enough.Get(), enough.Count()), 5);
}

TEST(SearchPath, EntryWhosePathWouldNotFitIsLeftOut) {
    TempDir dir;
    // A folder path that leaves room for short names only.
    std::string folder = dir.Path() + "\\";
    // Pads the folder's path to exactly 240 characters. "\short.c" brings that to 248, which fits,
    // while the long name needs 273.
    folder += std::string(240 - folder.size(), 'd');
    MakeFolder(folder);
    WriteBytes(folder + "\\short.c", "x");
    const std::string longName = std::string(30, 'n') + ".c"; // 240 + 1 + 32 > 259
    // The test helpers can make paths longer than MAX_PATH.
    WriteBytes(folder + "\\" + longName, "x");
    ASSERT_TRUE(FileExists(folder + "\\" + longName));

    CSlimEngine engine;
    Slots slots(4);
    const int n = engine.SearchPath(folder.c_str(), slots.Get(), slots.Count());
    ASSERT_EQ(n, 1);
    EXPECT_EQ(std::string(slots.Get()[0]), folder + "\\short.c");
    // The entry left out must not leave part of its path in the next slot.
    EXPECT_TRUE(slots.Untouched(1));
}

TEST(SearchPath, FolderTooLongForThePatternCannotBeListed) {
    TempDir dir;
    std::string folder = dir.Path() + "\\";
    // 256 characters plus the 4 of the pattern make 260, and the closing null needs one more.
    folder += std::string(256 - folder.size(), 'd'); // "\*.*" no longer fits 260 bytes
    MakeFolder(folder);
    CSlimEngine engine;
    Slots slots(4);
    EXPECT_EQ(engine.SearchPath(folder.c_str(), slots.Get(), slots.Count()), -1);
    EXPECT_TRUE(slots.Untouched(0));
}

// A dot name is a folder here although SearchPath leaves it out. A drive root is not, and a
// wildcard that matches "file.c" gives 0 as well.
TEST(IsFolder, Table) {
    TempDir dir;
    WriteBytes(dir / "file.c", "x");
    MakeFolder(dir / ".hidden");
    CSlimEngine engine;
    struct {
        std::string path;
        int folder;
    } cases[] = {
        {dir.Path(), 1}, {dir / ".hidden", 1}, {dir / "file.c", 0}, {dir / "missing", 0},
        {"", 0},         {"C:\\", 0},          {dir / "*.c", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine.IsFolder(c.path.c_str()), c.folder) << c.path;
    // Kept out of the table because a std::string cannot be made from null.
    EXPECT_EQ(engine.IsFolder(nullptr), 0);
}

} // namespace
