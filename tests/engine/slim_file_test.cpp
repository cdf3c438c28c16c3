#include "engine/slim_buffers.h"
#include "engine/slim_engine.h"
#include "progress/progress_dlg.h"
#include "tests/support/caption_log.h"
#include "tests/support/small_fs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"

#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Times {
    FILETIME created, accessed, written;
};

// Uses EXPECT because gtest's ASSERT macros return without a value and so need a void function.
// Sharing both reading and writing keeps this look from failing over another open handle that
// writes.
Times ReadTimes(const std::string& path) {
    Times t = {};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(GetFileTime(file, &t.created, &t.accessed, &t.written));
    CloseHandle(file);
    return t;
}

// Puts the file's times well in the past, so that a rewrite cannot keep them by chance.
void AgeFile(const std::string& path) {
    // The right to write attributes is all that SetFileTime needs; the contents are not opened for
    // writing.
    HANDLE file =
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The third field is the weekday, which SystemTimeToFileTime ignores; the day of the month is
    // the fourth.
    SYSTEMTIME st = {2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ASSERT_TRUE(SetFileTime(file, &ft, &ft, &ft));
    CloseHandle(file);
}

// Exact to the last 100-nanosecond unit, since a kept time must be the same value and not just a
// near one.
bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Joins both halves of the size: 4 GiB and 16 bytes comes as high 1 and low 16, and the low half
// alone would pass for a tiny file.
ULONGLONG FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << path;
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

class SlimFileTest : public ::testing::Test {
protected:
    // The log is built from the window and the progress dialog, so both must stay declared before
    // it. Keeping times starts switched on, which the tests that compare times after a failure
    // rely on.
    SlimFileTest() : keepTime(true), log(window, progress) {
        engine.m_hChkKeepTime = keepTime.Get();
        progress.SetStep(1);
    }

    // The bar's position once the record has shown the steps it holds back.
    int ShownSteps() {
        // Steps are held back until shown, so reading the bar without this call could miss some.
        // The position adds up over a test; tests with several files therefore compare it with an
        // earlier reading.
        progress.m_view.Show();
        return window.BarPosition();
    }

    TempDir dir;
    TestCheckBox keepTime;
    TestProgressWindow window;
    CProgressDlg progress;
    CaptionLog log;
    CSlimEngine engine;
};

TEST_F(SlimFileTest, OutcomesByContent) {
    // A step is counted when the file has text left after slimming, even if nothing changed, as in
    // "plain.h". "only_block.c" would become empty, so it keeps its comment and gets no step,
    // while "one_line.c" still has its line end and is written.
    struct {
        const char* name;
        std::string content;
        std::string expected;
        int steps;
    } cases[] = {
        {"notes.txt", "// not C\r\n", "// not C\r\n", 0},
        {"empty.c", "", "", 0},
        {"only_block.c", "/* only */", "/* only */", 0},
        {"one_line.c", "// x\r\n", "\r\n", 1},
        {"code.cpp", "int a; /* b */ int c; // d\r\nint e;\r\n", "int a;  int c; \r\nint e;\r\n", 1},
        {"plain.h", "int a;\r\n", "int a;\r\n", 1},
    };
    for (const auto& c : cases) {
        const std::string path = dir / c.name;
        WriteBytes(path, c.content);
        const int before = ShownSteps();
        EXPECT_EQ(engine.SlimFile(path.c_str(), &progress), 0) << c.name;
        EXPECT_EQ(ReadBytes(path), c.expected) << c.name;
        EXPECT_EQ(ShownSteps() - before, c.steps) << c.name;
    }
    // Captions for targets only, in order; the text file never showed.
    EXPECT_EQ(log.Captions(),
              (std::vector<std::string>{"empty.c", "only_block.c", "one_line.c", "code.cpp", "plain.h"}));
}

TEST_F(SlimFileTest, Utf16FilesKeepTheirMarkAndOrder) {
    // ⨯ (U+2A2F) is the bytes 2F 2A in little-endian order, ⼪ (U+2F2A) in big-endian.
    const std::u16string source = u"#define IDC_X 1000 // \u2A2F \u2F2A\r\n"
                                  u"const wchar_t* s = L\"\u2A2F\u2F2A // kept\"; /* \u2F2A\u2A2F */\r\n"
                                  u"int/**/y; // \u3053\u3093\u306B\u3061\u306F\r\n";
    const std::u16string slimmed = u"#define IDC_X 1000 \r\n"
                                   u"const wchar_t* s = L\"\u2A2F\u2F2A // kept\"; \r\n"
                                   u"int y; \r\n";
    // Each byte order has a character that would look like the start of a comment if the text were
    // scanned byte by byte.
    for (bool bigEndian : {false, true}) {
        const std::string path = dir / (bigEndian ? "resource_be.h" : "resource_le.h");
        WriteBytes(path, Utf16Text(source, bigEndian));
        const int before = ShownSteps();
        EXPECT_EQ(engine.SlimFile(path.c_str(), &progress), 0);
        EXPECT_EQ(ReadBytes(path), Utf16Text(slimmed, bigEndian)) << path;
        EXPECT_EQ(ShownSteps() - before, 1);
    }
}

TEST_F(SlimFileTest, Utf16FilesThatCannotBeSlimmedStayAsTheyAre) {
    // An odd length is no UTF-16 text; a mark alone or comments alone leave nothing.
    const std::string contents[] = {Utf16Text(u"int a; // x\r\n", false) + "!",
                                    Utf16Text(u"int a; // x\r\n", true) + "!", Utf16Text(u"/* only */", true),
                                    Utf16Text(u"", false)};
    for (const std::string& content : contents) {
        const std::string path = dir / "unchanged.h";
        WriteBytes(path, content);
        // The same path is used for each content, so only the difference in steps belongs to this
        // round.
        const int before = ShownSteps();
        EXPECT_EQ(engine.SlimFile(path.c_str(), &progress), 0);
        EXPECT_EQ(ReadBytes(path), content);
        EXPECT_EQ(ShownSteps() - before, 0);
    }
}

// UTF-16 without a mark, read as bytes, holds a slash and an asterisk in U+2A2F that
// would swallow code. The NULs it, UTF-32 and binary files hold say they are no
// source: each stays byte for byte, times included, and the batch goes on.
TEST_F(SlimFileTest, FilesThatHoldANulAreNoSourceAndStayAsTheyWere) {
    const std::u16string code = u"int a; // \u2A2F\r\nint b; /* c */ int d;\r\n";
    const std::string le = Utf16Text(code, false).substr(2), be = Utf16Text(code, true).substr(2);
    std::string utf32le("\xFF\xFE\0\0", 4), utf32be = std::string("\0\0\xFE\xFF", 4);
    for (char16_t unit : code) {
        utf32le += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8), 0, 0};
        utf32be += std::string{0, 0, static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"utf16le.c", le},
        {"utf16be.c", be},
        {"utf32le.h", utf32le},
        {"utf32be.h", utf32be},
        // An object file or image under a header's name: NULs, and comment openers by chance.
        {"x.h", std::string("MZ\x90\0\x03\0\0\0/*\x04\0\0\0\xFF\xFF\0\0//\xB8\0\r\n", 24)},
        {"one_nul.cpp", std::string("int a; // x\r\n\0int b;\r\n", 22)},
        // With a mark a zero unit says the same; zero bytes alone do not.
        {"zero_unit.h", Utf16Text(std::u16string(u"int a; // x\r\n") + u'\0', false)},
    };
    for (const auto& c : cases) {
        const std::string path = dir / c.name;
        WriteBytes(path, c.content);
        AgeFile(path);
        const Times before = ReadTimes(path);
        const int steps = ShownSteps();
        EXPECT_EQ(engine.SlimFile(path.c_str(), &progress), 0) << c.name;
        const Times after = ReadTimes(path);
        EXPECT_EQ(ReadBytes(path), c.content) << c.name;
        EXPECT_TRUE(SameTime(before.written, after.written) && SameTime(before.created, after.created))
            << c.name;
        EXPECT_EQ(ShownSteps() - steps, 0) << c.name;
    }
    const std::string units = dir / "units.h";
    WriteBytes(units, Utf16Text(u"int \u0100; // x\r\n", false));
    EXPECT_EQ(engine.SlimFile(units.c_str(), &progress), 0);
    EXPECT_EQ(ReadBytes(units), Utf16Text(u"int \u0100; \r\n", false));

    // The walk passes on to the next file.
    const std::string folder = dir / "tree";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    WriteBytes(folder + "\\a.h", le);
    WriteBytes(folder + "\\b.h", "int b; // x\r\n");
    EXPECT_EQ(engine.SlimFolder(folder.c_str(), &progress), 0);
    EXPECT_EQ(ReadBytes(folder + "\\a.h"), le);
    EXPECT_EQ(ReadBytes(folder + "\\b.h"), "int b; \r\n");
}

