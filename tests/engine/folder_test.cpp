#include "engine/path_name.h"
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
    const std::wstring foreign = WidePath(dir.Path()) + L"\\\u8868\u8868.c";
    HANDLE file = CreateFileW(foreign.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    CSlimEngine engine;
    Slots slots(16);
    EntryFacts facts[16] = {};
    const int n = engine.SearchPath(dir.Path().c_str(), slots.Get(), slots.Count(), facts);
    ASSERT_EQ(n, 5);
    int files = 0, folders = 0;
    for (int i = 0; i < n; ++i) {
        const char* path = slots.Get()[i];
        ASSERT_NE(facts[i].kind, kEntryUnknown) << path;
        EXPECT_EQ(facts[i].kind == kEntryFolder, engine.IsFolder(path) == 1) << path;
        ++(facts[i].kind == kEntryFolder ? folders : files);
    }
    EXPECT_EQ(files, 3);
    EXPECT_EQ(folders, 2);
}

// A path drops a trailing dot or blank, so "a.c " by its own name would be "a.c":
// such an entry is listed by its short name, or left out where it has none.
TEST(SearchPath, NamesAPathWouldCutGoByTheirShortNameOrAreLeftOut) {
    TempDir dir;
    const std::string names[] = {"a.c", "a.c ", "b.h.", "plain"};
    for (const std::string& name : names)
        WriteBytes(dir / name, name);
    MakeFolder(dir / "sub ");
    WriteBytes(dir / "sub \\in.c", "in");

    CSlimEngine engine;
    Slots slots(16);
    EntryFacts facts[16] = {};
    const int n = engine.SearchPath(dir.Path().c_str(), slots.Get(), slots.Count(), facts);
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
        const std::string path = slots.Get()[i];
        EXPECT_NE(path.back(), ' ') << path;
        EXPECT_NE(path.back(), '.') << path;
        ASSERT_NE(facts[i].kind, kEntryUnknown) << path;
        EXPECT_EQ(facts[i].kind == kEntryFolder, engine.IsFolder(path.c_str()) == 1) << path;
        // The path names the listed entry itself, not one the cut name matches.
        seen.push_back(facts[i].kind == kEntryFolder ? "sub " + ReadBytes(path + "\\in.c") : ReadBytes(path));
    }
    std::vector<std::string> expected = {"a.c", "plain"};
    for (const char* name : {"a.c ", "b.h."})
        if (HasShortName(dir / name))
            expected.push_back(name);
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

// Each entry holds its own name: as a file's bytes, or as the bytes of "in" inside a
// folder. What the slot's path names, then, read back through that path.
std::string NameReadThrough(const std::string& path, EntryKind kind) {
    return ReadBytes(kind == kEntryFolder ? path + "\\in" : path);
}

void Entry(const std::string& folder, const std::string& name, bool isFolder) {
    if (isFolder) {
        MakeFolder(folder + "\\" + name);
        WriteBytes(folder + "\\" + name + "\\in", name);
    } else {
        WriteBytes(folder + "\\" + name, name);
    }
}

