// Hostile trees and bad input for the real engine on real files: every file is
// checked afterwards against its state before the run.
#include "fault_check.h"
#include "fault_run.h"

#include "engine/slim_buffers.h"
#include "tests/support/caption_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

void SetAttributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(WidePath(path).c_str(), attributes)) << path;
}

// Case: hidden and system files are slimmed and keep their attributes.
TEST(FaultAttributes, HiddenAndSystemFilesAreSlimmedAndKeepTheirAttributes) {
    FaultRun run;
    const DWORD table[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_ARCHIVE,
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE};
    Fixture fx;
    for (DWORD attributes : table) {
        const std::string path = run.dir / ("a" + std::to_string(attributes) + ".c");
        fx.Add(path, "int a; /* x */ // y\r\n");
        SetAttributes(path, attributes);
    }
    fx.Refresh();
    CountCase();
    EXPECT_EQ(run.engine.CountTargets(run.dir.Path().c_str()), 5);
    EXPECT_EQ(run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress), 0);
    for (size_t i = 0; i < fx.paths.size(); ++i) {
        EXPECT_EQ(fx.before[i].attributes & table[i], table[i])
            << "the file system did not keep the attributes";
        ExpectOutcome(fx.paths[i], fx.before[i], Outcome::Slimmed);
    }
}

// Case: the smallest files and bytes that are not C at all.
TEST(FaultContents, OddContentsGiveWhatTheRulesSay) {
    FaultRun run;
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("int a; // note\r\n/* b */\r\n"))
        utf16 += std::string(1, c) + '\0';
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 131 + 7) & 0xFF);
    std::string manyOpeners;
    for (int i = 0; i < 100000; ++i)
        manyOpeners += "/*";
    std::string manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += "//\r\n";
    // A NUL says a file is no source text at all: it stays as it was.
    const struct {
        const char* name;
        std::string bytes;
        Outcome expected;
    } table[] = {
        {"empty.c", "", Outcome::Slimmed},
        {"one.c", "x", Outcome::Slimmed},
        {"slash.c", "/", Outcome::Slimmed},
        {"star.c", "*", Outcome::Slimmed},
        {"quote.c", "\"", Outcome::Slimmed},
        {"backslash_at_end.c", "\"abc\\", Outcome::Slimmed},
        {"opener_at_end.c", "int a; /", Outcome::Slimmed},
        {"open_block.c", "int a; /* never closed", Outcome::Slimmed},
        {"nul_inside.c", std::string("int a;\0// b\r\n\0/* c */\0", 22), Outcome::Original},
        {"utf16_bom.c", utf16, Outcome::Slimmed},
        {"binary.c", binary, Outcome::Original},
        {"openers.c", manyOpeners, Outcome::Slimmed},
        {"line_comments.c", manyLines, Outcome::Slimmed},
        {"cr_only.c", "a // b\rc\rd\r\n", Outcome::Slimmed},
    };
    Fixture fx;
    for (const auto& row : table)
        fx.Add(run.dir / row.name, row.bytes);
    CountCase();
    EXPECT_EQ(run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress), 0);
    for (size_t i = 0; i < fx.paths.size(); ++i)
        ExpectOutcome(fx.paths[i], fx.before[i], table[i].expected);
    // A result by hand, so that the rules are not only checked against themselves.
    EXPECT_EQ(ReadBytes(run.dir / "line_comments.c"), [] {
        std::string s;
        for (int i = 0; i < 100000; ++i)
            s += "\r\n";
        return s;
    }());
}

// Data at the two ends of a file of size bytes. Between them a hole that reads as
// zeros, or with filled set, blanks written for real: a file with a NUL is no source
// text, so one that is to be slimmed cannot be sparse.
void MakeBig(const std::string& path, ULONGLONG size, const std::string& head, const std::string& tail,
             bool filled) {
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, nullptr);
    if (filled) {
        const std::string blanks(4 << 20, ' ');
        for (ULONGLONG left = size - head.size() - tail.size(); left > 0;) {
            const DWORD piece = static_cast<DWORD>(left < blanks.size() ? left : blanks.size());
            ASSERT_TRUE(WriteFile(file, blanks.data(), piece, &written, nullptr) && written == piece);
            left -= piece;
        }
    }
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size - tail.size());
    ASSERT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
    WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr);
    CloseHandle(file);
}

