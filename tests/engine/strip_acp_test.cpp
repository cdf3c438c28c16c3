// StripComments reads a file in the system's ANSI code page. The suite runs this
// program twice: under the prefix's default code page and under code page 932.
#include "tests/support/strip_case.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

bool IsDoubleByteCodePage(UINT codePage) {
    for (int b = 0x80; b < 256; ++b)
        if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(b)))
            return true;
    return false;
}

// 機能 in code page 932: the second byte of 能 is 0x5C.
const std::string kShiftJis = "s = \"\x8B\x40\x94\x5C\"; // c\nx\n";

TEST(StripCommentsCodePage, FollowsTheAnsiCodePage) {
    const UINT acp = GetACP();
    if (const char* expected = std::getenv("VELLISK_EXPECT_ACP")) {
        ASSERT_EQ(acp, static_cast<UINT>(std::atoi(expected))) << "the locale for this run did not take";
    }
    if (acp == 932) {
        EXPECT_EQ(StripThrough(kShiftJis, InAnsiCodePage()), "s = \"\x8B\x40\x94\x5C\"; \nx\n");
    } else if (!IsDoubleByteCodePage(acp)) {
        EXPECT_EQ(StripThrough(kShiftJis, InAnsiCodePage()), kShiftJis);
    }
}

TEST(StripCommentsCodePage, ValidUtf8IsReadByteByByteAndInADoubleByteCodePage) {
    // あ (E3 81 82) then an escaped quote: byte by byte the string goes on to the line
    // end; under 932 the 0x82 takes the backslash and the quote ends the string. The
    // readings part, and the file stays as it is there.
    const std::string utf8 = "s = \"\xE3\x81\x82\\\"; // c\nx // d\n";
    const std::string byteByByte = "s = \"\xE3\x81\x82\\\"; // c\nx \n";
    EXPECT_EQ(StripThrough(utf8, InAnsiCodePage()), IsDoubleByteCodePage(GetACP()) ? "" : byteByByte);
    // With its mark, as Visual Studio saves it, every compiler reads it as UTF-8: the
    // mark stays, the comments go.
    EXPECT_EQ(StripThrough("\xEF\xBB\xBF" + utf8, InAnsiCodePage()), "\xEF\xBB\xBF" + byteByByte);
    EXPECT_EQ(StripThrough("\xEF\xBB\xBF#include <a//b.h> // \xE3\x81\x82\r\nint x; /* \xE3\x81\x82 */\r\n",
                           InAnsiCodePage()),
              "\xEF\xBB\xBF#include <a//b.h> \r\nint x; \r\n");
}

} // namespace