// A path too long by the entry's own name goes by its short name, after the folder
// or the folder's short form; a folder's path must leave room for its own pattern.
// Only an entry with no short form that fits is left out.
TEST(SearchPath, EntryWhosePathWouldNotFitGoesByItsShortName) {
    TempDir dir;
    for (size_t folderLength : {240u, 250u}) {
        // 240: the folder's own form leaves room for short names; 250: it does not,
        // and only its short form does.
        TempDir root(dir.Path());
        const std::string folder = MakeNestedFolders(root.Path(), folderLength - 70);
        ASSERT_LT(folder.size() + 1, folderLength) << "the temporary folder's path is too long";
        const std::string base = folder + "\\" + std::string(folderLength - folder.size() - 1, 'z');
        MakeFolder(base);
        ASSERT_EQ(base.size(), folderLength);
        struct {
            std::string name;
            bool isFolder;
            bool fits; // by its own name
        } cases[] = {
            {"s.c", false, true},
            {std::string(30, 'n') + ".c", false, false},
            {std::string(250 - folderLength + 4, 'f'), true, true},        // 255 with the pattern's 4
            {std::string(250 - folderLength + 4, 'g') + "+", true, false}, // no short name of itself
            {std::string(256 - folderLength, 'h') + ".h", false, true},    // 259
        };
        for (const auto& c : cases)
            Entry(base, c.name, c.isFolder);

        CSlimEngine engine;
        Slots slots(16);
        EntryFacts facts[16] = {};
        const int n = engine.SearchPath(base.c_str(), slots.Get(), slots.Count(), facts);
        std::vector<std::string> seen;
        for (int i = 0; i < n; ++i) {
            const std::string path = slots.Get()[i];
            EXPECT_LE(path.size(), facts[i].kind == kEntryFolder ? 255u : 259u) << path;
            ASSERT_NE(facts[i].kind, kEntryUnknown) << path;
            const std::string name = NameReadThrough(path, facts[i].kind);
            seen.push_back(name);
            for (const auto& c : cases) {
                if (c.name != name)
                    continue;
                EXPECT_EQ(facts[i].kind == kEntryFolder, c.isFolder) << name;
                EXPECT_EQ(facts[i].shortName, path.substr(path.rfind('\\') + 1) != name) << path;
                const std::string parent = path.substr(0, path.rfind('\\'));
                if (c.fits)
                    EXPECT_EQ(path, base + "\\" + c.name);
                else
                    EXPECT_EQ(parent, folderLength == 240 ? base : ShortFormOf(base)) << path;
            }
        }
        std::vector<std::string> expected;
        for (const auto& c : cases)
            if (c.fits || HasShortName(base + "\\" + c.name))
                expected.push_back(c.name);
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << folderLength;
    }
}

// The target rule reads the entry's own name, whatever name the path goes by: a
// short name's extension can differ from the own name's.
TEST(SearchPath, TargetFactsComeFromTheOwnName) {
    TempDir dir;
    const std::string deep = MakeNestedFolders(dir.Path(), 260);
    struct {
        const char* name;
        bool target;
    } cases[] = {
        // Windows calls the first two A~1.C and B~1.H; Wine calls the third Y~1.CPP.
        {"a.c ", false}, {"b.h.", false},  {"y.cpp.", false}, {"c.cppx", true},    {"d.cpp ", true},
        {"e.c", true},   {"f.txt", false}, {"g.C", true},     {"Makefile", false},
    };
    for (const std::string& folder : {dir.Path(), deep})
        for (const auto& c : cases)
            WriteBytes(folder + "\\" + c.name, c.name);

    CSlimEngine engine;
    for (const std::string& folder : {dir.Path(), deep}) {
        Slots slots(16);
        EntryFacts facts[16] = {};
        // A walk reaches the deep folder by its short form.
        const std::string listed = folder == deep ? ShortFormOf(deep) : folder;
        const int n = engine.SearchPath(listed.c_str(), slots.Get(), slots.Count(), facts);
        int files = 0;
        for (int i = 0; i < n; ++i) {
            if (facts[i].kind != kEntryFile)
                continue;
            ++files;
            const std::string name = ReadBytes(slots.Get()[i]);
            for (const auto& c : cases) {
                if (name == c.name) {
                    EXPECT_EQ(facts[i].target, c.target) << folder.size() << " " << name;
                }
            }
        }
        // Past MAX_PATH only a short form of the folder reaches anything.
        int reachable = 0;
        for (const auto& c : cases)
            reachable += KeepsLastPart(c.name) || HasShortName(folder + "\\" + c.name);
        if (folder == deep && !HasShortName(deep))
            reachable = 0;
        EXPECT_EQ(files, reachable) << folder.size();
    }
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