TEST_F(SlimFileTest, NonTargetStillDispatchesOnePendingMessage) {
    const std::string path = dir / "notes.txt";
    WriteBytes(path, "x");
    int delivered = 0;
    // A thread message is removed by the engine's one-message step.
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0));
    // Two messages are posted so that a step of exactly one can be seen: two left would mean none
    // was taken, none left that the engine emptied the queue.
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP, 1, 0));
    progress.m_bCanceled = 1; // not looked at for a file that is no target
    EXPECT_EQ(engine.SlimFile(path.c_str(), &progress), 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE))
        ++delivered;
    // Counts the messages still waiting after the call, so 1 means that the engine took the other.
    EXPECT_EQ(delivered, 1);
    // The window's first text is still there: no caption was shown for this file.
    EXPECT_EQ(window.Text(IDC_CAPTION), "CAPTION");
}

TEST_F(SlimFileTest, TimesKeptWhenCheckedAndRenewedWhenNot) {
    for (bool keep : {true, false}) {
        const std::string path = dir / (keep ? "kept.c" : "renewed.c");
        WriteBytes(path, "int a; // x\r\n");
        AgeFile(path);
        const Times before = ReadTimes(path);
        // Set before the call, since one engine serves both rounds and the box decides what
        // happens to the times.
        keepTime.Set(keep);
        ASSERT_EQ(engine.SlimFile(path.c_str(), &progress), 0);
        // Times first: reading the bytes would renew the access time.
        const Times after = ReadTimes(path);
        EXPECT_EQ(ReadBytes(path), "int a; \r\n");
        // The ageing makes this meaningful: without it a renewed time might lie too close to the
        // old one. With the box off, only the write time has to differ.
        EXPECT_EQ(SameTime(before.written, after.written), keep) << path;
        if (keep) {
            EXPECT_TRUE(SameTime(before.created, after.created));
            EXPECT_TRUE(SameTime(before.accessed, after.accessed));
        }
    }
}

