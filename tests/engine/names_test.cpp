/*
 * Checks the engine's name helpers and ExactNarrow on fixed strings, without creating any files.
 * Most tests walk a table of inputs and expected results. Output buffers are filled with known
 * text or zeroes first, so that a call which writes nothing, or too much, can be told from one
 * that writes the right bytes.
 */
#include "engine/ansi_name.h"
#include "engine/slim_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct TargetCase {
    const char* path;
    int target;
};

// Case is ignored, and one further character after ".cpp" is let through, as in ".cppx" and
// ".cpp~", but a second extension such as ".cpp.bak" is not. A bare ".c" is no target, while ".h"
// behind a folder is.
const TargetCase kTargets[] = {
    {"C:\\src\\main.c", 1},
    {"C:\\src\\MAIN.C", 1},
    {"C:\\src\\a.cpp", 1},
    {"C:\\src\\a.CPP", 1},
    {"C:\\src\\a.h", 1},
    {"C:\\src\\.h", 1},
    {"C:\\src\\a.cppx", 1},
    {"C:\\src\\a.cpp~", 1},
    {"C:\\src\\a.hpp", 0},
    {"C:\\src\\a.cc", 0},
    {"C:\\src\\a.cxx", 0},
    {"C:\\src\\a.cs", 0},
    {"C:\\src\\a.cpp.bak", 0},
    {"C:\\src\\a.c.orig", 0},
    {"C:\\src\\a.", 0},
    {"C:\\src\\Makefile", 0},
    {".c", 0},
    {"", 0},
    // Only the file name's own dot counts, never a folder's.
    {"C:\\x.cpp\\Makefile", 0},
    {"C:\\x.c\\README", 0},
    {"C:\\x.c\\y.h", 1},
    {"a.c", 1},
};

TEST(IsTargetFile, Table) {
    CSlimEngine engine;
    for (const TargetCase& c : kTargets)
        EXPECT_EQ(engine.IsTargetFile(c.path), c.target) << c.path;
}

struct NameCase {
    const char* path;
    int result;
    const char* name; // what the buffer holds afterwards; it starts as "untouched"
};

// Without a backslash the call still returns 1 but leaves the buffer alone, so a caller cannot
// take 1 to mean that a name was written. A trailing backslash does write one, the empty name.
const NameCase kNames[] = {
    {"C:\\src\\main.c", 1, "main.c"},
    {"main.c", 1, "untouched"},
    {"C:\\src\\", 1, ""},
    {"", 0, "untouched"},
};

TEST(GetFileName, Table) {
    CSlimEngine engine;
    for (const NameCase& c : kNames) {
        char name[MAX_PATH] = "untouched";
        EXPECT_EQ(engine.GetFileName(c.path, name, MAX_PATH), c.result) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
    }
}

TEST(GetFileName, NeverWritesPastTheBuffer) {
    CSlimEngine engine;
    // The call is told of 8 bytes; the 4 behind them are guards. Seven characters and the null
    // fill the 8.
    char buffer[8 + 4];
    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(engine.GetFileName("C:\\src\\a_long_file_name.c", buffer, 8), 1);
    EXPECT_STREQ(buffer, "a_long_");
    EXPECT_EQ(std::string(buffer + 8, 4), "XXXX");
}

TEST(ToLowerCopy, Table) {
    CSlimEngine engine;
    struct {
        const char* source;
        int size;
        const char* expected;
        int result;
    } cases[] = {
        {".CPP", MAX_PATH, ".cpp", 4},
        {"AbZ@[`{", MAX_PATH, "abz@[`{", 7},
        {"\xC4\xD6.H", MAX_PATH, "\xC4\xD6.h", 4}, // bytes from 0x80 up are copied unchanged
        {"ABCDEF", 3, "abc", 3},
        {"", MAX_PATH, "", 0},
    };
    for (const auto& c : cases) {
        // Zeroed, so the comparison finds an end even where the size cuts the copy, as with
        // "ABCDEF" and 3.
        char destination[MAX_PATH] = {};
        EXPECT_EQ(engine.ToLowerCopy(c.source, destination, c.size), c.result) << c.source;
        EXPECT_STREQ(destination, c.expected) << c.source;
    }
}

struct NarrowCase {
    const wchar_t* wide;
    int size;
    bool exact;
    const char* narrow;
};

// Under code page 1252, the one the tests run in: ASCII names go across as they
// are, up to the last byte the buffer holds; é is in the code page, 表 is not.
const NarrowCase kNarrow[] = {
    {L"main.c", 16, true, "main.c"},     {L"main.c", 7, true, "main.c"},
    {L"main.c", 6, false, nullptr},      {L"caf\u00e9.c", 16, true, "caf\xe9.c"},
    {L"caf\u00e9.c", 6, false, nullptr}, {L"\u8868.c", 16, false, nullptr},
    {L"a\u8868", 16, false, nullptr},    {L"", 16, false, nullptr},
};

TEST(ExactNarrow, Table) {
    // The accented row holds only under this code page, so the table is not tried under another.
    ASSERT_EQ(GetACP(), 1252u);
    for (const NarrowCase& c : kNarrow) {
        char narrow[16];
        memset(narrow, 'x', sizeof narrow);
        EXPECT_EQ(ExactNarrow(c.wide, narrow, c.size), c.exact) << c.size;
        // After a refusal the buffer's contents are not specified here, and the row has no text to
        // compare.
        if (c.exact) {
            EXPECT_STREQ(narrow, c.narrow);
        }
    }
}

} // namespace