struct BigCheck {
    ULONGLONG size = 0;
    std::string head, tail;
    bool blanksBetween = false;
};

// Reads a big file in pieces: its size, its two ends, and whether all between is blank.
BigCheck ReadBig(const std::string& path, size_t headSize, size_t tailSize) {
    BigCheck c;
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return c;
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    c.size = static_cast<ULONGLONG>(size.QuadPart);
    std::string piece(1 << 20, '\0');
    ULONGLONG at = 0;
    c.blanksBetween = true;
    DWORD got = 0;
    while (c.size < 0x20000000ULL &&
           ReadFile(file, &piece[0], static_cast<DWORD>(piece.size()), &got, nullptr) && got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            const ULONGLONG pos = at + i;
            if (pos < headSize)
                c.head += piece[i];
            else if (pos >= c.size - tailSize)
                c.tail += piece[i];
            else if (piece[i] != ' ')
                c.blanksBetween = false;
        }
        at += got;
    }
    if (c.size >= 0x20000000ULL) {
        // Too big to read whole: its two ends only.
        c.head.resize(headSize);
        ReadFile(file, &c.head[0], static_cast<DWORD>(headSize), &got, nullptr);
        c.head.resize(got);
        LARGE_INTEGER end;
        end.QuadPart = size.QuadPart - static_cast<LONGLONG>(tailSize);
        SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
        c.tail.resize(tailSize);
        ReadFile(file, &c.tail[0], static_cast<DWORD>(tailSize), &got, nullptr);
        c.tail.resize(got);
    }
    CloseHandle(file);
    return c;
}

// Case: the sizes around the buffer's limit and past 4 GiB: slimmed or refused, never cut.
TEST(FaultSizes, AroundTheBufferLimitSlimmedOrRefusedNeverCut) {
    FaultRun run;
    const std::string head = "/* c */int a;\r\n";
    const std::string tail = "int z; // end\r\n";
    const struct {
        ULONGLONG size;
        bool slimmed;
    } table[] = {
        {static_cast<ULONGLONG>(BUF_SIZE) - 1, true},
        {static_cast<ULONGLONG>(BUF_SIZE), false},
        {static_cast<ULONGLONG>(BUF_SIZE) + 1, false},
        {0x100000000ULL + 40, false}, // its low 32 bits alone would name a small file
        {0x200000000ULL - 1, false},
    };
    for (const auto& row : table) {
        const std::string path = run.dir / "big.c";
        MakeBig(path, row.size, head, tail, row.slimmed);
        CountCase();
        ++Figures().filesChecked;
        const int result = run.engine.SlimFile(path.c_str(), &run.progress);
        const BigCheck got = ReadBig(path, 8, 9);
        if (row.slimmed) {
            EXPECT_EQ(result, 0) << row.size;
            const bool sound = got.size == row.size - 7 - 6 && got.head == "int a;\r\n" &&
                               got.tail == "int z; \r\n" && got.blanksBetween;
            if (!sound)
                ++Figures().lost;
            EXPECT_TRUE(sound) << row.size << ": size " << got.size;
        } else {
            EXPECT_EQ(result, -1) << row.size;
            const bool sound = got.size == row.size && got.head == head.substr(0, 8) &&
                               got.tail == tail.substr(tail.size() - 9);
            if (!sound)
                ++Figures().lost;
            EXPECT_TRUE(sound) << row.size << ": size " << got.size;
        }
        DeleteFileW(WidePath(path).c_str());
    }
}

