// StripComments reads a file in the system's ANSI code page. The suite runs this
// program twice: under the prefix's default code page and under code page 932.
#include "engine/strip_comments.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Strip(const std::string& text) {
    std::vector<unsigned char> in(text.begin(), text.end());
    in.push_back(0);
    std::vector<unsigned char> out(text.size() + 1);
    const int n = StripComments(in.data(), static_cast<int>(text.size()), out.data(), nullptr);
    EXPECT_GE(n, 0);
    return std::string(out.begin(), out.begin() + (n > 0 ? n : 0));
}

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
        EXPECT_EQ(Strip(kShiftJis), "s = \"\x8B\x40\x94\x5C\"; \nx\n");
    } else if (!IsDoubleByteCodePage(acp)) {
        EXPECT_EQ(Strip(kShiftJis), kShiftJis);
    }
}

TEST(StripCommentsCodePage, ValidUtf8IsReadByteByByteUnderEveryCodePage) {
    // あ (E3 81 82) then an escaped quote: the string goes on to the line end.
    const std::string utf8 = "s = \"\xE3\x81\x82\\\"; // c\nx // d\n";
    EXPECT_EQ(Strip(utf8), "s = \"\xE3\x81\x82\\\"; // c\nx \n");
    // With its mark, as Visual Studio saves it: the mark stays, the comments go.
    EXPECT_EQ(Strip("\xEF\xBB\xBF#include <a//b.h> // \xE3\x81\x82\r\nint x; /* \xE3\x81\x82 */\r\n"),
              "\xEF\xBB\xBF#include <a//b.h> \r\nint x; \r\n");
}

} // namespace
