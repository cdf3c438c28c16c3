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

// The padding that the rewrite writes after the slimmed text, until the cut: blanks in
// the text's own units, and none where a blank could become a double-byte character's
// second byte.
TEST(PadWithBlanks, BlanksInTheTextsOwnUnitsAndNeverASecondByte) {
    const struct {
        const char* name;
        std::string original;
        int kept;
        unsigned codePage;
        bool padded;
        std::string tail; // what follows the kept bytes once padded
    } cases[] = {
        {"bytes", "int a; // x\r\n", 7, 1252, true, std::string(6, ' ')},
        {"UTF-16 LE", std::string("\xFF\xFEi\0;\0/\0/\0", 10), 6, 1252, true, std::string(" \0 \0", 4)},
        {"UTF-16 BE", std::string("\xFE\xFF\0i\0;\0/\0/", 10), 6, 1252, true, std::string("\0 \0 ", 4)},
        {"a first byte of 932 at the end", "x\x81// c", 2, 932, false, ""},
        {"a second byte that looks like a first", "\x81\x81// c", 2, 932, true, std::string(4, ' ')},
        {"three first-byte values: the third is a first", "\x81\x81\x81// c", 3, 932, false, ""},
        {"the same under a single-byte code page", "x\x81// c", 2, 1252, true, std::string(4, ' ')},
        // Valid UTF-8 is read as UTF-8 under every code page: 0x81 is a continuation.
        {"UTF-8 under 932", "\xE3\x81\x81// c", 3, 932, true, std::string(4, ' ')},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.original.size());
        std::vector<unsigned char> in(c.original.begin(), c.original.end());
        in.push_back(0);
        std::vector<unsigned char> out(in.begin(), in.end() - 1);
        // What the pass left past its output is scratch: the padding must cover it.
        for (int i = c.kept; i < n; ++i)
            out[i] = '#';
        EXPECT_EQ(PadWithBlanksInCodePage(in.data(), n, out.data(), c.kept, c.codePage), c.padded) << c.name;
        const std::string after(out.begin() + c.kept, out.end());
        EXPECT_EQ(after, c.padded ? c.tail : std::string(n - c.kept, '#')) << c.name;
    }
}