TEST_F(SlimFileTest, NullCheckBoxReadsAsUnchecked) {
    const std::string path = dir / "a.c";
    WriteBytes(path, "int a;\r\n");
    AgeFile(path);
    const Times before = ReadTimes(path);
    // Without a check box the times are renewed, just as with an unchecked one.
    engine.m_hChkKeepTime = nullptr;
    ASSERT_EQ(engine.SlimFile(path.c_str(), &progress), 0);
    EXPECT_FALSE(SameTime(before.written, ReadTimes(path).written));
}

TEST_F(SlimFileTest, FailuresLeaveTheFileAsItWas) {
    const std::string content = "int a; // x\r\n";
    const std::string missing = dir / "missing.c";
    EXPECT_EQ(engine.SlimFile(missing.c_str(), &progress), -1);
    // The failed call must not have created the file by opening it.
    EXPECT_FALSE(FileExists(missing));

    // The test runs without root's override of file modes, so this fails as on Windows.
    const std::string readOnly = dir / "read_only.c";
    WriteBytes(readOnly, content);
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(engine.SlimFile(readOnly.c_str(), &progress), -1);
    EXPECT_EQ(ReadBytes(readOnly), content);
    // Windows refuses to delete a read-only file, so the attribute is taken off again.
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Another program holds it open for writing without sharing that.
    const std::string locked = dir / "locked.c";
    WriteBytes(locked, content);
    // The holder shares reading only, so an attempt to open the file for writing fails while this
    // handle is open. It is closed before the bytes are compared.
    HANDLE holder =
        CreateFileA(locked.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(engine.SlimFile(locked.c_str(), &progress), -1);
    CloseHandle(holder);
    EXPECT_EQ(ReadBytes(locked), content);
    // None of the three failures may move the bar.
    EXPECT_EQ(ShownSteps(), 0);
}

TEST_F(SlimFileTest, CancelBeforeAndDuringTheTransform) {
    const std::string content = "int a; // x\r\nint b; /* y */\r\n";
    const std::string before = dir / "before.c";
    WriteBytes(before, content);
    progress.m_bCanceled = 1;
    EXPECT_EQ(engine.SlimFile(before.c_str(), &progress), -1);
    EXPECT_EQ(ReadBytes(before), content);
    EXPECT_TRUE(log.Captions().empty()); // cancelled before the caption

    // The flag stays set until it is cleared, and would stop the second file before its caption.
    progress.m_bCanceled = 0;
    const std::string during = dir / "during.c";
    WriteBytes(during, content);
    // Cancels at the moment the caption appears, which is after the first check and before the
    // file is rewritten. The caption still standing in the window below proves that the call got
    // that far.
    log.CancelWhenShown("during.c");
    EXPECT_EQ(engine.SlimFile(during.c_str(), &progress), -1);
    EXPECT_EQ(ReadBytes(during), content);
    EXPECT_EQ(window.Text(IDC_CAPTION), "during.c");
    EXPECT_EQ(ShownSteps(), 0);
}

TEST_F(SlimFileTest, FilesTooLargeForTheBufferAreRefused) {
    // Sparse files: only their first bytes hold data.
    const ULONGLONG sizes[] = {static_cast<ULONGLONG>(BUF_SIZE), static_cast<ULONGLONG>(BUF_SIZE) + 1,
                               0x100000000ULL + 16};
    for (ULONGLONG size : sizes) {
        const std::string path = dir / "big.c";
        const std::string head = "int a; // x\r\n";
        WriteBytes(path, head);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(size);
        // Moving the pointer past the end changes nothing by itself; SetEndOfFile then makes the
        // file that long.
        ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file));
        CloseHandle(file);
        // Aged after the last write, because setting the size would renew the time.
        AgeFile(path);
        const Times before = ReadTimes(path);

        EXPECT_EQ(engine.SlimFile(path.c_str(), &progress), -1) << size;
        EXPECT_EQ(FileSize(path), size);
        EXPECT_TRUE(SameTime(before.written, ReadTimes(path).written));
        HANDLE check =
            CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        char first[32] = {};
        DWORD got = 0;
        // Reads just the head, since the whole file may be over 4 GiB.
        ReadFile(check, first, static_cast<DWORD>(head.size()), &got, nullptr);
        CloseHandle(check);
        EXPECT_EQ(std::string(first, got), head);
        DeleteFileA(path.c_str());
    }
    EXPECT_EQ(ShownSteps(), 0);
}

// A rewrite that runs out of space midway puts the original bytes back.
TEST_F(SlimFileTest, FailedRewriteRestoresTheOriginal) {
    const std::string root = SmallFsRoot();
    if (root.empty())
        GTEST_SKIP() << "needs the small file system that the test fixture mounts as root";

    // On a copy-on-write file system the rewrite in place needs new space for every
    // block it writes.
    const std::string path = root + "\\large.c";
    const std::string original = LargeSource("/* comment */int a;\r\n", 3 * 1024 * 1024, "int z; // end\r\n");
    WriteBytes(path, original);
    ASSERT_EQ(ReadBytes(path), original);

    // Only a little space left, so that the rewrite can get partway before it fails.
    FillAllBut(root, 64 * 1024);
    AgeFile(path);
    const Times before = ReadTimes(path);

    EXPECT_EQ(engine.SlimFile(path.c_str(), &progress), -1);
    EXPECT_TRUE(ReadBytes(path) == original) << "the file was not restored";
    EXPECT_TRUE(SameTime(before.written, ReadTimes(path).written));
    EXPECT_EQ(ShownSteps(), 0);
    DeleteFileA(path.c_str());
    RemoveFiller(root);
}

} // namespace
