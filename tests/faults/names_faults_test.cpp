// File names in and outside the ANSI code page. The suite runs this program under
// code page 1252 and again under 932.
#include "fault_check.h"
#include "fault_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The narrow form of a name, and whether the code page holds it exactly.
std::string Narrow(const std::wstring& wide, bool* exact, DWORD flags) {
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, flags, wide.c_str(), -1, nullptr, 0, nullptr,
                                      flags ? &usedDefault : nullptr);
    std::string narrow(n > 0 ? n - 1 : 0, '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.c_str(), -1, &narrow[0], n, nullptr,
                        flags ? &usedDefault : nullptr);
    if (exact) {
        std::wstring back(wide.size() + 4, L'\0');
        const int m =
            MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, &back[0], static_cast<int>(back.size()));
        back.resize(m > 0 ? m - 1 : 0);
        *exact = !usedDefault && back == wide;
    }
    return narrow;
}

// Case: names the code page holds are slimmed; a name it cannot hold is either
// slimmed or stops the walk with -1, and no other file is opened in its place: a
// sibling that bears the name's best-fit narrow form is never slimmed instead.
TEST(FaultNames, NamesInAndOutsideTheAnsiCodePage) {
    const wchar_t* const names[] = {
        L"plain.c",
        L"caf\u00e9.c",                // Latin-1
        L"\u65e5\u672c\u8a9e.c",       // Japanese
        L"\u8868\u793a.c",             // its second byte in 932 is a backslash
        L"\uff76\uff80\uff76\uff85.c", // half-width katakana: one byte each in 932
        L"\u0391\u03b2.c",             // Greek
        L"\ud55c\uad6d.c",             // Korean: in neither 1252 nor 932
        L"\u00fcber.c",                // best fit may make it "uber.c"
        L"\u2260\u221e.cpp",           // symbols
    };
    printf("ANSI code page %u\n", GetACP());
    for (const wchar_t* wname : names) {
        FaultRun run;
        const std::wstring wide = WidePath(run.dir.Path()) + L"\\" + wname;
        const std::string content = "int a; /* name */ // test\r\n";
        ASSERT_TRUE(WriteWide(wide, content));
        bool exact = false;
        const std::string narrow = Narrow(wname, &exact, WC_NO_BEST_FIT_CHARS);
        const std::string bestFit = Narrow(wname, nullptr, 0);
        // The sibling that a lossy conversion of the name would open instead.
        const bool decoy = !exact && bestFit.find('?') == std::string::npos;
        const std::string decoyPath = run.dir / bestFit;
        if (decoy)
            WriteBytes(decoyPath, "int decoy; // x\r\n");
        const FileState decoyBefore = decoy ? Snapshot(decoyPath) : FileState();
        // Snapshot through the wide name; the file's narrow path may not exist.
        FileState before;
        {
            WIN32_FILE_ATTRIBUTE_DATA data;
            ASSERT_TRUE(GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data));
            before.exists = true;
            before.bytes = content;
            before.attributes = data.dwFileAttributes;
            before.created = data.ftCreationTime;
            before.accessed = data.ftLastAccessTime;
            before.written = data.ftLastWriteTime;
        }

        CountCase();
        const int result = run.engine.SlimFolder(run.dir.Path().c_str(), &run.progress);
        ++Figures().filesChecked;
        const std::string now = ReadBytes(wide);
        const bool slimmed = now == Slimmed(content);
        const bool original = now == content;
        if (!slimmed && !original)
            ++Figures().lost;
        EXPECT_TRUE(slimmed || original) << narrow;
        if (exact) {
            EXPECT_EQ(result, 0) << narrow;
            if (result == 0 && !slimmed)
                CountSilentFailure("a representable name was not slimmed: " + narrow);
        } else {
            // Either way the user learns of it: slimmed, or the batch does not report finished.
            if (result == 0 && !slimmed)
                CountSilentFailure("an unrepresentable name was passed over: " + bestFit);
        }
        if (decoy) {
            // The walk slims the decoy in its own right; it must be the decoy's own
            // slimmed form, once.
            ExpectSound(decoyPath, decoyBefore);
        }
    }
}

} // namespace