// Case: files that grow or shrink between the counting pass and the processing pass
// are slimmed as they are when they are opened.
TEST(FaultTreeChanges, FilesThatGrowOrShrinkAfterTheCountAreSlimmedAsTheyAre) {
    FaultRun run;
    Fixture fx;
    fx.Add(run.dir / "grows.c", "int a; // x\r\n");
    fx.Add(run.dir / "shrinks.c", SourceText(1, 5000));
    fx.Add(run.dir / "stays.c", SourceText(2, 300));
    CountCase();
    EXPECT_EQ(run.engine.CountTargets(run.dir.Path().c_str()), 3);
    WriteBytes(fx.paths[0], SourceText(3, 20000));
    WriteBytes(fx.paths[1], "int b; /* y */\r\n");
    fx.Refresh();
    EXPECT_EQ(run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress), 0);
    for (size_t i = 0; i < fx.paths.size(); ++i)
        ExpectOutcome(fx.paths[i], fx.before[i], Outcome::Slimmed);
}

// Case: a file that goes between the count and the processing pass is simply not
// listed again: the walk finishes with the others. One that goes between the listing
// and its open stops the walk with -1 there: files before it are slimmed, none after
// it is touched.
TEST(FaultTreeChanges, AFileThatDisappears) {
    for (int afterListing = 0; afterListing < 2; ++afterListing) {
        FaultRun run;
        TestProgressWindow window;
        CaptionLog hook(window, run.progress);
        Fixture fx;
        for (int i = 0; i < 8; ++i)
            fx.Add(run.dir / ("f" + std::to_string(i) + ".c"), SourceText(10 + i, 200));
        const std::vector<std::string> order = ListingOrder(run.engine, run.dir.Path());
        ASSERT_EQ(order.size(), 8u);
        const std::string gone = order[3];
        CountCase();
        EXPECT_EQ(run.engine.CountTargets(run.dir.Path().c_str()), 8);
        if (!afterListing) {
            ASSERT_TRUE(DeleteFileA(gone.c_str()));
        } else {
            const std::string trigger = order[2].substr(order[2].rfind('\\') + 1);
            hook.OnCaption([&](const std::string& name) {
                if (name == trigger)
                    DeleteFileA(gone.c_str());
            });
        }
        EXPECT_EQ(run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress), afterListing ? -1 : 0);
        EXPECT_FALSE(FileExists(gone));
        for (size_t i = 0; i < order.size(); ++i) {
            if (i == 3)
                continue;
            const size_t k = std::find(fx.paths.begin(), fx.paths.end(), order[i]) - fx.paths.begin();
            const bool reached = !afterListing || i < 3;
            ExpectOutcome(order[i], fx.before[k], reached ? Outcome::Slimmed : Outcome::Original);
        }
    }
}

// Case: a folder removed while the walk is inside the tree. The walk goes on with the
// rest and touches nothing else; a folder it was inside ends the walk with -1 at its
// first missing file.
TEST(FaultTreeChanges, AFolderRemovedWhileTheTreeIsWalked) {
    for (int removeOwn = 0; removeOwn < 2; ++removeOwn) {
        FaultRun run;
        TestProgressWindow window;
        CaptionLog hook(window, run.progress);
        Fixture fx;
        for (const char* sub : {"a", "b", "c"}) {
            MakeFolder(run.dir / sub);
            for (int i = 0; i < 3; ++i)
                fx.Add(run.dir / (std::string(sub) + "\\x" + std::to_string(i) + ".c"),
                       SourceText(i + 20, 150));
        }
        const std::vector<std::string> folders = ListingOrder(run.engine, run.dir.Path());
        ASSERT_EQ(folders.size(), 3u);
        const std::vector<std::string> firstFiles = ListingOrder(run.engine, folders[0]);
        const std::string trigger = firstFiles[0].substr(firstFiles[0].rfind('\\') + 1);
        const std::string victim = removeOwn ? folders[0] : folders[1];
        bool removed = false;
        hook.OnCaption([&](const std::string& name) {
            if (name == trigger && !removed) {
                removed = true;
                // Held open by nobody: the walk's own listing is done and closed.
                for (const std::string& f : ListingOrder(run.engine, victim))
                    DeleteFileA(f.c_str());
                RemoveDirectoryA(victim.c_str());
            }
        });
        CountCase();
        const int result = run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress);
        EXPECT_TRUE(removed);
        EXPECT_EQ(result, removeOwn ? -1 : 0);
        for (size_t i = 0; i < fx.paths.size(); ++i) {
            const std::string& path = fx.paths[i];
            const std::string folder = path.substr(0, path.rfind('\\'));
            if (folder == victim)
                continue;
            const bool walkedBefore = folder == folders[0] || !removeOwn;
            ExpectOutcome(path, fx.before[i], walkedBefore ? Outcome::Slimmed : Outcome::Original);
        }
    }
}

// Case: paths around the 259-character limit. Those that fit, by their own form or by
// their short form, are slimmed; the others are left out and left alone, and the walk
// ends.
TEST(FaultPaths, PathsAroundTheLimitAndTreesDeeperThanPathsAllow) {
    FaultRun run;
    Fixture fx;
    const std::string& root = run.dir.Path();
    const size_t lengths[] = {258, 259, 260, 300};
    // A name holds at most 255 characters: the longest paths go through a folder.
    const std::string longFolder = Join(root, std::string(100, 'f'));
    ASSERT_TRUE(CreateDirectoryW(WidePath(longFolder).c_str(), nullptr));
    for (size_t length : lengths) {
        const std::string folder = length < 280 ? root : longFolder;
        ASSERT_LT(folder.size() + 10, length);
        const size_t nameLength = length - folder.size() - 1;
        std::string name = std::to_string(length) + "_";
        name += std::string(nameLength - name.size() - 2, 'n') + ".c";
        fx.Add(Join(folder, name), "int a; // long\r\n");
        ASSERT_EQ(fx.paths.back().size(), length);
    }
    // A chain of folders deeper than paths allow, a target file at every level.
    std::string deep = Join(root, "deep");
    std::vector<size_t> deepFiles;
    while (deep.size() < 320) {
        ASSERT_TRUE(CreateDirectoryW(WidePath(deep).c_str(), nullptr)) << deep;
        fx.Add(Join(deep, "t.c"), "int d; /* deep */\r\n");
        deepFiles.push_back(fx.paths.size() - 1);
        deep = Join(deep, "dddddddddd");
    }
    CountCase();
    const int count = run.engine.CountTargets(root.c_str());
    EXPECT_EQ(run.engine.SlimFolder(root.c_str(), &run.progress), 0);
    int expected = 0;
    for (size_t i = 0; i < fx.paths.size(); ++i) {
        const std::string& path = fx.paths[i];
        // Reached when the file's path fits a slot and its folder can be listed, by
        // the own form or, failing that, by the short form, the shortest there is.
        const std::string shortPath = ShortFormOf(path);
        const bool reachable = (path.size() <= 259 && path.rfind('\\') <= 255) ||
                               (shortPath.size() <= 259 && shortPath.rfind('\\') <= 255);
        expected += reachable;
        ExpectOutcome(path, fx.before[i], reachable ? Outcome::Slimmed : Outcome::Original);
    }
    EXPECT_EQ(count, expected);
}

// Case: a folder of 5,000 entries: every target in it is slimmed, no other file touched.
TEST(FaultLargeFolder, FiveThousandEntries) {
    FaultRun run;
    Fixture fx;
    int targets = 0;
    for (int i = 0; i < 5000; ++i) {
        const bool target = i % 4 == 0;
        targets += target;
        fx.Add(run.dir / ("e" + std::to_string(i) + (target ? ".c" : ".txt")), "int a; // e\r\n");
    }
    CountCase();
    EXPECT_EQ(run.engine.CountTargets(run.dir.Path().c_str()), targets);
    EXPECT_EQ(run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress), 0);
    for (size_t i = 0; i < fx.paths.size(); ++i) {
        const bool target = fx.paths[i].back() == 'c';
        ExpectOutcome(fx.paths[i], fx.before[i], target ? Outcome::Slimmed : Outcome::Original);
    }
}

} // namespace
